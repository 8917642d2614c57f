/*
 * Measures named sections by queuing time-stamped events and adding them up later, which keeps the
 * work inside measured code small. StartSection and EndSection queue the events; when the
 * outermost section closes, FoldEvents replays them through ProcessEvent into per-section totals
 * and books its own time as overhead. StopProfiling folds the remainder and converts ticks to
 * milliseconds, so the times in Report are filled in only after it. All functions share one state
 * object.
 */
#include "framework/core/Profiler.h"

#include <map>
#include <vector>

#include "framework/core/CpuClock.h"
#include "framework/core/TextUtils.h"

namespace Vell {

namespace {

const double kMillisPerSecond = 1000.0;
const double kPercent = 100.0;

struct ProfilerEvent {
    const char* name;
    uint64_t stamp;
    bool start;
};

unsigned char LowerByte(char c)
{
    unsigned char byte = (unsigned char)c;
    return byte >= 'A' && byte <= 'Z' ? (unsigned char)(byte - 'A' + 'a') : byte;
}

// Byte by byte without regard to case, as the section names are compared.
struct NameLess {
    // Equal names give false in both directions, which the map takes as the same key. "Draw" and
    // "DRAW" thus share a section, reported under the spelling that came first.
    bool operator()(const char* left, const char* right) const
    {
        for (;; ++left, ++right) {
            unsigned char a = LowerByte(*left);
            unsigned char b = LowerByte(*right);
            if (a != b || a == 0)
                return a < b;
        }
    }
};

struct ProfilerState {
    bool profiling = false;
    // Cleared after each fold but never shrunk, so marks do not allocate.
    std::vector<ProfilerEvent> events;
    int depth = 0;
    uint64_t startStamp = 0;
    // Ticks spent folding, taken off the total when profiling stops.
    uint64_t overhead = 0;
    double totalTimeMs = 0.0;
    std::map<const char*, ProfilerSection, NameLess> sections;
};

ProfilerState& State()
{
    static ProfilerState state;
    return state;
}

double TicksToMs(double ticks, int64_t ticksPerSecond)
{
    // 6000000 ticks at 3000000000 per second give 2 ms.
    return ticks * kMillisPerSecond / double(ticksPerSecond);
}

}  // namespace

bool Profiler::IsProfiling()
{
    return State().profiling;
}

void Profiler::StartProfiling(bool paused)
{
    ProfilerState& state = State();
    state.sections.clear();
    state.events.clear();
    state.depth = 0;
    state.overhead = 0;
    state.totalTimeMs = 0.0;
    // A paused start leaves the flag as it was; it does not switch a running profile off.
    if (!paused)
        state.profiling = true;
    // Stamped last, so the clearing above is not part of the total time.
    state.startStamp = ReadTimeStampCounter();
}

void Profiler::StartSection(const char* name)
{
    ProfilerState& state = State();
    if (!state.profiling)
        return;
    state.depth++;
    state.events.push_back(ProfilerEvent{name, ReadTimeStampCounter(), true});
}

void Profiler::EndSection(const char* name)
{
    ProfilerState& state = State();
    if (!state.profiling)
        return;
    state.events.push_back(ProfilerEvent{name, ReadTimeStampCounter(), false});
    state.depth--;
    // The depth counts open sections of every name, so folding waits until none is open and its
    // cost does not land inside a measured span.
    if (state.depth == 0)
        FoldEvents();
}

void Profiler::FoldEvents()
{
    ProfilerState& state = State();
    uint64_t before = ReadTimeStampCounter();
    for (const ProfilerEvent& event : state.events)
        ProcessEvent(event.name, event.stamp, event.start);
    state.events.clear();
    state.overhead += ReadTimeStampCounter() - before;
}

void Profiler::ProcessEvent(const char* name, uint64_t stamp, bool start)
{
    if (!name)
        return;
    ProfilerState& state = State();
    if (start) {
        ProfilerSection& section = state.sections[name];
        section.calls++;
        // Only the outermost start sets the stamp. Starts at 100 and 150 with ends at 180 and 300
        // make two calls and one span of 200 ticks.
        if (section.openCount++ == 0)
            section.startStamp = stamp;
        return;
    }
    // Searched with find, because indexing the map would create a section for an end that had no
    // start.
    auto found = state.sections.find(name);
    if (found == state.sections.end())
        return;
    ProfilerSection& section = found->second;
    // An end without its start would drive the count below zero and spoil
    // the next span.
    if (section.openCount <= 0)
        return;
    if (--section.openCount == 0) {
        uint64_t elapsed = stamp - section.startStamp;
        section.totalTicks += elapsed;
        if (double(elapsed) > section.longest)
            section.longest = double(elapsed);
    }
}

void Profiler::StopProfiling()
{
    ProfilerState& state = State();
    uint64_t stopStamp = ReadTimeStampCounter();
    FoldEvents();
    // A section still open at this point keeps its call count but gains no time from the
    // unfinished span.
    state.depth = 0;
    state.profiling = false;
    int64_t ticksPerSecond = CpuTicksPerSecond();
    // Signed, so an overhead larger than the span gives a negative figure instead of a huge one.
    double profiledTicks = double(int64_t(stopStamp - state.startStamp) - int64_t(state.overhead));
    state.totalTimeMs = TicksToMs(profiledTicks, ticksPerSecond);
    for (auto& entry : state.sections) {
        ProfilerSection& section = entry.second;
        section.totalMs = TicksToMs(double(section.totalTicks), ticksPerSecond);
        // The field changes its unit in place, so this conversion must run just once for each
        // profile.
        section.longest = TicksToMs(section.longest, ticksPerSecond);
    }
}

std::string Profiler::Report()
{
    const ProfilerState& state = State();
    std::string report = FormatString("Total Time: %.2f\n", state.totalTimeMs);
    for (const auto& entry : state.sections) {
        const ProfilerSection& section = entry.second;
        // Shares can add up to more than 100, since a section nested in another counts the same
        // time again.
        double share = section.totalMs / state.totalTimeMs * kPercent;
        double average = section.calls > 0 ? section.totalMs / section.calls : 0.0;
        report +=
            FormatString("%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", entry.first,
                         section.calls, share, section.totalMs, average, section.longest);
    }
    return report;
}

// The pointer stays valid until StartProfiling clears the sections.
const ProfilerSection* Profiler::FindSection(const char* name)
{
    const ProfilerState& state = State();
    auto found = state.sections.find(name);
    return found == state.sections.end() ? nullptr : &found->second;
}

int Profiler::QueuedEventCount()
{
    return int(State().events.size());
}

double Profiler::TotalTimeMs()
{
    return State().totalTimeMs;
}

}  // namespace Vell
