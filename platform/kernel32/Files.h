// Opening files by Windows-style names. Framework code uses these instead of
// fopen/open so that "data\\level1.vel" and names whose case differs from
// the file on disk still work.
#pragma once

#include <cstdio>
#include <string>

// "\\" becomes "/"; when the exact path does not exist, each component is
// looked up without regard to case (a missing tail is kept as given, so new
// files can be created).
// Narrow names are in the ANSI code page; names on disk are UTF-8. A name
// found without regard to case may also match in its ANSI form, so a
// character the code page lacks (shown as '?') still finds its file. A
// relative path into "userdata" may be kept in the user's data folder
// (UserDataFolder.h).
std::string VellTranslatePath(const char* path);

// A name from the disk as the ANSI code page shows it: UTF-8 converted,
// a character the code page lacks as '?'; a name that is not UTF-8 as it is.
std::string VellAnsiFileName(const std::string& name);

// fopen with a translated path; the Windows "t" (text) mode letter is
// accepted and ignored.
FILE* VellFileOpen(const char* path, const char* mode);
// open(2) with a translated path.
int VellOpen(const char* path, int flags, int mode = 0666);
// rmdir of a translated path; a symbolic link to a folder is removed itself
// (as a folder link is), never its target.
int VellRemoveFolder(const std::string& unixPath);
