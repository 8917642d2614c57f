// Surface pixel buffers on the page allocator: small and large buffers are
// cleared, copied and swapped like any vector's.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ddraw/PageAllocator.h"

namespace {

typedef std::vector<BYTE, PageAllocator<BYTE>> PixelBuffer;

TEST(PageAllocatorTest, BuffersOfEverySizeAreClearedCopiedAndSwapped)
{
    // A cursor area, a sprite surface, an 800 x 600 and a 1024 x 768 screen.
    const size_t kSizes[] = {32 * 32 * 4, 100 * 100 * 4, 800 * 600 * 4, 1024 * 768 * 4};
    for (size_t size : kSizes) {
        PixelBuffer pixels;
        pixels.assign(size, 0);
        ASSERT_EQ(pixels.size(), size);
        EXPECT_EQ(pixels[0], 0);
        EXPECT_EQ(pixels[size - 1], 0);
        pixels[size - 1] = 0x7F;
        PixelBuffer copy = pixels;
        EXPECT_EQ(copy[size - 1], 0x7F) << size;
        PixelBuffer other(size / 2, 0x11);
        other.swap(copy);
        EXPECT_EQ(other.size(), size);
        EXPECT_EQ(other[size - 1], 0x7F) << size;
        EXPECT_EQ(copy.size(), size / 2);
        EXPECT_EQ(copy[size / 2 - 1], 0x11) << size;
        // Growing moves the pixels into a new block.
        pixels.resize(size * 2, 0x22);
        EXPECT_EQ(pixels[size - 1], 0x7F) << size;
        EXPECT_EQ(pixels[size * 2 - 1], 0x22) << size;
    }
}

}  // namespace
