// The file list of the custom level dialog: folders before files of the
// extension, ticks and folder moves by click, the climb to the root, non-ASCII
// names, hover rows and the wheel.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "MenusTestApp.h"
#include "framework/widgets/ListWidgetListener.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "game/text/FileListWidget.h"
#include "game/text/UnicodeFont.h"
#include "platform/kernel32/Files.h"
#include "support/TestFolder.h"

using namespace Tessarine;

namespace {

// Runs a FileListWidget over real folders that each test makes, feeding it mouse events directly
// and comparing its rows, ticks, folder and scroll position. The fixture wires the list to a
// counting listener, a font and a scrollbar; Make builds the files, Open fills the list, and Rows
// turns it into text to compare. Clicks act on the row under the pointer, so a mouse move has to
// come before each press. Paths taken from the list go through VellTranslatePath before the host's
// file system sees them.
class CountingListener : public Vell::ListWidgetListener {
public:
    int hoverChanges = 0;
    int detached = 0;
    void ListHoverLineChanged(int, int, int) override { ++hoverChanges; }
    void ListDetached(int) override { ++detached; }
};

class FileListWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The extension is given without its dot. It has to be set before a folder is opened,
        // because the rows are chosen then.
        mList.mExtension = u"lvq";
        // The link is made here because the scrollbar is constructed after the list, from the
        // list's address.
        mList.mScrollbar = &mScrollbar;
        mList.Resize(0, 0, 240, 190);
    }

    // Gives each row as its kind and text, where 1 is UP, 2 a folder and 3 a file: "2:sub", for
    // example.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < mList.ItemCount(); ++i) {
            std::string text = UnicodeFont::ToNarrow(mList.ItemText(i));
            rows.push_back(std::to_string(mList.ItemKind(i)) + ":" + text);
        }
        return rows;
    }

    // A file's content is its own relative path, so reading it back tells which file a path really
    // led to. Parent folders must be made first.
    void Make(const std::string& relative, bool folder)
    {
        if (folder)
            mkdir(mFolder.Path(relative).c_str(), 0700);
        else
            mFolder.WriteText(relative, relative);
    }

    // Drops the folder held before, so that the new path is not joined to it.
    void Open(const std::string& folder)
    {
        mList.mFolder.clear();
        mList.EnterFolder(UnicodeFont::ToWide(folder));
    }

    // A double click reaches the list as a click and then a double click.
    void DoubleClickRow(int row)
    {
        // The move picks the row, as the presses pass a y of 0. The point lies two pixels inside
        // the row and counts from the top of the list, so it fits the row number only while the
        // list is not scrolled.
        mList.OnMouseMove(10, FileListWidget::Inset + row * mList.mLineHeight + 2);
        mList.OnMouseDown(10, 0, 1);
        // The last argument is the click count, 2 for the second press.
        mList.OnMouseDown(10, 0, 2);
    }

    void ClickRow(int row)
    {
        mList.OnMouseMove(10, FileListWidget::Inset + row * mList.mLineHeight + 2);
        mList.OnMouseDown(10, 0, 1);
    }

    // The order of these members matters: the list takes the addresses of the listener and the
    // font, and the scrollbar that of the list. Members are destroyed in reverse, so each outlives
    // its user.
    TestFolder mFolder{"game_menus_files"};
    CountingListener mListener;
    UnicodeFont mFont;
    FileListWidget mList{2, &mListener, &mFont};
    Vell::ScrollbarWidget mScrollbar{3, &mList};
};

TEST_F(FileListWidgetTest, FoldersThenFilesOfTheExtensionInSearchOrder)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, bool>> entries;
        std::u16string extension;
        std::vector<std::string> rows;
    };
    // The mixed-case names show that matching and sorting ignore letter case: "Zed.LVQ" counts as
    // lvq and comes after "beta.lvq", though a plain byte comparison would put capital Z first.
    // The extension is what follows the last dot, so "note.lvq.txt" is left out.
    const std::vector<Case> cases = {
        {"empty folder", {}, u"lvq", {"1:UP"}},
        {"folders b and a, other files",
         {{"b", true}, {"a", true}, {"x.txt", false}},
         u"lvq",
         {"1:UP", "2:a", "2:b"}},
        {"case and order",
         {{"Zed.LVQ", false},
          {"beta.lvq", false},
          {"Alpha.lvq", false},
          {"sub", true},
          {"note.lvq.txt", false}},
         u"lvq",
         {"1:UP", "2:sub", "3:Alpha.lvq", "3:beta.lvq", "3:Zed.LVQ"}},
        {"no extension lists every file",
         {{"one.txt", false}, {"two", false}},
         u"",
         {"1:UP", "3:one.txt", "3:two"}},
    };
    int round = 0;
    for (const Case& c : cases) {
        // Each case gets a folder of its own, so entries from earlier cases cannot show up in its
        // rows.
        const std::string folder = "case" + std::to_string(round++);
        Make(folder, true);
        for (const auto& entry : c.entries)
            Make(folder + "/" + entry.first, entry.second);
        mList.mExtension = c.extension;
        Open(mFolder.Path(folder));
        EXPECT_EQ(c.rows, Rows()) << c.what;
    }
    // UP remains even here, so the player can still get out.
    Open(mFolder.Path("not there"));
    EXPECT_EQ((std::vector<std::string>{"1:UP"}), Rows()) << "a folder that cannot be searched";
    // The scrollbar's range follows the row count, here the single UP row.
    EXPECT_EQ(1.0, mScrollbar.mMaxValue);
}

