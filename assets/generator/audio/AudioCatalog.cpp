// The audio catalog: every sound effect of the game's manifest, and the
// generator that writes them and the five songs.
#include "assets/generator/audio/AudioCatalog.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "assets/generator/audio/OggEncoderProcess.h"
#include "assets/generator/audio/SongPlans.h"
#include "assets/generator/audio/SongSynth.h"
#include "assets/generator/audio/SoundEffects.h"
#include "assets/generator/audio/WavFile.h"
#include "assets/generator/data/ResourceLists.h"

namespace Assets {

namespace {

// Lists the sound effects with their manifest groups, and writes the effects as WAV files and the
// songs through encoder processes. The list and the writer both walk EffectRecipes and take paths
// from SoundFile, so a listed path and the written file agree. Songs pass from plan to SongSynth
// to a stereo mix to an encoder, with two mixes in rotation.
const char kSoundFolder[] = "sounds";
const char kMusicFolder[] = "music";
constexpr int kSongChannels = 2;
constexpr double kSongQuality = 0.3;  // about 110 kbit/s: clean, and quick to encode
constexpr double kSongPeakDb = -1.5;  // headroom for the codec's own overshoot

std::string LowerCase(std::string text)
{
    // The cast parameter matters: tolower is undefined for negative char values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string SoundFile(const std::string& name)
{
    return std::string(kSoundFolder) + "/" + LowerCase(name) + ".wav";
}

}  // namespace

const std::vector<SoundAsset>& SoundAssets()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<SoundAsset> sounds = [] {
        std::vector<SoundAsset> list;
        std::vector<std::string> ids;
        for (const EffectRecipe& recipe : EffectRecipes()) {
            const std::string id = "SOUND_" + recipe.name;
            const ListedResource& entry =
                ListedResourceOf(Program::Game, id, Common::ResourceKind::Sound);
            list.push_back({Program::Game, id, SoundFile(recipe.name), entry.group});
            ids.push_back(id);
        }
        // The collected ids are checked as a set once the loop has looked up each recipe's own
        // entry.
        RequireEachListedOnce(Program::Game, Common::ResourceKind::Sound, ids, "sound effects");
        return list;
    }();
    return sounds;
}

void GenerateAudio(const std::string& outDir)
{
    std::filesystem::create_directories(std::filesystem::path(outDir) / kSoundFolder);
    for (const EffectRecipe& recipe : EffectRecipes())
        WriteWavFile(outDir + "/" + SoundFile(recipe.name), recipe.make());
    std::filesystem::create_directories(std::filesystem::path(outDir) / kMusicFolder);
    // Two mixes take turns: one is encoded while the next song is made.
    StereoBuffer mixes[2];
    StereoBuffer workspace;
    std::unique_ptr<OggEncoderProcess> encoders[2];
    const std::vector<SongPlan>& plans = SongPlans();
    for (size_t n = 0; n < plans.size(); ++n) {
        const size_t turn = n % 2;
        // The encoder that used this mix two songs ago must finish before Render reuses the
        // buffer: song 2 waits for song 0, while song 1 may still be encoding.
        if (encoders[turn])
            encoders[turn]->Finish();
        SongSynth(plans[n]).Render(kSongPeakDb, mixes[turn], workspace);
        encoders[turn] = std::make_unique<OggEncoderProcess>(
            outDir + "/" + plans[n].file, mixes[turn].Interleaved(), kSongChannels, kSongQuality,
            plans[n].seed);
    }
    // Up to two encoders are still pending here; with fewer than two songs a slot stays null.
    for (auto& encoder : encoders)
        if (encoder)
            encoder->Finish();
}

}  // namespace Assets
