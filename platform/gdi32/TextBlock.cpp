/*
 * Lays out text the way DrawText does and paints it through a device context. The constructor does
 * all the layout: it strips prefix characters, SplitLines cuts the text at line breaks, and
 * AddWrapped folds each piece to the wrap width and stores it, measured, in lines_. Draw only
 * positions those stored lines and passes each one to DrawLine. Measure serves both wrapping and
 * underline placement, so its tab rule has to stay the same as the one in DrawLine.
 */
#include "platform/gdi32/TextBlock.h"

#include <algorithm>

namespace {

const int kDefaultTabLength = 8;
const char kPrefix = '&';

}  // namespace

TextBlock::TextBlock(DeviceContext& dc, const char* text, int length, UINT format, int tabLength,
                     int wrapWidth)
    : dc_(dc), format_(format), wrapWidth_(wrapWidth)
{
    const TEXTMETRICA tm = dc.Font().TextMetrics();
    lineHeight_ = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    // Never zero, because NextTabStop divides by it. With no tab length given and an average width
    // of 6, a tab stop comes every 48 units.
    tabWidth_ =
        (tabLength > 0 ? tabLength : kDefaultTabLength) * std::max<int>(1, tm.tmAveCharWidth);

    // Prefix characters: "&x" underlines x, "&&" is one ampersand.
    std::string plain;
    // Runs parallel to plain, one flag per kept character. SplitLines indexes both with the same
    // position.
    std::vector<bool> marked;
    for (int i = 0; i < length; ++i) {
        char c = text[i];
        bool underline = false;
        if (c == kPrefix && !(format & DT_NOPREFIX)) {
            // A lone prefix at the very end has nothing to mark and is dropped.
            if (i + 1 >= length)
                break;
            c = text[++i];
            // "a&bc" gives plain "abc" with only index 1 marked; "&&" gives one unmarked
            // ampersand.
            underline = c != kPrefix;
        }
        plain += c;
        marked.push_back(underline);
    }
    // Comes last because wrapping measures text, which needs tabWidth_.
    SplitLines(plain, marked);
}

void TextBlock::SplitLines(const std::string& text, const std::vector<bool>& marked)
{
    Line current;
    auto finish = [&]() {
        AddWrapped(std::move(current));
        current = Line();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!(format_ & DT_SINGLELINE) && (c == '\r' || c == '\n')) {
            // "\r\n" is one break, while a lone "\r" or "\n" is also one.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            finish();
            continue;
        }
        // Taken before the append, so the size is the index this character is about to get in its
        // own line.
        if (marked[i])
            current.underlined.push_back(current.text.size());
        current.text += c;
    }
    // A trailing break adds no empty line: "a\n" is one line and "a\n\nb" is three. Empty text
    // still gives one line, so the block has a height.
    if (!current.text.empty() || lines_.empty())
        finish();
}

void TextBlock::AddWrapped(Line line)
{
    const bool wrap = (format_ & DT_WORDBREAK) && !(format_ & DT_SINGLELINE);
    while (wrap && line.text.size() > 1 && Measure(line.text, line.text.size()) > wrapWidth_) {
        // Break after the last blank that keeps the line inside the width; a
        // word wider than the width keeps a line of its own.
        size_t breakAt = std::string::npos;
        // Only the first blank of a run is a candidate, and never index 0, so the head is never
        // empty and each pass shortens the line.
        for (size_t i = 1; i < line.text.size(); ++i) {
            if (line.text[i] != ' ' || line.text[i - 1] == ' ')
                continue;
            // With every character 10 wide and a width of 50, "ab cd ef" has candidates at 2 (20)
            // and 5 (50). The later one wins, giving "ab cd" and "ef".
            if (Measure(line.text, i) <= wrapWidth_) {
                breakAt = i;
            } else {
                if (breakAt == std::string::npos)
                    breakAt = i;
                break;
            }
        }
        if (breakAt == std::string::npos)
            break;
        // The blanks at the break belong to neither line, and marks on them are dropped.
        size_t resume = breakAt;
        while (resume < line.text.size() && line.text[resume] == ' ')
            ++resume;
        Line head;
        head.text = line.text.substr(0, breakAt);
        Line tail;
        tail.text = line.text.substr(resume);
        // Marks are indexes into their own line, so those in the tail are rebased. In "ab cd ef",
        // broken at 5 and resumed at 6, a mark at 7 becomes 1.
        for (size_t u : line.underlined) {
            if (u < breakAt)
                head.underlined.push_back(u);
            else if (u >= resume)
                tail.underlined.push_back(u - resume);
        }
        head.width = Measure(head.text, head.text.size());
        lines_.push_back(std::move(head));
        // Only blanks followed the break, so no empty line is added.
        if (tail.text.empty())
            return;
        line = std::move(tail);
    }
    line.width = Measure(line.text, line.text.size());
    lines_.push_back(std::move(line));
}

