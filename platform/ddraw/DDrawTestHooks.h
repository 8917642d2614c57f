// Hooks through which tests put the software DirectDraw into situations a
// real machine produces on its own: lost surfaces, odd monitor rates and
// desktop depths.
#pragma once

// Every surface alive now reports DDERR_SURFACELOST (IsLost, Lock, Blt,
// Flip, GetDC) until its Restore is called; surfaces made later are fine.
void DDrawTestLoseSurfaces();

// Monitor frequency reported by GetMonitorFrequency; a negative value makes
// the call fail, 0 restores the rate of the real display.
void DDrawTestSetMonitorFrequency(int hertz);

// Bits per pixel of the desktop that a windowed primary surface takes:
// 8, 16, 24 or 32; 0 follows the real desktop.
void DDrawTestSetDesktopBitsPerPixel(int bitsPerPixel);

// The next n Lock calls on any surface fail with DDERR_SURFACEBUSY, as
// a lock the driver cannot grant.
void DDrawTestFailNextLocks(int count);

// 16-bit modes and desktops use the 5-5-5 layout, as some display cards
// do, instead of 5-6-5; false restores 5-6-5.
void DDrawTestUse555ForSixteenBits(bool on);

// Number of presentations (frames shown in a window) since the start.
int DDrawTestPresentCount();
