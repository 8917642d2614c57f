// The image dump in _dump (its index and files, links it removes but never
// follows, places it cannot write) and screenshots in _screenshots: the frame's
// own pixels, numbering after the largest, a full disk, and F11 and Shift+F11.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <vector>

#include "DevToolsFixture.h"
#include "support/FileSizeLimit.h"
#include "framework/media/Color.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/Graphics.h"
#include "framework/media/ImageLib.h"
#include "framework/media/MemoryImage.h"
#include "platform/ddraw/DDrawTestHooks.h"
#include "platform/kernel32/Kernel32.h"

using namespace Vell;

namespace {

// Both sizes are even, so the four quarters DrawFrame fills, 32 by 24 pixels each, cover the frame
// with no gap.
const int kScreenWidth = 64;
const int kScreenHeight = 48;

// stat follows links, so a link whose target is gone counts as missing. Tests that must see the
// link itself call lstat.
bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The temporary stream closes at the end of the statement, so the file is complete when this
// returns. The known content "x" lets a test prove later that the file was not rewritten. A
// missing parent folder gives no error here.
void Touch(const std::string& path)
{
    std::ofstream(path) << "x";
}

// The caller owns the decoded image and checks it for null before reading its size or pixels.
std::unique_ptr<ImageLib::Image> ReadPng(const std::string& path)
{
    return std::unique_ptr<ImageLib::Image>(ImageLib::GetPNGImage(path));
}

// The lines of the dump's index without the date line.
std::vector<std::string> IndexLines()
{
    std::vector<std::string> lines;
    std::stringstream text(ReadWholeFile("_dump/imagelist.html"));
    std::string line;
    while (std::getline(text, line))
        lines.push_back(line);
    return lines;
}

// The dump goes to the relative path "_dump", so each test first enters a working folder. Message
// boxes are scripted and logged, which lets a failing dump be checked through the log.
class ImageDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no dump is made or cleared in
        // some other folder.
        ASSERT_TRUE(folder.Entered());
        VellForceScriptedMessageBox(true);
        // The log outlives a single test. Clearing it makes the counts of one box below mean a box
        // from this test.
        VellClearMessageBoxLog();
    }
    void TearDown() override { VellResetScriptedMessageBoxMode(); }

    // Declared before the app, so it is built first and destroyed after it.
    WorkingFolder folder{"vell_devtools"};
    DevToolsApp app;
};

// The sixteen lines are two of header, one with the total, five zero cells, four blank cells,
// three zero cells and the closing tags.
TEST_F(ImageDumpTest, WithNoImageTheIndexHasOnlyHeaderTotalsAndEnd)
{
    ASSERT_TRUE(app.DumpImageList());
    std::vector<std::string> lines = IndexLines();
    // The date line (from asctime) splits the header over two lines.
    ASSERT_EQ(16u, lines.size());
    // A position of 0 means the line starts with this text. What follows it on the line is left
    // unchecked because it holds the changing date.
    EXPECT_EQ(0u, lines[0].find("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>"));
    EXPECT_EQ("</B></FONT><BR>", lines[1]);
    EXPECT_EQ(
        "Total Image Allocation: 0 bytes<BR><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>"
        "<TD>Totals</TD>",
        lines[2]);
    for (int i = 3; i <= 7; i++)
        EXPECT_EQ("<TD>0</TD>", lines[i]) << i;
    for (int i = 8; i <= 11; i++)
        EXPECT_EQ("<TD>&nbsp;</TD>", lines[i]) << i;
    for (int i = 12; i <= 14; i++)
        EXPECT_EQ("<TD>0</TD>", lines[i]) << i;
    EXPECT_EQ("</TABLE></CENTER></BODY></HTML>", lines[15]);
}

