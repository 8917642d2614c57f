// Memory blocks from VirtualAlloc: zeroed, writable, released whole, and
// the forms this layer does not offer refused with Win32's errors.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel32/Exceptions.h"
#include "platform/kernel32/Kernel32.h"

namespace {

const DWORD kCommitReserve = MEM_COMMIT | MEM_RESERVE;

// From a block below one page to several large pages, also sizes just
// under and over a whole number of large pages.
TEST(VirtualMemoryTest, BlocksOfEverySizeReadZeroAndHoldWhatIsWritten)
{
    const SIZE_T kSizes[] = {1, 4096, 300000, (2u << 20) - 64, (2u << 20) + 64, 14u << 20};
    for (SIZE_T size : kSizes) {
        BYTE* block =
            static_cast<BYTE*>(VirtualAlloc(nullptr, size, kCommitReserve, PAGE_READWRITE));
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(block[0], 0) << size;
        EXPECT_EQ(block[size / 2], 0) << size;
        EXPECT_EQ(block[size - 1], 0) << size;
        std::memset(block, 0x5A, size);
        EXPECT_EQ(block[size - 1], 0x5A) << size;
        EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE)) << size;
    }
}

TEST(VirtualMemoryTest, UnofferedFormsAndUnknownBlocksAreRefused)
{
    int local = 0;
    SetLastError(0);
    EXPECT_EQ(VirtualAlloc(&local, 4096, kCommitReserve, PAGE_READWRITE), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(VirtualAlloc(nullptr, 0, kCommitReserve, PAGE_READWRITE), nullptr);
    EXPECT_EQ(VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_READWRITE), nullptr);
    EXPECT_EQ(VirtualAlloc(nullptr, 4096, kCommitReserve, PAGE_READONLY), nullptr);
    EXPECT_EQ(VirtualAlloc(nullptr, ~SIZE_T(0), kCommitReserve, PAGE_READWRITE), nullptr);

    void* block = VirtualAlloc(nullptr, 4096, kCommitReserve, PAGE_READWRITE);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(VirtualFree(block, 4096, MEM_RELEASE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(VirtualFree(static_cast<BYTE*>(block) + 16, 0, MEM_RELEASE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ADDRESS));
    EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE));
    // Released once, the block is gone.
    EXPECT_FALSE(VirtualFree(block, 0, MEM_RELEASE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ADDRESS));
}

}  // namespace
