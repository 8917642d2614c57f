// Pixel arrays small and large: zeroed when asked, writable to the last
// word, and freed whichever kind they are.
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/media/PixelArray.h"

using Vell::DeletePixelArray;
using Vell::NewPixelArray;

namespace {

TEST(PixelArrayTest, SmallAndLargeArraysAreZeroedWhenAskedAndHoldTheirWords)
{
    // A sprite, an 800 x 600 backdrop with its spare word, a wide strip.
    const size_t kWords[] = {1, 64 * 64, 800 * 600 + 1, 5800 * 600 + 1};
    for (size_t words : kWords) {
        uint32_t* zeroed = NewPixelArray(words, true);
        ASSERT_NE(zeroed, nullptr) << words;
        EXPECT_EQ(zeroed[0], 0u) << words;
        EXPECT_EQ(zeroed[words - 1], 0u) << words;
        for (size_t i = 0; i < words; ++i)
            zeroed[i] = uint32_t(i * 2654435761u);
        EXPECT_EQ(zeroed[words - 1], uint32_t((words - 1) * 2654435761u)) << words;
        DeletePixelArray(zeroed);

        uint32_t* unset = NewPixelArray(words, false);
        ASSERT_NE(unset, nullptr) << words;
        unset[words - 1] = 0xDEADBEEF;
        EXPECT_EQ(unset[words - 1], 0xDEADBEEFu) << words;
        DeletePixelArray(unset);
    }
    DeletePixelArray(nullptr);
}

TEST(PixelArrayTest, ByteArraysOfEverySizeHoldTheirBytes)
{
    for (size_t bytes : {size_t(2), size_t(4096), size_t(5800 * 600 + 1)}) {
        uint8_t* array = Vell::NewByteArray(bytes);
        ASSERT_NE(array, nullptr) << bytes;
        array[0] = 7;
        array[bytes - 1] = 9;
        EXPECT_EQ(array[0] + array[bytes - 1], 16) << bytes;
        Vell::DeleteByteArray(array);
    }
}

TEST(PixelArrayTest, AnImpossibleSizeGivesNull)
{
    EXPECT_EQ(NewPixelArray(SIZE_MAX / 2, false), nullptr);
}

}  // namespace
