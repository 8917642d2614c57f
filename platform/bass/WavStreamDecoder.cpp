/*
 * Reads uncompressed WAV files with 8 or 16 bits per sample and delivers them as 16-bit frames.
 * ParseHeader walks the chunks and leaves the file at the first data byte, so Read can start
 * without a seek. From then on mFrame and the file position move together, and both Read and
 * SeekFrame keep mFrame within mFrameCount.
 */
#include "platform/bass/WavStreamDecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/kernel32/Files.h"

namespace music {

namespace {

constexpr int kMinRate = 100;
constexpr int kMaxRate = 200000;

// The top byte is widened before the shift, as 128 or more shifted by 24 does not fit a signed
// int. The bytes 44 AC 00 00 give 44100.
uint32_t Le32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

std::unique_ptr<WavStreamDecoder> WavStreamDecoder::Open(const std::string& path)
{
    std::unique_ptr<WavStreamDecoder> decoder(new WavStreamDecoder());
    decoder->mFile = VellFileOpen(path.c_str(), "rb");
    // On failure the destructor closes the file.
    if (!decoder->mFile || !decoder->ParseHeader())
        return nullptr;
    return decoder;
}

WavStreamDecoder::~WavStreamDecoder()
{
    if (mFile)
        fclose(mFile);
}

// Succeeds only when a usable format chunk comes before the data chunk; other chunks are skipped.
bool WavStreamDecoder::ParseHeader()
{
    if (fseek(mFile, 0, SEEK_END) != 0)
        return false;
    const long fileSize = ftell(mFile);
    fseek(mFile, 0, SEEK_SET);
    uint8_t header[12];
    if (fread(header, 1, 12, mFile) != 12 || memcmp(header, "RIFF", 4) != 0 ||
        memcmp(header + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    uint8_t chunk[8];
    while (fread(chunk, 1, 8, mFile) == 8) {
        const uint32_t size = Le32(chunk + 4);
        const long start = ftell(mFile);
        // Bytes from the chunk's body to the end of the file, used to check the size the chunk
        // claims.
        const uint64_t available = fileSize > start ? static_cast<uint64_t>(fileSize - start) : 0;
        if (memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t format[16];
            if (size < 16 || fread(format, 1, 16, mFile) != 16)
                return false;
            if (Le16(format) != 1)
                return false;
            mChannels = Le16(format + 2);
            mRate = static_cast<int>(Le32(format + 4));
            mBits = Le16(format + 14);
            if ((mChannels != 1 && mChannels != 2) || (mBits != 8 && mBits != 16) ||
                mRate < kMinRate || mRate > kMaxRate)
                return false;
            haveFormat = true;
        } else if (memcmp(chunk, "data", 4) == 0) {
            // The frame size is unknown without the format, so the data could not be counted.
            if (!haveFormat)
                return false;
            // Frames are counted from bytes here: 1000 bytes of 16-bit stereo at 4 bytes each give
            // 250, and a partial frame at the end is dropped.
            mDataStart = start;
            // A data chunk longer than the file plays what is there.
            mFrameCount = std::min<uint64_t>(size, available) / (mChannels * mBits / 8);
            return true;
        }
        if (size > available)
            return false;
        // Chunks are padded to an even length, so a size of 5 skips 6 bytes. Seeking from start
        // also passes any format bytes beyond the 16 read.
        if (fseek(mFile, start + static_cast<long>(size) + (size & 1), SEEK_SET) != 0)
            return false;
    }
    return false;
}

int WavStreamDecoder::Read(int16_t* out, int frames)
{
    const uint64_t left = mFrameCount - mFrame;
    const int wanted = static_cast<int>(std::min<uint64_t>(left, static_cast<uint64_t>(frames)));
    if (wanted <= 0)
        return 0;
    const int samples = wanted * mChannels;
    int got;
    if (mBits == 16) {
        std::vector<uint8_t> raw(samples * 2);
        // One fread item is a whole frame, so a short read still counts complete frames.
        got = static_cast<int>(fread(raw.data(), 2 * mChannels, wanted, mFile));
        for (int i = 0; i < got * mChannels; ++i)
            out[i] = static_cast<int16_t>(Le16(&raw[i * 2]));
    } else {
        std::vector<uint8_t> raw(samples);
        got = static_cast<int>(fread(raw.data(), mChannels, wanted, mFile));
        // 8-bit WAV samples are unsigned with silence at 128: 128 becomes 0 and 0 becomes -32768.
        for (int i = 0; i < got * mChannels; ++i)
            out[i] = WidenSample8(static_cast<int>(raw[i]) - 128);
    }
    mFrame += static_cast<uint64_t>(got);
    return got;
}

bool WavStreamDecoder::SeekFrame(uint64_t frame)
{
    // A position past the end becomes the end, where the next Read returns 0.
    if (frame > mFrameCount)
        frame = mFrameCount;
    const long offset = mDataStart + static_cast<long>(frame * mChannels * (mBits / 8));
    if (fseek(mFile, offset, SEEK_SET) != 0)
        return false;
    // Updated only after the file has moved, so a failed seek leaves the old count. Frame 1000 of
    // 16-bit stereo lies 4000 bytes past mDataStart.
    mFrame = frame;
    return true;
}

}  // namespace music
