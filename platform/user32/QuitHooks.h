// For tests: the desktop asking the program to end, as at the end of a
// session, from any thread; and dropping such a request nobody handled.
#pragma once

void VellRequestQuitFromDesktop();
void VellDropQuitRequests();
