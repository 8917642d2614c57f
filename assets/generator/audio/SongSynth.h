#pragma once
// The small sequencer of the songs: walks a plan bar by bar, plays its drum,
// bass, pad, arpeggio and lead parts on the instrument rack, adds the echoes
// and returns a seamless loop.
#include "assets/generator/audio/SongPlan.h"
#include "assets/generator/audio/StereoBuffer.h"

namespace Assets {

class InstrumentRack;

class SongSynth {
public:
    explicit SongSynth(const SongPlan& plan);
    // Renders the song into mix (44.1 kHz stereo, peak at peakDb dBFS), so
    // that its last frame flows into its first; melodic is working space for
    // the echoed parts. Both are resized to the song.
    void Render(double peakDb, StereoBuffer& mix, StereoBuffer& melodic) const;

private:
    int TotalBars() const;
    int FrameOfStep(long step) const;
    int DegreeToMidi(int degree, int lowest) const;
    void PlayDrums(InstrumentRack& rack, StereoBuffer& out, int bar, unsigned layers,
                   bool lastBar) const;
    void PlayBass(InstrumentRack& rack, StereoBuffer& out, int bar) const;
    void PlayPad(InstrumentRack& rack, StereoBuffer& out, int bar) const;
    void PlayArpeggio(InstrumentRack& rack, StereoBuffer& out, int bar) const;
    void PlayLead(InstrumentRack& rack, StereoBuffer& out, const SongSection& section,
                  int firstBar) const;

    const SongPlan& mPlan;
    double mStepFrames;
};

}  // namespace Assets
