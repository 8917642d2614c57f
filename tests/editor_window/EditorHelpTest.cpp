// The editor's Help button with the desktop's opener standing in for
// xdg-open, on a private X server with real clicks. An opener that finds no
// browser may say so only seconds later (Debian's takes two on an idle
// machine); the notice naming the page still comes, as a real box. An
// opener that stays with the browser it started does not hold the editor:
// it keeps drawing and answering clicks, and no notice comes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/media/ImageLib.h"
#include "support/ChildProcess.h"
#include "support/PathFolder.h"
#include "support/Patience.h"
#include "support/ScreenshotCheck.h"
#include "support/TestFolder.h"
#include "support/TopLevelWindows.h"
#include "support/WindowPicture.h"
#include "support/WindowPointer.h"
#include "support/WindowTyping.h"
#include "support/XvfbServer.h"

namespace {

namespace ImageLib = Vell::ImageLib;

const std::string kDataTree = VELL_DATA_TREE;
const std::string kShotFolder = VELL_SHOT_FOLDER;
const std::string kEditor = kDataTree + "/tessarine-editor";
const char* const kMainTitle = "Corvenal - 1.0";
const char* const kNoticeTitle = "Corvenal Help";
const char* const kNoticeLine = "MessageBox [Corvenal Help] ";
const char* const kNoticeNamesThePage = "It is the file ";
const char* const kHelpPageName = "editorhelp.htm";

const int kHelpButton[2] = {93, 526};
const int kHidePaletteButton[2] = {400, 283};
// The palette's arrows, 74 x 33: down (hide) above the shown palette, up
// (show) above the hidden one, where the field's bottom edge cuts it to 31.
const ImagePart kArrowDown = {kDataTree + "/images/editor/arrow_down.png", 0, 0, 74, 33};
const ImagePart kArrowUp = {kDataTree + "/images/editor/arrow_up.png", 0, 0, 74, 31};
const int kArrowX = 363;
const int kArrowShownY = 267;
const int kArrowHiddenY = 569;

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Whether two pictures of one size differ in any pixel.
bool PicturesDiffer(const ImageLib::Image& a, const ImageLib::Image& b)
{
    if (a.width != b.width || a.height != b.height)
        return false;
    for (size_t i = 0; i < size_t(a.width) * size_t(a.height); ++i) {
        if ((a.bits[i] & 0xFFFFFF) != (b.bits[i] & 0xFFFFFF))
            return true;
    }
    return false;
}

class EditorHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Exists(kDataTree + "/properties/editorresources.xml") || !Exists(kEditor))
            GTEST_SKIP() << "no generated data tree at " << kDataTree;
        if (!WindowPictureAvailable())
            GTEST_SKIP() << "xdotool, timeout or ImageMagick's import is missing";
        VELL_START_XVFB_OR_SKIP(server);
        mkdir(kShotFolder.c_str(), 0755);
        ASSERT_EQ(0, mkdir(folder.Path("openers").c_str(), 0755));
    }
    void TearDown() override
    {
        LetTheOpenerGoOn();
        if (editor)
            editor->Kill();
    }

    // The editor, finding only this opener on its PATH, with its board up.
    // Its boxes are real windows: a setting without "=" takes the test
    // runner's scripted-answer switch away.
    void StartEditorWithOpener(const std::string& script)
    {
        const std::string opener = folder.WriteText("openers/xdg-open", "#!/bin/sh\n" + script);
        ASSERT_EQ(0, chmod(opener.c_str(), 0755));
        editor.reset(new ChildProcess(
            {kEditor},
            {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software",
             "VELL_SCRIPTED_MESSAGEBOX", "XDG_CONFIG_HOME=" + folder.Root(),
             folder.RuntimeDirSetting(), "PATH=" + folder.Path("openers")}));
        ASSERT_TRUE(WaitForEditorPicture("help_start", kArrowDown, kArrowShownY, kStartPatience))
            << "the board never showed its palette\n"
            << editor->Output();
    }
    // Photographs the editor until its picture shows the arrow at its place.
    bool WaitForEditorPicture(const std::string& shot, const ImagePart& arrow, int arrowY,
                              std::chrono::milliseconds patience = kEventPatience)
    {
        const std::string path = ShotPath(shot);
        return WaitForWindowPicture(
            *editor, kMainTitle, path,
            [&](const ImageLib::Image&) {
                return ImagePartFault(path, arrow, kArrowX, arrowY).empty();
            },
            patience);
    }
    // The failure says which step gave up.
    ::testing::AssertionResult ClickEditor(const int at[2])
    {
        const std::string window = VisibleWindowId(kMainTitle);
        if (window.empty())
            return ::testing::AssertionFailure()
                   << "no visible window \"" << kMainTitle << "\" to click\n"
                   << editor->Output();
        if (!ClickAt(window, at[0], at[1]))
            return ::testing::AssertionFailure() << "the click at (" << at[0] << ", " << at[1]
                                                 << ") of window " << window << " was not made";
        return ::testing::AssertionSuccess();
    }
    std::string ShotPath(const std::string& name) const
    {
        return kShotFolder + "/" + name + ".png";
    }
    // The stand-in openers that wait go on once this file is there.
    std::string GoOnFile() const { return folder.Path("go-on"); }
    void LetTheOpenerGoOn() { folder.WriteText("go-on", ""); }
    bool NoticeIsUp()
    {
        TopLevelWindow box;
        return FindTopLevelWindow(kNoticeTitle, WindowKind::MessageBox, &box);
    }

    XvfbServer server;
    TestFolder folder{"corvenal_help"};
    std::unique_ptr<ChildProcess> editor;
};

