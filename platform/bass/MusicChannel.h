// One playing source of the music engine: a decoder, the ring of decoded
// stereo frames the music thread keeps filled, and the playback state the
// audio callback reads. Fields marked "device lock" are only touched with
// the audio device's lock held; the decoder only with the decoder lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/bass/StreamDecoder.h"

namespace music {

enum class ChannelKind { Stream, Module, Sample };
enum class ChannelState { Stopped, Playing, Paused };

class MusicChannel {
public:
    static constexpr int kRingFrames = 16384;
    static constexpr int kChunkFrames = 2048;

    MusicChannel(uint32_t handle, ChannelKind kind, std::unique_ptr<StreamDecoder> decoder);

    uint32_t Handle() const { return mHandle; }
    ChannelKind Kind() const { return mKind; }
    std::mutex& DecoderMutex() { return mDecoderMutex; }
    StreamDecoder& Decoder() { return *mDecoder; }

    // Music thread: decodes one chunk when the ring has room. Takes the
    // decoder lock, and the device lock only to hand the frames over.
    bool Fill(std::mutex& deviceMutex);

    // Device lock held: decoding goes on after the decoder reported its end
    // (looping was switched on in the meantime).
    void ClearEnded() { mEnded = false; }
    // Device lock held: forget buffered frames (after a seek).
    void DiscardBuffered();
    // Device lock held: adds this channel's frames to the mix.
    void MixInto(int32_t* accum, int frames, float globalGain);

    // Device lock.
    ChannelState state = ChannelState::Stopped;
    bool looping = false;
    bool freed = false;
    float volume = 1.0f;   // 0..1
    float pan = 0.0f;      // -1 left .. 1 right
    float amplify = 1.0f;  // modules
    int frequency = 0;     // 0: the decoder's own rate

private:
    void PushFrames(const int16_t* frames, int count, int channels);
    void TargetGains(float globalGain, float* left, float* right) const;

    const uint32_t mHandle;
    const ChannelKind mKind;
    std::mutex mDecoderMutex;
    std::unique_ptr<StreamDecoder> mDecoder;
    const int mSourceRate;
    const int mSourceChannels;

    // Device lock.
    std::vector<int16_t> mRing;
    int mReadFrame = 0;
    int mBufferedFrames = 0;
    uint32_t mFraction = 0;  // 16.16 position between the first two frames
    bool mEnded = false;
    uint32_t mGeneration = 0;
    float mLeftGain = 0.0f;
    float mRightGain = 0.0f;
};

}  // namespace music
