// libFuzzer target: the editor's level reader. A file it takes must encode
// back into a level file that it takes again with the same bricks; a file it
// refuses must leave nothing behind.
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "editor/level/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzscratch::WriteFile("level.lvq", data, size);
    if (path.empty())
        return 0;
    Corvenal::LevelFile file;
    if (!Corvenal::LevelData::ReadLevel(path, file)) {
        if (!file.Objects.empty())
            __builtin_trap();
        return 0;
    }
    Corvenal::LevelData level;
    const int templateSet = file.TemplateSet;
    level.TakeObjects(file);
    const std::string encoded = level.EncodeLevel(templateSet);
    const std::string again = fuzzscratch::WriteFile(
        "again.lvq", reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size());
    Corvenal::LevelFile reread;
    if (again.empty() || !Corvenal::LevelData::ReadLevel(again, reread) ||
        int(reread.Objects.size()) != level.CountBricks())
        __builtin_trap();
    return 0;
}
