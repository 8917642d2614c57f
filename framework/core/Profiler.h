// A process-wide section profiler on the time-stamp counter. Code marks
// named sections with StartSection and EndSection (names are string
// constants that outlive the report; equal names without regard to case are
// one section); the debug keys start and stop profiling and show Report.
// Main thread only. While off, a section mark costs one flag test.
#pragma once

#include <cstdint>
#include <string>

namespace Vell {

struct ProfilerSection {
    uint64_t startStamp = 0;
    uint64_t totalTicks = 0;
    double totalMs = 0.0;
    // Ticks while profiling, milliseconds after the stop.
    double longest = 0.0;
    int openCount = 0;
    int calls = 0;
};

class Profiler {
public:
    static bool IsProfiling();
    // Clears every section; profiling goes on unless paused is set.
    static void StartProfiling(bool paused);
    static void StartSection(const char* name);
    static void EndSection(const char* name);
    // Folds what is queued, switches off and converts the times to
    // milliseconds.
    static void StopProfiling();
    // "Total Time: ..." then one line per section in name order.
    static std::string Report();

    // Folds one event into its section: nested starts of a section count
    // each call but time only the outermost span.
    static void ProcessEvent(const char* name, uint64_t stamp, bool start);
    // The section of that name, or nullptr.
    static const ProfilerSection* FindSection(const char* name);
    // Events queued since the last fold.
    static int QueuedEventCount();
    static double TotalTimeMs();

private:
    static void FoldEvents();
};

}  // namespace Vell
