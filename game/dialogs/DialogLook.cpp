/*
 * Supplies the shared colours, images, margins and fonts that the game's dialogs apply to
 * themselves while being set up. The images come from the resource slots at each call, so the
 * group holding them must be bound before a dialog is built.
 */
#include "game/dialogs/DialogLook.h"

#include "framework/widgets/Dialog.h"
#include "framework/widgets/DialogButton.h"
#include "game/app/GameResources.h"

namespace Tessarine {

const Vell::Color kCaptionColor(151, 188, 251);

namespace DialogLook {

// Both tables are sized by the header's counts: a missing row would silently become black, while a
// surplus one does not compile.
const int ListColors[ListColorCount][3] = {
    {59, 64, 86}, {0, 0, 0}, {255, 255, 255}, {255, 255, 0}, {120, 147, 212}, {0, 0, 0},
};
const int ScrollbarColors[ScrollbarColorCount][3] = {
    {93, 99, 129}, {54, 56, 73}, {101, 104, 136}, {0, 0, 0}, {41, 43, 56}, {153, 166, 207},
};

Vell::Image* BoxImage()
{
    return GameImage(IMAGE_DIALOG_BOX);
}

Vell::Image* ButtonImage()
{
    return GameImage(IMAGE_DIALOG_BUTTON);
}

void ApplyMargins(Vell::Dialog* dialog, int sideMargin)
{
    // The sides matter to message wrapping: 300 - 2 * 23 = 254, the value of kMessageWrapWidth, so
    // SideMargin and that constant change together.
    dialog->mContentInsets = Vell::Margins(sideMargin, TopMargin, sideMargin, BottomMargin);
    dialog->mSpaceAfterHeader = SpaceAfterHeader;
}

void ApplyColors(Vell::Dialog* dialog, std::initializer_list<int> captionRoles)
{
    for (int role : captionRoles)
        dialog->SetColorAt(role, kCaptionColor);
    dialog->SetColorAt(Vell::Dialog::ColorButtonTextHilite, Vell::Color::White);
}

void ApplyFonts(Vell::Dialog* dialog, Vell::Font* header, Vell::Font* body, Vell::Font* buttons)
{
    dialog->UseHeaderFont(header);
    dialog->UseBodyFont(body);
    dialog->UseButtonFont(buttons);
}

Vell::DialogButton* MakeButton(int id, Vell::ButtonListener* listener, const std::string& label,
                               Vell::Font* font)
{
    // The caller owns the new button; CustomLevelDialog, for one, deletes its buttons in its
    // destructor.
    auto* button = new Vell::DialogButton(ButtonImage(), id, listener);
    button->mLabel = label;
    button->SetFont(font);
    button->SetColorAt(Vell::ButtonWidget::ColorLabel, kCaptionColor);
    return button;
}

}  // namespace DialogLook

}  // namespace Tessarine
