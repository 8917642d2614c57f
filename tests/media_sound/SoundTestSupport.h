// Helpers of the sound tests: generated sound files and the "disk" audio
// driver's output. The tests work in a WorkingFolder of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/WorkingFolder.h"

namespace soundtest {

// Sine tone samples, interleaved when stereo (both channels equal).
std::vector<int16_t> Sine(int rate, int channels, double seconds, double frequency, int amplitude);

std::vector<uint8_t> WavBytes(int channels, int rate, int bits, const std::vector<uint8_t>& data);
std::vector<uint8_t> WavBytes16(int channels, int rate, const std::vector<int16_t>& samples);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void MakeFolders(const std::string& path);

// Encodes a sine tone as Ogg Vorbis with the helper program; a serial number
// names the file's stream (files with different ones joined make a chained
// file, one link after another).
bool MakeOgg(const std::string& path, int channels, int rate, double seconds, double frequency,
             std::optional<int> serial = std::nullopt);
// The parts' bytes one after another.
std::vector<uint8_t> Joined(const std::vector<std::vector<uint8_t>>& parts);

// The bytes of a mono 22050 Hz Ogg tone of the given length whose stream has
// the given serial number.
std::vector<uint8_t> OggLink(int serial, double seconds);
// A chained Ogg file of two good links, mono at 22050 Hz: 4 s, then 0.1 s.
// The first link spans several pages; the decoder skips a first link whose
// audio is a single page.
constexpr int kOggChainFrames = 88200 + 2205;
std::vector<uint8_t> GoodOggChain();
// Named chained Ogg files whose last link is broken (only its first page is
// there) after one or two good links: files the decoder cannot open.
std::vector<std::pair<std::string, std::vector<uint8_t>>> BrokenOggChains();
// Named chained Ogg files, mono at 22050 Hz, that are damaged yet open in
// the decoder library: a stray page inside a link, a page of one link copied
// into the next, a serial number used by two links.
std::vector<std::pair<std::string, std::vector<uint8_t>>> DamagedPlayableOggChains();
// What the decoder library itself makes of an Ogg file: whether its open
// takes the file, the frames it says the file holds, and the samples its
// reads give until the end or their first error.
struct LibraryDecode {
    bool opened = false;
    int64_t frames = 0;
    std::vector<int16_t> samples;
};
LibraryDecode DecodeWithLibrary(const std::string& path);
// Empty when both hold the same samples; otherwise where they first part.
std::string SampleDifference(const std::vector<int16_t>& expected,
                             const std::vector<int16_t>& actual);
// A four-channel tracker module with one looping square-wave note.
std::vector<uint8_t> TinyModule();
// Writes with the helper program a tracker module (XM) that plays a mono
// sound file once: a 16-bit WAV becomes its PCM sample, an Ogg Vorbis file
// is stored Vorbis-compressed.
bool MakeModule(const std::string& path, const std::string& soundPath);
// What the tracker library itself renders of a module: its first frames as
// interleaved stereo at the output rate; empty when it cannot load it.
std::vector<int16_t> RenderWithTrackerLibrary(const std::string& path, int frames);

// What the disk audio driver wrote while action ran and until it had written
// the given time of sound after it, as interleaved stereo samples.
std::vector<int16_t> Capture(const std::function<void()>& action, int milliseconds);
// The same until it had written the given time of sound after the first
// audible sample (or the event patience passed), for sound that a player
// decodes on a thread of its own.
std::vector<int16_t> CaptureOnceHeard(const std::function<void()>& action, int milliseconds);

// Captures one after another that together hold every sample written since
// the first began: each starts where the one before it stopped reading, so
// sound written while the test thread ran late is counted, not lost.
class CaptureTape {
public:
    std::vector<int16_t> Capture(const std::function<void()>& action, int milliseconds);
    // The same, but the time counts from the first audible sample: a player
    // that decodes on a thread of its own starts its sound late when that
    // thread waits for a core.
    std::vector<int16_t> CaptureOnceHeard(const std::function<void()>& action, int milliseconds);

private:
    std::vector<int16_t> SamplesSince(long start);

    long mEnd = -1;
};

struct ChannelEnergy {
    double left = 0;
    double right = 0;
};
ChannelEnergy Energy(const std::vector<int16_t>& stereo);
// Frequency of the left channel over its audible stretch, by zero crossings.
double AudibleFrequency(const std::vector<int16_t>& stereo);
// Number of frames from the first to the last audible sample.
size_t AudibleFrames(const std::vector<int16_t>& stereo);

}  // namespace soundtest
