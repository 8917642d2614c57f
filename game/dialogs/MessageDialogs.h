// The game's blocking one-button message and yes/no question, both plain
// dialogs under one dialog id; each runs the application's loop until it is
// answered.
#pragma once

#include <string>

#include "framework/media/Rect.h"
#include "game/dialogs/DialogIds.h"

namespace Vell {
class Font;
class VellAppBase;
class Widget;
}  // namespace Vell

namespace Tessarine {

// The width between the text margins of a 300-wide message.
const int kMessageWrapWidth = 254;

// The extra height of a message's wrapped lines: one line of the measuring
// font per full 254 pixels of text.
int MessageExtraHeight(Vell::Font* measureFont, const std::string& text);
// Where ShowMessage places a message with that extra height.
Vell::Rect MessageRect(int parentHeight, int xOffset, int extraHeight);
// Where AskConfirm places a question, from the caller's reference size.
Vell::Rect QuestionRect(int width, int height, int extraHeight);

// Shows the text with one button and returns once it is closed.
void ShowMessage(Vell::VellAppBase* app, Vell::Widget* parent, const std::string& text,
                 int xOffset);
// The same message for plain text (a file name, say) rather than caption
// glyphs: drawn and measured in the game's text font.
void ShowTextMessage(Vell::VellAppBase* app, Vell::Widget* parent, const std::string& text,
                     int xOffset);
// True when the answer was the yes button.
bool AskConfirm(Vell::VellAppBase* app, Vell::Widget* ignored, const std::string& text, int width,
                int height);

}  // namespace Tessarine
