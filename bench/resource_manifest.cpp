// Reading a manifest of a few hundred records, and loading a group of 200
// small images from it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/core/VellAppBase.h"
#include "framework/media/ImageLib.h"
#include "framework/media/ResourceManager.h"

namespace {

// Only the images become real files. Sounds and fonts are just records in the manifest, so reading
// it handles 200 + 60 + 40 = 300 records.
const int kImageCount = 200;
const int kSoundCount = 60;
const int kFontCount = 40;
// The manifest cuts an image into 2 rows and 2 columns, so a cell is 8 x 8 pixels.
const int kImageSide = 16;

class Fixtures {
public:
    Fixtures()
    {
        char pattern[] = "/tmp/vell_bench_manifest_XXXXXX";
        const char* made = mkdtemp(pattern);
        mFolder = made ? made : "/tmp";
        WriteImages();
        WriteManifest();
    }
    ~Fixtures()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    const std::string& Manifest() const { return mManifest; }

private:
    void WriteImages()
    {
        // One buffer serves all the files. The largest sum, 199 * 977 + 255 * 31 = 202,328, stays
        // below 2^24, so it never reaches the alpha byte, and i * 977 starts every picture at
        // another colour.
        Vell::ImageLib::Image image;
        image.Allocate(kImageSide, kImageSide);
        for (int i = 0; i < kImageCount; ++i) {
            for (int p = 0; p < kImageSide * kImageSide; ++p)
                image.bits[p] = 0xFF000000u | uint32_t(i * 977 + p * 31);
            Vell::ImageLib::WritePNGImage(mFolder + "/img" + std::to_string(i) + ".png", &image);
        }
    }

    void WriteManifest()
    {
        std::string text =
            "<?xml version=\"1.0\"?>\n<ResourceManifest>\n<Resources id=\"Game\">\n"
            "<SetDefaults path=\"" +
            mFolder + "\" idprefix=\"IMAGE_\"/>\n";
        // Every fourth record, 50 of the 200, also carries the animation attributes, so the reader
        // meets both forms.
        for (int i = 0; i < kImageCount; ++i)
            text += "<Image path=\"img" + std::to_string(i) + ".png\" rows=\"2\" cols=\"2\"" +
                    (i % 4 == 0 ? " anim=\"loop\" framedelay=\"3\"" : "") + "/>\n";
        // These records name files that are never written. That works because the loading
        // benchmark asks only for the group "Game"; loading "Other" would need real files.
        text += "</Resources>\n<Resources id=\"Other\">\n<SetDefaults idprefix=\"SOUND_\"/>\n";
        for (int i = 0; i < kSoundCount; ++i)
            text += "<Sound path=\"sounds/s" + std::to_string(i) + "\" volume=\"0.8\"/>\n";
        text += "<SetDefaults idprefix=\"FONT_\"/>\n";
        for (int i = 0; i < kFontCount; ++i)
            text += "<Font path=\"fonts/f" + std::to_string(i) + ".txt\" tags=\"a,b\"/>\n";
        text += "</Resources>\n</ResourceManifest>\n";
        mManifest = mFolder + "/resources.xml";
        FILE* file = std::fopen(mManifest.c_str(), "wb");
        if (file) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
    }

    std::string mFolder;
    std::string mManifest;
};

Fixtures& SharedFixtures()
{
    // Built once, on the first call, so the pictures and the manifest are written a single time
    // for both benchmarks.
    static Fixtures fixtures;
    return fixtures;
}

void BM_ReadManifest(benchmark::State& state)
{
    const std::string& manifest = SharedFixtures().Manifest();
    for (auto _ : state) {
        // A new manager for each pass, so that reading starts with empty tables and does not meet
        // the ids of the pass before.
        Vell::ResourceManager manager(nullptr);
        if (!manager.ReadManifestFile(manifest)) {
            state.SkipWithError(manager.FirstErrorText().c_str());
            return;
        }
        benchmark::DoNotOptimize(manager.mImageMap.size());
    }
    state.SetItemsProcessed(state.iterations() * (kImageCount + kSoundCount + kFontCount));
}
BENCHMARK(BM_ReadManifest)->Unit(benchmark::kMicrosecond);

void BM_LoadGroupOf200Images(benchmark::State& state)
{
    Vell::VellAppBase app;
    Vell::ResourceManager& manager = *app.mResourceManager;
    // Reading the manifest stays outside the loop; only the loading of the group is measured.
    if (!manager.ReadManifestFile(SharedFixtures().Manifest())) {
        state.SkipWithError(manager.FirstErrorText().c_str());
        return;
    }
    for (auto _ : state) {
        if (!manager.LoadGroup("Game")) {
            state.SkipWithError(manager.FirstErrorText().c_str());
            return;
        }
        // Unloading and purging are not timed. Both are needed before the next pass, so that it
        // reads the files again and does not find the pictures already loaded or shared.
        state.PauseTiming();
        manager.UnloadGroup("Game");
        app.PurgeSharedImages();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kImageCount);
}
BENCHMARK(BM_LoadGroupOf200Images)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
