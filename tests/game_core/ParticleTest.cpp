// Menu particles: fading, lives, emitter runs through the field, spawning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "common/Particle.h"
#include "common/ParticleEmitter.h"
#include "common/ParticleSystem.h"
#include "common/SharedImages.h"
#include "framework/media/Graphics.h"
#include "framework/media/MemoryImage.h"

using namespace Common;

namespace {

// Drives particles, emitters and the particle system one update at a time and compares their state
// with numbers worked out by hand, then draws onto small in-memory screens and reads the pixels
// back. An emitter's update moves it when its countdown allows, emits one particle at the new
// place and ages its particles, so positions, alphas and counts follow from the number of updates.
// Tests with random draws seed rand and check ranges and grid steps, not exact results. The
// drawing tests share one process-wide image lookup, which they set before drawing and clear at
// the end.
ParticleEmitter DownEmitter(int x, int y, int speed)
{
    ParticleEmitter emitter;
    emitter.X = x;
    emitter.Y = y;
    emitter.Speed = speed;
    return emitter;
}

}  // namespace

TEST(ParticleTest, EmittedParticleFadesFor49UpdatesAndDiesInItsFiftieth)
{
    // The emitting update already ages the new particle once, from alpha 255 to 250. Updates 2 to
    // 49 take off 48 times 5, leaving 10, and the fiftieth takes the last step to 5 as the life
    // runs out. Death therefore comes from the life, not from alpha reaching zero.
    ParticleEmitter emitter;
    emitter.Update();
    ASSERT_EQ(1u, emitter.Particles.size());
    Particle* particle = emitter.Particles.front();
    EXPECT_EQ(250, particle->Alpha);
    EXPECT_TRUE(particle->Alive);
    for (int i = 2; i <= 49; i++)
        particle->Update();
    EXPECT_EQ(10, particle->Alpha);
    EXPECT_TRUE(particle->Alive);
    particle->Update();
    EXPECT_FALSE(particle->Alive);
    EXPECT_EQ(5, particle->Alpha);
    // The list holds plain pointers, so it is emptied before the particle is deleted and keeps no
    // pointer to freed memory.
    emitter.Particles.clear();
    delete particle;
}

TEST(ParticleTest, AlphaStopsAtZeroAndTheParticleLivesOn)
{
    // Alpha goes 255, 155, 55, then 0 where plain subtraction would give -45. The fourth update
    // shows that it stays at 0, and the life of 10 is long enough to keep the particle alive.
    Particle particle;
    particle.SetFade(100, 1);
    particle.Life = 10;
    for (int i = 0; i < 4; i++)
        particle.Update();
    EXPECT_EQ(0, particle.Alpha);
    EXPECT_TRUE(particle.Alive);
}

TEST(ParticleTest, FadePeriodSpacesTheSteps)
{
    // With period 3 the step falls on updates 3 and 6; the first does not come at once, unlike an
    // emitter's first move.
    Particle particle;
    particle.SetFade(10, 3);
    particle.Life = 100;
    std::vector<int> alphas;
    for (int i = 0; i < 6; i++) {
        particle.Update();
        alphas.push_back(particle.Alpha);
    }
    EXPECT_EQ((std::vector<int>{255, 255, 245, 245, 245, 235}), alphas);
}

TEST(ParticleTest, LifeSpreadGivesLivesWithinTheSpread)
{
    // The usual life of 50 with spread 10 gives 21 possible lives, both ends included. Two
    // thousand draws from a fixed seed make it practically certain that 40 and 60 both occur.
    // Calling EmitOne without Update means that no particle ages between the draws, so Life still
    // holds the drawn number.
    srand(11);
    ParticleEmitter emitter;
    emitter.LifeSpread = 10;
    int lowest = 1000, highest = 0;
    for (int i = 0; i < 2000; i++) {
        emitter.EmitOne();
        Particle* particle = emitter.Particles.back();
        lowest = std::min(lowest, particle->Life);
        highest = std::max(highest, particle->Life);
        particle->Alive = true;
    }
    EXPECT_EQ(40, lowest);
    EXPECT_EQ(60, highest);
}

TEST(ParticleTest, PoolSettlesAtFiftyParticles)
{
    // One particle is emitted per update and lives for 50, so births and deaths balance at 50.
    // Running for 300 updates goes well past that point and would expose a list that keeps
    // growing.
    ParticleEmitter emitter;
    emitter.Y = 10;
    for (int i = 0; i < 300; i++)
        emitter.Update();
    EXPECT_EQ(50u, emitter.Particles.size());
}

