// Bricks stay on the 800 x 600 field: drags, arrow keys and the remembered
// coordinates keep a placed brick's whole box on it, and a brick that a file
// puts wholly off it shows as a marker at the nearest edge, where it can be
// picked, dragged in or removed.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "common/LevelFile.h"
#include "platform/user32/User32.h"

using namespace Common;

using Corvenal::EditorBoard;
using Corvenal::gLevelData;

namespace {

// The field, and the size of the bricks the fixture's set 1 places.
const float kFieldWidth = 800.0f;
const float kFieldHeight = 600.0f;
const float kBrickWidth = 40.0f;
const float kBrickHeight = 20.0f;
const float kRightmost = kFieldWidth - kBrickWidth;
const float kLowest = kFieldHeight - kBrickHeight;

class FieldEdgeTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        PickTemplate(kBrickTemplateX);
        brick = PlaceAt(100, 100);
        ASSERT_NE(nullptr, brick);
    }
    // Presses at (fromX, fromY), drags to (toX, toY) and releases there.
    void Drag(int fromX, int fromY, int toX, int toY)
    {
        board->OnMouseDown(fromX, fromY, 1);
        ASSERT_EQ(1, board->Dragging);
        board->OnMouseDrag(toX, toY);
        board->OnMouseUp(toX, toY, 1);
    }
    void Key(int key)
    {
        board->OnKeyDown(key);
        board->OnKeyUp(key);
    }
    // Opens a level of set 1 holding these bricks, as the open button does.
    void OpenLevelWith(const std::vector<ObjectTemplate>& bricks)
    {
        const std::string path = folder.Path("edge.lvq");
        folder.WriteText("edge.lvq", LevelFile::EncodeLevel(1, bricks));
        ASSERT_TRUE(board->OpenLevelFile(path));
        ASSERT_EQ(bricks.size(), gLevelData.Objects.size());
    }
    static ObjectTemplate FileBrick(float x, float y, float width = kBrickWidth,
                                    float height = kBrickHeight)
    {
        return MakeObject("brick_aa_001", x, y, width, height);
    }

    ObjectTemplate* brick = nullptr;
};