// The sizes follow from four bytes a pixel: 100 x 50 x 4 = 20,000. As this is the only image, the
// same figure appears in its size cell, in its mBits cell and in the total.
TEST_F(ImageDumpTest, ImageHoldingOnlyPixelsShowsItsSizeAndBitsAndWritesItsFiles)
{
    std::vector<DWORD> pixels(100 * 50, 0xFF3366CC);
    MemoryImage image(&app);
    image.SetBits(pixels.data(), 100, 50);
    ASSERT_TRUE(app.DumpImageList());

    std::string index = ReadWholeFile("_dump/imagelist.html");
    // The text runs across several cells, so the match also fixes their order: link and thumbnail,
    // size, bits, then three blank cells for storage this image does not have.
    EXPECT_NE(std::string::npos,
              index.find("<TR>\n<TD><A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 "
                         "HEIGHT=64></A></TD>\n<TD ALIGN=RIGHT>100 x 50<BR>20,000 bytes</TD>\n"
                         "<TD>mBits<BR>20,000</TD>\n"
                         "<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n"))
        << index;
    EXPECT_NE(std::string::npos,
              index.find("<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n</TR>\n"));
    EXPECT_NE(std::string::npos, index.find("Total Image Allocation: 20,000 bytes<BR>"));

    std::unique_ptr<ImageLib::Image> full = ReadPng("_dump/img0000.png");
    // The checks after this read through the pointer, so a missing or unreadable file has to end
    // the test here.
    ASSERT_NE(nullptr, full);
    EXPECT_EQ(100, full->width);
    EXPECT_EQ(50, full->height);
    // PNG is lossless, so the exact colour must come back. The JPEG thumbnail is lossy, and only
    // its size is compared.
    EXPECT_EQ(0xFF3366CCu, full->bits[0]);
    std::unique_ptr<ImageLib::Image> thumb(ImageLib::GetJPEGImage("_dump/thumb0000.jpg"));
    ASSERT_NE(nullptr, thumb);
    // The thumbnail is square although the image is twice as wide as it is high: it does not keep
    // the proportions.
    EXPECT_EQ(64, thumb->width);
    EXPECT_EQ(64, thumb->height);
    // The copy the files were made from is gone again.
    EXPECT_EQ(1u, app.mImageSet.size());
}

// The small image is made first, so listing in order of creation would fail the test. By size, 20
// x 20 x 4 = 1,600 bytes comes before 4 x 4 x 4 = 64.
TEST_F(ImageDumpTest, RowsAreSortedLargestFirstAndFlagsAreListed)
{
    // One buffer of 400 pixels serves both images; the small one needs only 16 of them.
    std::vector<DWORD> pixels(20 * 20, 0x80FFFFFF);
    MemoryImage small(&app);
    small.SetBits(pixels.data(), 4, 4);
    MemoryImage large(&app);
    large.SetBits(pixels.data(), 20, 20);
    large.SetVolatile(true);
    large.SetForcedTransparency(true, true);
    ASSERT_TRUE(app.DumpImageList());
    std::string index = ReadWholeFile("_dump/imagelist.html");
    size_t first = index.find("20 x 20<BR>1,600 bytes");
    size_t second = index.find("4 x 4<BR>64 bytes");
    // Both positions must be real before they are compared, since npos is the largest size_t and
    // would distort the comparison.
    ASSERT_NE(std::string::npos, first);
    ASSERT_NE(std::string::npos, second);
    EXPECT_LT(first, second);
    EXPECT_NE(
        std::string::npos,
        index.find("<TD>Volatile</TD>\n<TD>Forced</TD>\n<TD>HasAlpha</TD>\n<TD>HasTrans</TD>"));
    // Numbering starts at 0000, so the second of two images has 0001 in both of its file names.
    EXPECT_TRUE(Exists("_dump/img0001.png"));
    EXPECT_TRUE(Exists("_dump/thumb0001.jpg"));
}

