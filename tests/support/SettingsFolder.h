#pragma once
// A private settings folder for one test: VELL_SETTINGS_DIR points at a new
// TestFolder for the object's life, and back at what it was afterwards.
#include <string>

#include "support/TestFolder.h"

class SettingsFolder : public TestFolder {
public:
    explicit SettingsFolder(const std::string& prefix = "vell_settings");
    ~SettingsFolder();

    // The settings file the layer reads and writes in the folder.
    std::string FilePath() const;
    std::string ReadFile() const;
    void WriteFile(const std::string& text) const;

private:
    std::string mPrevious;
    bool mHadPrevious = false;
};
