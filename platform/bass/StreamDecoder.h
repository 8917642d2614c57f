// A source of 16-bit PCM frames for the music engine: a file stream, a
// module or a sample in memory. Decoders run on the music thread (and on the
// caller's thread while opening or seeking), never in the audio callback.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace music {

class StreamDecoder {
public:
    virtual ~StreamDecoder() {}
    virtual int Rate() const = 0;
    // 1 or 2; frames are interleaved.
    virtual int Channels() const = 0;
    // Fills up to frames frames; 0 at the end of the data.
    virtual int Read(int16_t* out, int frames) = 0;
    virtual bool SeekFrame(uint64_t frame) = 0;
    // Modules loop by themselves; other decoders are rewound by the engine.
    virtual void SetLooping(bool looping) {}
    virtual bool LoopsItself() const { return false; }
    // Modules: order and row; other decoders ignore it.
    virtual bool SeekOrder(int order, int row) { return SeekFrame(0); }
};

// An 8-bit sample centred on 0 (-128..127) on the 16-bit scale: -128 gives
// the most negative value, 127 gives 32512. A multiplication, as a negative
// value may not be shifted.
inline int16_t WidenSample8(int centred)
{
    return static_cast<int16_t>(centred * 256);
}

// Picks the decoder by the file's first bytes: RIFF/WAVE, Ogg, else MP3.
std::unique_ptr<StreamDecoder> OpenStreamFile(const std::string& path);
std::unique_ptr<StreamDecoder> OpenModuleFile(const std::string& path);

}  // namespace music
