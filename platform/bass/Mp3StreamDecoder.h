// Streams an MP3 file through libmpg123.
#pragma once

#include <mpg123.h>

#include "platform/bass/StreamDecoder.h"

namespace music {

// Rate and channel count are set once by Open and stay fixed, so the engine may cache them. The
// handle belongs to this object and is released in the destructor.
class Mp3StreamDecoder : public StreamDecoder {
public:
    static std::unique_ptr<Mp3StreamDecoder> Open(const std::string& path);
    ~Mp3StreamDecoder() override;

    int Rate() const override { return mRate; }
    int Channels() const override { return mChannels; }
    int Read(int16_t* out, int frames) override;
    bool SeekFrame(uint64_t frame) override;

private:
    Mp3StreamDecoder() = default;

    mpg123_handle* mHandle = nullptr;
    int mRate = 0;
    int mChannels = 0;
};

}  // namespace music
