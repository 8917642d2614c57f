/*
 * Chooses a decoder for a path by looking at the file's contents, not its extension. The probe
 * closes the file again, and the chosen decoder opens it anew by path.
 */
#include "platform/bass/StreamDecoder.h"

#include <cstring>

#include "platform/bass/ModuleDecoder.h"
#include "platform/bass/Mp3StreamDecoder.h"
#include "platform/bass/OggStreamDecoder.h"
#include "platform/bass/WavStreamDecoder.h"
#include "platform/kernel32/Files.h"

namespace music {

std::unique_ptr<StreamDecoder> OpenStreamFile(const std::string& path)
{
    FILE* file = VellFileOpen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    char magic[4] = {};
    const size_t got = fread(magic, 1, sizeof(magic), file);
    fclose(file);
    if (got == sizeof(magic) && memcmp(magic, "RIFF", 4) == 0)
        return WavStreamDecoder::Open(path);
    if (got == sizeof(magic) && memcmp(magic, "OggS", 4) == 0)
        return OggStreamDecoder::Open(path);
    // Also reached by files shorter than four bytes; Mp3StreamDecoder::Open then decides whether
    // they are playable.
    return Mp3StreamDecoder::Open(path);
}

std::unique_ptr<StreamDecoder> OpenModuleFile(const std::string& path)
{
    return ModuleDecoder::Open(path);
}

}  // namespace music
