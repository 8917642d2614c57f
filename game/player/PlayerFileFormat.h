// The byte layout of the profiles file and the heroes file: little-endian,
// texts as a 16-bit length and their bytes, no header. Decoding never trusts
// a stored count or length further than the bytes that are there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/player/HeroRecord.h"
#include "game/player/PlayerRecord.h"

namespace Tessarine {

class PlayerFileFormat {
public:
    // The heroes file holds the best five scores.
    static const int MaxHeroes = 5;
    // A profile is at least its three text lengths.
    static const int MinProfileBytes = 6;

    // False when the bytes are not a whole profiles file: a negative count,
    // a count the bytes cannot hold, or a text cut by the end. Then `players`
    // is left empty.
    static bool DecodePlayers(const uint8_t* bytes, int count, std::vector<PlayerRecord>& players);
    static std::vector<uint8_t> EncodePlayers(const std::vector<const PlayerRecord*>& players);

    // Reads up to five whole entries; an entry cut by the end of the data is
    // dropped. False when such a cut entry was met.
    static bool DecodeHeroes(const uint8_t* bytes, int count, std::vector<HeroRecord>& heroes);
    // The first five entries.
    static std::vector<uint8_t> EncodeHeroes(const std::vector<const HeroRecord*>& heroes);
};

}  // namespace Tessarine
