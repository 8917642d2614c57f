/*
 * Creates a uniquely named folder and builds file helpers and environment settings on its path. An
 * empty path marks a failed creation. Check Made() before using the rest, since Path("a") would
 * then be "/a".
 */
#include "support/TestFolder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

TestFolder::TestFolder(const std::string& prefix)
{
    std::string pattern = "/tmp/" + prefix + "_XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (const char* made = mkdtemp(buffer.data()))
        mPath = made;
}

TestFolder::~TestFolder()
{
    if (!Made())
        return;
    // A test may have taken the write permission away to make writes fail.
    namespace fs = std::filesystem;
    // With an error_code these calls report file errors instead of throwing, which would end the
    // program from a destructor.
    std::error_code ignored;
    fs::permissions(mPath, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(mPath, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // Each folder is opened up when visited, before the iterator steps into it. Links are left
        // out because the change would follow them to a target that may lie outside.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(mPath, ignored);
}

std::string TestFolder::WriteText(const std::string& name, const std::string& text) const
{
    std::string path = Path(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

std::string TestFolder::ReadText(const std::string& name) const
{
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TestFolder::Has(const std::string& name) const
{
    struct stat info;
    // stat follows links, so a link to nothing counts as missing.
    return stat(Path(name).c_str(), &info) == 0;
}

std::string TestFolder::RuntimeDirSetting() const
{
    std::string folder = Path("runtime");
    mkdir(folder.c_str(), 0700);
    // A second call finds the folder already there, and the mode is set to 0700 either way,
    // whatever the umask.
    chmod(folder.c_str(), 0700);
    return "XDG_RUNTIME_DIR=" + folder;
}

std::vector<std::string> TestFolder::HomeSettings() const
{
    // Only the runtime folder is created here; the config and data folders are just named.
    return {"HOME=" + Root(), "XDG_CONFIG_HOME=" + Path("config"), "XDG_DATA_HOME=" + Path("data"),
            RuntimeDirSetting()};
}
