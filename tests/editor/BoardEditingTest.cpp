// Placing, picking, hit tests, dragging with guides and locks, the keys and
// the right button of the editing board.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "EditorFixture.h"
#include "framework/media/Graphics.h"
#include "framework/media/MemoryImage.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/Checkbox.h"
#include "platform/comdlg32/CommDlg.h"
#include "platform/dialogs/DialogHooks.h"
#include "platform/shell32/Shell32.h"
#include "platform/shell32/ShellExecuteHooks.h"
#include "platform/user32/ScriptedMessageBox.h"
#include "platform/user32/User32.h"
#include "support/PathFolder.h"
#include "support/Patience.h"

using namespace Common;

using Corvenal::EditorBoard;
using Corvenal::gLevelData;

namespace {

class BoardEditingTest : public EditorFixture {
protected:
    // Starts a drag on the object at its top-left corner + (1, 1).
    void Grab(ObjectTemplate* o)
    {
        board->OnMouseDown(static_cast<int>(o->X) + 1, static_cast<int>(o->Y) + 1, 1);
        ASSERT_EQ(1, board->Dragging);
        ASSERT_EQ(o, gLevelData.Selection);
    }
    void Key(int key)
    {
        board->OnKeyDown(key);
        board->OnKeyUp(key);
    }
};

TEST_F(BoardEditingTest, ClicksPlaceInTheEditingAreaAndPickInThePalette)
{
    PickTemplate(kBrickTemplateX);
    ObjectTemplate* picked = gLevelData.CurrentTemplate;
    ASSERT_NE(nullptr, picked);
    EXPECT_EQ("templatebrick_aa_001", picked->Name);
    EXPECT_EQ(nullptr, gLevelData.Selection);

    struct Case {
        bool paletteShown;
        int x, y;
        bool places;
    } cases[] = {
        {true, 100, 259, true},   {true, 100, 260, false},  {true, 1, 1, true},
        {true, 799, 100, true},   {true, 0, 100, false},    {true, 800, 100, false},
        {true, 100, 0, false},    {false, 400, 599, true},  {false, 0, 300, false},
        {false, 800, 300, false}, {false, 400, 600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.x << "," << c.y << (c.paletteShown ? " shown" : " hidden"));
        gLevelData.ClearObjects();
        board->SetPaletteMode(c.paletteShown);
        ObjectTemplate* placed = PlaceAt(c.x, c.y);
        EXPECT_EQ(c.places, placed != nullptr);
        if (!placed)
            continue;
        EXPECT_EQ(float(c.x), placed->X);
        EXPECT_EQ(float(c.y), placed->Y);
        EXPECT_EQ("brick_aa_001", placed->Name);
        EXPECT_EQ("templatebrick_aa_001", placed->TemplateName);
        EXPECT_EQ(placed, gLevelData.Selection);
        EXPECT_EQ(0, board->Dragging) << "a new brick is not dragged";
    }
    board->SetPaletteMode(true);

    // A click at y 261 on a template picks it; at 260 it does nothing.
    gLevelData.ClearObjects();
    board->OnMouseDown(int(kSecondBrickTemplateX) + 5, 260, 1);
    EXPECT_EQ(picked, gLevelData.CurrentTemplate);
    TemplateNamed("templatebrick_bb_015")->Y =
        255;  // a template whose box reaches above the palette
    board->OnMouseDown(int(kSecondBrickTemplateX) + 5, 261, 1);
    EXPECT_EQ("templatebrick_bb_015", gLevelData.CurrentTemplate->Name);
    EXPECT_EQ(0, board->Dragging);
}

TEST_F(BoardEditingTest, HiddenTemplatesCannotBePicked)
{
    PickTemplate(kBrickTemplateX);
    board->SetPaletteMode(false);
    board->OnMouseDown(int(kSecondBrickTemplateX) + 5, int(kTemplateY) + 5, 1);
    EXPECT_EQ("templatebrick_aa_001", gLevelData.CurrentTemplate->Name);
    EXPECT_FLOAT_EQ(kTemplateY + 600, TemplateNamed("templatebrick_aa_001")->Y);
    board->SetPaletteMode(false);  // twice changes nothing
    EXPECT_FLOAT_EQ(kTemplateY + 600, TemplateNamed("templatebrick_aa_001")->Y);
    board->SetPaletteMode(true);
    EXPECT_FLOAT_EQ(kTemplateY, TemplateNamed("templatebrick_aa_001")->Y);
}

TEST_F(BoardEditingTest, HitsAreStrictAndOverlapsSelectTheFirstPlaced)
{
    PickTemplate(kBrickTemplateX);
    ObjectTemplate* first = PlaceAt(100, 100);
    ASSERT_NE(nullptr, first);
    // Its own corner is outside it, so a second click there places another.
    ObjectTemplate* second = PlaceAt(100, 100);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);

