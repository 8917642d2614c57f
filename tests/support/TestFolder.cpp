#include "support/TestFolder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <vector>

TestFolder::TestFolder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    mPath = made ? made : "/tmp";
}

TestFolder::~TestFolder() {
    if (mPath == "/tmp")
        return;
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

std::string TestFolder::WriteText(const std::string& name, const std::string& text) const {
    std::string path = Path(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return path;
}

std::string TestFolder::RuntimeDirSetting() const {
    std::string folder = Path("runtime");
    mkdir(folder.c_str(), 0700);
    chmod(folder.c_str(), 0700);
    return "XDG_RUNTIME_DIR=" + folder;
}