TEST_F(FileListWidgetTest, ClicksTickFilesAndDoubleClicksMoveBetweenFolders)
{
    Make("top", true);
    Make("top/inner", true);
    Make("top/level.lvq", false);
    Make("top/inner/deep.lvq", false);
    Open(mFolder.Path("top"));
    ASSERT_EQ((std::vector<std::string>{"1:UP", "2:inner", "3:level.lvq"}), Rows());

    ClickRow(0);
    ClickRow(1);
    EXPECT_FALSE(mList.IsChecked(0) || mList.IsChecked(1))
        << "a click on UP or a folder ticks nothing";
    ClickRow(2);
    EXPECT_TRUE(mList.IsChecked(2));
    // The row is ticked already, so the first press unticks it. Had the second press toggled too,
    // the tick would be back.
    DoubleClickRow(2);
    EXPECT_FALSE(mList.IsChecked(2))
        << "a double click on a file toggles it once, with its first click";
    EXPECT_EQ(mFolder.Path("top"), UnicodeFont::ToNarrow(mList.mFolder));

    DoubleClickRow(1);
    EXPECT_EQ(mFolder.Path("top") + "\\inner", UnicodeFont::ToNarrow(mList.mFolder));
    EXPECT_EQ((std::vector<std::string>{"1:UP", "3:deep.lvq"}), Rows())
        << "entering drops every tick";
    // The content shows that the path with backslashes leads to the file in the inner folder once
    // translated.
    EXPECT_EQ("top/inner/deep.lvq",
              ReadBytes(VellTranslatePath(UnicodeFont::ToNarrow(mList.ItemPath(1)).c_str())));

    DoubleClickRow(0);
    EXPECT_EQ(mFolder.Path("top"), UnicodeFont::ToNarrow(mList.mFolder));
    EXPECT_FALSE(mList.IsChecked(2));

    // Without a listener the list ignores clicks.
    mList.mListener = nullptr;
    ClickRow(2);
    EXPECT_FALSE(mList.IsChecked(2));
}

TEST_F(FileListWidgetTest, UpClimbsToTheRootAndStopsThere)
{
    Open(mFolder.Path(""));
    std::string previous = UnicodeFont::ToNarrow(mList.mFolder);
    int steps = 0;
    // The bound ends the test should UP move back and forth without reaching the root.
    for (; steps < 64; ++steps) {
        DoubleClickRow(0);
        std::string now = UnicodeFont::ToNarrow(mList.mFolder);
        // At the root UP leaves the folder as it was, which ends the climb.
        if (now == previous)
            break;
        EXPECT_LT(now.size(), previous.size());
        previous = now;
    }
    EXPECT_EQ("/", previous);
    EXPECT_GE(steps, 2);
    EXPECT_GT(mList.ItemCount(), 2) << "the root lists its folders";
    // Needs a /tmp folder on the machine. Entering it checks that a name is joined properly to the
    // bare root.
    int tmp = mList.FindItem(u"tmp");
    ASSERT_NE(-1, tmp);
    DoubleClickRow(tmp);
    EXPECT_EQ("/tmp", VellTranslatePath(UnicodeFont::ToNarrow(mList.mFolder).c_str()));
}

