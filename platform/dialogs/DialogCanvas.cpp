/*
 * Paints dialog shapes and text into one pixel buffer. Fill and Frame write the pixels directly,
 * while text goes through a device context laid over the same memory, so later drawing covers
 * earlier drawing whichever way it was made.
 */
#include "platform/dialogs/DialogCanvas.h"

#include <algorithm>

namespace {

// COLORREF keeps red in the low byte and the pixels keep it in the high one: 0xD77800 becomes
// 0x0078D7.
uint32_t ToPixel(COLORREF c)
{
    return (static_cast<uint32_t>(GetRValue(c)) << 16) |
           (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

}  // namespace

DialogCanvas::DialogCanvas(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * height_, ToPixel(kFace))
{
    // The context draws into this vector's storage, so the vector must not be resized while the
    // context exists.
    dc_ = VellCreateSurfaceDC(pixels_.data(), width_ * 4, width_, height_, 32, 0xFF0000, 0x00FF00,
                              0x0000FF);
    SetBkMode(dc_, TRANSPARENT);
}

DialogCanvas::~DialogCanvas()
{
    VellDeleteSurfaceDC(dc_);
}

void DialogCanvas::Fill(const RECT& rect, COLORREF color)
{
    const int left = std::max<int>(0, rect.left), right = std::min<int>(width_, rect.right);
    const int top = std::max<int>(0, rect.top), bottom = std::min<int>(height_, rect.bottom);
    const uint32_t pixel = ToPixel(color);
    for (int y = top; y < bottom; ++y) {
        std::fill(pixels_.begin() + static_cast<ptrdiff_t>(y) * width_ + left,
                  pixels_.begin() + static_cast<ptrdiff_t>(y) * width_ + right, pixel);
    }
}

void DialogCanvas::Frame(const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    // The right and bottom edges are drawn last and so own the top-right and bottom-left corners.
    Fill(RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    Fill(RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void DialogCanvas::Text(const RECT& clip, int x, int y, const std::string& text, COLORREF color)
{
    // IntersectClipRect can only narrow the clip region; without the restore, each text would
    // shrink the area left for the next.
    SaveDC(dc_);
    IntersectClipRect(dc_, clip.left, clip.top, clip.right, clip.bottom);
    SetTextColor(dc_, color);
    TextOutA(dc_, x, y, text.data(), static_cast<int>(text.size()));
    RestoreDC(dc_, -1);
}

void DialogCanvas::TextBox(const RECT& rect, const std::string& text, COLORREF color, UINT format)
{
    // DrawTextA takes a writable rectangle, so it gets a copy.
    RECT r = rect;
    SetTextColor(dc_, color);
    DrawTextA(dc_, text.data(), static_cast<int>(text.size()), &r, format);
}

void DialogCanvas::SelectFont(HFONT font)
{
    if (font)
        SelectObject(dc_, font);
}
