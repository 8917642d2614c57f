// A small game data tree for tests: every id of the game's resource table in
// a manifest "properties/resources.xml" over a few tiny images, one sound and
// one image-and-widths font, in a temporary folder. Ids can be left out of the
// manifest to make a binder or a group load fail.
#pragma once

#include <set>
#include <string>

#include "support/TestFolder.h"

class GameDataFixture : public TestFolder {
public:
    // Size of the loading bar image (the loader logo is 800 x 600).
    static constexpr int kBarWidth = 400;
    static constexpr int kBarHeight = 24;

    GameDataFixture();
    // Writes the manifest; the left-out names get no entry at all, the broken
    // ones an entry whose file does not exist.
    void WriteManifest(const std::set<std::string>& leftOut = {},
                       const std::set<std::string>& broken = {}) const;
    // The manifest text as WriteManifest writes it.
    std::string ManifestText(const std::set<std::string>& leftOut,
                             const std::set<std::string>& broken) const;
};
