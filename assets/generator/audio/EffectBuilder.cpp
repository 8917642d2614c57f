// EffectBuilder: renders the layers into one mono buffer.
#include "assets/generator/audio/EffectBuilder.h"

#include "assets/generator/audio/DecayEnvelope.h"
#include "assets/generator/audio/NoiseSource.h"

namespace Assets {

namespace {

// Turns a list of layers into a finished mono effect. Tone, Noise and Notes only store layers;
// Finish sizes the buffer, adds the tones and then the noise, fades both ends and scales the peak.
// One NoiseSource runs through the noise layers in the order they were added, so changing or
// reordering one changes the noise that later ones receive.
constexpr double kFadeInSeconds = 0.002;
constexpr double kFadeOutSeconds = 0.006;
// Held sounds (slides, swirls, sweeps) fade over the last part of their
// length rather than stopping on their notes' short release.
constexpr double kFadeOutShare = 0.12;
// The noise filters follow their sweep in steps this many samples apart.
constexpr int kFilterUpdateFrames = 16;

// The glide is even in pitch rather than in hertz: from 200 to 800, halfway gives 400. Both ends
// must be above zero.
double GlideHz(double from, double to, double x)
{
    return from * std::pow(to / from, x);
}

void RenderTone(const ToneLayer& layer, Samples& out)
{
    Oscillator carrier(layer.wave);
    Oscillator modulator(Waveform::Sine);
    Oscillator vibrato(Waveform::Sine);
    DecayEnvelope level(layer.attack, layer.decay, layer.length);
    const int first = SecondsToFrames(layer.start);
    const int count = SecondsToFrames(layer.length);
    // The check against the buffer is needed because start and length are rounded separately: 10.5
    // frames each round to 11 + 11 = 22, while their sum gives a buffer of 21.
    for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double hz = GlideHz(layer.startHz, layer.endHz, t / layer.length);
        if (layer.vibratoSemitones > 0.0)
            hz *= std::pow(2.0, layer.vibratoSemitones * vibrato.Next(layer.vibratoHz) / 12.0);
        // Vibrato is already in hz here, so the modulator follows it. At 400 Hz with ratio 1.5 and
        // index 2, modHz is 600 and the swing is 1200 Hz either way; the floor of 1 Hz below
        // catches the negative part.
        if (layer.fmIndex > 0.0) {
            const double modHz = hz * layer.fmRatio;
            const double index = layer.fmIndex * std::exp(-t / layer.fmDecay);
            hz += index * modHz * modulator.Next(modHz);
        }
        out[first + i] +=
            static_cast<float>(layer.gain * level.Next() * carrier.Next(std::max(1.0, hz)));
    }
}

void RenderNoise(const NoiseLayer& layer, NoiseSource& noise, Samples& out)
{
    StateVariableFilter filter(layer.mode);
    DecayEnvelope level(layer.attack, layer.decay, layer.length);
    const int first = SecondsToFrames(layer.start);
    const int count = SecondsToFrames(layer.length);
    for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Frame 0 passes this test, so the cutoff is set before the first sample is filtered.
        if (i % kFilterUpdateFrames == 0)
            filter.SetCutoff(GlideHz(layer.startCutoff, layer.endCutoff, t / layer.length),
                             layer.q);
        out[first + i] +=
            static_cast<float>(layer.gain * level.Next() * filter.Process(noise.Next()));
    }
}

}  // namespace

EffectBuilder& EffectBuilder::Tone(const ToneLayer& layer)
{
    mTones.push_back(layer);
    return *this;
}

EffectBuilder& EffectBuilder::Noise(const NoiseLayer& layer)
{
    mNoises.push_back(layer);
    return *this;
}

EffectBuilder& EffectBuilder::Notes(const std::vector<double>& notes, double firstStart,
                                    double step, const ToneLayer& pattern)
{
    for (size_t n = 0; n < notes.size(); ++n) {
        ToneLayer note = pattern;
        note.startHz = MidiToHz(notes[n]);
        // Each note keeps the pattern's glide ratio: a pattern from 440 to 880 makes note 57 run
        // from 220 to 440. The pattern's startHz must not be zero, and its own start time is
        // replaced.
        note.endHz = note.startHz * (pattern.endHz / pattern.startHz);
        note.start = firstStart + step * static_cast<double>(n);
        mTones.push_back(note);
    }
    return *this;
}

Samples EffectBuilder::Finish(double peakDb) const
{
    // The effect lasts until its latest layer ends. With no layers the buffer is empty and the
    // steps below do nothing.
    double end = 0.0;
    for (const ToneLayer& tone : mTones)
        end = std::max(end, tone.start + tone.length);
    for (const NoiseLayer& layer : mNoises)
        end = std::max(end, layer.start + layer.length);
    Samples out(static_cast<size_t>(SecondsToFrames(end)), 0.0f);
    for (const ToneLayer& tone : mTones)
        RenderTone(tone, out);
    // Seeding anew on each call keeps Finish from depending on earlier calls.
    NoiseSource noise(mSeed);
    for (const NoiseLayer& layer : mNoises)
        RenderNoise(layer, noise, out);

    const int fadeIn = SecondsToFrames(kFadeInSeconds);
    // The share exceeds the 6 ms minimum once the effect is longer than 50 ms; one second of sound
    // fades over its last 5292 frames.
    const int fadeOut =
        std::max(SecondsToFrames(kFadeOutSeconds), static_cast<int>(out.size() * kFadeOutShare));
    const int size = static_cast<int>(out.size());
    for (int i = 0; i < size; ++i) {
        const double fade = SmoothStep(static_cast<double>(i) / fadeIn) *
                            SmoothStep(static_cast<double>(size - 1 - i) / fadeOut);
        out[i] = static_cast<float>(out[i] * fade);
    }
    // The peak is measured after the fades, since they may lower the loudest sample. A silent
    // buffer is left alone to avoid dividing by zero.
    float peak = 0.0f;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    if (peak > 0.0f) {
        const float scale = static_cast<float>(DbToGain(peakDb)) / peak;
        for (float& v : out)
            v *= scale;
    }
    return out;
}

}  // namespace Assets
