#pragma once
// A TestFolder the process works in while it lives: files a test or the code
// under test names without a folder land there, and the process goes back to
// its previous folder before the folder is removed.
#include <string>

#include "support/TestFolder.h"

class WorkingFolder : public TestFolder {
public:
    explicit WorkingFolder(const std::string& prefix);
    ~WorkingFolder();

    // True once the process works in the folder.
    bool Entered() const { return mEntered; }

private:
    std::string mPrevious;
    bool mEntered = false;
};
