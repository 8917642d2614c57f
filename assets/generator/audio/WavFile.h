#pragma once
// Writes 16-bit PCM WAV files, the form the sound manager reads directly.
#include <string>

#include "assets/generator/audio/AudioMath.h"

namespace Assets {

// Rounds to 16 bits (clamped, never wrapped); throws std::runtime_error when
// the file cannot be written.
void WriteWavFile(const std::string& path, const Samples& mono);

}  // namespace Assets
