// A designer's session with the real editor on a private X server, played
// with xdotool: bricks are placed and given a power-up, the level is saved
// through the file dialog (a typed name gets ".lvq"), cleared, opened again,
// and the save prompt is answered each of its three ways; a click right
// after a chooser closed by a double click, or after a notice closed from
// the keyboard, still counts, so does a second click on a button where the
// hand rested while its box was up, and clicks and keys sent to the editor
// while a box is up are dropped, whatever other programs' windows do
// meanwhile; a key pressed in the file dialog never acts on the board; a
// name the file dialog did not take is given back to be typed over; on a
// desktop a click on the editor leaves its file dialog above it with the
// keyboard. While a dialog or box is up, a click on the editor's close
// button is dropped and SIGTERM still ends it; a dialog dragged over the
// editor leaves no copies of itself; without a window manager a box over
// the file dialog takes the keyboard. Input that must count is sent once
// the editor has told that it saw its box answered. Every step is checked
// through the level files the editor writes or the windows it shows;
// screenshots of the editor, the prompt and the file dialog are kept under
// the build folder.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/LevelFile.h"
#include "common/ObjectRecord.h"
#include "common/ObjectTemplate.h"
#include "editor/board/EditorBoard.h"
#include "editor/level/EditorLevelData.h"
#include "framework/media/ImageLib.h"
#include "platform/user32/User32.h"
#include "support/ChildProcess.h"
#include "support/Patience.h"
#include "support/ScreenshotCheck.h"
#include "support/TestFolder.h"
#include "support/TopLevelWindows.h"
#include "support/WindowManager.h"
#include "support/WindowPointer.h"
#include "support/WindowTyping.h"
#include "support/XvfbServer.h"

#include "ButtonPressTimes.h"
#include "OtherProgramWindows.h"

using namespace Common;

namespace {

namespace ImageLib = Vell::ImageLib;

const std::string kDataTree = VELL_DATA_TREE;
const std::string kShotFolder = VELL_SHOT_FOLDER;
const char* const kMainTitle = "Corvenal - 1.0";
const char* const kHelpNoticeLine = "MessageBox [Corvenal Help] ";
const char* const kHelpNoticeTitle = "Corvenal Help";
const char* const kHelpFileWords = "It is the file ";
const char* const kHelpPageLineEnd = "editorhelp.htm\n";

// Window positions of the board's controls and the prompt.
const int kOpenButton[2] = {93, 411};
const int kSaveButton[2] = {93, 446};
const int kClearButton[2] = {93, 481};
const int kHelpButton[2] = {93, 526};
const int kScreenshotButton[2] = {93, 561};
const int kSetBoxX = 35;
const int kSetBoxY = 315;
const int kSetBoxGap = 5;
const int kPromptButtonCentres[3] = {284, 400, 516};
const int kPromptBottom = 145 + 150 - 20;
const int kPromptCentre[2] = {400, 200};
// The top-left corner of a notice, which stands where the prompt does.
const int kNoticeCorner[2] = {218, 145};
// A brick a level file puts wholly past the right edge, and the colour of
// the outline of its marker.
const float kOffFieldX = 830.0f;
const float kOffFieldY = 100.0f;
const uint32_t kOffFieldMarkerColour = 0xFFD36B;
// The key tests' bricks: the one F5 moves (to the remembered x, 0 at start)
// and one below 565, which Space takes.
const float kMovedX = 100.0f;
const float kMovedY = 100.0f;
const float kLowX = 300.0f;
const float kLowY = 580.0f;
// The chooser's size in dialog units, the first line of its file list and
// its Save button, in the same units.
const double kChooserUnits[2] = {290, 196};
const double kFirstFileLine[2] = {170, 41};
const double kChooserSaveButton[2] = {204, 185};
const double kChooserCancelButton[2] = {258, 185};
const double kChooserNameField[2] = {170, 154};
// How many double clicks a session makes at most until one comes whole.
const int kDoubleClickPairs = 4;
// The exit code of `timeout` for a tool it ended at its limit.
const int kToolTimedOut = 124;

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// A program's output, or empty when it failed.
std::string Output(const std::vector<std::string>& args)
{
    ChildProcess tool(args, {});
    if (tool.WaitForExit(kEventPatience) != 0)
        return std::string();
    std::string text = tool.Output();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The name of a file in the folder that starts so, or empty.
std::string FileStartingWith(const std::string& folder, const std::string& start)
{
    std::string found;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (found.empty() && std::string(entry->d_name).rfind(start, 0) == 0)
                found = entry->d_name;
        }
        closedir(dir);
    }
    return found;
}

std::unique_ptr<ImageLib::Image> ReadPng(const std::string& path)
{
    return std::unique_ptr<ImageLib::Image>(ImageLib::GetPNGImage(path));
}

uint32_t PixelOf(const ImageLib::Image& image, int x, int y)
{
    return image.bits[size_t(y) * image.width + x] & 0xFFFFFF;
}

// The plain dialog windows' face colour, and the least share of a file
// dialog it covers once painted (the rest is lists, fields and buttons).
const uint32_t kDialogFace = 0xF0F0F0;
const double kDialogFaceShare = 0.3;

double ShareOfColour(const ImageLib::Image& image, uint32_t colour)
{
    size_t count = 0;
    const size_t pixels = size_t(image.width) * size_t(image.height);
    for (size_t i = 0; i < pixels; ++i)
        count += (image.bits[i] & 0xFFFFFF) == colour ? 1 : 0;
    return pixels ? double(count) / double(pixels) : 0.0;
}

// Known pictures where the editor's layout puts them.
const KnownPart kKnownParts[] = {
    // The tool panel's left edge and its hide arrow, both left out of the
    // screenshot button's picture.
    {"editor_start", "editor/toolpanel", 0, 0, 10, 333, 0, 267, 0, "screenshot_button"},
    {"editor_start", "editor/arrow_down", 0, 0, 74, 33, 363, 267, 0, "screenshot_button"},
    // The save prompt (218, 145, 364 x 150).
    {"save_prompt", "dialog_box", 0, 0, kDialogCorner, kDialogCorner, 218, 145, 0, "editor"},
    {"save_prompt", "dialog_box", kDialogFarCorner, kDialogFarCorner, kDialogCorner, kDialogCorner,
     562, 275, 0, "editor"},
};

bool Near(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16}) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24)
            return false;
    }
    return true;
}

// The first template of a set file whose kind is the given one.
bool FindTemplate(int set, const std::string& kind, ObjectTemplate& found)
{
    std::ifstream in(kDataTree + "/editordata/bricktemplate" + std::to_string(set) + ".dat",
                     std::ios::binary);
    int count = 0;
    if (!ObjectRecord::ReadInt32(in, count))
        return false;
    for (int i = 0; i < count; ++i) {
        ObjectTemplate t;
        if (!ObjectRecord::Read(in, t))
            return false;
        if (Corvenal::EditorBoard::TemplateKind(&t) == kind) {
            found.CopyFrom(&t);
            return true;
        }
    }
    return false;
}

// The same, giving the middle of its box in the palette.
bool FindTemplate(int set, const std::string& kind, int centre[2])
{
    ObjectTemplate t;
    if (!FindTemplate(set, kind, t))
        return false;
    centre[0] = int(t.X + t.Width / 2);
    centre[1] = int(t.Y + t.Height / 2);
    return true;
}

class EditorSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Exists(kDataTree + "/properties/editorresources.xml") ||
            !Exists(kDataTree + "/tessarine-editor"))
            GTEST_SKIP() << "no generated data tree at " << kDataTree;
        if (!WindowTypingAvailable() || XvfbServer::FindProgram("import").empty())
            GTEST_SKIP() << "xdotool, timeout or ImageMagick's import is missing";
        VELL_START_XVFB_OR_SKIP(server);
        // Before the editor: a window shown while openbox is still starting
        // may never be mapped.
        if (withWindowManager) {
            VELL_START_WINDOW_MANAGER_OR_SKIP(manager);
        }
        mkdir(kShotFolder.c_str(), 0755);
        xdotool = XvfbServer::FindProgram("xdotool");
        timeout = XvfbServer::FindProgram("timeout");
        import = XvfbServer::FindProgram("import");
        xwininfo = XvfbServer::FindProgram("xwininfo");
        xev = XvfbServer::FindProgram("xev");
        // The message boxes are real windows: a setting without "=" takes
        // the test runner's scripted-answer switch away. No desktop opener
        // is found, so the help button shows its notice instead of a browser.
        editor.reset(new ChildProcess(
            {kDataTree + "/tessarine-editor"},
            {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software",
             "VELL_SCRIPTED_MESSAGEBOX", "XDG_CONFIG_HOME=" + folder.Root(),
             folder.RuntimeDirSetting(), "PATH=" + folder.Path("no-programs")}));
    }
    void TearDown() override
    {
        if (editor)
            editor->Kill();
    }

    // A step's failure, with the step named before why it failed.
    static ::testing::AssertionResult Step(const std::string& step,
                                           const ::testing::AssertionResult& result)
    {
        if (result)
            return result;
        return ::testing::AssertionFailure() << step << ": " << result.message();
    }
    static std::string Seconds(std::chrono::milliseconds patience)
    {
        return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(patience).count()) +
               " s";
    }
    // Runs a tool (its full path first) under the tools' time limit; the
    // failure names the tool's words and how it ended.
    ::testing::AssertionResult Tool(const std::vector<std::string>& words) const
    {
        std::vector<std::string> args = {timeout, ToolTimeLimit()};
        args.insert(args.end(), words.begin(), words.end());
        ChildProcess tool(args, {});
        // Beyond the tool's own limit: `timeout` ends it first.
        const int code = tool.WaitForExit(2 * kEventPatience);
        if (code == 0)
            return ::testing::AssertionSuccess();
        std::string said;
        for (const std::string& word : words)
            said += (said.empty() ? word.substr(word.rfind('/') + 1) : " " + word);
        return ::testing::AssertionFailure()
               << "`" << said << "` ended with " << code
               << (code == kToolTimedOut ? " (its time limit)" : "") << ": " << tool.Output();
    }
    // The last visible window of that title, waited for; the failure says
    // why none was found.
    ::testing::AssertionResult FindWindow(const std::string& title, std::string* window = nullptr,
                                          std::chrono::milliseconds patience = kEventPatience)
    {
        const auto end = std::chrono::steady_clock::now() + patience;
        std::string lastSearch = "ran no search";
        while (std::chrono::steady_clock::now() < end) {
            if (editor->Exited())
                return ::testing::AssertionFailure()
                       << "no window \"" << title << "\": the editor ended\n"
                       << editor->Output();
            ChildProcess search({timeout, ToolTimeLimit(), xdotool, "search", "--sync",
                                 "--onlyvisible", "--name", "^" + title + "$"},
                                {});
            const int code = search.WaitForExit(2 * kEventPatience);
            std::string found = search.Output();
            while (!found.empty() && found.back() == '\n')
                found.pop_back();
            if (code == 0 && !found.empty()) {
                if (window)
                    *window = found.substr(found.rfind('\n') + 1);  // the last, should there be two
                return ::testing::AssertionSuccess();
            }
            lastSearch = "ended with " + std::to_string(code) +
                         (code == kToolTimedOut ? " (its time limit)" : "") + ": " + found;
        }
        return ::testing::AssertionFailure()
               << "no visible window \"" << title << "\" within " << Seconds(patience)
               << "; xdotool's last search " << lastSearch;
    }
    // The editor's window with its board up: the tool panel drawn over the
    // black field. The wait takes in the start, slow for a sanitizer build
    // on a loaded machine.
    void WaitForBoard(const std::string& startShot)
    {
        ASSERT_TRUE(FindWindow(kMainTitle, &mainWindow, kStartPatience));
        ASSERT_TRUE(CaptureMainUntil(
            kShotFolder + "/" + startShot,
            [](const ImageLib::Image& s) { return PixelOf(s, 400, 590) != 0; }, kStartPatience));
    }
    // The editor may make its window anew (a slow machine shows it late): the
    // main window is looked up again for every click and capture. Moves the
    // pointer to (x, y) of it; the failure names the step.
    ::testing::AssertionResult PointAtEditor(const std::string& step, int x, int y)
    {
        const ::testing::AssertionResult found = FindWindow(kMainTitle, &mainWindow);
        if (!found)
            return Step(step, found);
        if (!MovePointerTo(mainWindow, x, y))
            return ::testing::AssertionFailure()
                   << step << ": the pointer was not moved there in window " << mainWindow;
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult Click(int x, int y)
    {
        const std::string step =
            "the click at (" + std::to_string(x) + ", " + std::to_string(y) + ") on the editor";
        const ::testing::AssertionResult pointed = PointAtEditor(step, x, y);
        return pointed ? Step(step, Tool({xdotool, "click", "1"})) : pointed;
    }
    // Presses the left button at (x, y), moves through the points (which may
    // lie outside the window) and releases at the last.
    ::testing::AssertionResult DragOnMain(int x, int y,
                                          const std::vector<std::pair<int, int>>& through)
    {
        const std::string step =
            "the drag from (" + std::to_string(x) + ", " + std::to_string(y) + ") on the editor";
        const ::testing::AssertionResult pointed = PointAtEditor(step, x, y);
        if (!pointed)
            return pointed;
        std::vector<std::string> args = {xdotool, "mousedown", "1"};
        for (const auto& point : through) {
            for (const std::string& word :
                 {std::string("mousemove"), std::string("--window"), mainWindow,
                  std::to_string(point.first), std::to_string(point.second)})
                args.push_back(word);
        }
        args.push_back("mouseup");
        args.push_back("1");
        return Step(step, Tool(args));
    }
    ::testing::AssertionResult Capture(const std::string& window, const std::string& path)
    {
        return Tool({import, "-window", window, path});
    }
    // Captures the main window until the pixel test holds.
    template <typename Test>
    ::testing::AssertionResult CaptureMainUntil(const std::string& path, Test test,
                                                std::chrono::milliseconds patience = kEventPatience)
    {
        return CaptureFoundUntil(
            [&](std::string* window) { return FindWindow(kMainTitle, window, patience); }, path,
            test, patience);
    }
    ::testing::AssertionResult CaptureMain(const std::string& path)
    {
        return CaptureMainUntil(path, [](const ImageLib::Image&) { return true; });
    }
    // The same for the window of a title, looked up for every capture: a
    // slow machine may make a dialog's window anew after it was first found.
    template <typename Test>
    ::testing::AssertionResult CaptureTitledUntil(const std::string& title, const std::string& path,
                                                  Test test)
    {
        return CaptureFoundUntil([&](std::string* window) { return FindWindow(title, window); },
                                 path, test);
    }
    template <typename Find, typename Test>
    ::testing::AssertionResult CaptureFoundUntil(
        Find find, const std::string& path, Test test,
        std::chrono::milliseconds patience = kEventPatience)
    {
        const auto end = std::chrono::steady_clock::now() + patience;
        ::testing::AssertionResult last = ::testing::AssertionFailure() << "none was taken";
        while (std::chrono::steady_clock::now() < end) {
            std::string window;
            last = find(&window);
            if (last)
                last = Capture(window, path);
            if (last) {
                std::unique_ptr<ImageLib::Image> shot = ReadPng(path);
                if (shot && test(*shot))
                    return ::testing::AssertionSuccess();
                last = ::testing::AssertionFailure()
                       << (shot ? "it did not show what was looked for" : "it could not be read");
            }
            std::this_thread::sleep_for(kPollPause);
        }
        return ::testing::AssertionFailure()
               << "no capture " << path << " within " << Seconds(patience)
               << " showed what was looked for; the last: " << last.message();
    }
    ::testing::AssertionResult WaitForFile(const std::string& path)
    {
        if (WaitUntil([&] { return Exists(path); }, kEventPatience))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "no file " << path << " within " << Seconds(kEventPatience);
    }
    // The window of the replace question, a message box of its own titled
    // like the chooser but without a class, waited for.
    ::testing::AssertionResult FindQuestionBox(std::string* box)
    {
        return FindMessageBox("Save As", box);
    }
    // The window of a message box, which has a title but no class; "" while
    // there is none.
    std::string MessageBoxNow(const std::string& title)
    {
        TopLevelWindow box;
        return FindTopLevelWindow(title, WindowKind::MessageBox, &box) ? box.id : std::string();
    }
    // The same, waited for; the failure says why none was found.
    ::testing::AssertionResult FindMessageBox(const std::string& title, std::string* box)
    {
        const auto end = std::chrono::steady_clock::now() + kEventPatience;
        while (std::chrono::steady_clock::now() < end) {
            if (editor->Exited())
                return ::testing::AssertionFailure()
                       << "no box \"" << title << "\": the editor ended\n"
                       << editor->Output();
            *box = MessageBoxNow(title);
            if (!box->empty())
                return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(kPollPause);
        }
        return ::testing::AssertionFailure()
               << "no box \"" << title << "\" within " << Seconds(kEventPatience) << "\n"
               << editor->Output();
    }
    // Answers a message box with a key and waits until the editor has seen
    // it go: input sent to the editor from then on counts again.
    ::testing::AssertionResult AnswerBox(const std::string& box, const std::string& title,
                                         const std::string& key)
    {
        const std::string step = "answering the box \"" + title + "\" with " + key;
        const size_t seen = editor->Output().size();
        const ::testing::AssertionResult sent =
            Tool({xdotool, "windowfocus", "--sync", box, "key", key});
        if (!sent)
            return Step(step, sent);
        return Step(step, WaitUntilBoxSeenAnswered(title, seen));
    }
    // Waits until the editor tells, after the offset of its output, that it
    // has seen the box of that title answered.
    ::testing::AssertionResult WaitUntilBoxSeenAnswered(const std::string& title, size_t seen)
    {
        if (editor->WaitForOutput("MessageBox [" + title + "] answered", kEventPatience, seen))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the editor did not tell within " << Seconds(kEventPatience)
               << " that it saw the box answered\n"
               << editor->Output();
    }
    // What a case of a table left up when it failed part-way is ended, boxes
    // first (their owner drops input while they are up), so that the next
    // case starts from the board as it would have.
    void EndWhatACaseLeftUp()
    {
        for (const char* title : {"Save As", "Open", kHelpNoticeTitle}) {
            TopLevelWindow box;
            if (FindMessageBoxWindow(title, &box))
                AnswerBox(box.id, title, "Escape");
        }
        for (const char* title : {"Save As", "Open"}) {
            if (WindowVisible(title)) {
                RunTool({timeout, ToolTimeLimit(), xdotool, "search", "--onlyvisible", "--name",
                         "^" + std::string(title) + "$", "windowfocus", "--sync", "%1", "key",
                         "Escape"});
                WaitForWindowToClose(title);
            }
        }
    }
    // A point of the chooser given in its dialog units, with the xdotool
    // actions to take there.
    ::testing::AssertionResult ClickChooserAt(double unitX, double unitY,
                                              const std::vector<std::string>& actions = {"click",
                                                                                         "1"})
    {
        const std::string step = "the chooser's point (" + std::to_string(int(unitX)) + ", " +
                                 std::to_string(int(unitY)) + ") in dialog units";
        std::string chooser;
        const ::testing::AssertionResult found = FindWindow("Save As", &chooser);
        if (!found)
            return Step(step, found);
        const std::string geometry =
            Output({timeout, ToolTimeLimit(), xdotool, "getwindowgeometry", "--shell", chooser});
        auto value = [&](const std::string& key) {
            const size_t at = geometry.find(key + "=");
            return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + key.size() + 1);
        };
        if (value("WIDTH") <= 0 || value("HEIGHT") <= 0)
            return ::testing::AssertionFailure()
                   << step << ": xdotool told no size of window " << chooser << ": " << geometry;
        const int x = int(unitX * value("WIDTH") / kChooserUnits[0]);
        const int y = int(unitY * value("HEIGHT") / kChooserUnits[1]);
        if (!MovePointerTo(chooser, x, y))
            return ::testing::AssertionFailure() << step << ": the pointer was not moved to (" << x
                                                 << ", " << y << ") in window " << chooser;
        if (actions.empty())
            return ::testing::AssertionSuccess();
        std::vector<std::string> command = {xdotool};
        command.insert(command.end(), actions.begin(), actions.end());
        return Step(step, Tool(command));
    }
    // Double-clicks the first file of the chooser and holds the second
    // press, which asks whether to replace the file; the question's box,
    // waited for. A tool that waits for a core between the two presses
    // makes two single clicks, which rightly ask nothing: the pair is made
    // again, its release first, until the server says its presses came
    // within the double-click time.
    ::testing::AssertionResult DoubleClickTheFirstFileAndHold(std::string* question)
    {
        ButtonPressTimes presses;
        if (!presses.Watching())
            return ::testing::AssertionFailure() << "the server's button presses cannot be watched";
        std::string gaps;
        for (int pair = 0; pair < kDoubleClickPairs; ++pair) {
            const ::testing::AssertionResult made = ClickChooserAt(
                kFirstFileLine[0], kFirstFileLine[1], {"click", "1", "mousedown", "1"});
            if (!made)
                return made;
            std::vector<unsigned long> times;
            WaitUntil(
                [&] {
                    const std::vector<unsigned long> more = presses.Take();
                    times.insert(times.end(), more.begin(), more.end());
                    return times.size() >= 2;
                },
                kEventPatience);
            if (times.size() < 2)
                return ::testing::AssertionFailure()
                       << "the server made " << times.size() << " of the double click's presses";
            const unsigned long gap = times[1] - times[0];
            if (gap <= GetDoubleClickTime())
                return Step(
                    "a double click whose presses came " + std::to_string(gap) + " ms apart",
                    FindQuestionBox(question));
            // A program may yet take such a pair for a double click.
            if (!MessageBoxNow("Save As").empty())
                return FindQuestionBox(question);
            gaps += " " + std::to_string(gap);
            const ::testing::AssertionResult released = Tool({xdotool, "mouseup", "1"});
            if (!released)
                return released;
        }
        return ::testing::AssertionFailure()
               << "the tool's presses came further apart than a double click's in each pair (ms):"
               << gaps;
    }
    // Saves over the level through a double click on the first file of the
    // chooser. The second press asks whether to replace the file, and its
    // release is sent while the question is up, to the chooser that is
    // still there; the question is answered Yes.
    // What the user does while the question is up comes in between.
    void SaveOverByDoubleClick(const std::function<void()>& whileAsked = [] {})
    {
        ASSERT_TRUE(Click(kSaveButton[0], kSaveButton[1]));
        ASSERT_TRUE(FindWindow("Save As"));
        std::string question;
        const ::testing::AssertionResult asked = DoubleClickTheFirstFileAndHold(&question);
        RunTool({timeout, ToolTimeLimit(), xdotool, "mouseup", "1"});
        ASSERT_TRUE(asked) << "no replace question";
        whileAsked();
        ASSERT_TRUE(AnswerBox(question, "Save As", "Return"));
        ASSERT_TRUE(WaitForWindowToClose("Save As")) << "the chooser stayed after Yes";
    }
    // Once the board is up, two bricks at (100, 100) and (200, 100); the
    // second stays selected.
    void PlaceTwoBricks(const std::string& startShot)
    {
        int brick[2];
        ASSERT_TRUE(FindTemplate(1, "brick", brick));
        ASSERT_NO_FATAL_FAILURE(WaitForBoard(startShot));
        ASSERT_TRUE(Click(brick[0], brick[1]));
        ASSERT_TRUE(Click(100, 100));
        ASSERT_TRUE(Click(200, 100));
    }
    // What is sent to the editor while a box is up: two clicks on the field,
    // one on Clear, one more on the field, all where no box lies.
    void SendWhileAsked()
    {
        for (const auto& at :
             {std::make_pair(40, 40), std::make_pair(40, 80),
              std::make_pair(kClearButton[0], kClearButton[1]), std::make_pair(40, 120)})
            ASSERT_TRUE(Click(at.first, at.second));
    }
    // Saves through the button and the dialog under a typed name without
    // extension, and reads the file back.
    ::testing::AssertionResult SaveAs(const std::string& name, Corvenal::LevelFile& file,
                                      bool clickSave = true)
    {
        const std::string step = "saving as \"" + name + "\"";
        if (clickSave) {
            const ::testing::AssertionResult clicked = Click(kSaveButton[0], kSaveButton[1]);
            if (!clicked)
                return Step(step, clicked);
        }
        if (!TypeIntoWindow(*editor, "Save As", folder.Path(name)))
            return ::testing::AssertionFailure()
                   << step << ": typing the name into the chooser gave up";
        const std::string path = folder.Path(name + ".lvq");
        const ::testing::AssertionResult written = WaitForFile(path);
        if (!written)
            return Step(step, written);
        if (!Corvenal::EditorLevelData::ReadLevel(path, file))
            return ::testing::AssertionFailure() << step << ": " << path << " is no level";
        return ::testing::AssertionSuccess();
    }
    // Waits until the X server repeats the held key (an X key name) to the
    // window, as it does once the key is held past its repeat delay; xev,
    // watching the window's key events beside the program, shows it.
    ::testing::AssertionResult WaitForRepeatOn(const std::string& window, const std::string& key)
    {
        ChildProcess watch({xev, "-id", window, "-event", "keyboard"}, {});
        if (watch.WaitForOutput(", " + key + ")", kEventPatience))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "xev saw no " << key << " on window " << window << " within "
               << Seconds(kEventPatience) << ": " << watch.Output();
    }
    // The set boxes' size and the save prompt's look and button row, from
    // the pictures the editor draws them with.
    bool ReadBoxAndPromptArt()
    {
        std::unique_ptr<ImageLib::Image> box = ReadPng(kDataTree + "/images/checkbox.png");
        std::unique_ptr<ImageLib::Image> button = ReadPng(kDataTree + "/images/dialog_button.png");
        promptBox = ReadPng(kDataTree + "/images/dialog_box.png");
        if (!box || !button || !promptBox)
            return false;
        boxWidth = box->width / 2;
        boxHeight = box->height;
        promptButtonY = kPromptBottom - button->height / 2;
        return true;
    }
    // A level for the key tests: the brick F5 moves, and one low enough for
    // Space to take.
    bool WriteKeysLevel(const std::string& name)
    {
        ObjectTemplate moved, low;
        if (!FindTemplate(1, "brick", moved))
            return false;
        low.CopyFrom(&moved);
        moved.X = kMovedX;
        moved.Y = kMovedY;
        low.X = kLowX;
        low.Y = kLowY;
        folder.WriteText(name, LevelFile::EncodeLevel(1, {moved, low}));
        return true;
    }
    // Whether the capture at `shot` shows the save prompt or a notice where
    // they stand: the box's face at its centre and its corner at its corner.
    // The face alone is not enough: the animated backdrop can pass through
    // its colour there.
    bool PromptShowsIn(const ImageLib::Image& capture, const std::string& shot) const
    {
        const ImagePart corner{kDataTree + "/images/dialog_box.png", 0, 0, kDialogCorner,
                               kDialogCorner};
        return Near(PixelOf(capture, kPromptCentre[0], kPromptCentre[1]),
                    PixelOf(*promptBox, promptBox->width / 2, promptBox->height / 3)) &&
               ImagePartFault(shot, corner, kNoticeCorner[0], kNoticeCorner[1]).empty();
    }
    void ClickSetBox(int box)
    {
        ASSERT_TRUE(Click(kSetBoxX + boxWidth / 2,
                          kSetBoxY + box * (boxHeight + kSetBoxGap) + boxHeight / 2));
    }

    XvfbServer server;
    bool withWindowManager = false;
    WindowManager manager;
    TestFolder folder{"vell_editor_session"};
    std::unique_ptr<ChildProcess> editor;
    std::string xdotool, timeout, import, xwininfo, xev, mainWindow;
    int boxWidth = 0, boxHeight = 0, promptButtonY = 0;
    std::unique_ptr<ImageLib::Image> promptBox;
};

