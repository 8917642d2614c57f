// The GDI entry points: handle checks and argument handling here, the work
// in DeviceContext, GdiFont and TextBlock.
#include "platform/gdi32/Gdi32.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/gdi32/FontLibrary.h"
#include "platform/gdi32/GdiHandles.h"
#include "platform/gdi32/TextBlock.h"
#include "platform/user32/User32.h"

namespace {

const int kLogicalPixelsPerInch = 96;
const int kMeasuringDepth = 32;

VellWindowDCProvider gWindowDCProvider = nullptr;

// The handle table owns the context, so the pointer is good only until the DC is released or
// deleted. Unknown handles give null, which the entry points turn into their own failure values.
DeviceContext* FindDC(HDC dc)
{
    return GdiHandles::Instance().FindDC(dc);
}

std::recursive_mutex& FontLock()
{
    return FontLibrary::Instance().Lock();
}

// A negative length means zero-terminated text. Null text counts as empty whatever length is
// given.
int TextLength(LPCSTR text, int length)
{
    if (!text)
        return 0;
    return length < 0 ? static_cast<int>(std::strlen(text)) : length;
}

}  // namespace

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName)
{
    // Zeroed first, because strncpy writes no terminator when the name fills its limit; the last
    // byte of lfFaceName then stays zero. Without a face name the field stays empty, which the
    // resolver reads as the default sans-serif font.
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

HFONT CreateFontIndirectA(const LOGFONTA* logFont)
{
    if (!logFont)
        return nullptr;
    return GdiHandles::Instance().AddFont(std::make_shared<GdiFont>(*logFont));
}

int GetObjectA(HGDIOBJ object, int size, LPVOID out)
{
    std::shared_ptr<GdiFont> font = GdiHandles::Instance().FindFont(object);
    if (!font)
        return 0;
    const int full = static_cast<int>(sizeof(LOGFONTA));
    // A null buffer asks for the size needed and copies nothing.
    if (!out)
        return full;
    // Clamped at both ends: a size of -5 copies nothing, 10 copies ten bytes, and 1000 copies just
    // the structure.
    const int copied = std::min(std::max(size, 0), full);
    std::memcpy(out, &font->LogFont(), static_cast<size_t>(copied));
    return copied;
}

DWORD GetObjectType(HGDIOBJ object)
{
    // Fonts and contexts are looked up separately, so the handle is tried as one and then as the
    // other.
    if (GdiHandles::Instance().FindFont(object))
        return OBJ_FONT;
    if (DeviceContext* dc = FindDC(static_cast<HDC>(object))) {
        return dc->Target().HasPixels() ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

HGDIOBJ GetStockObject(int which)
{
    return GdiHandles::Instance().StockFont(which);
}

BOOL DeleteObject(HGDIOBJ object)
{
    // A font still selected into a context stays usable by that context; only
    // its handle goes away.
    return GdiHandles::Instance().RemoveFont(object) ? TRUE : FALSE;
}

HDC GetDC(HWND window)
{
    // The provider may decline by returning null; the window then gets a new context that can only
    // measure.
    if (gWindowDCProvider && window) {
        if (HDC dc = gWindowDCProvider(window))
            return dc;
    }
    return GdiHandles::Instance().AddDC(std::unique_ptr<DeviceContext>(new DeviceContext(window)));
}

int ReleaseDC(HWND window, HDC dc)
{
    // The window is not consulted; the handle alone decides what is removed.
    return GdiHandles::Instance().RemoveDC(dc) ? 1 : 0;
}

HDC CreateCompatibleDC(HDC dc)
{
    // Nothing is taken from the given context, not even its font or colours; the new one starts
    // with the default state and no pixels.
    return GdiHandles::Instance().AddDC(std::unique_ptr<DeviceContext>(new DeviceContext()));
}

BOOL DeleteDC(HDC dc)
{
    return GdiHandles::Instance().RemoveDC(dc) ? TRUE : FALSE;
}

HDC VellCreateSurfaceDC(void* bits, int pitch, int width, int height, int bitsPerPixel,
                        uint32_t redMask, uint32_t greenMask, uint32_t blueMask)
{
    // The unique_ptr frees the context if the pixels are refused; on success the handle table
    // takes it over.
    std::unique_ptr<DeviceContext> dc(new DeviceContext());
    if (!dc->AttachPixels(bits, pitch, width, height, bitsPerPixel, redMask, greenMask, blueMask)) {
        return nullptr;
    }
    return GdiHandles::Instance().AddDC(std::move(dc));
}

void VellDeleteSurfaceDC(HDC dc)
{
    GdiHandles::Instance().RemoveDC(dc);
}

void VellSetWindowDCProvider(VellWindowDCProvider provider)
{
    // The latest provider replaces the earlier one, and null brings back plain measuring contexts.
    gWindowDCProvider = provider;
}

const char* VellResolveFontFile(const char* faceName, int weight, BOOL italic)
{
    // The returned pointer refers to this string, so it holds only until the same thread calls
    // again; other threads have their own. The result is an empty string, not null, when no font
    // is found.
    static thread_local std::string file;
    std::lock_guard<std::recursive_mutex> hold(FontLock());
    file = FontLibrary::Instance().Resolve(faceName ? faceName : "", weight, italic != 0).file;
    return file.c_str();
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    DeviceContext* context = FindDC(dc);
    if (!context)
        return nullptr;
    // The font is checked before anything changes, so a bad handle leaves the selection as it was.
    // Only fonts can be selected.
    std::shared_ptr<GdiFont> font = GdiHandles::Instance().FindFont(object);
    if (!font)
        return nullptr;
    // The context receives its own share of the font, which is what keeps it usable after
    // DeleteObject.
    return context->SelectFont(static_cast<HFONT>(object), std::move(font));
}

int GetDeviceCaps(HDC dc, int index)
{
    DeviceContext* context = FindDC(dc);
    if (!context)
        return 0;
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        // The same for both axes, whatever the real screen: a 12-point font comes to 12 * 96 / 72
        // = 16 pixels.
        return kLogicalPixelsPerInch;
    // A context without pixels of its own is the screen's (or one made
    // like it): it measures the screen, as on Windows.
    case HORZRES:
        return context->Target().HasPixels() ? context->Target().Width()
                                             : GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
        return context->Target().HasPixels() ? context->Target().Height()
                                             : GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL:
        return context->Target().HasPixels() ? context->Target().BitsPerPixel() : kMeasuringDepth;
    case PLANES:
        return 1;
    default:
        return 0;
    }
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* context = FindDC(dc);
    // ERROR differs from NULLREGION, so callers can tell a bad handle from a clip that has become
    // empty.
    if (!context)
        return ERROR;
    return context->IntersectClip(RECT{left, top, right, bottom});
}

int GetClipBox(HDC dc, LPRECT rect)
{
    DeviceContext* context = FindDC(dc);
    if (!context || !rect)
        return ERROR;
    return context->ClipBox(*rect);
}

int SaveDC(HDC dc)
{
    DeviceContext* context = FindDC(dc);
    // Save returns at least 1, so 0 is free to mean failure.
    return context ? context->Save() : 0;
}

BOOL RestoreDC(HDC dc, int saved)
{
    DeviceContext* context = FindDC(dc);
    return context && context->Restore(saved) ? TRUE : FALSE;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    DeviceContext* context = FindDC(dc);
    if (!context)
        return CLR_INVALID;
    const COLORREF previous = context->Current().textColor;
    // Keeps the three colour bytes only, so 0x01123456 is stored as 0x123456. It also means
    // CLR_INVALID can't be stored and later read back as if the call had failed.
    context->Current().textColor = color & 0xFFFFFF;
    return previous;
}

COLORREF GetTextColor(HDC dc)
{
    DeviceContext* context = FindDC(dc);
    return context ? context->Current().textColor : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode)
{
    DeviceContext* context = FindDC(dc);
    // Neither valid mode is 0, so a return of 0 can't be confused with a previous mode.
    if (!context || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    const int previous = context->Current().bkMode;
    context->Current().bkMode = mode;
    return previous;
}

int GetBkMode(HDC dc)
{
    DeviceContext* context = FindDC(dc);
    return context ? context->Current().bkMode : 0;
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    DeviceContext* context = FindDC(dc);
    if (!context)
        return CLR_INVALID;
    const COLORREF previous = context->Current().bkColor;
    // Masked like the text colour, for the same reason.
    context->Current().bkColor = color & 0xFFFFFF;
    return previous;
}

COLORREF GetBkColor(HDC dc)
{
    DeviceContext* context = FindDC(dc);
    return context ? context->Current().bkColor : CLR_INVALID;
}

UINT SetTextAlign(HDC dc, UINT align)
{
    DeviceContext* context = FindDC(dc);
    if (!context)
        return GDI_ERROR;
    const UINT previous = context->Current().textAlign;
    // Stored as given; the bits are interpreted only when a run is drawn.
    context->Current().textAlign = align;
    return previous;
}

UINT GetTextAlign(HDC dc)
{
    DeviceContext* context = FindDC(dc);
    return context ? context->Current().textAlign : GDI_ERROR;
}

BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics)
{
    DeviceContext* context = FindDC(dc);
    if (!context || !metrics)
        return FALSE;
    // Font metrics and glyphs come from FreeType faces, so the calls from here on take the font
    // lock before they touch the selected font.
    std::lock_guard<std::recursive_mutex> hold(FontLock());
    *metrics = context->Font().TextMetrics();
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size)
{
    DeviceContext* context = FindDC(dc);
    // Null text is accepted with length 0, which measures as width 0 but still a full line height.
    if (!context || !size || length < 0 || (!text && length > 0))
        return FALSE;
    std::lock_guard<std::recursive_mutex> hold(FontLock());
    size->cx = context->TextWidth(text, length);
    // The height is that of the font's line, not of the characters in the text.
    size->cy = context->Font().TextMetrics().tmHeight;
    return TRUE;
}

BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths)
{
    DeviceContext* context = FindDC(dc);
    // The limit of 0xFF keeps the cast to unsigned char exact and matches the single-byte code
    // page.
    if (!context || !widths || first > last || last > 0xFF)
        return FALSE;
    std::lock_guard<std::recursive_mutex> hold(FontLock());
    for (UINT c = first; c <= last; ++c) {
        // Indexed from the first character, so the caller's array needs last - first + 1 entries:
        // 'A' to 'C' fills 0 to 2.
        widths[c - first] = context->CharAdvance(static_cast<unsigned char>(c));
    }
    return TRUE;
}

BOOL GetCharABCWidthsA(HDC dc, UINT first, UINT last, LPABC widths)
{
    DeviceContext* context = FindDC(dc);
    if (!context || !widths || first > last || last > 0xFF)
        return FALSE;
    std::lock_guard<std::recursive_mutex> hold(FontLock());
    SizedFace* face = context->Font().Face();
    for (UINT c = first; c <= last; ++c) {
        ABC& abc = widths[c - first];
        // Cleared first, so that each entry is defined even when no face could be loaded.
        abc = ABC{0, 0, 0};
        if (!face)
            continue;
        const GlyphImage& glyph = face->Glyph(static_cast<unsigned char>(c));
        abc.abcA = glyph.left;
        abc.abcB = static_cast<UINT>(glyph.width);
        // The three parts add up to the advance: left 1, width 7 and advance 9 leave 1. The value
        // is negative when the glyph reaches past its advance, as width 10 with left 0 and advance
        // 9 gives -1.
        abc.abcC = glyph.advance - glyph.left - glyph.width;
    }
    return TRUE;
}

int GetTextFaceA(HDC dc, int size, LPSTR faceName)
{
    DeviceContext* context = FindDC(dc);
    if (!context)
        return 0;
    std::lock_guard<std::recursive_mutex> hold(FontLock());
    SizedFace* face = context->Font().Face();
    // The family of the face actually loaded, which may differ from the name in the LOGFONT.
    const std::string name = face ? face->FamilyName() : std::string();
    // The size query counts the terminator, while the copy below returns the length without it:
    // "DejaVu Sans" gives 12 here but 11 when copied in full.
    if (!faceName)
        return static_cast<int>(name.size()) + 1;
    // There must be room for the terminator, and with size 0 the subtraction below would turn into
    // a huge size_t.
    if (size <= 0)
        return 0;
    // A short buffer gets a cut but terminated name: size 5 receives "Deja" and returns 4.
    const size_t copied = std::min(name.size(), static_cast<size_t>(size - 1));
    std::memcpy(faceName, name.data(), copied);
    faceName[copied] = '\0';
    return static_cast<int>(copied);
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    DeviceContext* context = FindDC(dc);
    if (!context || length < 0 || (!text && length > 0))
        return FALSE;
    std::lock_guard<std::recursive_mutex> hold(FontLock());
    // No options, rectangle or advances: the run is limited by the context's clip alone and spaced
    // by the font.
    context->DrawTextRun(x, y, 0, nullptr, text, length, nullptr);
    return TRUE;
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                 const INT* dx)
{
    DeviceContext* context = FindDC(dc);
    // The length is unsigned here; a larger value would turn negative in the cast below, and the
    // run would be drawn as empty.
    if (!context || (!text && length > 0) || length > 0x7FFFFFFF)
        return FALSE;
    std::lock_guard<std::recursive_mutex> hold(FontLock());
    context->DrawTextRun(x, y, options, rect, text, static_cast<int>(length), dx);
    return TRUE;
}

int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format)
{
    // Without a parameter block the margins are zero and the tab length can come only from the
    // format word.
    return DrawTextExA(dc, const_cast<LPSTR>(text), length, rect, format, nullptr);
}

