// The running program's folder, for files that must be found beside the
// program whatever the current folder is.
#pragma once

#include <string>

namespace Common {

// The program file's full path up to and including the last separator ("\\"
// or "/"); a path with neither comes back whole.
std::string AppFolder();
// The folder part of a program path by the same rule (AppFolder's cut).
std::string FolderOfProgramPath(const std::string& programPath);

}  // namespace Common
