/*
 * Picks one pair from the caller's filter list when built and afterwards only tests names against
 * its patterns. The list is read once and its texts are copied, so it need not outlive the
 * constructor.
 */
#include "platform/comdlg32/FileFilter.h"

#include <fnmatch.h>

#include <cstring>

namespace {

// A broken list without its final empty text must not be walked forever.
const size_t kMostFilterPairs = 64;

std::vector<std::string> SplitPatterns(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        std::string one = text.substr(start, end - start);
        // Spaces around a pattern are dropped, so "*.lvq; *.txt" gives "*.lvq" and "*.txt".
        while (!one.empty() && one.front() == ' ')
            one.erase(0, 1);
        while (!one.empty() && one.back() == ' ')
            one.pop_back();
        if (!one.empty())
            out.push_back(one);
        start = end + 1;
    }
    return out;
}

}  // namespace

FileFilter::FileFilter(const char* list, unsigned index)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    const char* at = list;
    while (at && *at && pairs.size() < kMostFilterPairs) {
        std::string description = at;
        // Steps over the terminator to the next text in the list.
        at += description.size() + 1;
        if (!*at)
            break;  // a description without patterns ends the list
        std::string patterns = at;
        at += patterns.size() + 1;
        pairs.emplace_back(description, patterns);
    }
    if (pairs.empty())
        return;
    // The index counts from 1: 2 picks pairs[1], while 0 or a number past the end picks the first.
    const size_t chosen = (index >= 1 && index <= pairs.size()) ? index - 1 : 0;
    description_ = pairs[chosen].first;
    patterns_ = SplitPatterns(pairs[chosen].second);
}

bool FileFilter::Matches(const std::string& fileName) const
{
    if (patterns_.empty())
        return true;
    for (const std::string& pattern : patterns_) {
        // "*.*" means every file, also those without a dot.
        if (pattern == "*.*" || pattern == "*")
            return true;
        // FNM_PERIOD keeps a leading wildcard from matching a name's leading dot.
        if (fnmatch(pattern.c_str(), fileName.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0)
            return true;
    }
    return false;
}
