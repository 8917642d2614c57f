// Path helpers on byte strings. Both '\\' and '/' separate path levels
// unless a function says otherwise.
#pragma once

#include <string>

namespace Vell {

std::string PathFileName(const std::string& path, bool withoutExtension);
std::string PathFolder(const std::string& path, bool keepSeparator);
std::string StripFinalSlash(const std::string& path);
std::string EnsureFinalSlash(const std::string& path, bool backslash);
std::string ResolvePath(const std::string& path, const std::string& baseFolder);
void CreateFolderTree(const std::string& path);
bool DeleteFolderTree(const std::string& folder);
int FileWriteTime(const std::string& path);
// The running program's own file.
std::string ProgramPath();

}  // namespace Vell
