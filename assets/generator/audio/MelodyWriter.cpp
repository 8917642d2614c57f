// MelodyWriter: rhythms and contours come from the song's seed, so a song's
// tune is the same on every run.
#include "assets/generator/audio/MelodyWriter.h"

#include <cstdlib>

#include "assets/generator/audio/NoiseSource.h"

namespace Assets {

namespace {

// Turns a song's seed, chords and density into timed lead notes. Section draws four motif bars
// through MakeMotif, then lays them out in pairs, and PlaceBar fits each one to the chord of its
// bar. The motif stores offsets from a chord root instead of pitches, so the same bars can be
// replayed over other chords. The degree of the last placed note passes from bar to bar and steers
// the choice of octave.
constexpr int kStepsPerBar = 16;
constexpr int kDegreesPerOctave = 7;
constexpr int kLowestOffset = -3;
constexpr int kHighestOffset = 9;
// The melody's range in degrees from the tonic, and where it starts.
constexpr int kLowestDegree = -3;
constexpr int kHighestDegree = 11;
constexpr int kStartDegree = 2;

// C++ remainders take the sign of the dividend, so the second step lifts them into 0..modulus-1:
// -1 with modulus 7 gives 6.
int FloorMod(int value, int modulus)
{
    return ((value % modulus) + modulus) % modulus;
}

// The octave of `degree` nearest to `previous` inside the melody's range, so
// a chord change never makes the tune leap.
int NearestOctave(int degree, int previous)
{
    // This may start out of range; the first candidate inside the range then replaces it whatever
    // its distance. With degree 9 and previous 2, both 2 and 9 fit and 2 wins.
    int best = degree;
    for (int shift = -2; shift <= 2; ++shift) {
        const int candidate = degree + shift * kDegreesPerOctave;
        if (candidate < kLowestDegree || candidate > kHighestDegree)
            continue;
        if (best < kLowestDegree || best > kHighestDegree ||
            std::abs(candidate - previous) < std::abs(best - previous))
            best = candidate;
    }
    return best;
}

// The chord tone (root, third or fifth above `root`) nearest to `degree`.
int NearestChordTone(int degree, int root)
{
    int best = degree;
    int bestDistance = 1 << 20;
    for (int candidate = degree - 3; candidate <= degree + 3; ++candidate) {
        const int fromRoot = FloorMod(candidate - root, kDegreesPerOctave);
        if (fromRoot != 0 && fromRoot != 2 && fromRoot != 4)
            continue;
        const int distance = std::abs(candidate - degree);
        // The strict comparison keeps the lower of two equally near tones: degree 3 over root 0
        // becomes 2, not 4.
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

// Note lengths to draw from, by how busy the melody is.
std::vector<int> LengthChoices(double density)
{
    if (density > 0.65)
        return {2, 2, 2, 1, 1, 4, 2, 3};
    if (density > 0.35)
        return {2, 4, 2, 4, 6, 2};
    return {4, 8, 4, 6, 12};
}

// One bar of melody. A cadence bar ends on a long note from step 8 or 12.
std::vector<int> BarRhythm(NoiseSource& random, double density, bool cadence,
                           std::vector<int>& lengths)
{
    const std::vector<int> choices = LengthChoices(density);
    const int end = cadence ? (random.Below(2) == 0 ? 8 : 12) : kStepsPerBar;
    std::vector<int> starts;
    int step = 0;
    while (step < end) {
        // Cutting the length to the space left keeps a note from crossing the barline or running
        // into the cadence note.
        int length = std::min(choices[random.Below(static_cast<int>(choices.size()))], end - step);
        // A rest can only begin off the beat, and it still uses up its drawn length.
        const bool rest = step > 0 && step % 4 != 0 && random.Below(6) == 0;
        if (!rest) {
            starts.push_back(step);
            lengths.push_back(length);
        }
        step += length;
    }
    if (cadence) {
        starts.push_back(end);
        // Lasts 7 steps from step 8 or 3 from step 12, leaving the bar's final sixteenth silent.
        lengths.push_back(kStepsPerBar - end - 1);
    }
    return starts;
}

}  // namespace

int MelodyWriter::ChordRoot(int bar) const
{
    const int root = mPlan.chords[static_cast<size_t>(bar) % mPlan.chords.size()];
    return root > 3 ? root - kDegreesPerOctave : root;  // keep every chord near the tonic
}

MelodyWriter::Motif MelodyWriter::MakeMotif(int which) const
{
    NoiseSource random(mPlan.seed * 7919u + static_cast<uint32_t>(which) * 104729u + 17u);
    // Melody 1 is busier: a density of 0.55 becomes 0.70 and moves to the shortest lengths.
    const double density = std::min(1.0, mPlan.voices.melodyDensity + 0.15 * which);
    int offset = 2 * random.Below(3) + 2 * which;  // start on a chord tone
    // The four bars share one random stream and one running offset, so each carries on where the
    // last stopped. Reordering the calls below changes the tune.
    auto line = [&](bool cadence) {
        std::vector<int> lengths;
        const std::vector<int> starts = BarRhythm(random, density, cadence, lengths);
        std::vector<BarLine> bar;
        for (size_t n = 0; n < starts.size(); ++n) {
            bar.push_back({starts[n], lengths[n], offset});
            static const int kMoves[] = {-2, -1, -1, 1, 1, 2, 0, 3, -3, 1};
            offset = std::clamp(offset + kMoves[random.Below(10)], kLowestOffset, kHighestOffset);
        }
        return bar;
    };
    Motif motif;
    motif.call = line(false);
    motif.reply = line(false);
    motif.answer = line(true);
    motif.close = line(true);
    return motif;
}

void MelodyWriter::PlaceBar(const std::vector<BarLine>& line, int bar, int sectionBar, int lift,
                            Ending ending, int& previous, std::vector<MelodyNote>& out) const
{
    NoiseSource humanise(mPlan.seed + static_cast<uint32_t>(bar) * 31u);
    const int root = ChordRoot(bar);
    for (size_t n = 0; n < line.size(); ++n) {
        const BarLine& note = line[n];
        int degree = root + note.offset + lift;
        const bool strong = note.step % 8 == 0;
        const bool last = ending != Ending::Free && n + 1 == line.size();
        if (strong || last)
            degree = NearestChordTone(degree, root);
        if (last && ending == Ending::Root)
            degree = root;
        // Comes after the snapping because whole octaves keep a chord tone a chord tone. Over
        // chord 5 the root is -2, so offset 3 at step 0 gives 1, snaps to 0, and stays 0 when
        // previous is 2.
        degree = NearestOctave(degree, previous);
        previous = degree;
        MelodyNote placed;
        placed.step = sectionBar * kStepsPerBar + note.step;
        placed.length = note.length;
        placed.degree = degree;
        placed.velocity = (strong ? 0.95 : 0.8) + 0.06 * humanise.Next();
        out.push_back(placed);
    }
}

std::vector<MelodyNote> MelodyWriter::Section(int which, int firstBar, int bars) const
{
    const Motif motif = MakeMotif(which);
    std::vector<MelodyNote> notes;
    int previous = kStartDegree + 2 * which;
    // Eight bars run call-reply, call-answer, lifted call-reply, call-close; four run call-reply,
    // call-close. An odd last bar gets no notes.
    const int pairs = bars / 2;
    for (int pair = 0; pair < pairs; ++pair) {
        const int bar = firstBar + 2 * pair;
        const bool lastPair = pair == pairs - 1;
        const int lift = pair == 2 ? 2 : 0;  // the third call climbs a third
        PlaceBar(motif.call, bar, 2 * pair, lift, Ending::Free, previous, notes);
        if (lastPair)
            PlaceBar(motif.close, bar + 1, 2 * pair + 1, 0, Ending::Root, previous, notes);
        else if (pair % 2 == 1)
            PlaceBar(motif.answer, bar + 1, 2 * pair + 1, lift, Ending::ChordTone, previous, notes);
        else
            PlaceBar(motif.reply, bar + 1, 2 * pair + 1, lift, Ending::Free, previous, notes);
    }
    return notes;
}

}  // namespace Assets
