// Shared part of the font fuzz targets: an application that keeps its error
// popups to itself, a glyph image, and a pass that measures and draws every
// byte value with the loaded font.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/VellAppBase.h"
#include "framework/media/Graphics.h"
#include "framework/media/ImageFont.h"
#include "framework/media/MemoryImage.h"

namespace fontfuzz {

class QuietApp : public Vell::VellAppBase {
public:
    void ShowFatalPopup(const std::string&) override {}
};

inline QuietApp* App()
{
    static QuietApp* app = new QuietApp();
    return app;
}

const int kGlyphImageWidth = 96;
const int kGlyphImageHeight = 12;
const int kTargetWidth = 160;
const int kTargetHeight = 48;

// A glyph sheet with varied colour and alpha, so blends see real pixels.
inline void FillGlyphImage(Vell::MemoryImage& image)
{
    std::vector<DWORD> bits(kGlyphImageWidth * kGlyphImageHeight);
    for (int y = 0; y < kGlyphImageHeight; ++y)
        for (int x = 0; x < kGlyphImageWidth; ++x)
            bits[y * kGlyphImageWidth + x] =
                (uint32_t((x * 37 + y * 11) & 0xFF) << 24) | uint32_t(x * 0x030507 + y * 0x110000);
    image.SetBits(bits.data(), kGlyphImageWidth, kGlyphImageHeight);
}

// Measures each byte alone and after every other byte, and draws all 256
// bytes as one line at the default size and at one other size. A font whose
// data failed to load goes through the same calls.
inline void Exercise(Vell::ImageFont& font)
{
    std::string all(256, '\0');
    for (int c = 0; c < 256; ++c) {
        all[c] = static_cast<char>(c);
        font.GlyphWidth(static_cast<char>(c));
        font.KernedGlyphWidth(static_cast<char>(c), static_cast<char>(255 - c));
    }
    font.TextWidth(all);
    Vell::MemoryImage target(nullptr);
    target.SetSize(kTargetWidth, kTargetHeight);
    Vell::Graphics g(&target);
    const Vell::Rect clip(0, 0, kTargetWidth, kTargetHeight);
    font.DrawText(&g, 3, font.Ascent(), all, Vell::Color(200, 100, 50, 180), clip);
    font.ChoosePointSize(font.DefaultPointSize() + 3);
    font.DrawText(&g, -20, 30, all, Vell::Color::White, clip);
}

}  // namespace fontfuzz
