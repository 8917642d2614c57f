// PNG files through libpng: every 8- or 16-bit image arrives as one
// 0xAARRGGBB word per pixel; writing gives 8-bit RGBA files.
#include "framework/media/ImageLib.h"
#include "framework/media/ImageFileBytes.h"

#include <png.h>
#include <sys/stat.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/kernel32/Files.h"

namespace Vell {
namespace ImageLib {

namespace {

const int kBytesPerPixel = 4;
const int kBitDepth = 8;
const png_byte kFillerAlpha = 0xFF;
// Deflate turns one byte into at most 1032.
const int64_t kMostInflateRatio = 1032;
const int64_t kBitsPerByte = 8;

// Everything the long jump of a libpng error must still find. It lives on the
// heap, so nothing set after the jump point is lost when the jump returns.
struct PngReadJob {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::unique_ptr<Image> image;
    std::vector<png_bytep> rows;

    ~PngReadJob()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file)
            std::fclose(file);
    }
};

struct PngWriteJob {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;

    ~PngWriteJob()
    {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file)
            std::fclose(file);
    }
};

void RequestPixelTransforms(png_structp png)
{
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_filler(png, kFillerAlpha, PNG_FILLER_AFTER);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
}

// Whether the rest of the file could inflate into the pixel data the header
// declares (at least width x height x bits per pixel, as stored), so a tiny
// file cannot make the reader allocate a huge image. Call before the
// transforms change the reported layout.
bool FileCanHoldPixels(const PngReadJob& job, png_uint_32 width, png_uint_32 height)
{
    int64_t bitsPerPixel =
        int64_t(png_get_bit_depth(job.png, job.info)) * png_get_channels(job.png, job.info);
    int64_t leastDataBytes = int64_t(width) * height * bitsPerPixel / kBitsPerByte;
    return leastDataBytes <= (BytesLeftInFile(job.file) + 1) * kMostInflateRatio;
}

// Runs inside the jump point; returns false for files it will not read.
bool ReadPng(PngReadJob& job)
{
    png_init_io(job.png, job.file);
    png_read_info(job.png, job.info);
    png_uint_32 width = png_get_image_width(job.png, job.info);
    png_uint_32 height = png_get_image_height(job.png, job.info);
    if (!FileCanHoldPixels(job, width, height))
        return false;
    RequestPixelTransforms(job.png);
    png_read_update_info(job.png, job.info);
    if (png_get_rowbytes(job.png, job.info) != size_t(width) * kBytesPerPixel)
        return false;
    job.image.reset(new Image());
    if (width > static_cast<png_uint_32>(kMaxSide) || height > static_cast<png_uint_32>(kMaxSide) ||
        !job.image->Allocate(static_cast<int>(width), static_cast<int>(height), false))
        return false;
    job.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        job.rows[y] = reinterpret_cast<png_bytep>(job.image->bits + size_t(y) * width);
    png_read_image(job.png, job.rows.data());
    png_read_end(job.png, nullptr);
    return true;
}

}  // namespace

Image* GetPNGImage(const std::string& fileName)
{
    std::unique_ptr<PngReadJob> job(new PngReadJob());
    job->file = VellFileOpen(fileName.c_str(), "rb");
    if (!job->file)
        return nullptr;
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!job->png)
        return nullptr;
    job->info = png_create_info_struct(job->png);
    if (!job->info)
        return nullptr;
    if (setjmp(png_jmpbuf(job->png)))
        return nullptr;
    if (!ReadPng(*job))
        return nullptr;
    return job->image.release();
}

namespace {

bool WritePng(const std::string& fileName, Image* image, bool& opened)
{
    std::unique_ptr<PngWriteJob> job(new PngWriteJob());
    job->file = VellFileOpen(fileName.c_str(), "wb");
    if (!job->file)
        return false;
    opened = true;
    job->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!job->png)
        return false;
    job->info = png_create_info_struct(job->png);
    if (!job->info)
        return false;
    if (setjmp(png_jmpbuf(job->png)))
        return false;
    png_init_io(job->png, job->file);
    png_color_8 significant = {};
    significant.red = significant.green = significant.blue = significant.alpha = kBitDepth;
    png_set_sBIT(job->png, job->info, &significant);
    png_set_IHDR(job->png, job->info, static_cast<png_uint_32>(image->width),
                 static_cast<png_uint_32>(image->height), kBitDepth, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(job->png, job->info);
    png_set_bgr(job->png);
    for (int y = 0; y < image->height; ++y)
        png_write_row(job->png,
                      reinterpret_cast<png_bytep>(image->bits + size_t(y) * image->width));
    png_write_end(job->png, nullptr);
    // The file is only written once it is closed without an error.
    png_destroy_write_struct(&job->png, &job->info);
    job->png = nullptr;
    FILE* file = job->file;
    job->file = nullptr;
    bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    return std::fclose(file) == 0 && flushed;
}

}  // namespace

bool WritePNGImage(const std::string& fileName, Image* image)
{
    if (!image || !image->bits || image->width <= 0 || image->height <= 0)
        return false;
    bool opened = false;
    if (WritePng(fileName, image, opened))
        return true;
    // A file that could not be written whole is not left behind cut short;
    // a device such as /dev/full is no file of ours and stays.
    const std::string path = VellTranslatePath(fileName.c_str());
    struct stat info;
    if (opened && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        std::remove(path.c_str());
    return false;
}

}  // namespace ImageLib
}  // namespace Vell
