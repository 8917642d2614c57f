/*
 * One thread plays the user, then sleeps until Finish sets mFinished under the mutex or the
 * patience runs out, which fails the test and requests a quit.
 */
#include "support/QuitWatchdog.h"

#include <chrono>
#include <string>

#include "platform/user32/QuitHooks.h"
#include "support/HelperStep.h"

// The thread uses the other members at once, so mThread must stay declared last. The patience
// starts only when `user` has returned.
QuitWatchdog::QuitWatchdog(int patienceMs, std::function<void()> user)
    : mThread([this, patienceMs, user]() {
          if (user)
              user();
          if (WaitForFinish(patienceMs))
              return;
          HelperStep("QuitWatchdog")
              .GiveUp("the test's window was still up " + std::to_string(patienceMs / 1000) +
                      " s after the user's part; it asked the program to quit");
          VellRequestQuitFromDesktop();
      })
{
}

QuitWatchdog::~QuitWatchdog()
{
    Finish();
}

void QuitWatchdog::Finish()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mFinished = true;
    }
    mChanged.notify_all();
    // The check lets the destructor call Finish again after the test did.
    if (mThread.joinable())
        mThread.join();
}

bool QuitWatchdog::WaitForFinish(int patienceMs)
{
    std::unique_lock<std::mutex> lock(mMutex);
    // The predicate also catches a Finish that came before this wait began.
    return mChanged.wait_for(lock, std::chrono::milliseconds(patienceMs),
                             [this] { return mFinished; });
}
