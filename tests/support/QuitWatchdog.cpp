#include "support/QuitWatchdog.h"

#include <chrono>

#include "platform/user32/QuitHooks.h"

namespace {

const int kStepMs = 50;

}  // namespace

QuitWatchdog::QuitWatchdog(int patienceMs, std::function<void()> user)
    : mThread([this, patienceMs, user]() {
          if (user)
              user();
          for (int waited = 0; waited < patienceMs && !mFinished; waited += kStepMs)
              std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
          if (!mFinished)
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
    mFinished = true;
    if (mThread.joinable())
        mThread.join();
}
