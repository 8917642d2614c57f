// The program's lookup of the backdrop's and particles' images.
#include "common/SharedImages.h"

namespace Common {

namespace {
SharedImageLookup gLookup = nullptr;
}

void SetSharedImageLookup(SharedImageLookup lookup)
{
    gLookup = lookup;
}

Vell::Image* SharedImageOf(SharedImage which)
{
    return gLookup != nullptr ? gLookup(which) : nullptr;
}

}  // namespace Common
