// The game's and the editor's windows come back where they were closed.
// Started, closed as a person closes them (Alt+F4) and started again, each
// opens at the same place every time: under a window manager its frame,
// which is what a person sees, and without one the window itself. A place
// stored far off the screen, up to the largest and smallest numbers a
// damaged settings file can hold, opens with all of that on the screen,
// 4 pixels from the edges it was beyond.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <tuple>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "GameWindow.h"
#include "ProgramFolder.h"
#include "support/ChildProcess.h"
#include "support/Patience.h"
#include "support/TestFolder.h"
#include "support/TopLevelWindows.h"
#include "support/WindowManager.h"
#include "support/WindowPicture.h"
#include "support/WindowTyping.h"
#include "support/XvfbServer.h"

namespace {

using namespace gamewindow;

const std::string kDataFolder = VELL_GAME_DATA;
const std::string kEditor = kDataFolder + "/tessarine-editor";
const char* const kEditorTitle = "Corvenal - 1.0";
// The editor's board is up once its tool panel is drawn over the black
// field there.
const FieldPoint kEditorToolPanel = {400, 590};
// Enough to see a second and a third start where the first left off.
const int kStarts = 3;
// The programs' window size, and the margin a window kept on the screen
// leaves to the work area's edges, here the screen's.
const int kWindowWidth = 800;
const int kWindowHeight = 600;
const int kScreenMargin = 4;

enum class Program { Game, Editor };

struct PlaceCase {
    const char* name;
    Program program;
    bool windowManager;
};

const PlaceCase kPlaceCases[] = {
    {"Game", Program::Game, false},
    {"GameUnderAWindowManager", Program::Game, true},
    {"Editor", Program::Editor, false},
    {"EditorUnderAWindowManager", Program::Editor, true},
};

std::string PlaceCaseName(const ::testing::TestParamInfo<PlaceCase>& info)
{
    return info.param.name;
}

void PrintTo(const PlaceCase& placeCase, std::ostream* out)
{
    *out << placeCase.name;
}

// Places off the screen a settings file may hold: far beyond an edge, and
// at or near the ends of the numbers it can store. Each axis meets each.
struct StoredPlace {
    const char* name;
    int x;
    int y;
};

const StoredPlace kStoredPlaces[] = {
    {"LargestNumber", INT_MAX, INT_MAX},  {"NearTheLargestNumber", 2147483000, 2147483000},
    {"SmallestNumber", INT_MIN, INT_MIN}, {"FarRightAndAbove", 100000, -100000},
    {"FarLeftAndBelow", -100000, 100000},
};

// The game asks a first-time player's name over its title screen; the
// question stays until a name is given.
bool ShowsGameStart(const Vell::ImageLib::Image& picture)
{
    return ShowsColour(picture, kNameOkFace, kMenuButtonFace) ||
           ShowsColour(picture, kOptionsButtonFace, kMenuButtonFace);
}

bool ShowsEditorBoard(const Vell::ImageLib::Image& picture)
{
    if (picture.width <= kEditorToolPanel.x || picture.height <= kEditorToolPanel.y)
        return false;
    return (picture.bits[size_t(kEditorToolPanel.y) * picture.width + kEditorToolPanel.x] &
            0xFFFFFF) != 0;
}

// Each case has a display, a home with its settings, a runtime folder and a
// program folder of its own; the settings outlive each run.
class WindowPlaceFixture {
protected:
    virtual const PlaceCase& Case() const = 0;
    virtual ~WindowPlaceFixture() = default;

    void StartDesktop()
    {
        if (!std::filesystem::exists(kDataFolder + "/properties/resources.xml") ||
            !std::filesystem::exists(kEditor))
            GTEST_SKIP() << "no generated data tree in " << kDataFolder;
        if (!WindowPictureAvailable() || XvfbServer::FindProgram("xwininfo").empty())
            GTEST_SKIP() << "xdotool, timeout, import and xwininfo are needed";
        ASSERT_TRUE(MakeProgramFolder(programFolder));
        VELL_START_XVFB_OR_SKIP(server);
        // Up before the program: a window shown while it starts may never
        // be mapped.
        if (Case().windowManager)
            VELL_START_WINDOW_MANAGER_OR_SKIP(manager);
    }

    bool IsGame() const { return Case().program == Program::Game; }
    std::string Title() const { return IsGame() ? kTitle : kEditorTitle; }

