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
        mScreen.SetSize(800, 600);
        mManager.mScreenImage = &mScreen;
        for (RecordingWidget* w : {&mBackdrop, &mPanel, &mSmall})
            mManager.AttachChild(w);
        PaintAndCount();
    }

    void TearDown() override
    {
        mManager.DetachAllChildren(false, false);
        mManager.mScreenImage = nullptr;
    }

    // Paints and returns which of the three were drawn, as "SOW" letters.
    std::string PaintAndCount()
    {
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
    EXPECT_EQ(PaintAndCount(), "OW");
    mPanel.mTranslucent = true;
    mSmall.RequestRedraw();
    EXPECT_EQ(PaintAndCount(), "SOW");
}

TEST_F(RepaintTest, PanelWithTransparentPartsIsNoCover)
{
    mPanel.mHasTransparentParts = true;
    mSmall.SetVisible(false);
    EXPECT_EQ(PaintAndCount(), "SO");
}

TEST_F(RepaintTest, HiddenChildIsRepaintedWhenShownAgain)
{
    RecordingWidget child("K", nullptr, 10, 10, 20, 20);
    mPanel.AttachChild(&child);
    PaintAndCount();
    child.SetVisible(false);
    EXPECT_EQ(PaintAndCount(), "SOW");
    EXPECT_FALSE(child.mDirty);
    int draws = child.mDraws;
    child.SetVisible(true);
    EXPECT_EQ(PaintAndCount(), "OW");
    EXPECT_EQ(child.mDraws, draws + 1);
    mPanel.DetachChild(&child);
}

TEST_F(RepaintTest, DetachingRepaintsTheAreaBelow)
{
    mManager.DetachChild(&mPanel);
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
    mBackdrop.mAddMask = PassRedrawEachUpdate;
    mManager.TickWidgets();
    EXPECT_EQ(mBackdrop.mUpdates, updates + 1);
    EXPECT_EQ(PaintAndCount(), "");

    struct Case {
        const char* name;
        std::function<void()> change;
        const char* drawn;
    };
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
    mManager.mDirty = false;
    EXPECT_FALSE(mManager.TickWidgets());
    mSmall.RequestRedraw();
    EXPECT_TRUE(mManager.TickWidgets());
    mSmall.mAddMask = PassRedrawEachUpdate;
    PaintAndCount();
    mManager.TickWidgets();
    EXPECT_EQ(PaintAndCount(), "W");
}

}  // namespace

namespace {

// Fills its rectangle with one colour and notes the clip it was drawn with.
class FillWidget : public Widget {
public:
    DWORD mColor;
    int mDraws = 0;
    Rect mLastClip;

    FillWidget(DWORD color, int x, int y, int w, int h) : mColor(color) { Resize(x, y, w, h); }

    void Draw(Graphics* g) override
    {
        ++mDraws;
        mLastClip = g->GetClipRect();
        g->SetColor(Color(int(mColor)));
        g->FillRect(0, 0, mWidth, mHeight);
    }
};

// A full-screen widget under one or two opaque covers, each declaring an
// opaque part, painted into a screen of its own.
class PartlyCoveredTest : public ManagerTest {
protected:
    static constexpr int kWidth = 80;
    static constexpr int kHeight = 60;
    static constexpr DWORD kBlank = 0xFF123456;

    MemoryImage mScreen{nullptr};
    FillWidget mBelow{0xFF0000FF, 0, 0, kWidth, kHeight};
    FillWidget mCover{0xFF00FF00, 0, 0, 0, 0};
    FillWidget mSecondCover{0xFFFF0000, 0, 0, 0, 0};

    PartlyCoveredTest()
    {
        mManager.SetSize(kWidth, kHeight);
        mScreen.SetSize(kWidth, kHeight);
        mManager.mScreenImage = &mScreen;
        for (FillWidget* w : {&mBelow, &mCover, &mSecondCover})
            mManager.AttachChild(w);
    }

    ~PartlyCoveredTest() override
    {
        mManager.DetachAllChildren(false, false);
        mManager.mScreenImage = nullptr;
    }

    // The whole tree painted on a blank screen: its pixels.
    std::vector<DWORD> PaintAll()
    {
        std::fill(mScreen.GetBits(), mScreen.GetBits() + kWidth * kHeight, kBlank);
        mManager.DirtyWholeTree();
        mManager.PaintScreen();
        return Pixels();
    }

