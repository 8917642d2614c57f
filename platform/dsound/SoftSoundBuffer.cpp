/*
 * Holds a sound buffer's samples and playback state, and mixes it into the output. Create checks
 * the description and allocates the samples; Duplicate makes a second buffer over the same samples
 * with its own position and settings. Play puts the buffer on its device's voice list, and MixInto
 * then advances it until it runs out or is stopped. The playback state is shared with the mixer,
 * so the methods that callers use to read or change it take the device mutex, while StopLocked,
 * UpdateGains and MixInto take no lock themselves.
 */
#include "platform/dsound/SoftSoundBuffer.h"

#include <cmath>
#include <cstring>
#include <new>

#include "platform/audio/AudioDevice.h"
#include "platform/dsound/SoftDirectSound.h"

using audio::AudioDevice;

namespace {

// Positions and steps are frame counts with 16 fraction bits: 0x28000 is frame 2.5.
constexpr int kFractionBits = 16;
constexpr uint64_t kFractionOne = uint64_t(1) << kFractionBits;
constexpr double kUnityGain = 65536.0;

std::mutex& DeviceMutex()
{
    return AudioDevice::Instance().Mutex();
}

// Hundredths of a decibel to a 16.16 amplitude factor; the minimum is silence.
int32_t AttenuationToGain(LONG hundredthsDb)
{
    // The formula alone would not reach silence: at -10000 it gives 0.66, which rounds to 1. For
    // comparison, -2000 is a tenth of the amplitude, 6554.
    if (hundredthsDb <= DSBVOLUME_MIN)
        return 0;
    return static_cast<int32_t>(std::lround(kUnityGain * std::pow(10.0, hundredthsDb / 2000.0)));
}

template <int Bits>
inline int32_t SampleAt(const uint8_t* data, size_t index)
{
    // 8-bit PCM is unsigned around 128, so 128 becomes 0, 0 becomes -32768 and 255 becomes 32512,
    // the scale of 16-bit samples.
    if (Bits == 8)
        return (static_cast<int32_t>(data[index]) - 128) << 8;
    // Joins the low byte first, then the high one; the cast to 16 bits restores the sign.
    return static_cast<int16_t>(data[index * 2] | (data[index * 2 + 1] << 8));
}

inline int32_t Lerp(int32_t a, int32_t b, int32_t fraction)
{
    // The product needs 64 bits, as a difference of up to 65535 is scaled by a fraction of up to
    // 65535. Halfway (0x8000) from 100 to 200 gives 150.
    return a + static_cast<int32_t>((static_cast<int64_t>(b - a) * fraction) >> kFractionBits);
}

}  // namespace

bool SoftSoundBuffer::IsValidPcmFormat(const WAVEFORMATEX& format)
{
    if (format.wFormatTag != WAVE_FORMAT_PCM)
        return false;
    if (format.nChannels != 1 && format.nChannels != 2)
        return false;
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16)
        return false;
    if (format.nSamplesPerSec < DSBFREQUENCY_MIN || format.nSamplesPerSec > DSBFREQUENCY_MAX)
        return false;
    // The mixer steps through the data by sample size and channel count, so padded frames are
    // refused.
    if (format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8)
        return false;
    return format.nAvgBytesPerSec == format.nBlockAlign * format.nSamplesPerSec;
}

SoftSoundBuffer* SoftSoundBuffer::Create(SoftDirectSound* owner, const DSBUFFERDESC& desc,
                                         HRESULT* result)
{
    if (desc.dwSize != sizeof(DSBUFFERDESC)) {
        *result = DSERR_INVALIDPARAM;
        return nullptr;
    }
    if (desc.dwFlags & DSBCAPS_PRIMARYBUFFER) {
        if (desc.dwBufferBytes != 0 || desc.lpwfxFormat) {
            *result = DSERR_INVALIDPARAM;
            return nullptr;
        }
        WAVEFORMATEX output = {WAVE_FORMAT_PCM,
                               AudioDevice::kChannels,
                               AudioDevice::kRate,
                               AudioDevice::kRate * 4,
                               4,
                               16,
                               0};
        // A primary buffer has no samples: with null data, FrameCount is zero and Lock and Unlock
        // refuse the call.
        return new SoftSoundBuffer(owner, desc.dwFlags, output, nullptr);
    }
    if (!desc.lpwfxFormat || desc.dwBufferBytes < DSBSIZE_MIN || desc.dwBufferBytes > DSBSIZE_MAX) {
        *result = DSERR_INVALIDPARAM;
        return nullptr;
    }
    if (!IsValidPcmFormat(*desc.lpwfxFormat)) {
        *result = DSERR_BADFORMAT;
        return nullptr;
    }
    // Shared ownership keeps the samples alive until the last of a buffer and its duplicates has
    // gone.
    std::shared_ptr<std::vector<uint8_t>> data;
    try {
        data = std::make_shared<std::vector<uint8_t>>(desc.dwBufferBytes, 0);
    } catch (const std::bad_alloc&) {
        *result = DSERR_OUTOFMEMORY;
        return nullptr;
    }
    return new SoftSoundBuffer(owner, desc.dwFlags, *desc.lpwfxFormat, std::move(data));
}