TEST(ParticleTest, EmitterMovesByDirection)
{
    struct Case {
        const char* what;
        const char* direction;
        int x, y, speed;
        int expectX, expectY;
    };
    // Off the 6-pixel rows, so no early restart is drawn.
    const Case cases[] = {
        {"down stays in its column", "down", 15, 596, 3, 15, 599},
        {"up takes the speed off", "up", 15, 101, 2, 15, 99},
        {"left at 0 wraps to 795", "left", 0, 101, 3, 795, 101},
        {"right at 800 wraps to 5", "right", 800, 101, 3, 5, 101},
        {"unknown direction stays", "sideways", 15, 101, 3, 15, 101},
    };
    // An unchanged speed is part of the result: a restart draws a new one, so a changed speed
    // would show that the emitter restarted instead of just moving or wrapping.
    for (const Case& c : cases) {
        ParticleEmitter emitter = DownEmitter(c.x, c.y, c.speed);
        emitter.Direction = c.direction;
        emitter.Move();
        EXPECT_EQ(c.expectX, emitter.X) << c.what;
        EXPECT_EQ(c.expectY, emitter.Y) << c.what;
        EXPECT_EQ(c.speed, emitter.Speed) << c.what;
    }
}

TEST(ParticleTest, EmitterLeavingTheFieldRestartsInANewColumn)
{
    srand(3);
    struct Case {
        const char* direction;
        int y, speed, restartY;
    };
    // 598 + 3 and 1 - 2 step just past the ends, 600 and 0, and come back at the opposite one. 672
    // is already far below the field, as a spawned emitter can be, since spawn rows reach 784.
    const Case cases[] = {{"down", 598, 3, 0}, {"down", 672, 1, 0}, {"up", 1, 2, 600}};
    for (const Case& c : cases) {
        for (int round = 0; round < 50; round++) {
            // Column 15 is not a multiple of 14, so a multiple afterwards proves that a new column
            // was drawn. The rounds repeat because column and speed are random.
            ParticleEmitter emitter = DownEmitter(15, c.y, c.speed);
            emitter.Direction = c.direction;
            emitter.Move();
            EXPECT_EQ(c.restartY, emitter.Y);
            EXPECT_EQ(0, emitter.X % 14);
            EXPECT_LE(emitter.X, 784);
            EXPECT_GE(emitter.Speed, 1);
            EXPECT_LE(emitter.Speed, 3);
        }
    }
}

TEST(ParticleTest, MovePeriodSpacesMovesButNotEmission)
{
    // Moves fall on updates 1, 4 and 7 while a particle is emitted on all seven. Seven updates are
    // far fewer than a life of 50, so the list's size equals the number emitted.
    ParticleEmitter emitter = DownEmitter(15, 101, 1);
    emitter.MovePeriod = 3;
    std::vector<int> ys;
    for (int i = 0; i < 7; i++) {
        emitter.Update();
        ys.push_back(emitter.Y);
    }
    // The first move comes at once (countdown 1), then every third update.
    EXPECT_EQ((std::vector<int>{102, 102, 102, 103, 103, 103, 104}), ys);
    EXPECT_EQ(7u, emitter.Particles.size());
}

TEST(ParticleTest, InactiveEmitterNeitherMovesNorEmits)
{
    ParticleEmitter emitter = DownEmitter(15, 101, 1);
    emitter.Active = false;
    emitter.Update();
    EXPECT_EQ(101, emitter.Y);
    EXPECT_TRUE(emitter.Particles.empty());
}

TEST(ParticleTest, SpawnedEmittersRunDownInTheSecondColourOnTheGrid)
{
    // SpawnEmitter adds one emitter per call. The grid is 14 pixels both ways, with 784 = 56 * 14
    // as its last row, so some emitters may start below the field and restart at the top on their
    // first move.
    srand(5);
    ParticleSystem system;
    for (int i = 0; i < 10; i++)
        system.SpawnEmitter();
    EXPECT_EQ(10u, system.Emitters.size());
    for (ParticleEmitter* emitter : system.Emitters) {
        EXPECT_EQ("down", emitter->Direction);
        EXPECT_EQ(40, emitter->Red);
        EXPECT_EQ(55, emitter->Green);
        EXPECT_EQ(94, emitter->Blue);
        EXPECT_EQ(0, emitter->X % 14);
        EXPECT_EQ(0, emitter->Y % 14);
        EXPECT_LE(emitter->Y, 784);
        EXPECT_GE(emitter->Speed, 1);
        EXPECT_LE(emitter->Speed, 3);
        EXPECT_EQ(50, emitter->Life);
        EXPECT_EQ(5, emitter->FadeStep);
    }
    for (int i = 0; i < 10; i++)
        system.SpawnEmitter();
    EXPECT_EQ(20u, system.Emitters.size());
    system.Update();
    for (ParticleEmitter* emitter : system.Emitters)
        EXPECT_EQ(1u, emitter->Particles.size());
}

