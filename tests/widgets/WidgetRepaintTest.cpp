// After the first paint only changes are painted again, down to the first
// opaque cover below them; what shows through, is shown again or is uncovered
// is repainted, and widgets wholly under an opaque screen are updated but not
// drawn.
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "framework/media/Graphics.h"
#include "framework/media/MemoryImage.h"

using namespace Vell;
using namespace WidgetTest;

namespace {

// A full-screen backdrop, an opaque panel over part of it and a small widget
// on the panel.
class RepaintTest : public ManagerTest {
protected:
    MemoryImage mScreen{nullptr};
    RecordingWidget mBackdrop{"S", nullptr, 0, 0, 800, 600};
    RecordingWidget mPanel{"O", nullptr, 100, 100, 300, 300};
    RecordingWidget mSmall{"W", nullptr, 150, 150, 50, 50};

    void SetUp() override
    {
        // Matches the 800 by 600 of the manager and the backdrop.
        mScreen.SetSize(800, 600);
        mManager.mScreenImage = &mScreen;
        // Attach order is stacking order: the backdrop lies lowest and the small widget on top.
        // All three are children of the manager, so the small widget is not a child of the panel.
        for (RecordingWidget* w : {&mBackdrop, &mPanel, &mSmall})
            mManager.AttachChild(w);
        // Uses up the first full paint, so that tests start with nothing left to repaint.
        PaintAndCount();
    }

    void TearDown() override
    {
        // The widgets and the image are members of this class and are destroyed before the base's
        // manager, which must not keep pointers to them.
        mManager.DetachAllChildren(false, false);
        mManager.mScreenImage = nullptr;
    }

    // Paints and returns which of the three were drawn, as "SOW" letters.
    std::string PaintAndCount()
    {
        // Compares draw counts from before and after the paint. The letters come in a fixed order
        // and say whether a widget was drawn, not how often or in what sequence.
        int before[3] = {mBackdrop.mDraws, mPanel.mDraws, mSmall.mDraws};
        mManager.PaintScreen();
        std::string drawn;
        if (mBackdrop.mDraws != before[0])
            drawn += "S";
        if (mPanel.mDraws != before[1])
            drawn += "O";
        if (mSmall.mDraws != before[2])
            drawn += "W";
        return drawn;
    }
};

TEST_F(RepaintTest, FirstPaintDrawsEverythingThenNothingUntilSomethingChanges)
{
    EXPECT_EQ(PaintAndCount(), "");
    // With nothing dirty, the paint also reports that it did no work.
    EXPECT_FALSE(mManager.PaintScreen());
    mManager.DirtyWholeTree();
    EXPECT_EQ(PaintAndCount(), "SOW");
}

TEST_F(RepaintTest, ChangesRepaintDownToTheFirstOpaqueCover)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* drawn;
    };
    // The cases build on each other, so their order matters. The small widget moves to x 380 to
    // 429 while the panel ends at 399; moving back therefore uncovers both panel and backdrop,
    // giving "SOW".
    const Case cases[] = {
        {"redraw of the small widget", [&] { mSmall.RequestRedraw(); }, "W"},
        {"hiding it repaints the covering panel only", [&] { mSmall.SetVisible(false); }, "O"},
        {"showing it again repaints it", [&] { mSmall.SetVisible(true); }, "W"},
        {"moving it half off the panel repaints the panel it left", [&] { mSmall.Move(380, 150); },
         "OW"},
        {"moving it from there reaches the backdrop", [&] { mSmall.Move(150, 150); }, "SOW"},
        {"redraw of the panel repaints what lies on it", [&] { mPanel.RequestRedraw(); }, "OW"},
        {"redraw of the backdrop repaints all above", [&] { mBackdrop.RequestRedraw(); }, "SOW"},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(PaintAndCount(), c.drawn) << c.name;
    }
}

TEST_F(RepaintTest, TranslucentWidgetRepaintsWhatShowsThrough)
{
    mSmall.mTranslucent = true;
    mSmall.RequestRedraw();
    // The panel is still opaque and stops the repaint, so the backdrop stays untouched until the
    // panel turns translucent too.
    EXPECT_EQ(PaintAndCount(), "OW");
    mPanel.mTranslucent = true;
    mSmall.RequestRedraw();
    EXPECT_EQ(PaintAndCount(), "SOW");
}

TEST_F(RepaintTest, PanelWithTransparentPartsIsNoCover)
{
    mPanel.mHasTransparentParts = true;
    mSmall.SetVisible(false);
    // The panel no longer stops the repaint, so the backdrop is drawn along with it.
    EXPECT_EQ(PaintAndCount(), "SO");
}

