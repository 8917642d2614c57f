// Helpers of the sound tests: generated sound files, the "disk" audio
// driver's output, and a scratch folder the tests work in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace soundtest {

// Sine tone samples, interleaved when stereo (both channels equal).
std::vector<int16_t> Sine(int rate, int channels, double seconds, double frequency,
                          int amplitude);

std::vector<uint8_t> WavBytes(int channels, int rate, int bits, const std::vector<uint8_t>& data);
std::vector<uint8_t> WavBytes16(int channels, int rate, const std::vector<int16_t>& samples);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void MakeFolders(const std::string& path);

// Encodes a sine tone as Ogg Vorbis with the helper program.
bool MakeOgg(const std::string& path, int channels, int rate, double seconds, double frequency);
// A four-channel tracker module with one looping square-wave note.
std::vector<uint8_t> TinyModule();

// A fresh folder that becomes the working folder for one test.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
    std::string mPrevious;
};

// What the disk audio driver wrote while action ran and for the given time
// after it, as interleaved stereo samples.
std::vector<int16_t> Capture(const std::function<void()>& action, int milliseconds);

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
