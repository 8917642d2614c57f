#pragma once
// The review sheet: every image on a checkerboard with its id, animation
// strips cut into their cels, big pictures shown at half size.
#include <string>
#include <vector>

#include "assets/generator/art/Canvas.h"
#include "assets/generator/art/TextRenderer.h"

namespace Assets {

class PreviewSheet {
public:
    explicit PreviewSheet(const TextRenderer& text);

    void Add(const std::string& label, const Canvas& image, int cols, int rows);
    Canvas Compose() const;

private:
    struct Entry {
        std::string label;
        Canvas picture;  // checkerboard, cels and all, ready to place
    };
    static Canvas Downscale(const Canvas& source, int factor);
    const TextRenderer& mText;
    std::vector<Entry> mEntries;
};

}  // namespace Assets
