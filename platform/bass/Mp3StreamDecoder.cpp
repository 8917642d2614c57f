/*
 * Opens an MP3 through libmpg123, fixes its output to 16-bit samples at the file's own rate and
 * channel count, and hands out whole frames. Open does all the checking, so Read and SeekFrame can
 * rely on a valid handle and a known frame size. A later change of format ends the stream, because
 * the channel that plays it takes rate and channel count only once.
 */
#include "platform/bass/Mp3StreamDecoder.h"

#include <mutex>

#include "platform/kernel32/Files.h"

namespace music {

namespace {
constexpr long kMinRate = 8000;
constexpr long kMaxRate = 48000;
}  // namespace

std::unique_ptr<Mp3StreamDecoder> Mp3StreamDecoder::Open(const std::string& path)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    // Owned from here on, so each early return below lets the destructor close the handle.
    std::unique_ptr<Mp3StreamDecoder> decoder(new Mp3StreamDecoder());
    int error = MPG123_OK;
    decoder->mHandle = mpg123_new(nullptr, &error);
    if (!decoder->mHandle)
        return nullptr;
    mpg123_param(decoder->mHandle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    const std::string native = VellTranslatePath(path.c_str());
    if (mpg123_open(decoder->mHandle, native.c_str()) != MPG123_OK)
        return nullptr;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(decoder->mHandle, &rate, &channels, &encoding) != MPG123_OK)
        return nullptr;
    if (rate < kMinRate || rate > kMaxRate || channels < 1 || channels > 2)
        return nullptr;
    // Clears the accepted formats and allows just this one, so mpg123 cannot deliver another
    // sample type or rate than the one stored below.
    mpg123_format_none(decoder->mHandle);
    if (mpg123_format(decoder->mHandle, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK)
        return nullptr;
    decoder->mRate = static_cast<int>(rate);
    decoder->mChannels = channels;
    return decoder;
}

Mp3StreamDecoder::~Mp3StreamDecoder()
{
    if (mHandle) {
        mpg123_close(mHandle);
        mpg123_delete(mHandle);
    }
}

int Mp3StreamDecoder::Read(int16_t* out, int frames)
{
    const size_t frameBytes = 2 * static_cast<size_t>(mChannels);
    size_t filled = 0;
    const size_t wanted = static_cast<size_t>(frames) * frameBytes;
    while (filled < wanted) {
        size_t done = 0;
        int result = mpg123_read(mHandle, reinterpret_cast<unsigned char*>(out) + filled,
                                 wanted - filled, &done);
        // Counted before the result is examined, as the last bytes can arrive together with the
        // end status.
        filled += done;
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(mHandle, &rate, &channels, &encoding);
            // A notice that repeats the known format is harmless and reading goes on; a real
            // change stops here with the frames gathered so far.
            if (rate != mRate || channels != mChannels)
                break;
            continue;
        }
        if (result != MPG123_OK || done == 0)
            break;
    }
    return static_cast<int>(filled / frameBytes);
}

bool Mp3StreamDecoder::SeekFrame(uint64_t frame)
{
    return mpg123_seek(mHandle, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

}  // namespace music