TEST_F(EditorSessionTest, PlaceSaveClearOpenAndAnswerThePrompt)
{
    ASSERT_TRUE(ReadBoxAndPromptArt());
    int brick[2], power[2], secondSetBrick[2];
    ASSERT_TRUE(FindTemplate(1, "brick", brick));
    ASSERT_TRUE(FindTemplate(1, "power", power));
    ASSERT_TRUE(FindTemplate(2, "brick", secondSetBrick));

    ASSERT_NO_FATAL_FAILURE(WaitForBoard("editor_start.png"));

    // Three bricks, the last with a power-up.
    ASSERT_TRUE(Click(brick[0], brick[1]));
    for (const auto& at :
         {std::make_pair(100, 100), std::make_pair(200, 100), std::make_pair(300, 150)})
        ASSERT_TRUE(Click(at.first, at.second));
    ASSERT_TRUE(Click(power[0], power[1]));
    ASSERT_TRUE(Click(305, 155));

    // The screenshot button's picture leaves the palette out, and the
    // palette comes back.
    const std::string shots = kDataTree + "/_screenshots";
    int shotNumber = 1;
    while (Exists(shots + "/image" + std::to_string(shotNumber) + ".png"))
        ++shotNumber;
    const std::string shotPath = shots + "/image" + std::to_string(shotNumber) + ".png";
    ASSERT_TRUE(Click(kScreenshotButton[0], kScreenshotButton[1]));
    ASSERT_TRUE(WaitForFile(shotPath));
    std::unique_ptr<ImageLib::Image> start = ReadPng(kShotFolder + "/editor_start.png");
    std::unique_ptr<ImageLib::Image> shot;
    const auto shotDeadline = std::chrono::steady_clock::now() + kEventPatience;
    while (!(shot = ReadPng(shotPath)) && std::chrono::steady_clock::now() < shotDeadline)
        std::this_thread::sleep_for(kPollPause);  // the file is named before it is written whole
    ASSERT_TRUE(start && shot);
    ASSERT_EQ(800, shot->width);
    ASSERT_EQ(600, shot->height);
    EXPECT_FALSE(Near(PixelOf(*shot, brick[0], brick[1]), PixelOf(*start, brick[0], brick[1])))
        << "a palette template shows in the screenshot";
    RunTool({"/bin/cp", shotPath, kShotFolder + "/screenshot_button.png"});
    std::remove(shotPath.c_str());
    ASSERT_TRUE(CaptureMainUntil(kShotFolder + "/palette_back.png", [&](const ImageLib::Image& s) {
        return Near(PixelOf(s, brick[0], brick[1]), PixelOf(*start, brick[0], brick[1]));
    }));

    // The file dialog, looked at before the name is typed.
    ASSERT_TRUE(Click(kSaveButton[0], kSaveButton[1]));
    ASSERT_TRUE(FindWindow("Save As"));
    // Until the dialog has painted itself, a capture of its window shows
    // whatever lay under it.
    ASSERT_TRUE(CaptureTitledUntil("Save As", kShotFolder + "/file_dialog.png",
                                   [](const ImageLib::Image& s) {
                                       return ShareOfColour(s, kDialogFace) >= kDialogFaceShare;
                                   }));
    RunTool({timeout, ToolTimeLimit(), import, "-window", "root",
             kShotFolder + "/file_dialog_over_editor.png"});
    Corvenal::LevelFile saved;
    ASSERT_TRUE(SaveAs("session", saved, false)) << editor->Output();
    EXPECT_EQ(1, saved.TemplateSet);
    ASSERT_EQ(3u, saved.Objects.size());
    EXPECT_EQ(100.0f, saved.Objects[0]->X);
    EXPECT_EQ(150.0f, saved.Objects[2]->Y);
    EXPECT_EQ(0u, saved.Objects[2]->PowerUp.rfind("ups_", 0));
    EXPECT_TRUE(saved.Objects[0]->PowerUp.empty());
    ASSERT_TRUE(CaptureMain(kShotFolder + "/editor.png"));

    // Cleared, the level saves empty; opened again, it saves as it was.
    ASSERT_TRUE(Click(kClearButton[0], kClearButton[1]));
    Corvenal::LevelFile cleared;
    ASSERT_TRUE(SaveAs("cleared", cleared));
    EXPECT_TRUE(cleared.Objects.empty());
    ASSERT_TRUE(Click(kOpenButton[0], kOpenButton[1]));
    ASSERT_TRUE(TypeIntoWindow(*editor, "Open",
                               folder.Path("session")));  // the default extension finds session.lvq
    Corvenal::LevelFile reopened;
    ASSERT_TRUE(SaveAs("reopened", reopened));
    ASSERT_EQ(saved.Objects.size(), reopened.Objects.size());
    for (size_t i = 0; i < saved.Objects.size(); ++i) {
        EXPECT_EQ(saved.Objects[i]->Name, reopened.Objects[i]->Name);
        EXPECT_EQ(saved.Objects[i]->X, reopened.Objects[i]->X);
        EXPECT_EQ(saved.Objects[i]->Y, reopened.Objects[i]->Y);
        EXPECT_EQ(saved.Objects[i]->PowerUp, reopened.Objects[i]->PowerUp);
    }

    // Answer 3 keeps set 1 and its bricks.
    ClickSetBox(1);
    const std::string promptShot = kShotFolder + "/save_prompt.png";
    ASSERT_TRUE(CaptureMainUntil(
        promptShot, [&](const ImageLib::Image& s) { return PromptShowsIn(s, promptShot); }));
    ASSERT_TRUE(Click(kPromptButtonCentres[2], promptButtonY));
    Corvenal::LevelFile kept;
    ASSERT_TRUE(SaveAs("kept", kept));
    EXPECT_EQ(1, kept.TemplateSet);
    EXPECT_EQ(3u, kept.Objects.size());

    // Answer 2 switches to set 2 and drops the bricks.
    ClickSetBox(1);
    ASSERT_TRUE(Click(kPromptButtonCentres[1], promptButtonY));
    Corvenal::LevelFile switched;
    ASSERT_TRUE(SaveAs("switched", switched));
    EXPECT_EQ(2, switched.TemplateSet);
    EXPECT_TRUE(switched.Objects.empty());

    // Answer 1 saves first, then switches to set 3.
    ASSERT_TRUE(Click(secondSetBrick[0], secondSetBrick[1]));
    ASSERT_TRUE(Click(150, 150));
    ClickSetBox(2);
    ASSERT_TRUE(Click(kPromptButtonCentres[0], promptButtonY));
    Corvenal::LevelFile answered;
    ASSERT_TRUE(SaveAs("answered", answered, false));
    EXPECT_EQ(2, answered.TemplateSet);
    ASSERT_EQ(1u, answered.Objects.size());
    EXPECT_EQ(150.0f, answered.Objects[0]->X);
    Corvenal::LevelFile third;
    ASSERT_TRUE(SaveAs("third", third));
    EXPECT_EQ(3, third.TemplateSet);
    EXPECT_TRUE(third.Objects.empty());
    ASSERT_TRUE(CaptureMain(kShotFolder + "/editor_set3.png"));
    EXPECT_FALSE(editor->Exited()) << editor->Output();

    // The editor's own screens show drawn pictures, not blanks or flat fills,
    // with the known pictures in their places.
    for (const char* shot : {"editor_start.png", "editor.png", "save_prompt.png"})
        EXPECT_EQ("", ScreenshotFault(kShotFolder + "/" + shot, 0, 0));
    EXPECT_EQ("", KnownPartFaults(kShotFolder, kDataTree + "/images", kKnownParts,
                                  sizeof kKnownParts / sizeof kKnownParts[0]));
}

