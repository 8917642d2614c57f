// Reading and writing each image format: PNG and JPEG round trips, every PNG
// layout read as 8-bit BGRA, TGA layouts, GIF tables, transparency, interlacing
// and LZW decoding, what the writers refuse, and a write cut short that leaves
// no file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <memory>
#include <png.h>
#include <string>
#include <vector>

#include <unistd.h>

#include "ImageFixtures.h"
#include "support/FileSizeLimit.h"

using Vell::ImageLib::Image;
namespace ImageLib = Vell::ImageLib;

namespace {

// Scrambles the position into all four channels, so alpha varies too and a lossless round trip has
// to keep it. The result compresses badly, which the size-limit test depends on.
uint32_t Noise(int x, int y)
{
    uint32_t v = static_cast<uint32_t>(x * 7919 + y * 104729);
    v ^= v << 13;
    v ^= v >> 17;
    v ^= v << 5;
    return v;
}

// Stays within a byte per channel for the 48 x 32 image used here: red up to 47 * 4 = 188, green
// up to 31 * 4 = 124. Its smooth slopes suit JPEG, which keeps the round-trip error small.
uint32_t Gradient(int x, int y)
{
    return 0xFF000000u | static_cast<uint32_t>((x * 4) << 16) |
           static_cast<uint32_t>((y * 4) << 8) | static_cast<uint32_t>(128);
}

// Shift 24 is alpha, 16 red, 8 green and 0 blue. The int result lets callers subtract two channels
// without unsigned wraparound.
int Channel(uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// Writes a PNG with libpng directly, for layouts our writer never makes.
void WriteRawPng(const std::string& path, int width, int height, int bitDepth, int colourType,
                 int interlace, const std::vector<uint8_t>& rows,
                 const std::vector<png_color>& palette = {},
                 const std::vector<png_byte>& trans = {})
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    // With no handlers given and no jump point set, a libpng error ends the whole test program, so
    // the arguments must describe a valid layout.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, bitDepth, colourType, interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette and its alpha values must be set before png_write_info, which writes them ahead
    // of the image data.
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!trans.empty())
        png_set_tRNS(png, info, trans.data(), static_cast<int>(trans.size()), nullptr);
    png_write_info(png, info);
    // Rows are packed without padding and must all have the same length. Two 1-bit rows of two
    // pixels take 2 bytes in total, so one byte each.
    size_t rowBytes = rows.size() / height;
    // Gives 7 for Adam7 and 1 without interlacing. The whole image is offered in each pass and
    // libpng picks the pixels that belong to it, so the row loop is the same for both.
    int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(rows.data() + y * rowBytes));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void WriteRawJpeg(const std::string& path, int width, int height, int components,
                  J_COLOR_SPACE space, const std::vector<uint8_t>& samples)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler must be in place before jpeg_create_compress, which may already report an
    // error. The standard handler exits the program on a fatal error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = space;
    // The defaults are chosen from the input colour space, so that must be set first. Quality
    // comes after, because jpeg_set_defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y) {
        // One row takes width * components bytes with no padding, so samples must hold height
        // times that many.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + size_t(y) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing writes out the remaining data and must come before the destroy call. The library
    // leaves closing the file to its caller.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

}  // namespace

TEST(PngFiles, RoundTripIsExact)
{
    ImageFolder folder;
    std::unique_ptr<Image> image(MakeImage(37, 23, Noise));
    ASSERT_TRUE(ImageLib::WritePNGImage(folder / "noise.png", image.get()));
    std::unique_ptr<Image> back(ImageLib::GetPNGImage(folder / "noise.png"));
    ASSERT_TRUE(back);
    ASSERT_EQ(37, back->width);
    ASSERT_EQ(23, back->height);
    // Copying both images into vectors compares all 851 pixels at once, alpha included.
    EXPECT_EQ(std::vector<uint32_t>(image->bits, image->bits + 37 * 23),
              std::vector<uint32_t>(back->bits, back->bits + 37 * 23));
}

TEST(PngFiles, AWriteCutShortByAFullDiskLeavesNoFile)
{
    ImageFolder folder;
    std::unique_ptr<Image> image(MakeImage(300, 200, Noise));
    bool written;
    {
        // The limit object lives only in this inner scope, so it is gone before the checks run.
        // The image holds 240000 bytes of noise, far more than compression could bring below 2000.
        FileSizeLimit fullAfter(2000);
        written = ImageLib::WritePNGImage(folder / "cut.png", image.get());
    }
    EXPECT_FALSE(written);
    // A false result is not enough: the partly written file must be gone too, or a later read
    // could pick it up.
    EXPECT_NE(0, access((folder / "cut.png").c_str(), F_OK));
}

