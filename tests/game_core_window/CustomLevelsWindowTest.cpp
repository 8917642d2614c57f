// The player's Custom Levels in the program `tessarine` under a private X
// server, played with xdotool: two levels are ticked and played, the first
// holding a brick that must go wholly past the right edge of the field.
// Where a brick lies is the level's own business (a blast or a shift of
// every brick can still reach it): the first level is revealed and played,
// with no message. The program runs from a folder of its own, so that its
// "custom" folder holds just these two levels; screenshots are kept under
// the build folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/LevelFile.h"
#include "common/ObjectTemplate.h"
#include "framework/media/ImageLib.h"
#include "GameWindow.h"
#include "ProgramFolder.h"
#include "support/ChildProcess.h"
#include "support/ScreenshotCheck.h"
#include "support/TestFolder.h"
#include "support/WindowPicture.h"
#include "support/WindowPointer.h"
#include "support/WindowTyping.h"
#include "support/XvfbServer.h"

namespace {

namespace ImageLib = Vell::ImageLib;

const std::string kDataFolder = VELL_GAME_DATA;
const std::string kShotFolder = VELL_GAME_SHOTS;

using namespace gamewindow;

// The title screen's Custom Levels button.
const FieldPoint kCustomLevelsButton = {700, 252};
// The custom level dialog (165, 138): its file rows below the "UP" row, 16
// pixels each from y 177, and its play button (180, 368, 117 wide).
const FieldPoint kFirstFileRow = {280, 201};
const FieldPoint kSecondFileRow = {280, 217};
const FieldPoint kCustomDialogCorner = {165, 138};
const int kPlayButtonX = 238;
const int kPlayButtonTop = 368;
// A message box would stand 300 wide from x 150, its top somewhere between
// these rows.
const int kMessageLeft = 150;
const int kMessageTopFrom = 100;
const int kMessageBottomTo = 500;

// The bricks: the plain brick of the first template, its picture, and where
// each level puts its bricks. The first level's third brick lies past the
// right edge.
const char* const kBrickTemplate = "templatebrick_aa_001";
const char* const kBrickPicture = "/images/bricks/brick_aa_001.png";
const float kFirstLevelY = 100;
const float kSecondLevelY = 180;
const float kBrickXs[] = {100, 200};
const float kOffFieldX = 830;
// The paddle of play: its template and picture, and the row it runs along.
const char* const kPaddleTemplate = "templatepaddlemiddle";
const char* const kPaddlePicture = "/images/paddlemiddle.png";
const int kPaddleY = 560;

std::unique_ptr<ImageLib::Image> ReadPng(const std::string& path)
{
    return std::unique_ptr<ImageLib::Image>(ImageLib::GetPNGImage(path));
}

// A level of plain bricks in a row at y, and the bricks given besides.
std::string LevelOfBricks(const Common::ObjectTemplate& plain, float y,
                          std::vector<float> moreXs = {})
{
    std::vector<Common::ObjectTemplate> bricks;
    std::vector<float> xs(std::begin(kBrickXs), std::end(kBrickXs));
    xs.insert(xs.end(), moreXs.begin(), moreXs.end());
    for (float x : xs) {
        Common::ObjectTemplate brick = plain;
        brick.TemplateName = plain.Name;
        brick.Name = plain.Name.substr(std::string("template").size());
        brick.X = x;
        brick.Y = y;
        bricks.push_back(brick);
    }
    return Common::LevelFile::EncodeLevel(1, bricks);
}

class CustomLevelsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kDataFolder + "/properties/resources.xml"))
            GTEST_SKIP() << "no generated data tree in " << kDataFolder;
        if (!WindowPictureAvailable())
            GTEST_SKIP() << "xdotool, timeout or ImageMagick's import is missing";
        VELL_START_XVFB_OR_SKIP(server);
        mkdir(kShotFolder.c_str(), 0755);
        xdotool = XvfbServer::FindProgram("xdotool");
        timeout = XvfbServer::FindProgram("timeout");
        ASSERT_TRUE(MakeProgramFolder(programFolder));
    }
    void TearDown() override
    {
        if (program)
            program->Kill();
    }

    void Start()
    {
        std::vector<std::string> settings = home.HomeSettings();
        settings.insert(settings.end(), {"DISPLAY=" + server.DisplayName(), "SDL_VIDEODRIVER=x11",
                                         "SDL_AUDIODRIVER=dummy", "VELL_SCRIPTED_MESSAGEBOX=1"});
        program.reset(new ChildProcess({ProgramIn(programFolder)}, settings, programFolder.Root()));
    }

    // The program's visible window, looked up for every use: it may make its
    // window anew while the display is set up.
    std::string Window() { return VisibleWindowId(kTitle); }
    bool Click(const FieldPoint& at) { return ClickAt(Window(), at.x, at.y); }
    // Captures the window into the shot until the test holds; false after
    // the patience, which lets the first of them wait out the start.
    bool ShotUntil(const std::string& name, const std::function<bool(const std::string&)>& test)
    {
        const std::string path = ShotPath(name);
        const auto end = std::chrono::steady_clock::now() + kStartPatience;
        while (!program->Exited() && std::chrono::steady_clock::now() < end) {
            if (PhotographWindow(kTitle, path) && test(path))
                return true;
            std::this_thread::sleep_for(kPollPause);
        }
        return false;
    }
    std::string ShotPath(const std::string& name) const
    {
        return kShotFolder + "/" + name + ".png";
    }
    bool ShowsColourAt(const std::string& path, const FieldPoint& at, const Colour& colour)
    {
        std::unique_ptr<ImageLib::Image> shot = ReadPng(path);
        return shot && ShowsColour(*shot, at, colour);
    }
    // The y of a dialog corner in a column of the shot, or -1.
    int CornerRow(const std::string& path, int cornerX, int cornerY, int x, int fromY, int toY)
    {
        const ImagePart corner{kDataFolder + "/images/dialog_box.png", cornerX, cornerY,
                               kDialogCorner, kDialogCorner};
        for (int y = fromY; y <= toY; ++y) {
            if (ImagePartFault(path, corner, x, y).empty())
                return y;
        }
        return -1;
    }
    bool ShowsBrickAt(const std::string& path, float x, float y)
    {
        return ImagePartFault(path, brickPicture, int(x), int(y)).empty();
    }

    XvfbServer server;
    TestFolder home{"tessarine_custom_home"};
    TestFolder programFolder{"tessarine_custom_program"};
    std::unique_ptr<ChildProcess> program;
    std::string xdotool, timeout;
    ImagePart brickPicture;
};

