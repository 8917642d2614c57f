// The emitters of the menu particles.
#include "common/ParticleSystem.h"

#include <cstdlib>

#include "common/Particle.h"
#include "common/ParticleEmitter.h"
#include "common/SharedImages.h"
#include "framework/media/Image.h"

namespace Common {

ParticleSystem gParticleSystem;

namespace {
const int kGridStep = 14;
const int kGridCount = 57;
// The tint every spawned emitter takes.
const int kSpawnColor = 1;

// Shared edges count as touching: a rectangle from 0 with width 10 touches one that starts at 10.
// Such neighbours can be joined without a gap.
bool Touching(const Vell::Rect& a, const Vell::Rect& b)
{
    return a.mX <= b.mX + b.mWidth && b.mX <= a.mX + a.mWidth && a.mY <= b.mY + b.mHeight &&
           b.mY <= a.mY + a.mHeight;
}
}  // namespace

ParticleSystem::ParticleSystem()
    : Colors{{91, 42, 42}, {40, 55, 94}, {71, 91, 42}, {42, 89, 91}, {83, 42, 91}}
{
}

ParticleSystem::~ParticleSystem()
{
    DeleteAll();
}

void ParticleSystem::Update()
{
    for (ParticleEmitter* emitter : Emitters)
        emitter->Update();
}

void ParticleSystem::Draw(Vell::Graphics* g)
{
    for (ParticleEmitter* emitter : Emitters)
        emitter->DrawParticles(g);
}

void ParticleSystem::CollectAreas(std::vector<Vell::Rect>& areas) const
{
    const Vell::Image* picture = SharedImageOf(SharedImage::Particle);
    if (picture == nullptr)
        return;
    // An emitter's particles lie one after another along its path: a run of
    // touching ones is one rectangle.
    for (const ParticleEmitter* emitter : Emitters) {
        // The run is kept per emitter, so trails of different emitters are not merged here. Where
        // an emitter jumped to another column, the next particle fails the touching test and
        // starts a new run, instead of stretching one rectangle across the field.
        bool open = false;
        Vell::Rect run;
        for (const Particle* particle : emitter->Particles) {
            // A dead particle is passed over without ending the run; its living neighbours may
            // still join.
            if (!particle->Alive)
                continue;
            const Vell::Rect area = particle->Area(*picture);
            if (open && Touching(run, area)) {
                run = run.Union(area);
                continue;
            }
            if (open)
                areas.push_back(run);
            run = area;
            open = true;
        }
        // The last run has no successor to push it out. An emitter without living particles adds
        // nothing.
        if (open)
            areas.push_back(run);
    }
}

// Takes over the first inactive emitter or makes a new one. A reused one keeps its particles, life
// and fade settings; only the fields set below are renewed.
void ParticleSystem::SpawnEmitter()
{
    ParticleEmitter* emitter = nullptr;
    for (ParticleEmitter* candidate : Emitters) {
        if (!candidate->Active) {
            emitter = candidate;
            break;
        }
    }
    bool isNew = emitter == nullptr;
    if (isNew)
        emitter = new ParticleEmitter();
    emitter->Direction = "down";
    emitter->X = kGridStep * (rand() % kGridCount);
    // Y can be as large as 784, below the field. A new emitter moves in its first update before it
    // emits, and that move wraps it to the top in another column.
    emitter->Y = kGridStep * (rand() % kGridCount);
    emitter->Active = true;
    // Entry 1 of the table is red 40, green 55, blue 94.
    emitter->Red = Colors[kSpawnColor].Red;
    emitter->Green = Colors[kSpawnColor].Green;
    emitter->Blue = Colors[kSpawnColor].Blue;
    emitter->Speed = 1 + rand() % 3;
    if (isNew)
        Emitters.push_back(emitter);
}

void ParticleSystem::DeleteAll()
{
    // Each emitter's destructor frees its own particles, so deleting the emitters is enough.
    for (ParticleEmitter* emitter : Emitters)
        delete emitter;
    Emitters.clear();
}

}  // namespace Common