// Saving a level again under its own name goes through the real chooser and
// its replace question, with keys and with the mouse, and the file keeps
// every brick and power-up placed since.
TEST_F(EditorSessionTest, ALevelIsSavedAgainOverItselfThroughTheReplaceQuestion)
{
    if (xwininfo.empty())
        GTEST_SKIP() << "xwininfo is missing";
    int brick[2], power[2];
    ASSERT_TRUE(FindTemplate(1, "brick", brick));
    ASSERT_TRUE(FindTemplate(1, "power", power));
    ASSERT_NO_FATAL_FAILURE(WaitForBoard("save_over_start.png"));
    ASSERT_TRUE(Click(brick[0], brick[1]));
    ASSERT_TRUE(Click(100, 100));
    ASSERT_TRUE(Click(200, 100));
    ASSERT_TRUE(Click(power[0], power[1]));
    ASSERT_TRUE(Click(105, 105));
    Corvenal::LevelFile first;
    ASSERT_TRUE(SaveAs("level", first)) << editor->Output();
    ASSERT_EQ(2u, first.Objects.size());
    const std::string path = folder.Path("level.lvq");
    const std::string powerUp = first.Objects[0]->PowerUp;
    EXPECT_EQ(0u, powerUp.rfind("ups_", 0));

    // A third brick; the file picked in the list with the mouse and Save
    // clicked: the question comes, and Enter on it replaces the file.
    ASSERT_TRUE(Click(brick[0], brick[1]));
    ASSERT_TRUE(Click(300, 150));
    ASSERT_TRUE(Click(kSaveButton[0], kSaveButton[1]));
    ASSERT_TRUE(FindWindow("Save As"));
    ASSERT_TRUE(ClickChooserAt(kFirstFileLine[0], kFirstFileLine[1]));
    ASSERT_TRUE(ClickChooserAt(kChooserSaveButton[0], kChooserSaveButton[1]));
    std::string question;
    ASSERT_TRUE(FindQuestionBox(&question)) << "no replace question";
    RunTool({timeout, ToolTimeLimit(), import, "-window", "root",
             kShotFolder + "/save_over_question.png"});
    ASSERT_TRUE(AnswerBox(question, "Save As", "Return"));
    Corvenal::LevelFile second;
    const auto end = std::chrono::steady_clock::now() + kEventPatience;
    while (!(Corvenal::EditorLevelData::ReadLevel(path, second) && second.Objects.size() == 3u) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(kPollPause);
    ASSERT_EQ(3u, second.Objects.size());
    EXPECT_EQ(powerUp, second.Objects[0]->PowerUp);
    EXPECT_EQ(300.0f, second.Objects[2]->X);

    // The name typed and Enter pressed: answered No, nothing is written and
    // the chooser stays; answered Yes, the fourth brick is in the file.
    ASSERT_TRUE(Click(400, 150));
    ASSERT_TRUE(Click(kSaveButton[0], kSaveButton[1]));
    ASSERT_TRUE(FocusWindow("Save As"));
    ASSERT_TRUE(TypeAndEnter("level"));
    ASSERT_TRUE(FindQuestionBox(&question)) << "no replace question for a typed name";
    ASSERT_TRUE(AnswerBox(question, "Save As", "Escape"));
    ASSERT_TRUE(FindWindow("Save As"));
    Corvenal::LevelFile unchanged;
    ASSERT_TRUE(Corvenal::EditorLevelData::ReadLevel(path, unchanged));
    EXPECT_EQ(3u, unchanged.Objects.size());
    ASSERT_TRUE(FocusWindow("Save As"));
    ASSERT_TRUE(Tool({xdotool, "key", "Return"}));
    ASSERT_TRUE(FindQuestionBox(&question));
    ASSERT_TRUE(AnswerBox(question, "Save As", "Return"));
    Corvenal::LevelFile third;
    const auto thirdEnd = std::chrono::steady_clock::now() + kEventPatience;
    while (!(Corvenal::EditorLevelData::ReadLevel(path, third) && third.Objects.size() == 4u) &&
           std::chrono::steady_clock::now() < thirdEnd)
        std::this_thread::sleep_for(kPollPause);
    ASSERT_EQ(4u, third.Objects.size());
    EXPECT_EQ(powerUp, third.Objects[0]->PowerUp);
    ASSERT_TRUE(CaptureMain(kShotFolder + "/save_over_done.png"));
    EXPECT_FALSE(editor->Exited()) << editor->Output();
}

// A level whose brick lies wholly past the right edge opens with the brick
// shown as a marker at that edge; saved untouched, the file keeps it where
// it was. Dragged in from the marker it follows the cursor, and dragged past
// the right edge (the pointer leaving the window) it stops flush with it.
TEST_F(EditorSessionTest, DragsKeepABrickOnTheFieldAndABrickOffItShowsAtTheEdge)
{
    ObjectTemplate brickTemplate;
    ASSERT_TRUE(FindTemplate(1, "brick", brickTemplate));
    ObjectTemplate off;
    off.CopyFrom(&brickTemplate);
    off.TemplateName = brickTemplate.Name;
    off.Name = Corvenal::EditorBoard::StripTemplatePrefix(&brickTemplate);
    off.X = kOffFieldX;
    off.Y = kOffFieldY;
    const int width = int(off.Width), height = int(off.Height);
    ASSERT_GT(width, 2);
    ASSERT_GT(height, 2);
    const std::string path = folder.Path("offfield.lvq");
    folder.WriteText("offfield.lvq", Corvenal::LevelFile::EncodeLevel(1, {off}));

    ASSERT_NO_FATAL_FAILURE(WaitForBoard("offfield_start.png"));
    ASSERT_TRUE(Click(kOpenButton[0], kOpenButton[1]));
    ASSERT_TRUE(TypeIntoWindow(*editor, "Open", path));
    // A brick template picked, so that presses on the brick only drag it.
    int brick[2];
    ASSERT_TRUE(FindTemplate(1, "brick", brick));
    ASSERT_TRUE(Click(brick[0], brick[1]));
    // The marker's outline runs along the top of its box, flush with the
    // right edge.
    const int markerX = 800 - width;
    ASSERT_TRUE(CaptureMainUntil(kShotFolder + "/offfield_marker.png",
                                 [&](const ImageLib::Image& s) {
                                     return Near(PixelOf(s, markerX + width / 2, int(kOffFieldY)),
                                                 kOffFieldMarkerColour);
                                 }))
        << "no marker at the right edge";

    Corvenal::LevelFile untouched;
    ASSERT_TRUE(SaveAs("untouched", untouched));
    ASSERT_EQ(1u, untouched.Objects.size());
    EXPECT_EQ(kOffFieldX, untouched.Objects[0]->X);
    EXPECT_EQ(kOffFieldY, untouched.Objects[0]->Y);

    // Grabbed in the middle of the marker and dragged left and down.
    const int grabX = markerX + width / 2, grabY = int(kOffFieldY) + height / 2;
    const int toX = 500, toY = 150;
    ASSERT_TRUE(DragOnMain(grabX, grabY, {{grabX - 10, grabY}, {toX, toY}}));
    Corvenal::LevelFile dragged;
    ASSERT_TRUE(SaveAs("dragged_in", dragged));
    ASSERT_EQ(1u, dragged.Objects.size());
    EXPECT_EQ(float(toX - (grabX - markerX)), dragged.Objects[0]->X);
    EXPECT_EQ(float(toY - (grabY - int(kOffFieldY))), dragged.Objects[0]->Y);

    // Past the right edge, the pointer leaving the window on the way, and
    // then again from the edge. The click on Save As right after each drag,
    // the pointer jumping back into the window, still counts.
    const float inX = dragged.Objects[0]->X, inY = dragged.Objects[0]->Y;
    int pressX = int(inX) + width / 2;
    const int pressY = int(inY) + height / 2;
    const int kDragsPastTheEdge = 4;
    for (int drag = 0; drag < kDragsPastTheEdge; ++drag) {
        SCOPED_TRACE("drag " + std::to_string(drag));
        ASSERT_TRUE(DragOnMain(pressX, pressY, {{790, pressY}, {880, pressY}, {830, pressY}}));
        if (drag == 0) {
            ASSERT_TRUE(CaptureMain(kShotFolder + "/dragged_past_right.png"));
        }
        Corvenal::LevelFile past;
        ASSERT_TRUE(SaveAs("past_right_" + std::to_string(drag), past));
        ASSERT_EQ(1u, past.Objects.size());
        EXPECT_EQ(float(800 - width), past.Objects[0]->X) << "the brick left the field";
        EXPECT_EQ(inY, past.Objects[0]->Y);
        pressX = 800 - width / 2;
    }
    EXPECT_FALSE(editor->Exited()) << editor->Output();
}

// A level written by another tool, with a brick named in another letter
// case, an object that is no brick and notes after its records, is opened
// through the chooser and saved again: the file comes back byte for byte,
// the notes aside. A level with a brick placed nowhere is then refused with
// the editor's notice.
TEST_F(EditorSessionTest, AnotherToolsLevelSavesBackWholeAndADamagedOneIsReported)
{
    ASSERT_TRUE(ReadBoxAndPromptArt());
    auto record = [](const std::string& name, const std::string& image, float x, float y) {
        ObjectTemplate object;
        object.Name = name;
        object.ImageName = image;
        object.TemplateName = "template" + name;
        object.X = x;
        object.Y = y;
        object.Width = 48;
        object.Height = 16;
        object.Frame = 0;
        return object;
    };
    ObjectTemplate paddle = record("paddlemiddle", "IMAGE_PADDLEMIDDLE", 350, 200);
    paddle.TemplateName = "";
    const std::string level =
        LevelFile::EncodeLevel(1, {record("brick_aa_001", "IMAGE_BRICK_AA_001", 100, 100),
                                   record("Brick_AA_005", "IMAGE_BRICK_AA_005", 160, 100), paddle});
    folder.WriteText("other.lvq", level + "notes of the other tool");
    ObjectTemplate nowhere = record("brick_aa_002", "IMAGE_BRICK_AA_002", 0, 100);
    nowhere.X = std::numeric_limits<float>::quiet_NaN();
    folder.WriteText("nowhere.lvq", LevelFile::EncodeLevel(1, {nowhere}));

    ASSERT_NO_FATAL_FAILURE(WaitForBoard("other_tool_start.png"));
    ASSERT_TRUE(Click(kOpenButton[0], kOpenButton[1]));
    ASSERT_TRUE(TypeIntoWindow(*editor, "Open", folder.Path("other")));
    // The editor takes the save button only after the file it opened.
    Corvenal::LevelFile saved;
    ASSERT_TRUE(SaveAs("other_saved", saved)) << editor->Output();
    EXPECT_EQ(level, ReadBytes(folder.Path("other_saved.lvq")));
    ASSERT_TRUE(CaptureMain(kShotFolder + "/other_tool_level.png"));

    ASSERT_TRUE(Click(kOpenButton[0], kOpenButton[1]));
    ASSERT_TRUE(TypeIntoWindow(*editor, "Open", folder.Path("nowhere")));
    const std::string noticeShot = kShotFolder + "/damaged_level_notice.png";
    ASSERT_TRUE(CaptureMainUntil(
        noticeShot, [&](const ImageLib::Image& s) { return PromptShowsIn(s, noticeShot); }));
    EXPECT_FALSE(editor->Exited()) << editor->Output();
}

// The cels of an image of the editor's manifest, as its "cols" attribute
// cuts the picture (one row); 0 when the manifest does not name it so.
int CelsInTheEditorsManifest(const std::string& imageId)
{
    const std::string manifest = ReadBytes(kDataTree + "/properties/editorresources.xml");
    const size_t entry = manifest.find("id=\"" + imageId + "\"");
    if (entry == std::string::npos)
        return 0;
    const std::string line = manifest.substr(entry, manifest.find('\n', entry) - entry);
    const size_t cols = line.find("cols=\"");
    return cols == std::string::npos ? 1 : std::atoi(line.c_str() + cols + 6);
}

// A once-frame animation over every cel of its brick's picture (the data's
// animated brick picture has 8), opened through the chooser: no notice, and
// the brick rests on the picture's last cel. Saved through the chooser, every record comes back,
// the brick on the cel it shows.
TEST_F(EditorSessionTest, AOnceAnimationOpensOnItsLastCelAndSavesWhole)
{
    const char* const kAnimatedImage = "IMAGE_BRICK_GG_001";
    const int cels = CelsInTheEditorsManifest(kAnimatedImage);
    ASSERT_GE(cels, 2) << "the picture is animated";
    std::unique_ptr<ImageLib::Image> picture =
        ReadPng(kDataTree + "/images/bricks/brick_gg_001.png");
    ASSERT_TRUE(picture);
    const int celWidth = picture->width / cels, celHeight = picture->height;
    ObjectTemplate once;
    once.Name = "brick_gg_001";
    once.TemplateName = "templatebrick_gg_001";
    once.ImageName = kAnimatedImage;
    once.X = 120;
    once.Y = 180;
    once.Width = float(celWidth);
    once.Height = float(celHeight);
    once.Frame = 0;
    once.FrameCount = cels;
    once.FrameStep = 1;
    once.FrameDelay = 2;
    once.FrameLoop = ObjectTemplate::LOOP_ONCE;
    // An ordinary brick after it takes the selection's frame.
    ObjectTemplate plain;
    ASSERT_TRUE(FindTemplate(1, "brick", plain));
    plain.TemplateName = plain.Name;
    plain.Name = Corvenal::EditorBoard::StripTemplatePrefix(&plain);
    plain.X = 300;
    plain.Y = 100;
    const std::string level = LevelFile::EncodeLevel(1, {once, plain});
    folder.WriteText("once.lvq", level);

    ASSERT_NO_FATAL_FAILURE(WaitForBoard("once_start.png"));
    ASSERT_TRUE(Click(kOpenButton[0], kOpenButton[1]));
    ASSERT_TRUE(TypeIntoWindow(*editor, "Open", folder.Path("once")));
    const std::string picturePath = kDataTree + "/images/bricks/brick_gg_001.png";
    const ImagePart lastCel{picturePath, (cels - 1) * celWidth, 0, celWidth, celHeight};
    const ImagePart firstCel{picturePath, 0, 0, celWidth, celHeight};
    const std::string shot = kShotFolder + "/once_last_cel.png";
    ASSERT_TRUE(
        CaptureMainUntil(shot,
                         [&](const ImageLib::Image&) {
                             return ImagePartFault(shot, lastCel, int(once.X), int(once.Y)).empty();
                         }))
        << "the brick is not shown on its last cel: "
        << ImagePartFault(shot, lastCel, int(once.X), int(once.Y));
    EXPECT_NE("", ImagePartFault(shot, firstCel, int(once.X), int(once.Y)))
        << "the check cannot tell the last cel from the first";
    const ImagePart noticeCorner{kDataTree + "/images/dialog_box.png", 0, 0, kDialogCorner,
                                 kDialogCorner};
    EXPECT_NE("", ImagePartFault(shot, noticeCorner, kNoticeCorner[0], kNoticeCorner[1]))
        << "a notice is up";

    Corvenal::LevelFile saved;
    ASSERT_TRUE(SaveAs("once_saved", saved)) << editor->Output();
    ASSERT_EQ(2u, saved.Objects.size());
    ObjectTemplate resting = once;
    resting.Frame = cels - 1;
    EXPECT_EQ(ObjectRecord::Encode(resting), ObjectRecord::Encode(*saved.Objects[0]));
    EXPECT_EQ(ObjectRecord::Encode(plain), ObjectRecord::Encode(*saved.Objects[1]));
    EXPECT_FALSE(editor->Exited()) << editor->Output();
}

// After a chooser has been closed by a double click, the next click in the
// editor counts: Open opens the chooser again, and Help shows its notice,
// which names the page as the file system does.
TEST_F(EditorSessionTest, TheFirstClickAfterAChooserClosedByADoubleClickCounts)
{
    if (xwininfo.empty())
        GTEST_SKIP() << "xwininfo is missing";
    ASSERT_NO_FATAL_FAILURE(WaitForBoard("double_click_start.png"));
    Corvenal::LevelFile saved;
    ASSERT_TRUE(SaveAs("level", saved)) << editor->Output();

    ASSERT_NO_FATAL_FAILURE(SaveOverByDoubleClick());
    ASSERT_TRUE(Click(kOpenButton[0], kOpenButton[1]));
    std::string chooser;
    ASSERT_TRUE(FindWindow("Open", &chooser)) << "the click on Open was lost";
    ASSERT_TRUE(Tool({xdotool, "windowfocus", "--sync", chooser, "key", "Escape"}));
    ASSERT_TRUE(WaitForWindowToClose("Open"));

    ASSERT_NO_FATAL_FAILURE(SaveOverByDoubleClick());
    ASSERT_TRUE(Click(kHelpButton[0], kHelpButton[1]));
    ASSERT_TRUE(editor->WaitForOutput(kHelpNoticeLine, kEventPatience))
        << "the click on Help was lost\n"
        << editor->Output();
    ASSERT_TRUE(editor->WaitForOutput(kHelpPageLineEnd, kEventPatience)) << editor->Output();
    RunTool(
        {timeout, ToolTimeLimit(), import, "-window", "root", kShotFolder + "/help_notice.png"});
    const std::string& output = editor->Output();
    const size_t named = output.find(kHelpFileWords, output.find(kHelpNoticeLine));
    ASSERT_NE(std::string::npos, named) << output;
    const size_t start = named + std::strlen(kHelpFileWords);
    const std::string page = output.substr(start, output.find('\n', start) - start);
    EXPECT_TRUE(Exists(page)) << page;
    EXPECT_EQ(std::string::npos, page.find('\\')) << page;
    EXPECT_FALSE(editor->Exited()) << editor->Output();
}

// The replace question is modal to the editor: clicks on the field and on
// Clear while it is up are dropped, not carried out once it is answered, so
// the level and the file saved over both keep the bricks placed before.
TEST_F(EditorSessionTest, ClicksOnTheEditorWhileTheReplaceQuestionIsUpAreDropped)
{
    if (xwininfo.empty())
        GTEST_SKIP() << "xwininfo is missing";
    PlaceTwoBricks("question_clicks_start.png");
    Corvenal::LevelFile first;
    ASSERT_TRUE(SaveAs("level", first)) << editor->Output();
    ASSERT_EQ(2u, first.Objects.size());

    ASSERT_NO_FATAL_FAILURE(SaveOverByDoubleClick([&] {
        SendWhileAsked();
        RunTool({timeout, ToolTimeLimit(), import, "-window", "root",
                 kShotFolder + "/question_clicks_asked.png"});
    }));
    Corvenal::LevelFile savedOver;
    ASSERT_TRUE(Corvenal::EditorLevelData::ReadLevel(folder.Path("level.lvq"), savedOver));
    EXPECT_EQ(2u, savedOver.Objects.size());
    Corvenal::LevelFile after;
    ASSERT_TRUE(SaveAs("after", after)) << editor->Output();
    EXPECT_EQ(2u, after.Objects.size()) << "input sent during the question was carried out\n"
                                        << editor->Output();
    ASSERT_TRUE(CaptureMain(kShotFolder + "/question_clicks_after.png"));
    EXPECT_FALSE(editor->Exited()) << editor->Output();
}

// A notice is modal to the editor too: clicks on the field and on Clear and
// arrow keys sent to the editor while it is up are dropped, so the level
// keeps its bricks where they were.
TEST_F(EditorSessionTest, ClicksAndKeysSentToTheEditorWhileANoticeIsUpAreDropped)
{
    if (xwininfo.empty())
        GTEST_SKIP() << "xwininfo is missing";
    PlaceTwoBricks("notice_input_start.png");

    ASSERT_TRUE(Click(kHelpButton[0], kHelpButton[1]));
    std::string notice;
    ASSERT_TRUE(FindMessageBox(kHelpNoticeTitle, &notice)) << "no notice window";
    SendWhileAsked();
    ASSERT_TRUE(
        Tool({xdotool, "windowfocus", "--sync", mainWindow, "key", "Right", "Right", "Down"}));
    RunTool({timeout, ToolTimeLimit(), import, "-window", "root",
             kShotFolder + "/notice_input_asked.png"});
    ASSERT_TRUE(AnswerBox(notice, kHelpNoticeTitle, "Return"));

    Corvenal::LevelFile after;
    ASSERT_TRUE(SaveAs("after", after)) << editor->Output();
    ASSERT_EQ(2u, after.Objects.size()) << "input sent during the notice was carried out\n"
                                        << editor->Output();
    EXPECT_EQ(200.0f, after.Objects[1]->X) << "keys sent during the notice were carried out";
    EXPECT_EQ(100.0f, after.Objects[1]->Y);
    EXPECT_FALSE(editor->Exited()) << editor->Output();
}

// A notice closed from the keyboard gives the editor the keyboard back, as
// the owner of a box that ends is activated again: the next click counts.
TEST_F(EditorSessionTest, TheFirstClickAfterANoticeClosedFromTheKeyboardCounts)
{
    if (xwininfo.empty())
        GTEST_SKIP() << "xwininfo is missing";
    ASSERT_NO_FATAL_FAILURE(WaitForBoard("keyboard_notice_start.png"));
    ASSERT_TRUE(Click(kHelpButton[0], kHelpButton[1]));
    ASSERT_TRUE(editor->WaitForOutput(kHelpNoticeLine, kEventPatience)) << editor->Output();
    std::string notice;
    ASSERT_TRUE(FindMessageBox(kHelpNoticeTitle, &notice)) << "no notice window";
    RunTool({timeout, ToolTimeLimit(), import, "-window", "root",
             kShotFolder + "/keyboard_notice.png"});
    ASSERT_TRUE(AnswerBox(notice, kHelpNoticeTitle, "Return"));

    ASSERT_TRUE(Click(kOpenButton[0], kOpenButton[1]));
    std::string chooser;
    ASSERT_TRUE(FindWindow("Open", &chooser)) << "the click on Open was lost";
    RunTool({timeout, ToolTimeLimit(), import, "-window", "root",
             kShotFolder + "/keyboard_notice_then_open.png"});
    ASSERT_TRUE(Tool({xdotool, "windowfocus", "--sync", chooser, "key", "Escape"}));
    ASSERT_TRUE(WaitForWindowToClose("Open"));
    EXPECT_FALSE(editor->Exited()) << editor->Output();
}

// While a notice is up, another program's windows come and go on the same
// screen (a normal one and one no window manager may touch, as a
// notification or a tooltip would be): a click on Clear and one on the field
// sent to the editor afterwards, while the notice is still up, are dropped
// all the same, so the level keeps its two bricks and gains none.
TEST_F(EditorSessionTest, ClicksSentWhileANoticeIsUpAreDroppedThoughOtherWindowsComeAndGo)
{
    if (xwininfo.empty())
        GTEST_SKIP() << "xwininfo is missing";
    OtherProgramWindows other;
    ASSERT_TRUE(other.Connected());
    PlaceTwoBricks("other_windows_start.png");

    ASSERT_TRUE(Click(kHelpButton[0], kHelpButton[1]));
    std::string notice;
    ASSERT_TRUE(FindMessageBox(kHelpNoticeTitle, &notice)) << "no notice window";
    ASSERT_TRUE(other.ShowAndDestroy(false));
    ASSERT_TRUE(other.ShowAndDestroy(true));
    ASSERT_TRUE(Click(kClearButton[0], kClearButton[1]));
    ASSERT_TRUE(Click(300, 300));
    ASSERT_FALSE(MessageBoxNow(kHelpNoticeTitle).empty()) << "the notice went by itself";
    ASSERT_TRUE(AnswerBox(notice, kHelpNoticeTitle, "Return"));

    Corvenal::LevelFile after;
    ASSERT_TRUE(SaveAs("after", after)) << editor->Output();
    EXPECT_EQ(2u, after.Objects.size()) << "a click sent while the notice was up was carried out";
    EXPECT_FALSE(editor->Exited()) << editor->Output();
}

// A box ended from the keyboard leaves the hand where it rested, on the
// button that opened it: a second click there, with no motion between,
// opens the box again.
TEST_F(EditorSessionTest, AButtonClickedAgainWhereTheHandRestsOpensItsBoxAgain)
{
    if (xwininfo.empty())
        GTEST_SKIP() << "xwininfo is missing";
    const struct {
        const char* what;
        const int* button;
        const char* title;
        bool messageBox;
        const char* closingKey;
    } cases[] = {
        {"Save As, closed with Escape", kSaveButton, "Save As", false, "Escape"},
        {"Open, closed with Escape", kOpenButton, "Open", false, "Escape"},
        {"the help notice, closed with Return", kHelpButton, kHelpNoticeTitle, true, "Return"},
    };
    ASSERT_NO_FATAL_FAILURE(WaitForBoard("click_again_start.png"));
    auto clickTwice = [&](const auto& c) {
        for (const char* click : {"the first click", "the second click"}) {
            ASSERT_TRUE(Click(c.button[0], c.button[1])) << click;
            std::string box;
            ASSERT_TRUE(c.messageBox ? FindMessageBox(c.title, &box) : FindWindow(c.title, &box))
                << click << " opened nothing";
            if (c.messageBox) {
                ASSERT_TRUE(AnswerBox(box, c.title, c.closingKey));
            } else {
                ASSERT_TRUE(Tool({xdotool, "windowfocus", "--sync", box, "key", c.closingKey}));
                ASSERT_TRUE(WaitForWindowToClose(c.title));
            }
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clickTwice(c);
        EndWhatACaseLeftUp();
    }
    EXPECT_FALSE(editor->Exited()) << editor->Output();
}

// The board acts on Space (bricks below 565 go) and on F5 (the selected
// brick jumps to the remembered x, 0 at start) when the key comes up. A
// key pressed while a box is up (the save prompt, the help notice, the file
// dialog) and released after it has gone was never the board's: nothing
// happens. A key held from before the box until after it keeps its release,
// and the board acts, also when it is held long enough for the server to
// repeat it while the box is up.
TEST_F(EditorSessionTest, AKeyPressedWhileABoxIsUpIsNotCarriedOutAtItsReleaseAfterIt)
{
    if (xwininfo.empty() || xev.empty())
        GTEST_SKIP() << "xwininfo or xev is missing";
    enum Box { Question, Notice, FileDialog };
    struct Case {
        const char* key;
        Box box;
        bool heldFromBefore;
    };
    std::vector<Case> cases;
    for (const char* key : {"space", "F5"})
        for (Box box : {Question, Notice, FileDialog})
            for (bool held : {false, true})
                cases.push_back({key, box, held});
    const char* const kBoxNames[] = {"question", "notice", "file dialog"};

    ASSERT_TRUE(ReadBoxAndPromptArt());
    ASSERT_TRUE(WriteKeysLevel("keys.lvq"));

    ASSERT_NO_FATAL_FAILURE(WaitForBoard("key_release_start.png"));
    auto keyOn = [&](const std::string& window, const char* action, const char* key) {
        return Tool({xdotool, "windowfocus", "--sync", window, action, key});
    };
    auto promptShows = [&](const std::string& shot, std::chrono::milliseconds patience) {
        const std::string path = kShotFolder + "/" + shot;
        return CaptureMainUntil(
            path, [&](const ImageLib::Image& s) { return PromptShowsIn(s, path); }, patience);
    };
    // The server repeats the key only while the case holds it: the names
    // typed before and after must come out as typed.
    bool held = false;
    auto holdAndRelease = [&](const Case& c, size_t i) {
        ASSERT_TRUE(Click(kOpenButton[0], kOpenButton[1]));
        ASSERT_TRUE(TypeIntoWindow(*editor, "Open", folder.Path("keys")));
        ASSERT_TRUE(Click(int(kMovedX) + 5, int(kMovedY) + 5));  // selects the brick
        ASSERT_TRUE(server.RepeatHeldKeys(true));
        if (c.heldFromBefore) {
            const ::testing::AssertionResult pressed = keyOn(mainWindow, "keydown", c.key);
            held = pressed;
            ASSERT_TRUE(pressed);
        }
        std::string boxWindow;
        const size_t outputBeforeBox = editor->Output().size();
        switch (c.box) {
        case Question:
            ClickSetBox(1);
            ASSERT_TRUE(promptShows("key_release_question.png", kEventPatience));
            boxWindow = mainWindow;
            break;
        case Notice:
            ASSERT_TRUE(Click(kHelpButton[0], kHelpButton[1]));
            ASSERT_TRUE(FindMessageBox(kHelpNoticeTitle, &boxWindow));
            break;
        case FileDialog:
            ASSERT_TRUE(Click(kSaveButton[0], kSaveButton[1]));
            ASSERT_TRUE(FindWindow("Save As", &boxWindow));
            break;
        }
        if (c.heldFromBefore) {
            // The file dialog and the notice take the keyboard; the
            // question is drawn in the editor's window.
            const std::string& keyboard = c.box == Question ? mainWindow : boxWindow;
            ASSERT_TRUE(WaitForRepeatOn(keyboard, c.key)) << "no repeat";
        } else {
            const ::testing::AssertionResult pressed = keyOn(boxWindow, "keydown", c.key);
            held = pressed;
            ASSERT_TRUE(pressed);
        }
        switch (c.box) {
        case Question:
            ASSERT_TRUE(Click(kPromptButtonCentres[2], promptButtonY));  // keeps set 1
            break;
        case Notice:
            // Space may have answered it already.
            if (!MessageBoxNow(kHelpNoticeTitle).empty())
                keyOn(boxWindow, "key", "Return");
            ASSERT_TRUE(WaitUntilBoxSeenAnswered(kHelpNoticeTitle, outputBeforeBox));
            break;
        case FileDialog:
            ASSERT_TRUE(keyOn(boxWindow, "key", "Escape"));
            ASSERT_TRUE(WaitForWindowToClose("Save As"));
            break;
        }
        ASSERT_TRUE(keyOn(mainWindow, "keyup", c.key));
        held = false;
        ASSERT_TRUE(server.RepeatHeldKeys(false));

        Corvenal::LevelFile after;
        ASSERT_TRUE(SaveAs("keys_" + std::to_string(i), after)) << editor->Output();
        const bool space = std::string(c.key) == "space";
        const bool lowKept = after.Objects.size() == 2u;
        const bool movedKept = !after.Objects.empty() && after.Objects[0]->X == kMovedX;
        EXPECT_EQ(space && c.heldFromBefore, !lowKept);
        EXPECT_EQ(!space && c.heldFromBefore, !movedKept);
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.key) + " pressed " + (c.heldFromBefore ? "before" : "during") +
                     " the " + kBoxNames[c.box]);
        holdAndRelease(c, i);
        // What a case that failed part-way left held or up.
        if (held)
            held = !keyOn(mainWindow, "keyup", c.key);
        server.RepeatHeldKeys(false);
        if (c.box == Question && promptShows("key_release_left_up.png", kPollPause))
            Click(kPromptButtonCentres[2], promptButtonY);
        EndWhatACaseLeftUp();
    }
    EXPECT_FALSE(editor->Exited()) << editor->Output();
}