TEST_F(CustomLevelsWindowTest, ALevelWithABrickThatMustGoOffTheFieldIsPlayedWithoutAMessage)
{
    Common::LevelFile templates;
    ASSERT_TRUE(templates.ReadTemplateFile(kDataFolder + "/data/template.dat")) << templates.Error;
    const Common::ObjectTemplate *plain = nullptr, *paddle = nullptr;
    for (const auto& object : templates.Objects) {
        if (object->Name == kBrickTemplate)
            plain = object.get();
        if (object->Name == kPaddleTemplate)
            paddle = object.get();
    }
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, paddle);
    ASSERT_EQ("IMAGE_BRICK_AA_001", plain->ImageName);
    brickPicture = {kDataFolder + kBrickPicture, 0, 0, int(plain->Width), int(plain->Height)};
    programFolder.WriteText("custom/1_offfield.lvq",
                            LevelOfBricks(*plain, kFirstLevelY, {kOffFieldX}));
    programFolder.WriteText("custom/2_next.lvq", LevelOfBricks(*plain, kSecondLevelY));
    Start();

    // The first start asks for the player's name.
    ASSERT_TRUE(ShotUntil(
        "custom_name_question",
        [&](const std::string& shot) { return ShowsColourAt(shot, kNameOkFace, kMenuButtonFace); }))
        << "no name question\n"
        << program->Output();
    ASSERT_TRUE(RunTool({timeout, ToolTimeLimit(), xdotool, "windowfocus", "--sync", Window()}));
    ASSERT_TRUE(RunTool({timeout, ToolTimeLimit(), xdotool, "type", "--delay", "30", "Tess"}));
    ASSERT_TRUE(Click(kNameOk));
    ASSERT_TRUE(ShotUntil("custom_title", [&](const std::string& shot) {
        return !ShowsColourAt(shot, kNameOkFace, kMenuButtonFace);
    })) << "the name question stays";

    // Both levels ticked in Custom Levels, and played.
    ASSERT_TRUE(Click(kCustomLevelsButton));
    ASSERT_TRUE(ShotUntil("custom_levels", [&](const std::string& shot) {
        return CornerRow(shot, 0, 0, kCustomDialogCorner.x, kCustomDialogCorner.y,
                         kCustomDialogCorner.y) >= 0;
    })) << "no custom level dialog";
    ASSERT_TRUE(Click(kFirstFileRow));
    ASSERT_TRUE(Click(kSecondFileRow));
    std::unique_ptr<ImageLib::Image> button = ReadPng(kDataFolder + "/images/dialog_button.png");
    ASSERT_TRUE(button);
    ASSERT_TRUE(ShotUntil("custom_levels_ticked", [](const std::string&) { return true; }));
    const FieldPoint play = {kPlayButtonX, kPlayButtonTop + button->height / 2};
    ASSERT_TRUE(Click(play));

    // The first level is revealed and played: its paddle follows the
    // pointer, which is still on the play button, and no message stands
    // over it.
    const ImagePart paddlePicture{kDataFolder + kPaddlePicture, 0, 0, int(paddle->Width),
                                  int(paddle->Height)};
    const int paddleX = play.x - int(paddle->Width / 2);
    ASSERT_TRUE(ShotUntil("custom_first_level",
                          [&](const std::string& shot) {
                              return ShowsBrickAt(shot, kBrickXs[0], kFirstLevelY) &&
                                     ShowsBrickAt(shot, kBrickXs[1], kFirstLevelY) &&
                                     ImagePartFault(shot, paddlePicture, paddleX, kPaddleY).empty();
                          }))
        << "the first level is not played\n"
        << ImagePartFault(ShotPath("custom_first_level"), paddlePicture, paddleX, kPaddleY) << "\n"
        << program->Output();
    const std::string first = ShotPath("custom_first_level");
    EXPECT_EQ(-1, CornerRow(first, 0, 0, kMessageLeft, kMessageTopFrom, kMessageBottomTo))
        << "a message stands over the level";
    EXPECT_FALSE(ShowsBrickAt(first, kBrickXs[0], kSecondLevelY)) << "the second level is shown";
    EXPECT_FALSE(program->Exited()) << program->Output();
}

}  // namespace
