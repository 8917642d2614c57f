// Whole-picture and known-picture checks on screenshots written by the
// window sessions.
#include "ScreenshotCheck.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "framework/media/ImageLib.h"
#include "PixelNear.h"

namespace {

// A drawn screen (backdrop, text, buttons) holds hundreds of colours; a blank
// or a flat fill holds one or a few.
const size_t kMinDistinctColours = 64;
// No one colour may cover more than this share of the picture.
const double kMaxOneColourShare = 0.9;
// Picture pixels less covering than this are left out of a part's check.
const uint32_t kMinCheckedAlpha = 160;
// Blending rounds: a translucent pixel may stray this much beyond its bound.
const int kBlendRounding = 2;
// Share of a part's checked pixels that may differ (something drawn over it).
const double kMaxStrayShare = 0.03;
// A part must have this many checked pixels to say anything.
const size_t kMinCheckedPixels = 40;

using ImagePtr = std::unique_ptr<Vell::ImageLib::Image>;

ImagePtr ReadPng(const std::string& path)
{
    return ImagePtr(Vell::ImageLib::GetPNGImage(path));
}

// A channel cut to `bits` and widened again the way a 5-6-5 display does.
uint32_t Widened(uint32_t channel, int bits)
{
    const uint32_t kept = channel >> (8 - bits);
    return (kept << (8 - bits)) | (kept >> (2 * bits - 8));
}

uint32_t As565(uint32_t pixel)
{
    return Widened((pixel >> 16) & 0xFF, 5) << 16 | Widened((pixel >> 8) & 0xFF, 6) << 8 |
           Widened(pixel & 0xFF, 5);
}

// Whether `shown` is what `picture` (ARGB) gives over some backdrop. An
// opaque picture may be kept in 5-6-5 form by the program.
bool CouldShow(uint32_t picture, uint32_t shown)
{
    const uint32_t alpha = picture >> 24;
    if (alpha == 0xFF)
        return IsNear(picture & 0xFFFFFF, shown & 0xFFFFFF) ||
               IsNear(As565(picture), shown & 0xFFFFFF);
    const int bound = int(0xFF - alpha) + kBlendRounding;
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = (picture >> shift) & 0xFF, b = (shown >> shift) & 0xFF;
        if (a - b > bound || b - a > bound)
            return false;
    }
    return true;
}

// Empty when `shot` shows the part of `picture` at (atX, atY).
std::string PartFault(const Vell::ImageLib::Image& shot, const Vell::ImageLib::Image& picture,
                      const ImagePart& part, int atX, int atY)
{
    if (part.x < 0 || part.y < 0 || part.x + part.width > picture.width ||
        part.y + part.height > picture.height)
        return "the part lies outside " + part.path;
    if (atX < 0 || atY < 0 || atX + part.width > shot.width || atY + part.height > shot.height)
        return "the part's place lies outside the screenshot";
    size_t checked = 0, stray = 0;
    for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) {
            const uint32_t p = picture.bits[size_t(part.y + y) * picture.width + part.x + x];
            if ((p >> 24) < kMinCheckedAlpha)
                continue;
            ++checked;
            if (!CouldShow(p, shot.bits[size_t(atY + y) * shot.width + atX + x]))
                ++stray;
        }
    }
    if (checked < kMinCheckedPixels)
        return "too few covering pixels in the part of " + part.path;
    if (double(stray) > kMaxStrayShare * double(checked))
        return std::to_string(stray) + " of " + std::to_string(checked) + " pixels at (" +
               std::to_string(atX) + ", " + std::to_string(atY) + ") are not " + part.path;
    return "";
}

}  // namespace

std::string ScreenshotFault(const std::string& path, int width, int height)
{
    ImagePtr image = ReadPng(path);
    if (!image || !image->bits)
        return path + ": not a readable PNG";
    if (width > 0 && (image->width != width || image->height != height))
        return path + ": " + std::to_string(image->width) + "x" + std::to_string(image->height) +
               ", not " + std::to_string(width) + "x" + std::to_string(height);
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

std::string ImagePartFault(const std::string& shotPath, const ImagePart& part, int atX, int atY)
{
    return ImagePartFaultInColumn(shotPath, part, atX, atY, atY);
}

std::string ImagePartFaultInColumn(const std::string& shotPath, const ImagePart& part, int atX,
                                   int fromY, int toY)
{
    ImagePtr shot = ReadPng(shotPath);
    ImagePtr picture = ReadPng(part.path);
    if (!shot || !shot->bits)
        return shotPath + ": not a readable PNG";
    if (!picture || !picture->bits)
        return part.path + ": not a readable PNG";
    std::string fault;
    for (int y = fromY; y <= toY; ++y) {
        fault = PartFault(*shot, *picture, part, atX, y);
        if (fault.empty())
            return "";
    }
    return shotPath + ": " + fault;
}

std::string KnownPartFaults(const std::string& shotFolder, const std::string& imageFolder,
                            const KnownPart* parts, size_t count)
{
    std::string faults;
    for (size_t i = 0; i < count; ++i) {
        const KnownPart& known = parts[i];
        const ImagePart part{imageFolder + "/" + known.image + ".png", known.x, known.y,
                             known.width, known.height};
        const int toY = known.toY ? known.toY : known.atY;
        const std::string fault = ImagePartFaultInColumn(shotFolder + "/" + known.shot + ".png",
                                                         part, known.atX, known.atY, toY);
        if (!fault.empty())
            faults += fault + "\n";
        if (ImagePartFaultInColumn(shotFolder + "/" + known.control + ".png", part, known.atX,
                                   known.atY, toY)
                .empty())
            faults += std::string(known.image) + " shows in " + known.control +
                      " too: the check cannot tell it there\n";
    }
    return faults;
}
