// SongPlans: the menus are calm, the levels drive at 104-126 beats a minute
// in three keys and grooves, and game over is slow and minor.
#include "assets/generator/audio/SongPlans.h"

namespace Assets {

namespace {

// Holds the songs as plain data: one builder per song fills a SongPlan, and SongPlans collects the
// results in a fixed list. Scales give the semitones of the seven degrees above the tonic, and
// chords index into them from 0. Sections combine layer bits, and a pattern or voice is heard only
// where a section switches its layer on. Fields a builder does not set keep the defaults from
// SongPlan.
constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kDorian = {0, 2, 3, 5, 7, 9, 10};
// The raised seventh (11 rather than 10) gives the chord on degree 4 a major third: 7 to 11
// semitones, where kMinor has 7 to 10.
constexpr std::array<int, 7> kHarmonicMinor = {0, 2, 3, 5, 7, 8, 11};

constexpr unsigned kDrums = kKick | kSnare | kHats;
constexpr unsigned kBed = kBass | kPad | kArp;
// kFills only swaps the snare pattern in a section's last bar, so it is heard only together with
// kSnare.
constexpr unsigned kFull = kDrums | kBed | kLead | kFills;

SongPlan MenuSong()
{
    SongPlan plan;
    plan.file = "music/start.ogg";
    plan.seed = 101;
    plan.bpm = 84.0;
    plan.tonic = 62;
    plan.scale = kMajor;
    plan.chords = {0, 5, 3, 4};
    // The 24 bars hold six full rounds of the four chords, so a repeat starts again on chord 0.
    // The melody number has no effect in a section without kLead.
    plan.sections = {{4, kBed | kKick | kHats, 0},
                     {8, kBed | kKick | kHats | kLead, 0},
                     {8, kBed | kDrums | kLead, 1},
                     {4, kBed | kDrums, 0}};
    plan.patterns.kick = "x.......o.......";
    // First heard in the third section, as the first two leave kSnare out.
    plan.patterns.snare = "....o.......o...";
    plan.patterns.hats = "..o...o...o...o.";
    // The root holds for 8 steps, the fifth for 4 and the root again for 4.
    plan.patterns.bass = "R.......F...R...";
    plan.patterns.arpStep = 2;
    SongVoices& v = plan.voices;
    v.lead = Waveform::Triangle;
    v.leadOctave = 5;
    v.leadGain = 0.26;
    v.leadCutoff = 2500.0;
    v.arp = Waveform::Triangle;
    v.arpGain = 0.11;
    v.arpDecay = 0.25;
    v.padCutoff = 1200.0;
    v.padGain = 0.09;
    v.padAttack = 0.8;
    v.bassGain = 0.32;
    v.bassCutoff = 500.0;
    v.kickGain = 0.55;
    v.snareGain = 0.22;
    v.hatGain = 0.08;
    v.delayBeats = 0.75;
    v.delayFeedback = 0.45;
    v.delayMix = 0.4;
    // Melody 0 draws from the longest note lengths; melody 1 adds 0.15 and reaches the middle set.
    v.melodyDensity = 0.3;
    return plan;
}

SongPlan FirstLevelSong()
{
    SongPlan plan;
    plan.file = "music/level1.ogg";
    plan.seed = 202;
    plan.bpm = 118.0;
    plan.tonic = 57;
    plan.scale = kMinor;
    plan.chords = {0, 5, 2, 6};
    // The fourth section drops kick, snare and bass, which return with the full arrangement after
    // it.
    plan.sections = {{4, kDrums | kBed, 0}, {8, kDrums | kBed | kLead, 0},
                     {8, kFull, 1},         {4, kHats | kPad | kArp | kLead, 0},
                     {8, kFull, 0},         {4, kDrums | kBed | kFills, 0}};
    plan.patterns.kick = "x...x...x...x...";
    plan.patterns.snare = "....x.......x...";
    plan.patterns.hats = "x.o.x.o.x.o.x.o.";
    // An open hit replaces the closed one on its step, here the soft hit at step 14.
    plan.patterns.openHats = "..............x.";
    // Keeps the backbeats at steps 4 and 12 and adds a run over the last three steps.
    plan.patterns.fill = "....x.......xoxx";
    plan.patterns.bass = "R.R.O.R.R.R.O.F.";
    plan.patterns.arpStep = 2;
    SongVoices& v = plan.voices;
    v.lead = Waveform::Square;
    v.leadOctave = 4;
    v.leadGain = 0.19;
    v.leadCutoff = 3200.0;
    v.arp = Waveform::Saw;
    v.arpGain = 0.09;
    v.arpDecay = 0.12;
    v.padCutoff = 1600.0;
    v.padGain = 0.07;
    v.padAttack = 0.2;
    v.bassGain = 0.42;
    v.bassCutoff = 700.0;
    v.melodyDensity = 0.55;
    v.delayBeats = 0.75;
    v.delayFeedback = 0.3;
    v.delayMix = 0.25;
    return plan;
}

SongPlan SecondLevelSong()
{
    SongPlan plan;
    plan.file = "music/level2.ogg";
    plan.seed = 303;
    plan.bpm = 126.0;
    plan.tonic = 64;
    plan.scale = kDorian;
    plan.chords = {0, 3, 5, 6};
    plan.sections = {{4, kDrums | kBed, 0}, {8, kDrums | kBed | kLead, 0},
                     {8, kFull, 1},         {4, kHats | kBed | kLead, 1},
                     {8, kFull, 0},         {4, kDrums | kBed | kFills, 0}};
    plan.patterns.kick = "x.....x...x.....";
    plan.patterns.snare = "....x.......x..o";
    plan.patterns.hats = "xoxoxoxoxoxoxoxo";
    plan.patterns.fill = "....x...x.xxoxxx";
    plan.patterns.bass = "R..R..O...R.F.O.";
    // Three does not divide the bar: notes fall on steps 0, 3, 6, 9, 12 and 15, then the figure
    // restarts at the barline.
    plan.patterns.arpStep = 3;
    SongVoices& v = plan.voices;
    v.lead = Waveform::Saw;
    v.leadOctave = 4;
    v.leadGain = 0.16;
    v.leadCutoff = 2400.0;
    v.leadVibrato = 0.1;
    v.arp = Waveform::Square;
    v.arpGain = 0.08;
    v.arpDecay = 0.1;
    v.padCutoff = 1800.0;
    v.padGain = 0.06;
    v.padAttack = 0.15;
    v.bassGain = 0.45;
    v.bassCutoff = 900.0;
    v.hatGain = 0.11;
    v.melodyDensity = 0.7;
    v.delayBeats = 0.5;
    v.delayFeedback = 0.3;
    v.delayMix = 0.25;
    return plan;
}

SongPlan ThirdLevelSong()
{
    SongPlan plan;
    plan.file = "music/level3.ogg";
    plan.seed = 404;
    plan.bpm = 108.0;
    plan.tonic = 55;
    plan.scale = kMajor;
    plan.chords = {0, 4, 5, 3};
    // The song ends on a full section, so its last bar plays the fill straight before a repeat.
    plan.sections = {{4, kDrums | kBed, 0},
                     {8, kDrums | kBed | kLead, 0},
                     {8, kFull, 1},
                     {4, kHats | kPad | kLead, 0},
                     {8, kFull, 0}};
    plan.patterns.kick = "x.....x.x.......";
    plan.patterns.snare = "....x.......x...";
    plan.patterns.hats = "x.x.x.x.x.x.x.x.";
    plan.patterns.openHats = "......x.......x.";
    plan.patterns.fill = "....x.......x.xx";
    plan.patterns.bass = "R...R.F.O...R.F.";
    plan.patterns.arpStep = 2;
    SongVoices& v = plan.voices;
    v.lead = Waveform::Square;
    v.leadOctave = 4;
    v.leadGain = 0.2;
    v.leadCutoff = 2800.0;
    v.arp = Waveform::Triangle;
    v.arpGain = 0.12;
    v.arpDecay = 0.18;
    v.padCutoff = 1400.0;
    v.padGain = 0.08;
    v.padAttack = 0.25;
    v.bassGain = 0.4;
    v.bassCutoff = 650.0;
    // Both melodies stay in the middle set of lengths, at 0.45 and 0.60.
    v.melodyDensity = 0.45;
    v.delayBeats = 0.75;
    v.delayFeedback = 0.35;
    v.delayMix = 0.3;
    return plan;
}

SongPlan GameOverSong()
{
    SongPlan plan;
    plan.file = "music/end.ogg";
    plan.seed = 505;
    plan.bpm = 68.0;
    plan.tonic = 60;
    plan.scale = kHarmonicMinor;
    plan.chords = {0, 5, 3, 4};
    // After the two-bar opening the lead enters on the third chord of the round, degree 3. No
    // section uses kSnare or kHats, so those patterns stay empty.
    plan.sections = {
        {2, kBed, 0}, {8, kBed | kKick | kLead, 0}, {4, kBed | kKick | kLead, 1}, {4, kBed, 0}};
    plan.patterns.kick = "x.......o.......";
    plan.patterns.bass = "R.......F.......";
    // Four notes a bar, one on each beat, so the figure only climbs and never turns back down.
    plan.patterns.arpStep = 4;
    SongVoices& v = plan.voices;
    v.lead = Waveform::Triangle;
    v.leadOctave = 4;
    v.leadGain = 0.28;
    v.leadCutoff = 2200.0;
    v.leadVibrato = 0.2;
    v.arp = Waveform::Sine;
    v.arpGain = 0.1;
    v.arpDecay = 0.45;
    v.padCutoff = 1100.0;
    v.padGain = 0.1;
    v.padAttack = 1.2;
    v.bassGain = 0.3;
    v.bassCutoff = 350.0;
    v.kickGain = 0.45;
    v.melodyDensity = 0.15;
    v.delayBeats = 1.0;
    v.delayFeedback = 0.45;
    v.delayMix = 0.45;
    return plan;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep
// references into it. Its order is part of the contract with callers.
const std::vector<SongPlan>& SongPlans()
{
    static const std::vector<SongPlan> plans = {MenuSong(), FirstLevelSong(), SecondLevelSong(),
                                                ThirdLevelSong(), GameOverSong()};
    return plans;
}

}  // namespace Assets