    // The settings a run closed at x, y leaves behind.
    void StorePlace(int x, int y)
    {
        const std::string product = IsGame() ? "Tessarine" : "Tessarine Corvenal";
        const std::string file = IsGame() ? "tessarine.settings" : "tessarine-editor.settings";
        std::filesystem::create_directories(home.Path("settings"));
        char values[80];
        std::snprintf(values, sizeof values,
                      "\"PreferredX\"=dword:%08x\n\"PreferredY\"=dword:%08x\n", unsigned(x),
                      unsigned(y));
        home.WriteText("settings/" + file,
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\" + product + "]\n" + values);
    }

    void Start()
    {
        std::vector<std::string> env = home.HomeSettings();
        env.insert(env.end(), {"VELL_SETTINGS_DIR=" + home.Path("settings"),
                               "SDL_AUDIODRIVER=dummy", "DISPLAY=" + server.DisplayName(),
                               "SDL_VIDEODRIVER=x11", "VELL_SCRIPTED_MESSAGEBOX=1"});
        if (IsGame())
            program.reset(new ChildProcess({ProgramIn(programFolder)}, env, programFolder.Root()));
        else
            program.reset(new ChildProcess({kEditor}, env));
    }

    // Waits for the first screen, then reads where the window is.
    bool OpensAt(TopLevelWindow* place)
    {
        auto firstScreen = IsGame() ? ShowsGameStart : ShowsEditorBoard;
        return WaitForWindowPicture(*program, Title(), home.Path("start.png"), firstScreen,
                                    kStartPatience) &&
               FindOuterWindow(Title(), place);
    }

    XvfbServer server;
    WindowManager manager;
    TestFolder home{"window_place"};
    TestFolder programFolder{"window_place_program"};
    std::unique_ptr<ChildProcess> program;
};

class WindowPlaceTest : public WindowPlaceFixture, public ::testing::TestWithParam<PlaceCase> {
protected:
    const PlaceCase& Case() const override { return GetParam(); }
    void SetUp() override { StartDesktop(); }
};

TEST_P(WindowPlaceTest, ComesBackWhereItWasClosed)
{
    TopLevelWindow first;
    for (int start = 1; start <= kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        Start();
        TopLevelWindow place;
        ASSERT_TRUE(OpensAt(&place)) << program->Output();
        if (start == 1)
            first = place;
        EXPECT_EQ(first.x, place.x);
        EXPECT_EQ(first.y, place.y);
        ASSERT_TRUE(CloseWithAltF4(Title(), Case().windowManager));
        ASSERT_EQ(0, program->WaitForExit(kEventPatience)) << program->Output();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WindowPlaceTest, ::testing::ValuesIn(kPlaceCases), PlaceCaseName);

class StoredPlaceTest : public WindowPlaceFixture,
                        public ::testing::TestWithParam<std::tuple<PlaceCase, StoredPlace>> {
protected:
    const PlaceCase& Case() const override { return std::get<0>(GetParam()); }
    const StoredPlace& Stored() const { return std::get<1>(GetParam()); }
    void SetUp() override { StartDesktop(); }
};

TEST_P(StoredPlaceTest, OpensWithTheWholeFrameOnTheScreen)
{
    StorePlace(Stored().x, Stored().y);
    Start();
    TopLevelWindow place, client;
    ASSERT_TRUE(OpensAt(&place)) << program->Output();
    ASSERT_TRUE(FindClientWindow(Title(), &client));

    if (Stored().x > 0)
        EXPECT_EQ(server.Width() - kScreenMargin, place.x + place.width);
    else
        EXPECT_EQ(kScreenMargin, place.x);
    if (Stored().y > 0)
        EXPECT_EQ(server.Height() - kScreenMargin, place.y + place.height);
    else
        EXPECT_EQ(kScreenMargin, place.y);
    EXPECT_EQ(kWindowWidth, client.width);
    EXPECT_EQ(kWindowHeight, client.height);
}

std::string StoredPlaceCaseName(
    const ::testing::TestParamInfo<std::tuple<PlaceCase, StoredPlace>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

void PrintTo(const StoredPlace& stored, std::ostream* out)
{
    *out << stored.name;
}

INSTANTIATE_TEST_SUITE_P(Table, StoredPlaceTest,
                         ::testing::Combine(::testing::ValuesIn(kPlaceCases),
                                            ::testing::ValuesIn(kStoredPlaces)),
                         StoredPlaceCaseName);

}  // namespace
