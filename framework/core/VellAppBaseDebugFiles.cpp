// Developer files written into the working folder: numbered screenshots and
// the dump of every live image with its HTML index.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/FileReplace.h"
#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBase.h"
#include "framework/core/VellAppBaseInternal.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/ImageLib.h"
#include "framework/media/MemoryImage.h"
#include "framework/media/TextureGrid.h"
#include "platform/kernel32/Crt.h"
#include "platform/kernel32/Files.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"

namespace Vell {

namespace {

// SaveScreenshot reads the drawing surface back into memory and writes it under the next number in
// the screenshot folder. DumpImageList empties the dump folder, measures the images in mImageSet,
// sorts them by size and writes an HTML index with a picture and a thumbnail beside it. An image's
// position in the sorted list is what ties its table row to its file names. The two texture grid
// helpers at the end also serve the video statistics.
const char* const kScreenshotFolder = "_screenshots";
const char* const kScreenshotPrefix = "image";
const char* const kScreenshotExtension = ".png";
const char* const kDumpFolder = "_dump";
const char* const kDumpIndex = "_dump\\imagelist.html";
const int kThumbSize = 64;
const int kPaletteBytes = 1024;
const int kBytesPerPixel = 4;
const DWORD kDumpFolderRetryMs = 100;
// A folder that still cannot be made after this long never will be (a file
// holds its name, or the working folder is read-only).
const DWORD kDumpFolderGiveUpMs = 3000;

const char* const kNoItem = "&nbsp;";

// What one image holds, in bytes, by kind of storage.
struct ImageUsage {
    MemoryImage* image = nullptr;
    long long bits = 0;
    long long palette = 0;
    long long surface = 0;
    long long texture = 0;
    long long nativeAlpha = 0;
    long long rlAlpha = 0;
    long long rlAdditive = 0;
    long long total = 0;
};

// Apart from textures, sizes are computed from the dimensions and from which pointers are set, not
// asked of the allocations. A 256 x 128 image has n = 32768, so mBits counts 131072 bytes and a
// palette 32768 + 1024 = 33792.
ImageUsage MeasureImage(MemoryImage* image)
{
    ImageUsage usage;
    usage.image = image;
    // Widened before multiplying, so large dimensions cannot overflow an int.
    const long long n = (long long)image->mWidth * image->mHeight;
    if (image->mBits != nullptr)
        usage.bits = kBytesPerPixel * n;
    if (image->mPalette != nullptr)
        usage.palette = n + kPaletteBytes;
    // The surface pointer belongs to DDImage. For other images the cast gives null and the surface
    // counts as 0.
    DDImage* ddImage = dynamic_cast<DDImage*>(image);
    if (ddImage != nullptr && ddImage->mSurface != nullptr)
        usage.surface = kBytesPerPixel * n;
    if (image->mTextureGrid != nullptr)
        usage.texture = TextureGridBytes(image);
    // With a palette, the alpha copy is counted at the fixed palette size; without one, at four
    // bytes per pixel.
    if (image->NativeAlpha != nullptr)
        usage.nativeAlpha = image->mPalette != nullptr ? kPaletteBytes : kBytesPerPixel * n;
    if (image->RLAlpha != nullptr)
        usage.rlAlpha = n;
    if (image->RLAdditive != nullptr)
        usage.rlAdditive = n;
    usage.total = usage.bits + usage.palette + usage.surface + usage.texture + usage.nativeAlpha +
                  usage.rlAlpha + usage.rlAdditive;
    return usage;
}

// The sum's image pointer stays null, so it may go to WriteTotals but not to WriteImageRow, which
// reads the image.
ImageUsage SumUsage(const std::vector<ImageUsage>& usages)
{
    ImageUsage sum;
    for (const ImageUsage& usage : usages) {
        sum.bits += usage.bits;
        sum.palette += usage.palette;
        sum.surface += usage.surface;
        sum.texture += usage.texture;
        sum.nativeAlpha += usage.nativeAlpha;
        sum.rlAlpha += usage.rlAlpha;
        sum.rlAdditive += usage.rlAdditive;
        sum.total += usage.total;
    }
    return sum;
}

// Byte counts with thousands separators; sums over many images can pass
// the range of an int.
std::string Grouped(long long value)
{
    if (value >= 0 && value <= INT_MAX)
        return GroupThousands((int)value);
    std::string digits = std::to_string(value < 0 ? 0 : value);
    std::string result;
    for (size_t i = 0; i < digits.size(); i++) {
        // A comma goes in wherever the digits left are a multiple of three: 4294967296 has ten, so
        // commas come before indexes 1, 4 and 7, giving 4,294,967,296. The test i > 0 prevents a
        // leading comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += ',';
        result += digits[i];
    }
    return result;
}

// Repeats the pairs of kTextureFormats in VellAppBaseDebug.cpp, so a new format has to be added in
// both places. An unknown value gives an empty name, not null, because the caller appends it to a
// string.
const char* TextureFormatName(int format)
{
    switch (format) {
    case 1:
        return "A8R8G8B8";
    case 2:
        return "A4R4G4B4";
    case 4:
        return "R5G6B5";
    case 8:
        return "Palette8";
    default:
        return "";
    }
}

// The HTML index. Writes to a file that could not be opened do nothing.
class DumpWriter {
public:
    explicit DumpWriter(const char* path) : mFile(VellFileOpen(path, "w")) {}
    ~DumpWriter()
    {
        if (mFile != nullptr)
            std::fclose(mFile);
    }
    // The writer owns the open file; a copy would close the same FILE a second time.
    DumpWriter(const DumpWriter&) = delete;
    DumpWriter& operator=(const DumpWriter&) = delete;