TEST_F(FileListWidgetTest, NonAsciiNamesListInTheAnsiCodePageAndOpen)
{
    Make("names", true);
    Make("names/caf\xC3\xA9.lvq", false);               // e-acute: in the code page
    Make("names/\xE5\x85\xB3\xE5\x8D\xA1.lvq", false);  // two CJK characters: not in it
    // The literal is split because b and e are hex digits, which would otherwise be read as part
    // of the escape before them.
    Make(
        "names/\xC3\x9C"
        "ber",
        true);
    Open(mFolder.Path("names"));
    ASSERT_EQ(4, mList.ItemCount());
    EXPECT_EQ(u"\u00dcber", mList.ItemText(1));
    // Each character outside the code page becomes one question mark, and a question mark sorts
    // before the letter c.
    EXPECT_EQ(u"??.lvq", mList.ItemText(2));
    EXPECT_EQ(u"caf\u00e9.lvq", mList.ItemText(3));
    // Row 2 is the harder one: its path holds question marks in place of the real name and must
    // still lead to the file.
    for (int row = 2; row <= 3; ++row) {
        std::string narrow = UnicodeFont::ToNarrow(mList.ItemPath(row));
        FILE* file = VellFileOpen(narrow.c_str(), "rb");
        ASSERT_NE(nullptr, file) << narrow;
        fclose(file);
    }
    EXPECT_EQ("names/caf\xC3\xA9.lvq",
              ReadBytes(VellTranslatePath(UnicodeFont::ToNarrow(mList.ItemPath(3)).c_str())));
    DoubleClickRow(1);
    EXPECT_EQ((std::vector<std::string>{"1:UP"}), Rows()) << "a folder with a non-ASCII name opens";
    EXPECT_EQ(mFolder.Path("names/\xC3\x9C"
                           "ber"),
              VellTranslatePath(UnicodeFont::ToNarrow(mList.mFolder).c_str()));
    // A new file named in the code page is made with its UTF-8 name.
    WriteBytes(VellTranslatePath((UnicodeFont::ToNarrow(mList.mFolder) + "\\n\xE9w.lvq").c_str()),
               "x");
    // The single code page byte E9 in the name has become the UTF-8 pair C3 A9 on disk.
    EXPECT_EQ("x", ReadBytes(mFolder.Path("names/\xC3\x9C"
                                          "ber/n\xC3\xA9w.lvq")));
}

TEST_F(FileListWidgetTest, HoverRowsVisibleRowsAndTheWheel)
{
    Make("many", true);
    for (int i = 0; i < 30; ++i) {
        char name[32];
        snprintf(name, sizeof name, "many/level%02d.lvq", i);
        Make(name, false);
    }
    mScrollbar.SetHideWhenUnscrollable(true);
    Open(mFolder.Path("many"));
    // Thirty files and UP.
    ASSERT_EQ(31, mList.ItemCount());
    // Rows are 16 pixels high inside a 4 pixel inset at top and bottom: (190 - 8) / 16 = 11.375.
    EXPECT_DOUBLE_EQ(11.375, mList.mVisibleRows);
    EXPECT_TRUE(mScrollbar.mVisible);

    struct Hover {
        int y;
        int row;
    };
    // The row is (y - 4) / 16 with the fraction cut off towards zero: 19 gives 0, 20 gives 1 and
    // 185 gives 11. That is why y 0, above the first row, still counts as row 0, while -13 gives
    // -1.
    for (const Hover& h :
         std::vector<Hover>{{0, 0}, {3, 0}, {4, 0}, {19, 0}, {20, 1}, {-13, -1}, {185, 11}}) {
        mList.OnMouseMove(10, h.y);
        EXPECT_EQ(h.row, mList.mHoverRow) << "y " << h.y;
    }
    int changes = mListener.hoverChanges;
    mList.OnMouseMove(10, 185);
    EXPECT_EQ(changes, mListener.hoverChanges) << "no change, no report";
    mList.OnMouseLeave();
    EXPECT_EQ(-1, mList.mHoverRow);

    struct Wheel {
        int notches;
        double first;
    };
    // The furthest scroll puts the last row's lower edge at the bottom: 19.625.
    const double last = 31 - 11.375;
    // One event moves five rows whatever its size, so -3 goes from 5 to 10. Downwards 15 + 5 is
    // held at 19.625, and on the way back 4.625 - 5 is held at 0.
    for (const Wheel& w : std::vector<Wheel>{{-1, 5},
                                             {-3, 10},
                                             {-1, 15},
                                             {-1, last},
                                             {-1, last},
                                             {2, last - 5},
                                             {1, last - 10},
                                             {1, last - 15},
                                             {1, 0},
                                             {1, 0}}) {
        mList.OnMouseWheel(w.notches);
        EXPECT_DOUBLE_EQ(w.first, mList.mFirstRow) << "after " << w.notches;
    }
    mList.OnMouseWheel(-1);
    // y 4 is the top of the first row shown, which is row 5 after one step down.
    mList.OnMouseMove(10, 4);
    EXPECT_EQ(5, mList.mHoverRow) << "rows count from the first row shown";

    Make("few", true);
    for (int i = 0; i < 9; ++i)
        Make("few/f" + std::to_string(i) + ".lvq", false);
    Open(mFolder.Path("few"));
    EXPECT_EQ(10, mList.ItemCount());
    // Ten rows are fewer than the 11.375 that fit, so the scrollbar hides, as asked of it above.
    EXPECT_FALSE(mScrollbar.mVisible) << "ten rows fit in 190 pixels";
}

}  // namespace
