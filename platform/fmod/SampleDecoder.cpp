/*
 * Plays a sample held in memory: Read copies frames from mFrame onwards as 16-bit values fetched
 * through SampleAt, wrapping at the loop end, and SeekFrame moves that same position.
 */
#include "platform/fmod/SampleDecoder.h"

namespace fmodlayer {

int16_t SampleDecoder::SampleAt(int index) const
{
    const uint8_t* bytes = mData->bytes.data();
    if (mData->bits == 16)
        return static_cast<int16_t>(bytes[index * 2] | (bytes[index * 2 + 1] << 8));
    // Unsigned data is centred on 128, so 128 becomes 0 and 0 becomes -128.
    const int value = mData->unsignedBytes ? bytes[index] - 128 : static_cast<int8_t>(bytes[index]);
    return music::WidenSample8(value);
}

int SampleDecoder::Read(int16_t* out, int frames)
{
    const int total = mData->Frames();
    const bool loops = mLooping && mData->loopEnd >= mData->loopStart && mData->loopEnd < total;
    int filled = 0;
    while (filled < frames) {
        // The loop end frame is itself played, so the wrap waits until mFrame has passed it.
        if (loops && mFrame > mData->loopEnd)
            mFrame = mData->loopStart;
        if (mFrame >= total)
            break;
        for (int c = 0; c < mData->channels; ++c)
            out[filled * mData->channels + c] = SampleAt(mFrame * mData->channels + c);
        ++mFrame;
        ++filled;
    }
    return filled;
}

bool SampleDecoder::SeekFrame(uint64_t frame)
{
    // Seeking past the end stops at the frame count.
    mFrame =
        frame > static_cast<uint64_t>(mData->Frames()) ? mData->Frames() : static_cast<int>(frame);
    return true;
}

}  // namespace fmodlayer
