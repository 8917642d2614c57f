// The look the game's dialogs share: the dialog images, text margins, the
// space under the header, the caption colour and the buttons made on the
// dialog button image.
#pragma once

#include <initializer_list>
#include <string>

#include "framework/media/Color.h"

namespace Vell {
class ButtonListener;
class Dialog;
class DialogButton;
class Font;
class Image;
}  // namespace Vell

namespace Tessarine {

// The colour of captions, labels and lines in the game's dialogs.
extern const Vell::Color kCaptionColor;

namespace DialogLook {

const int SideMargin = 23;
const int NarrowSideMargin = 15;
const int TopMargin = 1;
const int BottomMargin = 20;
const int SpaceAfterHeader = 40;
const int ListColorCount = 6;
const int ScrollbarColorCount = 6;

// The colours of the lists in the game's dialogs (background, outline,
// text, text under the mouse, selection bar, selected text) and of their
// scroll bars (track, face, highlight, dark edge, inner shadow, arrow).
extern const int ListColors[ListColorCount][3];
extern const int ScrollbarColors[ScrollbarColorCount][3];

Vell::Image* BoxImage();
Vell::Image* ButtonImage();
// Text margins (side, 1, side, 20) and 40 under the header.
void ApplyMargins(Vell::Dialog* dialog, int sideMargin);
// The caption colour for the given colour roles, white for labels under
// the mouse.
void ApplyColors(Vell::Dialog* dialog, std::initializer_list<int> captionRoles);
void ApplyFonts(Vell::Dialog* dialog, Vell::Font* header, Vell::Font* body, Vell::Font* buttons);
// A button on the dialog button image with a caption in the caption colour.
Vell::DialogButton* MakeButton(int id, Vell::ButtonListener* listener, const std::string& label,
                               Vell::Font* font);

}  // namespace DialogLook

}  // namespace Tessarine
