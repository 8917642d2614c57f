// SongSynth: sixteen steps a bar; chords change on the bar.
#include "assets/generator/audio/SongSynth.h"

#include "assets/generator/audio/InstrumentRack.h"
#include "assets/generator/audio/MelodyWriter.h"
#include "assets/generator/audio/NoiseSource.h"
#include "assets/generator/audio/PingPongDelay.h"

namespace Assets {

namespace {

// Renders a song plan into audio, bar by bar and section by section. Render sends drums, bass and
// pads to the mix, and the arpeggio and lead to a separate melodic bus, so that only those two
// feed the delay. The Play methods turn patterns and chords into notes: DegreeToMidi sets the
// pitch, FrameOfStep the start. Steps are counted from the start of the song, which keeps all
// parts on one grid.
constexpr int kStepsPerBar = 16;
constexpr int kDegreesPerOctave = 7;
constexpr double kNoteGate = 0.9;  // bass notes leave a small gap
constexpr int kPadLowest = -4;     // semitones from the tonic
constexpr int kBassLowest = -29;
constexpr int kArpLowest = 7;
constexpr double kArpPan = 0.35;

// Rounds down where C++ division rounds towards zero: -1 / 7 gives -1, so the remainder left for
// the scale index stays within 0..6.
int FloorDiv(int value, int divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

double HitVelocity(char mark)
{
    return mark == 'x' ? 1.0 : mark == 'o' ? 0.55 : 0.0;
}

}  // namespace

SongSynth::SongSynth(const SongPlan& plan)
    : mPlan(plan), mStepFrames(kSampleRate * 60.0 / plan.bpm / 4.0)
{
}

int SongSynth::TotalBars() const
{
    int bars = 0;
    for (const SongSection& section : mPlan.sections)
        bars += section.bars;
    return bars;
}

// Rounds from the song's start instead of adding up rounded steps, so no drift builds up: with
// steps of 5000.4 frames, step 10 starts at 50004, not 50000.
int SongSynth::FrameOfStep(long step) const
{
    return static_cast<int>(std::lround(step * mStepFrames));
}

// The MIDI note of a scale degree, placed in the octave that starts at
// `lowest` semitones from the tonic.
int SongSynth::DegreeToMidi(int degree, int lowest) const
{
    // In the minor scale with tonic 57, degree -2 is scale entry 5 an octave down: 8 - 12 = -4.
    // With lowest -29 the pitch class is 1 and the note 29.
    const int semitone = 12 * FloorDiv(degree, kDegreesPerOctave) +
                         mPlan.scale[static_cast<size_t>(
                             degree - kDegreesPerOctave * FloorDiv(degree, kDegreesPerOctave))];
    const int pitchClass = ((semitone - lowest) % 12 + 12) % 12;
    return mPlan.tonic + lowest + pitchClass;
}

void SongSynth::PlayDrums(InstrumentRack& rack, StereoBuffer& out, int bar, unsigned layers,
                          bool lastBar) const
{
    const SongPatterns& p = mPlan.patterns;
    const bool fill = (layers & kFills) && lastBar && !p.fill.empty();
    const std::string& snare = fill ? p.fill : p.snare;
    NoiseSource humanise(mPlan.seed ^ (static_cast<uint32_t>(bar) * 2654435761u));
    for (int step = 0; step < kStepsPerBar; ++step) {
        const int frame = FrameOfStep(static_cast<long>(bar) * kStepsPerBar + step);
        // Drawn on every step, even a silent one, so editing a pattern does not shift the
        // variation of later steps.
        const double feel = 1.0 + 0.06 * humanise.Next();
        auto at = [step](const std::string& pattern) {
            // A short or empty pattern counts as silence past its end.
            return step < static_cast<int>(pattern.size()) ? pattern[step] : '.';
        };
        if ((layers & kKick) && HitVelocity(at(p.kick)) > 0.0)
            rack.Kick(out, frame, HitVelocity(at(p.kick)));
        if ((layers & kSnare) && HitVelocity(at(snare)) > 0.0)
            rack.Snare(out, frame, feel * HitVelocity(at(snare)));
        if (layers & kHats) {
            if (HitVelocity(at(p.openHats)) > 0.0)
                rack.Hat(out, frame, feel * HitVelocity(at(p.openHats)), true);
            else if (HitVelocity(at(p.hats)) > 0.0)
                rack.Hat(out, frame, feel * HitVelocity(at(p.hats)), false);
        }
    }
}

void SongSynth::PlayBass(InstrumentRack& rack, StereoBuffer& out, int bar) const
{
    const std::string& pattern = mPlan.patterns.bass;
    const int root = mPlan.chords[static_cast<size_t>(bar) % mPlan.chords.size()];
    const double stepSeconds = mStepFrames / kSampleRate;
    for (int step = 0; step < static_cast<int>(pattern.size()) && step < kStepsPerBar; ++step) {
        const char mark = pattern[step];
        if (mark == '.')
            continue;
        // Looks ahead to the next letter for the note's length. The search stops at the barline,
        // so a note never holds into the next bar.
        int next = step + 1;
        while (next < kStepsPerBar && next < static_cast<int>(pattern.size()) &&
               pattern[next] == '.')
            ++next;
        int midi = DegreeToMidi(root, kBassLowest);
        // The fifth is folded into the same octave and can land below the root: over chord 2 in
        // minor with tonic 57, the root is 36 and the fifth 31.
        if (mark == 'F')
            midi = DegreeToMidi(root + 4, kBassLowest);
        if (mark == 'T')
            midi = DegreeToMidi(root + 2, kBassLowest);
        // Added after the folding, since seven degrees more would fold back to the same note.
        if (mark == 'O')
            midi += 12;
        const double velocity = step % 4 == 0 ? 1.0 : 0.85;
        rack.Bass(out, FrameOfStep(static_cast<long>(bar) * kStepsPerBar + step),
                  (next - step) * stepSeconds * kNoteGate, midi, velocity);
    }
}

void SongSynth::PlayPad(InstrumentRack& rack, StereoBuffer& out, int bar) const
{
    const int root = mPlan.chords[static_cast<size_t>(bar) % mPlan.chords.size()];
    const double barSeconds = kStepsPerBar * mStepFrames / kSampleRate;
    const int frame = FrameOfStep(static_cast<long>(bar) * kStepsPerBar);
    // Each tone is folded on its own, so chords invert instead of jumping. In minor, chord 0 lies
    // at 0, 3 and 7 semitones from the tonic and chord 5 at -4, 0 and 3.
    for (int tone : {0, 2, 4})
        rack.Pad(out, frame, barSeconds, DegreeToMidi(root + tone, kPadLowest));
}

void SongSynth::PlayArpeggio(InstrumentRack& rack, StereoBuffer& out, int bar) const
{
    const int root = mPlan.chords[static_cast<size_t>(bar) % mPlan.chords.size()];
    const int first = DegreeToMidi(root, kArpLowest);
    // Taking the first note as the lower limit keeps the third and fifth above it, so the four
    // tones rise in order.
    const int tones[] = {first, DegreeToMidi(root + 2, first - mPlan.tonic),
                         DegreeToMidi(root + 4, first - mPlan.tonic), first + 12};
    static const int kOrder[] = {0, 1, 2, 3, 2, 1};
    // A stride of at least 1 keeps the loop below moving when arpStep is 0 or negative.
    const int stride = std::max(1, mPlan.patterns.arpStep);
    for (int step = 0, n = 0; step < kStepsPerBar; step += stride, ++n) {
        const double velocity = step % 4 == 0 ? 1.0 : 0.75;
        const double pan = (n % 2 == 0 ? -kArpPan : kArpPan);
        rack.Pluck(out, FrameOfStep(static_cast<long>(bar) * kStepsPerBar + step),
                   tones[kOrder[n % 6]], velocity, pan);
    }
}

void SongSynth::PlayLead(InstrumentRack& rack, StereoBuffer& out, const SongSection& section,
                         int firstBar) const
{
    const MelodyWriter writer(mPlan);
    // Puts degree 0 on the tonic's pitch class in the chosen octave: tonic 57 with octave 4 gives
    // 12, so MIDI note 69. The result is a multiple of 12, which the octave sum below relies on.
    const int lowest = 12 * (mPlan.voices.leadOctave + 1) - mPlan.tonic + (mPlan.tonic % 12);
    const double stepSeconds = mStepFrames / kSampleRate;
    for (const MelodyNote& note : writer.Section(section.melody, firstBar, section.bars)) {
        // DegreeToMidi folds the octave away, so it is added back here to keep the contour. In
        // minor from 69, degree 9 gives 72 + 12 = 84 and degree -2 gives 77 - 12 = 65.
        const int midi =
            DegreeToMidi(note.degree, lowest) + 12 * FloorDiv(note.degree, kDegreesPerOctave);
        rack.Lead(out, FrameOfStep(static_cast<long>(firstBar) * kStepsPerBar + note.step),
                  note.length * stepSeconds * kNoteGate, midi, note.velocity);
    }
}

void SongSynth::Render(double peakDb, StereoBuffer& mix, StereoBuffer& melodic) const
{
    const int frames = FrameOfStep(static_cast<long>(TotalBars()) * kStepsPerBar);
    mix.Reset(frames);
    melodic.Reset(frames);
    InstrumentRack rack(mPlan.voices, mPlan.seed);
    int bar = 0;
    for (const SongSection& section : mPlan.sections) {
        for (int b = 0; b < section.bars; ++b) {
            const int at = bar + b;
            // Called for every bar because it tests the drum layers itself.
            PlayDrums(rack, mix, at, section.layers, b == section.bars - 1);
            if (section.layers & kBass)
                PlayBass(rack, mix, at);
            if (section.layers & kPad)
                PlayPad(rack, mix, at);
            if (section.layers & kArp)
                PlayArpeggio(rack, melodic, at);
        }
        // Runs once per section, as a melody spans its bars, and before bar moves on, since it
        // needs the section's first bar.
        if (section.layers & kLead)
            PlayLead(rack, melodic, section, bar);
        bar += section.bars;
    }
    const double beatSeconds = 60.0 / mPlan.bpm;
    // Adds only the echoes; the dry arpeggio and lead follow in the next step. A delay of 0.75
    // beats is three sixteenths, about 0.38 s at 118 bpm.
    PingPongDelay(mPlan.voices.delayBeats * beatSeconds, mPlan.voices.delayFeedback)
        .AddEchoes(melodic, mPlan.voices.delayMix, mix);
    mix.Mix(melodic, 1.0);
    // Comes last so that the peak level covers the echoes and the melodic parts too.
    mix.Normalize(peakDb);
}

}  // namespace Assets
