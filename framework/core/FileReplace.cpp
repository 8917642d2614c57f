/*
 * Replaces a file in three steps: the caller's function fills a temporary beside it, the temporary
 * is synced to the disk, and a rename puts it in place. Writing a whole buffer takes the same
 * path, with a lambda as that function. errno carries the reason of a failure from these steps to
 * ReportWriteFailure, so cleanup must not disturb it.
 */
#include "framework/core/FileReplace.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "framework/core/PathUtils.h"
#include "platform/kernel32/Files.h"
#include "platform/kernel32/Kernel32.h"

namespace Vell {

namespace {

const char* const kTemporarySuffix = ".tmp";

// The temporary's bytes must be on the disk before the rename makes them
// the file.
bool SyncFile(const std::string& path)
{
    FILE* file = VellFileOpen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    // EINVAL means that this kind of file cannot be synced, which is no write error, so it counts
    // as success.
    const bool synced = fsync(fileno(file)) == 0 || errno == EINVAL;
    std::fclose(file);
    return synced;
}

}  // namespace

bool ReplaceFileBy(const std::string& path, const std::function<bool(const std::string&)>& write)
{
    const std::string temporary = path + kTemporarySuffix;
    bool ok = write(temporary);
    // Keep the reason now, because deleting the temporary below may change errno.
    int reason = errno;
    if (ok) {
        ok = SyncFile(temporary) &&
             MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
        reason = errno;
    }
    if (!ok) {
        DeleteFileA(temporary.c_str());
        errno = reason;
    }
    return ok;
}

bool ReplaceFileWith(const std::string& path, const void* bytes, size_t count)
{
    std::string folder = PathFolder(path, false);
    if (!folder.empty()) {
        std::replace(folder.begin(), folder.end(), '/', '\\');
        CreateFolderTree(folder);
    }
    return ReplaceFileBy(path, [&](const std::string& temporary) {
        FILE* file = VellFileOpen(temporary.c_str(), "wb");
        if (file == nullptr)
            return false;
        bool ok = true;
        if (count > 0 && bytes != nullptr)
            ok = std::fwrite(bytes, 1, count, file) == count;
        // The call stands left of "&& ok" so that the flush, and the close below, run even after a
        // failed write.
        ok = std::fflush(file) == 0 && ok;
        const int reason = errno;
        ok = std::fclose(file) == 0 && ok;
        if (!ok)
            errno = reason;
        return ok;
    });
}

void ReportWriteFailure(const std::string& text)
{
    // Read errno before the string work below can change it; callers must likewise report right
    // after the failure.
    const int reason = errno;
    std::string line = text;
    if (reason != 0)
        line += std::string(" (") + std::strerror(reason) + ")";
    line += "\n";
    std::fputs(line.c_str(), stderr);
    OutputDebugStringA(line.c_str());
}

}  // namespace Vell
