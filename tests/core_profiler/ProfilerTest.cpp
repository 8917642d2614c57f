// The section profiler: folding, nesting, names without case, the report.
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/CpuClock.h"
#include "framework/core/Profiler.h"

using Vell::Profiler;
using Vell::ProfilerSection;

namespace {

// Drives the profiler through its static calls and checks the folded sections and the text report.
// Two routes lead in: StartSection and EndSection queue real marks that fold later, while
// ProcessEvent folds made-up tick values at once, so exact sums can be checked. The profiler's
// state is shared by the whole process, so the fixture starts it afresh for every test. Report
// text is split by Lines and turned back into numbers by ParseSectionLine.
const char kUpdate[] = "Start_Of_Update";
const char kUpdatef[] = "Start_Of_Updatef";
const char kDraw[] = "Start_Of_draw";

// Busy-waits on the steady clock, so it never returns early but may run over on a loaded machine.
// Tests may therefore rely only on lower bounds for spun time.
void SpinFor(std::chrono::microseconds duration)
{
    auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
    }
}

// A newline at the end of the text adds no empty last line, so the size of the result is the
// number of report lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

struct ReportLine {
    std::string name;
    int calls;
    double share;
    double total;
    double average;
    double longest;
};

// The whole line must match, and on a mismatch parsed is left untouched. For example
// "Start_Of_draw (1 calls, %12.50 time): 0.50 (0.50 avg, 0.40 longest)" gives calls 1, share 12.5,
// total 0.5, average 0.5 and longest 0.4.
bool ParseSectionLine(const std::string& line, ReportLine& parsed)
{
    static const std::regex pattern(
        R"(^(.+) \((\d+) calls, %([-\d.]+) time\): ([\d.]+) \(([\d.]+) avg, ([\d.]+) longest\)$)");
    std::smatch match;
    if (!std::regex_match(line, match, pattern))
        return false;
    parsed = ReportLine{match[1],
                        std::stoi(match[2]),
                        std::stod(match[3]),
                        std::stod(match[4]),
                        std::stod(match[5]),
                        std::stod(match[6])};
    return true;
}

class ProfilerTest : public ::testing::Test {
protected:
    // Passing false switches profiling on at once and clears the sections of the previous test;
    // passing true leaves it off, as MarksWhileOffQueueNothing checks.
    void SetUp() override { Profiler::StartProfiling(false); }
    void TearDown() override
    {
        // Several tests stop the profiler themselves, so it is stopped here only when still on.
        if (Profiler::IsProfiling())
            Profiler::StopProfiling();
    }
};

TEST_F(ProfilerTest, ReportsTheMarkedSectionsWithCallsShareTotalAverageAndLongest)
{
    for (int frame = 0; frame < 3; ++frame) {
        Profiler::StartSection(kUpdate);
        SpinFor(std::chrono::microseconds(300));
        Profiler::EndSection(kUpdate);
        // This name is the previous one plus a letter, so a match on the prefix alone would merge
        // the two sections.
        Profiler::StartSection(kUpdatef);
        Profiler::EndSection(kUpdatef);
    }
    Profiler::StartSection(kDraw);
    SpinFor(std::chrono::microseconds(500));
    Profiler::EndSection(kDraw);
    Profiler::StopProfiling();

    std::vector<std::string> lines = Lines(Profiler::Report());
    ASSERT_EQ(lines.size(), 4u);
    double totalTime = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "Total Time: %lf", &totalTime), 1) << lines[0];
    EXPECT_GT(totalTime, 0.0);

    // Name order without regard to case: "draw" before "Update".
    const char* names[] = {kDraw, kUpdate, kUpdatef};
    const int calls[] = {1, 3, 3};
    std::vector<ReportLine> parsed(3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(lines[i + 1]);
        ASSERT_TRUE(ParseSectionLine(lines[i + 1], parsed[i]));
        EXPECT_EQ(parsed[i].name, names[i]);
        EXPECT_EQ(parsed[i].calls, calls[i]);
        EXPECT_GE(parsed[i].share, 0.0);
        EXPECT_LE(parsed[i].share, 100.0);
        // The printed figures are rounded, so comparisons between them need a little slack.
        EXPECT_LE(parsed[i].longest, parsed[i].total + 0.01);
        EXPECT_NEAR(parsed[i].average, parsed[i].total / parsed[i].calls, 0.01);
    }
    // Spun sections took time; how much depends on the machine's load.
    EXPECT_GT(parsed[1].total, 0.0);
    EXPECT_GT(parsed[0].longest, 0.0);
    const ProfilerSection* update = Profiler::FindSection(kUpdate);
    ASSERT_NE(update, nullptr);
    // The share is recomputed from the stored times. The tolerance of 0.006 is just over half a
    // hundredth, enough for a figure rounded to two decimals.
    EXPECT_NEAR(parsed[1].share, update->totalMs / Profiler::TotalTimeMs() * 100.0, 0.006);
    EXPECT_NEAR(totalTime, Profiler::TotalTimeMs(), 0.006);
}

