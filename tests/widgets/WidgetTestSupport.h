// Helpers of the widget tests: a widget that logs its hooks, a font with
// fixed metrics and a manager fixture.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/media/Font.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"

namespace WidgetTest {

using EventLog = std::vector<std::string>;

class RecordingWidget : public Vell::Widget {
public:
    std::string mName;
    EventLog* mLog;
    int mUpdates = 0;
    int mDraws = 0;
    std::function<void()> mOnUpdate;

    RecordingWidget(const std::string& name, EventLog* log, int x, int y, int w, int h);

    void Update() override;
    void Draw(Vell::Graphics* g) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseMove(int x, int y) override;
    using Vell::Widget::OnMouseDown;
    void OnMouseDown(int x, int y, int clickCode) override;
    using Vell::Widget::OnMouseUp;
    void OnMouseUp(int x, int y, int clickCode) override;
    void OnMouseDrag(int x, int y) override;
    void OnMouseWheel(int notches) override;
    void OnGotFocus() override;
    void OnLostFocus() override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnKeyChar(char c) override;

private:
    void Log(const std::string& what);
};

// Every character is GlyphWidthPx wide; height 16, ascent 12.
class FixedFont : public Vell::Font {
public:
    static const int GlyphWidthPx = 8;
    FixedFont();
    int TextWidth(const std::string& text) override;
    Vell::Font* Clone() override;
};

class ManagerTest : public ::testing::Test {
protected:
    EventLog mLog;
    Vell::WidgetManager mManager{nullptr};

    ManagerTest() { mManager.SetSize(800, 600); }

    // Returns the log so far and starts a new one.
    EventLog Take();
};

}  // namespace WidgetTest
