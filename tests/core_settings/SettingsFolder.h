// A private settings folder for one test: VELL_SETTINGS_DIR points at a new
// temporary folder for the test's life.
#pragma once

#include <string>

class SettingsFolder {
public:
    SettingsFolder();
    ~SettingsFolder();

    const std::string& Path() const { return mPath; }
    std::string FilePath() const;
    std::string ReadFile() const;
    void WriteFile(const std::string& text) const;

private:
    std::string mPath;
    std::string mPrevious;
    bool mHadPrevious;
};
