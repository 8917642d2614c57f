// The image buttons of the menu screens: made from a table row, attached to
// the widget manager above their screen, shown and hidden directly while
// panels slide.
#pragma once

namespace Vell {
class ButtonListener;
class ButtonWidget;
}  // namespace Vell

namespace Tessarine {

struct MenuButtonSpec {
    int Id;
    int NormalImage;
    int OverImage;
    int DownImage;
    int X;
    int Y;
    int Width;
    int Height;
};

namespace MenuButtons {

// A button with the default font, the hand cursor and its three faces.
Vell::ButtonWidget* Make(const MenuButtonSpec& spec, Vell::ButtonListener* listener);
// Sets the flags without the setters' redraw requests; the screens redraw
// themselves on every update.
void Show(Vell::ButtonWidget* button, bool shown);

}  // namespace MenuButtons

}  // namespace Tessarine
