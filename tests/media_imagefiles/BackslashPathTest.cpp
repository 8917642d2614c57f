// Manifests name images with Windows separators ("images\\ball.png"); every
// reader and writer must find the file the name means on this file system.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "ImageFixtures.h"
#include "support/PixelNear.h"
#include "support/TestFolder.h"

using Vell::ImageLib::Image;
namespace ImageLib = Vell::ImageLib;

namespace {

const int kWidth = 3;
const int kHeight = 2;
const uint32_t kGrey = 0xFF808080;

bool FileExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

typedef Image* (*Reader)(const std::string&);
typedef bool (*Writer)(const std::string&, Image*);

struct FormatCase {
    const char* extension;
    Reader reader;
    Writer writer;  // null: the test writes the bytes itself
};

const FormatCase kFormats[] = {
    {".tga", ImageLib::GetTGAImage, nullptr},
    {".gif", ImageLib::GetGIFImage, nullptr},
    {".png", ImageLib::GetPNGImage, ImageLib::WritePNGImage},
    {".jpg", ImageLib::GetJPEGImage, ImageLib::WriteJPEGImage},
};

// Puts a kWidth x kHeight grey image at folder/images/ball<extension>,
// through the format's writer with a backslash name when it has one.
void MakeBall(const TestFolder& folder, const FormatCase& format)
{
    const std::string unixName = folder.Path("images/ball") + format.extension;
    if (format.writer) {
        std::unique_ptr<Image> image(MakeSolidImage(kWidth, kHeight, kGrey));
        ASSERT_TRUE(
            format.writer(folder.Root() + "\\images\\ball" + format.extension, image.get()));
        // The writer must have made the file inside images/, not a file
        // whose own name holds backslashes.
        ASSERT_TRUE(FileExists(unixName));
        return;
    }
    if (std::string(format.extension) == ".tga") {
        WriteBytes(unixName,
                   TgaBytes(kWidth, kHeight, std::vector<uint32_t>(kWidth * kHeight, kGrey)));
    } else {
        GifSpec spec;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.globalTable = {0x808080, 0xFFFFFF};
        spec.indices = std::vector<int>(kWidth * kHeight, 0);
        WriteBytes(unixName, GifBytes(spec));
    }
}

}  // namespace

TEST(BackslashPaths, EveryImageFormatIsReadAndWrittenThroughWindowsSeparators)
{
    for (const FormatCase& format : kFormats) {
        SCOPED_TRACE(format.extension);
        TestFolder folder("vell_backslash_images");
        ASSERT_EQ(0, mkdir(folder.Path("images").c_str(), 0755));
        MakeBall(folder, format);

        const std::string windowsName = folder.Root() + "\\images\\ball";
        std::unique_ptr<Image> direct(format.reader(windowsName + format.extension));
        ASSERT_TRUE(direct);
        EXPECT_EQ(kWidth, direct->width);
        EXPECT_EQ(kHeight, direct->height);
        // JPEG may move a channel by a step or two.
        EXPECT_PRED2(IsNear, kGrey, direct->bits[0]);

        std::unique_ptr<Image> byName(ImageLib::GetImage(windowsName, true));
        ASSERT_TRUE(byName);
        EXPECT_EQ(kWidth, byName->width);
    }
}

TEST(BackslashPaths, AnAlphaCompanionIsFoundBehindWindowsSeparators)
{
    TestFolder folder("vell_backslash_images");
    ASSERT_EQ(0, mkdir(folder.Path("images").c_str(), 0755));
    WriteBytes(folder.Path("images/ball.tga"), TgaBytes(1, 1, {0xFF102030}));
    WriteBytes(folder.Path("images/_ball.tga"), TgaBytes(1, 1, {0xFF000040}));
    std::unique_ptr<Image> image(ImageLib::GetImage(folder.Root() + "\\images\\ball", true));
    ASSERT_TRUE(image);
    EXPECT_EQ(0x40102030u, image->bits[0]);
}
