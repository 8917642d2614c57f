// The images the backdrop and the menu particles draw. Both programs bind
// them under the same names through their own resource tables, so each
// program installs a lookup from these names to its own slots.
#pragma once

namespace Vell {
class Image;
}

namespace Common {

enum class SharedImage {
    Back,            // IMAGE_BACK
    Back2,           // IMAGE_BACK2
    Back2Cloud,      // IMAGE_BACK2_CLOUD
    Back2Lighting1,  // IMAGE_BACK2_LIGHTING1
    Back2Lighting2,  // IMAGE_BACK2_LIGHTING2
    Back3,           // IMAGE_BACK3
    Back3VFlash1,    // IMAGE_BACK3_VFLASH1
    Back3VFlash2,    // IMAGE_BACK3_VFLASH2
    Particle         // IMAGE_PTC1
};

// The backdrop's images in the order both programs' resource lists hold
// them: X(name). The particle image has a place of its own in each list.
#define TESSARINE_BACKDROP_IMAGES(X) \
    X(IMAGE_BACK)                    \
    X(IMAGE_BACK2)                   \
    X(IMAGE_BACK2_CLOUD)             \
    X(IMAGE_BACK2_LIGHTING1)         \
    X(IMAGE_BACK2_LIGHTING2)         \
    X(IMAGE_BACK3)                   \
    X(IMAGE_BACK3_VFLASH1)           \
    X(IMAGE_BACK3_VFLASH2)

typedef Vell::Image* (*SharedImageLookup)(SharedImage which);

// Installs the program's lookup (null removes it).
void SetSharedImageLookup(SharedImageLookup lookup);
// The program's image of that name; null before a lookup is installed or
// while the image is not bound. Drawing a null image draws nothing.
Vell::Image* SharedImageOf(SharedImage which);

}  // namespace Common
