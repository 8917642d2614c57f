// The Microsoft C runtime's own calls that the framework uses, with their
// Windows meaning: paths may use "\\", and names are found without regard to
// case when the exact spelling is missing.
#pragma once

// 0 on success, -1 on failure (errno set).
int _mkdir(const char* path);
int _rmdir(const char* path);
// The local time of day as "hh:mm:ss" into a buffer of at least 9 bytes.
char* _strtime(char* buffer);
