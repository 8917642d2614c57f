// The images the backdrop and the menu particles draw. Both programs bind
// them under the same names through their own resource tables, so each
// program installs a lookup from these names to its own slots.
#pragma once

namespace Vell {
class Image;
}

namespace Common {

// Each shared image with the resource id both programs list it under:
// X(which, id).
#define TESSARINE_SHARED_IMAGES(X)           \
    X(Back, IMAGE_BACK)                      \
    X(Back2, IMAGE_BACK2)                    \
    X(Back2Cloud, IMAGE_BACK2_CLOUD)         \
    X(Back2Lighting1, IMAGE_BACK2_LIGHTING1) \
    X(Back2Lighting2, IMAGE_BACK2_LIGHTING2) \
    X(Back3, IMAGE_BACK3)                    \
    X(Back3VFlash1, IMAGE_BACK3_VFLASH1)     \
    X(Back3VFlash2, IMAGE_BACK3_VFLASH2)     \
    X(Particle, IMAGE_PTC1)

enum class SharedImage {
#define TESSARINE_SHARED_IMAGE_ENUM(which, id) which,
    TESSARINE_SHARED_IMAGES(TESSARINE_SHARED_IMAGE_ENUM)
#undef TESSARINE_SHARED_IMAGE_ENUM
};

// The body of a program's lookup: each shared image's slot by its id, through
// the program's own id-to-image function.
#define TESSARINE_SHARED_IMAGE_CASE(which, id) \
    case SharedImage::which:                   \
        return ImageByIndex(id);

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
