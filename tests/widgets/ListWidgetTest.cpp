// List widgets: sorted insertion and row access, lists chained as the columns
// of one table that sort, select, hover and scroll together, row height and
// page size, and drawing.
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "framework/media/MemoryImage.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ListWidgetListener.h"
#include "framework/widgets/ScrollbarWidget.h"

using namespace Vell;
using namespace WidgetTest;

namespace {

class ListLog : public ListWidgetListener {
public:
    EventLog mLog;
    // The code is not logged, so clicks are compared by list id and row alone.
    void ListItemClicked(int id, int row, int code) override
    {
        mLog.push_back("click " + std::to_string(id) + " " + std::to_string(row));
    }
    void ListHoverLineChanged(int id, int oldRow, int newRow) override
    {
        mLog.push_back("hover " + std::to_string(id) + " " + std::to_string(oldRow) + ">" +
                       std::to_string(newRow));
    }
};

std::vector<std::string> Rows(ListWidget& list)
{
    return list.mLines;
}

class TallFont : public FixedFont {
public:
    TallFont() { height = 20; }
    Font* Clone() override { return new TallFont(*this); }
};

TEST(ListWidgetRows, SortedInsertIsCaseInsensitiveAndStable)
{
    FixedFont font;
    ListWidget list(1, &font, nullptr);
    for (const char* text : {"beta", "Alpha", "gamma"})
        list.AppendLine(text, true);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    // AppendLine returns the row where the text landed. "BETA" equals "beta" when case is ignored
    // and goes after it, at 2, so equal rows keep the order in which they were added.
    EXPECT_EQ(list.AppendLine("BETA", true), 2);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"Alpha", "beta", "BETA", "gamma"}));
    EXPECT_EQ(list.IndexOfLine("GAMMA"), 3);
    EXPECT_EQ(list.IndexOfLine("delta"), -1);
    EXPECT_EQ(list.SetLineColorByText("delta", Color(1, 2, 3)), -1);
}

TEST(ListWidgetRows, RowAccessorsIgnoreRowsThatDoNotExist)
{
    FixedFont font;
    ListWidget list(1, &font, nullptr);
    list.AppendLine("one", false);
    EXPECT_EQ(list.RawLineText(5), "");
    EXPECT_EQ(list.LineText(-3), "");
    list.ReplaceLine(9, "x");
    list.DeleteLine(9);
    list.DeleteLine(-1);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"one"}));
}

class ListChainTest : public ManagerTest {
protected:
    FixedFont mFont;
    ListLog mListener;
    ListWidget mFirst{1, &mFont, &mListener};
    // Has no listener on purpose: tests use it to show that a silent column still passes hover and
    // selection on to its neighbours.
    ListWidget mSecond{2, &mFont, nullptr};
    ListWidget mThird{3, &mFont, &mListener};

    void SetUp() override
    {
        // The links are set by hand and must agree in both directions, since a change can start at
        // any column.
        mFirst.mNext = &mSecond;
        mSecond.mPrev = &mFirst;
        mSecond.mNext = &mThird;
        mThird.mPrev = &mSecond;
        int x = 0;
        for (ListWidget* l : {&mFirst, &mSecond, &mThird}) {
            l->Resize(x, 0, 100, 200);
            mManager.AttachChild(l);
            x += 100;
        }
    }
    void TearDown() override { mManager.DetachAllChildren(false, false); }

    void AddRow(const char* a, const char* b, const char* c)
    {
        // Appending to one column adds a row to the whole table, with dashes in the other two. The
        // others are therefore filled with ReplaceLine; appending to them as well would make three
        // rows.
        int row = mFirst.AppendLine(a, false);
        mSecond.ReplaceLine(row, b);
        mThird.ReplaceLine(row, c);
    }
};

TEST_F(ListChainTest, AppendOnOneColumnFillsTheOthersWithADash)
{
    mSecond.AppendLine("mid", false);
    EXPECT_EQ(Rows(mFirst), (std::vector<std::string>{"-"}));
    EXPECT_EQ(Rows(mSecond), (std::vector<std::string>{"mid"}));
    EXPECT_EQ(Rows(mThird), (std::vector<std::string>{"-"}));
}

