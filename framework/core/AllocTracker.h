// An allocation map behind the leak report "mem_leaks.txt". Nothing records
// allocations by default, so the report stays empty and is not written at
// exit unless asked for.
#pragma once

#include <string>

namespace Vell {

class AllocTracker {
public:
    static void Record(const void* address, int size, const char* file, int line);
    static void Forget(const void* address);
    static int Count();
    static void SetReportAtExit(bool on);
};

// Writes the report of every tracked block, to the file and the debugger
// output; nothing once the tracker has been torn down.
void WriteLeakReport();

}  // namespace Vell