// A person points: with the pointer on the file dialog, a key (Space or F5)
// goes down there, a click on Cancel or on Save ends the dialog, and the key
// comes up over the editor only once the server has repeated it to the
// editor's window. The key was never the board's: the brick below 565 stays
// (Space), the selected brick stays where it was (F5), and Save saved.
TEST_F(EditorSessionTest, AKeyPressedInTheFileDialogIsNotTheBoardsWhenAButtonEndsTheDialog)
{
    if (xwininfo.empty() || xev.empty())
        GTEST_SKIP() << "xwininfo or xev is missing";
    ASSERT_TRUE(WriteKeysLevel("dialog_keys.lvq"));
    ASSERT_NO_FATAL_FAILURE(WaitForBoard("dialog_keys_start.png"));

    // The server repeats the key only while it is held: the names typed
    // before and after must come out as typed.
    bool held = false;
    auto pressAndEnd = [&](const char* key, bool save) {
        const std::string saved = std::string("dialog_saved_") + key;
        ASSERT_TRUE(Click(kOpenButton[0], kOpenButton[1]));
        ASSERT_TRUE(TypeIntoWindow(*editor, "Open", folder.Path("dialog_keys")));
        ASSERT_TRUE(Click(int(kMovedX) + 5, int(kMovedY) + 5));  // selects it
        ASSERT_TRUE(Click(kSaveButton[0], kSaveButton[1]));
        ASSERT_TRUE(FindWindow("Save As"));
        if (save) {
            ASSERT_TRUE(ClickChooserAt(kChooserNameField[0], kChooserNameField[1]));
            ASSERT_TRUE(Tool({xdotool, "type", folder.Path(saved)}));
        }
        const double* button = save ? kChooserSaveButton : kChooserCancelButton;
        ASSERT_TRUE(ClickChooserAt(button[0], button[1] - 40, {}));
        ASSERT_TRUE(server.RepeatHeldKeys(true));
        const ::testing::AssertionResult pressed = Tool({xdotool, "keydown", key});
        held = pressed;
        ASSERT_TRUE(pressed);
        ASSERT_TRUE(ClickChooserAt(button[0], button[1]));
        ASSERT_TRUE(WaitForWindowToClose("Save As"));
        const bool repeated = WaitForRepeatOn(mainWindow, key);
        ASSERT_TRUE(Tool({xdotool, "keyup", key}));
        held = false;
        ASSERT_TRUE(server.RepeatHeldKeys(false));
        ASSERT_TRUE(repeated) << "the server never repeated the key to the editor";

        Corvenal::LevelFile after;
        ASSERT_TRUE(SaveAs(std::string("dialog_keys_") + key + (save ? "_save" : "_cancel"), after))
            << editor->Output();
        EXPECT_EQ(2u, after.Objects.size()) << "Space took the low brick";
        EXPECT_TRUE(!after.Objects.empty() && after.Objects[0]->X == kMovedX)
            << "F5 moved the brick";
        if (save) {
            // Space, pressed in the name field, typed itself into the name.
            const std::string file = FileStartingWith(folder.Root(), saved);
            Corvenal::LevelFile savedLevel;
            EXPECT_TRUE(!file.empty() &&
                        Corvenal::EditorLevelData::ReadLevel(folder.Path(file), savedLevel))
                << "nothing saved";
            EXPECT_EQ(2u, savedLevel.Objects.size());
        }
    };
    for (const char* key : {"space", "F5"}) {
        for (bool save : {false, true}) {
            SCOPED_TRACE(std::string(key) + ", the dialog ended by " + (save ? "Save" : "Cancel"));
            pressAndEnd(key, save);
            // What a case that failed part-way left held or up.
            if (held)
                held = !RunTool({timeout, ToolTimeLimit(), xdotool, "keyup", key});
            server.RepeatHeldKeys(false);
            EndWhatACaseLeftUp();
        }
    }
    EXPECT_FALSE(editor->Exited()) << editor->Output();
}