TEST_F(ProfilerTest, NestedStartsCountEachCallButTimeTheOutermostSpan)
{
    // The outer span runs from 100 to 400 and gives 300 ticks. The inner start at 150 adds a call
    // but no time of its own.
    Profiler::ProcessEvent(kUpdate, 100, true);
    Profiler::ProcessEvent(kUpdate, 150, true);
    Profiler::ProcessEvent(kUpdate, 300, false);
    Profiler::ProcessEvent(kUpdate, 400, false);
    const ProfilerSection* section = Profiler::FindSection(kUpdate);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->calls, 2);
    EXPECT_EQ(section->openCount, 0);
    EXPECT_EQ(section->totalTicks, 300u);
    EXPECT_EQ(section->longest, 300.0);

    // A separate span of 100 raises the total to 400 and leaves the longest at 300. The earlier
    // section pointer is read again, so folding must update the section in place.
    Profiler::ProcessEvent(kUpdate, 1000, true);
    Profiler::ProcessEvent(kUpdate, 1100, false);
    EXPECT_EQ(section->calls, 3);
    EXPECT_EQ(section->totalTicks, 400u);
    EXPECT_EQ(section->longest, 300.0);
}

TEST_F(ProfilerTest, EndOfASectionNeverStartedChangesNothing)
{
    Profiler::ProcessEvent("never", 10, false);
    EXPECT_EQ(Profiler::FindSection("never"), nullptr);
}

TEST_F(ProfilerTest, ExtraEndDoesNotSpoilTheNextSpan)
{
    Profiler::ProcessEvent(kDraw, 0, true);
    Profiler::ProcessEvent(kDraw, 10, false);
    // If this extra end took the open count below zero, the start at 100 would no longer open an
    // outermost span. The expected total is 10 + 30 = 40.
    Profiler::ProcessEvent(kDraw, 20, false);
    Profiler::ProcessEvent(kDraw, 100, true);
    Profiler::ProcessEvent(kDraw, 130, false);
    const ProfilerSection* section = Profiler::FindSection(kDraw);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->totalTicks, 40u);
    EXPECT_EQ(section->longest, 30.0);
}

TEST_F(ProfilerTest, NamesDifferingOnlyInCaseShareOneSection)
{
    Profiler::StartSection("Start_Of_Update");
    Profiler::EndSection("START_of_update");
    Profiler::StartSection("start_of_update");
    Profiler::EndSection("Start_Of_Update");
    const ProfilerSection* section = Profiler::FindSection("sTaRt_Of_UpDaTe");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->calls, 2);
    EXPECT_EQ(section->openCount, 0);
}

TEST_F(ProfilerTest, EventsQueueUntilTheOutermostSectionEnds)
{
    Profiler::StartSection(kUpdate);
    Profiler::StartSection(kDraw);
    Profiler::EndSection(kDraw);
    // Depth is counted across all names: draw has ended, but update is still open, so two starts
    // and one end stay queued.
    EXPECT_EQ(Profiler::QueuedEventCount(), 3);
    EXPECT_EQ(Profiler::FindSection(kDraw), nullptr);
    Profiler::EndSection(kUpdate);
    EXPECT_EQ(Profiler::QueuedEventCount(), 0);
    ASSERT_NE(Profiler::FindSection(kDraw), nullptr);
    EXPECT_EQ(Profiler::FindSection(kDraw)->calls, 1);
}

