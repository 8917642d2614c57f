// Mutexes. A named one stands for "a copy of this program runs": it is a
// lock file in the user's runtime folder held with flock while the handle is
// open, so a second holder, in this or another process, sees
// ERROR_ALREADY_EXISTS. The lock goes with the process, also when it dies.
// The holder writes its process id into the file, so a second copy can tell
// whom it met.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "platform/kernel32/ErrnoMapping.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/KernelObject.h"
#include "platform/kernel32/NamedMutex.h"
#include "platform/kernel32/RuntimeFolder.h"

namespace {

constexpr DWORD kPollMs = 1;
constexpr int kMaxLockFiles = 16;
constexpr size_t kMaxHolderText = 32;

// The open lock files, as descriptor + 1 (0 is a free slot), where a forked
// child can find them without taking a lock.
std::atomic<int> gLockFiles[kMaxLockFiles];

std::mutex gHeldMutex;
std::vector<HeldNamedMutex> gHeldElsewhere;

void RememberLockFile(int fd)
{
    for (std::atomic<int>& slot : gLockFiles) {
        int empty = 0;
        if (slot.compare_exchange_strong(empty, fd + 1))
            return;
    }
}

void ForgetLockFile(int fd)
{
    for (std::atomic<int>& slot : gLockFiles) {
        int mine = fd + 1;
        if (slot.compare_exchange_strong(mine, 0))
            return;
    }
}

// The pid only informs a second copy; when it cannot be written, that copy
// learns no holder.
void WriteHolder(int fd)
{
    std::string pid = std::to_string(getpid());
    if (ftruncate(fd, 0) != 0)
        return;
    ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
    (void)written;
}

pid_t ReadHolder(int fd)
{
    char text[kMaxHolderText + 1] = {};
    ssize_t got = pread(fd, text, kMaxHolderText, 0);
    if (got <= 0)
        return 0;
    long pid = strtol(text, nullptr, 10);
    return pid > 0 ? pid_t(pid) : 0;
}

class MutexObject : public KernelObject {
public:
    explicit MutexObject(int lockFd) : mLockFd(lockFd)
    {
        if (mLockFd >= 0)
            RememberLockFile(mLockFd);
    }
    ~MutexObject() override
    {
        if (mLockFd >= 0) {
            ForgetLockFile(mLockFd);
            close(mLockFd);
        }
    }

    DWORD Wait(DWORD timeoutMs) override
    {
        if (mLockFd < 0)
            return WaitLocal(timeoutMs);
        return WaitForLock(timeoutMs);
    }

    bool Release()
    {
        if (mLockFd < 0) {
            mLocal.unlock();
            return true;
        }
        return flock(mLockFd, LOCK_UN) == 0;
    }

    bool TryTakeLock()
    {
        if (flock(mLockFd, LOCK_EX | LOCK_NB) != 0)
            return false;
        WriteHolder(mLockFd);
        return true;
    }
    pid_t Holder() const { return ReadHolder(mLockFd); }
    void TakeLocal() { mLocal.lock(); }

private:
    DWORD WaitLocal(DWORD timeoutMs)
    {
        if (timeoutMs == INFINITE) {
            mLocal.lock();
            return WAIT_OBJECT_0;
        }
        return mLocal.try_lock_for(std::chrono::milliseconds(timeoutMs)) ? WAIT_OBJECT_0
                                                                         : WAIT_TIMEOUT;
    }

    DWORD WaitForLock(DWORD timeoutMs)
    {
        for (DWORD waited = 0;; waited += kPollMs) {
            if (TryTakeLock())
                return WAIT_OBJECT_0;
            if (errno != EWOULDBLOCK)
                return WAIT_FAILED;
            if (timeoutMs != INFINITE && waited >= timeoutMs)
                return WAIT_TIMEOUT;
            usleep(kPollMs * 1000);
        }
    }

    int mLockFd;
    std::recursive_timed_mutex mLocal;
};

std::string LockFilePath(const char* name)
{
    std::string folder = VellRuntimeFolder();
    if (folder.empty())
        return std::string();
    return folder + "/vell-mutex-" + VellEscapeFileName(name) + ".lock";
}

HANDLE CreateNamedMutex(const char* name)
{
    std::string path = LockFilePath(name);
    if (path.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        VellSetLastErrorFromErrno();
        return nullptr;
    }
    auto mutex = std::make_shared<MutexObject>(fd);
    bool exists = !mutex->TryTakeLock();
    if (exists) {
        std::lock_guard<std::mutex> lock(gHeldMutex);
        gHeldElsewhere.push_back(HeldNamedMutex{path, mutex->Holder()});
    }
    HANDLE handle = VellAddKernelObject(mutex);
    SetLastError(exists ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

}  // namespace

std::vector<HeldNamedMutex> VellNamedMutexesHeldElsewhere()
{
    std::lock_guard<std::mutex> lock(gHeldMutex);
    return gHeldElsewhere;
}

void VellCloseNamedMutexLocksInChild()
{
    for (std::atomic<int>& slot : gLockFiles) {
        int stored = slot.load();
        if (stored > 0)
            close(stored - 1);
    }
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name)
{
    if (name && *name)
        return CreateNamedMutex(name);
    auto mutex = std::make_shared<MutexObject>(-1);
    if (initialOwner)
        mutex->TakeLocal();
    HANDLE handle = VellAddKernelObject(mutex);
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL ReleaseMutex(HANDLE handle)
{
    auto mutex = VellFindKernelObjectAs<MutexObject>(handle);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return mutex->Release() ? TRUE : FALSE;
}
