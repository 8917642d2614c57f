#pragma once
// Encodes a song into an Ogg Vorbis file through the encoder program
// (tessarine-oggenc), fed over a pipe by a thread of its own, so the next
// song can be synthesised while this one encodes.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <thread>

#include "assets/generator/audio/AudioMath.h"

namespace Assets {

class OggEncoderProcess {
public:
    // Starts encoding interleaved samples into path. The samples must stay
    // unchanged until Finish returns. Throws std::runtime_error when the
    // encoder cannot start.
    OggEncoderProcess(const std::string& path, const Samples& interleaved, int channels,
                      double quality, uint32_t serial);
    // Waits for a process not finished; a failure here is not reported.
    ~OggEncoderProcess();
    OggEncoderProcess(const OggEncoderProcess&) = delete;
    OggEncoderProcess& operator=(const OggEncoderProcess&) = delete;

    // Waits for the file; throws std::runtime_error when encoding failed.
    void Finish();

private:
    bool Wait();

    std::string mPath;
    pid_t mChild = -1;
    std::thread mFeeder;
    bool mFed = false;
};

}  // namespace Assets
