// libFuzzer target: the editor's level reader. A file it takes must encode
// back into a level file that it takes again with every record it read, and
// that encodes to the same bytes again; a file it refuses must leave nothing
// behind.
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "editor/level/EditorLevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzscratch::WriteFile("level.lvq", data, size);
    if (path.empty())
        return 0;
    Corvenal::LevelFile file;
    if (!Corvenal::EditorLevelData::ReadLevel(path, file)) {
        if (!file.Objects.empty())
            __builtin_trap();
        return 0;
    }
    Corvenal::EditorLevelData level;
    const int templateSet = file.TemplateSet;
    const size_t records = file.Objects.size();
    level.TakeObjects(file);
    const std::string encoded = level.EncodeLevel(templateSet);
    const std::string again = fuzzscratch::WriteFile(
        "again.lvq", reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size());
    Corvenal::LevelFile reread;
    if (again.empty() || !Corvenal::EditorLevelData::ReadLevel(again, reread) ||
        reread.Objects.size() != records)
        __builtin_trap();
    Corvenal::EditorLevelData second;
    second.TakeObjects(reread);
    if (second.EncodeLevel(templateSet) != encoded)
        __builtin_trap();
    return 0;
}
