// The per-song record of both music players.
#pragma once

#include <cstdint>

namespace Vell {

struct MusicInfo {
    // Pointer-sized so the fmod player's sample and module pointers fit on
    // 64-bit hosts; bass handles are 32-bit values stored in them.
    uintptr_t firstHandle = 0;   // bass: module; fmod: sample
    uintptr_t secondHandle = 0;  // bass: stream; fmod: module
    double level = 0.0;
    double levelStep = 0.0;  // added by every update; 0 means no fade
    double cap = 1.0;
    bool stopWhenSilent = false;
    bool loop = false;  // fmod sample songs only
};

}  // namespace Vell