// Debian's xdg-open without a browser ends with a failure after some
// seconds; this one takes five, longer than any wait for its answer.
TEST_F(EditorHelpTest, AnOpenerThatFindsNoBrowserOnlyLateStillBringsTheNotice)
{
    StartEditorWithOpener("/bin/sleep 5\nexit 3\n");
    ASSERT_TRUE(ClickEditor(kHelpButton));
    ASSERT_TRUE(editor->WaitForOutput(kNoticeLine, kEventPatience)) << "no notice came\n"
                                                                    << editor->Output();
    ASSERT_TRUE(editor->WaitForOutput(kHelpPageName, kEventPatience)) << editor->Output();
    const std::string output = editor->Output();
    EXPECT_NE(std::string::npos, output.find(kNoticeNamesThePage, output.find(kNoticeLine)))
        << output;
    EXPECT_TRUE(WaitUntil([this] { return NoticeIsUp(); }, kEventPatience))
        << "the notice is no window of its own";
    EXPECT_TRUE(RunTool({XvfbServer::FindProgram("timeout"), ToolTimeLimit(),
                         XvfbServer::FindProgram("import"), "-window", "root",
                         ShotPath("help_late_notice")}));
}

// A browser that stays open keeps its opener running. The editor goes on
// drawing its moving backdrop meanwhile, answers the next click, and shows
// no notice.
TEST_F(EditorHelpTest, WhileTheOpenerStaysWithItsBrowserTheEditorKeepsDrawing)
{
    StartEditorWithOpener(": > '" + folder.Path("opener-started") + "'\n" +
                          WaitForFileLines(GoOnFile()) + "exit 0\n");
    ASSERT_TRUE(ClickEditor(kHelpButton));
    ASSERT_TRUE(WaitUntil([this] { return folder.Has("opener-started"); }, kEventPatience))
        << editor->Output();

    // The editor may wait for a core between two photographs: it is
    // photographed until it has drawn anything new.
    const std::string first = ShotPath("help_opener_running_1");
    ASSERT_TRUE(PhotographWindow(kMainTitle, first));
    std::unique_ptr<ImageLib::Image> firstPicture(ImageLib::GetPNGImage(first));
    ASSERT_TRUE(firstPicture);
    EXPECT_TRUE(WaitForWindowPicture(
        *editor, kMainTitle, ShotPath("help_opener_running_2"),
        [&](const ImageLib::Image& now) { return PicturesDiffer(*firstPicture, now); },
        kEventPatience))
        << "the editor drew nothing while the opener ran";

    ASSERT_TRUE(ClickEditor(kHidePaletteButton));
    EXPECT_TRUE(WaitForEditorPicture("help_opener_running_hidden", kArrowUp, kArrowHiddenY))
        << "the click on the palette's arrow was not answered";

    EXPECT_EQ(std::string::npos, editor->Output().find(kNoticeLine)) << editor->Output();
    EXPECT_FALSE(NoticeIsUp());
}

}  // namespace