// The dump does not write a file named stale.txt, so its absence shows that the old content was
// removed and not merely overwritten.
TEST_F(ImageDumpTest, OldDumpIsReplaced)
{
    ASSERT_EQ(0, mkdir("_dump", 0755));
    Touch("_dump/stale.txt");
    ASSERT_TRUE(app.DumpImageList());
    EXPECT_FALSE(Exists("_dump/stale.txt"));
    EXPECT_TRUE(Exists("_dump/imagelist.html"));
}

// Links to folders elsewhere, as "_dump" itself or inside it: the dump
// removes the links and never what they point at.
struct LinkedDumpCase {
    const char* link;
    // A relative target is resolved from the folder holding the link. That is why the link inside
    // "_dump" needs "../elsewhere" to reach the folder that "elsewhere" names from the working
    // folder.
    const char* target;  // as the link stores it
    // When true, "_dump" is first made as a real folder, because the link could not be created in
    // it otherwise.
    bool insideDumpFolder;
};

// GoogleTest finds this through the namespace of the argument type, so it must stay beside the
// struct. Failures then show the link's name instead of raw bytes.
void PrintTo(const LinkedDumpCase& c, std::ostream* out)
{
    *out << c.link;
}

class LinkedDumpTest : public ImageDumpTest,
                       public ::testing::WithParamInterface<LinkedDumpCase> {};

