// Where the settings file of this program lives and how it is read and
// replaced. The folder is $VELL_SETTINGS_DIR when set, else
// $XDG_CONFIG_HOME/vell (or ~/.config/vell); the file is named after the
// running program.
#pragma once

#include <string>

#include "platform/win32/WinTypes.h"

class SettingsStore;

class SettingsFile {
public:
    static std::string Folder();
    static std::string Path();
    static std::string ProgramName();

    // A missing file reads as empty settings. A damaged one keeps every
    // line it understood and reports ERROR_REGISTRY_CORRUPT.
    static LONG Load(SettingsStore& store);
    // Writes a temporary file beside the settings and renames it into place,
    // so the settings are never left half written. A damaged file is kept
    // as "<name>.damaged" before it is replaced.
    static LONG Save(const SettingsStore& store, bool replacingDamaged);

private:
    static void ReportDamageOnce(const std::string& path, int line);
};
