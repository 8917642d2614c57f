// Decoding speed of the image readers: PNG and JPEG beside plain libpng and
// libjpeg reading the same 800 x 600 file, GIF and TGA in pixels per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "framework/media/ImageLib.h"

namespace ImageLib = Vell::ImageLib;

namespace {

// The writers and the readers share this size, so one pass of a reader counts as 800 * 600 =
// 480,000 pixels.
const int kWidth = 800;
const int kHeight = 600;

// Red grows with x, green with y, and blue is the low byte of x ^ y, so neighbouring pixels differ
// while alpha stays 255. At (400, 300) that gives 127, 127 and 188, the word 0xFF7F7FBC.
uint32_t PixelAt(int x, int y)
{
    return 0xFF000000u | static_cast<uint32_t>((x * 255 / kWidth) << 16) |
           static_cast<uint32_t>((y * 255 / kHeight) << 8) | static_cast<uint32_t>((x ^ y) & 0xFF);
}

// Low byte first, as both GIF and TGA store 16-bit numbers: 800 (0x0320) becomes 0x20, 0x03.
// Values must fit 0 to 65535.
void PutWord(std::vector<uint8_t>& bytes, int value)
{
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

std::vector<uint8_t> TgaFile()
{
    // An 18-byte header: type 2 is uncompressed true colour, and the zeros mean no id text, no
    // colour map and an origin at 0.
    std::vector<uint8_t> bytes(12, 0);
    bytes[2] = 2;
    PutWord(bytes, kWidth);
    PutWord(bytes, kHeight);
    bytes.push_back(32);
    // Eight alpha bits plus the bit for rows stored from the top, which matches the order of the
    // loop below.
    bytes.push_back(0x28);
    // Taking the low byte first writes blue, green, red, alpha, the order TGA expects for 32-bit
    // pixels.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<uint8_t>(PixelAt(x, y) >> shift));
    return bytes;
}

// 8-bit codes sent as literals with a clear code before the width would grow.
std::vector<uint8_t> GifFile()
{
    std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(bytes, kWidth);
    PutWord(bytes, kHeight);
    // A global colour table follows, of 2^(7+1) = 256 entries.
    bytes.push_back(0x87);
    bytes.push_back(0);
    bytes.push_back(0);
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<uint8_t>(i));
        bytes.push_back(static_cast<uint8_t>(255 - i));
        bytes.push_back(static_cast<uint8_t>(i / 2));
    }
    bytes.push_back(0x2C);
    PutWord(bytes, 0);
    PutWord(bytes, 0);
    PutWord(bytes, kWidth);
    PutWord(bytes, kHeight);
    bytes.push_back(0);
    // With 8-bit literals the clear code is 256, the end code 257, and codes start 9 bits wide.
    bytes.push_back(8);
    std::vector<uint8_t> data;
    uint32_t buffer = 0;
    int count = 0;
    // Packs 9-bit codes from the lowest bit up and keeps the rest for the next call. The first
    // clear code, 256, emits 0x00 and leaves a single 1 bit waiting.
    auto put = [&](int code) {
        buffer |= static_cast<uint32_t>(code) << count;
        count += 9;
        while (count >= 8) {
            data.push_back(static_cast<uint8_t>(buffer));
            buffer >>= 8;
            count -= 8;
        }
    };
    put(256);
    int sinceClear = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // After 254 literals a decoder has added 253 table entries, 258 to 510. Clearing here
            // keeps it from filling 511, after which it would expect 10-bit codes.
            if (sinceClear == 254) {
                put(256);
                sinceClear = 0;
            }
            put((x + y) & 0xFF);
            ++sinceClear;
        }
    put(257);
    // The last 1 to 7 bits still wait in the buffer; without this byte the end code would be cut
    // short.
    if (count > 0)
        data.push_back(static_cast<uint8_t>(buffer));
    // GIF data travels in blocks of at most 255 bytes, each led by its length: 600 bytes would go
    // as 255, 255 and 90. The zero length after the loop ends the chain.
    for (size_t i = 0; i < data.size(); i += 255) {
        size_t length = std::min<size_t>(255, data.size() - i);
        bytes.push_back(static_cast<uint8_t>(length));
        bytes.insert(bytes.end(), data.begin() + static_cast<long>(i),
                     data.begin() + static_cast<long>(i + length));
    }
    bytes.push_back(0);
    bytes.push_back(0x3B);
    return bytes;
}

