// The game's folder browser: a scrolling list of one folder, first the row
// "UP", then the sub-folders, then the files of one extension, each with an
// icon and its name in the wide-text font. A click ticks a file; a double
// click enters a folder or goes up.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/widgets/ScrollListener.h"
#include "framework/widgets/Widget.h"
#include "game/text/FileListItem.h"

namespace Vell {
class ListWidgetListener;
class ScrollbarWidget;
}  // namespace Vell

namespace Tessarine {

class UnicodeFont;

class FileListWidget : public Vell::Widget, public Vell::ScrollListener {
public:
    enum ColorRole {
        ColorBkg = 0,
        ColorOutline = 1,
        ColorText = 2,
        ColorHilite = 3,
        ColorTickBar = 4,
        ColorTickText = 5,
        NumColors = 6,
    };
    // Cels of the icon strip.
    enum IconCel {
        IconUp = 0,
        IconFolder = 1,
        IconFile = 2,
        IconTickedFile = 3,
    };
    static const int Inset = 4;
    static const int TextLeft = 21;
    static const int GlyphHeight = 14;
    static const int WheelRows = 5;
    // The longest search pattern and name the directory search takes.
    static const int MaxPathBytes = 260;
    static const int MaxExtensionBytes = 1023;

    int mId;
    Vell::ScrollbarWidget* mScrollbar = nullptr;
    std::vector<std::unique_ptr<FileListItem>> mItems;
    double mFirstRow = 0.0;
    double mVisibleRows = 0.0;
    int mHoverRow = -1;
    Vell::ListWidgetListener* mListener;
    bool mFrame = true;
    int mLineHeight = 16;
    bool mHandCursorOn = true;
    UnicodeFont* mFont;
    Vell::Image* mIconImage = nullptr;
    std::u16string mFolder;
    std::u16string mExtension;

    FileListWidget(int id, Vell::ListWidgetListener* listener, UnicodeFont* font);
    ~FileListWidget() override;

    virtual std::u16string ItemText(int index);
    virtual int AddItem(const std::u16string& text, bool ticked, int kind = FileListFile);
    virtual void SetItemText(int index, const std::u16string& text);
    virtual int ItemCount();
    virtual int FindItem(const std::u16string& text);
    virtual void RemoveItem(int index);
    virtual void Clear();
    virtual void SetChecked(int index, bool ticked);
    virtual int ItemKind(int index);

    bool IsChecked(int index);
    void SetIconImage(Vell::Image* image);
    void Rescan();
    void GoUp();
    void EnterFolder(const std::u16string& name);
    void SetHover(int row, bool notify);
    // The folder joined with a row's text.
    std::u16string ItemPath(int index);

    void OnDetached(Vell::WidgetManager* manager) override;
    void Draw(Vell::Graphics* g) override;
    using Vell::Widget::Resize;
    void Resize(int x, int y, int width, int height) override;
    void OnMouseLeave() override;
    void OnMouseMove(int x, int y) override;
    using Vell::Widget::OnMouseDown;
    void OnMouseDown(int x, int y, int clickCode) override;
    void OnMouseWheel(int notches) override;
    void ScrollPositionChanged(int id, double value) override;

private:
    bool IsRow(int index) const;
    void UpdateScrollRange();
    int IconOf(const FileListItem& item) const;
    // Appends the entries of one search: folders or files.
    bool AddSearchResults(const std::string& pattern, bool folders);
};

}  // namespace Tessarine
