// Image files: TGA and GIF read by our own code, PNG and JPEG through libpng
// and libjpeg, each into a plain block of 0xAARRGGBB pixels; PNG and JPEG
// writers for screenshots and image dumps. GetImage finds a file by name with
// or without its extension and merges an optional alpha companion image.
#pragma once

#include <cstdint>
#include <string>

namespace Vell {
namespace ImageLib {

// The most pixels a file may ask for, and the most per side; a small file
// cannot make the readers allocate more than this. Within them, every reader
// also refuses a size the rest of the file could never fill.
const int64_t kMaxPixels = int64_t(1) << 26;
const int kMaxSide = 32767;

class Image {
public:
    Image();
    virtual ~Image();

    // Allocates width x height pixels, all 0 (transparent black) unless a
    // reader that writes every pixel itself passes zeroed = false. False for
    // a size outside the limits above or when memory runs out.
    bool Allocate(int imageWidth, int imageHeight, bool zeroed = true);
    // Hands the pixel array to the caller, who frees it with
    // DeletePixelArray;
    // its width x height pixels are followed by one spare word. The size
    // stays; bits becomes null.
    uint32_t* TakeBits();

    int width;
    int height;
    uint32_t* bits;  // owned; row by row from the top

private:
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
};

// The colour given to an image made from an alpha companion alone.
extern uint32_t gAlphaComposeColor;
const uint32_t kDefaultAlphaComposeColor = 0xFFFFFF;

Image* GetImage(const std::string& fileName, bool lookForAlpha);
// As GetImage with this colour in place of gAlphaComposeColor, for a read
// on another thread than the one that sets it.
Image* GetImageComposedWith(const std::string& fileName, bool lookForAlpha, uint32_t composeColor);
Image* GetTGAImage(const std::string& fileName);
Image* GetGIFImage(const std::string& fileName);
Image* GetPNGImage(const std::string& fileName);
Image* GetJPEGImage(const std::string& fileName);

bool WritePNGImage(const std::string& fileName, Image* image);
bool WriteJPEGImage(const std::string& fileName, Image* image);

}  // namespace ImageLib
}  // namespace Vell