// With no window manager to place them, a message box stands centred on
// the window that owns it, moved as little as needed to lie inside the
// screen: the help notice over the editor, and the file dialog's two boxes
// (a folder that does not exist, a file that does) over the dialog. The
// editor is looked at where it starts and moved so far right that a box
// centred on it would cross the screen's edge.
TEST_F(EditorSessionTest, BoxesStandCentredOnTheirOwnerInsideTheScreen)
{
    if (xwininfo.empty())
        GTEST_SKIP() << "xwininfo is missing";
    const int screenWidth = server.Width(), screenHeight = server.Height();
    const int kMovedEditor[2] = {screenWidth - 424, 100};
    folder.WriteText("there.lvq", LevelFile::EncodeLevel(1, std::vector<ObjectTemplate>()));

    ASSERT_NO_FATAL_FAILURE(WaitForBoard("box_place_start.png"));
    auto waitForBox = [&](const std::string& title, TopLevelWindow* box) {
        const auto end = std::chrono::steady_clock::now() + kEventPatience;
        while (!FindTopLevelWindow(title, WindowKind::MessageBox, box)) {
            if (editor->Exited() || std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(kPollPause);
        }
        return true;
    };
    // Centred on the owner, then moved inside the screen.
    auto placeFor = [&](const TopLevelWindow& box, const TopLevelWindow& owner) {
        int x = owner.x + (owner.width - box.width) / 2;
        int y = owner.y + (owner.height - box.height) / 2;
        x = std::max(0, std::min(x, screenWidth - box.width));
        y = std::max(0, std::min(y, screenHeight - box.height));
        return std::make_pair(x, y);
    };
    // A box may show for a moment where it was first put before it is
    // moved: it is looked at once it stands still where it belongs, or when
    // the patience has run out.
    auto expectPlaced = [&](TopLevelWindow& box, const TopLevelWindow& owner,
                            const std::string& what) {
        const auto end = std::chrono::steady_clock::now() + kEventPatience;
        while (placeFor(box, owner) != std::make_pair(box.x, box.y) &&
               std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(kPollPause);
            FindTopLevelWindow(box.title, WindowKind::MessageBox, &box);
        }
        const std::pair<int, int> place = placeFor(box, owner);
        EXPECT_EQ(place.first, box.x) << what;
        EXPECT_EQ(place.second, box.y) << what;
        EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.width <= screenWidth &&
                    box.y + box.height <= screenHeight)
            << what << " leaves the screen";
        EXPECT_TRUE(box.x < owner.x + owner.width && owner.x < box.x + box.width &&
                    box.y < owner.y + owner.height && owner.y < box.y + box.height)
            << what << " is not over its owner";
    };
    auto answer = [&](const TopLevelWindow& box, const char* key) {
        ASSERT_TRUE(AnswerBox(box.id, box.title, key));
    };
    auto noticeCase = [&](int place, const std::string& where) {
        TopLevelWindow editorWindow, notice;
        ASSERT_TRUE(FindTopLevelWindow(kMainTitle, WindowKind::Program, &editorWindow));
        ASSERT_TRUE(Click(kHelpButton[0], kHelpButton[1]));
        ASSERT_TRUE(waitForBox(kHelpNoticeTitle, &notice)) << editor->Output();
        expectPlaced(notice, editorWindow, "the help notice, " + where);
        RunTool({timeout, ToolTimeLimit(), import, "-window", "root",
                 kShotFolder + "/box_place_notice_" + std::to_string(place) + ".png"});
        answer(notice, "Return");
    };
    // Each of the chooser's boxes, asked for by a name typed into a chooser
    // of its own, is looked at and answered.
    const struct ChooserBox {
        std::string name;
        const char* words;
        const char* what;
        const char* answerKey;
        const char* shot;
    } chooserBoxes[] = {
        {folder.Path("no-such-folder/level"), "Path does not exist.", "the missing folder box",
         "Return", "missing_folder"},
        {folder.Path("there.lvq"), "there.lvq already exists.", "the replace question", "Escape",
         "replace"},
    };
    auto chooserBoxCase = [&](const ChooserBox& asked, int place, const std::string& what) {
        ASSERT_TRUE(Click(kSaveButton[0], kSaveButton[1]));
        ASSERT_TRUE(FindWindow("Save As"));
        TopLevelWindow chooser, box;
        ASSERT_TRUE(FindTopLevelWindow("Save As", WindowKind::Program, &chooser));
        ASSERT_TRUE(FocusWindow("Save As"));
        ASSERT_TRUE(TypeAndEnter(asked.name));
        ASSERT_TRUE(waitForBox("Save As", &box));
        ASSERT_TRUE(editor->WaitForOutput(asked.words, kEventPatience)) << editor->Output();
        expectPlaced(box, chooser, what);
        RunTool({timeout, ToolTimeLimit(), import, "-window", "root",
                 kShotFolder + "/box_place_" + asked.shot + "_" + std::to_string(place) + ".png"});
        answer(box, asked.answerKey);
        ASSERT_TRUE(Tool({xdotool, "windowfocus", "--sync", chooser.id, "key", "Escape"}));
        ASSERT_TRUE(WaitForWindowToClose("Save As"));
    };
    for (int place = 0; place < 2; ++place) {
        const std::string where = place == 0 ? "where the editor starts" : "the editor moved right";
        // The cases that follow are about the editor standing there.
        if (place == 1) {
            ASSERT_TRUE(Tool({xdotool, "windowmove", "--sync", mainWindow,
                              std::to_string(kMovedEditor[0]), std::to_string(kMovedEditor[1])}));
        }
        {
            SCOPED_TRACE("the help notice, " + where);
            noticeCase(place, where);
            EndWhatACaseLeftUp();
        }
        for (const ChooserBox& asked : chooserBoxes) {
            const std::string what = std::string(asked.what) + ", " + where;
            SCOPED_TRACE(what);
            chooserBoxCase(asked, place, what);
            EndWhatACaseLeftUp();
        }
    }
    EXPECT_FALSE(editor->Exited()) << editor->Output();
}

