// libFuzzer target: the profiles file, the heroes file and the glyph table.
// The first byte picks the reader; the rest is the file. Every reader must
// stay inside the bytes, and what it accepts must write back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/player/PlayerData.h"
#include "game/player/PlayerFileFormat.h"
#include "game/text/UnicodeFont.h"

using namespace Tessarine;

namespace {

// Aborting instead of using assert keeps the checks active in builds that define NDEBUG, and
// libFuzzer reports the abort as a crash.
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void FuzzPlayers(const uint8_t* data, int size)
{
    std::vector<PlayerRecord> players;
    if (!PlayerFileFormat::DecodePlayers(data, size, players)) {
        // A refused file must leave no half-read profiles behind.
        Check(players.empty());
        return;
    }
    // Ties the record count to the bytes present, so a large count stored in a short file can't
    // produce profiles out of nothing.
    Check(int(players.size()) * PlayerFileFormat::MinProfileBytes <= size);
    // These point into players, which must not grow or shrink until the encoding is done.
    std::vector<const PlayerRecord*> records;
    for (const PlayerRecord& record : players)
        records.push_back(&record);
    std::vector<uint8_t> again = PlayerFileFormat::EncodePlayers(records);
    std::vector<PlayerRecord> reread;
    Check(PlayerFileFormat::DecodePlayers(again.data(), int(again.size()), reread));
    Check(reread.size() == players.size());
    for (size_t i = 0; i < players.size(); ++i) {
        Check(reread[i].Name == players[i].Name && reread[i].Progress == players[i].Progress &&
              reread[i].Flag == players[i].Flag);
        // Goes one past each end of 1 to SceneCount. The results are dropped, as the calls only
        // have to survive such scenes.
        for (int scene = 0; scene <= PlayerData::SceneCount + 1; ++scene)
            PlayerData::ProgressOf(players[i], scene);
        PlayerRecord raised = players[i];
        // Both arguments come from one byte and start at 1: a byte of 23 gives 1 + 23 % 10 = 4 as
        // the last one.
        PlayerData::RaiseProgress(raised, 1 + data[0] % PlayerData::SceneCount, 1 + data[0] % 10);
        Check(raised.Progress.size() >= players[i].Progress.size());
    }
}

void FuzzHeroes(const uint8_t* data, int size)
{
    std::vector<HeroRecord> heroes;
    // The result is ignored, so the checks below must hold for whatever a refused file leaves in
    // heroes.
    PlayerFileFormat::DecodeHeroes(data, size, heroes);
    Check(int(heroes.size()) <= PlayerFileFormat::MaxHeroes);
    PlayerData table;
    for (const HeroRecord& hero : heroes)
        table.AddHero(hero.Name, hero.Score);
    Check(table.NewHeroRank == -1 ||
          (table.NewHeroRank >= 1 && table.NewHeroRank <= PlayerFileFormat::MaxHeroes + 1));
    std::vector<const HeroRecord*> records;
    for (const auto& hero : table.Heroes)
        records.push_back(hero.get());
    std::vector<uint8_t> again = PlayerFileFormat::EncodeHeroes(records);
    std::vector<HeroRecord> reread;
    Check(PlayerFileFormat::DecodeHeroes(again.data(), int(again.size()), reread));
    // The bytes were encoded from the table, so this also demands that AddHero dropped none of the
    // decoded heroes.
    Check(reread.size() == heroes.size());
}

void FuzzGlyphLine(const uint8_t* data, int size)
{
    std::string narrow(reinterpret_cast<const char*>(data), size_t(size));
    Glyph glyph;
    if (UnicodeFont::ParseLine(UnicodeFont::ToWide(narrow), glyph))
        Check(glyph.Width >= 0 && glyph.Height >= 0);
    // Widening and narrowing must lose nothing for any byte value, embedded zeros included, since
    // narrow was built with an explicit size.
    Check(UnicodeFont::ToNarrow(UnicodeFont::ToWide(narrow)) == narrow);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input has no selector byte, and the upper limit keeps the size well within int.
    if (size == 0 || size > (1 << 20))
        return 0;
    const int rest = int(size - 1);
    switch (data[0] % 3) {
    case 0:
        FuzzPlayers(data + 1, rest);
        break;
    case 1:
        FuzzHeroes(data + 1, rest);
        break;
    default:
        FuzzGlyphLine(data + 1, rest);
        break;
    }
    return 0;
}
