/*
 * Lists one folder as rows and lets the mouse tick files and walk through folders. Rescan rebuilds
 * the rows from mFolder and mExtension: the up row, then folders, then files. Mouse movement sets
 * mHoverRow, and a click acts on that row instead of working out its own position. Scrolling goes
 * through the scrollbar, whose callback sets mFirstRow, a fractional row number that both Draw and
 * OnMouseMove use, so painting and hit testing agree.
 */
#include "game/text/FileListWidget.h"

#include <algorithm>

#include "framework/core/VellAppBase.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "framework/widgets/ListWidgetListener.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "game/text/UnicodeFont.h"
#include "platform/kernel32/Kernel32.h"

namespace Tessarine {

namespace {

const int kDefaultColors[FileListWidget::NumColors][3] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {0, 192, 0}, {0, 0, 128}, {255, 255, 255},
};
const DWORD kNoFontBeepHz = 222;
const DWORD kNoFontBeepMs = 222;
const char16_t* const kUpText = u"UP";
const char* const kAllFiles = "*.*";

bool IsSeparator(char16_t unit)
{
    return unit == u'\\' || unit == u'/';
}

// Adds a backslash only where one is needed: "C:" and "Data" give "C:\Data", and so do "C:\" and
// "Data". An empty folder gives the bare name.
std::u16string JoinPath(const std::u16string& folder, const std::u16string& name)
{
    if (folder.empty())
        return name;
    if (IsSeparator(folder.back()))
        return folder + name;
    return folder + u"\\" + name;
}

// Matches exactly "." and "..", so a name such as ".cfg" is still listed.
bool IsDotEntry(const char* name)
{
    return (name[0] == '.' && name[1] == '\0') ||
           (name[0] == '.' && name[1] == '.' && name[2] == '\0');
}

}  // namespace

FileListWidget::FileListWidget(int id, Vell::ListWidgetListener* listener, UnicodeFont* font)
    : mId(id), mListener(listener), mFont(font)
{
    LoadColorsRGB(kDefaultColors, NumColors);
}

FileListWidget::~FileListWidget() = default;

bool FileListWidget::IsRow(int index) const
{
    return index >= 0 && index < int(mItems.size());
}

// Must follow each change in the number of rows, or the scrollbar keeps the old range.
void FileListWidget::UpdateScrollRange()
{
    if (mScrollbar)
        mScrollbar->SetRange(double(mItems.size()));
}

std::u16string FileListWidget::ItemText(int index)
{
    return IsRow(index) ? mItems[size_t(index)]->Text : std::u16string();
}

// Returns the new row count, so the added row's index is one less. No redraw is requested here;
// that is left to the caller.
int FileListWidget::AddItem(const std::u16string& text, bool ticked, int kind)
{
    auto item = std::make_unique<FileListItem>();
    item->Text = text;
    item->Ticked = ticked;
    item->Kind = kind;
    mItems.push_back(std::move(item));
    UpdateScrollRange();
    return int(mItems.size());
}

void FileListWidget::SetItemText(int index, const std::u16string& text)
{
    if (!IsRow(index))
        return;
    mItems[size_t(index)]->Text = text;
    RequestRedraw();
}

int FileListWidget::ItemCount()
{
    return int(mItems.size());
}

// Compares the whole text, case included, and returns the first match or -1.
int FileListWidget::FindItem(const std::u16string& text)
{
    for (size_t index = 0; index < mItems.size(); ++index) {
        if (mItems[index]->Text == text)
            return int(index);
    }
    return -1;
}

void FileListWidget::RemoveItem(int index)
{
    if (IsRow(index)) {
        mItems.erase(mItems.begin() + index);
        RequestRedraw();
    }
    UpdateScrollRange();
}

void FileListWidget::Clear()
{
    mItems.clear();
    RequestRedraw();
    UpdateScrollRange();
}

void FileListWidget::SetChecked(int index, bool ticked)
{
    if (!IsRow(index))
        return;
    mItems[size_t(index)]->Ticked = ticked;
    RequestRedraw();
}

int FileListWidget::ItemKind(int index)
{
    // 0 is not a FileListKind, so callers can tell a bad index from a real row.
    return IsRow(index) ? mItems[size_t(index)]->Kind : 0;
}

