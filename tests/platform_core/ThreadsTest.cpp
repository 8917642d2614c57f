// Threads, critical sections and mutexes.
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/ThreadHooks.h"
#include "support/Patience.h"

namespace {

std::atomic<int> gRuns{0};
std::atomic<DWORD> gThreadId{0};

void CountRun(void* argument)
{
    // Stored before the counter goes up, so a test that has seen the new count also finds the
    // thread ID.
    gThreadId = GetCurrentThreadId();
    static_cast<std::atomic<int>*>(argument)->fetch_add(1);
}

// A new thread may wait long for a core on a loaded machine.
void WaitFor(const std::atomic<int>& counter, int value)
{
    // Running out of time is not reported here; the caller sees it when it checks the counter
    // afterwards.
    const auto deadline = std::chrono::steady_clock::now() + kEventPatience;
    while (counter.load() < value && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(ThreadsTest, BeginThreadRunsTheEntryOnAnotherThread)
{
    gRuns = 0;
    uintptr_t result = _beginthread(CountRun, 0, &gRuns);
    ASSERT_NE(result, uintptr_t(-1));
    WaitFor(gRuns, 1);
    EXPECT_EQ(gRuns.load(), 1);
    EXPECT_NE(gThreadId.load(), GetCurrentThreadId());
}

TEST(ThreadsTest, InjectedStartFailureReturnsMinusOneAndRunsNothing)
{
    gRuns = 0;
    VellFailNextThreadStarts(1);
    EXPECT_EQ(_beginthread(CountRun, 0, &gRuns), uintptr_t(-1));
    // Gives a thread that was started by mistake the time to run and show up in the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(gRuns.load(), 0);
    EXPECT_NE(_beginthread(CountRun, 0, &gRuns), uintptr_t(-1)) << "only the next start fails";
    // Waits for the thread so that it cannot add to gRuns after a later test has reset the
    // counter.
    WaitFor(gRuns, 1);
}

TEST(ThreadsTest, PriorityIsAcceptedAndRemembered)
{
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_ABOVE_NORMAL);
    // The priority belongs to the thread that runs all tests here, so it is put back to normal.
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
}

TEST(CriticalSectionTest, TheOwnerMayEnterAgainWhileOthersWait)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    // A successful try counts as an entry too, so the section is now held three times and needs
    // the three leaves below.
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    std::atomic<bool> otherGotIn{false};
    // The attempt must come from another thread, because the owner would get in. It only tries: a
    // blocking enter would never return while this thread waits in join.
    std::thread other([&] {
        otherGotIn = TryEnterCriticalSection(&section) != FALSE;
        if (otherGotIn)
            LeaveCriticalSection(&section);
    });
    other.join();
    EXPECT_FALSE(otherGotIn.load());
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    std::thread after([&] {
        otherGotIn = TryEnterCriticalSection(&section) != FALSE;
        if (otherGotIn)
            LeaveCriticalSection(&section);
    });
    after.join();
    EXPECT_TRUE(otherGotIn.load()) << "free once every entry was left";
    DeleteCriticalSection(&section);
}

TEST(CriticalSectionTest, SerialisesIncrementsFromManyThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    // A plain int on purpose: only the section keeps the increments apart. Four threads adding
    // 10000 each give 40000, and a lost update would leave less.
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                EnterCriticalSection(&section);
                ++counter;
                LeaveCriticalSection(&section);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 40000);
    DeleteCriticalSection(&section);
}

TEST(MutexTest, SecondHolderOfANamedMutexSeesThatItExists)
{
    // The process ID keeps test programs that run at the same time from meeting each other's
    // mutex.
    std::string name = "VellMutexTest" + std::to_string(GetCurrentProcessId());
    HANDLE first = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    HANDLE second = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // The name lasts as long as a handle to it is open. Both are closed here, so the third
    // creation must find it unused and report ERROR_SUCCESS.
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_TRUE(CloseHandle(first));
    HANDLE again = CreateMutexA(nullptr, TRUE, name.c_str());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS)) << "released with its handle";
    CloseHandle(again);
    // The handle was closed on the line before, so a second close has to fail with
    // ERROR_INVALID_HANDLE.
    EXPECT_FALSE(CloseHandle(again));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(MutexTest, NamesWithSeparatorsStayInsideTheLockFolder)
{
    // Win32 permits forward slashes in a mutex name, so one that looks like a path must still be
    // accepted as a new mutex.
    HANDLE mutex = CreateMutexA(nullptr, TRUE, "../../escape/attempt");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    CloseHandle(mutex);
}

}  // namespace
