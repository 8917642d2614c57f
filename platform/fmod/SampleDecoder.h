// Plays an fmod sample from memory, looping between its loop points when its
// channel loops. Shares the sample's data, so freeing the sample while it
// plays is safe.
#pragma once

#include <memory>
#include <vector>

#include "platform/bass/StreamDecoder.h"

namespace fmodlayer {

struct SampleData {
    std::vector<uint8_t> bytes;
    int channels = 1;
    int bits = 16;
    bool unsignedBytes = false;
    int frequency = 44100;
    unsigned mode = 0;
    int loopStart = 0;
    int loopEnd = 0;  // last frame of the loop
    int FrameBytes() const { return channels * bits / 8; }
    int Frames() const { return static_cast<int>(bytes.size() / FrameBytes()); }
};

class SampleDecoder : public music::StreamDecoder {
public:
    explicit SampleDecoder(std::shared_ptr<const SampleData> data) : mData(std::move(data)) {}

    int Rate() const override { return mData->frequency; }
    int Channels() const override { return mData->channels; }
    int Read(int16_t* out, int frames) override;
    bool SeekFrame(uint64_t frame) override;
    void SetLooping(bool looping) override { mLooping = looping; }
    bool LoopsItself() const override { return true; }

private:
    int16_t SampleAt(int index) const;

    std::shared_ptr<const SampleData> mData;
    int mFrame = 0;
    bool mLooping = false;
};

}  // namespace fmodlayer