// A name the file dialog did not take is given back to be typed over, its
// text selected, whether it was sent with Return or with a click on Save:
// after No to the replace question, and after the notice that a folder
// does not exist. The name typed next is saved, with no second box.
TEST_F(EditorSessionTest, ANameTheFileDialogDidNotTakeIsGivenBackToBeTypedOver)
{
    if (xwininfo.empty())
        GTEST_SKIP() << "xwininfo is missing";
    folder.WriteText("there.lvq", LevelFile::EncodeLevel(1, std::vector<ObjectTemplate>()));
    const struct {
        const char* what;
        std::string name;
        bool clickSave;
        const char* answerKey;
    } cases[] = {
        {"No to the replace question, asked by Return", folder.Path("there"), false, "Escape"},
        {"No to the replace question, asked by a click on Save", folder.Path("there"), true,
         "Escape"},
        {"the missing folder notice, after Return", folder.Path("no-such-folder/level"), false,
         "Return"},
        {"the missing folder notice, after a click on Save", folder.Path("no-such-folder/level"),
         true, "Return"},
    };
    auto typeOver = [&](const auto& c, size_t i) {
        ASSERT_TRUE(Click(kSaveButton[0], kSaveButton[1]));
        std::string chooser;
        ASSERT_TRUE(FindWindow("Save As", &chooser));
        ASSERT_TRUE(Tool({xdotool, "windowfocus", "--sync", chooser}));
        if (c.clickSave) {
            ASSERT_TRUE(Tool({xdotool, "type", c.name}));
            ASSERT_TRUE(ClickChooserAt(kChooserSaveButton[0], kChooserSaveButton[1]));
        } else {
            ASSERT_TRUE(TypeAndEnter(c.name));
        }
        std::string box;
        ASSERT_TRUE(FindQuestionBox(&box)) << "no box";
        ASSERT_TRUE(AnswerBox(box, "Save As", c.answerKey));
        RunTool({timeout, ToolTimeLimit(), import, "-window", "root",
                 kShotFolder + "/given_back_" + std::to_string(i) + ".png"});

        const size_t answered = editor->Output().size();
        const std::string typed = "typed_over_" + std::to_string(i);
        const std::string path = folder.Path(typed + ".lvq");
        ASSERT_TRUE(Tool({xdotool, "windowfocus", "--sync", chooser}));
        ASSERT_TRUE(TypeAndEnter(folder.Path(typed)));
        auto askedAgain = [&] {
            return editor->WaitForOutput("MessageBox [Save As]", kPollPause, answered);
        };
        WaitUntil([&] { return Exists(path) || askedAgain(); }, kEventPatience);
        ASSERT_FALSE(askedAgain()) << "the typed name did not replace the one given back\n"
                                   << editor->Output();
        ASSERT_TRUE(WaitForFile(path)) << editor->Output();
        ASSERT_TRUE(WaitForWindowToClose("Save As"));
    };
    ASSERT_NO_FATAL_FAILURE(WaitForBoard("typed_over_start.png"));
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(cases[i].what);
        typeOver(cases[i], i);
        EndWhatACaseLeftUp();
    }
    EXPECT_FALSE(editor->Exited()) << editor->Output();
}

// The same session on a desktop, where openbox frames, stacks and focuses
// the windows.
class EditorOnADesktopTest : public EditorSessionTest {
protected:
    EditorOnADesktopTest() { withWindowManager = true; }
};

