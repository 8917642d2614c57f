// What the window tests of the program `tessarine` share: how long they
// wait for it, and what they find where on its first screens, in field
// coordinates (the window's, while it is not full screen).
#pragma once

#include <chrono>

namespace gamewindow {

const char* const kTitle = "Tessarine - 1.0";
// A sanitizer build on a loaded machine is slow to start and to draw.
const auto kPatience = std::chrono::seconds(180);
const auto kPollPause = std::chrono::milliseconds(50);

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

}  // namespace gamewindow
