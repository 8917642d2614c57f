/*
 * Decides what a typed or picked name means, without touching a window. The shown folder is the
 * state that ties the methods together: the constructor sets it, Enter and Resolve move it, and
 * the listings read the disk afresh from it at each call. Normalise brings names to one absolute
 * form before they are tested or stored. Resolve only reports a verdict; showing messages, asking
 * about replacement and storing the path are left to the caller.
 */
#include "platform/comdlg32/FileChooser.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/comdlg32/CommDlg.h"
#include "platform/kernel32/Files.h"

namespace {

std::string LastComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ParentOf(const std::string& path)
{
    // A slash at position 0 also means the root: cutting "/one.lvq" there would leave an empty
    // text instead of "/".
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Names are shown and handed back in the ANSI code page, as FindFirstFileA
// gives them; the layer's file functions find the UTF-8 names on disk
// from them.
std::string CurrentFolder()
{
    // With a null buffer getcwd allocates the text itself, so it has to be freed here. On failure
    // it gives null, which becomes "/" and is harmless to free.
    char* current = getcwd(nullptr, 0);
    std::string text = current ? current : "/";
    free(current);
    return VellAnsiFileName(text);
}

bool NoCaseLess(const std::string& a, const std::string& b)
{
    // Names that differ only in case are then ordered by their bytes, so "A" and "a" have a fixed
    // order and not whatever the sort leaves.
    const int order = strcasecmp(a.c_str(), b.c_str());
    return order != 0 ? order < 0 : a < b;
}

}  // namespace

FileChooser::FileChooser(const Options& options, const FileFilter& filter,
                         const std::string& startFolder)
    : options_(options), filter_(filter)
{
    const std::string cwd = CurrentFolder();
    const std::string start = startFolder.empty() ? cwd : Normalise(cwd, startFolder);
    // A start folder that is missing or is a plain file is dropped without a message.
    folder_ = IsFolder(start) ? start : cwd;
}

// Works on the text alone and never looks at the disk: base "/a/b" with "..\c" becomes "/a/b/../c"
// and then "/a/c".
std::string FileChooser::Normalise(const std::string& base, const std::string& name)
{
    std::string text = name;
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.empty() || text[0] != '/')
        text = base + "/" + text;
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound includes the text's size; after the last part, start becomes size + 1 and the loop
    // ends.
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(start, end - start);
        if (part == "..") {
            // ".." at the root has nothing to remove and is ignored, so the result cannot climb
            // above "/".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
}

bool FileChooser::IsFolder(const std::string& path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return stat(VellTranslatePath(path.c_str()).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileChooser::IsFile(const std::string& path)
{
    struct stat info;
    return stat(VellTranslatePath(path.c_str()).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// Either list may be null when the caller doesn't want it. A folder that cannot be opened leaves
// both as they were.
void FileChooser::List(std::vector<std::string>* folders, std::vector<std::string>* files) const
{
    const std::string real = VellTranslatePath(folder_.c_str());
    DIR* dir = opendir(real.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.')
            continue;  // hidden, and "." and ".."
        struct stat info;
        // Uses the name as it is on disk, before conversion to the ANSI form. Entries that stat
        // cannot reach, such as dangling links, are left out.
        if (stat((real + "/" + name).c_str(), &info) != 0)
            continue;
        const std::string shown = VellAnsiFileName(name);
        if (S_ISDIR(info.st_mode)) {
            if (folders)
                folders->push_back(shown);
        } else if (files && filter_.Matches(shown)) {
            files->push_back(shown);
        }
    }
    closedir(dir);
    if (folders)
        std::sort(folders->begin(), folders->end(), NoCaseLess);
    if (files)
        std::sort(files->begin(), files->end(), NoCaseLess);
}

std::vector<std::string> FileChooser::Folders() const
{
    std::vector<std::string> folders;
    List(&folders, nullptr);
    if (folder_ != "/")
        folders.insert(folders.begin(), "..");
    return folders;
}

std::vector<std::string> FileChooser::Files() const
{
    std::vector<std::string> files;
    List(nullptr, &files);
    return files;
}

bool FileChooser::Enter(const std::string& name)
{
    const std::string target = Normalise(folder_, name);
    if (!IsFolder(target))
        return false;
    folder_ = target;
    return true;
}

std::string FileChooser::WithDefaultExtension(const std::string& path) const
{
    if (options_.defaultExtension.empty())
        return path;
    // A dot anywhere in the name, also a final one, counts as an extension
    // the user chose.
    if (LastComponent(path).find('.') != std::string::npos)
        return path;
    // With "lvq" as the default, "/levels/one" becomes "/levels/one.lvq".
    return path + "." + options_.defaultExtension;
}

// The checks run in a fixed order and the first that fails decides the message. Only entering a
// folder changes the chooser; the other outcomes leave the shown folder alone.
FileChooser::Outcome FileChooser::Resolve(const std::string& typed)
{
    Outcome outcome;
    std::string name = typed;
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
        name.erase(0, 1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.pop_back();
    if (name.empty())
        return outcome;

    const std::string plain = Normalise(folder_, name);
    // Tested before the default extension is added, so typing "levels" enters that folder instead
    // of naming "levels.lvq".
    if (IsFolder(plain)) {
        folder_ = plain;
        outcome.verdict = EnteredFolder;
        return outcome;
    }
    const std::string path = WithDefaultExtension(plain);
    outcome.path = path;
    outcome.verdict = Refused;
    // The extra byte is the terminator: a path of 259 characters needs 260 bytes.
    // FileDialog::Finish copies without measuring again, so this check must stay ahead of the
    // verdicts that lead there.
    if (path.size() + 1 > options_.bufferBytes) {
        outcome.message = path + "\nThe file name is too long.\nChoose a shorter name.";
        return outcome;
    }
    if ((options_.flags & OFN_PATHMUSTEXIST) && !IsFolder(ParentOf(path))) {
        outcome.message = path + "\nPath does not exist.\nCheck the path and try again.";
        return outcome;
    }
    const bool exists = IsFile(path);
    if ((options_.flags & OFN_FILEMUSTEXIST) && !exists) {
        outcome.message =
            LastComponent(path) + "\nFile not found.\nCheck the file name and try again.";
        return outcome;
    }
    if (options_.save && exists && (options_.flags & OFN_OVERWRITEPROMPT)) {
        outcome.verdict = AskOverwrite;
        outcome.message = LastComponent(path) + " already exists.\nDo you want to replace it?";
        return outcome;
    }
    outcome.verdict = Accepted;
    return outcome;
}
