/*
 * Decodes Ogg Vorbis to 16-bit frames through the Tremor library. Open checks the format and
 * stores rate and channel count, on which the frame arithmetic in Read depends. Ownership of the
 * file passes to the library once ov_open succeeds.
 */
#include "platform/bass/OggStreamDecoder.h"

#include "platform/kernel32/Files.h"

namespace music {

namespace {
constexpr int kMinRate = 100;
constexpr int kMaxRate = 200000;
}  // namespace

std::unique_ptr<OggStreamDecoder> OggStreamDecoder::Open(const std::string& path)
{
    FILE* file = VellFileOpen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    std::unique_ptr<OggStreamDecoder> decoder(new OggStreamDecoder());
    if (ov_open(file, &decoder->mVorbis, nullptr, 0) != 0) {
        // After a failed ov_open the file still belongs to the caller.
        fclose(file);
        return nullptr;
    }
    // Set before the format checks, so a rejected file is still released by the destructor.
    decoder->mOpen = true;
    vorbis_info* info = ov_info(&decoder->mVorbis, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < kMinRate ||
        info->rate > kMaxRate)
        return nullptr;
    decoder->mRate = static_cast<int>(info->rate);
    decoder->mChannels = info->channels;
    return decoder;
}

OggStreamDecoder::~OggStreamDecoder()
{
    if (mOpen)
        ov_clear(&mVorbis);
}

int OggStreamDecoder::Read(int16_t* out, int frames)
{
    const int frameBytes = 2 * mChannels;
    int filled = 0;
    // One ov_read often returns less than asked for, so the loop goes on until the buffer is full
    // or the data ends. Sizes passed and returned are bytes: 4 per stereo frame.
    while (filled < frames) {
        int section = 0;
        long got = ov_read(&mVorbis, reinterpret_cast<char*>(out + filled * mChannels),
                           (frames - filled) * frameBytes, &section);
        if (got == OV_HOLE)
            continue;  // a gap in the stream; keep going
        if (got <= 0)
            break;
        // A chained stream that changes its channel count is cut here.
        vorbis_info* info = ov_info(&mVorbis, -1);
        if (!info || info->channels != mChannels)
            break;
        filled += static_cast<int>(got / frameBytes);
    }
    return filled;
}

bool OggStreamDecoder::SeekFrame(uint64_t frame)
{
    return ov_pcm_seek(&mVorbis, static_cast<ogg_int64_t>(frame)) == 0;
}

}  // namespace music
