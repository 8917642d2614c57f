// The bit buffer: bits, bytes, bools, numbers and strings read back as written
// at any bit offset, its little-endian layout, and reads past the end or of
// damaged string lengths.
#include "framework/core/Buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Vell::Buffer;

namespace {

// Writes fields into a bit buffer and checks them through the raw bytes or by reading them back.
// Writing and reading move separate bit cursors, so one buffer serves both directions. Nothing in
// the data marks a field's type or width, so reads must repeat the order and sizes of the writes.
// BytesOf copies the stored bytes and turns a null pointer into an empty vector.
std::vector<uint8_t> BytesOf(const Buffer& buffer)
{
    const uint8_t* bytes = buffer.Bytes();
    if (!bytes)
        return {};
    return std::vector<uint8_t>(bytes, bytes + buffer.ByteCount());
}

}  // namespace

TEST(Buffer, EmptyBufferHasNoBytesAndReadsZero)
{
    Buffer buffer;
    EXPECT_EQ(nullptr, buffer.Bytes());
    EXPECT_EQ(0, buffer.ByteCount());
    EXPECT_TRUE(buffer.Exhausted());
    EXPECT_EQ(0, buffer.GetInt32());
    EXPECT_EQ(0, buffer.ReadBit());
}

TEST(Buffer, BitsAndByteShareBytesWithoutGaps)
{
    Buffer buffer;
    buffer.PutBits(5, 4);
    buffer.PutBits(1, 1);
    buffer.PutByte(0xAB);
    // Fields fill each byte from its low bit: 5 takes bits 0 to 3, the 1 takes bit 4, and the low
    // three bits of 0xAB take bits 5 to 7, giving 0x05 + 0x10 + 0x60 = 0x75. The rest, 0xAB >> 3,
    // is 0x15.
    EXPECT_EQ((std::vector<uint8_t>{0x75, 0x15}), BytesOf(buffer));
    EXPECT_EQ(13, buffer.DataBits());

    EXPECT_EQ(5, buffer.GetBits(4, false));
    EXPECT_EQ(1, buffer.GetBits(1, false));
    EXPECT_EQ(0xAB, buffer.GetByte());
    EXPECT_TRUE(buffer.Exhausted());
}

TEST(Buffer, BoolTakesAWholeByte)
{
    Buffer buffer;
    buffer.PutBool(true);
    buffer.PutBits(1, 1);
    EXPECT_EQ((std::vector<uint8_t>{0x01, 0x01}), BytesOf(buffer));
    EXPECT_TRUE(buffer.GetBool());
    EXPECT_EQ(1, buffer.GetBits(1, false));
}

TEST(Buffer, SignExtensionFollowsTheLastBitRead)
{
    struct Case {
        uint32_t value;
        int count;
        bool signExtend;
        int32_t expected;
    };
    // The highest bit read decides the sign. In six bits -20 is 101100, whose top bit is set, so
    // it comes back as -20, while 0x1F has that bit clear and stays 31. Bits above the count are
    // dropped on writing.
    const Case cases[] = {
        {static_cast<uint32_t>(-1), 3, true, -1},
        {static_cast<uint32_t>(-1), 3, false, 7},
        {0x3F, 6, true, -1},
        {0x1F, 6, true, 31},
        {static_cast<uint32_t>(-20), 6, true, -20},
        {0x80000000u, 32, true, static_cast<int32_t>(0x80000000u)},
        {0, 0, true, 0},
    };
    for (const Case& c : cases) {
        Buffer buffer;
        buffer.PutBits(c.value, c.count);
        EXPECT_EQ(c.expected, buffer.GetBits(c.count, c.signExtend))
            << "value " << c.value << " count " << c.count;
    }
}

TEST(Buffer, MixedSequenceReadsBackAtOddBitOffsets)
{
    Buffer buffer;
    // Three bits at the front push the fields after them off byte boundaries.
    buffer.PutBits(3, 3);
    buffer.PutInt16(0xBEEF);
    buffer.PutBits(1, 1);
    buffer.PutInt32(0x42BEEF78);
    buffer.PutString("hello");
    buffer.PutBool(false);
    const uint8_t raw[] = {1, 2, 250};
    buffer.PutBytes(raw, 3);
    buffer.PutBits(static_cast<uint32_t>(-3), 5);

    EXPECT_EQ(3, buffer.GetBits(3, false));
    // The 16-bit value comes back unsigned; sign extension would make 0xBEEF negative.
    EXPECT_EQ(0xBEEF, buffer.GetInt16());
    EXPECT_EQ(1, buffer.GetBits(1, false));
    EXPECT_EQ(0x42BEEF78, buffer.GetInt32());
    EXPECT_EQ("hello", buffer.GetString());
    EXPECT_FALSE(buffer.GetBool());
    uint8_t back[3] = {};
    buffer.GetBytes(back, 3);
    EXPECT_EQ(1, back[0]);
    EXPECT_EQ(2, back[1]);
    EXPECT_EQ(250, back[2]);
    EXPECT_EQ(-3, buffer.GetBits(5, true));
    EXPECT_TRUE(buffer.Exhausted());
}

TEST(Buffer, LittleEndianLayout)
{
    Buffer buffer;
    buffer.PutInt32(0x11223344);
    buffer.PutInt16(0x5566);
    EXPECT_EQ((std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0x66, 0x55}), BytesOf(buffer));
}

