// Platform-internal: registered window messages between copies of a program.
// Each process that registers a window message listens on a local datagram
// socket in the user's runtime folder; a broadcast of a registered message
// (PostMessageA/SendMessageA to HWND_BROADCAST) reaches the other processes'
// top-level windows by the message's name, as it does on Windows.
#pragma once

#include "platform/user32/User32.h"

void VellStartInstanceChannel();
// Delivers what arrived since the last call into the message queue.
void VellPollInstanceChannel();
// The same, at most once in a short interval: the message loop looks for
// messages many times per update, and another copy's message can wait a
// few milliseconds.
void VellPollInstanceChannelWhenDue();
// A process that found another copy's named mutex held, and did not reach
// that copy on this display, also says on stderr that the program is
// already running.
void VellBroadcastToOtherProcesses(UINT message, WPARAM wParam, LPARAM lParam);
