/*
 * Chooses a folder that belongs to the current user and that group and others cannot write to, and
 * turns any name into a single file-name component. The folder is checked again on each call, and
 * an empty result means that neither candidate passed.
 */
#include "platform/kernel32/RuntimeFolder.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsPrivateFolderOfOurs(const std::string& path)
{
    struct stat info {};
    // lstat does not follow links, so a symbolic link is refused even when it points to a suitable
    // folder.
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string VellRuntimeFolder()
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && IsPrivateFolderOfOurs(runtime))
        return runtime;
    std::string fallback = "/tmp/vell-" + std::to_string(getuid());
    // The result is not needed: the folder often exists already, and the check below decides
    // either way.
    mkdir(fallback.c_str(), 0700);
    return IsPrivateFolderOfOurs(fallback) ? fallback : std::string();
}

std::string VellEscapeFileName(const std::string& name)
{
    std::string escaped;
    for (unsigned char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '.' || c == '_' || c == '-';
        // A leading dot is escaped too, so ".." becomes "%2E." and cannot name the parent folder.
        // '%' itself becomes "%25", which keeps different names different.
        if (plain && !(c == '.' && escaped.empty())) {
            escaped += char(c);
        } else {
            char hex[4];
            snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        }
    }
    return escaped;
}
