// libFuzzer target: the sound manager's AU decoder.
#include "SoundReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    soundfuzz::LoadAsSound(data, size, ".au");
    return 0;
}
