// One vertex of a textured triangle. u and v run 0..1 across the texture;
// a triangle whose three colours are all 0 is drawn without vertex colours.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Vell {

class TriVertex {
public:
    float mX;
    float mY;
    float mU;
    float mV;
    DWORD mColor;

    TriVertex() : mX(0), mY(0), mU(0), mV(0), mColor(0) {}
    TriVertex(float x, float y, float u, float v, DWORD color = 0)
        : mX(x), mY(y), mU(u), mV(v), mColor(color)
    {
    }
};

}  // namespace Vell