TEST(Buffer, StringLengthsAndEmptyOrNegativeStoredLengths)
{
    Buffer empty;
    empty.PutString("");
    // A string is stored as a two-byte length followed by its characters, so an empty one is just
    // two zero bytes.
    EXPECT_EQ((std::vector<uint8_t>{0, 0}), BytesOf(empty));
    EXPECT_EQ("", empty.GetString());

    Buffer negative;
    // The length 0xFFFF is -1 as a signed 16-bit number and is read as an empty string.
    const uint8_t bytes[] = {0xFF, 0xFF, 'a', 'b'};
    negative.AssignBytes(bytes, 4);
    EXPECT_EQ("", negative.GetString());
}

TEST(Buffer, OverlongStringIsCutConsistentlySoLaterFieldsStayInStep)
{
    // 32767 is the largest signed 16-bit length. 32768 would turn negative, 65535 would read as
    // -1, and 70000 does not fit in 16 bits at all.
    const std::string sizes[] = {std::string(32767, 'x'), std::string(32768, 'y'),
                                 std::string(65535, 'z'), std::string(70000, 'w')};
    for (const std::string& text : sizes) {
        Buffer buffer;
        buffer.PutString(text);
        buffer.PutInt32(0x12345678);
        std::string back = buffer.GetString();
        EXPECT_EQ(text.substr(0, Buffer::kMaxStringBytes), back) << text.size();
        // The number after the string reads back only if the stored length agrees with the
        // characters actually written.
        EXPECT_EQ(0x12345678, buffer.GetInt32()) << text.size();
        EXPECT_TRUE(buffer.Exhausted());
    }
}

TEST(Buffer, ReadingPastTheEndYieldsZerosAndKeepsTheCursor)
{
    Buffer buffer;
    const uint8_t three[] = {0x01, 0x02, 0x03};
    buffer.AssignBytes(three, 3);
    // The missing fourth byte counts as zero, and the cursor stops at the 24 bits that exist, not
    // at 32.
    EXPECT_EQ(0x030201, buffer.GetInt32());
    EXPECT_EQ(24, buffer.ReadBit());
    EXPECT_TRUE(buffer.Exhausted());

    Buffer two;
    const uint8_t pair[] = {0xFF, 0xFF};
    two.AssignBytes(pair, 2);
    two.GetBits(9, false);
    // Only 7 of the 16 bits are left, too few for a byte, so the result is zero and the cursor
    // stays put.
    EXPECT_EQ(0, two.GetByte());
    EXPECT_EQ(9, two.ReadBit());

    Buffer padded;
    // The length claims five characters but only two follow; the other three are filled with zero
    // bytes.
    const uint8_t text[] = {5, 0, 'a', 'b'};
    padded.AssignBytes(text, 4);
    EXPECT_EQ(std::string("ab\0\0\0", 5), padded.GetString());
}

TEST(Buffer, GetBitsStopsAtTheEndWithWhatWasRead)
{
    Buffer buffer;
    const uint8_t one[] = {0xFF};
    buffer.AssignBytes(one, 1);
    // Unlike GetByte, GetBits uses up a partial remainder: eight set bits of the twelve asked for
    // give 0xFF.
    EXPECT_EQ(0xFF, buffer.GetBits(12, false));
    EXPECT_EQ(8, buffer.ReadBit());
}

TEST(Buffer, ResetAndRewind)
{
    Buffer buffer;
    buffer.PutInt32(7);
    EXPECT_EQ(7, buffer.GetInt32());
    // Rewinding moves the read cursor only; the Reset below also drops the data and the write
    // cursor.
    buffer.RewindRead();
    EXPECT_EQ(7, buffer.GetInt32());
    buffer.Reset();
    EXPECT_EQ(0, buffer.ByteCount());
    EXPECT_EQ(nullptr, buffer.Bytes());
    EXPECT_EQ(0, buffer.WriteBit());
    buffer.PutByte(9);
    EXPECT_EQ(9, buffer.GetByte());
}

TEST(Buffer, AssignKeepsCursorsAndSetsDataBits)
{
    Buffer buffer;
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    buffer.AssignBytes(bytes, 5);
    EXPECT_EQ(40, buffer.DataBits());
    EXPECT_EQ(5, buffer.ByteCount());
    EXPECT_EQ(0, buffer.ReadBit());
    buffer.AssignBytes(nullptr, 0);
    EXPECT_EQ(nullptr, buffer.Bytes());
    EXPECT_TRUE(buffer.Exhausted());
}

TEST(Buffer, ManyWritesStayInStep)
{
    Buffer buffer;
    for (int i = 0; i < 100000; ++i) {
        buffer.PutBits(i & 0xF, 4);
        buffer.PutBits(i & 1, 1);
    }
    for (int i = 0; i < 100000; ++i) {
        // Each round writes 5 bits, so the 62500 bytes are crossed at every bit offset. ASSERT
        // ends the test at the first slip instead of reporting each later value.
        ASSERT_EQ(i & 0xF, buffer.GetBits(4, false));
        ASSERT_EQ(i & 1, buffer.GetBits(1, false));
    }
    EXPECT_TRUE(buffer.Exhausted());
}
