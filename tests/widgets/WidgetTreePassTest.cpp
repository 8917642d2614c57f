// Update and draw passes over the widget tree survive detaching and nested
// ticks and leave out what lies below a modal widget; also hit search, drawing
// order, colour tables and layout flags.
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "framework/media/MemoryImage.h"

using namespace Vell;
using namespace WidgetTest;

namespace {

// The three widgets stand side by side without overlap and are attached in the order A, B, C. The
// expected counts of the tests rest on that order, since the update walk goes through the children
// as attached.
class PassTest : public ManagerTest {
public:
    RecordingWidget mA{"A", nullptr, 0, 0, 10, 10};
    RecordingWidget mB{"B", nullptr, 20, 0, 10, 10};
    RecordingWidget mC{"C", nullptr, 40, 0, 10, 10};

    void SetUp() override
    {
        mManager.AttachChild(&mA);
        mManager.AttachChild(&mB);
        mManager.AttachChild(&mC);
    }
};

TEST_F(PassTest, DetachingDuringAnUpdateNeitherSkipsNorRepeatsAChild)
{
    // Pointers to members let the table name widgets of whichever fixture object runs the test;
    // they are resolved with this->* inside the loop.
    struct Case {
        const char* name;
        RecordingWidget PassTest::*detacher;
        RecordingWidget PassTest::*detached;
        int expectA, expectB, expectC;
    };
    // A widget that has had its turn keeps its count of 1 when detached, and one detached before
    // its turn stays at 0. In "earlier sibling" B removes A, which shifts the list under the walk,
    // yet C must still get its update.
    const Case cases[] = {
        {"self", &PassTest::mB, &PassTest::mB, 1, 1, 1},
        {"later sibling", &PassTest::mA, &PassTest::mB, 1, 0, 1},
        {"earlier sibling", &PassTest::mB, &PassTest::mA, 1, 1, 1},
        {"last child by first", &PassTest::mA, &PassTest::mC, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left one widget detached, so emptying the list and attaching all three
        // again restores the order A, B, C.
        mManager.DetachAllChildren(false, false);
        for (RecordingWidget* w : {&mA, &mB, &mC}) {
            w->mUpdates = 0;
            // A hook left from the case before would detach a second widget: B's from "earlier
            // sibling" would still remove A in "last child by first".
            w->mOnUpdate = nullptr;
            mManager.AttachChild(w);
        }
        RecordingWidget* target = &(this->*c.detached);
        (this->*c.detacher).mOnUpdate = [this, target] { mManager.DetachChild(target); };
        mManager.TickWidgets();
        EXPECT_EQ(mA.mUpdates, c.expectA);
        EXPECT_EQ(mB.mUpdates, c.expectB);
        EXPECT_EQ(mC.mUpdates, c.expectC);
    }
    for (RecordingWidget* w : {&mA, &mB, &mC})
        w->mOnUpdate = nullptr;
}

TEST_F(PassTest, UpdateRunsOncePerTickAlsoForHiddenWidgets)
{
    mB.SetVisible(false);
    mManager.TickWidgets();
    mManager.TickWidgets();
    EXPECT_EQ(mA.mUpdates, 2);
    EXPECT_EQ(mB.mUpdates, 2);
    // A second pass in the same tick does not update again.
    PassFlags flags;
    // Running the pass directly, without TickWidgets, leaves the tick as it was, so A stays at 2.
    mManager.InitPassFlags(flags);
    mManager.RunUpdatePass(flags);
    EXPECT_EQ(mA.mUpdates, 2);
}

TEST_F(PassTest, NestedTickInsideAnUpdateKeepsTheOuterWalkValid)
{
    int nested = 0;
    mA.mOnUpdate = [&] {
        // Only the first call detaches and ticks; the nested tick updates A again, and without
        // this guard it would recurse without end.
        if (nested++ == 0) {
            mManager.DetachChild(&mB);
            mManager.TickWidgets();
        }
    };
    mManager.TickWidgets();
    // The hook holds a reference to the local counter, so it must go before the test returns.
    mA.mOnUpdate = nullptr;
    EXPECT_EQ(mA.mUpdates, 2);
    EXPECT_EQ(mB.mUpdates, 0);
    // Reached by the nested tick first; the outer walk finds it up to date.
    EXPECT_EQ(mC.mUpdates, 1);
}

TEST_F(PassTest, ContainerDetachedByItsOwnUpdateStopsWalkingItsChildren)
{
    RecordingWidget parent("P", nullptr, 0, 0, 100, 100);
    RecordingWidget child("K", nullptr, 0, 0, 10, 10);
    parent.AttachChild(&child);
    mManager.AttachChild(&parent);
    // P is still attached when its update begins, so it counts 1; K hangs on P throughout but is
    // not reached once P has left the tree.
    parent.mOnUpdate = [&] { mManager.DetachChild(&parent); };
    mManager.TickWidgets();
    EXPECT_EQ(parent.mUpdates, 1);
    EXPECT_EQ(child.mUpdates, 0);
    EXPECT_EQ(mC.mUpdates, 1);
    parent.mOnUpdate = nullptr;
    parent.DetachChild(&child);
}

TEST_F(PassTest, WidgetsBelowTheModalWidgetGetTheBelowModalWord)
{
    RecordingWidget modal("M", nullptr, 0, 0, 10, 10);
    RecordingWidget modalChild("MK", nullptr, 0, 0, 5, 5);
    modal.AttachChild(&modalChild);
    mManager.AttachChild(&modal);
    mManager.AttachChild(&mB);  // already attached: stays in place
    // The two passes named here are the ones that widgets below the modal widget lose. A and C
    // come earlier in the child list and so lie below it, while the modal widget's own child keeps
    // both passes.
    mManager.PushModalLayer(&modal, 0, PassUpdate | PassDraw);
    mManager.TickWidgets();
    mManager.TickWidgetsF(1.0f);
    EXPECT_EQ(mA.mUpdates, 0);
    EXPECT_EQ(mC.mUpdates, 0);
    EXPECT_EQ(modal.mUpdates, 1);
    EXPECT_EQ(modalChild.mUpdates, 1);

    // With everything dirty, A's draw count of 0 can come only from the modal layer, not from A
    // having nothing to repaint.
    mManager.DirtyWholeTree();
    MemoryImage screen(nullptr);
    screen.SetSize(100, 100);
    mManager.mScreenImage = &screen;
    mManager.PaintScreen();
    EXPECT_EQ(mA.mDraws, 0);
    EXPECT_EQ(modal.mDraws, 1);
    EXPECT_EQ(modalChild.mDraws, 1);

    mManager.DetachChild(&modal);
    mManager.PopModalLayer(&modal);
    mManager.TickWidgets();
    EXPECT_EQ(mA.mUpdates, 1);
    modal.DetachChild(&modalChild);
    // The image is a local of this test, so the manager must not keep pointing to it.
    mManager.mScreenImage = nullptr;
}

TEST(WidgetTree, HitSearchSkipsMouseInvisibleWidgetsButNotTheirChildren)
{
    WidgetManager manager(nullptr);
    manager.SetSize(800, 600);
    RecordingWidget parent("P", nullptr, 100, 100, 200, 200);
    RecordingWidget child("K", nullptr, 10, 10, 20, 20);
    parent.AttachChild(&child);
    manager.AttachChild(&parent);
    parent.mMouseVisible = false;
    int lx = -1, ly = -1;
    // The child's corner is at 100 + 10 = 110 on the screen, so 115 becomes 5 in its own
    // coordinates.
    EXPECT_EQ(manager.FindWidgetAt(115, 115, manager.GetBaseFlags(), &lx, &ly), &child);
    EXPECT_EQ(lx, 5);
    EXPECT_EQ(ly, 5);
    // This point is inside the parent but past the child, which ends at 130; with the parent
    // invisible to the mouse nothing is hit, not even the manager.
    EXPECT_EQ(manager.FindWidgetAt(200, 200, manager.GetBaseFlags()), nullptr);

    parent.mMouseVisible = true;
    // The margins shrink the area that can be hit to start at 110, so 105 misses. Local
    // coordinates still count from the widget's edge: 150 - 100 = 50.
    parent.mMargins = Margins(10, 10, 10, 10);
    EXPECT_EQ(manager.FindWidgetAt(105, 150, manager.GetBaseFlags()), nullptr);
    EXPECT_EQ(manager.FindWidgetAt(150, 150, manager.GetBaseFlags(), &lx, &ly), &parent);
    EXPECT_EQ(lx, 50);
    parent.DetachChild(&child);
    manager.DetachChild(&parent);
}

TEST(WidgetTree, ComesBeforeFollowsDrawingOrderDepthFirst)
{
    WidgetManager manager(nullptr);
    RecordingWidget low("L", nullptr, 0, 0, 1, 1);
    RecordingWidget lowChild("LK", nullptr, 0, 0, 1, 1);
    RecordingWidget high("H", nullptr, 0, 0, 1, 1);
    low.AttachChild(&lowChild);
    manager.AttachChild(&low);
    manager.AttachChild(&high);
    EXPECT_TRUE(manager.ComesBefore(&low, &high));
    // The order is L, LK, H: a whole subtree comes before the next sibling, however deep it goes.
    EXPECT_TRUE(manager.ComesBefore(&lowChild, &high));
    EXPECT_FALSE(manager.ComesBefore(&high, &lowChild));
    RecordingWidget outside("O", nullptr, 0, 0, 1, 1);
    // A widget outside the tree is never met by the search, so the answer is false.
    EXPECT_FALSE(manager.ComesBefore(&outside, &outside));
    low.DetachChild(&lowChild);
    manager.DetachAllChildren(false, false);
}

TEST(WidgetTree, PlaceAboveReordersWithoutMarkingDirty)
{
    WidgetManager manager(nullptr);
    RecordingWidget a("A", nullptr, 0, 0, 1, 1), b("B", nullptr, 0, 0, 1, 1),
        c("C", nullptr, 0, 0, 1, 1);
    for (RecordingWidget* w : {&a, &b, &c})
        manager.AttachChild(w);
    // Later in the list means higher up, so C goes directly after A.
    manager.PlaceAbove(&c, &a);
    std::vector<Widget*> order(manager.mChildren.begin(), manager.mChildren.end());
    EXPECT_EQ(order, (std::vector<Widget*>{&a, &c, &b}));
    // With no reference widget, A goes to the very top, the end of the list.
    manager.PlaceAbove(&a, nullptr);
    order.assign(manager.mChildren.begin(), manager.mChildren.end());
    EXPECT_EQ(order, (std::vector<Widget*>{&c, &b, &a}));
    manager.DetachAllChildren(false, false);
}

TEST(WidgetTree, ColourTableGrowsWithOpaqueBlack)
{
    Widget w;
    EXPECT_EQ(w.ColorAt(3), Color(0, 0, 0, 255));
    // Setting index 5 in an empty table grows it to six entries and fills 0 to 4 with the same
    // opaque black that reading past the end gives.
    w.SetColorAt(5, Color(1, 2, 3, 4));
    ASSERT_EQ(w.mColors.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w.ColorAt(i), Color(0, 0, 0, 255));
    EXPECT_EQ(w.ColorAt(5), Color(1, 2, 3, 4));
    EXPECT_EQ(w.ColorAtOr(9, Color(9, 9, 9)), Color(9, 9, 9));
}

TEST(WidgetTree, CountDigitsCountsDecimalDigits)
{
    Widget w;
    // Zero still counts as one digit, and the last row is the largest 32-bit int.
    const int table[][2] = {{0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {2147483647, 10}};
    for (const auto& row : table)
        EXPECT_EQ(w.CountDigits(row[0]), row[1]) << row[0];
}

TEST(WidgetTree, LayoutFlagsCentreInTheParentAndPlaceBesideSiblings)
{
    WidgetManager manager(nullptr);
    manager.SetSize(800, 600);
    RecordingWidget ref("R", nullptr, 100, 50, 200, 100);
    RecordingWidget w("W", nullptr, 0, 0, 41, 21);
    manager.AttachChild(&ref);
    manager.AttachChild(&w);
    // Halves are dropped: (800 - 41) / 2 = 379 and (600 - 21) / 2 = 289.
    w.ApplyLayoutFlags(LayoutCenterHorizontal | LayoutCenterVertical, &manager, 0, 0, 0, 0);
    EXPECT_EQ(w.Bounds(), Rect(379, 289, 41, 21));
    // The four numbers adjust x, y, width and height: 100 + 5 = 105, 50 + 100 + 3 = 153 and 200 -
    // 10 = 190. The height has no flag and stays 21.
    w.ApplyLayoutFlags(LayoutBelow | LayoutSameLeft | LayoutSameWidth, &ref, 5, 3, -10, 0);
    EXPECT_EQ(w.Bounds(), Rect(105, 153, 190, 21));
    // Here x is 100 + 200 + 2 = 302, while y and width stay. The height reaches to the sibling's
    // bottom edge, 150 - 153 = -3, and is not clamped at zero.
    w.ApplyLayoutFlags(LayoutRight | LayoutGrowToBottom, &ref, 2, 0, 0, 0);
    EXPECT_EQ(w.Bounds(), Rect(302, 153, 190, -3));
    manager.DetachAllChildren(false, false);
}

}  // namespace
