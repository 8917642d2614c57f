#pragma once
// Never leaves a real window waiting for a user who is not coming: on a
// thread of its own it first plays the user's part (when given), then asks
// the program to quit if the test has not finished in time, which fails
// the test, saying so.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QuitWatchdog {
public:
    explicit QuitWatchdog(int patienceMs, std::function<void()> user = {});
    // Finishes and waits for the thread.
    ~QuitWatchdog();
    QuitWatchdog(const QuitWatchdog&) = delete;
    QuitWatchdog& operator=(const QuitWatchdog&) = delete;

    // The test's window is done: no quit is sent after this.
    void Finish();

private:
    // True when the test finished within the patience.
    bool WaitForFinish(int patienceMs);

    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mFinished = false;
    std::thread mThread;
};
