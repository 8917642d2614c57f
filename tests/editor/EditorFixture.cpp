/*
 * Builds a small editor for each test from template files written into a temporary folder, and
 * drives it through the board's own mouse handlers. SetUp writes the three template sets first,
 * then creates the application and the board, and loads set 1 through the board. The click helpers
 * and the tests then share the global gLevelData, which holds templates, placed objects and the
 * selection. TearDown has to empty it, because it outlives the application.
 */
#include "EditorFixture.h"

#include <sys/stat.h>

#include <sstream>

#include "common/ObjectRecord.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/user32/User32.h"

using namespace Common;

// The templates stand in one row without overlapping: with their widths they cover x 200 to 240,
// 250 to 290, 300 to 320 and 330 to 350. A click near a left edge therefore meets just one.
const float kBrickTemplateX = 200.0f;
const float kSecondBrickTemplateX = 250.0f;
const float kPowerTemplateX = 300.0f;
const float kNoKindTemplateX = 330.0f;
const float kTemplateY = 300.0f;

ObjectTemplate MakeObject(const std::string& name, float x, float y, float width, float height)
{
    ObjectTemplate object;
    object.Name = name;
    object.X = x;
    object.Y = y;
    object.Width = width;
    object.Height = height;
    object.FrameCount = 1;
    object.Frame = 0;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // "templatebrick_aa_001" loses 8 characters and gives "IMAGE_BRICK_AA_001"; a name without the
    // prefix is kept whole.
    const size_t prefix = name.rfind("template", 0) == 0 ? 8 : 0;
    std::string image = "IMAGE_" + name.substr(prefix);
    for (char& c : image)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    object.ImageName = image;
    return object;
}

// The count goes first, then the records in the order given, which is also the order
// SelectFirstSet expects after loading.
std::string TemplateFileBytes(const std::vector<ObjectTemplate>& templates)
{
    std::ostringstream out(std::ios::binary);
    ObjectRecord::WriteInt32(out, static_cast<int>(templates.size()));
    for (const ObjectTemplate& t : templates)
        ObjectRecord::Write(out, t);
    return out.str();
}

void EditorFixture::SetUp()
{
    mkdir(folder.Path("editordata").c_str(), 0755);
    folder.WriteText(
        "editordata/bricktemplate1.dat",
        TemplateFileBytes(
            {MakeObject("templatebrick_aa_001", kBrickTemplateX, kTemplateY, 40, 20),
             MakeObject("templatebrick_bb_015", kSecondBrickTemplateX, kTemplateY, 40, 20),
             MakeObject("templateups_fireball", kPowerTemplateX, kTemplateY, 20, 20),
             MakeObject("templateball", kNoKindTemplateX, kTemplateY, 20, 20)}));
    folder.WriteText("editordata/bricktemplate2.dat",
                     TemplateFileBytes({MakeObject("templatebrick_cc_018", kBrickTemplateX,
                                                   kTemplateY, 40, 20)}));
    folder.WriteText("editordata/bricktemplate3.dat",
                     TemplateFileBytes({MakeObject("templatebrick_dd_001", kBrickTemplateX,
                                                   kTemplateY, 40, 20)}));
    app.reset(new Corvenal::EditorApp());
    app->mDebugKeysEnabled = true;
    board = new ScriptedBoard(app.get());
    board->DataFolder = folder.Root() + "/";
    board->Resize(0, 0, 800, 600);
    app->EditBoard = board;
    app->mWidgetManager->AttachChild(board);
    app->mWidgetManager->SetFocusWidget(board);
    // A failed ASSERT leaves only the function it stands in, so this wrapper is what stops SetUp
    // as well.
    ASSERT_NO_FATAL_FAILURE(SelectFirstSet());
    Corvenal::gLevelData.BuildImageMap();
}

void EditorFixture::TearDown()
{
    app.reset();
    Corvenal::gLevelData.ClearObjects();
    Corvenal::gLevelData.ClearTemplates();
}

void EditorFixture::SelectFirstSet()
{
    board->SelectTemplateSet(1);
    ASSERT_EQ(1, board->TemplateSet);
    std::vector<std::string> names;
    for (const ObjectTemplate* t : Corvenal::gLevelData.Templates)
        names.push_back(t->Name);
    ASSERT_EQ(std::vector<std::string>({"templatebrick_aa_001", "templatebrick_bb_015",
                                        "templateups_fireball", "templateball"}),
              names);
    // Loading a set leaves its last template current, here the one of no kind, so tests pick a
    // template before placing.
    ASSERT_EQ(Corvenal::gLevelData.Templates.back(), Corvenal::gLevelData.Selection);
    ASSERT_EQ(Corvenal::gLevelData.Templates.back(), Corvenal::gLevelData.CurrentTemplate);
}

void EditorFixture::LeftClick(int x, int y)
{
    board->OnMouseDown(x, y, 1);
    board->OnMouseUp(x, y, 1);
}

void EditorFixture::RightClick(int x, int y)
{
    board->OnMouseDown(x, y, -1);
    board->OnMouseUp(x, y, -1);
}

void EditorFixture::SetCtrl(bool held)
{
    // The key stays held until the next call; it is not released after a click or key press.
    app->mWidgetManager->mKeyDown[VK_CONTROL] = held;
}

ObjectTemplate* EditorFixture::PlaceAt(int x, int y)
{
    const size_t before = Corvenal::gLevelData.Objects.size();
    LeftClick(x, y);
    // A click that selects an object or lands outside the editing area adds nothing, and the
    // caller gets null.
    if (Corvenal::gLevelData.Objects.size() != before + 1)
        return nullptr;
    return Corvenal::gLevelData.Objects.back();
}

void EditorFixture::PickTemplate(float templateX)
{
    // Five pixels in from the corner, since an edge does not count as a hit. The palette must be
    // shown, because hiding it moves the templates 600 down.
    LeftClick(static_cast<int>(templateX) + 5, static_cast<int>(kTemplateY) + 5);
}

ObjectTemplate* EditorFixture::TemplateNamed(const std::string& name) const
{
    for (ObjectTemplate* t : Corvenal::gLevelData.Templates) {
        if (t->Name == name)
            return t;
    }
    return nullptr;
}
