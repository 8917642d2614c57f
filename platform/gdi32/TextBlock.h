// The layout of DrawTextA/DrawTextExA: prefix characters, line breaks, word
// wrapping, tab expansion and alignment inside a rectangle.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi32/DeviceContext.h"

class TextBlock {
public:
    // Lays the text out for the context's selected font. `wrapWidth` is used
    // with DT_WORDBREAK; `tabLength` is in average character widths.
    // Call with the font library's lock held.
    TextBlock(DeviceContext& dc, const char* text, int length, UINT format, int tabLength,
              int wrapWidth);

    int LineCount() const { return static_cast<int>(lines_.size()); }
    int LineHeight() const { return lineHeight_; }
    int Height() const { return lineHeight_ * LineCount(); }
    int MaxWidth() const;

    // Draws the lines into `rect` (lock held).
    void Draw(const RECT& rect);

private:
    struct Line {
        std::string text;
        std::vector<size_t> underlined;  // characters marked by a prefix
        int width = 0;
    };

    void SplitLines(const std::string& text, const std::vector<bool>& marked);
    void AddWrapped(Line line);
    int Measure(const std::string& text, size_t count) const;
    int NextTabStop(int x) const;
    void DrawLine(const Line& line, int x, int y, const RECT& clip);

    DeviceContext& dc_;
    UINT format_;
    int tabWidth_ = 0;
    int wrapWidth_;
    int lineHeight_ = 0;
    std::vector<Line> lines_;
};
