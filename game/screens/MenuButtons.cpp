/*
 * Builds a button from its spec row and switches it on or off; visibility and the disabled flag
 * are written as a pair, so a button hidden here cannot stay enabled.
 */
#include "game/screens/MenuButtons.h"

#include "framework/widgets/ButtonWidget.h"
#include "game/app/GameResources.h"

namespace Tessarine {

namespace MenuButtons {

Vell::ButtonWidget* Make(const MenuButtonSpec& spec, Vell::ButtonListener* listener)
{
    auto* button = new Vell::ButtonWidget(spec.Id, listener);
    button->SetFont(GameFont(FONT_DEFAULT));
    button->ShowHandCursor(true);
    button->mButtonImage = GameImage(spec.NormalImage);
    button->mOverImage = GameImage(spec.OverImage);
    button->mDownImage = GameImage(spec.DownImage);
    button->Resize(spec.X, spec.Y, spec.Width, spec.Height);
    return button;
}

void Show(Vell::ButtonWidget* button, bool shown)
{
    // An empty slot is skipped, so callers can loop over their button arrays unchecked.
    if (!button)
        return;
    button->mDisabled = !shown;
    button->mVisible = shown;
}

}  // namespace MenuButtons

}  // namespace Tessarine
