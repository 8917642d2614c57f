// JPEG files through libjpeg: grey, colour and CMYK files read into opaque
// pixels; writing gives baseline RGB files at quality 80.
#include "framework/media/ImageLib.h"

#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <memory>

#include "platform/kernel32/Files.h"

namespace Vell {
namespace ImageLib {

namespace {

const uint32_t kOpaque = 0xFF000000;
const int kWriteQuality = 80;
const int kRgbComponents = 3;
const int kCmykComponents = 4;
const int kBlockSide = 8;
// Every 8 x 8 block of a Huffman-coded image costs at least one bit of its
// file, so a file of n bytes can hold at most 8n blocks.
const int64_t kMaxBlocksPerByte = 8;
// The decoder's own memory beside the image: a progressive file keeps every
// coefficient until its last scan, 2 bytes per pixel and component. This is
// enough for a 20-megapixel colour photograph.
const long kMaxWorkingBytes = 64L * 1024 * 1024;

// The base member must stay first: the library only knows a pointer to it, and ExitToCaller casts
// that pointer back to the whole struct.
struct JpegErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

// The library's message output, then back to the reader or writer.
void ExitToCaller(j_common_ptr info)
{
    (*info->err->output_message)(info);
    JpegErrorManager* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    // The library expects error_exit not to return. Control resumes at the setjmp in GetJPEGImage
    // or WriteJPEGImage, whose return destroys the job and with it the library state and the file.
    longjmp(manager->jump, 1);
}

// State that must survive the long jump; it lives on the heap.
struct JpegReadJob {
    FILE* file = nullptr;
    JpegErrorManager errors;
    jpeg_decompress_struct info;
    // Set only after jpeg_create_decompress has returned, so an early exit does not make the
    // destructor destroy an info that was never set up.
    bool created = false;
    std::unique_ptr<Image> image;

    ~JpegReadJob()
    {
        if (created)
            jpeg_destroy_decompress(&info);
        if (file)
            std::fclose(file);
    }
};

struct JpegWriteJob {
    FILE* file = nullptr;
    JpegErrorManager errors;
    jpeg_compress_struct info;
    bool created = false;
    // Held by the job rather than by WriteJpeg, because a long jump out of that function would not
    // free a local buffer.
    std::unique_ptr<JSAMPLE[]> row;

