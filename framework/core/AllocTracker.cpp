/*
 * Keeps a map from block address to size, file and line, and turns what is left in it into a leak
 * report. Record and Forget add and remove entries under the tracker's lock, and WriteLeakReport
 * walks the map under the same lock. The map lives in one function-local static, whose destructor
 * writes the report at exit if SetReportAtExit asked for it.
 */
#include "framework/core/AllocTracker.h"

#include <cstdio>
#include <ctime>
#include <map>

#include "framework/core/CriticalSection.h"
#include "framework/core/TextUtils.h"
#include "platform/kernel32/Files.h"
#include "platform/kernel32/Kernel32.h"

namespace Vell {

namespace {

const char* const kReportFileName = "mem_leaks.txt";
const size_t kMaxFileNameChars = 259;

struct TrackedBlock {
    int size;
    std::string file;
    int line;
};

class Tracker {
public:
    std::map<const void*, TrackedBlock> blocks;
    CriticalSection lock;
    bool alive = true;
    bool reportAtExit = false;

    ~Tracker()
    {
        // The report must come before alive is cleared, because WriteLeakReport returns at once
        // when alive is false.
        if (reportAtExit)
            WriteLeakReport();
        alive = false;
    }
};

Tracker& TheTracker()
{
    // Built on first use, so a Record call made while other static objects are still being
    // constructed finds a working map.
    static Tracker tracker;
    return tracker;
}

void WriteBoth(FILE* file, const std::string& text)
{
    fputs(text.c_str(), file);
    OutputDebugStringA(text.c_str());
}

}  // namespace

void AllocTracker::Record(const void* address, int size, const char* file, int line)
{
    Tracker& tracker = TheTracker();
    if (!tracker.alive)
        return;
    CriticalSectionLock lock(tracker.lock);
    // Recording an address that is already present overwrites its entry, so a reused address
    // counts once.
    TrackedBlock& block = tracker.blocks[address];
    block.size = size;
    block.file = std::string(file != nullptr ? file : "").substr(0, kMaxFileNameChars);
    block.line = line;
}

void AllocTracker::Forget(const void* address)
{
    Tracker& tracker = TheTracker();
    if (!tracker.alive)
        return;
    CriticalSectionLock lock(tracker.lock);
    tracker.blocks.erase(address);
}

int AllocTracker::Count()
{
    Tracker& tracker = TheTracker();
    CriticalSectionLock lock(tracker.lock);
    return (int)tracker.blocks.size();
}

void AllocTracker::SetReportAtExit(bool on)
{
    TheTracker().reportAtExit = on;
}

void WriteLeakReport()
{
    Tracker& tracker = TheTracker();
    if (!tracker.alive)
        return;
    CriticalSectionLock lock(tracker.lock);
    FILE* file = VellFileOpen(kReportFileName, "wt");
    if (file == nullptr)
        return;
    time_t now = time(nullptr);
    const char* stamp = asctime(localtime(&now));
    // asctime ends its text with a newline of its own, so a blank line follows the heading.
    std::string heading =
        FormatString("Memory Leak Report for %s\n", stamp != nullptr ? stamp : "");
    fputs(heading.c_str(), file);
    OutputDebugStringA(("\n" + heading).c_str());
    int total = 0;
    for (const auto& entry : tracker.blocks) {
        const TrackedBlock& block = entry.second;
        WriteBoth(file, FormatString("%s(%d) : Leak %d byte%s\n", block.file.c_str(), block.line,
                                     block.size, block.size > 1 ? "s" : ""));
        total += block.size;
    }
    WriteBoth(file, "-----------------------------------------------------------\n");
    WriteBoth(file, FormatString("Total Unfreed: %d bytes\n\n", total));
    fclose(file);
}

}  // namespace Vell
