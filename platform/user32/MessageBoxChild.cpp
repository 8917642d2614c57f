#include "platform/user32/MessageBoxChild.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <new>

#include "platform/kernel32/NamedMutex.h"

namespace {

const int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kEndingSignalCount = sizeof(kEndingSignals) / sizeof(kEndingSignals[0]);
constexpr int kTermIndex = 0;
constexpr int kHangupIndex = 2;
// Boxes up at the same time, each from a thread of its own.
constexpr int kBoxSlots = 8;
constexpr pid_t kSlotFree = 0;
constexpr pid_t kSlotTaken = -1;

// Shared with the box children, which are forked with it: a child writes
// its pid into the slot of the thread that showed it, then looks whether
// the end was asked for before it could be told.
struct SharedBoxes {
    std::atomic<int> endRequested;
    std::atomic<pid_t> boxes[kBoxSlots];
};

SharedBoxes* gShared = nullptr;
struct sigaction gPreviousActions[kEndingSignalCount];
// A signal the program was started with ignored (SIGINT for a program a
// script started in the background) is left as it is.
bool gWatched[kEndingSignalCount] = {};
std::atomic<bool> gWatching{false};

thread_local bool tShowingBox = false;
thread_local pid_t tBoxOwner = 0;
thread_local int tSlot = -1;

void PrepareForkedBox()
{
    if (!tShowingBox)
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The owner may have died before the line above took effect.
    if (getppid() != tBoxOwner)
        _exit(1);
    for (int i = 0; i < kEndingSignalCount; ++i) {
        if (gWatched[i])
            signal(kEndingSignals[i], SIG_DFL);
    }
    VellCloseNamedMutexLocksInChild();
    if (tSlot < 0)
        return;
    gShared->boxes[tSlot].store(getpid());
    if (gShared->endRequested.load())
        _exit(1);
}

SharedBoxes* Shared()
{
    static std::once_flag made;
    std::call_once(made, [] {
        void* memory = mmap(nullptr, sizeof(SharedBoxes), PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED)
            gShared = new (memory) SharedBoxes();
        pthread_atfork(nullptr, nullptr, PrepareForkedBox);
    });
    return gShared;
}

int TakeSlot()
{
    if (!Shared())
        return -1;
    for (int i = 0; i < kBoxSlots; ++i) {
        pid_t expected = kSlotFree;
        if (gShared->boxes[i].compare_exchange_strong(expected, kSlotTaken))
            return i;
    }
    return -1;
}

// What was there before: SDL's handler (which asks the loop to end), or the
// default (which ends the program here and now).
void PassOn(int index, int signal, siginfo_t* info, void* context)
{
    const struct sigaction& previous = gPreviousActions[index];
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction)
            previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler == SIG_DFL) {
        ::signal(signal, SIG_DFL);
        raise(signal);
    } else {
        previous.sa_handler(signal);
    }
}

void OnEndingSignal(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    gShared->endRequested.store(1);
    for (std::atomic<pid_t>& box : gShared->boxes) {
        const pid_t pid = box.load();
        if (pid > 0)
            kill(pid, SIGTERM);
    }
    for (int i = 0; i < kEndingSignalCount; ++i) {
        if (kEndingSignals[i] != signal)
            continue;
        // SDL lets a hangup end the program on the spot, settings unsaved;
        // it is a request to end like SIGTERM, as a session's end is.
        if (i == kHangupIndex && gWatched[kTermIndex])
            PassOn(kTermIndex, SIGTERM, info, context);
        else
            PassOn(i, signal, info, context);
    }
    errno = savedErrno;
}

}  // namespace

MessageBoxChild::MessageBoxChild()
{
    tBoxOwner = getpid();
    tSlot = TakeSlot();
    tShowingBox = true;
}

MessageBoxChild::~MessageBoxChild()
{
    tShowingBox = false;
    if (tSlot >= 0)
        gShared->boxes[tSlot].store(kSlotFree);
    tSlot = -1;
}

bool MessageBoxChild::EndRequested()
{
    return gShared && gShared->endRequested.load();
}

void MessageBoxChild::WatchEndingSignals()
{
    if (!Shared() || gWatching.exchange(true))
        return;
    for (int i = 0; i < kEndingSignalCount; ++i) {
        struct sigaction current {};
        sigaction(kEndingSignals[i], nullptr, &current);
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_sigaction = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigaction(kEndingSignals[i], &action, &gPreviousActions[i]);
        gWatched[i] = true;
    }
}
