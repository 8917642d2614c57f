#include "ProgramFolder.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace {

const std::string kProgram = VELL_TESSARINE;
const std::string kDataFolder = VELL_GAME_DATA;
const char* const kProgramName = "tessarine";

// What a run writes or a test fills: not shared with the data tree.
bool IsOwnedByTheRun(const std::string& name)
{
    return name == "custom" || name == "userdata" || name == "_screenshots" ||
           name.rfind(kProgramName, 0) == 0;
}

}  // namespace

bool MakeProgramFolder(const TestFolder& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kDataFolder)) {
        const std::string name = entry.path().filename().string();
        if (IsOwnedByTheRun(name))
            continue;
        std::filesystem::create_symlink(entry.path(), folder.Path(name), error);
        if (error)
            return false;
    }
    // The program takes the folder it lies in for its own.
    std::filesystem::create_hard_link(kProgram, ProgramIn(folder), error);
    if (error) {
        error.clear();
        std::filesystem::copy_file(kProgram, ProgramIn(folder), error);
    }
    return !error && mkdir(folder.Path("custom").c_str(), 0755) == 0;
}

std::string ProgramIn(const TestFolder& folder)
{
    return folder.Path(kProgramName);
}
