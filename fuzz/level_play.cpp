// libFuzzer target: what the game and the editor do with a level after
// reading it. The input is a level file; when a reader takes it, every object
// gets a small image of three cels, then a few hundred updates of animation
// run, each object drawn into memory along the way: the game's objects with
// both of its draws, the editor's with its badges, templates animating too.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "editor/level/EditorLevelData.h"
#include "framework/media/Graphics.h"
#include "framework/media/MemoryImage.h"
#include "game/level/GameLevelData.h"

using namespace Tessarine;
using namespace Common;

namespace {

const int kUpdates = 300;
const int kDrawEvery = 50;
const int kScreenSide = 64;
const int kCelSide = 4;
const int kCels = 3;

struct Canvas {
    Vell::MemoryImage screen{nullptr};
    Vell::MemoryImage cels{nullptr};
    Canvas()
    {
        std::vector<DWORD> pixels(kScreenSide * kScreenSide, 0xFF000000);
        screen.SetBits(pixels.data(), kScreenSide, kScreenSide);
        std::vector<DWORD> art(kCelSide * kCels * kCelSide, 0x80FFA040);
        cels.SetBits(art.data(), kCelSide * kCels, kCelSide);
        cels.mNumCols = kCels;
    }
};

void GiveImages(const ObjectList& list, Vell::Image* image)
{
    for (ObjectTemplate* object : list)
        object->Image = image;
}

void PlayInTheGame(const std::string& bytes, Canvas& canvas)
{
    std::istringstream in(bytes, std::ios::binary);
    GameLevelData level;
    if (!level.ReadLevelFrom(in))
        return;
    level.ResolveImages(level.Objects);
    GiveImages(level.Objects, &canvas.cels);
    for (int update = 0; update < kUpdates; update++) {
        level.AnimateObjects();
        if (update % kDrawEvery != 0)
            continue;
        Vell::Graphics g(&canvas.screen);
        for (ObjectTemplate* object : level.Objects) {
            object->Draw(&g, 0.0f, 0.0f);
            object->DrawPrecise(&g, object->X, object->Y);
        }
    }
}

void OpenInTheEditor(const uint8_t* data, size_t size, Canvas& canvas)
{
    const std::string path = fuzzscratch::WriteFile("play.lvq", data, size);
    Corvenal::LevelFile file;
    if (path.empty() || !Corvenal::EditorLevelData::ReadLevel(path, file))
        return;
    Corvenal::EditorLevelData level;
    // The palette animates beside the level: the level's objects stand in.
    for (const auto& object : file.Objects)
        level.NewTemplate()->CopyFrom(object.get());
    level.TakeObjects(file);
    level.ResolveImages(level.Objects);
    GiveImages(level.Objects, &canvas.cels);
    GiveImages(level.Templates, &canvas.cels);
    for (int update = 0; update < kUpdates; update++) {
        level.AnimateAll();
        if (update % kDrawEvery != 0)
            continue;
        Vell::Graphics g(&canvas.screen);
        level.DrawObjects(&g);
        level.DrawTemplates(&g);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Canvas canvas;
    PlayInTheGame(std::string(reinterpret_cast<const char*>(data), size), canvas);
    OpenInTheEditor(data, size, canvas);
    return 0;
}
