// The two modal dialogs of demo playback, built as in-memory templates at
// run time: the marker list and the time entry. Both steer the playback of
// the application object (gVellApp).
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/WinTypes.h"

namespace Vell {

// Control id of the list box and of the edit field.
const int kDemoDialogFieldId = 100;
// The registry value that keeps the last typed time.
extern const char* const kDemoJumpTimeValue;

int ShowMarkerListDialog();
INT_PTR CALLBACK MarkerListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int ShowJumpToTimeDialog();
INT_PTR CALLBACK JumpToTimeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Moves a template write position up to the next multiple of 4 bytes.
BYTE* AlignToDword(BYTE* position);

// A typed remaining time in seconds: parts split at ":" (empty ones
// skipped), each read as a decimal number, s = s * 60 + part.
int64_t ParseDemoJumpSeconds(const std::string& text);
// The update one second before the given remaining time.
int DemoJumpTarget(int totalUpdates, int updatePeriod, int64_t seconds);

}  // namespace Vell
