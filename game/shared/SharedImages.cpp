// The program's lookup of the backdrop's and particles' images.
#include "game/shared/SharedImages.h"

namespace {
SharedImageLookup gLookup = nullptr;
}

void SetSharedImageLookup(SharedImageLookup lookup) {
    gLookup = lookup;
}

Vell::Image* SharedImageOf(SharedImage which) {
    return gLookup != nullptr ? gLookup(which) : nullptr;
}