TEST_F(ListChainTest, SortOrdersTheWholeTableByTheJoinedColumnsAndKeepsTheSelection)
{
    AddRow("b", "2", "x");
    AddRow("a", "9", "y");
    AddRow("b", "1", "z");
    mFirst.SelectLine(1);  // the "a 9 y" row
    // The joined keys are b-2-x, a-9-y and b-1-z. The two "b" rows tie in the first column and are
    // ordered by the second, and the selection moves from 1 to 0 with its row.
    mFirst.SortLines(true);
    EXPECT_EQ(Rows(mFirst), (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_EQ(Rows(mSecond), (std::vector<std::string>{"9", "1", "2"}));
    EXPECT_EQ(Rows(mThird), (std::vector<std::string>{"y", "z", "x"}));
    EXPECT_EQ(mFirst.mSelectIdx, 0);
    EXPECT_EQ(mThird.mSelectIdx, 0);
    // The key starts at the column being sorted, so descending order gives 9, 2, 1. Had it started
    // at the first column, the "b" rows would have come first.
    mSecond.SortLines(false);
    EXPECT_EQ(Rows(mSecond), (std::vector<std::string>{"9", "2", "1"}));
    EXPECT_EQ(Rows(mFirst), (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_EQ(mSecond.mSelectIdx, 0);
}

TEST_F(ListChainTest, MinimumDigitsPadTheSortKey)
{
    mFirst.mNext = nullptr;
    // As plain text "12" sorts before "7". Padded to three digits the keys are "007" and "012",
    // which puts 7 first, while the stored text stays unpadded.
    mFirst.mMinNumericWidth = 3;
    mFirst.AppendLine("7", false);
    mFirst.AppendLine("12", false);
    EXPECT_EQ(mFirst.LineText(0), "007");
    mFirst.SortLines(true);
    EXPECT_EQ(mFirst.RawLineText(0), "7");
    // Restores the link that was cut so that the first column could be tested alone.
    mFirst.mNext = &mSecond;
}

TEST_F(ListChainTest, SelectionFollowsItsRowThroughDeletesAndInserts)
{
    AddRow("a", "1", "x");
    AddRow("c", "2", "y");
    AddRow("e", "3", "z");
    mFirst.SelectLine(1);
    mFirst.DeleteLine(0);
    EXPECT_EQ(mFirst.mSelectIdx, 0);
    EXPECT_EQ(mSecond.mSelectIdx, 0);
    // The rows are now "c" and "e" with "c" selected at 0. "b" goes in above it, so the selected
    // index has to grow to 1 to stay on "c".
    mFirst.AppendLine("b", true);
    EXPECT_EQ(mFirst.mSelectIdx, 1);
    EXPECT_EQ(mFirst.RawLineText(mFirst.mSelectIdx), "c");
    mFirst.DeleteLine(1);
    EXPECT_EQ(mFirst.mSelectIdx, -1);
    mFirst.SelectLine(7);
    EXPECT_EQ(mFirst.mSelectIdx, -1);
}

TEST_F(ListChainTest, HoverIsSharedAcrossTheChainAndReportedPerListener)
{
    for (int i = 0; i < 4; ++i)
        AddRow("r", "s", "t");
    // Rows start 4 pixels down and are 16 high, so y = 39 gives (39 - 4) / 16 = 2.
    mManager.RouteMouseMove(150, 4 + 2 * 16 + 3);  // row 2 of the middle list
    EXPECT_EQ(mFirst.mHiliteIdx, 2);
    EXPECT_EQ(mThird.mHiliteIdx, 2);
    EXPECT_EQ(mListener.mLog, (EventLog{"hover 1 -1>2", "hover 3 -1>2"}));
    mListener.mLog.clear();
    mManager.RouteMouseDown(150, 4 + 2 * 16 + 3, 1);
    mManager.RouteMouseUp(150, 4 + 2 * 16 + 3, 1);
    EXPECT_TRUE(mListener.mLog.empty());  // the middle list has no listener
    mManager.RouteMouseMove(250, 4 + 2 * 16 + 3);
    mManager.RouteMouseDown(250, 4 + 2 * 16 + 3, 1);
    mManager.RouteMouseUp(250, 4 + 2 * 16 + 3, 1);
    // Leaving the middle list clears the hover, entering the third sets it.
    EXPECT_EQ(mListener.mLog, (EventLog{"hover 1 2>-1", "hover 3 2>-1", "hover 1 -1>2",
                                        "hover 3 -1>2", "click 3 2"}));
    mListener.mLog.clear();
    mManager.RouteMouseExit();
    EXPECT_EQ(mListener.mLog, (EventLog{"hover 1 2>-1", "hover 3 2>-1"}));
}

TEST_F(ListChainTest, ClickAfterTheHoveredRowWasDeletedReportsNothing)
{
    for (int i = 0; i < 4; ++i)
        AddRow("r", "s", "t");
    mManager.RouteMouseMove(50, 4 + 3 * 16 + 3);
    EXPECT_EQ(mThird.mHiliteIdx, 3);
    // Three rows are left, 0 to 2, so the hovered index 3 no longer exists and the delete clears
    // it.
    mFirst.DeleteLine(0);
    EXPECT_EQ(mFirst.mHiliteIdx, -1);
    mListener.mLog.clear();
    // Called directly on the list, because a mouse move routed through the manager first would
    // work out the hover anew.
    mFirst.OnMouseDown(5, 4 + 3 * 16 + 3, 1);
    EXPECT_TRUE(mListener.mLog.empty());
}

TEST_F(ListChainTest, WheelAndScrollBarMoveTheWholeTable)
{
    // The bar reports to the first list, which passes the new position along the chain.
    ScrollbarWidget bar(9, &mFirst);
    bar.ResizeWithArrows(300, 0, 16, 200);
    mManager.AttachChild(&bar);
    mFirst.mScrollbar = &bar;
    for (int i = 0; i < 40; ++i)
        AddRow("r", "s", "t");
    mFirst.Resize(0, 0, 100, 168);  // (168 - 8) / 16 = 10 rows
    EXPECT_EQ(mFirst.mPageSize, 10.0);
    EXPECT_EQ(bar.mMaxValue, 40.0);
    EXPECT_EQ(bar.mPageSize, 10.0);

    // One notch moves five rows, and a negative value scrolls down. Three notches up would then
    // give 5 - 15 = -10, which is held at 0.
    mFirst.OnMouseWheel(-1);
    EXPECT_EQ(bar.mValue, 5.0);
    EXPECT_EQ(mFirst.mPosition, 5.0);
    EXPECT_EQ(mThird.mPosition, 5.0);
    mFirst.OnMouseWheel(3);
    EXPECT_EQ(mSecond.mPosition, 0.0);
    // The furthest position is 40 rows less a page of 10.
    bar.SetPosition(100);
    EXPECT_EQ(mThird.mPosition, 30.0);
    mSecond.OnMouseWheel(-1);  // no scroll bar of its own
    EXPECT_EQ(mSecond.mPosition, 30.0);
    mFirst.ClearLines();
    EXPECT_EQ(bar.mMaxValue, 0.0);
    EXPECT_EQ(mThird.mPosition, 0.0);
    mManager.DetachChild(&bar);
}

TEST(ListWidgetLayout, PageSizeAndRowHeightWithoutAFont)
{
    TallFont font;
    ListWidget list(1, &font, nullptr);
    list.Resize(0, 0, 100, 108);
    EXPECT_EQ(list.mPageSize, 5.0);
    // (20 - 8) / 20 is less than one row, but a page is never smaller than 1. The content height
    // of 8 is just the insets, as there are no rows.
    list.Resize(0, 0, 100, 20);
    EXPECT_EQ(list.mPageSize, 1.0);
    EXPECT_EQ(list.ContentHeight(), 8);

    ListWidget bare(2, nullptr, nullptr);
    EXPECT_EQ(bare.mItemHeight, -1);
    bare.AppendLine("x", false);
    bare.Resize(0, 0, 100, 100);
    // y = 4 is the first pixel below the inset, so row 0 is found even with the row height still
    // at -1.
    bare.OnMouseMove(5, 4);
    EXPECT_EQ(bare.mHiliteIdx, 0);
    // A row height of zero must give no row instead of a division by zero.
    bare.mItemHeight = 0;
    bare.OnMouseMove(5, 50);
    EXPECT_EQ(bare.mHiliteIdx, -1);
}

TEST_F(ListChainTest, DrawsRowsWithSelectionAndHover)
{
    for (int i = 0; i < 30; ++i)
        AddRow("row", "s", "t");
    mFirst.SelectLine(2);
    mManager.RouteMouseMove(50, 4 + 3 * 16 + 3);
    // A position between two rows makes the drawing start in the middle of row 1, with the
    // selected and hovered rows still in view.
    mFirst.mPosition = 1.5;
    mFirst.mColors.resize(5);  // fewer than six roles: selected row in its own colour
    MemoryImage screen(nullptr);
    screen.SetSize(800, 600);
    mManager.mScreenImage = &screen;
    mManager.DirtyWholeTree();
    EXPECT_TRUE(mManager.PaintScreen());
    mManager.mScreenImage = nullptr;
}

}  // namespace
