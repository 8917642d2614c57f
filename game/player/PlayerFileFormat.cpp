/*
 * Turns profiles and scores into bytes and back without touching a file. Decoding goes through
 * ByteReader, which checks what is left before it takes anything, and encoding through
 * Vell::Buffer. The decoders differ on a cut file: profiles are all or nothing, while heroes keep
 * the entries already read.
 */
#include "game/player/PlayerFileFormat.h"

#include "framework/core/Buffer.h"

namespace Tessarine {

namespace {

// Reads from a byte range and remembers whether a read went past its end.
class ByteReader {
public:
    // The bytes are borrowed and must outlive the reader; a negative count is taken as zero.
    ByteReader(const uint8_t* bytes, int count) : mBytes(bytes), mCount(count < 0 ? 0 : count) {}

    int Left() const { return mCount - mPos; }
    bool AtEnd() const { return mPos >= mCount; }

    bool Text(std::string& text)
    {
        if (Left() < 2)
            return false;
        // Low byte first: the bytes 5 and 1 give 5 + 256 = 261.
        int length = mBytes[mPos] | (mBytes[mPos + 1] << 8);
        mPos += 2;
        if (Left() < length)
            return false;
        text.assign(reinterpret_cast<const char*>(mBytes + mPos), size_t(length));
        mPos += length;
        return true;
    }

    bool Int32(int32_t& value)
    {
        if (Left() < 4)
            return false;
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= uint32_t(mBytes[mPos + i]) << (8 * i);
        mPos += 4;
        value = int32_t(bits);
        return true;
    }

private:
    const uint8_t* mBytes;
    int mCount;
    int mPos = 0;
};

std::vector<uint8_t> BytesOf(const Vell::Buffer& buffer)
{
    const uint8_t* bytes = buffer.Bytes();
    return bytes ? std::vector<uint8_t>(bytes, bytes + buffer.ByteCount()) : std::vector<uint8_t>();
}

}  // namespace

bool PlayerFileFormat::DecodePlayers(const uint8_t* bytes, int count,
                                     std::vector<PlayerRecord>& players)
{
    players.clear();
    ByteReader reader(bytes, count);
    int32_t profiles = 0;
    if (!reader.Int32(profiles))
        return false;
    // Dividing what is left bounds the count before memory is reserved for it: 20 bytes can hold
    // at most 20 / 6 = 3 profiles.
    if (profiles < 0 || profiles > reader.Left() / MinProfileBytes)
        return false;
    // Filled apart and swapped in at the end, so a text cut midway leaves players empty.
    std::vector<PlayerRecord> read(static_cast<size_t>(profiles));
    for (PlayerRecord& record : read) {
        if (!reader.Text(record.Name) || !reader.Text(record.Progress) || !reader.Text(record.Flag))
            return false;
    }
    players.swap(read);
    return true;
}

std::vector<uint8_t> PlayerFileFormat::EncodePlayers(
    const std::vector<const PlayerRecord*>& players)
{
    Vell::Buffer buffer;
    buffer.PutInt32(uint32_t(players.size()));
    for (const PlayerRecord* record : players) {
        buffer.PutString(record->Name);
        buffer.PutString(record->Progress);
        buffer.PutString(record->Flag);
    }
    return BytesOf(buffer);
}

bool PlayerFileFormat::DecodeHeroes(const uint8_t* bytes, int count,
                                    std::vector<HeroRecord>& heroes)
{
    heroes.clear();
    ByteReader reader(bytes, count);
    // An empty file is a whole table with no entries, and bytes after the fifth entry are ignored.
    while (!reader.AtEnd() && int(heroes.size()) < MaxHeroes) {
        HeroRecord hero;
        int32_t score = 0;
        if (!reader.Text(hero.Name) || !reader.Int32(score))
            return false;
        hero.Score = score;
        heroes.push_back(hero);
    }
    return true;
}

std::vector<uint8_t> PlayerFileFormat::EncodeHeroes(const std::vector<const HeroRecord*>& heroes)
{
    Vell::Buffer buffer;
    int written = 0;
    for (const HeroRecord* hero : heroes) {
        // The test sees the count before it is raised, so the sixth entry stops the loop.
        if (written++ == MaxHeroes)
            break;
        buffer.PutString(hero->Name);
        buffer.PutInt32(uint32_t(hero->Score));
    }
    return BytesOf(buffer);
}

}  // namespace Tessarine
