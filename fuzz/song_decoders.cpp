// libFuzzer target: the music engine's song decoders. The input is a song
// file opened both ways the players open one, as a stream (WAV, Ogg or MP3
// by its first bytes) and as a tracker module, and each opened song streams
// a bounded stretch through an engine channel as the music thread would:
// looping, again after a seek, and mixed at the output rate.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "WholeLeakStacks.h"
#include "platform/bass/MusicChannel.h"
#include "platform/bass/StreamDecoder.h"

using music::ChannelKind;
using music::MusicChannel;
using music::StreamDecoder;

namespace {

// Chunks decoded before and after the seek: enough to loop a short song and
// to cross a few Ogg pages or module rows, little enough to stay quick.
constexpr int kChunksBeforeSeek = 6;
constexpr int kChunksAfterSeek = 3;
constexpr int kMixFrames = MusicChannel::kChunkFrames;
constexpr uint64_t kStreamSeekFrame = 1000;
constexpr int kModuleSeekOrder = 1;

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void CheckFormat(const StreamDecoder& decoder)
{
    Check(decoder.Channels() == 1 || decoder.Channels() == 2);
    Check(decoder.Rate() > 0);
}

// What one decoder call may return: a count within what was asked for.
void CheckReads(StreamDecoder& decoder)
{
    std::vector<int16_t> frames(static_cast<size_t>(kMixFrames) * 2);
    const int got = decoder.Read(frames.data(), kMixFrames);
    Check(got >= 0 && got <= kMixFrames);
}

void Stream(MusicChannel& channel, std::mutex& deviceMutex, int chunks)
{
    std::vector<int32_t> mix(static_cast<size_t>(kMixFrames) * 2);
    for (int i = 0; i < chunks; ++i) {
        channel.Fill(deviceMutex);
        std::lock_guard<std::mutex> guard(deviceMutex);
        channel.MixInto(mix.data(), kMixFrames, 1.0f);
    }
}

void Play(ChannelKind kind, std::unique_ptr<StreamDecoder> decoder)
{
    if (!decoder)
        return;
    CheckFormat(*decoder);
    std::mutex deviceMutex;
    MusicChannel channel(1, kind, std::move(decoder));
    {
        std::lock_guard<std::mutex> decoderGuard(channel.DecoderMutex());
        channel.Decoder().SetLooping(true);
        CheckReads(channel.Decoder());
        channel.Decoder().SeekFrame(0);
    }
    channel.looping = true;
    channel.state = music::ChannelState::Playing;
    Stream(channel, deviceMutex, kChunksBeforeSeek);
    {
        std::lock_guard<std::mutex> decoderGuard(channel.DecoderMutex());
        if (kind == ChannelKind::Module)
            channel.Decoder().SeekOrder(kModuleSeekOrder, 0);
        else
            channel.Decoder().SeekFrame(kStreamSeekFrame);
        std::lock_guard<std::mutex> guard(deviceMutex);
        channel.DiscardBuffered();
    }
    Stream(channel, deviceMutex, kChunksAfterSeek);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzscratch::WriteFile("song", data, size);
    if (path.empty())
        return 0;
    Play(ChannelKind::Stream, music::OpenStreamFile(path));
    Play(ChannelKind::Module, music::OpenModuleFile(path));
    remove(path.c_str());
    return 0;
}
