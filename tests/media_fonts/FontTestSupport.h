// Fonts made by the tests themselves: a temporary folder, descriptor and
// widths files, a glyph image written with our own PNG writer, and an
// application that records its error popups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/VellAppBase.h"
#include "support/TestFolder.h"

namespace FontTest {

class RecordingApp : public Vell::VellAppBase {
public:
    void ShowFatalPopup(const std::string& text) override { popups.push_back(text); }
    std::vector<std::string> popups;
};

class TempFolder : public TestFolder {
public:
    TempFolder() : TestFolder("vell_fonts") {}
    std::string WriteFile(const std::string& name, const std::string& text) const
    {
        return WriteText(name, text);
    }
};

// Glyph cells of kCellWidth x kCellHeight side by side, cell i filled with
// colours[i] (0xAARRGGBB).
const int kCellWidth = 4;
const int kCellHeight = 6;
std::string WriteGlyphImage(const TempFolder& folder, const std::string& name,
                            const std::vector<uint32_t>& colours);

}  // namespace FontTest
