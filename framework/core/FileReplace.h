// Writing files the user keeps without ever leaving them half written, and
// telling the user when something meant to be kept did not reach the disk:
// a full or read-only folder must never pass in silence.
#pragma once

#include <functional>
#include <string>

namespace Vell {

// `write` fills a temporary file beside `path` (it gets the temporary's
// name); once it succeeds the temporary is synced and renamed over `path`.
// Any failure removes the temporary and leaves `path` as it was.
bool ReplaceFileBy(const std::string& path, const std::function<bool(const std::string&)>& write);

// ReplaceFileBy with the bytes as the whole new file; the file's folder is
// created first when missing.
bool ReplaceFileWith(const std::string& path, const void* bytes, size_t count);

// Writes the text, with the system's reason when there is one, to the
// standard error and the debug output.
void ReportWriteFailure(const std::string& text);

}  // namespace Vell