TEST_F(FieldEdgeTest, DragsKeepTheWholeBrickOnTheField)
{
    struct Case {
        const char* what;
        bool debugKeys, guides;
        int lock;
        float width, height;
        int toX, toY;  // the brick is grabbed at its corner + (1, 1)
        float x, y;
    } cases[] = {
        {"inside", true, false, EditorBoard::NoLock, 40, 20, 301, 201, 300, 200},
        {"flush with the far edges", true, false, EditorBoard::NoLock, 40, 20, 761, 581, kRightmost,
         kLowest},
        {"past the right", true, false, EditorBoard::NoLock, 40, 20, 831, 101, kRightmost, 100},
        {"past the bottom", true, false, EditorBoard::NoLock, 40, 20, 101, 700, 100, kLowest},
        {"past left and top", true, false, EditorBoard::NoLock, 40, 20, -50, -30, 0, 0},
        {"past both far edges", true, false, EditorBoard::NoLock, 40, 20, 2000, 2000, kRightmost,
         kLowest},
        {"without the debug keys", false, false, EditorBoard::NoLock, 40, 20, 900, 700, kRightmost,
         kLowest},
        // The left edge would snap to the line at 800, off the field.
        {"snapped to the last line", true, true, EditorBoard::NoLock, 40, 20, 798, 101, kRightmost,
         100},
        {"x locked", true, false, EditorBoard::LockX, 40, 20, 900, 700, 100, kLowest},
        {"y locked", true, false, EditorBoard::LockY, 40, 20, 900, 700, kRightmost, 100},
        {"larger than the field", true, false, EditorBoard::NoLock, 900, 700, 151, 151, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->mDebugKeysEnabled = c.debugKeys;
        board->GuidesOn = c.guides;
        board->AxisLock = c.lock;
        brick->X = 100;
        brick->Y = 100;
        brick->Width = c.width;
        brick->Height = c.height;
        Drag(101, 101, c.toX, c.toY);
        EXPECT_FLOAT_EQ(c.x, brick->X);
        EXPECT_FLOAT_EQ(c.y, brick->Y);
    }
}

TEST_F(FieldEdgeTest, ArrowsAndRememberedCoordinatesKeepTheWholeBrickOnTheField)
{
    struct Case {
        const char* what;
        bool ctrl;
        float width, height;
        float fromX, fromY;
        int key;
        int rememberedX, rememberedY;  // for F5 and F6
        float x, y;
    } cases[] = {
        {"right at the right edge", false, 40, 20, kRightmost, 100, VK_RIGHT, 0, 0, kRightmost,
         100},
        {"ctrl+right near it", true, 40, 20, kRightmost - 2, 100, VK_RIGHT, 0, 0, kRightmost, 100},
        {"down at the bottom", false, 40, 20, 100, kLowest, VK_DOWN, 0, 0, 100, kLowest},
        {"ctrl+down near it", true, 40, 20, 100, kLowest - 3, VK_DOWN, 0, 0, 100, kLowest},
        {"left at the left edge", false, 40, 20, 0, 100, VK_LEFT, 0, 0, 0, 100},
        {"up at the top", true, 40, 20, 100, 2, VK_UP, 0, 0, 100, 0},
        {"inside", true, 40, 20, 100, 100, VK_RIGHT, 0, 0, 105, 100},
        {"larger than the field", false, 900, 700, 0, 0, VK_RIGHT, 0, 0, 0, 0},
        {"F5 past the right", false, 40, 20, 100, 100, VK_F5, 790, 0, kRightmost, 100},
        {"F5 past the left", false, 40, 20, 100, 100, VK_F5, -30, 0, 0, 100},
        {"F6 past the bottom", false, 40, 20, 100, 100, VK_F6, 0, 595, 100, kLowest},
        {"F6 inside", false, 40, 20, 100, 100, VK_F6, 0, 250, 100, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetCtrl(c.ctrl);
        brick->Width = c.width;
        brick->Height = c.height;
        brick->X = c.fromX;
        brick->Y = c.fromY;
        board->RememberedX = c.rememberedX;
        board->RememberedY = c.rememberedY;
        Key(c.key);
        EXPECT_FLOAT_EQ(c.x, brick->X);
        EXPECT_FLOAT_EQ(c.y, brick->Y);
    }
}

// At start the last template is the selection; the keys move it where the
// palette puts it, also below the field while the palette is hidden.
TEST_F(FieldEdgeTest, ArrowsMoveASelectedTemplateWhereThePaletteHasIt)
{
    gLevelData.ClearObjects();
    ASSERT_NO_FATAL_FAILURE(SelectFirstSet());
    ObjectTemplate* last = gLevelData.Selection;
    ASSERT_NE(nullptr, last);
    board->SetPaletteMode(false);
    Key(VK_UP);
    board->SetPaletteMode(true);
    EXPECT_FLOAT_EQ(kTemplateY - 1, last->Y);
}

TEST_F(FieldEdgeTest, ABrickWhollyOffTheFieldShowsAtTheNearestEdge)
{
    struct Case {
        const char* what;
        float x, y;
        float shownX, shownY;
    } cases[] = {
        {"right", 830, 100, kRightmost, 100},
        {"far right", 1.0e7f, 100, kRightmost, 100},
        {"below", 300, 650, 300, kLowest},
        {"left and above", -100, -100, 0, 0},
        {"beyond the far corner", 900, 700, kRightmost, kLowest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenLevelWith({FileBrick(c.x, c.y)});
        ObjectTemplate* off = gLevelData.Objects.front();
        EXPECT_TRUE(EditorBoard::WhollyOffField(off));
        EXPECT_FLOAT_EQ(c.shownX, EditorBoard::ShownX(off));
        EXPECT_FLOAT_EQ(c.shownY, EditorBoard::ShownY(off));
        board->SetPaletteMode(false);  // the marker may lie under the palette
        gLevelData.Selection = nullptr;
        EXPECT_EQ(off, board->FindObjectAt(c.shownX + 5, c.shownY + 5));
        // Picking it changes nothing of the file's place.
        board->OnMouseDown(int(c.shownX) + 5, int(c.shownY) + 5, 1);
        board->OnMouseUp(int(c.shownX) + 5, int(c.shownY) + 5, 1);
        EXPECT_EQ(off, gLevelData.Selection);
        EXPECT_FLOAT_EQ(c.x, off->X);
        EXPECT_FLOAT_EQ(c.y, off->Y);
        board->SetPaletteMode(true);
    }
    // A brick partly on the field is where it is, not a marker.
    OpenLevelWith({FileBrick(790, 100)});
    ObjectTemplate* partly = gLevelData.Objects.front();
    EXPECT_FALSE(EditorBoard::WhollyOffField(partly));
    EXPECT_EQ(partly, board->FindObjectAt(795, 105));
    EXPECT_EQ(nullptr, board->FindObjectAt(775, 105));
}

// The field's right and bottom edges are exclusive: a box touching it from
// outside covers none of it and is a marker; one reaching half a pixel in
// covers part of a pixel and is shown where it is.
TEST_F(FieldEdgeTest, OnlyABoxCoveringNoneOfTheFieldIsWhollyOffIt)
{
    struct Case {
        const char* what;
        float x, y, width, height;
        bool off;
    } cases[] = {
        {"inside", 100, 100, 40, 20, false},
        {"past the right edge", 830, 100, 40, 20, true},
        {"at the right edge", 800, 100, 40, 20, true},
        {"half a pixel in at the right", 799.5f, 100, 10, 20, false},
        {"ending at x 0", -40, 100, 40, 20, true},
        {"ending half a pixel past x 0", -39.5f, 100, 40, 20, false},
        {"at the bottom edge", 100, 600, 40, 20, true},
        {"half a pixel in at the bottom", 100, 599.5f, 40, 20, false},
        {"ending at y 0", 100, -20, 40, 20, true},
        {"ending half a pixel past y 0", 100, -19.5f, 40, 20, false},
        {"touching the top-left corner", -40, -20, 40, 20, true},
        {"over the bottom-right corner", 799, 599, 40, 20, false},
        {"across the whole field", -1.0e30f, -1.0e30f, 2.0e30f, 2.0e30f, false},
        {"without size, inside", 400, 300, 0, 0, false},
        {"without size, at the top-left corner", 0, 0, 0, 0, true},
        {"far off", 1.0e30f, -std::numeric_limits<float>::max(), 40, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ObjectTemplate box = FileBrick(c.x, c.y, c.width, c.height);
        EXPECT_EQ(c.off, EditorBoard::WhollyOffField(&box));
    }
}

TEST_F(FieldEdgeTest, AnOffFieldBrickKeepsItsPlaceUntilTheDesignerMovesIt)
{
    OpenLevelWith({FileBrick(830, 100), FileBrick(100, 100)});
    ObjectTemplate* off = gLevelData.Objects.front();
    // Saved untouched, the file keeps it where it was.
    std::istringstream saved(gLevelData.EncodeLevel(1));
    LevelFile kept;
    ASSERT_TRUE(kept.ReadLevel(saved));
    ASSERT_EQ(2u, kept.Objects.size());
    EXPECT_FLOAT_EQ(830.0f, kept.Objects[0]->X);

    // Dragged from its marker, it follows the cursor from there.
    Drag(int(kRightmost) + 10, 110, int(kRightmost) - 90, 160);
    EXPECT_FLOAT_EQ(kRightmost - 100, off->X);
    EXPECT_FLOAT_EQ(150.0f, off->Y);
    EXPECT_FALSE(EditorBoard::WhollyOffField(off));

    // An arrow along the axis it is off brings it to the edge; one along
    // the other axis moves only that coordinate.
    off->X = 830;
    Key(VK_UP);
    EXPECT_FLOAT_EQ(830.0f, off->X);
    EXPECT_FLOAT_EQ(149.0f, off->Y);
    Key(VK_LEFT);
    EXPECT_FLOAT_EQ(kRightmost, off->X);

    // A right click on its marker removes it like any brick.
    off->X = 830;
    PickTemplate(kBrickTemplateX);
    RightClick(int(kRightmost) + 10, 155);
    EXPECT_EQ(0, off->Active);
    EXPECT_EQ(1, gLevelData.CountBricks());
}

}  // namespace
