// A small data folder for the editor's tests: three template set files made
// with the game's record writer, an editor application that is never
// started, and its board attached to the application's widget manager.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ObjectTemplate.h"
#include "editor/app/EditorApp.h"
#include "editor/board/EditorBoard.h"
#include "editor/level/EditorLevelData.h"
#include "support/TestFolder.h"

// A template or brick named as the data names them.
Common::ObjectTemplate MakeObject(const std::string& name, float x, float y, float width,
                                  float height);
// Template set file bytes: count and records.
std::string TemplateFileBytes(const std::vector<Common::ObjectTemplate>& templates);

// Set 1: brick templates aa_001 (at 200, 300) and bb_015 (250, 300), 40 x 20;
// the power-up template ups_fireball (300, 300) and the template "templateball"
// (330, 300), which has no kind, both 20 x 20. Set 2: brick cc_018 at
// (200, 300). Set 3: brick dd_001 at (200, 300).
extern const float kBrickTemplateX;
extern const float kSecondBrickTemplateX;
extern const float kPowerTemplateX;
extern const float kNoKindTemplateX;
extern const float kTemplateY;

// The board answers the save prompt from a script instead of asking.
class ScriptedBoard : public Corvenal::EditorBoard {
public:
    using Corvenal::EditorBoard::EditorBoard;
    int ScriptedAnswer = Corvenal::EditorApp::KeepCurrentSet;
    int Prompts = 0;
    int AskSaveChanges() override
    {
        ++Prompts;
        return ScriptedAnswer;
    }
};

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Selects set 1 and checks what that did: set 1 in use, its four
    // templates the palette in file order, the last of them selected.
    void SelectFirstSet();
    // Clicks as the widget manager delivers them: down then up.
    void LeftClick(int x, int y);
    void RightClick(int x, int y);
    void SetCtrl(bool held);
    // Places a brick from the current template with its corner at (x, y).
    Common::ObjectTemplate* PlaceAt(int x, int y);
    // Picks the template whose box contains (x, y) in the palette.
    void PickTemplate(float templateX);
    Common::ObjectTemplate* TemplateNamed(const std::string& name) const;

    TestFolder folder{"vell_editor"};
    std::unique_ptr<Corvenal::EditorApp> app;
    ScriptedBoard* board = nullptr;  // owned by the application
};
