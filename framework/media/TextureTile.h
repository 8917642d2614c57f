// One texture of an image's texture grid.
#pragma once

#include "platform/ddraw/DDraw.h"

namespace Vell {

struct TextureTile {
    IDirectDrawSurface7* mTexture = nullptr;
    int mWidth = 0;  // texture size; may exceed the part of the image shown
    int mHeight = 0;
};

}  // namespace Vell
