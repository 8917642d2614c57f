// InstrumentRack: every note starts and ends at zero through its envelope.
#include "assets/generator/audio/InstrumentRack.h"

#include "assets/generator/audio/DecayEnvelope.h"
#include "assets/generator/audio/Oscillator.h"
#include "assets/generator/audio/StateVariableFilter.h"

namespace Assets {

namespace {

// Synthesises single notes and adds them to a stereo mix at a given frame. Each method builds its
// own oscillators, filters and envelopes, runs them one sample at a time and scales the result by
// gains from mVoices, so overlapping notes simply sum. What carries over between notes is mNoise,
// which Kick, Snare and Hat share: the order of drum calls decides the noise each one gets.
// Envelopes advance by one step per Next call, so each must be called once per sample.
constexpr double kKickSeconds = 0.42;
constexpr double kSnareSeconds = 0.3;
constexpr double kClosedHatSeconds = 0.07;
constexpr double kOpenHatSeconds = 0.32;
constexpr double kPadDetuneCents = 7.0;
constexpr double kPadRelease = 0.4;
constexpr double kLeadRelease = 0.09;
constexpr double kVibratoDelay = 0.18;
constexpr int kSweepFrames = 32;  // filter sweeps update this often
constexpr int kVibratoFrames = 16;
constexpr double kHatPan = 0.3;

double Time(int i)
{
    return static_cast<double>(i) / kSampleRate;
}

}  // namespace

void InstrumentRack::Kick(StereoBuffer& out, int frame, double velocity)
{
    Oscillator body(Waveform::Sine);
    StateVariableFilter click(FilterMode::LowPass);
    click.SetCutoff(3000.0, 0.7);
    const PanGains centre = PanTo(0.0);
    DecayEnvelope pitch = DecayEnvelope::Fall(0.035);
    DecayEnvelope boom(0.001, 0.16, kKickSeconds);
    DecayEnvelope snap(0.0005, 0.004, 0.03);
    const int count = SecondsToFrames(kKickSeconds);
    for (int i = 0; i < count; ++i) {
        // The pitch drops from 156 Hz towards 46 Hz and is near 86 Hz after 35 ms, which gives the
        // thump.
        const double hz = 46.0 + 110.0 * pitch.Next();
        double v = body.Next(hz) * boom.Next();
        // The snap envelope returns zero after 30 ms, but noise is still drawn for the whole note,
        // so every kick advances mNoise by the same amount.
        v += 0.25 * click.Process(mNoise.Next()) * snap.Next();
        out.Add(frame + i, mVoices.kickGain * velocity * v, centre);
    }
}

void InstrumentRack::Snare(StereoBuffer& out, int frame, double velocity)
{
    Oscillator body(Waveform::Triangle);
    StateVariableFilter rattle(FilterMode::BandPass);
    StateVariableFilter sizzle(FilterMode::HighPass);
    rattle.SetCutoff(2200.0, 0.8);
    sizzle.SetCutoff(6000.0, 0.7);
    const PanGains centre = PanTo(0.05);
    // The three parts decay at their own rates, the band-passed rattle slowest, so the tail is
    // mostly rattle.
    DecayEnvelope bodyLevel(0.001, 0.045, kSnareSeconds);
    DecayEnvelope rattleLevel(0.001, 0.085, kSnareSeconds);
    DecayEnvelope sizzleLevel(0.001, 0.06, kSnareSeconds);
    const int count = SecondsToFrames(kSnareSeconds);
    for (int i = 0; i < count; ++i) {
        const double t = Time(i);
        // One noise value feeds both filters, so they shape the same noise and mNoise advances
        // once per sample.
        const double noise = mNoise.Next();
        // The body slides from 190 to 160 Hz over the first 50 ms and then holds.
        double v = 0.6 * body.Next(190.0 - 30.0 * std::min(1.0, t / 0.05)) * bodyLevel.Next();
        v += 1.2 * rattle.Process(noise) * rattleLevel.Next();
        v += 0.35 * sizzle.Process(noise) * sizzleLevel.Next();
        out.Add(frame + i, mVoices.snareGain * velocity * v, centre);
    }
}

void InstrumentRack::Hat(StereoBuffer& out, int frame, double velocity, bool open)
{
    StateVariableFilter bright(FilterMode::HighPass);
    bright.SetCutoff(7500.0, 0.8);
    const PanGains side = PanTo(kHatPan);
    const double length = open ? kOpenHatSeconds : kClosedHatSeconds;
    // Both lengths span over three time constants, so the level has dropped below 3% of its start
    // before the note is cut off.
    const double decay = open ? 0.09 : 0.018;
    DecayEnvelope level(0.0008, decay, length);
    const int count = SecondsToFrames(length);
    for (int i = 0; i < count; ++i) {
        const double v = bright.Process(mNoise.Next()) * level.Next();
        out.Add(frame + i, mVoices.hatGain * velocity * v, side);
    }
}

void InstrumentRack::Bass(StereoBuffer& out, int frame, double seconds, double midi,
                          double velocity)
{
    Oscillator saw(Waveform::Saw);
    Oscillator sub(Waveform::Sine);
    StateVariableFilter filter(FilterMode::LowPass);
    const double hz = MidiToHz(midi);
    const PanGains centre = PanTo(0.0);
    DecayEnvelope sweep = DecayEnvelope::Fall(0.07);
    DecayEnvelope punch = DecayEnvelope::Fall(0.2);
    const int count = SecondsToFrames(seconds);
    for (int i = 0; i < count; ++i) {
        const double t = Time(i);
        const double opening = sweep.Next();
        // The sweep advances every sample, outside this test, and only the filter update is
        // thinned out. The cutoff starts at 3.5 times bassCutoff and falls back to it: a setting
        // of 400 would open at 1400 Hz.
        if (i % kSweepFrames == 0)
            filter.SetCutoff(mVoices.bassCutoff * (1.0 + 2.5 * opening), 1.1);
        // The release lies inside the given seconds, so a bass note does not ring past its end as
        // Pad and Lead do. The punch lets the level settle from full to 75%.
        const double env = HeldEnvelope(t, 0.004, 0.03, seconds) * (0.75 + 0.25 * punch.Next());
        // The sub sine bypasses the filter, so the low end stays steady while the saw's brightness
        // sweeps.
        const double v = filter.Process(0.7 * saw.Next(hz)) + 0.55 * sub.Next(hz);
        out.Add(frame + i, mVoices.bassGain * velocity * env * v, centre);
    }
}

void InstrumentRack::Pad(StereoBuffer& out, int frame, double seconds, double midi)
{
    // The release is added to the length, so the pad holds for the full seconds and then fades
    // over the start of whatever follows.
    const double length = seconds + kPadRelease;
    const double hz = MidiToHz(midi);
    // One side is tuned 7 cents up and the other 7 down. At 220 Hz that is about 220.9 against
    // 219.1, a slow beat of nearly 2 Hz.
    const double spread = std::pow(2.0, kPadDetuneCents / 1200.0);
    Oscillator left(Waveform::Saw, 0.0);
    Oscillator right(Waveform::Saw, 0.37);
    StateVariableFilter filterLeft(FilterMode::LowPass);
    StateVariableFilter filterRight(FilterMode::LowPass);
    filterLeft.SetCutoff(mVoices.padCutoff, 0.7);
    filterRight.SetCutoff(mVoices.padCutoff, 0.7);
    const int count = SecondsToFrames(length);
    for (int i = 0; i < count; ++i) {
        const double env =
            mVoices.padGain * HeldEnvelope(Time(i), mVoices.padAttack, kPadRelease, length);
        const double l = filterLeft.Process(left.Next(hz * spread));
        const double r = filterRight.Process(right.Next(hz / spread));
        // Each side keeps a fifth of the other, which narrows the stereo image and lets the
        // detuned pair beat within one channel too.
        out.AddStereo(frame + i, env * (0.8 * l + 0.2 * r), env * (0.2 * l + 0.8 * r));
    }
}

void InstrumentRack::Pluck(StereoBuffer& out, int frame, double midi, double velocity, double pan)
{
    Oscillator tone(mVoices.arp);
    StateVariableFilter filter(FilterMode::LowPass);
    const double hz = MidiToHz(midi);
    // After four time constants the level is about 2%, so the envelope's closing release is hardly
    // heard.
    const double length = mVoices.arpDecay * 4.0;
    const PanGains side = PanTo(pan);
    DecayEnvelope sweep = DecayEnvelope::Fall(0.09);
    DecayEnvelope level(0.002, mVoices.arpDecay, length);
    const int count = SecondsToFrames(length);
    for (int i = 0; i < count; ++i) {
        const double opening = sweep.Next();
        // The cutoff falls from 4800 Hz towards 300 Hz, so the pluck starts bright and dulls as it
        // decays.
        if (i % kSweepFrames == 0)
            filter.SetCutoff(300.0 + 4500.0 * opening, 0.9);
        const double v = filter.Process(tone.Next(hz)) * level.Next();
        out.Add(frame + i, mVoices.arpGain * velocity * v, side);
    }
}

void InstrumentRack::Lead(StereoBuffer& out, int frame, double seconds, double midi,
                          double velocity)
{
    Oscillator tone(mVoices.lead);
    Oscillator vibrato(Waveform::Sine);
    StateVariableFilter filter(FilterMode::LowPass);
    filter.SetCutoff(mVoices.leadCutoff, 0.9);
    const double hz = MidiToHz(midi);
    const double length = seconds + kLeadRelease;
    const PanGains centre = PanTo(-0.05);
    DecayEnvelope settle = DecayEnvelope::Fall(0.25);
    double bend = 1.0;
    const int count = SecondsToFrames(length);
    for (int i = 0; i < count; ++i) {
        const double t = Time(i);
        if (i % kVibratoFrames == 0) {
            // Depth is zero for the first 0.18 s and full at 0.38 s, so short notes stay straight.
            // SmoothStep returns 0 for the negative values before the delay.
            const double depth = mVoices.leadVibrato * SmoothStep((t - kVibratoDelay) / 0.2);
            // The vibrato oscillator steps once per 16 samples, so its rate is multiplied by 16 to
            // sound at 5.5 Hz. Between updates bend holds its last value.
            bend = std::pow(2.0, depth * vibrato.Next(5.5 * kVibratoFrames) / 12.0);
        }
        // The level settles from full to 80%, which gives each note a light accent at its start.
        const double env =
            HeldEnvelope(t, 0.012, kLeadRelease, length) * (0.8 + 0.2 * settle.Next());
        out.Add(frame + i, mVoices.leadGain * velocity * env * filter.Process(tone.Next(hz * bend)),
                centre);
    }
}

}  // namespace Assets
