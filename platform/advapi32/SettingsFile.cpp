/*
 * Finds, reads and replaces the program's settings file. Folder and ProgramName are worked out
 * afresh from the environment and the running executable on each call, and Path joins them for
 * both Load and Save. Load reads the whole text before SettingsStore parses it; Save goes the
 * other way, through a temporary file that is written, synced and then renamed over the old one.
 * The caller carries Load's damage result back into Save as replacingDamaged, which decides
 * whether the old file is set aside first.
 */
#include "platform/advapi32/SettingsFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/advapi32/SettingsStore.h"
#include "platform/win32/WinError.h"

namespace {

const char* const kFolderOverride = "VELL_SETTINGS_DIR";
const char* const kSubFolder = "vell";
const char* const kExtension = ".settings";
const char* const kDamagedSuffix = ".damaged";
const char* const kTemporaryInfix = ".tmp.";
const char* const kFallbackProgram = "vellapp";
const mode_t kFolderMode = 0700;
const mode_t kFileMode = 0600;

std::string EnvText(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Creates the parents from the top down: "/a/b" makes "/a", then "/a/b". The search starts at 1 to
// pass over a leading slash. Results are ignored because existing folders fail too; a folder that
// is really missing shows up when Save opens its file.
void MakeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1))
        mkdir(folder.substr(0, slash).c_str(), kFolderMode);
    mkdir(folder.c_str(), kFolderMode);
}

LONG ErrorFromErrno(int error, LONG otherwise)
{
    if (error == EACCES || error == EPERM || error == EROFS)
        return ERROR_ACCESS_DENIED;
    return otherwise;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    // write may take only part of the text or be interrupted by a signal, so the loop goes on from
    // the bytes already accepted.
    while (done < text.size()) {
        ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Temporary files of saves that were killed before their rename: named
// "<settings file>.tmp.<pid>" after a process that no longer runs.
void RemoveStaleTemporaries(const std::string& folder, const std::string& fileName)
{
    const std::string prefix = fileName + kTemporaryInfix;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size())
            continue;
        const std::string digits = name.substr(prefix.size());
        // At most nine digits keeps the number within a 32-bit pid_t.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
            continue;
        const pid_t owner = static_cast<pid_t>(std::atol(digits.c_str()));
        // Signal 0 sends nothing and just tests whether the process exists. Only ESRCH proves it
        // is gone; EPERM means it runs under another user, so its file must stay.
        if (owner != getpid() && kill(owner, 0) != 0 && errno == ESRCH)
            unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
}

// The rename is only lasting once the folder's own entry list is on disk.
// False only for an I/O error; a file system that cannot sync folders has
// nothing to sync.
bool SyncFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    bool failed = fsync(fd) != 0 && errno == EIO;
    close(fd);
    return !failed;
}

}  // namespace

std::string SettingsFile::Folder()
{
    std::string folder = EnvText(kFolderOverride);
    if (!folder.empty())
        return folder;
    std::string config = EnvText("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as if it were unset.
    if (config.empty() || config[0] != '/') {
        std::string home = EnvText("HOME");
        config = (home.empty() ? std::string(".") : home) + "/.config";
    }
    return config + "/" + kSubFolder;
}

std::string SettingsFile::ProgramName()
{
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string below is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return kFallbackProgram;
    std::string full(path, static_cast<size_t>(length));
    size_t slash = full.rfind('/');
    std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
    return name.empty() ? kFallbackProgram : name;
}

std::string SettingsFile::Path()
{
    return Folder() + "/" + ProgramName() + kExtension;
}

LONG SettingsFile::Load(SettingsStore& store)
{
    std::string path = Path();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        store.Parse(std::string());
        if (errno == ENOENT || errno == ENOTDIR)
            return ERROR_SUCCESS;
        return ErrorFromErrno(errno, ERROR_CANTREAD);
    }
    std::string text;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    // Text read before the error is thrown away, so a partial read is not taken for the full
    // settings.
    if (readFailed) {
        store.Parse(std::string());
        return ERROR_CANTREAD;
    }
    if (!store.Parse(text)) {
        ReportDamageOnce(path, store.ErrorLine());
        return ERROR_REGISTRY_CORRUPT;
    }
    return ERROR_SUCCESS;
}

void SettingsFile::ReportDamageOnce(const std::string& path, int line)
{
    static std::mutex reportedLock;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(reportedLock);
    // insert reports whether the path was new, so later loads of the same damaged file stay quiet.
    // The lock guards the set shared by all threads.
    if (!reported.insert(path).second)
        return;
    std::fprintf(stderr, "settings: %s line %d is damaged; it is kept as %s%s on the next save\n",
                 path.c_str(), line, path.c_str(), kDamagedSuffix);
}

LONG SettingsFile::Save(const SettingsStore& store, bool replacingDamaged)
{
    std::string folder = Folder();
    MakeFolders(folder);
    std::string path = Path();
    RemoveStaleTemporaries(folder, ProgramName() + kExtension);
    // Being in the same folder keeps the rename within one file system, where it replaces the
    // target in one step. The process id keeps two programs saving at once off each other's
    // temporary file.
    std::string temporary = path + kTemporaryInfix + std::to_string(getpid());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
    if (fd < 0)
        return ErrorFromErrno(errno, ERROR_CANTWRITE);
    // The data must be on disk before the rename; otherwise a crash could leave the new name
    // pointing at incomplete contents.
    bool written = WriteAll(fd, store.Serialize()) && fsync(fd) == 0;
    // Kept now because close and unlink may overwrite errno before it is turned into a result.
    int writeError = errno;
    // close can report a write error that came late, so it counts as a failed save too. An earlier
    // error keeps its own code.
    if (close(fd) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        return ErrorFromErrno(writeError, ERROR_CANTWRITE);
    }
    // Has to come before the rename below, which would overwrite the damaged file. A ".damaged"
    // copy from an earlier save is replaced.
    if (replacingDamaged)
        rename(path.c_str(), (path + kDamagedSuffix).c_str());
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        int renameError = errno;
        unlink(temporary.c_str());
        return ErrorFromErrno(renameError, ERROR_CANTWRITE);
    }
    if (!SyncFolder(folder))
        return ErrorFromErrno(errno, ERROR_CANTWRITE);
    return ERROR_SUCCESS;
}
