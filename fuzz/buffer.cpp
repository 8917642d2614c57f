// libFuzzer target: Buffer. The input is a script of writes; reading them
// back must give the same values, and reads over the raw input bytes must
// stay inside them.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/core/Buffer.h"

namespace {

// Turns the input into a list of typed writes, puts them into one Buffer, then rewinds it and
// reads them back in the same order, aborting at the first mismatch. The records kept from the
// first loop tell the second which getter to call and what to expect. A second Buffer then holds
// the raw input, and the same bytes, taken again as a script, pick the getters run over it.
struct Written {
    int kind;
    uint32_t value;
    int count;
    std::string text;
};

class Script {
public:
    Script(const uint8_t* data, size_t size) : mData(data), mSize(size), mPos(0) {}
    bool More() const { return mPos < mSize; }
    // Past the end this gives 0, so a record cut short is still complete: the single byte 3
    // becomes an Int32 write of 0.
    uint8_t Byte() { return mPos < mSize ? mData[mPos++] : 0; }
    uint32_t Word()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; i++)
            value |= (uint32_t)Byte() << (8 * i);
        return value;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos;
};

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Vell::Buffer buffer;
    std::vector<Written> written;
    Script script(data, size);
    while (script.More() && written.size() < 4096) {
        Written w{script.Byte() % 6, script.Word(), 0, std::string()};
        switch (w.kind) {
        case 0:
            buffer.PutByte((uint8_t)w.value);
            break;
        case 1:
            // The top five bits give a count of 0 to 31: 0x18000005 writes 3 bits, and the
            // read-back compares 5 under mask 7.
            w.count = (int)(w.value >> 27);
            buffer.PutBits(w.value, w.count);
            break;
        case 2:
            buffer.PutInt16((uint16_t)w.value);
            break;
        case 3:
            buffer.PutInt32(w.value);
            break;
        case 4:
            buffer.PutBool((w.value & 1) != 0);
            break;
        case 5:
            // Up to 63 copies of the low byte: 0x42 gives "BB". A low byte of 0 also makes the
            // length 0, so the text never holds a NUL.
            w.text.assign(w.value % 64, (char)w.value);
            buffer.PutString(w.text);
            break;
        }
        written.push_back(w);
    }
    buffer.RewindRead();
    for (const Written& w : written) {
        switch (w.kind) {
        case 0:
            Check(buffer.GetByte() == (uint8_t)w.value);
            break;
        case 1: {
            uint32_t mask = w.count == 32 ? 0xFFFFFFFFu : ((1u << w.count) - 1);
            Check(((uint32_t)buffer.GetBits(w.count, false) & mask) == (w.value & mask));
            break;
        }
        case 2:
            Check(buffer.GetInt16() == (uint16_t)w.value);
            break;
        case 3:
            Check((uint32_t)buffer.GetInt32() == w.value);
            break;
        case 4:
            Check(buffer.GetBool() == ((w.value & 1) != 0));
            break;
        case 5:
            Check(buffer.GetString() == w.text);
            break;
        }
    }
    // Catches a last getter that returns the right value but takes too many or too few bits.
    Check(buffer.ReadBit() == buffer.WriteBit());

    // Reads of every kind over the raw input, far past its end.
    Vell::Buffer raw;
    raw.AssignBytes(data, (int)size);
    Script reads(data, size);
    // Once the script runs out, each step is GetBits(0, false), so the cap ends the loop even if
    // the read position stands still.
    for (int i = 0; i < 256 && !raw.Exhausted(); i++) {
        switch (reads.Byte() % 5) {
        case 0:
            raw.GetBits(reads.Byte() % 40, (reads.Byte() & 1) != 0);
            break;
        case 1:
            raw.GetString();
            break;
        case 2:
            raw.GetInt32();
            break;
        case 3:
            raw.GetByte();
            break;
        case 4: {
            uint8_t bytes[16];
            raw.GetBytes(bytes, reads.Byte() % 17);
            break;
        }
        }
    }
    return 0;
}
