// A bare application object for the tests of the game's menus: files,
// popups and dialogs reach it through the global pointer; nothing is shown.
#pragma once

#include <string>

#include "framework/core/VellAppBase.h"

// Reads a whole file as bytes; empty when it is missing.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
