// The audio catalog: every sound effect of the game's manifest, and the
// generator that writes them and the five songs.
#include "assets/generator/audio/AudioCatalog.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "assets/generator/audio/OggEncoderProcess.h"
#include "assets/generator/audio/SongPlans.h"
#include "assets/generator/audio/SongSynth.h"
#include "assets/generator/audio/SoundEffects.h"
#include "assets/generator/audio/WavFile.h"

namespace Assets {

namespace {

const char kSoundFolder[] = "sounds";
const char kGameGroup[] = "Game";
const char kMusicFolder[] = "music";
constexpr int kSongChannels = 2;
constexpr double kSongQuality = 0.3;   // about 110 kbit/s: clean, and quick to encode
constexpr double kSongPeakDb = -1.5;   // headroom for the codec's own overshoot

std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string SoundFile(const std::string& name) { return std::string(kSoundFolder) + "/" + LowerCase(name) + ".wav"; }

}  // namespace

const std::vector<SoundAsset>& SoundAssets() {
    static const std::vector<SoundAsset> sounds = [] {
        std::vector<SoundAsset> list;
        for (const EffectRecipe& recipe : EffectRecipes())
            list.push_back({Program::Game, "SOUND_" + recipe.name, SoundFile(recipe.name), kGameGroup});
        return list;
    }();
    return sounds;
}

void GenerateAudio(const std::string& outDir) {
    std::filesystem::create_directories(std::filesystem::path(outDir) / kSoundFolder);
    for (const EffectRecipe& recipe : EffectRecipes())
        WriteWavFile(outDir + "/" + SoundFile(recipe.name), recipe.make());
    std::filesystem::create_directories(std::filesystem::path(outDir) / kMusicFolder);
    StereoBuffer mix;
    StereoBuffer workspace;
    for (const SongPlan& plan : SongPlans()) {
        SongSynth(plan).Render(kSongPeakDb, mix, workspace);
        EncodeOggFile(outDir + "/" + plan.file, mix.Interleaved(), kSongChannels, kSongQuality, plan.seed);
    }
}

}  // namespace Assets
