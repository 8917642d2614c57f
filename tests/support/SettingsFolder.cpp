/*
 * Swaps VELL_SETTINGS_DIR for the object's life. The file methods ask SettingsFile for the path at
 * each call instead of building it themselves.
 */
#include "support/SettingsFolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/advapi32/SettingsFile.h"

SettingsFolder::SettingsFolder(const std::string& prefix) : TestFolder(prefix)
{
    if (const char* previous = std::getenv("VELL_SETTINGS_DIR")) {
        mPrevious = previous;
        mHadPrevious = true;
    }
    setenv("VELL_SETTINGS_DIR", Root().c_str(), 1);
}

SettingsFolder::~SettingsFolder()
{
    // A variable that was unset must not come back as an empty one, hence the flag.
    if (mHadPrevious)
        setenv("VELL_SETTINGS_DIR", mPrevious.c_str(), 1);
    else
        unsetenv("VELL_SETTINGS_DIR");
}

std::string SettingsFolder::FilePath() const
{
    return SettingsFile::Path();
}

std::string SettingsFolder::ReadFile() const
{
    // A missing file reads as empty text.
    std::ifstream in(FilePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void SettingsFolder::WriteFile(const std::string& text) const
{
    // The temporary stream closes when the statement ends, so the text is written before the
    // caller goes on.
    std::ofstream(FilePath(), std::ios::binary | std::ios::trunc) << text;
}
