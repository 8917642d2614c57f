// Linux shows no beam position; a vertical blank is taken to start at every
// multiple of the refresh period on the monotonic clock.
#pragma once

namespace VerticalBlank {

// Refresh rate of the display in Hz, or 0 when it cannot be read.
int MonitorFrequency();
// Sleeps until the next refresh boundary.
void WaitForNext();

}  // namespace VerticalBlank
