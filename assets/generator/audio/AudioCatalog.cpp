// Placeholder until the audio generator lands.
#include "assets/generator/audio/AudioCatalog.h"

namespace Assets {

const std::vector<SoundAsset>& SoundAssets() { static std::vector<SoundAsset> none; return none; }
void GenerateAudio(const std::string&) {}

}  // namespace Assets