TEST(ParticleTest, ParticleDrawsAdditiveTintedCentredOnItsPoint)
{
    std::unique_ptr<Vell::MemoryImage> dot(new Vell::MemoryImage(nullptr));
    std::vector<DWORD> white(4 * 4, 0xFFFFFFFF);
    dot->SetBits(white.data(), 4, 4);
    // Static because the lookup is a lambda without captures, which can name a static local but
    // not an ordinary one.
    static Vell::Image* image;
    image = dot.get();
    SetSharedImageLookup(
        [](SharedImage which) { return which == SharedImage::Particle ? image : nullptr; });
    Vell::MemoryImage screen(nullptr);
    std::vector<DWORD> pixels(16 * 16, 0xFF101010);
    screen.SetBits(pixels.data(), 16, 16);
    Vell::Graphics g(&screen);
    Particle particle;
    particle.X = 8;
    // A 4 by 4 dot centred on (8, 8) starts two pixels up and left, at (6, 6). The pixels checked
    // at (5, 5) and (10, 10) are the nearest ones outside its corners.
    particle.Y = 8;
    particle.Red = 40;
    particle.Green = 55;
    particle.Blue = 94;
    particle.Draw(&g);
    DWORD* bits = screen.GetBits();
    // Covers (6..9, 6..9): additive over the grey.
    EXPECT_EQ(0xFF101010u, bits[5 * 16 + 5]);
    EXPECT_EQ(0xFF101010u, bits[10 * 16 + 10]);
    DWORD inside = bits[6 * 16 + 6];
    // Additive drawing of a white dot adds the tint to the grey: red 16 + 40 = 56, blue 16 + 94 =
    // 110. The margin of 2 allows for rounding in the blend.
    EXPECT_NEAR(0x10 + 40, (int)((inside >> 16) & 0xFF), 2);
    EXPECT_NEAR(0x10 + 94, (int)(inside & 0xFF), 2);
    // Drawing must put the draw mode and tinting back, or whatever is drawn next with the same
    // Graphics would come out additive and coloured.
    EXPECT_EQ(0, g.GetDrawMode());
    EXPECT_FALSE(g.GetImageTinting());
    particle.Alive = false;
    screen.SetBits(pixels.data(), 16, 16);
    particle.Draw(&g);
    EXPECT_EQ(0xFF101010u, screen.GetBits()[6 * 16 + 6]);
    // The lookup outlives the test, while the image it returns is destroyed when the test ends.
    SetSharedImageLookup(nullptr);
}

TEST(ParticleTest, AnEmitterDrawsEveryLivingParticleTheClipReachesAndNoOtherPixel)
{
    std::unique_ptr<Vell::MemoryImage> dot(new Vell::MemoryImage(nullptr));
    std::vector<DWORD> white(4 * 4, 0xFFFFFFFF);
    dot->SetBits(white.data(), 4, 4);
    static Vell::Image* image;
    image = dot.get();
    SetSharedImageLookup(
        [](SharedImage which) { return which == SharedImage::Particle ? image : nullptr; });
    // A trail down from (20, 10), three pixels an update.
    ParticleEmitter emitter = DownEmitter(20, 10, 3);
    for (int i = 0; i < 12; ++i)
        emitter.Update();
    const std::vector<DWORD> grey(64 * 64, 0xFF101010);
    // Draws on a fresh grey screen per call and returns which pixels changed, so results for
    // different clips can be compared without traces of an earlier draw.
    auto drawnWithin = [&](const Vell::Rect& clip) {
        Vell::MemoryImage screen(nullptr);
        screen.SetBits(grey.data(), 64, 64);
        Vell::Graphics g(&screen);
        g.SetClipRect(clip);
        emitter.DrawParticles(&g);
        std::vector<bool> changed(64 * 64);
        for (int i = 0; i < 64 * 64; ++i)
            changed[size_t(i)] = screen.GetBits()[i] != grey[size_t(i)];
        return changed;
    };
    const std::vector<bool> whole = drawnWithin(Vell::Rect(0, 0, 64, 64));
    struct Case {
        const char* what;
        Vell::Rect clip;
    };
    // The emitter moves before it emits, so the trail's centres run from y 13 to 46 at x 20. A dot
    // reaches from two pixels before its centre to one after: the first covers rows 11 to 14, the
    // newest 44 to 47. The last two clips miss the trail altogether and must stay grey.
    const Case cases[] = {{"the trail's first particle", Vell::Rect(17, 12, 6, 3)},
                          {"its newest", Vell::Rect(18, 44, 4, 4)},
                          {"beside the trail", Vell::Rect(30, 0, 20, 64)},
                          {"below it", Vell::Rect(0, 50, 64, 14)}};
    for (const Case& c : cases) {
        const std::vector<bool> part = drawnWithin(c.clip);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Comparing for equality checks both directions: a particle wrongly skipped leaves
                // a pixel unchanged, and one drawn past the clip changes a pixel outside it.
                const bool inside = c.clip.Contains(x, y);
                ASSERT_EQ(inside && whole[size_t(y * 64 + x)], part[size_t(y * 64 + x)])
                    << c.what << " at " << x << ", " << y;
            }
    }
    // Without this, a draw that painted nothing at all would pass the comparisons above.
    EXPECT_TRUE(whole[size_t(13 * 64 + 20)]);
    // Particles left after the last draw are drawn too.
    for (int i = 0; i < 3; ++i)
        emitter.Update();
    // Three more updates put the newest centre at 46 + 9 = 55, below what the earlier draws had to
    // cover, so the reach used for clipping must follow the trail as it grows.
    EXPECT_TRUE(drawnWithin(Vell::Rect(18, 53, 4, 4))[size_t(55 * 64 + 20)]);
    SetSharedImageLookup(nullptr);
}
