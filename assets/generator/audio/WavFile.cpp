// WavFile: a RIFF header with one "fmt " and one "data" chunk, little-endian.
#include "assets/generator/audio/WavFile.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace Assets {

namespace {

constexpr int kBitsPerSample = 16;
constexpr int kMonoChannels = 1;

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// 16-bit samples of floats in [-1, 1], rounded and clamped.
std::vector<int16_t> ToPcm16(const Samples& samples)
{
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const long v = std::lround(static_cast<double>(samples[i]) * 32767.0);
        pcm[i] = static_cast<int16_t>(std::clamp(v, -32767L, 32767L));
    }
    return pcm;
}

}  // namespace

void WriteWavFile(const std::string& path, const Samples& mono)
{
    const std::vector<int16_t> pcm = ToPcm16(mono);
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * sizeof(int16_t));
    const uint16_t blockAlign = kMonoChannels * kBitsPerSample / 8;
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    PutU32(bytes, 36 + dataBytes);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutU32(bytes, 16);
    PutU16(bytes, 1);  // PCM
    PutU16(bytes, kMonoChannels);
    PutU32(bytes, kSampleRate);
    PutU32(bytes, static_cast<uint32_t>(kSampleRate) * blockAlign);
    PutU16(bytes, blockAlign);
    PutU16(bytes, kBitsPerSample);
    PutTag(bytes, "data");
    PutU32(bytes, dataBytes);
    for (int16_t s : pcm)
        PutU16(bytes, static_cast<uint16_t>(s));

    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fclose(file.release()) != 0)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace Assets