// A file dialog is modal for the editor, as an owned dialog is on Windows:
// a click on the editor while the dialog is up leaves the dialog above it
// and the keyboard with the dialog, so Escape closes it.
TEST_F(EditorOnADesktopTest, AFileDialogStaysAboveTheEditorWithTheKeyboardWhenTheEditorIsClicked)
{
    const struct {
        const char* title;
        const int* button;
        const char* shot;
    } cases[] = {{"Save As", kSaveButton, "desktop_save_as.png"},
                 {"Open", kOpenButton, "desktop_open.png"}};
    // A point of the field that the dialog, centred on the screen, leaves
    // free, and one beside it.
    const int kFieldPoint[2] = {40, 40};
    const int kBesideIt[2] = {40, 80};
    auto clickTheEditor = [&](const auto& c) {
        ASSERT_TRUE(Click(c.button[0], c.button[1]));
        std::string dialog;
        ASSERT_TRUE(FindWindow(c.title, &dialog));
        ASSERT_TRUE(Click(kFieldPoint[0], kFieldPoint[1]));
        // The manager holds the pointer still until it has acted on the
        // click: once the pointer moves on, the click has been taken in.
        ASSERT_TRUE(MovePointerTo(mainWindow, kBesideIt[0], kBesideIt[1]));
        RunTool({timeout, ToolTimeLimit(), import, "-window", "root", kShotFolder + "/" + c.shot});
        const std::vector<unsigned long> stack = WindowManager::StackedBottomToTop();
        auto height = [&](const std::string& window) {
            return std::find(stack.begin(), stack.end(), std::stoul(window)) - stack.begin();
        };
        EXPECT_GT(height(dialog), height(mainWindow)) << "the editor was raised over the dialog";
        ASSERT_TRUE(Tool({xdotool, "key", "Escape"}));
        ASSERT_TRUE(WaitForWindowToClose(c.title)) << "Escape did not reach the dialog";
    };
    ASSERT_NO_FATAL_FAILURE(WaitForBoard("desktop_start.png"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        clickTheEditor(c);
        EndWhatACaseLeftUp();
    }
    EXPECT_FALSE(editor->Exited()) << editor->Output();
}

// What the editor shows over its board while a test acts on it: a file
// dialog, or a message box (the help notice).
struct ShownOverTheEditor {
    const char* name;
    const int* button;
    const char* title;
    bool box;
};

const ShownOverTheEditor kShownOverTheEditor[] = {
    {"SaveAs", kSaveButton, "Save As", false},
    {"Open", kOpenButton, "Open", false},
    {"HelpNotice", kHelpButton, kHelpNoticeTitle, true},
};

std::string ShownName(const ::testing::TestParamInfo<ShownOverTheEditor>& info)
{
    return info.param.name;
}

void PrintTo(const ShownOverTheEditor& shown, std::ostream* out)
{
    *out << shown.name;
}

class EditorWithSomethingUpTest : public EditorOnADesktopTest,
                                  public ::testing::WithParamInterface<ShownOverTheEditor> {
protected:
    // Shows the parameter's dialog or box; the failure says why it did not
    // come.
    ::testing::AssertionResult ShowIt(std::string* window)
    {
        const ShownOverTheEditor& shown = GetParam();
        const ::testing::AssertionResult clicked = Click(shown.button[0], shown.button[1]);
        if (!clicked)
            return clicked;
        if (!shown.box)
            return FindWindow(shown.title, window);
        // The manager's frame holds the box, which has no class.
        TopLevelWindow frame, box;
        WaitUntil(
            [&] {
                return editor->Exited() ||
                       FindOuterWindow(shown.title, &frame, &box, WindowKind::MessageBox);
            },
            kEventPatience);
        *window = box.id;
        if (!box.id.empty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no framed box \"" << shown.title << "\" within "
                                             << Seconds(kEventPatience) << "\n"
                                             << editor->Output();
    }
    // Ends it as a person would: the dialog cancelled, the box answered.
    ::testing::AssertionResult EndIt(const std::string& window)
    {
        const ShownOverTheEditor& shown = GetParam();
        if (shown.box)
            return AnswerBox(window, shown.title, "Return");
        const ::testing::AssertionResult cancelled =
            Tool({xdotool, "windowfocus", "--sync", window, "key", "Escape"});
        if (!cancelled)
            return cancelled;
        if (WaitForWindowToClose(shown.title))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "\"" << shown.title << "\" stayed after Escape";
    }
};

// The editor is disabled while a file dialog or a box of its own is up, as an
// owner is on Windows: a click on its frame's close button meanwhile is
// dropped, so the editor stays once the dialog is cancelled or the box
// answered, with the bricks placed before. A click there once nothing is up
// ends it.
TEST_P(EditorWithSomethingUpTest, AClickOnTheEditorsCloseButtonMeanwhileIsDropped)
{
    const std::string name = GetParam().name;
    ASSERT_NO_FATAL_FAILURE(PlaceTwoBricks("close_while_up_" + name + "_start.png"));
    std::string shown;
    ASSERT_TRUE(ShowIt(&shown));
    WindowManager::FrameHandles editorFrame;
    ASSERT_TRUE(WindowManager::FindFrameHandles(kMainTitle, &editorFrame));
    ASSERT_TRUE(ClickAt(editorFrame.closeX, editorFrame.closeY));
    // The manager sends the close as the button comes up, at its own pace;
    // what ends the dialog or box must come after it.
    ASSERT_TRUE(WindowManager::HasCaughtUp()) << "the manager answered no request";
    RunTool({timeout, ToolTimeLimit(), import, "-window", "root",
             kShotFolder + "/close_while_up_" + name + ".png"});
    ASSERT_TRUE(EndIt(shown));

    Corvenal::LevelFile after;
    ASSERT_TRUE(SaveAs("after", after)) << "the editor ended\n" << editor->Output();
    EXPECT_EQ(2u, after.Objects.size());
    ASSERT_TRUE(ClickAt(editorFrame.closeX, editorFrame.closeY));
    EXPECT_EQ(0, editor->WaitForExit(kEventPatience))
        << "a close with nothing up did not end the editor\n"
        << editor->Output();
}

// SIGTERM ends the editor while a dialog or a box is up, as it does at any
// other time.
TEST_P(EditorWithSomethingUpTest, SigtermMeanwhileEndsTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(
        WaitForBoard("sigterm_while_up_" + std::string(GetParam().name) + "_start.png"));
    std::string shown;
    ASSERT_TRUE(ShowIt(&shown));
    ASSERT_TRUE(editor->Signal(SIGTERM));
    EXPECT_EQ(0, editor->WaitForExit(kEventPatience)) << editor->Output();
}

INSTANTIATE_TEST_SUITE_P(Shown, EditorWithSomethingUpTest, ::testing::ValuesIn(kShownOverTheEditor),
                         ShownName);

// A file dialog dragged by its title bar over the editor and back leaves no
// copies of itself behind: the part of the editor it uncovered shows what it
// showed before, while the dialog is still up.
TEST_F(EditorOnADesktopTest, APartOfTheEditorAFileDialogUncoversShowsItsPictureAgain)
{
    // How far up the dialog is dragged, over the board it left free.
    const int kDragHeight = 100;
    const int kDragSteps = 10;
    ASSERT_NO_FATAL_FAILURE(WaitForBoard("uncovered_start.png"));
    ASSERT_TRUE(Click(kSaveButton[0], kSaveButton[1]));
    ASSERT_TRUE(FindWindow("Save As"));
    ASSERT_TRUE(CaptureTitledUntil("Save As", kShotFolder + "/uncovered_dialog.png",
                                   [](const ImageLib::Image& s) {
                                       return ShareOfColour(s, kDialogFace) >= kDialogFaceShare;
                                   }));
    TopLevelWindow editorFrame, editorWindow, dialog;
    ASSERT_TRUE(FindOuterWindow(kMainTitle, &editorFrame, &editorWindow));
    ASSERT_TRUE(FindOuterWindow("Save As", &dialog));
    // The strip above the dialog that the drag covers, in the editor's
    // coordinates.
    const int stripLeft = dialog.x - editorWindow.x;
    const int stripTop = dialog.y - kDragHeight - editorWindow.y;
    ASSERT_GE(stripLeft, 0);
    ASSERT_GE(stripTop, 0);
    ASSERT_LE(stripLeft + dialog.width, editorWindow.width);
    const std::string before = kShotFolder + "/uncovered_before.png";
    ASSERT_TRUE(CaptureMain(before));
    std::unique_ptr<ImageLib::Image> beforeShot = ReadPng(before);
    ASSERT_TRUE(beforeShot);

    WindowManager::FrameHandles handles;
    ASSERT_TRUE(WindowManager::FindFrameHandles("Save As", &handles));
    auto dragTo = [&](int fromY, int toY) {
        for (int step = 1; step <= kDragSteps; ++step) {
            if (!MovePointerTo(handles.titleX, fromY + (toY - fromY) * step / kDragSteps))
                return false;
        }
        return true;
    };
    auto dialogAt = [&](int y) {
        return WaitUntil(
            [&] {
                TopLevelWindow now;
                return FindOuterWindow("Save As", &now) && now.y == y;
            },
            kEventPatience);
    };
    ASSERT_TRUE(MovePointerTo(handles.titleX, handles.titleY));
    ASSERT_TRUE(Tool({xdotool, "mousedown", "1"}));
    ASSERT_TRUE(dragTo(handles.titleY, handles.titleY - kDragHeight));
    ASSERT_TRUE(dialogAt(dialog.y - kDragHeight)) << "the dialog was not dragged up";
    RunTool({timeout, ToolTimeLimit(), import, "-window", "root",
             kShotFolder + "/uncovered_dragged.png"});
    ASSERT_TRUE(dragTo(handles.titleY - kDragHeight, handles.titleY));
    ASSERT_TRUE(Tool({xdotool, "mouseup", "1"}));
    ASSERT_TRUE(dialogAt(dialog.y)) << "the dialog was not dragged back";

    auto stripDifference = [&](const ImageLib::Image& shot) {
        int differing = 0;
        for (int y = stripTop; y < stripTop + kDragHeight; ++y) {
            for (int x = stripLeft; x < stripLeft + dialog.width; ++x)
                differing += PixelOf(shot, x, y) != PixelOf(*beforeShot, x, y) ? 1 : 0;
        }
        return differing;
    };
    const std::string after = kShotFolder + "/uncovered_after.png";
    EXPECT_TRUE(CaptureMainUntil(after, [&](const ImageLib::Image& s) {
        return stripDifference(s) == 0;
    })) << "the uncovered part keeps the dialog's picture";
    EXPECT_TRUE(FindWindow("Save As"));
    std::unique_ptr<ImageLib::Image> afterShot = ReadPng(after);
    if (afterShot) {
        EXPECT_EQ(0, stripDifference(*afterShot)) << "pixels changed in the uncovered strip";
    }
    EXPECT_FALSE(editor->Exited()) << editor->Output();
}

// A box over the file dialog answered from the keyboard.
struct BoxAnsweredByKey {
    const char* name;
    const char* typed;  // in the test's folder
    const char* key;
    int answer;  // IDNO, IDOK
};

const BoxAnsweredByKey kBoxesAnsweredByKey[] = {
    {"ReplaceQuestionByEscape", "there", "Escape", 7},
    {"MissingFolderNoticeByReturn", "no-such-folder/level", "Return", 1},
};

std::string BoxAnsweredName(const ::testing::TestParamInfo<BoxAnsweredByKey>& info)
{
    return info.param.name;
}

void PrintTo(const BoxAnsweredByKey& box, std::ostream* out)
{
    *out << box.name;
}

class BoxOverTheFileDialogTest : public EditorSessionTest,
                                 public ::testing::WithParamInterface<BoxAnsweredByKey> {};

// A box over a file dialog takes the keyboard as it shows, without a window
// manager too, as it does on Windows: Escape answers the replace question
// No and Return the notice that a folder does not exist; the dialog stays,
// and takes the keyboard back, so that Escape then closes it.
TEST_P(BoxOverTheFileDialogTest, TakesTheKeyboardWithoutAWindowManagerAndGivesItBack)
{
    if (xwininfo.empty())
        GTEST_SKIP() << "xwininfo is missing";
    const BoxAnsweredByKey& c = GetParam();
    folder.WriteText("there.lvq", LevelFile::EncodeLevel(1, std::vector<ObjectTemplate>()));
    ASSERT_NO_FATAL_FAILURE(WaitForBoard(std::string("box_keyboard_") + c.name + "_start.png"));
    ASSERT_TRUE(Click(kSaveButton[0], kSaveButton[1]));
    std::string chooser;
    ASSERT_TRUE(FindWindow("Save As", &chooser));
    ASSERT_TRUE(Tool({xdotool, "windowfocus", "--sync", chooser}));
    ASSERT_TRUE(TypeAndEnter(folder.Path(c.typed)));
    std::string box;
    ASSERT_TRUE(FindQuestionBox(&box)) << "no box";
    auto hasKeyboard = [](const std::string& window) {
        return WaitUntil([&] { return KeyboardFocusWindow() == std::stoul(window, nullptr, 0); },
                         kEventPatience);
    };
    ASSERT_TRUE(hasKeyboard(box)) << "the box did not take the keyboard";
    RunTool({timeout, ToolTimeLimit(), import, "-window", "root",
             kShotFolder + "/box_keyboard_" + c.name + ".png"});

    const size_t seen = editor->Output().size();
    ASSERT_TRUE(Tool({xdotool, "key", c.key}));
    ASSERT_TRUE(editor->WaitForOutput("MessageBox [Save As] answered " + std::to_string(c.answer),
                                      kEventPatience, seen))
        << editor->Output();
    EXPECT_TRUE(hasKeyboard(chooser)) << "the dialog did not get the keyboard back";
    ASSERT_TRUE(Tool({xdotool, "key", "Escape"}));
    EXPECT_TRUE(WaitForWindowToClose("Save As"));
    EXPECT_FALSE(editor->Exited()) << editor->Output();
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxOverTheFileDialogTest, ::testing::ValuesIn(kBoxesAnsweredByKey),
                         BoxAnsweredName);

}  // namespace
