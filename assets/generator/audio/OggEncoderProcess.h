#pragma once
// Encodes a song into an Ogg Vorbis file through the encoder program
// (tessarine-oggenc), fed over a pipe.
#include <cstdint>
#include <string>

#include "assets/generator/audio/AudioMath.h"

namespace Assets {

// Throws std::runtime_error when the encoder cannot run or fails.
void EncodeOggFile(const std::string& path, const Samples& interleaved, int channels, double quality,
                   uint32_t serial);

}  // namespace Assets
