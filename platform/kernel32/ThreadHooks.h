// Test hook: make the next `count` _beginthread calls fail as if the system
// had no resources left (they return -1 and start nothing).
#pragma once

void VellFailNextThreadStarts(int count);