// Each case fails in its own way if links are followed: a linked "_dump" would put the index into
// "elsewhere", and a followed inner link would delete precious.txt.
TEST_P(LinkedDumpTest, DumpRemovesLinksButNeverTheFilesTheyPointAt)
{
    const LinkedDumpCase& c = GetParam();
    ASSERT_EQ(0, mkdir("elsewhere", 0755));
    Touch("elsewhere/precious.txt");
    if (c.insideDumpFolder) {
        ASSERT_EQ(0, mkdir("_dump", 0755));
    }
    ASSERT_EQ(0, symlink(c.target, c.link));

    ASSERT_TRUE(app.DumpImageList());
    EXPECT_EQ("x", ReadWholeFile("elsewhere/precious.txt"));
    EXPECT_FALSE(Exists("elsewhere/imagelist.html"));
    struct stat info;
    // lstat looks at the entry itself. With stat, a "_dump" that was still a link to a folder
    // would pass the check below.
    ASSERT_EQ(0, lstat("_dump", &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_TRUE(Exists("_dump/imagelist.html"));
    // This matters for the inner link. In the other case the name never existed and the check
    // holds anyway.
    EXPECT_NE(0, lstat("_dump/linked", &info));
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedDumpTest,
                         ::testing::Values(LinkedDumpCase{"_dump", "elsewhere", false},
                                           LinkedDumpCase{"_dump/linked", "../elsewhere", true}));

// A plain file occupies the name the dump needs for its folder. The dump must return false, show
// exactly one box naming "_dump", and leave the file alone.
TEST_F(ImageDumpTest, AFileNamedLikeTheFolderMakesTheDumpGiveUpWithAnError)
{
    Touch("_dump");
    EXPECT_FALSE(app.DumpImageList());
    std::vector<VellMessageBoxRecord> log = VellMessageBoxLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("Image Dump", log[0].caption);
    EXPECT_NE(std::string::npos, log[0].text.find("_dump"));
    // The file is the user's and stays as it was.
    EXPECT_EQ("x", ReadWholeFile("_dump"));
}

TEST_F(ImageDumpTest, AReadOnlyWorkingFolderMakesTheDumpGiveUpWithAnError)
{
    ASSERT_EQ(0, chmod(".", 0555));
    // Permission bits do not stop a privileged user such as root. The failure cannot be produced
    // then, so the mode is restored and the test skipped.
    if (access(".", W_OK) == 0) {
        chmod(".", 0755);
        GTEST_SKIP() << "this user may write into read-only folders";
    }
    // The result is kept and checked only after the folder is writable again, so a failed check
    // cannot leave it read-only.
    bool dumped = app.DumpImageList();
    chmod(".", 0755);
    EXPECT_FALSE(dumped);
    EXPECT_EQ(1u, VellMessageBoxLog().size());
}

// A display on the software DirectDraw without a window.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.Entered());
        LoadLibraryA("ddraw.dll");
        app.mWidth = kScreenWidth;
        app.mHeight = kScreenHeight;
        app.mDDInterface = new DDInterface(&app);
        // Set before Init, because FramePixels reads the drawing surface as four bytes a pixel.
        DDrawTestSetDesktopBitsPerPixel(32);
        ASSERT_EQ(DDInterface::RESULT_OK, app.mDDInterface->Init(nullptr, true))
            << app.mDDInterface->mErrorString;
    }
    // GoogleTest calls this even when SetUp stopped early, so the display may not exist yet. The
    // desktop depth is shared by the whole program and is reset for the tests that follow.
    void TearDown() override
    {
        if (app.mDDInterface != nullptr)
            app.mDDInterface->ReleaseAll();
        DDrawTestSetDesktopBitsPerPixel(0);
    }

    // Four coloured quarters.
    void DrawFrame()
    {
        DDImage* screen = app.mDDInterface->GetScreenImage();
        // A fatal check in a helper leaves only the helper; the calling test runs on and fails at
        // its own checks.
        ASSERT_NE(nullptr, screen);
        ASSERT_TRUE(screen->LockSurface());
        {
            // The inner block ends the Graphics object before the surface it draws on is unlocked.
            Graphics g(screen);
            const int halfW = kScreenWidth / 2;
            const int halfH = kScreenHeight / 2;
            g.SetColor(Color(255, 0, 0));
            g.FillRect(0, 0, halfW, halfH);
            g.SetColor(Color(0, 255, 0));
            g.FillRect(halfW, 0, halfW, halfH);
            g.SetColor(Color(0, 0, 255));
            g.FillRect(0, halfH, halfW, halfH);
            g.SetColor(Color(255, 255, 255));
            g.FillRect(halfW, halfH, halfW, halfH);
        }
        screen->UnlockSurface();
    }

    // The frame as it stands on the drawing surface (32-bit, 8 bits a
    // channel), read straight from the surface memory.
    std::vector<DWORD> FramePixels()
    {
        // Stays empty when there is no surface or it cannot be locked, so callers check for 64 x
        // 48 = 3,072 pixels before indexing.
        std::vector<DWORD> pixels;
        IDirectDrawSurface* surface = app.mDDInterface->mDrawSurface;
        DDSURFACEDESC desc = {};
        // DirectDraw requires the structure's size to be filled in before Lock.
        desc.dwSize = sizeof(desc);
        if (surface == nullptr || FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
            return pixels;
        for (int y = 0; y < kScreenHeight; y++) {
            // lPitch is the distance between rows in bytes and may exceed 64 x 4 = 256. The row
            // address is therefore computed on a byte pointer and cast afterwards.
            const DWORD* row = reinterpret_cast<const DWORD*>(
                static_cast<const BYTE*>(desc.lpSurface) + y * desc.lPitch);
            // The top byte of a surface pixel carries no colour. It is set to 0xFF so that the
            // value compares equal to an opaque PNG pixel.
            for (int x = 0; x < kScreenWidth; x++)
                pixels.push_back(0xFF000000 | (row[x] & 0xFFFFFF));
        }
        surface->Unlock(nullptr);
        return pixels;
    }

    WorkingFolder folder{"vell_devtools"};
    DevToolsApp app;
};

TEST_F(ScreenshotTest, PixelsOfTheSavedFileEqualTheFrame)
{
    DrawFrame();
    // Starts away from zero so that the reset by SaveScreenshot can be seen.
    app.mLag = 120.0;
    app.SaveScreenshot();
    std::unique_ptr<ImageLib::Image> shot = ReadPng("_screenshots/image1.png");
    ASSERT_NE(nullptr, shot);
    ASSERT_EQ(kScreenWidth, shot->width);
    ASSERT_EQ(kScreenHeight, shot->height);
    std::vector<DWORD> frame = FramePixels();
    // This must come before the copy below, which takes frame.size() pixels from the image, whose
    // own size has just been checked.
    ASSERT_EQ(size_t(kScreenWidth * kScreenHeight), frame.size());
    std::vector<DWORD> saved(shot->bits, shot->bits + frame.size());
    EXPECT_EQ(frame, saved);
    // Four different quarters, so a shifted or mirrored read would show.
    EXPECT_NE(frame[0], frame[kScreenWidth - 1]);
    // Index 47 x 64 = 3,008 is the first pixel of the last row, so this pair catches an
    // upside-down read; the pair above catches a left-right one.
    EXPECT_NE(frame[0], frame[(kScreenHeight - 1) * kScreenWidth]);
    EXPECT_EQ(0.0, app.mLag);  // the time spent does not count as lag
    // The display keeps its drawing surface.
    EXPECT_NE(nullptr, app.mDDInterface->mDrawSurface);
}

TEST_F(ScreenshotTest, AScreenshotTheDiskCannotHoldIsReportedAndLeavesNoFile)
{
    DrawFrame();
    // Made ahead of the limit, so that only writing the file itself can fail.
    ASSERT_EQ(0, mkdir("_screenshots", 0755));
    testing::internal::CaptureStderr();
    {
        // The limit lasts until the end of this block and is gone before the second screenshot.
        FileSizeLimit fullAfter(100);
        app.SaveScreenshot();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos,
              said.find("The screenshot could not be saved to _screenshots/image1.png"))
        << said;
    EXPECT_FALSE(Exists("_screenshots/image1.png"));
    // Neither the final name nor the temporary one may stay behind, even though writing had begun.
    EXPECT_FALSE(Exists("_screenshots/image1.png.tmp"));
    // With room again the same number is used.
    app.SaveScreenshot();
    EXPECT_TRUE(Exists("_screenshots/image1.png"));
}

// Only image1.png and image7.png count, which gives 8. Counting picture9.png would give 10, and
// image12.txt would give 13.
TEST_F(ScreenshotTest, NextNumberFollowsTheLargestAndIgnoresOtherNames)
{
    ASSERT_EQ(0, mkdir("_screenshots", 0755));
    for (const char* name :
         {"image1.png", "image7.png", "imageX.png", "picture9.png", "image12.txt"})
        Touch(std::string("_screenshots/") + name);
    DrawFrame();
    app.SaveScreenshot();
    EXPECT_TRUE(Exists("_screenshots/image8.png"));
    // The file just written counts as well, so the number moves on to 9.
    app.SaveScreenshot();
    EXPECT_TRUE(Exists("_screenshots/image9.png"));
}

TEST_F(ScreenshotTest, F11AndShiftF11WriteTheScreenshotAndTheDump)
{
    // The function keys are tried only after the debug keys have been switched on.
    ToggleDebugKeys(app);
    DrawFrame();
    PressKey(app, VK_F11);
    EXPECT_TRUE(Exists("_screenshots/image1.png"));
    // The first flag holds Shift down, which turns the same key from screenshot into image dump.
    PressWith(app, VK_F11, true, false);
    EXPECT_TRUE(Exists("_dump/imagelist.html"));
    // The screen image is among the live images.
    EXPECT_TRUE(Exists("_dump/img0000.png"));
}

// No display is set up here. Not even the folder may appear, so the check for a display has to
// come before the folder is made.
TEST(ScreenshotWithoutDisplayTest, WritesNothing)
{
    WorkingFolder folder{"vell_devtools"};
    ASSERT_TRUE(folder.Entered());
    DevToolsApp app;
    app.SaveScreenshot();
    EXPECT_FALSE(Exists("_screenshots"));
}

}  // namespace
