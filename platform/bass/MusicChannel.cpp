/*
 * Moves decoded audio from a decoder through a ring of stereo frames into the output mix. Fill
 * decodes on the music thread and PushFrames stores the result; MixInto takes frames out,
 * resamples them and applies smoothed gains. Decoding happens without the device lock, so slow
 * file reads do not hold up the mixer. Where both locks are needed, the decoder lock comes first.
 */
#include "platform/bass/MusicChannel.h"

#include <algorithm>

#include "platform/audio/AudioDevice.h"

namespace music {

namespace {
// Gain changes glide over about 10 ms so that fades and volume steps do not
// click.
constexpr float kRampPerFrame = 1.0f / 441.0f;
constexpr int kFractionBits = 16;
constexpr uint32_t kFractionOne = 1u << kFractionBits;

// Moves one step and clamps at the target, so the gain never overshoots or swings around it.
float Approach(float current, float target)
{
    if (current < target)
        return std::min(current + kRampPerFrame, target);
    return std::max(current - kRampPerFrame, target);
}
// Fraction is 0..65535 of the way from a to b: 100 and 200 with 32768 give 150. The product needs
// 64 bits, as a full-scale difference times the fraction overflows 32.
int32_t Lerp(int32_t a, int32_t b, int32_t fraction)
{
    return a + static_cast<int32_t>((static_cast<int64_t>(b - a) * fraction) >> kFractionBits);
}
}  // namespace

MusicChannel::MusicChannel(uint32_t handle, ChannelKind kind,
                           std::unique_ptr<StreamDecoder> decoder)
    : mHandle(handle),
      mKind(kind),
      mDecoder(std::move(decoder)),
      mSourceRate(mDecoder->Rate()),
      mSourceChannels(mDecoder->Channels()),
      mRing(static_cast<size_t>(kRingFrames) * 2)
{
}

// Returns true when another call may find more work. It does not look at the playback state, so a
// stopped channel is filled ahead too.
bool MusicChannel::Fill(std::mutex& deviceMutex)
{
    std::lock_guard<std::mutex> decoderGuard(mDecoderMutex);
    uint32_t generation;
    bool wantLoop;
    {
        std::lock_guard<std::mutex> guard(deviceMutex);
        if (freed || mEnded || kRingFrames - mBufferedFrames < kChunkFrames)
            return false;
        generation = mGeneration;
        wantLoop = looping;
    }
    int16_t chunk[kChunkFrames * 2];
    int got = mDecoder->Read(chunk, kChunkFrames);
    // One rewind and one more read: a source that still yields nothing is marked ended below
    // instead of being retried forever.
    if (got == 0 && wantLoop && !mDecoder->LoopsItself() && mDecoder->SeekFrame(0))
        got = mDecoder->Read(chunk, kChunkFrames);
    std::lock_guard<std::mutex> guard(deviceMutex);
    if (generation != mGeneration)
        return true;  // a seek overtook this chunk
    if (got == 0) {
        mEnded = true;
        return false;
    }
    PushFrames(chunk, got, mSourceChannels);
    return true;
}

// The caller has checked that a whole chunk fits. Mono is copied to both sides, and writing wraps:
// read position 16000 with 1000 buffered starts at 616.
void MusicChannel::PushFrames(const int16_t* frames, int count, int channels)
{
    int write = (mReadFrame + mBufferedFrames) % kRingFrames;
    for (int i = 0; i < count; ++i) {
        const int16_t left = frames[i * channels];
        const int16_t right = channels == 2 ? frames[i * channels + 1] : left;
        mRing[write * 2] = left;
        mRing[write * 2 + 1] = right;
        write = (write + 1) % kRingFrames;
    }
    mBufferedFrames += count;
}

// The new generation number lets Fill recognise a chunk decoded before the discard. The gains
// stay, so the sound does not fade in again.
void MusicChannel::DiscardBuffered()
{
    mReadFrame = 0;
    mBufferedFrames = 0;
    mFraction = 0;
    mEnded = false;
    ++mGeneration;
}

// Pan only lowers the opposite side: 0.5 halves the left and leaves the right at full gain.
void MusicChannel::TargetGains(float globalGain, float* left, float* right) const
{
    const float gain = volume * globalGain * (mKind == ChannelKind::Module ? amplify : 1.0f);
    *left = gain * (pan > 0 ? 1.0f - pan : 1.0f);
    *right = gain * (pan < 0 ? 1.0f + pan : 1.0f);
}

void MusicChannel::MixInto(int32_t* accum, int frames, float globalGain)
{
    if (state != ChannelState::Playing)
        return;
    float targetLeft, targetRight;
    TargetGains(globalGain, &targetLeft, &targetRight);
    const int rate = frequency > 0 ? frequency : mSourceRate;
    // Source frames per output frame in 16.16: a source at half the device rate gives 32768, so
    // each frame serves twice.
    const uint32_t step = static_cast<uint32_t>((static_cast<uint64_t>(rate) << kFractionBits) /
                                                audio::AudioDevice::kRate);
    for (int i = 0; i < frames; ++i) {
        if (mBufferedFrames == 0) {
            if (mEnded)
                state = ChannelState::Stopped;
            return;  // an empty ring while decoding: a short gap, never a wait
        }
        // With one frame left there is no neighbour, so it is blended with itself.
        const int next = mBufferedFrames > 1 ? (mReadFrame + 1) % kRingFrames : mReadFrame;
        const int32_t fraction = static_cast<int32_t>(mFraction);
        const int32_t l0 = mRing[mReadFrame * 2], l1 = mRing[next * 2];
        const int32_t r0 = mRing[mReadFrame * 2 + 1], r1 = mRing[next * 2 + 1];
        const float left = static_cast<float>(Lerp(l0, l1, fraction));
        const float right = static_cast<float>(Lerp(r0, r1, fraction));
        mLeftGain = Approach(mLeftGain, targetLeft);
        mRightGain = Approach(mRightGain, targetRight);
        accum[i * 2] += static_cast<int32_t>(left * mLeftGain);
        accum[i * 2 + 1] += static_cast<int32_t>(right * mRightGain);
        mFraction += step;
        // A step above one frame drops several at once; the count check keeps it from going below
        // zero.
        while (mFraction >= kFractionOne && mBufferedFrames > 0) {
            mFraction -= kFractionOne;
            mReadFrame = (mReadFrame + 1) % kRingFrames;
            --mBufferedFrames;
        }
    }
}

}  // namespace music
