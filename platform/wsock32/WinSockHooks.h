// Test hook: make the next `count` socket calls fail as if the process had
// no descriptors left (INVALID_SOCKET with WSAEMFILE).
#pragma once

void VellFailNextSockets(int count);
