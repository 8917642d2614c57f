// Platform-internal: the modules and exports a test has taken out of the
// in-process module table; LoadLibraryA and GetProcAddress treat them as
// missing.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <utility>

struct ModuleRemovals {
    // Also guards the table's own load counts.
    std::mutex mutex;
    std::set<std::string> modules;
    // (module, export name) pairs.
    std::set<std::pair<std::string, std::string>> exports;

    static ModuleRemovals& Get();
};

// The file name a caller asked for, without folders and in lower case, with
// ".dll" added when it has no extension (as LoadLibraryA does).
std::string ModuleKey(const char* requested);