SoftSoundBuffer::SoftSoundBuffer(SoftDirectSound* owner, DWORD flags, const WAVEFORMATEX& format,
                                 std::shared_ptr<std::vector<uint8_t>> data)
    : mOwner(owner),
      mFlags(flags),
      mFormat(format),
      mData(std::move(data)),
      mFrequency(format.nSamplesPerSec)
{
    // Only the plain structure is kept, so no extra format bytes may be announced by GetFormat.
    mFormat.cbSize = 0;
    // Keeps the device alive as long as any of its buffers; the destructor gives this reference
    // back.
    owner->AddRef();
}

// The mixer may be playing this buffer: it stops under the device lock
// before anything of it goes away.
SoftSoundBuffer::~SoftSoundBuffer()
{
    {
        std::lock_guard<std::mutex> guard(DeviceMutex());
        StopLocked();
    }
    // Done after the guard's scope has closed: this may be the device's last reference, and its
    // destructor calls into AudioDevice.
    mOwner->Release();
}

SoftSoundBuffer* SoftSoundBuffer::Duplicate(HRESULT* result)
{
    std::lock_guard<std::mutex> guard(DeviceMutex());
    if (IsPrimary()) {
        *result = DSERR_INVALIDCALL;
        return nullptr;
    }
    // Passes the same mData, so samples written through one buffer are heard from both. The play
    // position and playing state are not carried over.
    auto* copy = new (std::nothrow) SoftSoundBuffer(mOwner, mFlags, mFormat, mData);
    if (!copy) {
        *result = DSERR_OUTOFMEMORY;
        return nullptr;
    }
    copy->mVolume = mVolume;
    copy->mPan = mPan;
    copy->mFrequency = mFrequency;
    // The gains are derived values and must follow the volume and pan just copied.
    copy->UpdateGains();
    return copy;
}

DWORD SoftSoundBuffer::FrameCount() const
{
    // Counts whole frames only: 10 bytes of 4-byte frames are 2 frames, and the last 2 bytes are
    // never played.
    return mData ? static_cast<DWORD>(mData->size() / mFormat.nBlockAlign) : 0;
}

HRESULT SoftSoundBuffer::GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor)
{
    std::lock_guard<std::mutex> guard(DeviceMutex());
    // Drops the fraction, so the cursor falls on a frame start: position 2.5 with 4-byte frames
    // reads as byte 8. Both cursors report the same place.
    DWORD bytes = static_cast<DWORD>(mPosition >> kFractionBits) * mFormat.nBlockAlign;
    if (playCursor)
        *playCursor = bytes;
    if (writeCursor)
        *writeCursor = bytes;
    return DS_OK;
}

HRESULT SoftSoundBuffer::GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten)
{
    // A null format asks only for the size needed.
    if (!format) {
        if (!sizeWritten)
            return DSERR_INVALIDPARAM;
        *sizeWritten = sizeof(WAVEFORMATEX);
        return DS_OK;
    }
    if (sizeAllocated < sizeof(WAVEFORMATEX))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(DeviceMutex());
    *format = mFormat;
    if (sizeWritten)
        *sizeWritten = sizeof(WAVEFORMATEX);
    return DS_OK;
}

HRESULT SoftSoundBuffer::GetVolume(LPLONG volume)
{
    if (!volume)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(DeviceMutex());
    *volume = mVolume;
    return DS_OK;
}

HRESULT SoftSoundBuffer::GetPan(LPLONG pan)
{
    if (!pan)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(DeviceMutex());
    *pan = mPan;
    return DS_OK;
}

HRESULT SoftSoundBuffer::GetFrequency(LPDWORD frequency)
{
    if (!frequency)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(DeviceMutex());
    *frequency = mFrequency;
    return DS_OK;
}

