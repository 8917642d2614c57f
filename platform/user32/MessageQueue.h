// Platform-internal: the message FIFO behind PeekMessageA, fed from SDL's
// events, PostMessageA and the single-instance channel.
#pragma once

#include <SDL.h>
#include <string>

#include "platform/user32/User32.h"

// Appends a message; returns its sequence number. `keyMods` is the SDL
// modifier state of a key message at the time of the key.
uint64_t VellQueueAppend(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Uint16 keyMods = 0);
// Puts a message at the front, to be read next (characters made by
// TranslateMessage follow their key-down at once).
void VellQueueInsertFront(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Marks the queued key-down `sequence` as followed by SDL text, so that
// TranslateMessage makes no character of its own for it.
void VellQueueMarkTextFollowed(uint64_t sequence);
// Sequence number of the last key-down appended (0 when none yet).
uint64_t VellQueueLastKeyDown();
// Windows keeps only the newest pointer position: when the last queued
// message is a mouse move of the same window, it is updated in place and
// true returned.
bool VellQueueCoalesceMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam);
// Drops every queued message of a window being destroyed.
void VellQueueRemoveWindow(HWND hwnd);

// Registered window messages (0xC000 up), names compared without case.
std::string VellRegisteredMessageName(UINT message);
UINT VellFindRegisteredMessage(const std::string& name);

// Posts to every top-level window of this process.
void VellPostToTopLevelWindows(UINT message, WPARAM wParam, LPARAM lParam);

// Reads pending SDL events into the queue (SdlEvents.cpp); only on the
// thread that runs SDL's video.
void VellPumpSdlEvents();