int DrawTextExA(HDC dc, LPSTR text, int length, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params)
{
    DeviceContext* context = FindDC(dc);
    if (!context || !rect)
        return 0;
    // From here on the length is a real count, so -1 for zero-terminated text needs no further
    // handling.
    length = TextLength(text, length);
    const int leftMargin = params ? params->iLeftMargin : 0;
    const int rightMargin = params ? params->iRightMargin : 0;
    int tabLength = params ? params->iTabLength : 0;
    // DT_TABSTOP puts the tab length in bits 8 to 15 of the format: 0x0480 means 4. A parameter
    // block takes precedence, even when its tab length is 0.
    if (!params && (format & DT_TABSTOP))
        tabLength = (format >> 8) & 0xFF;
    if (params)
        params->uiLengthDrawn = static_cast<UINT>(length);
    // Empty text skips layout. When measuring, the rectangle collapses onto its top left corner,
    // margins included.
    if (length == 0) {
        if (format & DT_CALCRECT) {
            rect->right = rect->left;
            rect->bottom = rect->top;
        }
        return 0;
    }

    std::lock_guard<std::recursive_mutex> hold(FontLock());
    // The margins narrow only the sides: a rectangle from 10 to 110 with margins of 5 leaves 15 to
    // 105, so lines wrap at 90.
    RECT inner{rect->left + leftMargin, rect->top, rect->right - rightMargin, rect->bottom};
    // Margins wider than the rectangle would make the width negative, so it stops at 0.
    const int wrapWidth = static_cast<int>(std::max<LONG>(0, inner.right - inner.left));
    // Measuring and drawing share this layout, so a calculated rectangle agrees with what is drawn
    // from the same arguments.
    TextBlock block(*context, text, length, format, tabLength, wrapWidth);
    if (format & DT_CALCRECT) {
        // The margins are added back, so that passing the result in again leaves room for the
        // widest line: left 10, margins of 5 and a width of 80 give right 100, whose inner part is
        // 15 to 95. Left and top do not move.
        rect->right = rect->left + leftMargin + block.MaxWidth() + rightMargin;
        rect->bottom = rect->top + block.Height();
        return block.Height();
    }
    block.Draw(inner);
    return block.Height();
}