class Fixtures {
public:
    Fixtures()
    {
        // It must be a writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/vell-bench-images-XXXXXX";
        folder = mkdtemp(pattern);
        ImageLib::Image image;
        image.Allocate(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                image.bits[y * kWidth + x] = PixelAt(x, y);
        png = folder + "/field.png";
        jpg = folder + "/field.jpg";
        gif = folder + "/field.gif";
        tga = folder + "/field.tga";
        ImageLib::WritePNGImage(png, &image);
        ImageLib::WriteJPEGImage(jpg, &image);
        WriteFile(gif, GifFile());
        WriteFile(tga, TgaFile());
    }
    ~Fixtures()
    {
        // The files go first, since rmdir removes only an empty folder.
        for (const std::string& path : {png, jpg, gif, tga})
            std::remove(path.c_str());
        rmdir(folder.c_str());
    }
    std::string folder, png, jpg, gif, tga;
};

// The static is built on the first call and destroyed at program exit, so the benchmarks share one
// set of files.
Fixtures& Files()
{
    static Fixtures fixtures;
    return fixtures;
}

// The caller owns the image a reader returns. Freeing it is part of the timed work.
void ReadWith(benchmark::State& state, ImageLib::Image* (*reader)(const std::string&),
              const std::string& path)
{
    for (auto _ : state) {
        ImageLib::Image* image = reader(path);
        benchmark::DoNotOptimize(image);
        delete image;
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_PngOurReader(benchmark::State& state)
{
    ReadWith(state, ImageLib::GetPNGImage, Files().png);
}
void BM_JpegOurReader(benchmark::State& state)
{
    ReadWith(state, ImageLib::GetJPEGImage, Files().jpg);
}
void BM_GifOurReader(benchmark::State& state)
{
    ReadWith(state, ImageLib::GetGIFImage, Files().gif);
}
void BM_TgaOurReader(benchmark::State& state)
{
    ReadWith(state, ImageLib::GetTGAImage, Files().tga);
}

void BM_PngPlainLibpng(benchmark::State& state)
{
    std::vector<uint32_t> pixels(kWidth * kHeight);
    std::vector<png_bytep> rows(kHeight);
    // libpng writes through these pointers, so the rows land one after another in a single block
    // of 4-byte pixels.
    for (int y = 0; y < kHeight; ++y)
        rows[y] = reinterpret_cast<png_bytep>(pixels.data() + y * kWidth);
    for (auto _ : state) {
        FILE* file = std::fopen(Files().png.c_str(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_read_info(png, info);
        // Swaps red and blue so that the bytes read as 0xAARRGGBB words. It has to precede
        // png_read_update_info, which fixes the transformations.
        png_set_bgr(png);
        png_read_update_info(png, info);
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_JpegPlainLibjpeg(benchmark::State& state)
{
    std::vector<JSAMPLE> row(kWidth * 3);
    for (auto _ : state) {
        FILE* file = std::fopen(Files().jpg.c_str(), "rb");
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        // The error handler must be set before jpeg_create_decompress, which already reports
        // through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        JSAMPROW rowPointer = row.data();
        // One row buffer is overwritten line by line; jpeg_finish_decompress may only follow once
        // the last line has been read.
        while (info.output_scanline < info.output_height)
            jpeg_read_scanlines(&info, &rowPointer, 1);
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        benchmark::DoNotOptimize(row.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

}  // namespace

BENCHMARK(BM_PngOurReader);
BENCHMARK(BM_PngPlainLibpng);
BENCHMARK(BM_JpegOurReader);
BENCHMARK(BM_JpegPlainLibjpeg);
BENCHMARK(BM_GifOurReader);
BENCHMARK(BM_TgaOurReader);

BENCHMARK_MAIN();
