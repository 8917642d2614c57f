// libFuzzer target: the resource manifest read into resource records.
#include "FontFuzz.h"
#include "FuzzScratch.h"
#include "framework/media/ResourceManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzscratch::WriteFile("resources.xml", data, size);
    if (path.empty())
        return 0;
    Vell::ResourceManager manager(fontfuzz::App());
    if (!manager.ReadManifestFile(path) && manager.FirstErrorText().empty())
        __builtin_trap();  // a failure must say why
    return 0;
}