int TextBlock::NextTabStop(int x) const
{
    // The stop is strictly beyond x: with a tab width of 48, both 48 and 50 go to 96.
    return (x / tabWidth_ + 1) * tabWidth_;
}

int TextBlock::Measure(const std::string& text, size_t count) const
{
    int x = 0;
    for (size_t i = 0; i < count && i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\t' && (format_ & DT_EXPANDTABS))
            x = NextTabStop(x);
        else
            x += dc_.CharAdvance(c);
    }
    return x;
}

int TextBlock::MaxWidth() const
{
    int widest = 0;
    for (const Line& line : lines_)
        widest = std::max(widest, line.width);
    return widest;
}

void TextBlock::DrawLine(const Line& line, int x, int y, const RECT& clip)
{
    DeviceContext::State& state = dc_.Current();
    // The positions below are left edges and line tops, so the context's own alignment is set
    // aside here and put back at the end.
    const UINT savedAlign = state.textAlign;
    state.textAlign = TA_LEFT | TA_TOP;
    const UINT options = (format_ & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    int pen = x;
    size_t start = 0;
    const std::string& s = line.text;
    // Runs one step past the last character so that the final run is drawn too.
    for (size_t i = 0; i <= s.size(); ++i) {
        const bool tab = i < s.size() && s[i] == '\t' && (format_ & DT_EXPANDTABS);
        if (i == s.size() || tab) {
            const int count = static_cast<int>(i - start);
            dc_.DrawTextRun(pen, y, options, &clip, s.data() + start, count, nullptr);
            pen += dc_.TextWidth(s.data() + start, count);
            // Stops count from the line's start, not from the device origin, as in Measure;
            // otherwise underlines would drift away from their characters.
            if (tab)
                pen = x + NextTabStop(pen - x);
            start = i + 1;
        }
    }
    for (size_t u : line.underlined) {
        const int left = x + Measure(s, u);
        const int right = left + dc_.CharAdvance(static_cast<unsigned char>(s[u]));
        const int underlineY = y + dc_.Font().TextMetrics().tmAscent + 1;
        RECT mark{left, underlineY, right, underlineY + 1};
        // The fill is not given the clip rectangle, so the mark is trimmed here: cut at the sides,
        // but skipped entirely if it crosses the top or bottom.
        if (!(format_ & DT_NOCLIP)) {
            mark.left = std::max(mark.left, clip.left);
            mark.right = std::min(mark.right, clip.right);
            if (mark.top < clip.top || mark.bottom > clip.bottom)
                continue;
        }
        if (mark.right > mark.left)
            dc_.FillClipped(mark, state.textColor);
    }
    state.textAlign = savedAlign;
}

void TextBlock::Draw(const RECT& rect)
{
    int y = rect.top;
    // Vertical alignment applies to single-line text only. A 13-high line centred in a 20-high
    // rectangle starts 3 below its top.
    if (format_ & DT_SINGLELINE) {
        if (format_ & DT_VCENTER)
            y = rect.top + (rect.bottom - rect.top - lineHeight_) / 2;
        else if (format_ & DT_BOTTOM)
            y = rect.bottom - lineHeight_;
    }
    for (const Line& line : lines_) {
        int x = rect.left;
        if (format_ & DT_CENTER)
            x = rect.left + (rect.right - rect.left - line.width) / 2;
        else if (format_ & DT_RIGHT)
            x = rect.right - line.width;
        DrawLine(line, x, y, rect);
        y += lineHeight_;
    }
}