    void Write(const std::string& text)
    {
        if (mFile != nullptr)
            std::fputs(text.c_str(), mFile);
    }
    void Line(const std::string& text) { Write(text + "\n"); }
    void Cell(const std::string& content) { Line("<TD>" + content + "</TD>"); }
    // A count of zero is shown as a blank cell, which keeps the columns aligned.
    void CountCell(const char* label, long long bytes)
    {
        Cell(bytes != 0 ? std::string(label) + "<BR>" + Grouped(bytes) : kNoItem);
    }
    void FlagCell(const char* label, bool set) { Cell(set ? label : kNoItem); }

private:
    FILE* mFile;
};

void WriteDumpHeader(DumpWriter& out)
{
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char stamp[64] = {};
    // The text from asctime_r already ends in a newline, so the heading is written with Write and
    // not with Line.
    asctime_r(&local, stamp);
    out.Write("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>");
    out.Write(stamp);
    out.Line("</B></FONT><BR>");
}

// Writes thirteen cells, and WriteTotals has to produce the same number in the same order. The
// index has to be the one given to WriteImageFiles: 7 refers to img0007.png and thumb0007.jpg.
void WriteImageRow(DumpWriter& out, const ImageUsage& usage, int index)
{
    MemoryImage* image = usage.image;
    out.Line("<TR>");
    out.Line(
        FormatString("<TD><A HREF=img%04d.png><IMG SRC=thumb%04d.jpg WIDTH=%d HEIGHT=%d></A></TD>",
                     index, index, kThumbSize, kThumbSize));
    out.Line(FormatString("<TD ALIGN=RIGHT>%d x %d<BR>%s bytes</TD>", image->mWidth, image->mHeight,
                          Grouped(usage.total).c_str()));
    out.CountCell("mBits", usage.bits);
    out.CountCell("Palletized", usage.palette);
    out.CountCell("DDSurface", usage.surface);
    // Tests the grid and not its byte count, so a grid that holds 0 bytes still shows its format.
    if (image->mTextureGrid != nullptr)
        out.Cell(std::string("Texture<BR>") + TextureFormatName(TextureGridFormat(image)) + "<BR>" +
                 Grouped(usage.texture));
    else
        out.Cell(kNoItem);
    out.FlagCell("Volatile", image->Volatile);
    out.FlagCell("Forced", image->Forced);
    out.FlagCell("HasAlpha", image->HasAlpha);
    out.FlagCell("HasTrans", image->HasTrans);
    out.CountCell("NativeAlpha", usage.nativeAlpha);
    out.CountCell("RLAlpha", usage.rlAlpha);
    out.CountCell("RLAdditive", usage.rlAdditive);
    out.Line("</TR>");
}

void WriteTotals(DumpWriter& out, const ImageUsage& sum)
{
    out.Cell("Totals");
    for (long long bytes : {sum.total, sum.bits, sum.palette, sum.surface, sum.texture})
        out.Cell(Grouped(bytes));
    // Four blanks stand under the Volatile, Forced, HasAlpha and HasTrans columns, which have no
    // sum.
    for (int i = 0; i < 4; i++)
        out.Cell(kNoItem);
    for (long long bytes : {sum.nativeAlpha, sum.rlAlpha, sum.rlAdditive})
        out.Cell(Grouped(bytes));
}

// The full picture and a 64 x 64 sample of it, from a copy so that the
// image itself keeps its storage as it was.
void WriteImageFiles(MemoryImage* image, int index)
{
    MemoryImage copy(*image);
    const int width = copy.mWidth;
    const int height = copy.mHeight;
    // Pixels are requested only for an image with an area, since an empty one has nothing to
    // sample or copy.
    const DWORD* bits = width > 0 && height > 0 ? copy.GetBits() : nullptr;
    if (bits == nullptr)
        return;

    ImageLib::Image thumb;
    if (thumb.Allocate(kThumbSize, kThumbSize)) {
        for (int y = 0; y < kThumbSize; y++) {
            // Samples the middle of each cell. For a height of 256, row 0 reads (0.5 * 256) / 64 =
            // 2 and row 63 reads 254. As y + 0.5 stays below 64, the result stays below the
            // height, even for an image one pixel high. Width and height scale separately, so the
            // proportions are not kept.
            const int sourceY = (int)((y + 0.5) * height) / kThumbSize;
            for (int x = 0; x < kThumbSize; x++) {
                const int sourceX = (int)((x + 0.5) * width) / kThumbSize;
                thumb.bits[y * kThumbSize + x] = bits[(size_t)sourceY * width + sourceX];
            }
        }
        std::string name = FormatString("%s\\thumb%04d.jpg", kDumpFolder, index);
        ImageLib::WriteJPEGImage(VellTranslatePath(name.c_str()), &thumb);
    }

    ImageLib::Image full;
    // Separate from the thumbnail: if that could not be allocated, the full picture is still
    // tried.
    if (full.Allocate(width, height)) {
        std::memcpy(full.bits, bits, (size_t)width * height * sizeof(DWORD));
        std::string name = FormatString("%s\\img%04d.png", kDumpFolder, index);
        ImageLib::WritePNGImage(VellTranslatePath(name.c_str()), &full);
    }
}

// Deleting the old folder may still be pending, so its creation is retried
// for a while; false when it never succeeds.
bool RecreateDumpFolder()
{
    DeleteFolderTree(kDumpFolder);
    const DWORD start = GetTickCount();
    // _mkdir fails while the old folder exists, so success also shows that its numbered files are
    // gone. Tries are 100 ms apart until 3000 ms have passed, and the unsigned tick difference
    // survives a wrap of the counter.
    while (_mkdir(kDumpFolder) != 0) {
        if (GetTickCount() - start >= kDumpFolderGiveUpMs)
            return false;
        Sleep(kDumpFolderRetryMs);
    }
    return true;
}

// The number n of a name "image<n>.png", or -1 when the name has none.
int ScreenshotNumber(const char* name)
{
    const size_t prefixLength = std::strlen(kScreenshotPrefix);
    if (std::strncmp(name, kScreenshotPrefix, prefixLength) != 0)
        return -1;
    const char* digits = name + prefixLength;
    char* end = nullptr;
    // Parsing stops at the first non-digit, so "image12.png" gives 12. An overflowing number comes
    // back as the largest long long and is rejected by the range test, which also excludes INT_MAX
    // so that the caller can add 1.
    long long number = std::strtoll(digits, &end, 10);
    if (end == digits || number < 0 || number >= INT_MAX)
        return -1;
    return (int)number;
}

// Starts at 0, so a missing or empty folder leads to image1.png, and the -1 of an unrelated name
// never wins. Gaps are not filled: with image1 and image5 present, the next is image6.
int LargestScreenshotNumber()
{
    int largest = 0;
    std::string pattern = std::string(kScreenshotFolder) + "/*" + kScreenshotExtension;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return largest;
    do {
        largest = std::max(largest, ScreenshotNumber(found.cFileName));
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return largest;
}

}  // namespace

int TextureGridBytes(MemoryImage* image)
{
    return image->mTextureGrid != nullptr ? image->mTextureGrid->mTextureBytes : 0;
}

// Returns 0 when there is no grid, a value that has no entry among the format names.
int TextureGridFormat(MemoryImage* image)
{
    return image->mTextureGrid != nullptr ? image->mTextureGrid->mTextureFormat : 0;
}

void VellAppBase::SaveScreenshot()
{
    if (mDDInterface == nullptr || mDDInterface->mDrawSurface == nullptr)
        return;
    // The result is ignored because the folder usually exists already. If it could not be made,
    // the save below fails and is reported.
    _mkdir(kScreenshotFolder);
    std::string name = std::string(kScreenshotFolder) + "/" + kScreenshotPrefix +
                       FormatString("%d", LargestScreenshotNumber() + 1) + kScreenshotExtension;

    // Detached from the display, the drawing surface can be read back even
    // while the display runs in 3D.
    IDirectDrawSurface* surface = mDDInterface->mDrawSurface;
    // Taken from inside a paint pass (a widget's draw asks for it), the
    // drawing surface is still locked by the pass and would refuse the
    // read-back: the pass's lock is let go meanwhile and taken again.
    DDImage* screen = mDDInterface->GetScreenImage();
    // Counts the locks released, so that the same number is taken again once the pixels have been
    // read.
    int passLocks = 0;
    for (; screen != nullptr && screen->mLockCount > 0; ++passLocks)
        screen->UnlockSurface();
    mDDInterface->mDrawSurface = nullptr;
    ImageLib::Image frame;
    {
        // The inner block destroys the wrapper before mDrawSurface is set back. The pixels are
        // copied into frame because they are needed after the wrapper is gone.
        DDImage wrapper(mDDInterface);
        wrapper.SetSurface(surface);
        const DWORD* bits = wrapper.GetBits();
        if (bits != nullptr && frame.Allocate(wrapper.mWidth, wrapper.mHeight))
            std::memcpy(frame.bits, bits, (size_t)wrapper.mWidth * wrapper.mHeight * sizeof(DWORD));
        wrapper.ReleaseSurface();
    }
    mDDInterface->mDrawSurface = surface;
    for (; passLocks > 0; --passLocks)
        screen->LockSurface();

    // Covers both a failed read-back and a failed allocation. It comes after the surface and the
    // locks are restored, so returning here leaves the display as it was.
    if (frame.bits == nullptr)
        return;
    // Through a temporary file, so a full disk never leaves half a picture.
    const bool saved = ReplaceFileBy(name, [&frame](const std::string& temporary) {
        return ImageLib::WritePNGImage(VellTranslatePath(temporary.c_str()), &frame);
    });
    if (!saved)
        ReportWriteFailure("The screenshot could not be saved to " + name + ".");
    ResetTiming(false);
}

bool VellAppBase::DumpImageList()
{
    if (!RecreateDumpFolder()) {
        ShowMessageBox(
            "The image dump could not create the folder \"_dump\" in the working folder.",
            "Image Dump", MB_OK | MB_ICONERROR);
        return false;
    }

    // Measuring comes first for the whole set, because the sort and the grand total above the
    // table need the sizes before a row is written.
    std::vector<ImageUsage> usages;
    for (MemoryImage* image : mImageSet)
        usages.push_back(MeasureImage(image));
    // Largest first; images of equal size keep the order of mImageSet.
    std::stable_sort(usages.begin(), usages.end(),
                     [](const ImageUsage& a, const ImageUsage& b) { return a.total > b.total; });
    const ImageUsage sum = SumUsage(usages);

    DumpWriter out(kDumpIndex);
    WriteDumpHeader(out);
    out.Write("Total Image Allocation: " + Grouped(sum.total) + " bytes<BR>");
    out.Write("<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>");
    for (size_t i = 0; i < usages.size(); i++) {
        // The same i goes to both calls, since the row links to the files by that number.
        WriteImageRow(out, usages[i], (int)i);
        WriteImageFiles(usages[i].image, (int)i);
    }
    WriteTotals(out, sum);
    out.Line("</TABLE></CENTER></BODY></HTML>");
    return true;
}

}  // namespace Vell
