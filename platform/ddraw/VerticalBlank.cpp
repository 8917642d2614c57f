/*
 * Paces callers to a display refresh computed from the clock. WaitForNext takes its rate from
 * MonitorFrequency and falls back to an assumed one.
 */
#include "platform/ddraw/VerticalBlank.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "platform/ddraw/DDrawGlobals.h"

namespace VerticalBlank {

namespace {
const int kAssumedRefresh = 60;
}  // namespace

int MonitorFrequency()
{
    const int forced = DDrawGlobals::Get().monitorFrequencyOverride;
    // A negative override reports the rate as unknown.
    if (forced != 0)
        return forced < 0 ? 0 : forced;
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetCurrentDisplayMode(0, &mode) == 0)
        return mode.refresh_rate;
    return 0;
}

void WaitForNext()
{
    int rate = MonitorFrequency();
    if (rate <= 0)
        rate = kAssumedRefresh;
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1000000000LL / rate);
    const auto now = Clock::now().time_since_epoch();
    // Rounds up to the next multiple: with a period of 10 ms, 25 ms gives (2 + 1) * 10 = 30 ms.
    const auto next = (now / period + 1) * period;
    std::this_thread::sleep_for(next - now);
}

}  // namespace VerticalBlank