bool FileListWidget::IsChecked(int index)
{
    return IsRow(index) && mItems[size_t(index)]->Ticked;
}

void FileListWidget::SetIconImage(Vell::Image* image)
{
    // Null is ignored, so an image once set cannot be removed this way.
    if (image)
        mIconImage = image;
}

// A bad index has empty text and so yields the folder with a trailing separator.
std::u16string FileListWidget::ItemPath(int index)
{
    return JoinPath(mFolder, ItemText(index));
}

// Adds either the folders or the files that match, which is how Rescan gets folders first with two
// searches. False means the pattern was too long or the search could not start, which includes
// finding no match.
bool FileListWidget::AddSearchResults(const std::string& pattern, bool folders)
{
    if (int(pattern.size()) >= MaxPathBytes)
        return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    do {
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder != folders || IsDotEntry(found.cFileName))
            continue;
        std::u16string name = UnicodeFont::ToWide(found.cFileName);
        if (!name.empty() && int(name.size()) < MaxPathBytes)
            AddItem(name, false, folders ? FileListFolder : FileListFile);
    } while (FindNextFileA(search, &found));
    // Reached after each successful start, so the search handle is always released.
    FindClose(search);
    return true;
}

void FileListWidget::Rescan()
{
    // Without a font the widget beeps and leaves the old rows in place.
    if (!mFont) {
        Beep(kNoFontBeepHz, kNoFontBeepMs);
        return;
    }
    Clear();
    AddItem(kUpText, false, FileListUp);
    const std::string folder = UnicodeFont::ToNarrow(mFolder);
    // An empty folder gets no separator, so the pattern is relative to the current directory
    // instead of the root.
    const std::string separator =
        folder.empty() || IsSeparator(char16_t(folder.back())) ? "" : "\\";
    if (!AddSearchResults(folder + separator + kAllFiles, true))
        return;
    const std::string extension = UnicodeFont::ToNarrow(mExtension);
    // The rows added so far, up and folders, remain; files are just not searched.
    if (int(extension.size()) > MaxExtensionBytes)
        return;
    // "txt" becomes "*.txt". A folder with a matching name is still skipped, as this search takes
    // files only.
    const std::string files = extension.empty() ? std::string(kAllFiles) : "*." + extension;
    if (!AddSearchResults(folder + separator + files, false))
        return;
    RequestRedraw();
}

void FileListWidget::GoUp()
{
    size_t cut = mFolder.find_last_of(u"\\/");
    // A bare drive such as "C:" has no separator and stays. "C:\Data" becomes "C:", and Rescan
    // adds the backslash again.
    if (cut == std::u16string::npos)
        return;
    // The root of the file system stays, as a drive does.
    std::u16string parent = cut == 0 ? mFolder.substr(0, 1) : mFolder.substr(0, cut);
    if (parent == mFolder)
        return;
    mFolder = parent;
    Rescan();
}

void FileListWidget::EnterFolder(const std::u16string& name)
{
    mFolder = JoinPath(mFolder, name);
    Rescan();
}

void FileListWidget::SetHover(int row, bool notify)
{
    int old = mHoverRow;
    // Stored before the listener is called, so a listener that asks back sees the new row.
    mHoverRow = row;
    if (old != row && notify && mListener)
        mListener->ListHoverLineChanged(mId, old, row);
}

void FileListWidget::OnDetached(Vell::WidgetManager* manager)
{
    Widget::OnDetached(manager);
    if (mListener)
        mListener->ListDetached(mId);
}

void FileListWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    // May be fractional: 90 pixels inside the insets with rows of 20 give 4.5. A height with room
    // for one row or less counts as 1.0.
    mVisibleRows =
        height > mLineHeight + 2 * Inset ? double(height - 2 * Inset) / mLineHeight : 1.0;
    if (mScrollbar)
        mScrollbar->SetVisibleSpan(mVisibleRows);
}

void FileListWidget::OnMouseMove(int x, int y)
{
    // Inverts the placement used in Draw: 45 pixels below the inset, with rows of 20 and mFirstRow
    // 1.5, gives 2.25 + 1.5 = 3.75, so row 3.
    int row = int(double(y - Inset) / mLineHeight + mFirstRow);
    if (row < 0 || row >= int(mItems.size()))
        row = -1;
    if (row == mHoverRow)
        return;
    SetHover(row, true);
    RequestRedraw();
    ApplyCursorMode(mHoverRow != -1 && mHandCursorOn ? Vell::CURSOR_HAND : Vell::CURSOR_POINTER);
}

