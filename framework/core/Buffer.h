// Growable byte buffer with bit-granular write and read cursors. Fields are
// packed least significant bit first; multi-byte values are little-endian, so
// the byte stream is the same on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vell {

class Buffer {
public:
    // A text longer than this cannot be stored: the reader takes the 16-bit
    // length as signed, so a longer one would come back empty.
    static const int kMaxStringBytes = 32767;

    Buffer();
    virtual ~Buffer();

    void PutByte(uint8_t value);
    void PutBits(uint32_t value, int count);
    void PutBool(bool value);
    void PutInt16(uint16_t value);
    void PutInt32(uint32_t value);
    void PutString(const std::string& text);
    void PutBytes(const void* bytes, int count);

    uint8_t GetByte();
    int32_t GetBits(int count, bool signExtend);
    bool GetBool();
    uint16_t GetInt16();
    int32_t GetInt32();
    std::string GetString();
    void GetBytes(void* destination, int count);

    void AssignBytes(const void* bytes, int count);
    void Reset();
    void RewindRead();
    // Moves the read cursor back to a bit index taken earlier with ReadBit.
    void SetReadBit(int bit);
    const uint8_t* Bytes() const;
    int ByteCount() const;
    bool Exhausted() const;

    int DataBits() const { return mDataBits; }
    int ReadBit() const { return mReadBit; }
    int WriteBit() const { return mWriteBit; }

private:
    void NoteWrite();

    std::vector<uint8_t> mBytes;
    int32_t mDataBits;
    int32_t mReadBit;
    int32_t mWriteBit;
};

}  // namespace Vell
