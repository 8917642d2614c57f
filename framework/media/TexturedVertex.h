// One pre-transformed vertex as the renderer sends it: screen position,
// depth and reciprocal w, diffuse and specular colours, one texture
// coordinate pair (the flexible vertex format 0x1C4).
#pragma once

#include "platform/win32/WinTypes.h"

namespace Vell {

// x, y, z, rhw, diffuse, specular, one texture coordinate set.
const DWORD kTexturedVertexFormat = 0x1C4;

struct TexturedVertex {
    float x;
    float y;
    float z;
    float rhw;
    DWORD diffuse;
    DWORD specular;
    float u;
    float v;

    // Coordinates the clipper tests, by number: 0 x, 1 y, 2 z, 3 u, 4 v.
    enum { COORD_X = 0, COORD_Y = 1, COORD_Z = 2, COORD_U = 3, COORD_V = 4 };
    float Coord(int which) const
    {
        switch (which) {
        case COORD_X:
            return x;
        case COORD_Y:
            return y;
        case COORD_Z:
            return z;
        case COORD_U:
            return u;
        default:
            return v;
        }
    }
};

}  // namespace Vell
