// Streams PCM frames from a RIFF/WAVE file.
#pragma once

#include <cstdio>

#include "platform/bass/StreamDecoder.h"

namespace music {

class WavStreamDecoder : public StreamDecoder {
public:
    // Null when the file is not a PCM WAV file with sane values.
    static std::unique_ptr<WavStreamDecoder> Open(const std::string& path);
    ~WavStreamDecoder() override;

    int Rate() const override { return mRate; }
    int Channels() const override { return mChannels; }
    int Read(int16_t* out, int frames) override;
    bool SeekFrame(uint64_t frame) override;

private:
    WavStreamDecoder() = default;
    bool ParseHeader();

    FILE* mFile = nullptr;
    int mRate = 0;
    int mChannels = 0;
    int mBits = 0;
    long mDataStart = 0;
    uint64_t mFrameCount = 0;
    uint64_t mFrame = 0;
};

}  // namespace music
