#include "support/TestFolder.h"

#include <stdlib.h>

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
