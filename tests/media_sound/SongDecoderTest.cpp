// The music engine's song decoders: the samples they hand the engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "SoundTestSupport.h"
#include "platform/bass/StreamDecoder.h"
#include "platform/fmod/SampleDecoder.h"

namespace {

// 8-bit samples take the 16-bit scale: the byte times 256, so the lowest
// byte is the most negative 16-bit sample and silence stays silence.
constexpr int16_t kLowest = -32768;
// The highest byte gives 32512, not 32767, because the byte is scaled by 256 and the low bits stay
// zero.
constexpr int16_t kHighest8 = 127 * 256;

// Asks for one frame more than expected, so a decoder that gives too many shows up as a longer
// result: for 3 frames it asks for 4. The vector is then cut to what came back, so too few frames
// show up as well. All frames must arrive in a single Read.
std::vector<int16_t> ReadAll(music::StreamDecoder& decoder, int frames)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames + 1) * decoder.Channels());
    const int got = decoder.Read(samples.data(), frames + 1);
    samples.resize(static_cast<size_t>(got) * decoder.Channels());
    return samples;
}

// The same values go in as an 8-bit and a 16-bit file, and both must decode alike. An unsigned
// byte maps to (byte - 128) * 256: 0x40 gives -16384 and 0x7F gives -256. The six samples make six
// mono frames or three stereo ones.
TEST(SongDecoderTest, EightBitWavSongsDecodeOnTheSixteenBitScale)
{
    WorkingFolder folder("vell_song");
    // Unsigned 8-bit bytes and the 16-bit samples they stand for.
    const std::vector<uint8_t> bytes = {0x00, 0x80, 0xFF, 0x40, 0xC0, 0x7F};
    const std::vector<int16_t> expected = {kLowest, 0, kHighest8, -16384, 16384, -256};
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        soundtest::WriteFile("song8.wav", soundtest::WavBytes(channels, 22050, 8, bytes));
        soundtest::WriteFile("song16.wav", soundtest::WavBytes16(channels, 22050, expected));
        const int frames = static_cast<int>(bytes.size()) / channels;
        std::unique_ptr<music::StreamDecoder> eight = music::OpenStreamFile("song8.wav");
        std::unique_ptr<music::StreamDecoder> sixteen = music::OpenStreamFile("song16.wav");
        ASSERT_TRUE(eight && sixteen);
        EXPECT_EQ(channels, eight->Channels());
        EXPECT_EQ(expected, ReadAll(*eight, frames));
        EXPECT_EQ(expected, ReadAll(*sixteen, frames));
    }
}

// Unsigned bytes have their silence at 0x80 and signed ones at 0x00. The two byte lists therefore
// differ but stand for the same lowest, silent and highest sample.
TEST(SongDecoderTest, EightBitFmodSamplesDecodeOnTheSixteenBitScale)
{
    const struct {
        bool unsignedBytes;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {true, {0x00, 0x80, 0xFF}},
        {false, {0x80, 0x00, 0x7F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unsignedBytes);
        auto data = std::make_shared<fmodlayer::SampleData>();
        data->bits = 8;
        data->unsignedBytes = c.unsignedBytes;
        data->bytes = c.bytes;
        fmodlayer::SampleDecoder decoder(data);
        EXPECT_EQ((std::vector<int16_t>{kLowest, 0, kHighest8}), ReadAll(decoder, 3));
    }
}

TEST(SongDecoderTest, ChainedOggSongPlaysEveryLink)
{
    WorkingFolder folder("vell_song");
    soundtest::WriteFile("chain.ogg", soundtest::GoodOggChain());
    std::unique_ptr<music::StreamDecoder> decoder = music::OpenStreamFile("chain.ogg");
    ASSERT_TRUE(decoder);
    // Comparing a sample count with a frame count works because the chain is mono. A decoder that
    // stopped after the first link would come out short.
    EXPECT_EQ(static_cast<size_t>(soundtest::kOggChainFrames),
              ReadAll(*decoder, soundtest::kOggChainFrames).size());
}

// The expected samples come from the decoder library itself, run on the same bytes, so the test
// doesn't fix in advance how much of a damaged chain can be played.
TEST(SongDecoderTest, DamagedChainedOggSongsTheDecoderOpensPlayAsItDecodesThem)
{
    WorkingFolder folder("vell_song");
    for (const auto& [what, bytes] : soundtest::DamagedPlayableOggChains()) {
        SCOPED_TRACE(what);
        soundtest::WriteFile("chain.ogg", bytes);
        const soundtest::LibraryDecode library = soundtest::DecodeWithLibrary("chain.ogg");
        EXPECT_TRUE(library.opened);
        std::unique_ptr<music::StreamDecoder> decoder = music::OpenStreamFile("chain.ogg");
        EXPECT_TRUE(decoder);
        // A plain check instead of an ASSERT lets the remaining chains run when one of them fails
        // to open.
        if (decoder) {
            const int frames = static_cast<int>(library.samples.size());
            EXPECT_EQ("", soundtest::SampleDifference(library.samples, ReadAll(*decoder, frames)));
        }
    }
}

// The sanitizer build's leak check at exit fails this test if the refusal
// loses memory beyond the decoder library's own leak, which is suppressed.
TEST(SongDecoderTest, ChainedOggSongWithABrokenLinkIsRefusedCleanly)
{
    // A broken link must refuse the whole file at opening, not play up to the break, so the result
    // is compared with null for each chain.
    WorkingFolder folder("vell_song");
    for (const auto& [what, bytes] : soundtest::BrokenOggChains()) {
        soundtest::WriteFile("chain.ogg", bytes);
        EXPECT_EQ(nullptr, music::OpenStreamFile("chain.ogg")) << what;
    }
}

}  // namespace
