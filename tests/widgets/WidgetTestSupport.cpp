/*
 * Turns the calls a widget receives into lines of text or counts that a test can compare. The
 * manager calls the overridden hooks, which append to a log shared by several widgets, and Take()
 * empties it between steps. Drawing and updating are only counted, and the font gives text widths
 * that do not depend on a real typeface.
 */
#include "WidgetTestSupport.h"

namespace WidgetTest {

RecordingWidget::RecordingWidget(const std::string& name, EventLog* log, int x, int y, int w, int h)
    : mName(name), mLog(log)
{
    mX = x;
    mY = y;
    mWidth = w;
    mHeight = h;
}

void RecordingWidget::Log(const std::string& what)
{
    // A null log turns logging off; the counters still work.
    if (mLog != nullptr)
        mLog->push_back(mName + " " + what);
}

void RecordingWidget::Update()
{
    // The base update and the count come first, so mOnUpdate already sees the new count.
    Widget::Update();
    ++mUpdates;
    if (mOnUpdate)
        mOnUpdate();
}

void RecordingWidget::Draw(Vell::Graphics*)
{
    ++mDraws;
}

void RecordingWidget::OnMouseEnter()
{
    Log("enter");
}
void RecordingWidget::OnMouseLeave()
{
    Log("leave");
}

void RecordingWidget::OnMouseMove(int x, int y)
{
    Log("move " + std::to_string(x) + "," + std::to_string(y));
}

void RecordingWidget::OnMouseDown(int x, int y, int clickCode)
{
    // Logged before the base call, so that events the base may cause come later in the log.
    Log("down " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(clickCode));
    Widget::OnMouseDown(x, y, clickCode);
}

void RecordingWidget::OnMouseUp(int x, int y, int clickCode)
{
    Log("up " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(clickCode));
    Widget::OnMouseUp(x, y, clickCode);
}

void RecordingWidget::OnMouseDrag(int x, int y)
{
    Log("drag " + std::to_string(x) + "," + std::to_string(y));
}

void RecordingWidget::OnMouseWheel(int notches)
{
    Log("wheel " + std::to_string(notches));
}

void RecordingWidget::OnGotFocus()
{
    Widget::OnGotFocus();
    Log("gotfocus");
}

void RecordingWidget::OnLostFocus()
{
    Widget::OnLostFocus();
    Log("lostfocus");
}

void RecordingWidget::OnKeyDown(int key)
{
    Log("keydown " + std::to_string(key));
    Widget::OnKeyDown(key);
}

void RecordingWidget::OnKeyUp(int key)
{
    Log("keyup " + std::to_string(key));
}

void RecordingWidget::OnKeyChar(char c)
{
    // The std::string is needed: adding a char to a literal would move the pointer.
    Log(std::string("char ") + c);
}

FixedFont::FixedFont()
{
    ascent = 12;
    height = 16;
}

int FixedFont::TextWidth(const std::string& text)
{
    // Five characters give 40 pixels.
    return static_cast<int>(text.size()) * GlyphWidthPx;
}

Vell::Font* FixedFont::Clone()
{
    return new FixedFont(*this);
}

EventLog ManagerTest::Take()
{
    EventLog out;
    // Swapping empties mLog in place, so the widgets' pointers to it stay valid.
    out.swap(mLog);
    return out;
}

}  // namespace WidgetTest
