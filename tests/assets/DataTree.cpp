/*
 * Supplies the asset tests with both sides of their comparisons: what the data tree holds on disk
 * and what the resource tables in the game and editor headers name. Object files pass through
 * LevelFile and come back as plain copies, while the tables are expanded from their macros at
 * compile time. No function here reports a test failure, so callers must check opened and clean
 * themselves.
 */
#include "tests/assets/DataTree.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/LevelFile.h"
#include "editor/app/EditorResourceList.h"
#include "game/app/GameResourceList.h"

using namespace Tessarine;
using namespace Common;

namespace datatest {

namespace {

// An id is a position in the game's table: 0 is Init, 1 and 2 are FormLoading, 3 onwards is Game.
// An entry inserted near the front therefore shifts names across these borders.
const int kFormLoadingLastId = 2;

std::vector<std::string> GameResourceNames()
{
    return {
#define DATATEST_NAME(name) #name,
        TESSARINE_GAME_RESOURCES(DATATEST_NAME, DATATEST_NAME, DATATEST_NAME)
#undef DATATEST_NAME
    };
}

ObjectFile ReadObjects(const std::string& path, bool withTemplateSet)
{
    ObjectFile file;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return file;
    file.opened = true;
    LevelFile read;
    file.clean = withTemplateSet ? read.ReadLevel(in) : read.ReadTemplates(in);
    file.templateSet = read.TemplateSet;
    for (const auto& object : read.Objects)
        file.objects.push_back(*object);
    return file;
}

}  // namespace

std::string TreePath(const std::string& relative)
{
    return std::string(VELL_DATA_TREE) + "/" + relative;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened and an empty one both give an empty string.
    bytes << in.rdbuf();
    return bytes.str();
}

ObjectFile ReadTemplateFile(const std::string& path)
{
    return ReadObjects(path, false);
}
ObjectFile ReadLevelFile(const std::string& path)
{
    return ReadObjects(path, true);
}

std::vector<ExpectedResource> GameResources()
{
    std::vector<ExpectedResource> resources;
    const std::vector<std::string> names = GameResourceNames();
    for (size_t id = 0; id < names.size(); ++id)
        resources.push_back({names[id], id == 0                    ? "Init"
                                        : id <= kFormLoadingLastId ? "FormLoading"
                                                                   : "Game"});
    return resources;
}

std::vector<ExpectedResource> EditorResources()
{
    return {
#define DATATEST_EDITOR_ENTRY(name) {#name, "Init"},
        CORVENAL_EDITOR_RESOURCES(DATATEST_EDITOR_ENTRY, DATATEST_EDITOR_ENTRY)
#undef DATATEST_EDITOR_ENTRY
    };
}

std::map<std::string, std::string> FilesUnder(const std::string& folder)
{
    std::map<std::string, std::string> files;
    namespace fs = std::filesystem;
    // Keys are relative with forward slashes, so trees under different roots can be compared key
    // by key.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] =
                ReadBytes(entry.path().string());
    return files;
}

}  // namespace datatest
