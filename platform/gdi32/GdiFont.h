// A GDI font object (what an HFONT names): the LOGFONT it was made from and
// the sized face that draws it.
#pragma once

#include "platform/gdi32/Gdi32.h"
#include "platform/gdi32/SizedFace.h"

class GdiFont {
public:
    explicit GdiFont(const LOGFONTA& logFont, bool stock = false);

    const LOGFONTA& LogFont() const { return logFont_; }
    bool IsStock() const { return stock_; }

    // The face, resolved on first use; null when no font is installed. Call
    // with the font library's lock held.
    SizedFace* Face();

    // Text metrics as GetTextMetricsA reports them (lock held).
    TEXTMETRICA TextMetrics();

private:
    LOGFONTA logFont_;
    bool stock_;
    bool resolved_ = false;
    SizedFace* face_ = nullptr;
};