    struct Case {
        int x, y;
        ObjectTemplate* hit;
    } cases[] = {
        {101, 101, first},   {139, 119, first},   {140, 110, nullptr},
        {120, 120, nullptr}, {100, 110, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(c.hit, board->FindObjectAt(float(c.x), float(c.y)));
    }
    // A click inside selects the one placed first and starts a drag.
    board->OnMouseDown(110, 110, 1);
    EXPECT_EQ(first, gLevelData.Selection);
    EXPECT_EQ(2u, gLevelData.Objects.size());
    EXPECT_EQ(1, board->Dragging);
    EXPECT_FLOAT_EQ(10.0f, board->GrabX);
    board->OnMouseUp(110, 110, 1);
    EXPECT_EQ(0, board->Dragging);
    // Double clicks and the middle button do nothing.
    for (int code : {2, -2, 3}) {
        board->OnMouseDown(300, 100, code);
        EXPECT_EQ(2u, gLevelData.Objects.size()) << code;
    }
}

TEST_F(BoardEditingTest, GuidesSnapTheNearEdgeUnlessTheFarEdgeIsStrictlyCloser)
{
    PickTemplate(kBrickTemplateX);
    ObjectTemplate* brick = PlaceAt(100, 100);  // 40 x 20
    ASSERT_NE(nullptr, brick);
    board->GuidesOn = 1;
    // The drag puts the left edge at nx = x - GrabX.
    struct Case {
        int x;
        float grab;
        float expectedX;
    } cases[] = {
        {104, 0.4f, 100.0f},  // nx 103.6: dl 3 (line 100), dr |143.6 - 150| cut to 6: the left edge
                              // snaps
        {107, 0.6f, 110.0f},  // nx 106.4: dl 6, dr 3: the right edge snaps to 150
        {115, 0.0f, 110.0f},  // dl 15, dr 5: only the right edge is near
        {117, 0.0f, 117.0f},  // both edges 7 or more from every line: it stays
        {-3, 0.0f, 0.0f},
        {762, 0.0f, 760.0f},  // the right edge 802 snaps to the last line, 800
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        brick->X = 100;
        brick->Y = 100;
        Grab(brick);
        board->GrabX = c.grab;
        board->GrabY = 0.0f;
        board->OnMouseDrag(c.x, 100);
        EXPECT_FLOAT_EQ(c.expectedX, brick->X);
        EXPECT_FLOAT_EQ(100.0f, brick->Y);
        board->OnMouseUp(0, 0, 1);
    }
    // Vertically the lines run to 600 and the bottom edge snaps too.
    brick->X = 100;
    brick->Y = 100;
    Grab(brick);
    board->GrabX = 0.0f;
    board->GrabY = 0.0f;
    board->OnMouseDrag(117, 582);
    EXPECT_FLOAT_EQ(117.0f, brick->X);
    EXPECT_FLOAT_EQ(580.0f, brick->Y);  // bottom 602 -> 600
    // Without the debug keys nothing snaps.
    app->mDebugKeysEnabled = false;
    board->OnMouseDrag(103, 103);
    EXPECT_FLOAT_EQ(103.0f, brick->X);
    EXPECT_FLOAT_EQ(103.0f, brick->Y);
}

// The application hands every button message to the widgets as a move
// first; with the button held, the release's move is a drag that goes
// nowhere, and must not snap the brick.
TEST_F(BoardEditingTest, APlainClickWithGuidesOnLeavesTheBrickWhereItIs)
{
    PickTemplate(kBrickTemplateX);
    ObjectTemplate* brick = PlaceAt(103, 100);  // 3 from line 100
    ASSERT_NE(nullptr, brick);
    board->GuidesOn = 1;
    auto send = [this](UINT message, WPARAM keys, int x, int y) {
        app->HandleWindowMessage(app->mHWnd, message, keys, MAKELPARAM(x, y));
        app->DispatchQueuedMessages(false);
    };
    send(WM_MOUSEMOVE, 0, 110, 105);
    send(WM_LBUTTONDOWN, MK_LBUTTON, 110, 105);
    send(WM_LBUTTONUP, 0, 110, 105);
    EXPECT_EQ(brick, gLevelData.Selection);
    EXPECT_FLOAT_EQ(103.0f, brick->X);
    EXPECT_FLOAT_EQ(100.0f, brick->Y);

    // A drag by one pixel still snaps.
    send(WM_LBUTTONDOWN, MK_LBUTTON, 110, 105);
    send(WM_MOUSEMOVE, MK_LBUTTON, 111, 105);
    send(WM_LBUTTONUP, 0, 111, 105);
    EXPECT_FLOAT_EQ(100.0f, brick->X);
}

// A held coordinate is not changed even where the guides would snap it.
TEST_F(BoardEditingTest, ALockedCoordinateThatWouldSnapStaysPut)
{
    PickTemplate(kBrickTemplateX);
    ObjectTemplate* brick = PlaceAt(103, 97);  // 40 x 20: 3 from line 100 either way
    ASSERT_NE(nullptr, brick);
    board->GuidesOn = 1;
    struct Case {
        int lock;
        float x, y;  // where the brick ends
    } cases[] = {
        {EditorBoard::LockX, 103.0f, 100.0f},  // only y moves, and snaps
        {EditorBoard::LockY, 100.0f, 97.0f},   // only x moves, and snaps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lock);
        brick->X = 103;
        brick->Y = 97;
        board->AxisLock = c.lock;
        Grab(brick);                  // at the corner + (1, 1)
        board->OnMouseDrag(105, 99);  // nx 104, ny 98: both within 7 of line 100
        EXPECT_FLOAT_EQ(c.x, brick->X);
        EXPECT_FLOAT_EQ(c.y, brick->Y);
        board->OnMouseUp(105, 99, 1);
    }
}

// The top bar: the status line of the selection and the remembered
// coordinates, the lock word and guide spacing only with the debug keys.
TEST_F(BoardEditingTest, TheStatusLineAndRememberedCoordinatesSayWhatIsSet)
{
    PickTemplate(kBrickTemplateX);
    ObjectTemplate* brick = PlaceAt(100, 100);
    ASSERT_NE(nullptr, brick);
    brick->X = 120.9f;
    brick->Y = -3.7f;
    board->RememberedX = 7;
    board->RememberedY = -2;
    struct Case {
        bool debug;
        int lock;
        unsigned char guides;
        const char* status;
        const char* remembered;
    } cases[] = {
        {false, EditorBoard::LockX, 1, "X:120 Y:-3", ""},
        {true, EditorBoard::NoLock, 0, "Unlock     X:120 Y:-3     ", "dx:7 dy:-2"},
        {true, EditorBoard::LockX, 0, "Lock X     X:120 Y:-3     ", "dx:7 dy:-2"},
        {true, EditorBoard::LockY, 1, "Lock Y     X:120 Y:-3     Guide Line: 25", "dx:7 dy:-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        app->mDebugKeysEnabled = c.debug;
        board->AxisLock = c.lock;
        board->GuidesOn = c.guides;
        EXPECT_EQ(c.status, board->StatusText());
        EXPECT_EQ(c.remembered, board->RememberedText());
    }
    gLevelData.Selection = nullptr;
    EXPECT_EQ("", board->StatusText());
}

// The file dialogs change the current folder; the screenshot button's shot
// still lands in the program's folder.
TEST_F(BoardEditingTest, AScreenshotAfterAFileDialogIsTakenInTheProgramsFolder)
{
    char previous[4096] = {};
    ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
    ASSERT_EQ(0, mkdir(folder.Path("levels").c_str(), 0755));
    VellForceScriptedDialogs(1);
    VellQueueDialogResponse(
        "Save As",
        VellDialogResponse().Type(VELL_FILEDLG_NAME, folder.Path("levels/shot")).Press(IDOK));
    ASSERT_TRUE(board->Corvenal::EditorBoard::SaveLevelAs(nullptr));
    VellForceScriptedDialogs(-1);
    char current[4096] = {};
    ASSERT_NE(nullptr, getcwd(current, sizeof current));
    ASSERT_EQ(folder.Path("levels"), std::string(current));

    board->ButtonReleased(EditorBoard::ScreenshotButton);
    Vell::MemoryImage canvas(app.get());
    canvas.SetSize(800, 600);
    Vell::Graphics g(&canvas);
    board->Draw(&g);
    EXPECT_EQ(0, board->ScreenshotPending);
    ASSERT_NE(nullptr, getcwd(current, sizeof current));
    EXPECT_EQ(board->DataFolder, std::string(current) + "/");
    EXPECT_EQ(1, board->PaletteMode);
    ASSERT_EQ(0, chdir(previous));
}

TEST_F(BoardEditingTest, ExtremeGuideSpacingsEndTheirLoops)
{
    PickTemplate(kBrickTemplateX);
    ObjectTemplate* brick = PlaceAt(100, 100);
    board->GuidesOn = 1;
    for (int spacing : {1, 800, 0, -5}) {
        board->GuideSpacing = spacing;
        Grab(brick);
        board->OnMouseDrag(203, 203);
        board->OnMouseUp(0, 0, 1);
    }
    EXPECT_FLOAT_EQ(202.0f, brick->X);  // spacing -5 counts as 1: the line at 202
}

TEST_F(BoardEditingTest, AxisLocksHoldOneCoordinateForDragsAndArrows)
{
    PickTemplate(kBrickTemplateX);
    ObjectTemplate* brick = PlaceAt(100, 100);
    struct Case {
        int lock;
        bool debug;
        float dragX, dragY;    // after a drag to (151, 151) with grab (1, 1)
        float arrowX, arrowY;  // after Right and Down from (100, 100)
    } cases[] = {
        {EditorBoard::NoLock, true, 150, 150, 101, 101},
        {EditorBoard::LockX, true, 100, 150, 100, 101},
        {EditorBoard::LockY, true, 150, 100, 101, 100},
        {EditorBoard::LockX, false, 150, 150, 101, 101},  // the lock needs the debug keys
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lock " << c.lock << " debug " << c.debug);
        app->mDebugKeysEnabled = c.debug;
        board->AxisLock = c.lock;
        brick->X = 100;
        brick->Y = 100;
        Grab(brick);
        board->OnMouseDrag(151, 151);
        board->OnMouseUp(151, 151, 1);
        EXPECT_FLOAT_EQ(c.dragX, brick->X);
        EXPECT_FLOAT_EQ(c.dragY, brick->Y);
        brick->X = 100;
        brick->Y = 100;
        board->OnKeyDown(VK_RIGHT);
        board->OnKeyDown(VK_DOWN);
        EXPECT_FLOAT_EQ(c.arrowX, brick->X);
        EXPECT_FLOAT_EQ(c.arrowY, brick->Y);
        EXPECT_EQ(c.lock, board->AxisLock) << "turning the debug keys off keeps the lock";
    }
}

TEST_F(BoardEditingTest, KeysSetLocksGuidesAndSpacingWithinTheirBounds)
{
    struct Case {
        bool ctrl;
        bool guides;
        int key;
        int spacingBefore;
        int lock, guidesAfter, spacingAfter;
    } cases[] = {
        {false, false, 'X', 25, EditorBoard::LockX, 0, 25},
        {false, false, 'Y', 25, EditorBoard::LockY, 0, 25},
        {true, false, 'X', 25, EditorBoard::NoLock, 0, 25},
        {true, false, 'Y', 25, EditorBoard::NoLock, 0, 25},
        {false, false, 'G', 25, EditorBoard::LockY, 1, 25},
        {true, true, 'G', 25, EditorBoard::LockY, 0, 25},
        {true, true, VK_PRIOR, 25, EditorBoard::LockY, 1, 24},
        {true, true, VK_PRIOR, 1, EditorBoard::LockY, 1, 1},
        {true, true, VK_NEXT, 800, EditorBoard::LockY, 1, 800},
        {true, true, VK_NEXT, 25, EditorBoard::LockY, 1, 26},
        {false, true, VK_NEXT, 25, EditorBoard::LockY, 1, 25},
        {true, false, VK_PRIOR, 25, EditorBoard::LockY, 0, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " ctrl " << c.ctrl);
        if (c.key != 'X' && c.key != 'Y')
            board->AxisLock = EditorBoard::LockY;
        board->GuidesOn = c.guides;
        board->GuideSpacing = c.spacingBefore;
        SetCtrl(c.ctrl);
        board->OnKeyDown(c.key);
        EXPECT_EQ(c.lock, board->AxisLock);
        EXPECT_EQ(c.guidesAfter, board->GuidesOn);
        EXPECT_EQ(c.spacingAfter, board->GuideSpacing);
    }
    // None of them act without the debug keys.
    SetCtrl(false);
    app->mDebugKeysEnabled = false;
    board->AxisLock = EditorBoard::NoLock;
    board->OnKeyDown('X');
    board->OnKeyDown('G');
    EXPECT_EQ(EditorBoard::NoLock, board->AxisLock);
}

TEST_F(BoardEditingTest, ArrowsNudgeByOneOrFiveWithCtrlAndCoordinatesAreCopied)
{
    PickTemplate(kBrickTemplateX);
    ObjectTemplate* brick = PlaceAt(100, 100);
    SetCtrl(true);
    board->OnKeyDown(VK_LEFT);
    board->OnKeyDown(VK_UP);
    EXPECT_FLOAT_EQ(95.0f, brick->X);
    EXPECT_FLOAT_EQ(95.0f, brick->Y);
    brick->X = 123.7f;
    brick->Y = -4.5f;
    Key(VK_F5);  // with Ctrl: remember
    Key(VK_F6);
    EXPECT_EQ(123, board->RememberedX);
    EXPECT_EQ(-4, board->RememberedY);
    SetCtrl(false);
    ObjectTemplate* other = PlaceAt(300, 200);
    Key(VK_F5);  // without: apply
    Key(VK_F6);
    EXPECT_FLOAT_EQ(123.0f, other->X);
    EXPECT_FLOAT_EQ(0.0f, other->Y) << "y -4 would put the brick's top off the field";
}

TEST_F(BoardEditingTest, SpaceDropsBricksWhoseTopLiesBelow565)
{
    PickTemplate(kBrickTemplateX);
    board->SetPaletteMode(false);
    ObjectTemplate* stays = PlaceAt(100, 500);
    ObjectTemplate* goes = PlaceAt(300, 566);
    ObjectTemplate* edge = PlaceAt(500, 500);
    edge->Y = 565.9f;
    Key(VK_SPACE);
    EXPECT_EQ(1, stays->Active);
    EXPECT_EQ(1, edge->Active);
    EXPECT_EQ(0, goes->Active);
    EXPECT_EQ(0, goes->Visible);
    EXPECT_EQ(edge, gLevelData.Selection) << "the selection is left alone";
    EXPECT_EQ(2, gLevelData.CountBricks());
    EXPECT_EQ(2, board->CountActiveObjects());
}

TEST_F(BoardEditingTest, RightClicksRemovePowerUpsOrBricksByTheCurrentTemplate)
{
    PickTemplate(kBrickTemplateX);
    ObjectTemplate* brick = PlaceAt(100, 100);
    PickTemplate(kPowerTemplateX);
    LeftClick(110, 110);
    EXPECT_EQ("ups_fireball", brick->PowerUp);
    EXPECT_EQ(brick, gLevelData.Selection);

    PickTemplate(kNoKindTemplateX);
    RightClick(110, 110);
    EXPECT_EQ("ups_fireball", brick->PowerUp) << "a template of no kind does nothing";
    EXPECT_EQ(1, brick->Active);

    PickTemplate(kPowerTemplateX);
    RightClick(110, 110);
    EXPECT_EQ("", brick->PowerUp);
    EXPECT_EQ(1, brick->Active);

    PickTemplate(kBrickTemplateX);
    LeftClick(110, 110);
    ASSERT_EQ(brick, gLevelData.Selection);
    RightClick(110, 110);
    EXPECT_EQ(0, brick->Active);
    EXPECT_EQ(0, brick->Visible);
    EXPECT_EQ(nullptr, gLevelData.Selection);
    EXPECT_EQ(nullptr, board->FindObjectAt(110, 110)) << "a removed brick is not hit";
    EXPECT_EQ(1u, gLevelData.Objects.size()) << "it stays in the list";
    // A right click on empty space, or outside the area, does nothing.
    RightClick(400, 100);
    RightClick(400, 300);
    EXPECT_EQ(0, gLevelData.CountBricks());
}

TEST_F(BoardEditingTest, TemplateKindsAndPrefixesNeverReadOutsideTheName)
{
    struct Case {
        const char* name;
        const char* kind;
        const char* stripped;
    } cases[] = {
        {"templatebrick_aa_001", "brick", "brick_aa_001"},
        {"templateups_thru", "power", "ups_thru"},
        {"templateball", "", "ball"},
        {"templatebr", "", "br"},
        {"template", "", ""},
        {"tem", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        ObjectTemplate t;
        t.Name = c.name;
        EXPECT_EQ(c.kind, EditorBoard::TemplateKind(&t)) << c.name;
        EXPECT_EQ(c.stripped, EditorBoard::StripTemplatePrefix(&t)) << c.name;
    }
}

TEST_F(BoardEditingTest, APlacedBrickStartsOnACelOfItsTemplate)
{
    ObjectTemplate* t = TemplateNamed("templatebrick_aa_001");
    for (int cels : {0, -3, 1, 4}) {
        t->FrameCount = cels;
        PickTemplate(kBrickTemplateX);
        gLevelData.ClearObjects();
        ObjectTemplate* placed = PlaceAt(100, 100);
        ASSERT_NE(nullptr, placed);
        EXPECT_GE(placed->Frame, 0);
        EXPECT_LT(placed->Frame, cels > 0 ? cels : 1);
    }
}

TEST_F(BoardEditingTest, NothingHappensWithoutACurrentTemplate)
{
    gLevelData.ClearObjects();
    gLevelData.ClearTemplates();
    LeftClick(100, 100);
    RightClick(100, 100);
    EXPECT_TRUE(gLevelData.Objects.empty());
}

TEST_F(BoardEditingTest, TheButtonsHideAndShowThePaletteClearAndOpenTheHelpPage)
{
    auto shown = [this](int id) {
        return board->mButtons[id - EditorBoard::ShowPaletteButton]->mVisible;
    };
    EXPECT_FALSE(shown(EditorBoard::ShowPaletteButton));
    EXPECT_TRUE(shown(EditorBoard::HidePaletteButton));
    board->ButtonReleased(EditorBoard::HidePaletteButton);
    EXPECT_EQ(0, board->PaletteMode);
    EXPECT_EQ(569, board->ToolPanelY);
    EXPECT_TRUE(shown(EditorBoard::ShowPaletteButton));
    for (int id = EditorBoard::HidePaletteButton; id <= EditorBoard::ScreenshotButton; ++id)
        EXPECT_FALSE(shown(id)) << id;
    EXPECT_FALSE(board->mSetBoxes[0]->mVisible);
    board->ButtonReleased(EditorBoard::ShowPaletteButton);
    EXPECT_EQ(1, board->PaletteMode);
    EXPECT_EQ(267, board->ToolPanelY);
    EXPECT_TRUE(board->mSetBoxes[2]->mVisible);

    // The screenshot hides the palette until the next draw takes the shot.
    board->ButtonReleased(EditorBoard::ScreenshotButton);
    EXPECT_EQ(1, board->ScreenshotPending);
    EXPECT_EQ(0, board->PaletteMode);
    board->ButtonReleased(EditorBoard::ShowPaletteButton);

    PickTemplate(kBrickTemplateX);
    PlaceAt(100, 100);
    board->ButtonReleased(EditorBoard::ClearButton);
    EXPECT_TRUE(gLevelData.Objects.empty());
    EXPECT_EQ(nullptr, gLevelData.Selection);
    EXPECT_EQ(4u, gLevelData.Templates.size());

    VellRecordShellExecute(true);
    VellClearRecordedShellExecute();
    board->ButtonReleased(EditorBoard::HelpButton);
    ASSERT_EQ(1, VellRecordedShellExecuteCount());
    EXPECT_EQ(folder.Root() + "/doc/editorhelp.htm", std::string(VellRecordedShellExecuteFile(0)));
    VellClearRecordedShellExecute();
    VellRecordShellExecute(false);
}

// Without a browser the notice names the page the way the file system does,
// so the path can be pasted into a browser or a file manager as it stands.
// It comes once, whether no opener is installed (the open fails at once) or
// the desktop's opener tells only later, on one of the running editor's
// timer ticks, that it found no program for the page.
TEST_F(BoardEditingTest, WithoutABrowserTheHelpButtonNamesThePageFile)
{
    const std::string page = folder.Path("doc/editorhelp.htm");
    ASSERT_EQ(0, mkdir(folder.Path("doc").c_str(), 0755));
    ASSERT_TRUE(std::ofstream(page) << "<html></html>");
    PathFolder programs;
    ASSERT_TRUE(programs.Made());
    const std::string goOn = programs.Path("go-on");
    programs.WriteScript("xdg-open", WaitForFileLines(goOn) + "exit 3\n");
    const struct {
        const char* what;
        std::string opener;  // empty: the desktop's, found on PATH
    } cases[] = {
        {"no opener", folder.Root() + "/no-such-opener"},
        {"an opener that finds no browser, and says so late", ""},
    };
    const UINT_PTR kTimerId = 100;
    // A tick of the running editor's timer; true once a box has been shown.
    auto tickShowsABox = [&] {
        app->HandleWindowMessage(app->mHWnd, WM_TIMER, kTimerId, 0);
        app->DispatchQueuedMessages(false);
        return !VellMessageBoxLog().empty();
    };
    app->mMainLoopRunning = true;
    VellForceScriptedMessageBox(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VellClearMessageBoxLog();
        VellSetShellOpenProgram(c.opener.empty() ? nullptr : c.opener.c_str());
        board->ButtonReleased(EditorBoard::HelpButton);
        VellSetShellOpenProgram(nullptr);
        if (c.opener.empty()) {
            EXPECT_FALSE(tickShowsABox()) << "a notice before the opener said anything";
            programs.WriteText("go-on", "");
        }
        EXPECT_TRUE(WaitUntil(tickShowsABox, kEventPatience));
        EXPECT_FALSE(app->mBrowsePending);
        tickShowsABox();
        const std::vector<VellMessageBoxRecord> boxes = VellMessageBoxLog();
        EXPECT_EQ(1u, boxes.size());
        const std::string text = boxes.empty() ? std::string() : boxes[0].text;
        EXPECT_THAT(text, testing::EndsWith(page));
        EXPECT_THAT(text, testing::Not(testing::HasSubstr("\\")));
    }
    VellResetScriptedMessageBoxMode();
    app->mMainLoopRunning = false;
}

TEST_F(BoardEditingTest, TheApplicationIsAWindowedCorvenal)
{
    EXPECT_EQ("Corvenal - 1.0", app->mTitle);
    EXPECT_EQ("Tessarine Corvenal", app->mRegKey);
    EXPECT_EQ(800, app->mWidth);
    EXPECT_EQ(600, app->mHeight);
    EXPECT_TRUE(app->mWindowed);
    EXPECT_TRUE(app->mVSyncUpdates) << "fractional updates";
    EXPECT_TRUE(app->mAutoEnable3D);
    EXPECT_EQ(Corvenal::EditorApp::NoAnswer, app->PromptAnswer);
}

}  // namespace
