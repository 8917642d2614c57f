// A bare application object for the tests of the game's menus: files,
// popups and dialogs reach it through the global pointer; nothing is shown.
#pragma once

#include <string>

#include "framework/core/VellAppBase.h"
#include "framework/media/Font.h"

// Reads a whole file as bytes; empty when it is missing.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Ten pixels a character, twenty a line.
class FixedFont : public Vell::Font {
public:
    FixedFont() { height = 20; }
    int TextWidth(const std::string& text) override { return int(text.size()) * 10; }
    int Height() override { return 20; }
    Vell::Font* Clone() override { return new FixedFont(*this); }
};
