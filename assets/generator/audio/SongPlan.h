#pragma once
// What one song is made of: tempo, key, chords, the arrangement by sections
// and the patterns and voices of its instruments. The song synthesiser turns
// a plan into sound.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/generator/audio/Oscillator.h"

namespace Assets {

// Parts of the arrangement a section may switch on.
enum SongLayer : unsigned {
    kKick = 1u << 0,
    kSnare = 1u << 1,
    kHats = 1u << 2,
    kBass = 1u << 3,
    kPad = 1u << 4,
    kArp = 1u << 5,
    kLead = 1u << 6,
    kFills = 1u << 7,
};

struct SongSection {
    int bars = 8;
    unsigned layers = 0;
    int melody = 0;  // which melody of the song the lead plays (0 or 1)
};

// Sixteen steps per bar. Drums: 'x' a full hit, 'o' a soft one, '.' none.
// Bass: 'R' the chord's root, 'F' its fifth, 'O' the octave, 'T' the third;
// each note lasts until the next letter; '.' continues it.
struct SongPatterns {
    std::string kick;
    std::string snare;
    std::string hats;
    std::string openHats;
    std::string fill;  // the snare of a section's last bar, when fills are on
    std::string bass;
    int arpStep = 2;  // arpeggio note every this many sixteenths
};

struct SongVoices {
    Waveform lead = Waveform::Square;
    int leadOctave = 5;  // octave of the melody's tonic (MIDI octave, 5 = middle C)
    double leadGain = 0.22;
    double leadCutoff = 3000.0;
    double leadVibrato = 0.12;  // semitones
    Waveform arp = Waveform::Triangle;
    double arpGain = 0.12;
    double arpDecay = 0.15;
    double padCutoff = 1500.0;
    double padGain = 0.08;
    double padAttack = 0.3;
    double bassGain = 0.4;
    double bassCutoff = 900.0;
    double kickGain = 0.9;
    double snareGain = 0.45;
    double hatGain = 0.14;
    double delayBeats = 0.75;  // echo time of the lead and arpeggio
    double delayFeedback = 0.35;
    double delayMix = 0.3;
    double melodyDensity = 0.5;  // 0 sparse long notes .. 1 busy
};

struct SongPlan {
    std::string file;  // under the data tree
    uint32_t seed = 1;
    double bpm = 120.0;
    int tonic = 57;  // MIDI note of the key's tonic
    std::array<int, 7> scale = {0, 2, 4, 5, 7, 9, 11};
    std::vector<int> chords;  // scale degree (0-based) of each bar's chord, repeating
    std::vector<SongSection> sections;
    SongPatterns patterns;
    SongVoices voices;
};

}  // namespace Assets
