// What every benchmark program's main shares: the --vell_simd switch, and a
// reporter that keeps each benchmark's time (the median when repeated, wall
// and CPU) so target lines can be printed after the runs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "framework/media/BlitKernels.h"

namespace BenchRun {

// --vell_simd=sse2 keeps the drawing code to its SSE2 forms, as on a
// processor without AVX2 (the same as VELL_SIMD=sse2 in the environment);
// pixman and SDL keep their own choice, the harder comparison. Call before benchmark::Initialize:
// it takes the flag out of argv and must act before the first drawing picks its forms.
inline void ApplySimdFlag(int* argc, char** argv)
{
    const char* const kFlag = "--vell_simd=";
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0)
            setenv("VELL_SIMD", argv[i] + std::strlen(kFlag), 1);
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
    argv[kept] = nullptr;
    benchmark::AddCustomContext("blit kernels",
                                std::string(Vell::BlitKernels::Active().mName) +
                                    (Vell::BlitKernels::Sse2Forced() ? " (forced)" : ""));
}

struct Times {
    double wall = 0;
    double cpu = 0;
};

// Keeps the time of each benchmark by its name without repetition suffix;
// with --benchmark_repetitions the median stands for it.
class TimeKeeper : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            const std::string name = run.run_name.str();
            if (!median && mFromMedian[name])
                continue;
            mTimes[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            mFromMedian[name] = median;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    const Times* Find(const std::string& name) const
    {
        auto found = mTimes.find(name);
        return found == mTimes.end() ? nullptr : &found->second;
    }

    const std::map<std::string, Times>& All() const { return mTimes; }

    // "label  0.83x wall ok, 0.80x CPU ok (target <= 1.00x)": judged on
    // both, since wall time also counts the other work of a loaded machine.
    void PrintRatio(const char* label, const std::string& ours, const std::string& theirs,
                    double target) const
    {
        const Times* a = Find(ours);
        const Times* b = Find(theirs);
        if (!a || !b)
            return;
        const double wall = a->wall / b->wall, cpu = a->cpu / b->cpu;
        std::printf("  %-46s %6.2fx wall %-6s %6.2fx CPU %-6s (target <= %.2fx)\n", label, wall,
                    Verdict(wall, target), cpu, Verdict(cpu, target), target);
    }

    // "label  0.812 ms wall ok, 0.790 ms CPU ok (target <= 1.0 ms)", in the
    // benchmark's own time unit.
    void PrintLimit(const char* label, const std::string& name, double limit,
                    const char* unit) const
    {
        if (const Times* t = Find(name))
            std::printf("  %-46s %6.3f %s wall %-6s %6.3f %s CPU %-6s (target <= %.1f %s)\n", label,
                        t->wall, unit, Verdict(t->wall, limit), t->cpu, unit,
                        Verdict(t->cpu, limit), limit, unit);
    }

private:
    static const char* Verdict(double value, double target)
    {
        return value <= target ? "ok" : "MISSED";
    }

    std::map<std::string, Times> mTimes;
    std::map<std::string, bool> mFromMedian;
};

// Runs the benchmarks the command line asks for, then prints the target
// lines from their times; the body of a benchmark program's main.
template <typename PrintTargets>
int RunAndReport(int argc, char** argv, PrintTargets printTargets)
{
    ApplySimdFlag(&argc, argv);
    benchmark::Initialize(&argc, argv);
    TimeKeeper times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\n");
    printTargets(static_cast<const TimeKeeper&>(times));
    benchmark::Shutdown();
    return 0;
}

}  // namespace BenchRun
