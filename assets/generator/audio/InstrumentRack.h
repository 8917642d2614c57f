#pragma once
// The instruments of the songs, each a small synthesis recipe that adds one
// note or hit into a mix bus: drums from shaped sines and filtered noise,
// bass, pads, plucked arpeggios and a lead from the band-limited oscillators.
#include "assets/generator/audio/NoiseSource.h"
#include "assets/generator/audio/SongPlan.h"
#include "assets/generator/audio/StereoBuffer.h"

namespace Assets {

class InstrumentRack {
public:
    InstrumentRack(const SongVoices& voices, uint32_t seed) : mVoices(voices), mNoise(seed) {}

    void Kick(StereoBuffer& out, int frame, double velocity);
    void Snare(StereoBuffer& out, int frame, double velocity);
    void Hat(StereoBuffer& out, int frame, double velocity, bool open);
    void Bass(StereoBuffer& out, int frame, double seconds, double midi, double velocity);
    void Pad(StereoBuffer& out, int frame, double seconds, double midi);
    void Pluck(StereoBuffer& out, int frame, double midi, double velocity, double pan);
    void Lead(StereoBuffer& out, int frame, double seconds, double midi, double velocity);

private:
    SongVoices mVoices;
    NoiseSource mNoise;
};

}  // namespace Assets
