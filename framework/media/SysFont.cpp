/*
 * Wraps a GDI font: it is created and measured once, then text is drawn through the device context
 * of an image's DirectDraw surface. The height and ascent stored at construction serve later
 * drawing, while widths are measured per call on the application window's context. Drawing briefly
 * gives up the image's surface lock, and takes it again before returning.
 */
#include "framework/media/SysFont.h"

#include <vector>

#include "framework/core/VellAppBase.h"
#include "framework/media/D3DInterface.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/Graphics.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/gdi32/Gdi32.h"
#include "platform/kernel32/Kernel32.h"

namespace Vell {

namespace {

const int kPointsPerInch = 72;
const int kBoldWeight = 700;
const int kRegularWeight = 400;
const UINT kMeasureFormat = DT_NOPREFIX | DT_CALCRECT;

}  // namespace

SysFont::SysFont(VellAppBase* app, const std::string& faceName, int pointSize, int charSet,
                 bool bold, bool italic, bool underline)
    : fontHandle(nullptr), app(app)
{
    HWND window = MeasuringWindow();
    HDC dc = GetDC(window);
    // Points become pixels at the device's vertical resolution: 12 points at 96 pixels per inch
    // give 12 * 96 / 72 = 16. The minus sign below makes GDI match character height instead of
    // cell height.
    const int pixelHeight = MulDiv(pointSize, GetDeviceCaps(dc, LOGPIXELSY), kPointsPerInch);
    fontHandle = CreateFontA(-pixelHeight, 0, 0, 0, bold ? kBoldWeight : kRegularWeight,
                             static_cast<BYTE>(italic), static_cast<BYTE>(underline), 0,
                             static_cast<DWORD>(charSet), OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                             ANTIALIASED_QUALITY, 0, faceName.c_str());
    // Metrics describe the font currently selected, so the font goes in first; the old object goes
    // back before the context is released.
    HGDIOBJ previous = SelectObject(dc, fontHandle);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    ascent = metrics.tmAscent;
    height = metrics.tmHeight;
}

SysFont::SysFont(const SysFont& other) : Font(), fontHandle(nullptr), app(other.app)
{
    // The copy builds its own handle from the description, because each destructor deletes the
    // handle it holds. Height and ascent carry over without measuring again.
    LOGFONTA description = {};
    GetObjectA(other.fontHandle, sizeof(description), &description);
    fontHandle = CreateFontIndirectA(&description);
    height = other.height;
    ascent = other.ascent;
}

SysFont::~SysFont()
{
    DeleteObject(fontHandle);
}

HWND SysFont::MeasuringWindow() const
{
    return app ? app->mHWnd : nullptr;
}

int SysFont::TextWidth(const std::string& text)
{
    HWND window = MeasuringWindow();
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, fontHandle);
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    RECT bounds = {0, 0, 0, 0};
    // DT_CALCRECT grows the rectangle without drawing, and DT_NOPREFIX counts an ampersand as an
    // ordinary character. The length leaves out the added terminator.
    DrawTextExA(dc, buffer.data(), static_cast<int>(text.size()), &bounds, kMeasureFormat, nullptr);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return bounds.right;
}

void SysFont::DrawText(Graphics* g, int x, int y, const std::string& text, const Color& color,
                       const Rect& clipRect)
{
    DDImage* image = g ? dynamic_cast<DDImage*>(g->mDestImage) : nullptr;
    if (!image)
        return;
    IDirectDrawSurface* surface = image->GetSurface();
    if (!surface)
        return;

    // GDI cannot write into a locked surface: step out of the lock for the
    // draw without changing the image's lock count.
    const bool wasLocked = image->mLockCount > 0;
    if (wasLocked)
        surface->Unlock(nullptr);

    // GDI writes behind Direct3D's back: the frame's scene ends first.
    VellAppBase* app = image->mDDInterface ? image->mDDInterface->mApp : nullptr;
    if (app && app->mWidgetManager && image == app->mWidgetManager->mScreenImage && app->Uses3D())
        app->mDDInterface->mD3DInterface->EndFrame();

    HDC dc = nullptr;
    if (SUCCEEDED(surface->GetDC(&dc)) && dc) {
        HGDIOBJ previous = SelectObject(dc, fontHandle);
        SetBkMode(dc, TRANSPARENT);
        // The right and bottom edges are exclusive: x 10 with width 5 admits columns 10 to 14.
        IntersectClipRect(dc, clipRect.mX, clipRect.mY, clipRect.mX + clipRect.mWidth,
                          clipRect.mY + clipRect.mHeight);
        SetTextColor(dc, RGB(color.mRed, color.mGreen, color.mBlue));
        const int drawX = static_cast<int>(x + g->mTransX);
        // TextOutA places the top of the cell by default, so the ascent is taken off: y 20 with
        // ascent 13 starts at row 8, and the last row above the baseline is 20.
        const int drawY = static_cast<int>((y - ascent + 1) + g->mTransY);
        TextOutA(dc, drawX, drawY, text.data(), static_cast<int>(text.size()));
        SelectObject(dc, previous);
        surface->ReleaseDC(dc);
        image->DeleteMemoryCopies();
    }

    if (wasLocked) {
        // DirectDraw requires dwSize before Lock. The new lock may return another address, so the
        // description is refreshed.
        image->mLockedSurfaceDesc.dwSize = sizeof(image->mLockedSurfaceDesc);
        if (FAILED(surface->Lock(nullptr, &image->mLockedSurfaceDesc, DDLOCK_WAIT, nullptr))) {
            // Without the lock the old pointer is stale: forget it, so later
            // surface code finds the image unlocked instead of writing there.
            image->mLockedSurfaceDesc.lpSurface = nullptr;
            image->mLockCount = 0;
        }
    }
}

Font* SysFont::Clone()
{
    return new SysFont(*this);
}

}  // namespace Vell
