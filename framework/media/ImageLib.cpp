/*
 * Finds an image by file name, picks a reader by extension and, on request, uses the low byte of a
 * second image as its alpha. GetImage hands the global compose colour to GetImageComposedWith,
 * which reads the colour image and then looks for the companion through GetImage again, this time
 * with the alpha search off, so the recursion ends after one level. The caller owns the Image
 * returned; null means nothing could be read. An Image owns its pixel array until TakeBits gives
 * it away.
 */
#include "framework/media/ImageLib.h"
#include "framework/media/PixelArray.h"

#include <cctype>
#include <new>

namespace Vell {
namespace ImageLib {

uint32_t gAlphaComposeColor = kDefaultAlphaComposeColor;

namespace {

typedef Image* (*Reader)(const std::string& fileName);

struct Format {
    const char* extension;
    Reader reader;
};

// The order in which a name without extension is tried.
const Format kFormats[] = {
    {".tga", GetTGAImage},
    {".jpg", GetJPEGImage},
    {".png", GetPNGImage},
    {".gif", GetGIFImage},
};

const char* const kCompanionMark = "_";

bool SameTextIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Position of the last "\\" or "/", whichever is later; npos without one.
size_t SeparatorPosition(const std::string& name)
{
    size_t back = name.rfind('\\');
    size_t forward = name.rfind('/');
    if (back == std::string::npos)
        return forward;
    if (forward == std::string::npos)
        return back;
    return back > forward ? back : forward;
}

// The extension picks the reader but is replaced by the table's spelling: "a/B.TGA" is opened as
// "a/B.tga". An extension outside the table returns null without calling a reader. Without one,
// each format is tried until a reader succeeds.
Image* ReadByExtension(const std::string& fileName)
{
    size_t separator = SeparatorPosition(fileName);
    size_t dot = fileName.rfind('.');
    // A dot before the last separator belongs to a directory: in "a.b/c" the dot is at 1 and the
    // separator at 3, so there is no extension.
    bool hasExtension =
        dot != std::string::npos && (separator == std::string::npos || dot > separator);
    std::string extension = hasExtension ? fileName.substr(dot) : std::string();
    std::string base = hasExtension ? fileName.substr(0, dot) : fileName;
    for (const Format& format : kFormats) {
        if (hasExtension && !SameTextIgnoringCase(extension, format.extension))
            continue;
        if (Image* image = format.reader(base + format.extension))
            return image;
    }
    return nullptr;
}

// For "art/hero" this tries "art/_hero" first, then "art/hero_".
Image* FindAlphaCompanion(const std::string& fileName)
{
    size_t separator = SeparatorPosition(fileName);
    size_t restStart = separator == std::string::npos ? 0 : separator + 1;
    std::string leading =
        fileName.substr(0, restStart) + kCompanionMark + fileName.substr(restStart);
    if (Image* companion = GetImage(leading, false))
        return companion;
    return GetImage(fileName + kCompanionMark, false);
}

// Both images must have the same size, since one index runs over both arrays. Colour 0xFF112233
// with companion 0xFF808080 gives 0x80112233.
void TakeAlphaFrom(Image* colour, const Image* companion)
{
    int64_t count = int64_t(colour->width) * colour->height;
    for (int64_t i = 0; i < count; ++i)
        colour->bits[i] = (colour->bits[i] & 0x00FFFFFF) | ((companion->bits[i] & 0xFF) << 24);
}

// The top byte of composeColor must be 0, or it would be mixed into the alpha. Pixel 0xFF404040
// with colour 0xFFFFFF becomes 0x40FFFFFF.
void ComposeAlphaOnly(Image* companion, uint32_t composeColor)
{
    int64_t count = int64_t(companion->width) * companion->height;
    for (int64_t i = 0; i < count; ++i)
        companion->bits[i] = ((companion->bits[i] & 0xFF) << 24) | composeColor;
}

}  // namespace

Image::Image() : width(0), height(0), bits(nullptr) {}

Image::~Image()
{
    DeletePixelArray(bits);
}

bool Image::Allocate(int imageWidth, int imageHeight, bool zeroed)
{
    if (imageWidth < 0 || imageHeight < 0 || imageWidth > kMaxSide || imageHeight > kMaxSide)
        return false;
    int64_t count = int64_t(imageWidth) * imageHeight;
    if (count > kMaxPixels)
        return false;
    // One word more than the pixels, so that an image can take the array
    // over with its sentinel after the last pixel instead of copying it.
    uint32_t* pixels = NewPixelArray(size_t(count) + 1, zeroed);
    if (!pixels)
        return false;
    // The old array is freed only once the new one exists, so a failed call leaves the image as it
    // was.
    DeletePixelArray(bits);
    bits = pixels;
    width = imageWidth;
    height = imageHeight;
    return true;
}

uint32_t* Image::TakeBits()
{
    uint32_t* taken = bits;
    bits = nullptr;
    return taken;
}

Image* GetImage(const std::string& fileName, bool lookForAlpha)
{
    return GetImageComposedWith(fileName, lookForAlpha, gAlphaComposeColor);
}

Image* GetImageComposedWith(const std::string& fileName, bool lookForAlpha, uint32_t composeColor)
{
    Image* colour = ReadByExtension(fileName);
    if (!lookForAlpha)
        return colour;
    Image* companion = FindAlphaCompanion(fileName);
    if (!companion)
        return colour;
    if (!colour) {
        ComposeAlphaOnly(companion, composeColor);
        return companion;
    }
    // A companion of another size is dropped and the colour image keeps its own alpha.
    if (colour->width == companion->width && colour->height == companion->height)
        TakeAlphaFrom(colour, companion);
    delete companion;
    return colour;
}

}  // namespace ImageLib
}  // namespace Vell
