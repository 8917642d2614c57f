/*
 * Maps handles to the fonts and device contexts behind them, a handle being the object's own
 * address. One non-recursive mutex guards the maps, so a method holding it must not call another
 * that locks. Fonts are shared, so one that was looked up outlives its removal; a device context
 * is owned here alone, and the pointer from FindDC is good only until RemoveDC.
 */
#include "platform/gdi32/GdiHandles.h"

#include <cstring>

namespace {

LOGFONTA StockLogFont(int which)
{
    LOGFONTA lf{};
    lf.lfCharSet = ANSI_CHARSET;
    if (which == SYSTEM_FONT) {
        // Positive is a cell height, negative a character height.
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
        std::strcpy(lf.lfFaceName, "System");
    } else {
        lf.lfHeight = -11;
        lf.lfWeight = FW_NORMAL;
        std::strcpy(lf.lfFaceName, "MS Shell Dlg");
    }
    return lf;
}

}  // namespace

GdiHandles& GdiHandles::Instance()
{
    // Never destroyed: objects may be deleted by static destructors at exit.
    static GdiHandles* instance = new GdiHandles;
    return *instance;
}

HFONT GdiHandles::AddFont(std::shared_ptr<GdiFont> font)
{
    std::lock_guard<std::mutex> hold(lock_);
    HGDIOBJ handle = font.get();
    fonts_[handle] = std::move(font);
    return static_cast<HFONT>(handle);
}

std::shared_ptr<GdiFont> GdiHandles::FindFont(HGDIOBJ handle)
{
    std::lock_guard<std::mutex> hold(lock_);
    auto it = fonts_.find(handle);
    return it == fonts_.end() ? nullptr : it->second;
}

bool GdiHandles::RemoveFont(HGDIOBJ handle)
{
    std::lock_guard<std::mutex> hold(lock_);
    auto it = fonts_.find(handle);
    if (it == fonts_.end())
        return false;
    // Deleting a stock font succeeds but keeps it, so the handle cached in stockFonts_ stays
    // valid.
    if (!it->second->IsStock())
        fonts_.erase(it);
    return true;
}

HFONT GdiHandles::StockFont(int which)
{
    if (which != SYSTEM_FONT && which != DEFAULT_GUI_FONT)
        return nullptr;
    {
        // The lock is dropped at the end of this block because AddFont takes it again.
        std::lock_guard<std::mutex> hold(lock_);
        auto it = stockFonts_.find(which);
        if (it != stockFonts_.end())
            return it->second;
    }
    HFONT handle = AddFont(std::make_shared<GdiFont>(StockLogFont(which), true));
    std::lock_guard<std::mutex> hold(lock_);
    // emplace leaves an existing entry alone, so racing threads all return the handle stored
    // first.
    auto inserted = stockFonts_.emplace(which, handle);
    if (!inserted.second)
        fonts_.erase(handle);  // another thread made it first
    return inserted.first->second;
}

HDC GdiHandles::AddDC(std::unique_ptr<DeviceContext> dc)
{
    std::lock_guard<std::mutex> hold(lock_);
    HDC handle = reinterpret_cast<HDC>(dc.get());
    dcs_[handle] = std::move(dc);
    return handle;
}

DeviceContext* GdiHandles::FindDC(HDC handle)
{
    std::lock_guard<std::mutex> hold(lock_);
    auto it = dcs_.find(handle);
    return it == dcs_.end() ? nullptr : it->second.get();
}

bool GdiHandles::RemoveDC(HDC handle)
{
    // Declared before the guard, so it is destroyed after the unlock and the context's destructor
    // runs without the lock.
    std::unique_ptr<DeviceContext> doomed;
    std::lock_guard<std::mutex> hold(lock_);
    auto it = dcs_.find(handle);
    if (it == dcs_.end())
        return false;
    doomed = std::move(it->second);
    dcs_.erase(it);
    return true;
}
