/*
 * Builds message and question boxes, sizes them to their text and waits for the answer. Text width
 * is turned into extra height, a rectangle function turns that into a position, and the dialog is
 * then styled, resized, registered with the application and awaited. Fonts and images come from
 * the resource slots, so these must be bound first. Because the wait blocks, callers go on only
 * once the player has answered.
 */
#include "game/dialogs/MessageDialogs.h"

#include "framework/core/VellAppBase.h"
#include "framework/media/Font.h"
#include "framework/widgets/Dialog.h"
#include "game/app/GameResources.h"
#include "game/dialogs/DialogLook.h"

namespace Tessarine {

namespace {

const char* const kMessageHeader = "EF";
const char* const kMessageButton = "AB";
const int kMessageWidth = 300;
const int kMessageBaseHeight = 150;
const int kMessageLeft = 150;
// Half of kMessageBaseHeight, which is what centres a message vertically; change the two together.
const int kMessageRise = 75;
const int kDefaultParentHeight = 600;
const double kQuestionLift = 0.75;

int ExtraHeightOf(const std::string& text)
{
    return MessageExtraHeight(GameFont(FONT_CN1), text);
}

void ShowOneButtonMessage(Vell::VellAppBase* app, Vell::Widget* parent, const std::string& text,
                          int xOffset, Vell::Font* bodyFont, int extraHeight)
{
    // Leaving before the dialog is created means there is nothing to free without an application.
    if (!app)
        return;
    auto* dialog =
        new Vell::Dialog(DialogLook::BoxImage(), DialogLook::ButtonImage(), kMessageDialogId, true,
                         kMessageHeader, text, kMessageButton, Vell::DialogFooterButton);
    DialogLook::ApplyMargins(dialog, DialogLook::SideMargin);
    DialogLook::ApplyFonts(dialog, GameFont(FONT_CN1), bodyFont, GameFont(FONT_CN1));
    DialogLook::ApplyColors(dialog, {Vell::Dialog::ColorHeader, Vell::Dialog::ColorLines,
                                     Vell::Dialog::ColorFooter, Vell::Dialog::ColorButtonText});
    // Only the parent's height is used; without a parent the message is centred as if in one 600
    // high.
    const int parentHeight = parent ? parent->mHeight : kDefaultParentHeight;
    dialog->Resize(MessageRect(parentHeight, xOffset, extraHeight));
    // The dialog is sized before it is registered and registered before the wait. Nothing here
    // deletes it, as it is handed over to the application.
    app->RegisterDialog(kMessageDialogId, dialog);
    dialog->AwaitResult(true);
}

}  // namespace

int MessageExtraHeight(Vell::Font* measureFont, const std::string& text)
{
    if (!measureFont)
        return 0;
    // Whole division counts full lines only: a text 600 wide gives 600 / 254 = 2, so a font 20
    // high adds 40. A text 253 wide adds nothing, one of 254 already adds a line.
    return measureFont->Height() * (measureFont->TextWidth(text) / kMessageWrapWidth);
}

Vell::Rect MessageRect(int parentHeight, int xOffset, int extraHeight)
{
    // For a parent 600 high and 40 extra, the top is 300 - 20 - 75 = 205 and the height 190, so
    // the box ends at 395 and stays centred on 300. Horizontally it is not centred: the left edge
    // is simply xOffset + 150.
    return Vell::Rect(xOffset + kMessageLeft, parentHeight / 2 - extraHeight / 2 - kMessageRise,
                      kMessageWidth, extraHeight + kMessageBaseHeight);
}

Vell::Rect QuestionRect(int width, int height, int extraHeight)
{
    // Centred across the width but lifted to three quarters of the centred top: for 800 by 600
    // with no extra height, x is 400 - 150 = 250 and y is 225 * 0.75 = 168.75, cut to 168.
    return Vell::Rect(width / 2 - kMessageWidth / 2,
                      int((height / 2 - extraHeight / 2 - kMessageRise) * kQuestionLift),
                      kMessageWidth, extraHeight + kMessageBaseHeight);
}

void ShowMessage(Vell::VellAppBase* app, Vell::Widget* parent, const std::string& text, int xOffset)
{
    ShowOneButtonMessage(app, parent, text, xOffset, GameFont(FONT_CN2), ExtraHeightOf(text));
}

void ShowTextMessage(Vell::VellAppBase* app, Vell::Widget* parent, const std::string& text,
                     int xOffset)
{
    Vell::Font* font = GameFont(FONT_DEFAULT);
    ShowOneButtonMessage(app, parent, text, xOffset, font, MessageExtraHeight(font, text));
}

bool AskConfirm(Vell::VellAppBase* app, Vell::Widget*, const std::string& text, int width,
                int height)
{
    // With no application the question counts as not confirmed.
    if (!app)
        return false;
    auto* dialog =
        new Vell::Dialog(DialogLook::BoxImage(), DialogLook::ButtonImage(), kMessageDialogId, true,
                         kMessageHeader, text, "", Vell::DialogYesNoButtons);
    DialogLook::ApplyMargins(dialog, DialogLook::SideMargin);
    DialogLook::ApplyFonts(dialog, GameFont(FONT_CN1), GameFont(FONT_CN1), GameFont(FONT_CN1));
    DialogLook::ApplyColors(dialog, {Vell::Dialog::ColorHeader, Vell::Dialog::ColorLines,
                                     Vell::Dialog::ColorButtonText});
    dialog->Resize(QuestionRect(width, height, ExtraHeightOf(text)));
    app->RegisterDialog(kMessageDialogId, dialog);
    // Any result other than the yes button counts as a refusal.
    return dialog->AwaitResult(true) == Vell::DialogButtonYes;
}

}  // namespace Tessarine
