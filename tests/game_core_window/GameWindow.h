// What the window tests of the program `tessarine` share: its title, and
// what they find where on its first screens, in field coordinates (the
// window's, while it is not full screen). How long they wait is the tests'
// common patience (support/Patience.h).
#pragma once

#include <cstdint>
#include <cstdlib>

#include "framework/media/ImageLib.h"
#include "support/Patience.h"

namespace gamewindow {

const char* const kTitle = "Tessarine - 1.0";

struct FieldPoint {
    int x;
    int y;
};

struct Colour {
    int r, g, b;
};

// The name question of the first start: its OK button and a point of its
// face beside the label.
const FieldPoint kNameOk = {203, 281};
const FieldPoint kNameOkFace = {140, 281};
// The face of the menu and name-question buttons, and how far a shown pixel
// of it may stray.
const Colour kMenuButtonFace = {55, 85, 154};
const int kColourTolerance = 40;
// The title screen's Options button and a point of its face beside the
// label.
const FieldPoint kOptionsButton = {700, 311};
const FieldPoint kOptionsButtonFace = {650, 311};

// Whether a picture of the window shows the colour at the point.
inline bool ShowsColour(const Vell::ImageLib::Image& shot, const FieldPoint& at,
                        const Colour& colour)
{
    if (at.x < 0 || at.y < 0 || at.x >= shot.width || at.y >= shot.height)
        return false;
    const uint32_t pixel = shot.bits[size_t(at.y) * shot.width + at.x];
    return std::abs(int((pixel >> 16) & 0xFF) - colour.r) <= kColourTolerance &&
           std::abs(int((pixel >> 8) & 0xFF) - colour.g) <= kColourTolerance &&
           std::abs(int(pixel & 0xFF) - colour.b) <= kColourTolerance;
}

}  // namespace gamewindow
