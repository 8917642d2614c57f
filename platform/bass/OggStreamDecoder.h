// Streams an Ogg Vorbis file through the integer decoder.
#pragma once

#include <tremor/ivorbisfile.h>

#include "platform/bass/StreamDecoder.h"

namespace music {

// Owns the Vorbis state, and through it the file. Its rate and channel count come from Open and do
// not change afterwards.
class OggStreamDecoder : public StreamDecoder {
public:
    static std::unique_ptr<OggStreamDecoder> Open(const std::string& path);
    ~OggStreamDecoder() override;

    int Rate() const override { return mRate; }
    int Channels() const override { return mChannels; }
    int Read(int16_t* out, int frames) override;
    bool SeekFrame(uint64_t frame) override;

private:
    OggStreamDecoder() = default;

    OggVorbis_File mVorbis;
    // The destructor may clear mVorbis only when this is true, as the structure is not initialised
    // before ov_open.
    bool mOpen = false;
    int mRate = 0;
    int mChannels = 0;
};

}  // namespace music