    std::vector<DWORD> Pixels()
    {
        return {mScreen.GetBits(), mScreen.GetBits() + kWidth * kHeight};
    }
};

TEST_F(PartlyCoveredTest, APartlyCoveredWidgetIsDrawnOnlyWhereItShows)
{
    struct Case {
        const char* name;
        Rect cover;
        Rect opaquePart;  // in the cover's coordinates
        Rect second;      // the second cover, wholly opaque; empty for none
        Rect shows;       // the clip the widget below is drawn with
    };
    const Rect whole(0, 0, kWidth, kHeight);
    const Case cases[] = {
        {"a band along the bottom", {0, 40, 80, 20}, {0, 0, 80, 20}, {}, {0, 0, 80, 40}},
        {"a band along the top", {0, 0, 80, 15}, {0, 0, 80, 15}, {}, {0, 15, 80, 45}},
        {"a band along the left", {0, 0, 30, 60}, {0, 0, 30, 60}, {}, {30, 0, 50, 60}},
        {"the opaque middle of a right band", {50, 0, 30, 60}, {10, 0, 20, 60}, {}, {0, 0, 60, 60}},
        {"an opaque part past the screen", {-5, 50, 90, 20}, {0, 0, 90, 20}, {}, {0, 0, 80, 50}},
        {"a band short of one edge", {1, 40, 79, 20}, {0, 0, 79, 20}, {}, whole},
        {"a box in the middle", {30, 20, 10, 10}, {0, 0, 10, 10}, {}, whole},
        {"no opaque part", {0, 40, 80, 20}, {}, {}, whole},
        {"two covers that span an edge together",
         {0, 40, 70, 20},
         {0, 0, 70, 20},
         {70, 0, 10, 60},
         {0, 0, 70, 40}},
    };
    for (const Case& c : cases) {
        mCover.Resize(c.cover);
        mSecondCover.Resize(c.second);
        mSecondCover.mOpaquePart = Rect(0, 0, c.second.mWidth, c.second.mHeight);
        // What the screen shows when nothing is left out.
        mCover.mOpaquePart = Rect();
        mSecondCover.mOpaquePart = Rect();
        const std::vector<DWORD> expected = PaintAll();
        mCover.mOpaquePart = c.opaquePart;
        mSecondCover.mOpaquePart = Rect(0, 0, c.second.mWidth, c.second.mHeight);
        EXPECT_EQ(PaintAll(), expected) << c.name;
        EXPECT_EQ(mBelow.mLastClip, c.shows) << c.name;

        // Drawn alone, in another colour: the covered part keeps the cover.
        mBelow.mColor = 0xFFFFFF00;
        mBelow.mDirty = true;
        mManager.PaintScreen();
        const std::vector<DWORD> after = Pixels();
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const DWORD pixel = after[size_t(y * kWidth + x)];
                const DWORD want =
                    c.shows.Contains(x, y) ? 0xFFFFFF00 : expected[size_t(y * kWidth + x)];
                ASSERT_EQ(pixel, want) << c.name << " at " << x << ", " << y;
            }
        }
        mBelow.mColor = 0xFF0000FF;
    }
}

TEST_F(PartlyCoveredTest, AWidgetWhollyUnderOpaquePartsIsNotDrawn)
{
    mCover.Resize(0, 0, kWidth, 30);
    mCover.mOpaquePart = Rect(0, 0, kWidth, 30);
    mSecondCover.Resize(0, 30, kWidth, 30);
    mSecondCover.mOpaquePart = Rect(0, 0, kWidth, 30);
    PaintAll();
    const int draws = mBelow.mDraws;
    mBelow.RequestRedraw();
    mManager.PaintScreen();
    EXPECT_EQ(mBelow.mDraws, draws);
    EXPECT_EQ(mCover.mDraws, 2);

    // One row uncovered: it is drawn again, within that row.
    mSecondCover.mOpaquePart = Rect(0, 0, kWidth, 29);
    mBelow.RequestRedraw();
    mManager.PaintScreen();
    EXPECT_EQ(mBelow.mDraws, draws + 1);
    EXPECT_EQ(mBelow.mLastClip, Rect(0, 59, kWidth, 1));
}

TEST_F(PartlyCoveredTest, AChangedPartIsDrawnOnlyWhereItShows)
{
    mManager.mScreenKeepsFrames = true;
    mCover.Resize(0, 40, kWidth, 20);
    mCover.mOpaquePart = Rect(0, 0, kWidth, 20);
    PaintAll();
    const int draws = mBelow.mDraws;

    // Tiles of 16 pixels: rows 32 to 47, of which 40 on lie under the cover.
    mBelow.RequestRedrawOf(Rect(16, 32, 16, 16));
    mManager.PaintScreen();
    EXPECT_EQ(mBelow.mDraws, draws + 1);
    EXPECT_EQ(mBelow.mLastClip, Rect(16, 32, 16, 8));

    mBelow.RequestRedrawOf(Rect(16, 48, 16, 12));
    mManager.PaintScreen();
    EXPECT_EQ(mBelow.mDraws, draws + 1);
}

TEST_F(PartlyCoveredTest, AWidgetThatDrawsPastItsRectangleIsNotCut)
{
    mCover.Resize(0, 40, kWidth, 20);
    mCover.mOpaquePart = Rect(0, 0, kWidth, 20);
    mBelow.mClips = false;
    PaintAll();
    EXPECT_EQ(mBelow.mLastClip, Rect(0, 0, kWidth, kHeight));
}

}  // namespace