TEST_F(ProfilerTest, StopFoldsSectionsStillOpen)
{
    Profiler::StartSection(kUpdate);
    Profiler::StartSection(kDraw);
    Profiler::EndSection(kDraw);
    // Update never gets its end, so only the stop can empty the queue here.
    Profiler::StopProfiling();
    EXPECT_EQ(Profiler::QueuedEventCount(), 0);
    ASSERT_NE(Profiler::FindSection(kDraw), nullptr);
    EXPECT_EQ(Profiler::FindSection(kDraw)->calls, 1);
}

TEST_F(ProfilerTest, MarksWhileOffQueueNothing)
{
    Profiler::StopProfiling();
    Profiler::StartProfiling(true);
    EXPECT_FALSE(Profiler::IsProfiling());
    Profiler::StartSection(kUpdate);
    // The marks are unbalanced on purpose: two starts and one end would leave a depth of one if
    // they counted while profiling is off.
    Profiler::StartSection(kUpdate);
    Profiler::EndSection(kUpdate);
    EXPECT_EQ(Profiler::QueuedEventCount(), 0);
    // No depth was left behind: once on, one start and end fold at once.
    Profiler::StartProfiling(false);
    Profiler::StartSection(kDraw);
    Profiler::EndSection(kDraw);
    EXPECT_EQ(Profiler::QueuedEventCount(), 0);
    EXPECT_EQ(Profiler::FindSection(kUpdate), nullptr);
}

TEST_F(ProfilerTest, ReportWithoutSectionsIsTheTotalLineAlone)
{
    Profiler::StopProfiling();
    std::vector<std::string> lines = Lines(Profiler::Report());
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    EXPECT_EQ(lines[0].rfind("Total Time: ", 0), 0u);
}

TEST_F(ProfilerTest, StartingAgainClearsTheSections)
{
    Profiler::StartSection(kUpdate);
    Profiler::EndSection(kUpdate);
    Profiler::StopProfiling();
    Profiler::StartProfiling(false);
    EXPECT_EQ(Profiler::FindSection(kUpdate), nullptr);
}

TEST_F(ProfilerTest, StopConvertsTicksToMilliseconds)
{
    int64_t perSecond = Vell::CpuTicksPerSecond();
    ASSERT_GT(perSecond, 1);
    Profiler::ProcessEvent(kDraw, 0, true);
    // A hundredth of a second's ticks is 10 ms, whatever the speed of the counter.
    Profiler::ProcessEvent(kDraw, uint64_t(perSecond / 100), false);
    // Until the stop, longest is in ticks, as the nesting test shows; stopping converts it along
    // with the total.
    Profiler::StopProfiling();
    const ProfilerSection* section = Profiler::FindSection(kDraw);
    ASSERT_NE(section, nullptr);
    EXPECT_NEAR(section->totalMs, 10.0, 0.01);
    EXPECT_NEAR(section->longest, 10.0, 0.01);
}

TEST_F(ProfilerTest, VeryLongSectionNamesAppearWhole)
{
    static const std::string longName(700, 'n');
    Profiler::StartSection(longName.c_str());
    Profiler::EndSection(longName.c_str());
    Profiler::StopProfiling();
    std::vector<std::string> lines = Lines(Profiler::Report());
    ASSERT_EQ(lines.size(), 2u);
    ReportLine parsed;
    ASSERT_TRUE(ParseSectionLine(lines[1], parsed));
    // A name cut short anywhere would fail this comparison or the parse before it.
    EXPECT_EQ(parsed.name, longName);
}

TEST(CpuClockTest, TicksPerSecondIsMeasuredOnceAndKept)
{
    int64_t first = Vell::CpuTicksPerSecond();
    EXPECT_GT(first, 1);
    // Measuring again would hardly give exactly the same number, so equality shows that the first
    // result is kept.
    EXPECT_EQ(Vell::CpuTicksPerSecond(), first);
    uint64_t before = Vell::ReadTimeStampCounter();
    SpinFor(std::chrono::microseconds(200));
    EXPECT_GT(Vell::ReadTimeStampCounter(), before);
}

}  // namespace