TEST(PngFiles, TheWriterStoresRedGreenBlueAlpha)
{
    ImageFolder folder;
    Image image;
    ASSERT_TRUE(image.Allocate(2, 1));
    // Half-transparent red beside opaque blue: the two pixels differ in red, blue and alpha, so a
    // swapped channel shows in the bytes below.
    image.bits[0] = 0x80FF0000;
    image.bits[1] = 0xFF0000FF;
    ASSERT_TRUE(ImageLib::WritePNGImage(folder / "two.png", &image));

    // libpng reads the file here instead of our reader, because a channel swap made by both writer
    // and reader would cancel out in a round trip.
    FILE* file = std::fopen((folder / "two.png").c_str(), "rb");
    ASSERT_TRUE(file);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_read_info(png, info);
    EXPECT_EQ(PNG_COLOR_TYPE_RGB_ALPHA, png_get_color_type(png, info));
    EXPECT_EQ(8, png_get_bit_depth(png, info));
    // Two pixels of four bytes fill the buffer exactly. No transformation is requested, so the row
    // arrives in the file's own byte order.
    uint8_t row[8];
    png_read_row(png, row, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0x00, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF}),
              std::vector<uint8_t>(row, row + 8));
}

TEST(PngFiles, EveryLayoutArrivesAsEightBitBlueGreenRedAlpha)
{
    ImageFolder folder;
    struct Case {
        const char* name;
        int bitDepth;
        int colourType;
        int interlace;
        std::vector<uint8_t> rows;  // 2 x 2 pixels
        std::vector<uint32_t> expected;
    };
    // PNG stores 16-bit samples high byte first, and the expected pixels keep just that byte. The
    // 0x99 low bytes tell this from rounding, which would turn 0x1299 into 0x13 instead of 0x12.
    const std::vector<uint8_t> rgba16 = {
        0x12, 0x99, 0x34, 0x99, 0x56, 0x99, 0xFF, 0xFF, 0xAB, 0, 0xCD, 0, 0xEF, 0, 0x80, 0,
        0x01, 0,    0x02, 0,    0x03, 0,    0x04, 0,    0xFF, 0, 0xFF, 0, 0xFF, 0, 0x00, 0};
    // Expected values are written as alpha, red, green, blue from the high byte down. In the 1-bit
    // case the leftmost pixel is the highest bit: 0x40 starts with bits 0, 1 and gives black,
    // white, while 0x80 gives white, black.
    const Case cases[] = {
        {"grey 8",
         8,
         PNG_COLOR_TYPE_GRAY,
         PNG_INTERLACE_NONE,
         {0x00, 0x40, 0x80, 0xFF},
         {0xFF000000, 0xFF404040, 0xFF808080, 0xFFFFFFFF}},
        {"grey 1",
         1,
         PNG_COLOR_TYPE_GRAY,
         PNG_INTERLACE_NONE,
         {0x40, 0x80},
         {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000}},
        {"grey alpha",
         8,
         PNG_COLOR_TYPE_GRAY_ALPHA,
         PNG_INTERLACE_NONE,
         {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80},
         {0x20101010, 0x40303030, 0x60505050, 0x80707070}},
        {"rgb 8",
         8,
         PNG_COLOR_TYPE_RGB,
         PNG_INTERLACE_NONE,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C}},
        {"rgba 16",
         16,
         PNG_COLOR_TYPE_RGB_ALPHA,
         PNG_INTERLACE_NONE,
         rgba16,
         {0xFF123456, 0x80ABCDEF, 0x04010203, 0x00FFFFFF}},
        {"rgb interlaced",
         8,
         PNG_COLOR_TYPE_RGB,
         PNG_INTERLACE_ADAM7,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C}},
        {"rgba 16 interlaced",
         16,
         PNG_COLOR_TYPE_RGB_ALPHA,
         PNG_INTERLACE_ADAM7,
         rgba16,
         {0xFF123456, 0x80ABCDEF, 0x04010203, 0x00FFFFFF}},
    };
    for (const Case& c : cases) {
        std::string path = folder / (std::string(c.name) + ".png");
        // All cases are 2 x 2, so each rows vector splits into two equal halves whatever the bit
        // depth.
        WriteRawPng(path, 2, 2, c.bitDepth, c.colourType, c.interlace, c.rows);
        std::unique_ptr<Image> image(ImageLib::GetPNGImage(path));
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(c.expected, std::vector<uint32_t>(image->bits, image->bits + 4)) << c.name;
    }
}

