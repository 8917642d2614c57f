// What a file dialog knows apart from its window: the folder being shown,
// its folders and matching files, and what a typed name comes to under the
// dialog's flags (enter a folder, refuse with a reason, ask before
// replacing, or accept a full path).
#pragma once

#include <string>
#include <vector>

#include "platform/comdlg32/FileFilter.h"
#include "platform/win32/WinTypes.h"

class FileChooser {
public:
    struct Options {
        bool save = false;
        DWORD flags = 0;
        std::string defaultExtension;  // without the dot; empty for none
        size_t bufferBytes = 0;        // room for the path, terminator included
    };

    enum Verdict {
        Stay,           // nothing typed
        EnteredFolder,  // the name was a folder, now shown
        Refused,        // `message` says why
        AskOverwrite,   // `message` is the question; yes accepts `path`
        Accepted,       // `path` is the answer
    };
    struct Outcome {
        Verdict verdict = Stay;
        std::string path;
        std::string message;
    };

    // `startFolder` is used when it is a folder, else the current one.
    FileChooser(const Options& options, const FileFilter& filter, const std::string& startFolder);

    const std::string& Folder() const { return folder_; }
    const FileFilter& Filter() const { return filter_; }
    // Folders of the shown folder, ".." first unless it is the root; sorted
    // without regard to case.
    std::vector<std::string> Folders() const;
    // Files of the shown folder that match the filter, sorted the same way.
    std::vector<std::string> Files() const;
    // Shows a folder named relative to the shown one (or absolute); false
    // when it is not a folder.
    bool Enter(const std::string& name);
    Outcome Resolve(const std::string& typed);

    // "/" separated, without "." and ".." parts or doubled slashes;
    // relative names are taken from `base`.
    static std::string Normalise(const std::string& base, const std::string& name);
    static bool IsFolder(const std::string& path);
    static bool IsFile(const std::string& path);

private:
    void List(std::vector<std::string>* folders, std::vector<std::string>* files) const;
    std::string WithDefaultExtension(const std::string& path) const;

    Options options_;
    FileFilter filter_;
    std::string folder_;
};
