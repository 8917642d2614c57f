// The scripted message-box responder used whenever nobody could answer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/user32/ScriptedMessageBox.h"
#include "platform/user32/User32.h"
#include "support/TestFolder.h"

namespace {

// Forces scripted answers on and empties the log before each test, since both live outside the
// fixture and would otherwise carry over from one test to the next. TearDown clears the log again
// and gives up the forced mode, so tests without this fixture see the mode that their surroundings
// lead to.
class ScriptedMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VellForceScriptedMessageBox(true);
        VellClearMessageBoxLog();
    }
    void TearDown() override
    {
        VellClearMessageBoxLog();
        VellResetScriptedMessageBoxMode();
    }
};

TEST_F(ScriptedMessageBoxTest, AnswersTheFirstButtonOfEachKindByDefault)
{
    // The icon bits are no part of the button choice: MB_YESNO with MB_ICONQUESTION still answers
    // IDYES.
    struct Case {
        UINT type;
        int answer;
    } cases[] = {{MB_OK, IDOK},
                 {MB_OKCANCEL, IDOK},
                 {MB_YESNO | MB_ICONQUESTION, IDYES},
                 {MB_YESNOCANCEL, IDYES},
                 {MB_ABORTRETRYIGNORE, IDABORT},
                 {MB_RETRYCANCEL, IDRETRY}};
    for (const Case& c : cases)
        EXPECT_EQ(MessageBoxA(nullptr, "text", "Caption", c.type), c.answer) << c.type;
}

TEST_F(ScriptedMessageBoxTest, QueuedAnswersGoToTheirCaptionInOrder)
{
    // IDNO is the telling answer here, because IDYES is also the default for MB_YESNO. The box
    // with another caption takes nothing from the queue, and the third "Keep it?" finds it used up
    // and falls back to the default.
    VellQueueMessageBoxAnswer("Keep it?", IDNO);
    VellQueueMessageBoxAnswer("Keep it?", IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "other", "Something else", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "first", "Keep it?", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "second", "Keep it?", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "third", "Keep it?", MB_YESNO), IDYES);
}

TEST_F(ScriptedMessageBoxTest, LogsCaptionTextAndFlags)
{
    MessageBoxA(nullptr, "This application requires DirectX to run.", "You need DirectX",
                MB_OK | MB_ICONERROR);
    auto log = VellMessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].caption, "You need DirectX");
    EXPECT_EQ(log[0].text, "This application requires DirectX to run.");
    EXPECT_EQ(log[0].type, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(log[0].answer, IDOK);
}

TEST(MessageBoxEnvironmentTest, TheTestEnvironmentNeverBlocks)
{
    // ctest sets VELL_SCRIPTED_MESSAGEBOX; without it the headless driver
    // still leads to the script.
    VellClearMessageBoxLog();
    EXPECT_EQ(MessageBoxA(nullptr, "x", "Unattended", MB_OKCANCEL), IDOK);
    EXPECT_EQ(VellMessageBoxLog().size(), 1u);
    VellClearMessageBoxLog();
}

TEST(MessageBoxEnvironmentTest, ScriptedAnswersAreAskedForByAnyValueButEmptyOrZero)
{
    const char* saved = getenv("VELL_SCRIPTED_MESSAGEBOX");
    // Copied before the loop, because setenv and unsetenv may invalidate the text getenv returned.
    // Afterwards the pointer only tells whether the variable was set, so one that was set but
    // empty comes back empty instead of unset.
    const std::string restore = saved ? saved : "";
    const struct {
        const char* value;
        bool scripted;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            setenv("VELL_SCRIPTED_MESSAGEBOX", c.value, 1);
        else
            unsetenv("VELL_SCRIPTED_MESSAGEBOX");
        EXPECT_EQ(c.scripted, VellScriptedMessageBoxRequested());
    }
    if (saved)
        setenv("VELL_SCRIPTED_MESSAGEBOX", restore.c_str(), 1);
    else
        unsetenv("VELL_SCRIPTED_MESSAGEBOX");
}

// What the call wrote to stderr.
template <class Call>
std::string StderrOf(Call call)
{
    TestFolder folder("platform_core_stderr");
    const std::string path = folder.Path("stderr.txt");
    // Sends text buffered earlier to the real stderr, so that it does not end up in the file.
    fflush(stderr);
    // Redirecting descriptor 2 itself catches stdio output and direct writes alike. The duplicate
    // keeps the real stderr open until it is put back.
    int saved = dup(2);
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    close(file);
    call();
    // Must come before descriptor 2 is restored, or text still buffered would miss the file.
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    return folder.ReadText("stderr.txt");
}

TEST(MessageBoxOutputTest, EveryBoxIsWrittenToStderrAlsoWhenItCannotBeShown)
{
    struct Case {
        const char* what;
        bool scripted;
        int answer;
    } cases[] = {{"answered by the script", true, IDOK}, {"no display to show it on", false, 0}};
    // An X server that is not there: SDL cannot show the box.
    setenv("DISPLAY", ":32765", 1);
    // With this set, SDL could reach a Wayland display and really show the box, which would wait
    // for somebody to answer.
    unsetenv("WAYLAND_DISPLAY");
    for (const Case& c : cases) {
        VellForceScriptedMessageBox(c.scripted);
        // Neither expected answer is -1, so a call that never assigned its result cannot pass.
        int answer = -1;
        std::string written = StderrOf([&] {
            answer = MessageBoxA(nullptr, "Could not save heroes data.", "Warning",
                                 MB_OK | MB_ICONWARNING);
        });
        EXPECT_EQ(c.answer, answer) << c.what;
        // Searches for the line instead of comparing the whole output, as other text may reach
        // stderr during the call.
        EXPECT_NE(std::string::npos,
                  written.find("MessageBox [Warning] Could not save heroes data.\n"))
            << c.what << ": " << written;
    }
    VellResetScriptedMessageBoxMode();
    VellClearMessageBoxLog();
}

}  // namespace