void FileListWidget::OnMouseLeave()
{
    SetHover(-1, true);
    RequestRedraw();
    ApplyCursorMode(Vell::CURSOR_POINTER);
}

void FileListWidget::OnMouseDown(int x, int y, int clickCode)
{
    // The hover row is checked again because rows may have been removed since the mouse last
    // moved.
    if (!IsRow(mHoverRow) || !mListener)
        return;
    const int kind = mItems[size_t(mHoverRow)]->Kind;
    if (clickCode == 1) {
        if (kind == FileListFile)
            SetChecked(mHoverRow, !IsChecked(mHoverRow));
    } else if (clickCode == 2) {
        // Opening a folder replaces the rows, so nothing may use the old hover row's item
        // afterwards. ItemText returns a copy, which outlives the rescan.
        if (kind == FileListUp)
            GoUp();
        else if (kind == FileListFolder)
            EnterFolder(ItemText(mHoverRow));
    }
}

void FileListWidget::OnMouseWheel(int notches)
{
    if (!mScrollbar || notches == 0)
        return;
    // Moves by WheelRows whatever the size of notches; just its sign counts, and positive scrolls
    // towards the top.
    mScrollbar->SetPosition(notches > 0 ? mScrollbar->mValue - WheelRows
                                        : mScrollbar->mValue + WheelRows);
}

void FileListWidget::ScrollPositionChanged(int id, double value)
{
    mFirstRow = value;
    RequestRedraw();
}

int FileListWidget::IconOf(const FileListItem& item) const
{
    if (item.Kind == FileListUp)
        return IconUp;
    if (item.Kind == FileListFolder)
        return IconFolder;
    return item.Ticked ? IconTickedFile : IconFile;
}

void FileListWidget::Draw(Vell::Graphics* g)
{
    g->SetColor(ColorAt(ColorBkg));
    g->FillRect(0, 0, mWidth, mHeight);

    // The copies carry their own clipping: text stays inside the insets on all sides, while tick
    // bars may run the full width and are cut only at top and bottom.
    Vell::Graphics text(*g);
    text.IntersectClipRect(Inset, Inset, mWidth - 2 * Inset, mHeight - 2 * Inset);
    Vell::Graphics bar(*g);
    bar.IntersectClipRect(0, Inset, mWidth, mHeight - 2 * Inset);

    const int first = int(mFirstRow);
    // One row beyond the whole visible count covers rows cut at both edges: from 1.5 with 4.5
    // visible, rows 1 to 6 are drawn. An empty list gives -1 and no rows.
    const int last = std::min(int(mItems.size()) - 1, first + int(mVisibleRows) + 1);
    const int inner = (mLineHeight - GlyphHeight) / 2;
    for (int row = first; row <= last; ++row) {
        const FileListItem& item = *mItems[size_t(row)];
        // A partly scrolled first row starts above the inset: row 1 at mFirstRow 1.5 with rows of
        // 20 lies 10 pixels higher, and the clipping cuts it.
        const int top = int((row - mFirstRow) * mLineHeight) + Inset;
        if (item.Ticked) {
            bar.SetColor(ColorAt(ColorTickBar));
            bar.FillRect(0, top, mWidth, mLineHeight);
        }
        // Hovering wins over ticking for the text colour, though a ticked row keeps its bar.
        text.SetColor(ColorAt(row == mHoverRow ? ColorHilite
                              : item.Ticked    ? ColorTickText
                                               : ColorText));
        if (mIconImage)
            g->DrawCel(mIconImage, Inset, top + inner, IconOf(item));
        if (mFont) {
            text.SetImageTinting(true);
            mFont->DrawString(&text, item.Text, float(TextLeft), float(top + inner));
            text.SetImageTinting(false);
        }
    }
    // The frame comes last so that rows and bars cannot cover it.
    if (mFrame) {
        g->SetColor(ColorAt(ColorOutline));
        g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    }
}

}  // namespace Tessarine
