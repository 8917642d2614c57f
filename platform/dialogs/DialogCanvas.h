// The back buffer a dialog is painted into: 32-bit pixels, a GDI device
// context over them for text, and the few shapes controls are drawn with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi32/Gdi32.h"

class DialogCanvas {
public:
    static const COLORREF kFace = 0xF0F0F0;
    static const COLORREF kWindow = 0xFFFFFF;
    static const COLORREF kText = 0x000000;
    static const COLORREF kGrayText = 0x6D6D6D;
    static const COLORREF kHighlight = 0xD77800;  // 0x00BBGGRR
    static const COLORREF kHighlightText = 0xFFFFFF;
    static const COLORREF kInactiveHighlight = 0xD9D9D9;
    static const COLORREF kLight = 0xFFFFFF;
    static const COLORREF kShadow = 0xA0A0A0;
    static const COLORREF kDarkShadow = 0x696969;

    DialogCanvas(int width, int height);
    ~DialogCanvas();
    DialogCanvas(const DialogCanvas&) = delete;
    DialogCanvas& operator=(const DialogCanvas&) = delete;

    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const uint32_t* Pixels() const { return pixels_.data(); }

    void Fill(const RECT& rect, COLORREF color);
    // A one-pixel frame: `topLeft` on the top and left edges, `bottomRight`
    // on the others.
    void Frame(const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
    // Text in the selected font and `color`, clipped to `clip`.
    void Text(const RECT& clip, int x, int y, const std::string& text, COLORREF color);
    // DrawTextA inside `rect` with `format`.
    void TextBox(const RECT& rect, const std::string& text, COLORREF color, UINT format);
    void SelectFont(HFONT font);

private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
    HDC dc_;
};
