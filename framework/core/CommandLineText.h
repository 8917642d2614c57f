// Splits the process command line into the program name and the text of its
// switches, the way the application reads it.
#pragma once

#include <string>

namespace Vell {

// The text after the first space that follows the program name (a quoted
// name ends at its closing quote). False when there is no such text to parse:
// an unclosed quoted name, or no space after the name.
bool CommandLineSwitchText(const std::string& commandLine, std::string& switchText);

}  // namespace Vell