    ~JpegWriteJob()
    {
        if (created)
            jpeg_destroy_compress(&info);
        if (file)
            std::fclose(file);
    }
};

uint32_t GreyPixel(const JSAMPLE* sample)
{
    // The multiplication copies the sample into all three colour bytes: 0x80 gives 0xFF808080.
    return kOpaque | sample[0] * 0x010101u;
}

uint32_t RgbPixel(const JSAMPLE* sample)
{
    return kOpaque | (sample[0] << 16) | (sample[1] << 8) | sample[2];
}

// Adobe writes CMYK inverted (0 is full ink); others write it plainly.
uint32_t CmykPixel(const JSAMPLE* sample, bool inverted)
{
    int c = sample[0], m = sample[1], y = sample[2], k = sample[3];
    // Brings plain samples to the inverted form, where 255 means no ink, so the formula below
    // serves both.
    if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    // Black scales each colour: c = 255 with k = 128 gives 128, and k = 0 gives 0 whatever c is.
    int red = c * k / 255;
    int green = m * k / 255;
    int blue = y * k / 255;
    return kOpaque | (red << 16) | (green << 8) | blue;
}

// The component count fixes how far sample moves per pixel: 1, 4 or 3. ReadJpeg has already
// refused other counts, so the last branch can assume RGB.
void ConvertRow(const JSAMPLE* sample, uint32_t* out, JDIMENSION width, int components,
                bool inverted)
{
    if (components == 1) {
        for (JDIMENSION x = 0; x < width; ++x, ++sample)
            out[x] = GreyPixel(sample);
    } else if (components == kCmykComponents) {
        for (JDIMENSION x = 0; x < width; ++x, sample += kCmykComponents)
            out[x] = CmykPixel(sample, inverted);
    } else {
        for (JDIMENSION x = 0; x < width; ++x, sample += kRgbComponents)
            out[x] = RgbPixel(sample);
    }
}

// Must run after jpeg_read_header, which fills in jpeg_color_space, and before
// jpeg_start_decompress, which acts on the choice. The library turns YCCK into CMYK but not CMYK
// into RGB, so CmykPixel does that last step.
void ChooseOutputSpace(jpeg_decompress_struct& info)
{
    if (info.jpeg_color_space == JCS_GRAYSCALE)
        info.out_color_space = JCS_GRAYSCALE;
    else if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
        info.out_color_space = JCS_CMYK;
    else
        info.out_color_space = JCS_RGB;
}

// Returns to the position it found, because jpeg_stdio_src reads on from there. A failure gives
// -1, which DeclaredSizeFits refuses.
int64_t FileBytes(FILE* file)
{
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    long size = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return size;
}

// The size the header declares, against the pixel cap and against what the
// file could ever fill, before the decoder allocates anything for it.
bool DeclaredSizeFits(const jpeg_decompress_struct& info, int64_t fileBytes)
{
    const int64_t width = info.image_width, height = info.image_height;
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return false;
    // Partial blocks at the right and bottom edges count as whole ones. An 8000 x 8000 image has
    // 1000 x 1000 blocks and so needs a file of at least 125000 bytes.
    const int64_t blocks =
        ((width + kBlockSide - 1) / kBlockSide) * ((height + kBlockSide - 1) / kBlockSide);
    return fileBytes >= 0 && blocks <= fileBytes * kMaxBlocksPerByte;
}

// Any library call here may leave by the long jump, skipping the rest of the function. What needs
// freeing therefore belongs to the job or to the library's own pools, not to locals.
bool ReadJpeg(JpegReadJob& job)
{
    jpeg_decompress_struct& info = job.info;
    const int64_t fileBytes = FileBytes(job.file);
    info.mem->max_memory_to_use = kMaxWorkingBytes;
    jpeg_stdio_src(&info, job.file);
    jpeg_read_header(&info, TRUE);
    if (!DeclaredSizeFits(info, fileBytes))
        return false;
    ChooseOutputSpace(info);
    jpeg_start_decompress(&info);
    // Valid only after jpeg_start_decompress, which works out the output size and component count.
    int components = info.output_components;
    if (components != 1 && components != kRgbComponents && components != kCmykComponents)
        return false;
    job.image.reset(new Image());
    if (!job.image->Allocate(static_cast<int>(info.output_width),
                             static_cast<int>(info.output_height)))
        return false;
    // One row of samples from the library's image pool; the library frees it, so there is no
    // release here.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * components, 1);
    bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        uint32_t* out = job.image->bits + size_t(info.output_scanline) * info.output_width;
        if (jpeg_read_scanlines(&info, row, 1) != 1)
            break;
        ConvertRow(row[0], out, info.output_width, components, inverted);
    }
    jpeg_finish_decompress(&info);
    return true;
}

// Expects a non-empty image with pixels, as WriteJPEGImage checks, and an info already created.
// Errors leave by the long jump, not by the return value.
bool WriteJpeg(JpegWriteJob& job, const Image& image)
{
    jpeg_compress_struct& info = job.info;
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = kRgbComponents;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes after, or the
    // defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kWriteQuality, TRUE);
    jpeg_stdio_dest(&info, job.file);
    jpeg_start_compress(&info, TRUE);
    job.row.reset(new JSAMPLE[size_t(image.width) * kRgbComponents]);
    JSAMPROW rows[1] = {job.row.get()};
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* in = image.bits + size_t(y) * image.width;
        JSAMPLE* out = job.row.get();
        // Narrowing to JSAMPLE keeps the low byte of each shift: 0x80112233 is written as 0x11,
        // 0x22, 0x33, and the alpha is dropped.
        for (int x = 0; x < image.width; ++x) {
            *out++ = static_cast<JSAMPLE>(in[x] >> 16);
            *out++ = static_cast<JSAMPLE>(in[x] >> 8);
            *out++ = static_cast<JSAMPLE>(in[x]);
        }
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

}  // namespace

Image* GetJPEGImage(const std::string& fileName)
{
    std::unique_ptr<JpegReadJob> job(new JpegReadJob());
    job->file = VellFileOpen(fileName.c_str(), "rb");
    if (!job->file)
        return nullptr;
    job->info.err = jpeg_std_error(&job->errors.base);
    job->errors.base.error_exit = ExitToCaller;
    // Set before jpeg_create_decompress, since that call can already raise an error. The job
    // pointer was assigned earlier and does not change afterwards, so it is still valid after the
    // jump.
    if (setjmp(job->errors.jump))
        return nullptr;
    jpeg_create_decompress(&job->info);
    job->created = true;
    if (!ReadJpeg(*job))
        return nullptr;
    // Ownership passes to the caller; on the other paths the image dies with the job.
    return job->image.release();
}

bool WriteJPEGImage(const std::string& fileName, Image* image)
{
    // After TakeBits an image keeps its size but has null bits, so the size alone is not enough to
    // check.
    if (!image || !image->bits || image->width <= 0 || image->height <= 0)
        return false;
    std::unique_ptr<JpegWriteJob> job(new JpegWriteJob());
    job->file = VellFileOpen(fileName.c_str(), "wb");
    if (!job->file)
        return false;
    job->info.err = jpeg_std_error(&job->errors.base);
    job->errors.base.error_exit = ExitToCaller;
    if (setjmp(job->errors.jump))
        return false;
    jpeg_create_compress(&job->info);
    job->created = true;
    WriteJpeg(*job, *image);
    // Library state and file are taken out of the job one by one, so its destructor does not
    // release them a second time.
    jpeg_destroy_compress(&job->info);
    job->created = false;
    FILE* file = job->file;
    job->file = nullptr;
    bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    // fclose comes first in the condition so that the file is closed even when the flush failed;
    // either failure makes the result false.
    return std::fclose(file) == 0 && flushed;
}

}  // namespace ImageLib
}  // namespace Vell
