#include "tests/assets/DataTree.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/app/GameResourceList.h"
#include "game/shared/ObjectRecord.h"

namespace datatest {

namespace {

const int kFormLoadingLastId = 2;

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> GameResourceNames() {
    return {
#define DATATEST_NAME(name) #name,
        TESSARINE_GAME_RESOURCES(DATATEST_NAME)
#undef DATATEST_NAME
    };
}

ObjectFile ReadObjects(const std::string& path, bool withTemplateSet) {
    ObjectFile file;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return file;
    file.opened = true;
    if (withTemplateSet && !ObjectRecord::ReadInt32(in, file.templateSet))
        return file;
    int count = 0;
    if (!ObjectRecord::ReadInt32(in, count))
        return file;
    bool allRead = true;
    for (int i = 0; i < count && allRead; ++i) {
        file.objects.emplace_back();
        allRead = ObjectRecord::Read(in, file.objects.back());
    }
    file.clean = allRead && ObjectRecord::AtEnd(in);
    return file;
}

}  // namespace

std::string TreePath(const std::string& relative) {
    return std::string(VELL_DATA_TREE) + "/" + relative;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ObjectFile ReadTemplateFile(const std::string& path) { return ReadObjects(path, false); }
ObjectFile ReadLevelFile(const std::string& path) { return ReadObjects(path, true); }

std::vector<ExpectedResource> GameResources() {
    std::vector<ExpectedResource> resources;
    const std::vector<std::string> names = GameResourceNames();
    for (size_t id = 0; id < names.size(); ++id)
        resources.push_back({names[id], id == 0 ? "Init" : id <= kFormLoadingLastId ? "FormLoading" : "Game"});
    return resources;
}

std::vector<ExpectedResource> EditorResources() {
    std::vector<std::string> names = {
        "FONT_DEFAULT", "FONT_CN", "IMAGE_TOOLPANEL", "IMAGE_ARROW_UP", "IMAGE_ARROW_DOWN", "IMAGE_BACK",
        "IMAGE_BACK2", "IMAGE_BACK2_CLOUD", "IMAGE_BACK2_LIGHTING1", "IMAGE_BACK2_LIGHTING2", "IMAGE_BACK3",
        "IMAGE_BACK3_VFLASH1", "IMAGE_BACK3_VFLASH2", "IMAGE_PTC1", "IMAGE_CHECKBOX", "IMAGE_DIALOG_BOX",
        "IMAGE_DIALOG_BUTTON", "IMAGE_HINTBAR",
    };
    // The bricks and power-ups are the game's, in the game's order.
    for (const std::string& name : GameResourceNames())
        if (StartsWith(name, "IMAGE_BRICK_"))
            names.push_back(name);
    for (const std::string& name : GameResourceNames())
        if (StartsWith(name, "IMAGE_UPS_"))
            names.push_back(name);
    for (const char* name : {"IMAGE_DEFAULT", "IMAGE_LARGEBALL", "IMAGE_PADDLEMIDDLE"})
        names.push_back(name);
    std::vector<ExpectedResource> resources;
    for (const std::string& name : names)
        resources.push_back({name, "Init"});
    return resources;
}

std::map<std::string, std::string> FilesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] = ReadBytes(entry.path().string());
    return files;
}

}  // namespace datatest
