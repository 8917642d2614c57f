// The filter list of a file dialog: pairs of a description and patterns
// ("LevelFile(*.lvq)", "*.lvq"; several patterns are separated by ';'), and
// the matching of file names against the chosen pair, without regard to case.
#pragma once

#include <string>
#include <vector>

class FileFilter {
public:
    // Reads the double-zero-ended list; `index` is 1-based and falls back to
    // the first pair when out of range. Without pairs every file matches.
    FileFilter(const char* list, unsigned index);

    const std::string& Description() const { return description_; }
    bool Matches(const std::string& fileName) const;

private:
    std::string description_;
    std::vector<std::string> patterns_;
};
