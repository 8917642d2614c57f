// Two copies of a program: the second sees the first's mutex and its notify
// message reaches the first copy's windows. The second copy is this test
// program run again with only the helper test selected.
#include <cstdlib>
#include <gtest/gtest.h>
#include <spawn.h>
#include <chrono>
#include <string>
#include <sys/wait.h>

#include "RecordingWindow.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"
#include "support/Patience.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

// Carries the product name to the second copy. The helper test skips itself when the variable is
// absent, as in an ordinary run.
const char kHelperVariable[] = "VELL_INSTANCE_HELPER_NAME";
const char kHelperFilter[] = "--gtest_filter=SingleInstanceHelper.SecondCopy";
constexpr WPARAM kNotifyWParam = 17;

// Runs this program again and blocks until it ends. Returns its exit code, which is 0 when its
// checks passed, or -1 when it could not be started or was ended by a signal.
int RunSecondCopy(const std::string& productName)
{
    std::string variable = std::string(kHelperVariable) + "=" + productName;
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.push_back(*entry);
    // posix_spawn wants pointers to non-const characters; the string must stay alive until the
    // call has been made.
    environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);
    char program[] = "/proc/self/exe";
    std::string filter = kHelperFilter;
    char* argv[] = {program, &filter[0], nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program, nullptr, nullptr, argv, environment.data()) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Proc records a message only when it is dispatched, so each round pumps before it looks. Returns
// false once the patience has run out.
bool WaitForMessage(RecordingWindow& window, UINT message)
{
    const auto end = std::chrono::steady_clock::now() + kEventPatience;
    while (std::chrono::steady_clock::now() < end) {
        window.PumpAll();
        if (!window.Messages({message}).empty())
            return true;
        Sleep(10);
    }
    return false;
}

TEST(SingleInstanceTest, SecondCopyIsRefusedAndItsNotifyReachesTheFirst)
{
    // The process ID keeps parallel test runs apart. The second copy has another ID, so it is
    // handed this name instead of building its own.
    std::string product = "VellInstanceTest" + std::to_string(GetCurrentProcessId());
    UINT notify = RegisterWindowMessageA(("Notify" + product).c_str());
    HANDLE mutex = CreateMutexA(nullptr, TRUE, (product + "Mutex").c_str());
    // Read right after the creation, before another call can change it; success means that the
    // mutex did not exist yet.
    ASSERT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    // Has to exist before the second copy runs, since a broadcast reaches only windows that are
    // already there.
    RecordingWindow invisible(0, 0, 0, false);

    EXPECT_EQ(RunSecondCopy(product), 0) << "the second copy's own checks failed";
    ASSERT_TRUE(WaitForMessage(invisible, notify)) << "the notify message never arrived";
    EXPECT_EQ(invisible.Messages({notify})[0].wParam, kNotifyWParam);
    CloseHandle(mutex);
}

// Runs only inside the second copy started above.
TEST(SingleInstanceHelper, SecondCopy)
{
    const char* product = getenv(kHelperVariable);
    if (!product)
        GTEST_SKIP() << "runs only as the second copy of the single-instance test";
    UINT notify = RegisterWindowMessageA((std::string("Notify") + product).c_str());
    // For a name that exists, CreateMutexA still returns a valid handle; only the last error tells
    // the second copy that it is not the first.
    HANDLE mutex = CreateMutexA(nullptr, TRUE, (std::string(product) + "Mutex").c_str());
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(PostMessageA(HWND_BROADCAST, notify, kNotifyWParam, 0));
    CloseHandle(mutex);
}

}  // namespace