// A 2 x 2 image has pixels in just three of the seven Adam7 passes, while 13 x 11 puts pixels in
// each of them. Rows must therefore survive being completed over several passes.
TEST(PngFiles, LargerInterlacedImageReadsEveryRow)
{
    ImageFolder folder;
    const int width = 13;
    const int height = 11;
    std::vector<uint8_t> rows;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red encodes the column and green the row, so a misplaced pixel reveals where it came
            // from. The largest values are 120, 100 and 22, so nothing wraps.
            rows.push_back(static_cast<uint8_t>(x * 10));
            rows.push_back(static_cast<uint8_t>(y * 10));
            rows.push_back(static_cast<uint8_t>(x + y));
        }
    WriteRawPng(folder / "adam7.png", width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7,
                rows);
    std::unique_ptr<Image> image(ImageLib::GetPNGImage(folder / "adam7.png"));
    ASSERT_TRUE(image);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(0xFF000000u | (x * 10) << 16 | (y * 10) << 8 | (x + y),
                      image->bits[y * width + x])
                << x << "," << y;
}

TEST(PngFiles, APaletteWithTransparencyKeepsItsAlpha)
{
    ImageFolder folder;
    // There are two colours but one alpha value. PNG treats palette entries without an alpha value
    // as opaque, so red gets 0x40 and green 0xFF.
    std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}};
    WriteRawPng(folder / "palette.png", 2, 1, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, {0, 1},
                palette, {0x40});
    std::unique_ptr<Image> image(ImageLib::GetPNGImage(folder / "palette.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(0x40FF0000u, image->bits[0]);
    EXPECT_EQ(0xFF00FF00u, image->bits[1]);
}

TEST(JpegFiles, RoundTripStaysWithinTolerance)
{
    ImageFolder folder;
    std::unique_ptr<Image> image(MakeImage(48, 32, Gradient));
    ASSERT_TRUE(ImageLib::WriteJPEGImage(folder / "gradient.jpg", image.get()));
    std::unique_ptr<Image> back(ImageLib::GetJPEGImage(folder / "gradient.jpg"));
    ASSERT_TRUE(back);
    ASSERT_EQ(48, back->width);
    ASSERT_EQ(32, back->height);
    int worst = 0;
    for (int i = 0; i < 48 * 32; ++i) {
        // JPEG stores no alpha, so the reader has to supply full opacity exactly; the tolerance
        // below covers colour alone.
        EXPECT_EQ(0xFFu, back->bits[i] >> 24);
        // The largest error over 1536 pixels and three colour channels is kept, so one bad pixel
        // cannot hide in an average.
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(
                worst, std::abs(Channel(image->bits[i], shift) - Channel(back->bits[i], shift)));
    }
    EXPECT_LE(worst, 12);
}

TEST(JpegFiles, GreyBecomesOpaqueGrey)
{
    ImageFolder folder;
    // One flat 8 x 8 block has no detail for the compression to lose, so exact values can be
    // expected. The single grey sample must be repeated in red, green and blue.
    WriteRawJpeg(folder / "grey.jpg", 8, 8, 1, JCS_GRAYSCALE, std::vector<uint8_t>(64, 0x40));
    std::unique_ptr<Image> image(ImageLib::GetJPEGImage(folder / "grey.jpg"));
    ASSERT_TRUE(image);
    EXPECT_EQ(0xFF404040u, image->bits[0]);
    EXPECT_EQ(0xFF404040u, image->bits[63]);
}

TEST(JpegFiles, CmykIsConvertedRatherThanReadAsRgb)
{
    ImageFolder folder;
    // Adobe-style inverted CMYK for pure red: no cyan, full magenta and
    // yellow, no black.
    std::vector<uint8_t> samples;
    for (int i = 0; i < 64; ++i) {
        // Inverted samples mean 255 is no ink and 0 is full ink, so the order cyan, magenta,
        // yellow, black gives 255, 0, 0, 255.
        const uint8_t red[] = {255, 0, 0, 255};
        samples.insert(samples.end(), red, red + 4);
    }
    WriteRawJpeg(folder / "cmyk.jpg", 8, 8, 4, JCS_CMYK, samples);
    std::unique_ptr<Image> image(ImageLib::GetJPEGImage(folder / "cmyk.jpg"));
    ASSERT_TRUE(image);
    // The margin of 15 on each channel leaves room for lossy compression and for rounding in the
    // conversion; alpha gets none.
    EXPECT_GE(Channel(image->bits[0], 16), 240);
    EXPECT_LE(Channel(image->bits[0], 8), 15);
    EXPECT_LE(Channel(image->bits[0], 0), 15);
    EXPECT_EQ(0xFFu, image->bits[0] >> 24);
}

TEST(ImageWriters, RefuseWhatTheyCannotWrite)
{
    ImageFolder folder;
    // Never given a size, so it has no pixels to write.
    Image empty;
    EXPECT_FALSE(ImageLib::WritePNGImage(folder / "empty.png", &empty));
    EXPECT_FALSE(ImageLib::WriteJPEGImage(folder / "empty.jpg", &empty));
    EXPECT_FALSE(ImageLib::WritePNGImage(folder / "x.png", nullptr));
    std::unique_ptr<Image> image(MakeSolidImage(2, 2, 0xFF000000));
    // The parent folders do not exist, and the writers are expected to fail instead of creating
    // them.
    EXPECT_FALSE(ImageLib::WritePNGImage(folder / "no/such/folder.png", image.get()));
    EXPECT_FALSE(ImageLib::WriteJPEGImage(folder / "no/such/folder.jpg", image.get()));
    // On Linux this device opens normally but refuses each write for lack of space. So small a
    // file may sit in the stdio buffer until it is flushed or closed, so a writer must check those
    // steps as well.
    EXPECT_FALSE(ImageLib::WritePNGImage("/dev/full", image.get()));
    EXPECT_FALSE(ImageLib::WriteJPEGImage("/dev/full", image.get()));
}

TEST(TgaFiles, TheOneLayoutReadsStraightIntoPixels)
{
    ImageFolder folder;
    // The default depth of 32 and descriptor 0x28 mean eight alpha bits and rows from the top
    // down. The pixels can then be compared in the order they were given, and four different alpha
    // values show that alpha is kept.
    folder.WriteBytes("ok.tga", TgaBytes(2, 2, {0x80112233, 0xFF445566, 0x00778899, 0x01AABBCC}));
    std::unique_ptr<Image> image(ImageLib::GetTGAImage(folder / "ok.tga"));
    ASSERT_TRUE(image);
    EXPECT_EQ((std::vector<uint32_t>{0x80112233, 0xFF445566, 0x00778899, 0x01AABBCC}),
              std::vector<uint32_t>(image->bits, image->bits + 4));
}

TEST(TgaFiles, OtherLayoutsAndShortFiles)
{
    ImageFolder folder;
    // Descriptor 0x08 lacks the top-down bit, so its rows would run from the bottom up.
    folder.WriteBytes("bottom.tga", TgaBytes(1, 1, {0xFF000000}, 32, 0x08));
    folder.WriteBytes("rgb24.tga", TgaBytes(1, 1, {0xFF000000}, 24, 0x28));
    // One byte short of the 18-byte header.
    folder.WriteBytes("header.tga", std::vector<uint8_t>(17, 0));
    EXPECT_FALSE(ImageLib::GetTGAImage(folder / "bottom.tga"));
    EXPECT_FALSE(ImageLib::GetTGAImage(folder / "rgb24.tga"));
    EXPECT_FALSE(ImageLib::GetTGAImage(folder / "header.tga"));
    EXPECT_FALSE(ImageLib::GetTGAImage(folder / "missing.tga"));

    // A file shorter than its pixels is refused rather than padded.
    std::vector<uint8_t> shortFile = TgaBytes(4, 4, {0xFFFFFFFF, 0xFFFFFFFF});
    // A 4 x 4 image needs 64 pixel bytes, and this file has 8.
    folder.WriteBytes("short.tga", shortFile);
    EXPECT_FALSE(ImageLib::GetTGAImage(folder / "short.tga"));
}

TEST(GifFiles, IndicesBecomeTableColours)
{
    ImageFolder folder;
    GifSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.globalTable = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    // Root size 2 puts a clear code after each pair of literals, so the reader must also carry on
    // correctly across clears.
    spec.indices = {0, 1, 2, 3, 2, 1};
    folder.WriteBytes("plain.gif", GifBytes(spec));
    std::unique_ptr<Image> image(ImageLib::GetGIFImage(folder / "plain.gif"));
    ASSERT_TRUE(image);
    EXPECT_EQ((std::vector<uint32_t>{0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFF708090,
                                     0xFF405060}),
              std::vector<uint32_t>(image->bits, image->bits + 6));
}

TEST(GifFiles, TheTransparentIndexBecomesTransparentBlackWithALocalTable)
{
    ImageFolder folder;
    GifSpec spec;
    spec.width = 8;
    // With the global table left empty, the colours can come only from this one. Eight entries
    // need indices up to 7, hence root size 3.
    spec.localTable = {0, 0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666, 0x777777};
    spec.rootSize = 3;
    spec.transparentIndex = 5;
    spec.indices = {5, 1, 5, 2, 3, 4, 5, 6};
    folder.WriteBytes("transparent.gif", GifBytes(spec));
    std::unique_ptr<Image> image(ImageLib::GetGIFImage(folder / "transparent.gif"));
    ASSERT_TRUE(image);
    // The result is zero in all four channels, not the table colour 0x555555 with its alpha
    // removed.
    EXPECT_EQ(0u, image->bits[0]);
    EXPECT_EQ(0xFF111111u, image->bits[1]);
    EXPECT_EQ(0u, image->bits[2]);
    EXPECT_EQ(0u, image->bits[6]);
    EXPECT_EQ(0xFF666666u, image->bits[7]);
}

TEST(GifFiles, InterlacedRowsFollowThePasses)
{
    ImageFolder folder;
    GifSpec spec;
    spec.width = 1;
    spec.height = 3;
    spec.interlaced = true;
    spec.globalTable = {0x000000, 0x0000AA, 0x00BB00, 0xCC0000};
    // The first pass takes each eighth row from 0, the second would start at row 4 and finds none,
    // the third starts at row 2 and the last takes the odd rows. A reader must step over the empty
    // pass without using up data.
    spec.indices = {1, 2, 3};  // rows 0, 2 and then 1
    folder.WriteBytes("interlaced.gif", GifBytes(spec));
    std::unique_ptr<Image> image(ImageLib::GetGIFImage(folder / "interlaced.gif"));
    ASSERT_TRUE(image);
    EXPECT_EQ(0xFF0000AAu, image->bits[0]);
    EXPECT_EQ(0xFFCC0000u, image->bits[1]);
    EXPECT_EQ(0xFF00BB00u, image->bits[2]);

    // Ten rows give each of the four passes at least one row, and the first pass two.
    spec.height = 10;
    spec.indices.clear();
    for (int i = 0; i < 10; ++i)
        spec.indices.push_back(i % 4);
    folder.WriteBytes("ten.gif", GifBytes(spec));
    image.reset(ImageLib::GetGIFImage(folder / "ten.gif"));
    ASSERT_TRUE(image);
    // Pass order of rows for height 10: 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    const int rowOrder[] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    const uint32_t colours[] = {0xFF000000, 0xFF0000AA, 0xFF00BB00, 0xFFCC0000};
    // The image is one pixel wide, so a row number is also its index in bits.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(colours[i % 4], image->bits[rowOrder[i]]) << "row " << rowOrder[i];
}

TEST(GifFiles, ARealLzwStringStreamDecodes)
{
    // Codes for "0 0 0 0 0 0" with root size 2: clear, 0, 6 (00), 7 (000), end.
    ImageFolder folder;
    GifSpec spec;
    spec.width = 6;
    spec.globalTable = {0x123456, 0xFFFFFF, 0, 0};
    std::vector<uint8_t> bytes = GifBytes(spec);
    // Replace the code stream after the root size byte.
    size_t root = bytes.size() - 1;
    // Walks back from the trailer to a 2 that follows a 0: the root size byte after the image
    // flags. This relies on the spec keeping its default root size and having neither interlacing
    // nor a local table, which would make the flags nonzero.
    while (bytes[root] != 2 || bytes[root - 1] != 0)
        --root;
    bytes.resize(root + 1);
    // Codes 6 and 7 each arrive before their own table entry exists, so the reader must build it
    // from the previous string plus that string's first pixel. The strings are 1, 2 and 3 pixels
    // long, 6 in total.
    std::vector<uint8_t> codes = PackCodes({{4, 3}, {0, 3}, {6, 3}, {7, 3}, {5, 3}});
    bytes.insert(bytes.end(), codes.begin(), codes.end());
    bytes.push_back(0x3B);
    folder.WriteBytes("lzw.gif", bytes);
    std::unique_ptr<Image> image(ImageLib::GetGIFImage(folder / "lzw.gif"));
    ASSERT_TRUE(image);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(0xFF123456u, image->bits[i]) << i;
}

TEST(GifFiles, AFullTableWithoutAClearStopsAndKeepsWhatWasDecoded)
{
    ImageFolder folder;
    GifSpec spec;
    spec.width = 64;
    spec.height = 100;
    spec.globalTable = {0x000000, 0xFFFFFF, 0x808080, 0x404040};
    std::vector<uint8_t> bytes = GifBytes(spec);
    size_t root = bytes.size() - 1;
    while (bytes[root] != 2 || bytes[root - 1] != 0)
        --root;
    bytes.resize(root + 1);
    // Literal 1 codes with no clear until the table is full, then more.
    std::vector<std::pair<int, int>> codes = {{4, 3}};
    // Codes 0 to 3 are colours, 4 is clear and 5 is end, so 6 is the first free entry.
    int next = 6;
    int width = 3;
    // Kept outside the loop because the first literal after a clear adds no table entry.
    codes.emplace_back(1, width);
    for (int i = 0; i < 5000; ++i) {
        codes.emplace_back(1, width);
        // Filling entries 6 to 4095 takes 4090 codes, so the last 910 of the 5000 arrive with the
        // table full. Together with the first literal this gives the 4091 pixels expected below.
        if (next < 4096) {
            ++next;
            // Follows the reader's width step by step: when next reaches 8 codes grow to 4 bits,
            // at 16 to 5, and so on. They stay at 12 bits once the table is full; a mismatch here
            // would garble the stream.
            if ((next & ((1 << width) - 1)) == 0 && next < 4096)
                ++width;
        }
    }
    std::vector<uint8_t> data = PackCodes(codes);
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.push_back(0x3B);
    folder.WriteBytes("full.gif", bytes);
    std::unique_ptr<Image> image(ImageLib::GetGIFImage(folder / "full.gif"));
    ASSERT_TRUE(image);
    int decoded = 0;
    for (int i = 0; i < 64 * 100; ++i)
        decoded += image->bits[i] == 0xFFFFFFFF;
    EXPECT_EQ(4091, decoded);  // the first literal and one per table entry
    // The image has 6400 pixels, so the end is never decoded and must keep the zero it was
    // allocated with.
    EXPECT_EQ(0u, image->bits[64 * 100 - 1]);
}

TEST(GifFiles, ForbiddenDataGivesBlackOrNothingButNeverACrash)
{
    ImageFolder folder;
    // Neither a global nor a local table is given, so the indices have no colours to look up and
    // both pixels come out opaque black.
    GifSpec noTable;
    noTable.width = 2;
    noTable.indices = {0, 3};
    folder.WriteBytes("notable.gif", GifBytes(noTable));
    std::unique_ptr<Image> image(ImageLib::GetGIFImage(folder / "notable.gif"));
    ASSERT_TRUE(image);
    EXPECT_EQ(0xFF000000u, image->bits[0]);
    EXPECT_EQ(0xFF000000u, image->bits[1]);

    GifSpec shortTable;
    shortTable.width = 2;
    // Root size 8 makes 200 a valid literal although the table has two entries. The index past the
    // end must give black without reading outside the table, while index 1 still finds its colour.
    shortTable.rootSize = 8;
    shortTable.globalTable = {0xFF0000, 0x00FF00};
    shortTable.indices = {1, 200};
    folder.WriteBytes("shorttable.gif", GifBytes(shortTable));
    image.reset(ImageLib::GetGIFImage(folder / "shorttable.gif"));
    ASSERT_TRUE(image);
    EXPECT_EQ(0xFF00FF00u, image->bits[0]);
    EXPECT_EQ(0xFF000000u, image->bits[1]);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    GifSpec zero;
    zero.width = 0;
    // In order: an unknown version, a file whose trailer comes before any image, one that stops
    // inside an extension block, and an otherwise complete file with no width.
    const Case nulls[] = {
        {"signature", {'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0, 0, 0, 0}},
        {"trailer", {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}},
        {"end", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x21, 0xF9, 4, 1}},
        {"zero width", GifBytes(zero)},
    };
    for (const Case& c : nulls) {
        // Each case overwrites the same file, so the name in the failure message is what tells
        // them apart.
        folder.WriteBytes("null.gif", c.bytes);
        EXPECT_FALSE(ImageLib::GetGIFImage(folder / "null.gif")) << c.name;
    }
}
