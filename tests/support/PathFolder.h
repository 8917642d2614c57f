#pragma once
// A folder of stand-in programs for one test: it comes first on PATH for the
// object's life, so code that starts a program by name finds the stand-in,
// and PATH is as it was afterwards.
#include <string>

#include "support/TestFolder.h"

class PathFolder : public TestFolder {
public:
    explicit PathFolder(const std::string& prefix = "vell_path");
    ~PathFolder();

    // Makes `name` an executable shell script with this body (after the
    // "#!/bin/sh" line) and returns its path.
    std::string WriteScript(const std::string& name, const std::string& body) const;

private:
    std::string mPrevious;
    bool mHadPrevious = false;
};

// Shell lines with which a stand-in program waits until the file is there,
// so it goes on only when its test lets it; after a minute it goes on all
// the same, so a test that never lets it leaves nothing running for long.
// Only sh's own commands and /bin/sleep are used: PATH may hold nothing else.
std::string WaitForFileLines(const std::string& path);
