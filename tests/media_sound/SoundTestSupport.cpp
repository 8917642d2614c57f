/*
 * Builds small WAV, Ogg and tracker-module inputs for sound tests, and records what SDL plays so
 * that tests can measure it. A global object points SDL at its disk driver and an output file,
 * which has to happen before audio opens. A capture notes an offset in that file, runs the test's
 * action, polls until enough sound has been written, and returns the new bytes as interleaved
 * 16-bit stereo samples. The measuring functions take such samples, while the library decoders
 * produce reference samples from the same kinds of input files.
 */
#include "SoundTestSupport.h"
#include "support/Patience.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <libopenmpt/libopenmpt.h>
#include <tremor/ivorbisfile.h>

namespace soundtest {

namespace {

// Compared strictly with the absolute 16-bit sample value, so 200 and -200 still count as silence
// and 201 is audible.
constexpr int kAudibleThreshold = 200;
// Rate assumed for the captured file: it turns milliseconds into bytes and frames into Hz, so it
// must match what the driver writes.
constexpr int kOutputRate = 44100;
constexpr int kOggLinkRate = 22050;
constexpr double kOggLinkFrequency = 440;
// An Ogg page header: fixed fields, then one lacing byte per segment.
constexpr size_t kOggPageFixedBytes = 27;
constexpr size_t kOggSegmentCountAt = 26;

// Our helper puts the identification header on the first page and the
// comment and setup headers on the second; audio starts on the third.
constexpr size_t kFirstOggAudioPage = 2;
constexpr size_t kLibraryReadBytes = 4096;

// An Ogg file cut into its pages; a last page cut short stays as it is.
std::vector<std::vector<uint8_t>> OggPages(const std::vector<uint8_t>& bytes)
{
    std::vector<std::vector<uint8_t>> pages;
    for (size_t at = 0; at < bytes.size();) {
        // A page is the fixed fields, one lacing byte per segment, and the sum of those lacing
        // values. Two segments with lacing 255 and 10 give 27 + 2 + 265 = 294 bytes.
        size_t size = kOggPageFixedBytes;
        if (at + kOggPageFixedBytes <= bytes.size()) {
            const size_t segments = bytes[at + kOggSegmentCountAt];
            size += segments;
            for (size_t i = 0; i < segments && at + kOggPageFixedBytes + i < bytes.size(); ++i)
                size += bytes[at + kOggPageFixedBytes + i];
        }
        // Clips a cut page to the bytes left. The size stays at least 1, so the loop always moves
        // forward.
        size = std::min(size, bytes.size() - at);
        pages.emplace_back(bytes.begin() + at, bytes.begin() + at + size);
        at += size;
    }
    return pages;
}

// One page of an Ogg file; empty when the file has no such page.
std::vector<uint8_t> OggPage(const std::vector<uint8_t>& bytes, size_t index)
{
    const std::vector<std::vector<uint8_t>> pages = OggPages(bytes);
    return index < pages.size() ? pages[index] : std::vector<uint8_t>();
}

// A link with one more page put in before its page number at.
std::vector<uint8_t> WithPageBefore(const std::vector<uint8_t>& link, size_t at,
                                    const std::vector<uint8_t>& page)
{
    std::vector<std::vector<uint8_t>> pages = OggPages(link);
    // A position past the last page is clipped, so the new page then goes at the end.
    pages.insert(pages.begin() + std::min(at, pages.size()), page);
    return Joined(pages);
}

// The disk driver must be chosen before SDL's audio opens; this runs before
// any test.
struct DiskDriverSetup {
    DiskDriverSetup()
    {
        // The final 1 replaces a value already set in the environment, so a developer's own driver
        // choice can't redirect the captured output.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    TestFolder folder{"vell_sound_disk"};
    // Must stay declared after folder: members are initialised in declaration order and this path
    // is built from it. Both are ready before the constructor body passes the path to SDL.
    const std::string file = folder.Path("output.raw");
} gDiskDriverSetup;

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutBe16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// A missing file counts as 0 bytes, so a capture started before the driver has created its file
// begins at offset 0.
long FileSize(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

}  // namespace

// Produces whole frames only, dropping a fraction of one: 22050 Hz for 0.1 s gives 2205 frames.
// Each channel gets the same value, and amplitude must fit in 16 bits.
std::vector<int16_t> Sine(int rate, int channels, double seconds, double frequency, int amplitude)
{
    const size_t frames = static_cast<size_t>(rate * seconds);
    std::vector<int16_t> samples;
    for (size_t i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2.0 * M_PI * frequency * i / rate);
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<int16_t>(value));
    }
    return samples;
}

std::vector<uint8_t> WavBytes(int channels, int rate, int bits, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out;
    const int blockAlign = channels * bits / 8;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data chunk's header make 36, plus the data.
    PutLe(out, static_cast<uint32_t>(36 + data.size()), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, channels, 2);
    PutLe(out, rate, 4);
    // Bytes per second: 16-bit stereo has a block of 4 bytes, so 44100 Hz gives 176400.
    PutLe(out, rate * blockAlign, 4);
    PutLe(out, blockAlign, 2);
    PutLe(out, bits, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLe(out, static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> WavBytes16(int channels, int rate, const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> data;
    for (int16_t s : samples)
        PutLe(data, static_cast<uint16_t>(s), 2);
    return WavBytes(channels, rate, 16, data);
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return;
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

// Returns an empty vector both for an empty file and for one that can't be opened; callers that
// must tell them apart can use FileExists.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    uint8_t chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    fclose(file);
    return bytes;
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

void MakeFolders(const std::string& path)
{
    std::string partial;
    // Runs one step past the end so that the last folder is made too. For "/a/b" the empty prefix
    // is skipped, then "/a" and "/a/b" are made. A folder that already exists just makes mkdir
    // fail, which is ignored.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!partial.empty())
                mkdir(partial.c_str(), 0755);
        }
        if (i < path.size())
            partial += path[i];
    }
}

// Runs the helper program through the shell and succeeds only when it exits with status 0. The
// serial number is an optional last argument, left out when the caller gives none.
bool MakeOgg(const std::string& path, int channels, int rate, double seconds, double frequency,
             std::optional<int> serial)
{
    std::string command = std::string(VELL_MAKE_TEST_OGG) + " '" + path + "' " +
                          std::to_string(channels) + " " + std::to_string(rate) + " " +
                          std::to_string(seconds) + " " + std::to_string(frequency);
    if (serial)
        command += " " + std::to_string(*serial);
    return system(command.c_str()) == 0;
}

std::vector<uint8_t> Joined(const std::vector<std::vector<uint8_t>>& parts)
{
    std::vector<uint8_t> whole;
    for (const std::vector<uint8_t>& part : parts)
        whole.insert(whole.end(), part.begin(), part.end());
    return whole;
}

// Goes through a temporary file in the working directory, named after the serial number and
// removed once read. Returns no bytes when the helper fails.
std::vector<uint8_t> OggLink(int serial, double seconds)
{
    const std::string path = "link" + std::to_string(serial) + ".ogg";
    if (!MakeOgg(path, 1, kOggLinkRate, seconds, kOggLinkFrequency, serial))
        return {};
    std::vector<uint8_t> bytes = ReadFile(path);
    remove(path.c_str());
    return bytes;
}

std::vector<uint8_t> GoodOggChain()
{
    return Joined({OggLink(1, 4.0), OggLink(2, 0.1)});
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> BrokenOggChains()
{
    const std::vector<uint8_t> first = OggLink(1, 0.1);
    const std::vector<uint8_t> second = OggLink(2, 0.1);
    // Only the first page of a third link: its stream is announced, but the comment and setup
    // headers and the audio never come.
    const std::vector<uint8_t> cut = OggPage(OggLink(3, 0.1), 0);
    return {{"a good link, then a cut one", Joined({first, cut})},
            {"two good links, then a cut one", Joined({first, second, cut})}};
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> DamagedPlayableOggChains()
{
    const std::vector<uint8_t> first = OggLink(1, 4.0);
    const std::vector<uint8_t> second = OggLink(2, 4.0);
    // Inside a link: between its first and second audio pages.
    const size_t inside = kFirstOggAudioPage + 1;
    // Pages keep the serial number of the link they were cut from, so this one carries 3 and
    // firstAudio carries 1 when put inside the link numbered 2.
    const std::vector<uint8_t> stray = OggPage(OggLink(3, 1.0), kFirstOggAudioPage);
    const std::vector<uint8_t> firstAudio = OggPage(first, kFirstOggAudioPage);
    return {{"a stray page of another stream inside the second link",
             Joined({first, WithPageBefore(second, inside, stray)})},
            {"a copy of a page of the first link inside the second",
             Joined({first, WithPageBefore(second, inside, firstAudio)})},
            {"a middle link with the first link's serial number",
             Joined({first, second, OggLink(1, 2.0), OggLink(3, 4.0)})}};
}

LibraryDecode DecodeWithLibrary(const std::string& path)
{
    LibraryDecode decoded;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return decoded;
    OggVorbis_File vorbis;
    if (ov_open(file, &vorbis, nullptr, 0) != 0) {
        // A failed ov_open leaves the file with the caller, so it is closed here. After a
        // successful one the library owns it and ov_clear closes it.
        fclose(file);
        return decoded;
    }
    decoded.opened = true;
    // With -1 the library gives the total over all links of a chain, not just the current one.
    decoded.frames = ov_pcm_total(&vorbis, -1);
    std::vector<char> chunk(kLibraryReadBytes);
    int section = 0;
    long got;
    // The result is a byte count, so 4096 bytes become 2048 samples. Zero at the end and a
    // negative error both stop the loop, keeping the samples decoded so far.
    while ((got = ov_read(&vorbis, chunk.data(), static_cast<int>(chunk.size()), &section)) > 0) {
        const size_t at = decoded.samples.size();
        decoded.samples.resize(at + static_cast<size_t>(got) / sizeof(int16_t));
        memcpy(decoded.samples.data() + at, chunk.data(), static_cast<size_t>(got));
    }
    ov_clear(&vorbis);
    return decoded;
}

// Returns an empty string when both are equal. Expected 1, 2, 3 against actual 1, 2 gives "3
// samples expected, 2 given; they part at sample 2", since the comparison stops at the end of the
// shorter one.
std::string SampleDifference(const std::vector<int16_t>& expected,
                             const std::vector<int16_t>& actual)
{
    const auto [left, right] =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    if (left == expected.end() && right == actual.end())
        return "";
    return std::to_string(expected.size()) + " samples expected, " + std::to_string(actual.size()) +
           " given; they part at sample " + std::to_string(left - expected.begin());
}

// Builds a four-channel module in memory: 20 title bytes, 31 sample headers of 30 bytes, 130 bytes
// of song length, restart and order table, the M.K. tag at offset 1080, one pattern, then the
// sample data. The order of these parts is fixed by the format.
std::vector<uint8_t> TinyModule()
{
    constexpr int kSampleBytes = 2000;
    std::vector<uint8_t> out(20, 0);
    memcpy(out.data(), "tone", 4);
    for (int sample = 0; sample < 31; ++sample) {
        std::vector<uint8_t> header(22, 0);
        if (sample == 0) {
            PutBe16(header, kSampleBytes / 2);  // length in words
            header.push_back(0);                // finetune
            header.push_back(64);               // volume
            PutBe16(header, 0);                 // loop start
            PutBe16(header, kSampleBytes / 2);  // loop length: the whole sample
        } else {
            PutBe16(header, 0);
            header.push_back(0);
            header.push_back(0);
            PutBe16(header, 0);
            // Unused samples get a loop length of one word, the usual MOD way to say there is no
            // loop.
            PutBe16(header, 1);
        }
        out.insert(out.end(), header.begin(), header.end());
    }
    out.push_back(1);    // song length
    out.push_back(127);  // restart
    // The 128 order entries are all 0, so the song plays the single pattern stored below.
    out.resize(out.size() + 128, 0);
    out.insert(out.end(), {'M', '.', 'K', '.'});
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    const uint16_t period = 428;
    // The 12-bit period is split over two bytes: 428 is 0x1AC, so this byte becomes 0x01 and the
    // next 0xAC.
    pattern[0] = static_cast<uint8_t>((period >> 8) & 0x0F);  // sample 1: high nibble 0
    pattern[1] = static_cast<uint8_t>(period & 0xFF);
    pattern[2] = 0x10;  // sample 1 low nibble, no effect
    out.insert(out.end(), pattern.begin(), pattern.end());
    // A square wave of signed 8-bit values: 16 samples at -100, then 16 at 100, repeating every
    // 32.
    for (int i = 0; i < kSampleBytes; ++i)
        out.push_back(static_cast<uint8_t>((i / 16) % 2 ? 100 : -100));
    return out;
}

bool MakeModule(const std::string& path, const std::string& soundPath)
{
    const std::string command =
        std::string(VELL_MAKE_TEST_MODULE) + " '" + path + "' '" + soundPath + "'";
    return system(command.c_str()) == 0;
}

std::vector<int16_t> RenderWithTrackerLibrary(const std::string& path, int frames)
{
    const std::vector<uint8_t> bytes = ReadFile(path);
    openmpt_module* module = openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    if (!module)
        return {};
    std::vector<int16_t> stereo(static_cast<size_t>(frames) * 2);
    const size_t got = openmpt_module_read_interleaved_stereo(
        module, kOutputRate, static_cast<size_t>(frames), stereo.data());
    // The library may render fewer frames than asked for when the song ends, so the unused tail is
    // cut off.
    stereo.resize(got * 2);
    openmpt_module_destroy(module);
    return stereo;
}

std::vector<int16_t> Capture(const std::function<void()>& action, int milliseconds)
{
    // Uses a temporary tape, so the end position is not carried over to a later capture. Keep one
    // CaptureTape for captures that must follow each other without a gap.
    return CaptureTape().Capture(action, milliseconds);
}

std::vector<int16_t> CaptureOnceHeard(const std::function<void()>& action, int milliseconds)
{
    return CaptureTape().CaptureOnceHeard(action, milliseconds);
}

namespace {

long BytesOfSound(int milliseconds)
{
    // Multiplies by the 4 bytes of a stereo frame last, after the division, so the result is
    // always whole frames: 5 ms gives 220 frames, or 880 bytes.
    return static_cast<long>(milliseconds) * kOutputRate / 1000 * 4;
}

// The offset of the first stereo frame at or after `from` in which either
// channel is audible; -1 when there is none.
long FirstAudibleFrameAt(const std::vector<uint8_t>& bytes, long from)
{
    // Rounds the start down to a frame boundary, 10 becoming 8, so left and right are never
    // swapped. An incomplete frame at the end is not looked at.
    for (long at = from & ~3L; at + 4 <= static_cast<long>(bytes.size()); at += 4) {
        const int16_t left = static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8));
        const int16_t right = static_cast<int16_t>(bytes[at + 2] | (bytes[at + 3] << 8));
        if (std::abs(left) > kAudibleThreshold || std::abs(right) > kAudibleThreshold)
            return at;
    }
    return -1;
}

}  // namespace

std::vector<int16_t> CaptureTape::Capture(const std::function<void()>& action, int milliseconds)
{
    const std::string& file = gDiskDriverSetup.file;
    // Continues where the previous capture on this tape stopped, so sound written between two
    // captures is kept. With no previous end, it starts at the file's current size.
    const long start = mEnd >= 0 ? mEnd : FileSize(file);
    action();
    // Wait for the driver to have written that much sound, not for wall-clock
    // time: on a loaded machine the audio thread may run late.
    const long wanted = FileSize(file) + BytesOfSound(milliseconds);
    const auto deadline = std::chrono::steady_clock::now() + kEventPatience;
    while (FileSize(file) < wanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return SamplesSince(start);
}

// Like Capture, but the requested time runs from the first audible frame, so a late start doesn't
// shorten the sound. The result still includes the silence before it. If nothing is heard, the
// wait lasts its full patience and what was written is returned.
std::vector<int16_t> CaptureTape::CaptureOnceHeard(const std::function<void()>& action,
                                                   int milliseconds)
{
    const std::string& file = gDiskDriverSetup.file;
    const long start = mEnd >= 0 ? mEnd : FileSize(file);
    action();
    WaitUntil(
        [&] {
            const std::vector<uint8_t> bytes = ReadFile(file);
            const long heard = FirstAudibleFrameAt(bytes, start);
            return heard >= 0 &&
                   static_cast<long>(bytes.size()) >= heard + BytesOfSound(milliseconds);
        },
        kEventPatience);
    return SamplesSince(start);
}

std::vector<int16_t> CaptureTape::SamplesSince(long start)
{
    std::vector<uint8_t> bytes = ReadFile(gDiskDriverSetup.file);
    std::vector<int16_t> samples;
    const size_t first = static_cast<size_t>(start) & ~size_t(3);
    const size_t end = bytes.size() & ~size_t(3);
    for (size_t i = first; i + 1 < end; i += 2)
        samples.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    // Remembers the end in whole frames. With 1002 bytes in the file this is 1000, and the 2 bytes
    // of the unfinished frame are left for the next capture.
    mEnd = static_cast<long>(end);
    return samples;
}

// Sums the squares per channel without dividing by the length, so only captures of similar length
// compare directly. The products are computed in double, which keeps long, loud captures from
// overflowing.
ChannelEnergy Energy(const std::vector<int16_t>& stereo)
{
    ChannelEnergy energy;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
        energy.left += double(stereo[i]) * stereo[i];
        energy.right += double(stereo[i + 1]) * stereo[i + 1];
    }
    return energy;
}

// Finds the first and last frames in which either channel is audible. Both are 0 when there are
// none, so callers require last to be greater than first. Expects whole stereo frames.
static void AudibleRange(const std::vector<int16_t>& stereo, size_t* first, size_t* last)
{
    *first = *last = 0;
    bool found = false;
    for (size_t frame = 0; frame * 2 < stereo.size(); ++frame) {
        if (std::abs(stereo[frame * 2]) > kAudibleThreshold ||
            std::abs(stereo[frame * 2 + 1]) > kAudibleThreshold) {
            if (!found)
                *first = frame;
            found = true;
            *last = frame;
        }
    }
}

// Counts from the first to the last audible frame, both included, so quiet frames in between count
// too: 10 to 19 gives 10. A single audible frame gives 0.
size_t AudibleFrames(const std::vector<int16_t>& stereo)
{
    size_t first, last;
    AudibleRange(stereo, &first, &last);
    return last > first ? last - first + 1 : 0;
}

// Counts upward zero crossings of the left channel, one per cycle of a plain tone, and divides by
// the audible time: 44 crossings over 4410 frames give 440 Hz. Silence gives 0.
double AudibleFrequency(const std::vector<int16_t>& stereo)
{
    size_t first, last;
    AudibleRange(stereo, &first, &last);
    if (last <= first)
        return 0;
    int crossings = 0;
    for (size_t frame = first + 1; frame <= last; ++frame)
        if (stereo[(frame - 1) * 2] < 0 && stereo[frame * 2] >= 0)
            ++crossings;
    return crossings * double(kOutputRate) / double(last - first);
}

}  // namespace soundtest
