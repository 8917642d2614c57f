// An emitter's run through the field and its particle pool.
#include "common/ParticleEmitter.h"

#include <cstdlib>

#include "common/FieldSize.h"
#include "common/Particle.h"
#include "common/SharedImages.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"

namespace Common {

namespace {
// Emitters restart in columns of this grid.
const int kColumnStep = 14;
// Columns run from 0 to 56 * 14 = 784.
const int kColumnCount = 57;
const int kRowStep = 6;
// Chance in 100, at a grid point, of restarting early.
const int kEarlyRestartPercent = 3;
const int kWrapLeftX = 795;
const int kWrapRightX = 5;
}  // namespace

ParticleEmitter::~ParticleEmitter()
{
    DeleteParticles();
}

// The order matters: the emitter moves first, so the new particle lies at the new point, and that
// particle is aged in the same update. With the default fade it is first drawn at alpha 250, not
// 255.
void ParticleEmitter::Update()
{
    if (!Active)
        return;
    Move();
    Emit();
    UpdateParticles();
}

void ParticleEmitter::Move()
{
    MoveCountdown--;
    if (MoveCountdown != 0)
        return;
    // The period must be at least 1: a reload of 0 would become -1 on the next update and miss the
    // zero test above. "left" and "right" move one pixel whatever Speed is.
    MoveCountdown = MovePeriod;
    if (Direction == "up")
        Y -= Speed;
    if (Direction == "down")
        Y += Speed;
    if (Direction == "left")
        X -= 1;
    if (Direction == "right")
        X += 1;
    // An early restart just puts Y outside the field; the wrap at the end of this method does the
    // real work. Emitters running left or right pass through here unchanged.
    if (X % kColumnStep == 0 && Y % kRowStep == 0 && rand() % 100 < kEarlyRestartPercent) {
        if (Direction == "up")
            Y = -1;
        if (Direction == "down")
            Y = kFieldHeight + 1;
    }
    if (X < 0)
        X = kWrapLeftX;
    if (X > kFieldWidth)
        X = kWrapRightX;
    // Leaving at one edge brings the emitter back at the opposite one, in a random column and with
    // a new speed of 1 to 3. An "up" emitter at Y -1 goes on from kFieldHeight.
    if (Y < 0 || Y > kFieldHeight) {
        Y = Y < 0 ? kFieldHeight : 0;
        X = kColumnStep * (rand() % kColumnCount);
        Speed = 1 + rand() % 3;
    }
}

void ParticleEmitter::Emit()
{
    for (int i = 0; i < EmitCount; i++)
        EmitOne();
}

void ParticleEmitter::EmitOne()
{
    Particle* particle = nullptr;
    // The pool grows only when no particle in it is dead. With one emission per update, life 50
    // and no spread, it settles at 50: the first particle dies in update 50 and is taken again in
    // update 51.
    for (Particle* candidate : Particles) {
        if (!candidate->Alive) {
            particle = candidate;
            break;
        }
    }
    bool isNew = particle == nullptr;
    if (isNew)
        particle = new Particle();
    // Every field a former life may have changed is set again, since a reused particle still holds
    // its faded alpha and old position.
    particle->SetFade(FadeStep, FadePeriod);
    particle->Red = Red;
    particle->Green = Green;
    particle->Blue = Blue;
    particle->X = X;
    particle->Y = Y;
    // Life 50 with a spread of 10 gives 40 to 60. The spread must not be negative: -1 would make
    // the divisor zero.
    int sign = rand() % 2 == 1 ? -1 : 1;
    int size = rand() % (LifeSpread + 1);
    particle->Life = Life + sign * size;
    particle->Alive = true;
    particle->Alpha = 255;
    if (isNew)
        Particles.push_back(particle);
    mBoundsStale = true;
}

void ParticleEmitter::UpdateParticles()
{
    for (Particle* particle : Particles)
        particle->Update();
    mBoundsStale = true;
}

void ParticleEmitter::DrawParticles(Vell::Graphics* g)
{
    if (!Active)
        return;
    // Most parts of the screen drawn again lie away from this trail.
    if (g->OutsideClip(Bounds()))
        return;
    for (Particle* particle : Particles)
        particle->Draw(g);
}

// Emitting, updating and deleting only mark the rectangle stale; it is worked out at the next
// draw, so several changes between two draws cost one pass over the pool.
const Vell::Rect& ParticleEmitter::Bounds()
{
    if (!mBoundsStale)
        return mBounds;
    mBoundsStale = false;
    mBounds = Vell::Rect();
    const Vell::Image* picture = SharedImageOf(SharedImage::Particle);
    if (picture == nullptr)
        return mBounds;
    for (const Particle* particle : Particles)
        if (particle->Alive)
            mBounds = mBounds.Union(particle->Area(*picture));
    return mBounds;
}

void ParticleEmitter::DeleteParticles()
{
    // The list owns its particles, so they are freed before the pointers are dropped. The emitter
    // stays usable and fills a new pool at its next emission.
    for (Particle* particle : Particles)
        delete particle;
    Particles.clear();
    mBoundsStale = true;
}

}  // namespace Common
