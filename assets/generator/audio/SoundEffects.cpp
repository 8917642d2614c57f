// SoundEffects: brick hits are pitched by toughness (glass tile high, tougher
// tiles lower, iron a low inharmonic clang); good power-ups rise, bad ones
// fall; explosions are noise bursts through a closing low-pass.
#include "assets/generator/audio/SoundEffects.h"

#include "assets/generator/audio/EffectBuilder.h"

namespace Assets {

namespace {

ToneLayer Tone(Waveform wave, double fromHz, double toHz, double start, double length,
               double attack, double decay, double gain = 1.0)
{
    ToneLayer layer;
    layer.wave = wave;
    layer.startHz = fromHz;
    layer.endHz = toHz;
    layer.start = start;
    layer.length = length;
    layer.attack = attack;
    layer.decay = decay;
    layer.gain = gain;
    return layer;
}

ToneLayer Bell(double hz, double start, double length, double decay, double gain = 1.0)
{
    ToneLayer layer = Tone(Waveform::Sine, hz, hz, start, length, 0.002, decay, gain);
    layer.fmRatio = 3.5;
    layer.fmIndex = 1.2;
    layer.fmDecay = decay * 0.5;
    return layer;
}

NoiseLayer Noise(FilterMode mode, double fromCutoff, double toCutoff, double q, double start,
                 double length, double attack, double decay, double gain = 1.0)
{
    NoiseLayer layer;
    layer.mode = mode;
    layer.startCutoff = fromCutoff;
    layer.endCutoff = toCutoff;
    layer.q = q;
    layer.start = start;
    layer.length = length;
    layer.attack = attack;
    layer.decay = decay;
    layer.gain = gain;
    return layer;
}

// ---- interface sounds ----

Samples VolumeHint()
{
    return EffectBuilder(1)
        .Tone(Bell(880.0, 0.0, 0.3, 0.09))
        .Tone(Tone(Waveform::Sine, 1760.0, 1760.0, 0.0, 0.2, 0.002, 0.04, 0.25))
        .Finish();
}

Samples ButtonSlide()
{
    return EffectBuilder(2)
        .Noise(Noise(FilterMode::BandPass, 400.0, 3500.0, 2.5, 0.0, 0.35, 0.12, 0.12))
        .Tone(Tone(Waveform::Sine, 300.0, 700.0, 0.0, 0.3, 0.1, 0.1, 0.2))
        .Finish(-4.0);
}

Samples Finished()
{
    ToneLayer note = Bell(1.0, 0.0, 0.42, 0.14);
    ToneLayer shine = Tone(Waveform::Triangle, 1.0, 1.0, 0.0, 0.42, 0.004, 0.16, 0.35);
    return EffectBuilder(3)
        .Notes({72, 76, 79, 84}, 0.0, 0.06, note)
        .Notes({72, 76, 79, 84}, 0.0, 0.06, shine)
        .Finish();
}

Samples GameOver()
{
    ToneLayer note = Tone(Waveform::Triangle, 1.0, 0.985, 0.0, 0.3, 0.01, 0.14);
    note.vibratoHz = 5.0;
    note.vibratoSemitones = 0.15;
    ToneLayer low = Tone(Waveform::Saw, 1.0, 0.97, 0.0, 0.3, 0.01, 0.12, 0.2);
    return EffectBuilder(4)
        .Notes({67, 63, 60, 55}, 0.0, 0.1, note)
        .Notes({55, 51, 48, 43}, 0.0, 0.1, low)
        .Finish();
}

Samples Button()
{
    return EffectBuilder(5)
        .Tone(Tone(Waveform::Sine, 1500.0, 1100.0, 0.0, 0.06, 0.001, 0.015))
        .Noise(Noise(FilterMode::HighPass, 3000.0, 3000.0, 0.7, 0.0, 0.02, 0.001, 0.004, 0.5))
        .Finish(-5.0);
}

// ---- play field: arrivals and movement ----

Samples BrickAppear()
{
    EffectBuilder builder(6);
    ToneLayer sparkle = Tone(Waveform::Sine, 1.0, 1.0, 0.0, 0.12, 0.002, 0.04, 0.6);
    builder.Notes({84, 88, 91, 96, 100}, 0.0, 0.03, sparkle);
    builder.Noise(Noise(FilterMode::HighPass, 5000.0, 8000.0, 0.7, 0.0, 0.25, 0.05, 0.08, 0.25));
    return builder.Finish(-5.0);
}

Samples BallAppear()
{
    return EffectBuilder(7)
        .Tone(Tone(Waveform::Sine, 300.0, 900.0, 0.0, 0.2, 0.01, 0.08))
        .Tone(Tone(Waveform::Triangle, 600.0, 1800.0, 0.0, 0.18, 0.01, 0.05, 0.2))
        .Finish();
}

// Quieter than the rest: a serve after a lost ball resets the paddle with
// three of these at once, over the ball's own sound.
Samples ChangePaddle()
{
    ToneLayer wobble = Tone(Waveform::Square, 220.0, 330.0, 0.0, 0.3, 0.005, 0.12, 0.6);
    wobble.vibratoHz = 18.0;
    wobble.vibratoSemitones = 1.5;
    return EffectBuilder(8)
        .Tone(wobble)
        .Tone(Tone(Waveform::Sine, 440.0, 660.0, 0.0, 0.3, 0.005, 0.12, 0.5))
        .Finish(-8.0);
}

Samples SwirlIn()
{
    ToneLayer swirl = Tone(Waveform::Sine, 1400.0, 180.0, 0.0, 0.5, 0.02, 0.25);
    swirl.vibratoHz = 14.0;
    swirl.vibratoSemitones = 2.0;
    return EffectBuilder(9)
        .Tone(swirl)
        .Noise(Noise(FilterMode::BandPass, 3000.0, 300.0, 4.0, 0.0, 0.5, 0.03, 0.25, 0.6))
        .Finish();
}

Samples SwirlOut()
{
    ToneLayer swirl = Tone(Waveform::Sine, 200.0, 1300.0, 0.0, 0.4, 0.01, 0.2);
    swirl.vibratoHz = 16.0;
    swirl.vibratoSemitones = 2.0;
    return EffectBuilder(10)
        .Tone(swirl)
        .Noise(Noise(FilterMode::BandPass, 300.0, 3000.0, 4.0, 0.0, 0.4, 0.02, 0.2, 0.6))
        .Finish();
}

// ---- collisions ----

Samples BallHitPaddle()
{
    return EffectBuilder(11)
        .Tone(Tone(Waveform::Sine, 520.0, 470.0, 0.0, 0.09, 0.001, 0.025))
        .Tone(Tone(Waveform::Triangle, 1040.0, 940.0, 0.0, 0.05, 0.001, 0.012, 0.3))
        .Noise(Noise(FilterMode::BandPass, 2500.0, 2500.0, 1.0, 0.0, 0.02, 0.001, 0.004, 0.6))
        .Finish(-4.0);
}

Samples HitBorder()
{
    return EffectBuilder(12)
        .Tone(Tone(Waveform::Sine, 240.0, 200.0, 0.0, 0.07, 0.001, 0.02))
        .Noise(Noise(FilterMode::BandPass, 1200.0, 800.0, 1.5, 0.0, 0.03, 0.001, 0.008, 0.7))
        .Finish(-5.0);
}

// The glass tile of an aa brick: bright, high and short.
Samples BallDead()
{
    EffectBuilder builder(13);
    builder.Tone(Tone(Waveform::Sine, 1320.0, 1320.0, 0.0, 0.25, 0.001, 0.06));
    builder.Tone(Tone(Waveform::Sine, 3480.0, 3480.0, 0.0, 0.15, 0.001, 0.03, 0.4));
    builder.Tone(Tone(Waveform::Sine, 5170.0, 5170.0, 0.0, 0.1, 0.001, 0.02, 0.25));
    builder.Noise(Noise(FilterMode::HighPass, 4000.0, 6000.0, 0.8, 0.0, 0.18, 0.001, 0.04, 0.5));
    return builder.Finish();
}

// The tougher bb and cc tiles crack lower and heavier than the glass one.
Samples HitCrash()
{
    EffectBuilder builder(14);
    builder.Tone(Tone(Waveform::Sine, 660.0, 620.0, 0.0, 0.22, 0.001, 0.05));
    builder.Tone(Tone(Waveform::Triangle, 1750.0, 1700.0, 0.0, 0.12, 0.001, 0.025, 0.35));
    builder.Noise(Noise(FilterMode::BandPass, 2200.0, 900.0, 1.2, 0.0, 0.2, 0.001, 0.035, 0.9));
    return builder.Finish();
}

// Iron: a low clang of inharmonic partials, like struck metal.
Samples Iron()
{
    EffectBuilder builder(15);
    const double base = 196.0;
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    const double gains[] = {1.0, 0.6, 0.4, 0.25};
    const double decays[] = {0.2, 0.16, 0.11, 0.07};
    for (int i = 0; i < 4; ++i) {
        builder.Tone(Tone(Waveform::Sine, base * ratios[i], base * ratios[i], 0.0, 0.5, 0.001,
                          decays[i], gains[i]));
        // A partner a few hertz away makes the metal shimmer as it rings.
        const double beat = base * ratios[i] + 3.0 + i;
        builder.Tone(Tone(Waveform::Sine, beat, beat, 0.0, 0.5, 0.001, decays[i], 0.5 * gains[i]));
    }
    builder.Noise(Noise(FilterMode::BandPass, 3000.0, 3000.0, 2.0, 0.0, 0.03, 0.001, 0.006, 0.7));
    return builder.Finish();
}

Samples HitPower()
{
    EffectBuilder builder(16);
    builder.Tone(Bell(MidiToHz(88), 0.0, 0.4, 0.12));
    builder.Tone(Bell(MidiToHz(95), 0.07, 0.33, 0.1, 0.8));
    builder.Noise(Noise(FilterMode::HighPass, 6000.0, 6000.0, 0.7, 0.0, 0.1, 0.001, 0.02, 0.3));
    return builder.Finish();
}

Samples FireExplode()
{
    return EffectBuilder(17)
        .Noise(Noise(FilterMode::LowPass, 6000.0, 150.0, 0.9, 0.0, 0.6, 0.003, 0.18, 2.4))
        .Noise(Noise(FilterMode::BandPass, 1500.0, 400.0, 1.5, 0.0, 0.3, 0.001, 0.06, 1.2))
        .Tone(Tone(Waveform::Sine, 110.0, 40.0, 0.0, 0.4, 0.002, 0.1, 0.45))
        .Finish();
}

Samples FireballHit()
{
    return EffectBuilder(18)
        .Noise(Noise(FilterMode::BandPass, 3500.0, 1200.0, 1.5, 0.0, 0.26, 0.002, 0.07))
        .Noise(Noise(FilterMode::HighPass, 7000.0, 5000.0, 0.7, 0.0, 0.2, 0.01, 0.05, 0.4))
        .Tone(Tone(Waveform::Sine, 330.0, 180.0, 0.0, 0.15, 0.001, 0.04, 0.5))
        .Finish();
}

Samples ThruHit()
{
    return EffectBuilder(19)
        .Noise(Noise(FilterMode::BandPass, 6000.0, 2000.0, 2.0, 0.0, 0.2, 0.005, 0.06))
        .Tone(Tone(Waveform::Sine, 1800.0, 900.0, 0.0, 0.12, 0.001, 0.03, 0.4))
        .Finish(-4.0);
}

// ---- power-ups: good ones rise, bad ones fall ----

Samples BigBall()
{
    ToneLayer note = Tone(Waveform::Triangle, 1.0, 1.0, 0.0, 0.16, 0.005, 0.08);
    return EffectBuilder(20)
        .Notes({48, 55, 60}, 0.0, 0.08, note)
        .Tone(Tone(Waveform::Sine, 90.0, 180.0, 0.0, 0.35, 0.01, 0.15, 0.6))
        .Finish();
}

Samples SmallBall()
{
    ToneLayer note = Tone(Waveform::Triangle, 1.0, 1.0, 0.0, 0.14, 0.005, 0.06);
    return EffectBuilder(21).Notes({91, 86, 79}, 0.0, 0.07, note).Finish();
}

// A faster ball is a hazard: the pips fall and crowd together.
Samples AddVel()
{
    EffectBuilder builder(22);
    double start = 0.0;
    double gap = 0.09;
    double note = 84.0;
    for (int i = 0; i < 6; ++i) {
        builder.Tone(
            Tone(Waveform::Square, MidiToHz(note), MidiToHz(note), start, 0.05, 0.002, 0.02, 0.5));
        start += gap;
        gap *= 0.75;
        note -= 2.0;
    }
    return builder.Finish(-4.0);
}

// A slower ball is a relief: the pips rise and spread out.
Samples SubVel()
{
    EffectBuilder builder(23);
    double start = 0.0;
    double gap = 0.04;
    double note = 72.0;
    for (int i = 0; i < 6; ++i) {
        builder.Tone(
            Tone(Waveform::Triangle, MidiToHz(note), MidiToHz(note), start, 0.07, 0.002, 0.03));
        start += gap;
        gap *= 1.3;
        note += 2.0;
    }
    return builder.Finish();
}

Samples MultiBall()
{
    ToneLayer note = Tone(Waveform::Square, 1.0, 1.0, 0.0, 0.1, 0.002, 0.05, 0.5);
    ToneLayer bright = Tone(Waveform::Sine, 1.0, 1.0, 0.0, 0.1, 0.002, 0.05);
    return EffectBuilder(24)
        .Notes({72, 76, 79, 76, 79, 84, 79, 84, 88}, 0.0, 0.04, note)
        .Notes({84, 88, 91, 88, 91, 96, 91, 96, 100}, 0.0, 0.04, bright)
        .Finish();
}

Samples Fireball()
{
    return EffectBuilder(25)
        .Noise(Noise(FilterMode::LowPass, 400.0, 6000.0, 1.2, 0.0, 0.5, 0.15, 0.2))
        .Tone(Tone(Waveform::Saw, 110.0, 440.0, 0.0, 0.45, 0.1, 0.2, 0.3))
        .Finish();
}

Samples NewBall()
{
    return EffectBuilder(26)
        .Tone(Bell(MidiToHz(79), 0.0, 0.2, 0.07))
        .Tone(Bell(MidiToHz(86), 0.1, 0.22, 0.08))
        .Finish();
}

Samples ThruBall()
{
    EffectBuilder builder(27);
    for (int voice = 0; voice < 3; ++voice) {
        ToneLayer shimmer = Tone(Waveform::Sine, 500.0 * (1.0 + 0.01 * voice),
                                 1500.0 * (1.0 + 0.01 * voice), 0.0, 0.42, 0.08, 0.2, 0.5);
        shimmer.vibratoHz = 6.0 + voice;
        shimmer.vibratoSemitones = 0.3;
        builder.Tone(shimmer);
    }
    builder.Noise(Noise(FilterMode::BandPass, 2000.0, 8000.0, 3.0, 0.0, 0.4, 0.08, 0.2, 0.4));
    return builder.Finish();
}

Samples AddLive()
{
    ToneLayer note = Tone(Waveform::Square, 1.0, 1.0, 0.0, 0.13, 0.003, 0.08, 0.5);
    note.vibratoHz = 7.0;
    note.vibratoSemitones = 0.1;
    ToneLayer last = note;
    last.length = 0.26;
    last.decay = 0.12;
    return EffectBuilder(28)
        .Notes({72, 76, 79}, 0.0, 0.08, note)
        .Notes({84}, 0.24, 0.0, last)
        .Notes({60, 64, 67, 72}, 0.0, 0.08,
               Tone(Waveform::Triangle, 1.0, 1.0, 0.0, 0.13, 0.003, 0.08, 0.5))
        .Finish();
}

Samples SubLive()
{
    ToneLayer note = Tone(Waveform::Saw, 1.0, 0.94, 0.0, 0.17, 0.004, 0.08, 0.6);
    note.vibratoHz = 9.0;
    note.vibratoSemitones = 0.3;
    return EffectBuilder(29)
        .Notes({67, 63, 58}, 0.0, 0.15, note)
        .Tone(Tone(Waveform::Sine, 110.0, 70.0, 0.3, 0.2, 0.01, 0.08, 0.6))
        .Finish();
}

Samples Bounce()
{
    ToneLayer spring = Tone(Waveform::Sine, 150.0, 600.0, 0.0, 0.35, 0.002, 0.12);
    spring.vibratoHz = 22.0;
    spring.vibratoSemitones = 1.0;
    return EffectBuilder(30)
        .Tone(spring)
        .Tone(Tone(Waveform::Triangle, 300.0, 1200.0, 0.0, 0.2, 0.002, 0.06, 0.3))
        .Finish();
}

// Every brick changes kind: a tone whose timbre morphs as it climbs a fifth,
// echoed an octave up.
Samples Convert()
{
    ToneLayer morph = Tone(Waveform::Sine, 330.0, 495.0, 0.0, 0.45, 0.02, 0.25);
    morph.fmRatio = 2.0;
    morph.fmIndex = 4.0;
    morph.fmDecay = 0.12;
    morph.vibratoHz = 10.0;
    morph.vibratoSemitones = 0.4;
    ToneLayer echo = morph;
    echo.startHz = 660.0;
    echo.endHz = 990.0;
    echo.start = 0.15;
    echo.length = 0.3;
    echo.gain = 0.5;
    return EffectBuilder(31).Tone(morph).Tone(echo).Finish();
}

Samples BrickUp()
{
    ToneLayer step = Tone(Waveform::Triangle, 1.0, 1.06, 0.0, 0.1, 0.004, 0.05);
    return EffectBuilder(32).Notes({60, 64, 67, 72}, 0.0, 0.08, step).Finish();
}

Samples BrickDown()
{
    ToneLayer step = Tone(Waveform::Square, 1.0, 0.94, 0.0, 0.1, 0.004, 0.05, 0.6);
    return EffectBuilder(33)
        .Notes({55, 51, 48, 43}, 0.0, 0.08, step)
        .Noise(Noise(FilterMode::LowPass, 400.0, 150.0, 1.0, 0.24, 0.15, 0.002, 0.05, 0.5))
        .Finish();
}

Samples Reverse()
{
    ToneLayer warble = Tone(Waveform::Saw, 700.0, 220.0, 0.0, 0.45, 0.01, 0.2, 0.6);
    warble.vibratoHz = 8.0;
    warble.vibratoSemitones = 2.5;
    return EffectBuilder(34)
        .Tone(warble)
        .Tone(Tone(Waveform::Sine, 350.0, 110.0, 0.0, 0.45, 0.01, 0.2, 0.6))
        .Finish();
}

}  // namespace

const std::vector<EffectRecipe>& EffectRecipes()
{
    static const std::vector<EffectRecipe> recipes = {
        {"VOLUMEHINT", VolumeHint},
        {"BTNSLIDE", ButtonSlide},
        {"FINISHED", Finished},
        {"GAMEOVER", GameOver},
        {"BRICKAPPEAR", BrickAppear},
        {"BALLAPPEAR", BallAppear},
        {"CHANGEPADDLE", ChangePaddle},
        {"BIGBALL", BigBall},
        {"SMALLBALL", SmallBall},
        {"ADDVEL", AddVel},
        {"SUBVEL", SubVel},
        {"MULTIBALL", MultiBall},
        {"SWIRL_IN", SwirlIn},
        {"SWIRL_OUT", SwirlOut},
        {"FIREBALL", Fireball},
        {"NEWBALL", NewBall},
        {"THRUBALL", ThruBall},
        {"ADDLIVE", AddLive},
        {"SUBLIVE", SubLive},
        {"BOUNCE", Bounce},
        {"CONVERT", Convert},
        {"BRICKUP", BrickUp},
        {"BRICKDOWN", BrickDown},
        {"FIREEXPLODE", FireExplode},
        {"REVERSE", Reverse},
        {"BALLHITPADDLE", BallHitPaddle},
        {"FIREBALLHIT", FireballHit},
        {"HITBORDER", HitBorder},
        {"BALLDEAD", BallDead},
        {"IRON", Iron},
        {"THRUHIT", ThruHit},
        {"HITCRASH", HitCrash},
        {"HITPOWER", HitPower},
        {"BUTTON", Button},
    };
    return recipes;
}

}  // namespace Assets
