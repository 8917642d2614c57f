/*
 * Builds a small but complete game data tree on disk when the fixture is constructed: folders
 * first, then the images, the font widths and the sound, and last the manifest that points at
 * them. The manifest is generated from the game's own resource table, and the prefix of each name
 * decides which kind of element it becomes, so many ids share one tiny file. A test that needs a
 * failing load writes the manifest again with some names left out or broken, while the files on
 * disk stay as they are.
 */
#include "tests/game_core/GameDataFixture.h"

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "framework/media/ImageLib.h"
#include "game/app/GameResources.h"

using namespace Tessarine;

namespace {

// Appends the low bytes of the value, lowest first, as WAV headers and samples need them: 8000 is
// 0x1F40, so four bytes of it come out as 40 1F 00 00.
void PutLE(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void WritePng(const std::string& path, int width, int height, uint32_t (*colour)(int, int))
{
    Vell::ImageLib::Image image;
    image.Allocate(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.bits[y * width + x] = colour(x, y);
    Vell::ImageLib::WritePNGImage(path, &image);
}

std::string WavBytes()
{
    const int rate = 8000, samples = 400;
    std::string data;
    // The detour over int16_t and uint16_t keeps the two's complement bits of a negative sample:
    // -1 becomes 0xFFFF and is written as FF FF.
    for (int i = 0; i < samples; ++i)
        PutLE(data, static_cast<uint16_t>(int16_t(3000 * std::sin(i * 0.3))), 2);
    std::string bytes = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. With 400 samples of 2 bytes it is 836, in a file of 844 bytes.
    PutLE(bytes, uint32_t(36 + data.size()), 4);
    bytes += "WAVEfmt ";
    PutLE(bytes, 16, 4);
    PutLE(bytes, 1, 2);
    PutLE(bytes, 1, 2);
    PutLE(bytes, rate, 4);
    PutLE(bytes, rate * 2, 4);
    PutLE(bytes, 2, 2);
    PutLE(bytes, 16, 2);
    bytes += "data";
    PutLE(bytes, uint32_t(data.size()), 4);
    return bytes + data;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// A broken entry points into "missing/", a folder the constructor does not create. A broken font
// still names the real glyph image, so its widths file is the one thing it lacks. A name that
// starts with neither IMAGE_ nor SOUND_ is written as a font.
std::string Entry(const std::string& name, bool broken)
{
    std::string file = broken ? "missing/" + name : std::string();
    if (StartsWith(name, "IMAGE_")) {
        if (file.empty())
            file = name == "IMAGE_LOADER_BAR"    ? "images/bar.png"
                   : name == "IMAGE_LOADER_LOGO" ? "images/logo.png"
                                                 : "images/small.png";
        return "<Image path=\"" + file + "\" id=\"" + name + "\"/>\n";
    }
    if (StartsWith(name, "SOUND_"))
        return "<Sound path=\"" + (file.empty() ? std::string("sounds/tone") : file) + "\" id=\"" +
               name + "\"/>\n";
    return "<Font path=\"" + (file.empty() ? std::string("fonts/w.txt") : file) +
           "\" image=\"fonts/glyphs.png\" id=\"" + name + "\"/>\n";
}

}  // namespace

GameDataFixture::GameDataFixture() : TestFolder("game_data")
{
    for (const char* sub : {"images", "sounds", "fonts", "properties", "data", "music"})
        std::filesystem::create_directories(Path(sub));
    WritePng(Path("images/bar.png"), kBarWidth, kBarHeight, [](int, int) { return 0xFF20C040u; });
    WritePng(Path("images/logo.png"), 800, 600,
             [](int x, int y) { return y < 300 ? 0xFF102040u : 0xFF401020u; });
    WritePng(Path("images/small.png"), 8, 8, [](int, int) { return 0xFFFFFFFFu; });
    // The two halves, each 4 pixels wide, match the widths of 4 that fonts/w.txt gives A and B,
    // and their colours tell the glyphs apart.
    WritePng(Path("fonts/glyphs.png"), 8, 6,
             [](int x, int) { return x < 4 ? 0xFFFF0000u : 0xFF00FF00u; });
    WriteText("fonts/w.txt", "3 6\nA 4\nB 4\n");
    WriteText("sounds/tone.wav", WavBytes());
    WriteManifest();
}

std::string GameDataFixture::ManifestText(const std::set<std::string>& leftOut,
                                          const std::set<std::string>& broken) const
{
    std::string groups[3];
    for (int id = 0; id < GAME_RESOURCE_COUNT; id++) {
        std::string name = ResourceName(id);
        // Leaving out is tested first, so a name in both sets gets no entry.
        if (leftOut.count(name) != 0)
            continue;
        int group = id == FONT_DEFAULT ? 0 : id <= IMAGE_LOADER_LOGO ? 1 : 2;
        groups[group] += Entry(name, broken.count(name) != 0);
    }
    return "<?xml version=\"1.0\"?>\n<ResourceManifest>\n"
           "<Resources id=\"Init\">\n" +
           groups[0] +
           "</Resources>\n"
           "<Resources id=\"FormLoading\">\n" +
           groups[1] +
           "</Resources>\n"
           "<Resources id=\"Game\">\n" +
           groups[2] +
           "</Resources>\n"
           "</ResourceManifest>\n";
}

void GameDataFixture::WriteManifest(const std::set<std::string>& leftOut,
                                    const std::set<std::string>& broken) const
{
    WriteText("properties/resources.xml", ManifestText(leftOut, broken));
}
