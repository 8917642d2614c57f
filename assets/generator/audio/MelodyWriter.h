#pragma once
// Writes the lead melodies of a song: a two-bar call that returns through
// each section, answered by bars that come to rest on the chord, the last
// answer closing the section. Pitches are scale degrees fitted to the chords.
#include <vector>

#include "assets/generator/audio/SongPlan.h"

namespace Assets {

struct MelodyNote {
    int step = 0;    // sixteenths from the section's start
    int length = 1;  // in sixteenths
    int degree = 0;  // scale degree from the tonic (7 = an octave up)
    double velocity = 1.0;
};

class MelodyWriter {
public:
    explicit MelodyWriter(const SongPlan& plan) : mPlan(plan) {}
    // The notes of melody `which` (0 or 1) over `bars` bars from bar `firstBar`.
    std::vector<MelodyNote> Section(int which, int firstBar, int bars) const;

private:
    struct BarLine {
        int step;
        int length;
        int offset;  // degrees above the bar's chord root
    };
    struct Motif {
        std::vector<BarLine> call;
        std::vector<BarLine> reply;
        std::vector<BarLine> answer;
        std::vector<BarLine> close;
    };

    // How a bar's last note ends: freely, on a chord tone, or on the root.
    enum class Ending { Free, ChordTone, Root };

    Motif MakeMotif(int which) const;
    int ChordRoot(int bar) const;
    // Places one bar of the motif; `previous` is the degree of the last
    // note placed, which each note's octave is chosen to stay near.
    void PlaceBar(const std::vector<BarLine>& line, int bar, int sectionBar, int lift,
                  Ending ending, int& previous, std::vector<MelodyNote>& out) const;

    const SongPlan& mPlan;
};

}  // namespace Assets
