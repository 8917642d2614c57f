// tessarine-assets OUT_DIR: writes the whole data tree the game and the
// editor read. Every byte comes from code here, so two runs agree.
#include <cstdio>

#include "assets/generator/art/ArtCatalog.h"
#include "assets/generator/audio/AudioCatalog.h"
#include "assets/generator/data/DataGenerator.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string outDir = argv[1];
    Assets::GenerateArt(outDir);
    Assets::GenerateAudio(outDir);
    Assets::GenerateData(outDir);
    return 0;
}
