// tessarine-oggenc OUT_FILE CHANNELS QUALITY SERIAL: encodes interleaved
// 32-bit float PCM at 44.1 kHz from standard input into an Ogg Vorbis file.
// A program of its own because the data generator links the framework's
// integer Vorbis decoder, whose symbols share their names with libvorbis.
// With a fixed serial number the output is the same bytes on every run.
#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr long kRate = 44100;
constexpr int kChunkFrames = 4096;

// Moves finished pages from the stream to the file. Without `flush` a page comes out only once
// libogg has gathered enough data for it; with it the partly filled last page is forced out too.
// Returns false on a short write.
bool WritePages(FILE* out, ogg_stream_state* stream, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(stream, &page) : ogg_stream_pageout(stream, &page)) {
        if (std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out) !=
                static_cast<size_t>(page.header_len) ||
            std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out) !=
                static_cast<size_t>(page.body_len))
            return false;
    }
    return true;
}

// Holds the libvorbis and libogg state of one output stream. Call WriteHeaders once, then Encode
// per chunk, and last Encode with a count of 0.
class Encoder {
public:
    Encoder(int channels, float quality, int serial) : mChannels(channels)
    {
        vorbis_info_init(&mInfo);
        vorbis_comment_init(&mComment);
        // When the encoder refuses the settings, the DSP, block and stream states stay
        // uninitialised; mReady tells the destructor to leave them alone.
        mReady = vorbis_encode_init_vbr(&mInfo, channels, kRate, quality) == 0;
        if (!mReady)
            return;
        vorbis_analysis_init(&mDsp, &mInfo);
        vorbis_block_init(&mDsp, &mBlock);
        ogg_stream_init(&mStream, serial);
    }
    ~Encoder()
    {
        if (mReady) {
            // Teardown runs against the order of setup, and the info goes last because the DSP
            // state refers to it.
            ogg_stream_clear(&mStream);
            vorbis_block_clear(&mBlock);
            vorbis_dsp_clear(&mDsp);
        }
        vorbis_comment_clear(&mComment);
        vorbis_info_clear(&mInfo);
    }
    bool Ready() const { return mReady; }

    bool WriteHeaders(FILE* out)
    {
        ogg_packet header, comment, codebooks;
        vorbis_analysis_headerout(&mDsp, &mComment, &header, &comment, &codebooks);
        ogg_stream_packetin(&mStream, &header);
        ogg_stream_packetin(&mStream, &comment);
        ogg_stream_packetin(&mStream, &codebooks);
        // The flush ends the page after the three header packets, since Vorbis in Ogg requires
        // audio to begin on a fresh page.
        return WritePages(out, &mStream, true);
    }

    // Interleaved frames in; a count of 0 ends the stream.
    bool Encode(const float* frames, int count, FILE* out)
    {
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&mDsp, count);
            // libvorbis wants one array per channel, so the interleaved samples are split: in
            // stereo, frames[5] becomes buffer[1][2].
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < mChannels; ++c)
                    buffer[c][i] = frames[i * mChannels + c];
        }
        // Writing 0 samples tells libvorbis that the input has ended, so the loop below drains
        // what it still holds and marks the last packet.
        vorbis_analysis_wrote(&mDsp, count);
        while (vorbis_analysis_blockout(&mDsp, &mBlock) == 1) {
            vorbis_analysis(&mBlock, nullptr);
            vorbis_bitrate_addblock(&mBlock);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&mDsp, &packet)) {
                ogg_stream_packetin(&mStream, &packet);
                if (!WritePages(out, &mStream, false))
                    return false;
            }
        }
        // Only the closing call forces out the partial page; earlier calls leave it to fill up.
        return count > 0 || WritePages(out, &mStream, true);
    }

private:
    int mChannels;
    bool mReady = false;
    vorbis_info mInfo;
    vorbis_comment mComment;
    vorbis_dsp_state mDsp;
    vorbis_block mBlock;
    ogg_stream_state mStream;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s OUT_FILE CHANNELS QUALITY SERIAL < float32 PCM\n", argv[0]);
        return 2;
    }
    // atoi yields 0 for text that is no number, which the range check below turns away.
    const int channels = std::atoi(argv[2]);
    const float quality = static_cast<float>(std::atof(argv[3]));
    const int serial = std::atoi(argv[4]);
    if (channels < 1 || channels > 2) {
        std::fprintf(stderr, "%s: 1 or 2 channels\n", argv[0]);
        return 2;
    }
    Encoder encoder(channels, quality, serial);
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(argv[1], "wb"), std::fclose);
    if (!encoder.Ready() || !out || !encoder.WriteHeaders(out.get())) {
        std::fprintf(stderr, "%s: cannot start %s\n", argv[0], argv[1]);
        return 1;
    }
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames) * channels);
    for (;;) {
        // The item size is a whole frame, so the count is in frames, not samples. The pass that
        // reads 0 still calls Encode, which closes the stream, before the loop ends.
        const size_t frames =
            std::fread(chunk.data(), sizeof(float) * channels, kChunkFrames, stdin);
        if (!encoder.Encode(chunk.data(), static_cast<int>(frames), out.get())) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
            return 1;
        }
        if (frames == 0)
            break;
    }
    // Buffered bytes may fail to reach the disk only at closing, so the result is checked.
    // release() keeps the smart pointer from closing the file again.
    if (std::fclose(out.release()) != 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
