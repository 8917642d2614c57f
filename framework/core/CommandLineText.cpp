/*
 * Finds the first space at or after the closing quote, or from the start for an unquoted name, so
 * "C:\a b\x.exe" -w yields -w. A trailing space alone yields true with empty text.
 */
#include "framework/core/CommandLineText.h"

namespace Vell {

bool CommandLineSwitchText(const std::string& commandLine, std::string& switchText)
{
    switchText.clear();
    size_t nameEnd;
    if (!commandLine.empty() && commandLine[0] == '"') {
        nameEnd = commandLine.find('"', 1);
        if (nameEnd == std::string::npos)
            return false;
    } else {
        nameEnd = 0;
    }
    size_t space = commandLine.find(' ', nameEnd);
    if (space == std::string::npos)
        return false;
    switchText = commandLine.substr(space + 1);
    return true;
}

}  // namespace Vell
