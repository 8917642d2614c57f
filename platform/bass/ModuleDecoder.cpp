/*
 * Plays tracker modules through libopenmpt. Open loads the file and creates the module; Read then
 * renders it at the audio device's rate, so its frames need no resampling for the mix.
 */
#include "platform/bass/ModuleDecoder.h"

#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/kernel32/Files.h"

namespace music {

namespace {
// Files over 64 MiB are not loaded, which bounds the memory a single module can claim.
constexpr long kMaxModuleBytes = 64L << 20;
}

// Returns null if the file is missing, empty, too large, cut short while reading, or not a module
// openmpt recognises.
std::unique_ptr<ModuleDecoder> ModuleDecoder::Open(const std::string& path)
{
    FILE* file = VellFileOpen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    std::vector<char> bytes;
    if (fseek(file, 0, SEEK_END) == 0) {
        long size = ftell(file);
        if (size > 0 && size <= kMaxModuleBytes) {
            bytes.resize(static_cast<size_t>(size));
            fseek(file, 0, SEEK_SET);
            if (fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
                bytes.clear();
        }
    }
    fclose(file);
    if (bytes.empty())
        return nullptr;
    std::unique_ptr<ModuleDecoder> decoder(new ModuleDecoder());
    // libopenmpt doesn't need the file bytes once the module exists, so the local buffer may go
    // when Open returns.
    decoder->mModule = openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    if (!decoder->mModule)
        return nullptr;
    return decoder;
}

ModuleDecoder::~ModuleDecoder()
{
    if (mModule)
        openmpt_module_destroy(mModule);
}

int ModuleDecoder::Rate() const
{
    return audio::AudioDevice::kRate;
}

// Returns the frames rendered, which may be fewer than asked; 0 means the song has ended.
int ModuleDecoder::Read(int16_t* out, int frames)
{
    return static_cast<int>(
        openmpt_module_read_interleaved_stereo(mModule, Rate(), static_cast<size_t>(frames), out));
}

bool ModuleDecoder::SeekFrame(uint64_t frame)
{
    // openmpt seeks by time: frame 88200 at 44100 Hz is 2.0 seconds.
    openmpt_module_set_position_seconds(mModule, static_cast<double>(frame) / Rate());
    return true;
}

void ModuleDecoder::SetLooping(bool looping)
{
    // A repeat count of -1 loops forever; 0 plays the song once.
    openmpt_module_set_repeat_count(mModule, looping ? -1 : 0);
}

bool ModuleDecoder::SeekOrder(int order, int row)
{
    openmpt_module_set_position_order_row(mModule, order, row);
    return true;
}

}  // namespace music
