// A font on a system font of the platform, drawn with GDI text into the
// device context of a DirectDraw surface.
#pragma once

#include <string>

#include "framework/media/Font.h"
#include "platform/win32/WinTypes.h"

namespace Vell {

class VellAppBase;

class SysFont : public Font {
public:
    HFONT fontHandle;  // owned
    VellAppBase* app;  // borrowed; its main window measures the text

    SysFont(VellAppBase* app, const std::string& faceName, int pointSize, int charSet, bool bold,
            bool italic, bool underline);
    SysFont(const SysFont& other);
    SysFont& operator=(const SysFont&) = delete;
    ~SysFont() override;

    int TextWidth(const std::string& text) override;
    void DrawText(Graphics* g, int x, int y, const std::string& text, const Color& color,
                  const Rect& clipRect) override;
    Font* Clone() override;

private:
    HWND MeasuringWindow() const;
};

}  // namespace Vell
