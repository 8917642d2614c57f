#include "support/WorkingFolder.h"

#include <unistd.h>

#include <climits>

WorkingFolder::WorkingFolder(const std::string& prefix) : TestFolder(prefix)
{
    char previous[PATH_MAX] = {};
    if (!Made() || getcwd(previous, sizeof(previous)) == nullptr)
        return;
    mPrevious = previous;
    mEntered = chdir(Root().c_str()) == 0;
}

WorkingFolder::~WorkingFolder()
{
    if (mEntered && chdir(mPrevious.c_str()) != 0) {
        // The folder is removed all the same; the next test starts its own.
    }
}
