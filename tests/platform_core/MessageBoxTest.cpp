// The scripted message-box responder used whenever nobody could answer.
#include <gtest/gtest.h>

#include "platform/user32/ScriptedMessageBox.h"
#include "platform/user32/User32.h"

namespace {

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
    struct Case {
        UINT type;
        int answer;
    } cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDOK}, {MB_YESNO | MB_ICONQUESTION, IDYES},
                 {MB_YESNOCANCEL, IDYES}, {MB_ABORTRETRYIGNORE, IDABORT}, {MB_RETRYCANCEL, IDRETRY}};
    for (const Case& c : cases)
        EXPECT_EQ(MessageBoxA(nullptr, "text", "Caption", c.type), c.answer) << c.type;
}

TEST_F(ScriptedMessageBoxTest, QueuedAnswersGoToTheirCaptionInOrder)
{
    VellQueueMessageBoxAnswer("Keep it?", IDNO);
    VellQueueMessageBoxAnswer("Keep it?", IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "other", "Something else", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "first", "Keep it?", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "second", "Keep it?", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "third", "Keep it?", MB_YESNO), IDYES);
}

TEST_F(ScriptedMessageBoxTest, LogsCaptionTextAndFlags)
{
    MessageBoxA(nullptr, "This application requires DirectX to run.", "You need DirectX", MB_OK | MB_ICONERROR);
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

} // namespace
