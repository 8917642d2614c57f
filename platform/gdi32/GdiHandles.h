// The live GDI objects, by handle. Handles are checked against this table,
// so a stale or foreign handle is refused instead of being dereferenced.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "platform/gdi32/DeviceContext.h"
#include "platform/gdi32/GdiFont.h"

class GdiHandles {
public:
    static GdiHandles& Instance();

    HFONT AddFont(std::shared_ptr<GdiFont> font);
    std::shared_ptr<GdiFont> FindFont(HGDIOBJ handle);
    bool RemoveFont(HGDIOBJ handle);  // false for unknown handles
    HFONT StockFont(int which);       // null for unknown stock ids

    HDC AddDC(std::unique_ptr<DeviceContext> dc);
    DeviceContext* FindDC(HDC handle);
    bool RemoveDC(HDC handle);

private:
    GdiHandles() = default;

    std::mutex lock_;
    std::map<HGDIOBJ, std::shared_ptr<GdiFont>> fonts_;
    std::map<HDC, std::unique_ptr<DeviceContext>> dcs_;
    std::map<int, HFONT> stockFonts_;
};
