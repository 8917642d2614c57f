// The level editor's application object: a windowed 800 x 600 program that
// loads all of its resources at start-up on the main thread and then hands
// everything to its one editing board.
#pragma once

#include "framework/core/VellAppBase.h"

namespace Corvenal {

class EditorBoard;

class EditorApp : public Vell::VellAppBase {
public:
    // The save prompt's answers (PromptAnswer).
    enum PromptAnswers {
        NoAnswer = -1,
        SaveFirst = 1,
        SwitchWithoutSaving = 2,
        KeepCurrentSet = 3
    };

    int PromptAnswer;        // the last prompt's answer, NoAnswer before one is given
    EditorBoard* EditBoard;  // owned; made when loading is complete

    EditorApp();
    ~EditorApp() override;

    void Initialize() override;
    void OnLoadingComplete() override;
    // Without a browser to open the help page, the designer learns where the
    // page is, named as the file system names it so that it can be found by
    // hand.
    void OnBrowseRefused(const std::string& address) override;

    // The screen image into the next numbered file of "_screenshots".
    void TakeScreenshot();
};

}  // namespace Corvenal
