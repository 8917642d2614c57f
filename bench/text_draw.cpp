// Drawing a line of text with a one-layer and a three-layer image font and
// with a system font onto the display's screen image; each result also
// gives the cost of one character ("per_char").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/core/VellAppBase.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/FontData.h"
#include "framework/media/Graphics.h"
#include "framework/media/ImageFont.h"
#include "framework/media/ImageLib.h"
#include "framework/media/SysFont.h"
#include "platform/ddraw/DDrawTestHooks.h"
#include "platform/kernel32/Kernel32.h"

namespace {

// Measures text drawing with Google Benchmark against one shared scene. The first call of Scene()
// builds a TextScene, which starts the application and its display and writes a glyph picture and
// two font descriptions to files. Each benchmark function first checks Ready(), then builds its
// own font and hands it to DrawLines, which holds the timed loop. Scene setup and font loading
// therefore stay outside the measured time.
const char kText[] = "The quick brown fox jumps over the lazy dog 0123456789";
const char kGlyphs[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const int kGlyphWidth = 8;
const int kGlyphHeight = 12;
const int kScreenWidth = 640;
const int kScreenHeight = 480;
const char* const kLayerNames[] = {"Shadow", "Outline", "Main"};

// The size of the array includes its closing zero byte, which is taken off: 26 + 26 + 10 = 62
// glyphs.
int GlyphCount()
{
    return int(sizeof(kGlyphs) - 1);
}

// The display must be initialised before Screen() is used, and mReady records whether that worked.
// The font files are written either way, so Ready() speaks for the display and not for the files.
class TextScene {
public:
    TextScene()
    {
        char pattern[] = "/tmp/vell_bench_text_XXXXXX";
        const char* made = mkdtemp(pattern);
        mFolder = made ? made : "/tmp";
        // The benchmark draws headless on the software display.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        LoadLibraryA("ddraw.dll");
        DDrawTestSetDesktopBitsPerPixel(32);
        mApp.reset(new Vell::VellAppBase());
        mApp->mWidth = kScreenWidth;
        mApp->mHeight = kScreenHeight;
        mApp->mDDInterface = new Vell::DDInterface(mApp.get());
        mReady = mApp->mDDInterface->Init(nullptr, true) == Vell::DDInterface::RESULT_OK;
        WriteGlyphImage();
        WriteFontFiles();
    }
    ~TextScene()
    {
        mApp.reset();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    bool Ready() const { return mReady; }
    Vell::DDImage* Screen() { return mApp->mDDInterface->GetScreenImage(); }
    Vell::VellAppBase* App() { return mApp.get(); }
    std::string Path(const std::string& name) const { return mFolder + "/" + name; }

private:
    void WriteGlyphImage()
    {
        Vell::ImageLib::Image image;
        // One row holds the glyphs side by side: 62 x 8 = 496 pixels wide and 12 high. The
        // rectangles in WriteFontFiles rely on this layout.
        image.Allocate(GlyphCount() * kGlyphWidth, kGlyphHeight);
        // Each third pixel along a row is fully transparent and the others are opaque near-white,
        // with the colour falling by one per column. Glyphs thus mix drawn and skipped pixels and
        // are not one flat colour.
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                image.bits[y * image.width + x] =
                    ((x + y) % 3 == 0) ? 0x00000000u : 0xFF000000u | uint32_t(0x00FFFFFF - x);
        Vell::ImageLib::WritePNGImage(Path("glyphs.png"), &image);
    }

    void WriteFontFiles()
    {
        // The first line holds half a glyph width and the glyph height, "4 12"; the loop then adds
        // a line such as "A 8" for each glyph.
        std::string widths =
            std::to_string(kGlyphWidth / 2) + " " + std::to_string(kGlyphHeight) + "\n";
        std::string characters, rects, sizes;
        for (int i = 0; i < GlyphCount(); ++i) {
            widths += std::string(1, kGlyphs[i]) + " " + std::to_string(kGlyphWidth) + "\n";
            characters += std::string(" \"") + kGlyphs[i] + "\"";
            // Rectangles are x, y, width, height: "B" at index 1 gives (8 0 8 12), and the last
            // glyph at index 61 gives (488 0 8 12), ending exactly at the picture's 496 pixels.
            rects += " (" + std::to_string(i * kGlyphWidth) + " 0 " + std::to_string(kGlyphWidth) +
                     " " + std::to_string(kGlyphHeight) + ")";
            sizes += " " + std::to_string(kGlyphWidth);
        }
        WriteText("widths.txt", widths);
        std::string descriptor;
        int order = 0;
        // The three layers share one picture, one map and one set of widths; they differ in name,
        // base order and offset. The order follows kLayerNames, so Shadow gets 0, Outline 1 and
        // Main 2.
        for (const char* layer : kLayerNames) {
            descriptor += std::string("CreateLayer ") + layer + ";\n";
            descriptor += std::string("LayerSetImage ") + layer + " \"glyphs.png\";\n";
            descriptor += std::string("LayerSetImageMap ") + layer + " (" + characters + ") (" +
                          rects + ");\n";
            descriptor += std::string("LayerSetCharWidths ") + layer + " (" + characters + ") (" +
                          sizes + ");\n";
            descriptor +=
                std::string("LayerSetAscent ") + layer + " " + std::to_string(kGlyphHeight) + ";\n";
            descriptor +=
                std::string("LayerSetBaseOrder ") + layer + " " + std::to_string(order++) + ";\n";
        }
        descriptor += "LayerSetOffset Shadow (2 2);\nLayerSetOffset Outline (1 1);\n";
        WriteText("layers.txt", descriptor);
    }

    // A file that cannot be opened is passed over without a report; the image font benchmarks look
    // at the font's loaded flag before they draw.
    void WriteText(const std::string& name, const std::string& text)
    {
        FILE* file = std::fopen(Path(name).c_str(), "wb");
        if (file) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
    }

    std::string mFolder;
    std::unique_ptr<Vell::VellAppBase> mApp;
    bool mReady = false;
};

// The scene is built on the first call and lives until the program ends, so the benchmarks share
// one application and one display.
TextScene& Scene()
{
    static TextScene scene;
    return scene;
}

// Needs a ready scene, because it draws straight onto the screen image. The font stays the
// caller's and must outlive the call.
void DrawLines(benchmark::State& state, Vell::Font* font)
{
    Vell::Graphics g(Scene().Screen());
    g.SetFont(font);
    g.SetColor(Vell::Color(255, 240, 200));
    const int characters = int(sizeof(kText) - 1);
    int y = 20;
    for (auto _ : state) {
        g.DrawString(kText, 4, y);
        // The line moves down 16 pixels per iteration from 20 to 468, then returns to 20, so 29
        // rows are used in turn and y stays inside the 480 pixel screen.
        y = y >= kScreenHeight - 20 ? 20 : y + 16;
    }
    state.SetItemsProcessed(state.iterations() * characters);
    // The rate counter divides the characters by the elapsed time and the invert flag turns that
    // over, giving seconds per character. The text has 54 characters, spaces included.
    state.counters["per_char"] =
        benchmark::Counter(double(state.iterations()) * characters,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ImageFontOneLayer(benchmark::State& state)
{
    if (!Scene().Ready()) {
        state.SkipWithError("no display");
        return;
    }
    Vell::DDImage* glyphs = Scene().App()->LoadImageFile(Scene().Path("glyphs.png"), true);
    Vell::ImageFont font(glyphs, Scene().Path("widths.txt"));
    // Stopping with an error keeps a font that failed to load from being timed as if it drew text.
    if (!font.fontData->loaded) {
        state.SkipWithError("font did not load");
        return;
    }
    DrawLines(state, &font);
}
BENCHMARK(BM_ImageFontOneLayer);

void BM_ImageFontThreeLayers(benchmark::State& state)
{
    if (!Scene().Ready()) {
        state.SkipWithError("no display");
        return;
    }
    Vell::ImageFont font(Scene().App(), Scene().Path("layers.txt"));
    if (!font.fontData->loaded) {
        state.SkipWithError("font did not load");
        return;
    }
    DrawLines(state, &font);
}
BENCHMARK(BM_ImageFontThreeLayers);

void BM_SystemFont(benchmark::State& state)
{
    if (!Scene().Ready()) {
        state.SkipWithError("no display");
        return;
    }
    // This font is asked for by name and size and uses none of the files the scene wrote.
    Vell::SysFont font(Scene().App(), "SansSerif", 12, 0, false, false, false);
    DrawLines(state, &font);
}
BENCHMARK(BM_SystemFont);

}  // namespace

BENCHMARK_MAIN();
