// libFuzzer target: the sound manager's Ogg Vorbis reader.
#include "SoundReaderFuzz.h"
#include "WholeLeakStacks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    soundfuzz::LoadAsSound(data, size, ".ogg");
    return 0;
}
