/*
 * Stores bits in a byte vector through separate write and read positions, both counted in bits.
 * The Put methods for larger values go through PutByte, and the matching Get methods through
 * GetByte, so they work at an unaligned position too. Values carry no type tag, so a reader must
 * call the Get methods in the order and with the widths the writer used. Reads past the end yield
 * zeros instead of failing.
 */
#include "framework/core/Buffer.h"

#include <cstring>

namespace Vell {

namespace {
const int kBitsPerByte = 8;
const int kMaxBitCount = 32;
const int kMaxAssignBytes = 0x7FFFFFFF / kBitsPerByte;
}  // namespace

Buffer::Buffer() : mDataBits(0), mReadBit(0), mWriteBit(0) {}

Buffer::~Buffer() {}

// The data length only grows here, to the furthest bit written; Reset and AssignBytes are what can
// shrink it.
void Buffer::NoteWrite()
{
    if (mWriteBit > mDataBits)
        mDataBits = mWriteBit;
}

void Buffer::PutByte(uint8_t value)
{
    // At an unaligned position the byte is split over two. With 3 bits already used, 0xAB adds
    // 0x58 to the last byte and 0x05 goes into a new one.
    int shift = mWriteBit % kBitsPerByte;
    if (shift == 0) {
        mBytes.push_back(value);
    } else {
        mBytes.back() |= static_cast<uint8_t>(value << shift);
        mBytes.push_back(static_cast<uint8_t>(value >> (kBitsPerByte - shift)));
    }
    mWriteBit += kBitsPerByte;
    NoteWrite();
}

void Buffer::PutBits(uint32_t value, int count)
{
    if (count > kMaxBitCount)
        count = kMaxBitCount;
    for (int i = 0; i < count; ++i) {
        int position = mWriteBit % kBitsPerByte;
        // A new zero byte is added only when the position reaches a byte boundary, so the last
        // byte always holds the bit being set.
        if (position == 0)
            mBytes.push_back(0);
        if ((value >> i) & 1u)
            mBytes.back() |= static_cast<uint8_t>(1u << position);
        ++mWriteBit;
    }
    NoteWrite();
}

void Buffer::PutBool(bool value)
{
    PutByte(value ? 1 : 0);
}

void Buffer::PutInt16(uint16_t value)
{
    PutByte(static_cast<uint8_t>(value & 0xFF));
    PutByte(static_cast<uint8_t>(value >> 8));
}

void Buffer::PutInt32(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        PutByte(static_cast<uint8_t>(value >> (i * kBitsPerByte)));
}

void Buffer::PutString(const std::string& text)
{
    // Longer texts are cut so the length a reader sees matches the bytes that
    // follow; a wrapped length would desynchronise everything after it.
    int length = static_cast<int>(
        text.size() > static_cast<size_t>(kMaxStringBytes) ? kMaxStringBytes : text.size());
    PutInt16(static_cast<uint16_t>(length));
    for (int i = 0; i < length; ++i)
        PutByte(static_cast<uint8_t>(text[i]));
}

void Buffer::PutBytes(const void* bytes, int count)
{
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    for (int i = 0; i < count; ++i)
        PutByte(source[i]);
}

uint8_t Buffer::GetByte()
{
    // An unaligned read needs two bytes, hence the +7: with one byte stored, bit 0 passes but bit
    // 3 gives (3 + 7) / 8 = 1 and returns 0. The read position stays put on failure.
    int byteCount = static_cast<int>(mBytes.size());
    if ((mReadBit + 7) / kBitsPerByte >= byteCount)
        return 0;
    int index = mReadBit / kBitsPerByte;
    int shift = mReadBit % kBitsPerByte;
    uint8_t result;
    if (shift == 0)
        result = mBytes[index];
    else
        result = static_cast<uint8_t>((mBytes[index] >> shift) |
                                      (mBytes[index + 1] << (kBitsPerByte - shift)));
    mReadBit += kBitsPerByte;
    return result;
}

int32_t Buffer::GetBits(int count, bool signExtend)
{
    if (count > kMaxBitCount)
        count = kMaxBitCount;
    uint32_t result = 0;
    bool lastBit = false;
    int byteCount = static_cast<int>(mBytes.size());
    for (int i = 0; i < count; ++i) {
        int index = mReadBit / kBitsPerByte;
        if (index >= byteCount)
            break;
        lastBit = (mBytes[index] >> (mReadBit % kBitsPerByte)) & 1u;
        if (lastBit)
            result |= 1u << i;
        ++mReadBit;
    }
    // The last bit read is the sign. Four bits 1101 give 13, and filling the bits above them makes
    // -3. A count of 32 is left out because shifting a 32-bit value by 32 is undefined.
    if (signExtend && lastBit && count < kMaxBitCount)
        result |= ~0u << count;
    return static_cast<int32_t>(result);
}

bool Buffer::GetBool()
{
    return GetByte() != 0;
}

uint16_t Buffer::GetInt16()
{
    uint16_t low = GetByte();
    uint16_t high = GetByte();
    return static_cast<uint16_t>(low | (high << 8));
}

int32_t Buffer::GetInt32()
{
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i)
        result |= static_cast<uint32_t>(GetByte()) << (i * kBitsPerByte);
    return static_cast<int32_t>(result);
}

std::string Buffer::GetString()
{
    // A negative length gives an empty string. If the data ends early, the text still gets its
    // full length, filled with zero characters.
    int length = static_cast<int16_t>(GetInt16());
    std::string text;
    if (length > 0) {
        text.reserve(length);
        for (int i = 0; i < length; ++i)
            text.push_back(static_cast<char>(GetByte()));
    }
    return text;
}

void Buffer::GetBytes(void* destination, int count)
{
    uint8_t* target = static_cast<uint8_t*>(destination);
    for (int i = 0; i < count; ++i)
        target[i] = GetByte();
}

void Buffer::AssignBytes(const void* bytes, int count)
{
    if (count < 0)
        count = 0;
    // The bit count is a signed 32-bit value; keep it from overflowing.
    if (count > kMaxAssignBytes)
        count = kMaxAssignBytes;
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    if (count > 0)
        mBytes.assign(source, source + count);
    else
        mBytes.clear();
    // Only the contents and the data length change; neither position moves, so call RewindRead to
    // read the new bytes from the start.
    mDataBits = count * kBitsPerByte;
}

void Buffer::Reset()
{
    mBytes.clear();
    mDataBits = 0;
    mReadBit = 0;
    mWriteBit = 0;
}

void Buffer::RewindRead()
{
    mReadBit = 0;
}

void Buffer::SetReadBit(int bit)
{
    if (bit < 0)
        bit = 0;
    mReadBit = bit;
}

const uint8_t* Buffer::Bytes() const
{
    return mBytes.empty() ? nullptr : mBytes.data();
}

int Buffer::ByteCount() const
{
    // Rounds up to whole bytes: 11 bits of data count as 2 bytes.
    return (mDataBits + 7) / kBitsPerByte;
}

bool Buffer::Exhausted() const
{
    return mReadBit >= mDataBits;
}

}  // namespace Vell
