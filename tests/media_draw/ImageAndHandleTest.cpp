// An image's animation (frame map, totals, end delay), its copies and its grid,
// the base outline drawn as fills, and the shared-image handle's reference
// counting.
#include <vector>

#include <gtest/gtest.h>

#include "framework/media/Image.h"
#include "framework/media/ImageAnimation.h"
#include "framework/media/SharedImageEntry.h"
#include "framework/media/SharedImageHandle.h"

using namespace Vell;

// The frames run up and back without repeating either end, as the animation loops: 4 cels give 2 *
// 4 - 2 = 6 frames, and 6 * 5 = 30 in total.
TEST(ImageAnimationTest, PingPongBuildsFrameMapAndTotals)
{
    ImageAnimation anim;
    anim.mKind = ImageAnimation::ANIM_PINGPONG;
    anim.mFrameDelay = 5;
    anim.Compute(4, 0, 0);
    EXPECT_EQ(anim.mFrameMap, (std::vector<int>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(anim.mTotal, 30);
    EXPECT_EQ(anim.mFrameCount, 6);

    ImageAnimation delayed;
    delayed.mKind = ImageAnimation::ANIM_PINGPONG;
    delayed.mFrameDelay = 5;
    // The second argument is the delay of the first frame alone; the others keep 5, so the total
    // is 20 + 5 * 5 = 45.
    delayed.Compute(4, 20, 0);
    EXPECT_EQ(delayed.mPerFrameDelay, (std::vector<int>{20, 5, 5, 5, 5, 5}));
    EXPECT_EQ(delayed.mTotal, 45);
}

TEST(ImageAnimationTest, SingleCelEndDelayAndCutLists)
{
    // No cel and one cel give the same result: a single frame and no map, since there is nothing
    // to step through.
    for (int cels : {0, 1}) {
        ImageAnimation anim;
        anim.mKind = ImageAnimation::ANIM_PINGPONG;
        anim.Compute(cels, 0, 0);
        EXPECT_EQ(anim.mFrameCount, 1);
        EXPECT_TRUE(anim.mFrameMap.empty());
    }
    ImageAnimation loop;
    loop.mKind = ImageAnimation::ANIM_LOOP;
    loop.mFrameDelay = 2;
    // The third argument replaces the delay of the last frame: 2 + 2 + 10 = 14.
    loop.Compute(3, 0, 10);
    EXPECT_EQ(loop.mPerFrameDelay, (std::vector<int>{2, 2, 10}));
    EXPECT_EQ(loop.mTotal, 14);

    ImageAnimation longList;
    longList.mFrameDelay = 0;
    // Five delays for three cels: the extra ones are cut off. A frame delay of 0 is raised to 1
    // first, and the zero in the list then takes that value, so the total is 3 + 1 + 4 = 8.
    longList.mPerFrameDelay = {3, 0, 4, 9, 9};
    longList.Compute(3, 0, 0);
    EXPECT_EQ(longList.mFrameDelay, 1);
    EXPECT_EQ(longList.mPerFrameDelay, (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(longList.mTotal, 8);
}

TEST(ImageTest, CopiesDeepCopyTheAnimationAndBadGridsCountAsOne)
{
    Image image;
    image.mWidth = 40;
    image.mHeight = 20;
    image.mNumCols = 4;
    image.mNumRows = 2;
    ImageAnimation* anim = new ImageAnimation();
    anim->mFrameMap = {1, 2};
    image.SetAnimation(anim);
    Image copy(image);
    ASSERT_NE(copy.mAnimation, nullptr);
    // Different objects with equal contents: sharing one would let a change in either image show
    // in the other.
    EXPECT_NE(copy.mAnimation, image.mAnimation);
    EXPECT_EQ(copy.mAnimation->mFrameMap, anim->mFrameMap);
    EXPECT_EQ(copy.CelWidth(), 10);
    EXPECT_EQ(copy.CelHeight(), 10);

    Image other;
    other.CopyAttributes(&image);
    EXPECT_EQ(other.mNumCols, 4);
    ASSERT_NE(other.mAnimation, nullptr);

    // Counts below 1 are treated as 1, so a cel is the whole 40x20 image and nothing divides by
    // zero.
    image.mNumCols = 0;
    image.mNumRows = -3;
    EXPECT_EQ(image.CelWidth(), 40);
    EXPECT_EQ(image.CelHeight(), 20);
}

// Records the fills the base class builds its outline and spans from.
class FillRecorder : public Image {
public:
    // Only the rectangles are kept, in the order the base class issues them.
    std::vector<Rect> fills;
    void FillRect(const Rect& rect, const Color&, int) override { fills.push_back(rect); }
};

TEST(ImageTest, BaseOutlineIsFourFillsCoveringEachPixelOnce)
{
    FillRecorder image;
    // Width 4 and height 2 reach x = 14 and y = 12 inclusive. Top and bottom are therefore 5 wide,
    // and the sides fill only row 11 between them.
    image.DrawRect(Rect(10, 10, 4, 2), Color::White, 0);
    ASSERT_EQ(image.fills.size(), 4u);
    EXPECT_EQ(image.fills[0], Rect(10, 10, 5, 1));
    EXPECT_EQ(image.fills[1], Rect(10, 12, 5, 1));
    EXPECT_EQ(image.fills[2], Rect(10, 11, 1, 1));
    EXPECT_EQ(image.fills[3], Rect(14, 11, 1, 1));

    FillRecorder spans;
    // A span is given as y, x, width, so Span(4, 2, 5) becomes a one-row rectangle at x = 2, y =
    // 4.
    const Span list[] = {Span(3, 1, 4), Span(4, 2, 5)};
    spans.FillSpans(list, 2, Color::White, 0);
    ASSERT_EQ(spans.fills.size(), 2u);
    EXPECT_EQ(spans.fills[1], Rect(2, 4, 5, 1));
    EXPECT_FALSE(spans.FillPolygon(nullptr, 0, Rect(), Color::White, 0, 0, 0, false));
}

TEST(SharedImageHandleTest, CountsReferencesAndReleasesOnce)
{
    // Declared outside the inner block, so the count can still be read after both handles are
    // gone.
    SharedImageEntry entry;
    {
        SharedImageHandle first(&entry);
        EXPECT_EQ(entry.mRefCount.load(), 1);
        SharedImageHandle second(first);
        EXPECT_EQ(entry.mRefCount.load(), 2);
        // Release also clears the pointer. Otherwise the destructor of second would count down
        // again, and the end would be -1 instead of 0.
        second.Release();
        EXPECT_EQ(entry.mRefCount.load(), 1);
        EXPECT_EQ(second.mEntry, nullptr);
    }
    EXPECT_EQ(entry.mRefCount.load(), 0);
}

// Assigning a handle to itself, or the entry it already holds, must leave the count at 1: neither
// a reference lost nor one gained.
TEST(SharedImageHandleTest, SelfAssignmentKeepsTheReference)
{
    SharedImageEntry entry;
    SharedImageHandle handle(&entry);
    SharedImageHandle& alias = handle;
    handle = alias;
    EXPECT_EQ(handle.mEntry, &entry);
    EXPECT_EQ(entry.mRefCount.load(), 1);
    handle = &entry;
    EXPECT_EQ(entry.mRefCount.load(), 1);
}

TEST(SharedImageHandleTest, UnsharedImagesAreNotPassedOnByAssignment)
{
    Image image;
    SharedImageHandle unshared;
    // A plain image is held without an entry, so there is no count to share.
    unshared = &image;
    EXPECT_EQ(unshared.GetImage(), &image);
    SharedImageHandle target;
    // Assignment from another handle takes over only shared entries, so target ends up empty. The
    // copy constructor below differs and does pass the plain image on.
    target = unshared;
    EXPECT_EQ(target.GetImage(), nullptr);
    SharedImageHandle copy(unshared);
    EXPECT_EQ(copy.GetImage(), &image);
}
