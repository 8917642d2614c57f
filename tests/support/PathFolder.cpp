/*
 * Changes PATH for the whole test process, and so for programs that inherit its environment, until
 * the object is destroyed.
 */
#include "support/PathFolder.h"

#include <sys/stat.h>

#include <cstdlib>

PathFolder::PathFolder(const std::string& prefix) : TestFolder(prefix)
{
    // Copied at once, because setenv may invalidate the pointer getenv returned.
    if (const char* previous = std::getenv("PATH")) {
        mPrevious = previous;
        mHadPrevious = true;
    }
    // Without a folder Root() is empty, and an empty PATH entry would mean the current directory.
    if (Made())
        setenv("PATH", (mHadPrevious ? Root() + ":" + mPrevious : Root()).c_str(), 1);
}

PathFolder::~PathFolder()
{
    if (mHadPrevious)
        setenv("PATH", mPrevious.c_str(), 1);
    else
        unsetenv("PATH");
}

std::string PathFolder::WriteScript(const std::string& name, const std::string& body) const
{
    const std::string path = WriteText(name, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
    return path;
}

std::string WaitForFileLines(const std::string& path)
{
    // The path stands in single quotes, so it must not contain one.
    return "i=0\nwhile [ ! -e '" + path +
           "' ] && [ $i -lt 600 ]; do /bin/sleep 0.1; i=$((i+1)); done\n";
}