HRESULT SoftSoundBuffer::GetStatus(LPDWORD status)
{
    if (!status)
        return DSERR_INVALIDPARAM;
    // The looping flag outlives a stop, so it is reported only while the buffer plays.
    std::lock_guard<std::mutex> guard(DeviceMutex());
    *status = (mPlaying ? DSBSTATUS_PLAYING : 0) | (mPlaying && mLooping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

HRESULT SoftSoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* audioPtr1, LPDWORD audioBytes1,
                              LPVOID* audioPtr2, LPDWORD audioBytes2, DWORD flags)
{
    if (!audioPtr1 || !audioBytes1)
        return DSERR_INVALIDPARAM;
    *audioPtr1 = nullptr;
    *audioBytes1 = 0;
    if (audioPtr2)
        *audioPtr2 = nullptr;
    if (audioBytes2)
        *audioBytes2 = 0;
    if (!mData)
        return DSERR_INVALIDCALL;
    const DWORD size = static_cast<DWORD>(mData->size());
    if (flags & DSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = size;
    }
    if (offset >= size || bytes == 0 || bytes > size)
        return DSERR_INVALIDPARAM;
    uint8_t* base = mData->data();
    // In a buffer of 1000 bytes, locking 300 from offset 900 gives 100 bytes there and the other
    // 200 at the start. The pointers lead straight into the samples, so Unlock has nothing to copy
    // back.
    const DWORD first = std::min(bytes, size - offset);
    *audioPtr1 = base + offset;
    *audioBytes1 = first;
    if (first < bytes) {
        if (!audioPtr2 || !audioBytes2)
            return DSERR_INVALIDPARAM;
        *audioPtr2 = base;
        *audioBytes2 = bytes - first;
    }
    return DS_OK;
}

HRESULT SoftSoundBuffer::Unlock(LPVOID audioPtr1, DWORD audioBytes1, LPVOID audioPtr2,
                                DWORD audioBytes2)
{
    if (!mData)
        return DSERR_INVALIDCALL;
    const uint8_t* begin = mData->data();
    const uint8_t* end = begin + mData->size();
    // Accepts a part lying wholly within the samples, or a null pointer with zero bytes, as Lock
    // returns for an unused second part.
    auto inside = [&](LPVOID pointer, DWORD bytes) {
        if (!pointer)
            return bytes == 0;
        const uint8_t* p = static_cast<const uint8_t*>(pointer);
        return p >= begin && p <= end && bytes <= static_cast<size_t>(end - p);
    };
    return inside(audioPtr1, audioBytes1) && inside(audioPtr2, audioBytes2) ? DS_OK
                                                                            : DSERR_INVALIDPARAM;
}

HRESULT SoftSoundBuffer::Play(DWORD reserved1, DWORD priority, DWORD flags)
{
    if (reserved1 != 0)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(DeviceMutex());
    if (IsPrimary())
        return DS_OK;  // the primary buffer always runs
    mLooping = (flags & DSBPLAY_LOOPING) != 0;
    // MixFormat takes positions modulo the buffer's length, so a buffer without a whole frame must
    // never become a voice.
    if (FrameCount() == 0)
        return DS_OK;
    mPlaying = true;
    // The position is left alone, so playback resumes where Stop left it.
    mOwner->StartVoice(this);
    return DS_OK;
}

HRESULT SoftSoundBuffer::SetCurrentPosition(DWORD newPosition)
{
    std::lock_guard<std::mutex> guard(DeviceMutex());
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    if (newPosition >= mData->size())
        return DSERR_INVALIDPARAM;
    // Rounds down to a frame start: byte 10 with 4-byte frames becomes frame 2.
    mPosition = static_cast<uint64_t>(newPosition / mFormat.nBlockAlign) << kFractionBits;
    return DS_OK;
}

HRESULT SoftSoundBuffer::SetFormat(LPCWAVEFORMATEX format)
{
    if (!IsPrimary())
        return DSERR_INVALIDCALL;
    if (!format || !IsValidPcmFormat(*format))
        return DSERR_BADFORMAT;
    if (mOwner->CooperativeLevel() < DSSCL_PRIORITY)
        return DSERR_PRIOLEVELNEEDED;
    // The shared output keeps its own format; the mixer converts every buffer.
    return DS_OK;
}

HRESULT SoftSoundBuffer::SetVolume(LONG volume)
{
    if (!(mFlags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(DeviceMutex());
    mVolume = volume;
    UpdateGains();
    return DS_OK;
}

HRESULT SoftSoundBuffer::SetPan(LONG pan)
{
    if (!(mFlags & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(DeviceMutex());
    mPan = pan;
    UpdateGains();
    return DS_OK;
}

HRESULT SoftSoundBuffer::SetFrequency(DWORD frequency)
{
    if (!(mFlags & DSBCAPS_CTRLFREQUENCY) || IsPrimary())
        return DSERR_CONTROLUNAVAIL;
    // Replaced before the range check, which would refuse zero.
    if (frequency == DSBFREQUENCY_ORIGINAL)
        frequency = mFormat.nSamplesPerSec;
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(DeviceMutex());
    mFrequency = frequency;
    return DS_OK;
}

HRESULT SoftSoundBuffer::Stop()
{
    std::lock_guard<std::mutex> guard(DeviceMutex());
    StopLocked();
    return DS_OK;
}

// The caller must hold the device mutex, a std::mutex that the same thread may not lock again.
void SoftSoundBuffer::StopLocked()
{
    mPlaying = false;
    mOwner->StopVoice(this);
}

void SoftSoundBuffer::UpdateGains()
{
    const int32_t volume = AttenuationToGain(mVolume);
    // Pan only quietens the far side: 2000 leaves the right at full gain and takes the left to
    // 6554. With volume -2000 as well, the right becomes 6554 and the left 655.
    const int64_t left = mPan > 0 ? AttenuationToGain(-mPan) : 0x10000;
    const int64_t right = mPan < 0 ? AttenuationToGain(mPan) : 0x10000;
    mLeftGain = static_cast<int32_t>((volume * left) >> 16);
    mRightGain = static_cast<int32_t>((volume * right) >> 16);
}

bool SoftSoundBuffer::MixInto(int32_t* accum, int frames)
{
    // False tells the device to drop this buffer from its voices.
    if (!mPlaying)
        return false;
    const int bits = mFormat.wBitsPerSample;
    const bool stereo = mFormat.nChannels == 2;
    // Sample width and channel count are settled once per call, so the loop for each format
    // carries them as constants.
    if (bits == 8)
        return stereo ? MixFormat<8, 2>(accum, frames) : MixFormat<8, 1>(accum, frames);
    return stereo ? MixFormat<16, 2>(accum, frames) : MixFormat<16, 1>(accum, frames);
}

// Linear interpolation between neighbouring frames at the buffer's
// frequency; the sample after the last is the first when looping.
template <int Bits, int Channels>
bool SoftSoundBuffer::MixFormat(int32_t* accum, int frames)
{
    const uint8_t* data = mData->data();
    const uint64_t count = FrameCount();
    const uint64_t end = count << kFractionBits;
    // Source frames per output frame: at 22050 Hz into a 44100 Hz output the step is 32768, half a
    // frame.
    const uint64_t step = (static_cast<uint64_t>(mFrequency) << kFractionBits) / AudioDevice::kRate;
    const int64_t leftGain = mLeftGain;
    const int64_t rightGain = mRightGain;
    uint64_t position = mPosition;
    for (int i = 0; i < frames; ++i) {
        if (position >= end) {
            if (!mLooping) {
                // Rewound so that the next Play starts from the beginning. Frames already added in
                // this call stay in the mix.
                mPosition = 0;
                mPlaying = false;
                return false;
            }
            // Keeps the overshoot, so a loop does not drift. A subtraction would not do, as one
            // step can pass the end of a very short buffer more than once.
            position %= end;
        }
        const size_t index = static_cast<size_t>(position >> kFractionBits);
        size_t next = index + 1;
        // A sound played once has nothing after its last frame, so that frame is blended with
        // itself.
        if (next >= count)
            next = mLooping ? 0 : index;
        const int32_t fraction = static_cast<int32_t>(position & (kFractionOne - 1));
        int32_t left, right;
        if (Channels == 1) {
            const int32_t a = SampleAt<Bits>(data, index);
            const int32_t b = SampleAt<Bits>(data, next);
            left = right = Lerp(a, b, fraction);
        } else {
            const int32_t la = SampleAt<Bits>(data, index * 2);
            const int32_t lb = SampleAt<Bits>(data, next * 2);
            const int32_t ra = SampleAt<Bits>(data, index * 2 + 1);
            const int32_t rb = SampleAt<Bits>(data, next * 2 + 1);
            left = Lerp(la, lb, fraction);
            right = Lerp(ra, rb, fraction);
        }
        // Added rather than stored, because accum also carries the other voices. A sample of 1000
        // at gain 32768 adds 500.
        accum[i * 2] += static_cast<int32_t>((left * leftGain) >> 16);
        accum[i * 2 + 1] += static_cast<int32_t>((right * rightGain) >> 16);
        position += step;
    }
    mPosition = position;
    return true;
}
