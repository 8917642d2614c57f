// Whole-picture checks on screenshots written by the window sessions.
#include "ScreenshotCheck.h"

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "framework/media/ImageLib.h"

namespace {

// A drawn screen (backdrop, text, buttons) holds hundreds of colours; a blank
// or a flat fill holds one or a few.
const size_t kMinDistinctColours = 64;
// No one colour may cover more than this share of the picture.
const double kMaxOneColourShare = 0.9;

} // namespace

std::string ScreenshotFault(const std::string& path, int width, int height)
{
    std::unique_ptr<Vell::ImageLib::Image> image(Vell::ImageLib::GetPNGImage(path));
    if (!image || !image->bits)
        return path + ": not a readable PNG";
    if (width > 0 && (image->width != width || image->height != height))
        return path + ": " + std::to_string(image->width) + "x" + std::to_string(image->height) + ", not " +
               std::to_string(width) + "x" + std::to_string(height);
    std::unordered_map<uint32_t, size_t> counts;
    const size_t pixels = size_t(image->width) * size_t(image->height);
    for (size_t i = 0; i < pixels; ++i)
        ++counts[image->bits[i] & 0xFFFFFF];
    if (counts.size() < kMinDistinctColours)
        return path + ": only " + std::to_string(counts.size()) + " colours";
    size_t most = 0;
    for (const auto& entry : counts)
        most = std::max(most, entry.second);
    if (double(most) > kMaxOneColourShare * double(pixels))
        return path + ": one colour covers " + std::to_string(most * 100 / pixels) + "% of it";
    return "";
}

std::string ScreenshotFolderFaults(const std::string& folder, int width, int height, int* count)
{
    std::string faults;
    *count = 0;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return folder + ": no such folder\n";
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0)
            continue;
        ++*count;
        const std::string fault = ScreenshotFault(folder + "/" + name, width, height);
        if (!fault.empty())
            faults += fault + "\n";
    }
    closedir(dir);
    return faults;
}
