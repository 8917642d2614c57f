#pragma once
// The sound effects and songs the audio generator synthesises.
#include <string>
#include <vector>

#include "assets/generator/art/ArtCatalog.h"

namespace Assets {

struct SoundAsset {
    Program program = Program::Game;
    std::string id;    // manifest id, "SOUND_..."
    std::string file;  // path under the data tree, '/' separated, with its ".wav";
                       // a manifest's Sound path names it without the extension
    std::string group;
};

const std::vector<SoundAsset>& SoundAssets();
// Writes every sound effect and the songs music/*.ogg into outDir.
void GenerateAudio(const std::string& outDir);

}  // namespace Assets
