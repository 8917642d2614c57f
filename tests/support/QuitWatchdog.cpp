#include "support/QuitWatchdog.h"

#include <SDL.h>

namespace {

const int kStepMs = 50;

}  // namespace

QuitWatchdog::QuitWatchdog(int patienceMs, std::function<void()> user)
    : mThread([this, patienceMs, user]() {
          if (user)
              user();
          for (int waited = 0; waited < patienceMs && !mFinished; waited += kStepMs)
              SDL_Delay(kStepMs);
          if (!mFinished) {
              SDL_Event quit{};
              quit.type = SDL_QUIT;
              SDL_PushEvent(&quit);
          }
      }) {}

QuitWatchdog::~QuitWatchdog() { Finish(); }

void QuitWatchdog::Finish() {
    mFinished = true;
    if (mThread.joinable())
        mThread.join();
}