TEST_F(RepaintTest, HiddenChildIsRepaintedWhenShownAgain)
{
    RecordingWidget child("K", nullptr, 10, 10, 20, 20);
    mPanel.AttachChild(&child);
    PaintAndCount();
    child.SetVisible(false);
    EXPECT_EQ(PaintAndCount(), "SOW");
    // The hidden child must not stay marked dirty, although it was not drawn.
    EXPECT_FALSE(child.mDirty);
    int draws = child.mDraws;
    child.SetVisible(true);
    EXPECT_EQ(PaintAndCount(), "OW");
    // Exactly one more draw: showing the child must neither skip it nor paint it twice.
    EXPECT_EQ(child.mDraws, draws + 1);
    mPanel.DetachChild(&child);
}

TEST_F(RepaintTest, DetachingRepaintsTheAreaBelow)
{
    mManager.DetachChild(&mPanel);
    // The small widget survives the panel's removal and is repainted because it lies over the
    // uncovered area.
    EXPECT_EQ(PaintAndCount(), "SW");
    EXPECT_EQ(mPanel.mManager, nullptr);
    EXPECT_EQ(mPanel.mParent, nullptr);
}

// A screen over the whole area hides what lies below it: what is below is
// still updated but costs no drawing until the screen goes.
TEST_F(RepaintTest, WidgetsWhollyUnderAnOpaqueScreenAreUpdatedButNotDrawn)
{
    RecordingWidget screen("C", nullptr, 0, 0, 800, 600);
    mManager.AttachChild(&screen);
    EXPECT_EQ(PaintAndCount(), "");
    EXPECT_EQ(screen.mDraws, 1);
    const int updates = mBackdrop.mUpdates;
    // Makes the backdrop ask for a redraw on every tick, so the empty result below shows that a
    // dirty widget is skipped, not that nothing was dirty.
    mBackdrop.mAddMask = PassRedrawEachUpdate;
    mManager.TickWidgets();
    EXPECT_EQ(mBackdrop.mUpdates, updates + 1);
    EXPECT_EQ(PaintAndCount(), "");

    struct Case {
        const char* name;
        std::function<void()> change;
        const char* drawn;
    };
    // Each case starts from the screen as the previous one left it. At height 599 only the bottom
    // row is open; the backdrop reaches it, but the panel ends at row 399, so only "S" is drawn.
    // The oversized screen spans x -10 to 809 and covers the full width.
    const Case cases[] = {
        {"a screen one row short leaves the backdrop showing",
         [&] { screen.Resize(0, 0, 800, 599); }, "S"},
        {"a screen reaching past the edges covers all", [&] { screen.Resize(-10, -10, 820, 620); },
         ""},
        {"a translucent screen shows what is below", [&] { screen.mTranslucent = true; }, "SOW"},
        {"so does one with transparent parts",
         [&] {
             screen.mTranslucent = false;
             screen.mHasTransparentParts = true;
         },
         "SOW"},
        {"a hidden screen covers nothing",
         [&] {
             screen.mHasTransparentParts = false;
             screen.SetVisible(false);
         },
         "SOW"},
        {"shown again it covers all", [&] { screen.SetVisible(true); }, ""},
    };
    for (const Case& c : cases) {
        c.change();
        // The backdrop can tell whether anything of it shows.
        EXPECT_EQ(std::string(c.drawn).empty(), mManager.IsHiddenFromView(&mBackdrop)) << c.name;
        // Without this request a visible backdrop might have nothing to repaint, and the case
        // would prove little.
        mBackdrop.RequestRedraw();
        EXPECT_EQ(PaintAndCount(), c.drawn) << c.name;
    }
    EXPECT_FALSE(mManager.IsHiddenFromView(&screen));
    mBackdrop.mAddMask = 0;
    mManager.DetachChild(&screen);
    EXPECT_FALSE(mManager.IsHiddenFromView(&mBackdrop));
    EXPECT_EQ(PaintAndCount(), "SOW");
}

TEST_F(RepaintTest, TickReportsTheRootDirtyFlag)
{
    // Clears the root's flag by hand, so that the true result below can only come from the child's
    // request travelling up to the root.
    mManager.mDirty = false;
    EXPECT_FALSE(mManager.TickWidgets());
    mSmall.RequestRedraw();
    EXPECT_TRUE(mManager.TickWidgets());
    mSmall.mAddMask = PassRedrawEachUpdate;
    // Paints away the pending redraw first; the "W" below then comes from the tick alone.
    PaintAndCount();
    mManager.TickWidgets();
    EXPECT_EQ(PaintAndCount(), "W");
}

}  // namespace
