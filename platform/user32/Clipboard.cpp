// The clipboard's text formats on SDL's clipboard (UTF-8). CF_TEXT is
// Windows-1252; CF_UNICODETEXT UTF-16. Without a display the text stays
// within the process.
#include <cstring>
#include <mutex>
#include <string>

#include "platform/kernel32/CodePage1252.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/SdlVideo.h"
#include "platform/user32/SdlWindow.h"
#include "platform/user32/User32.h"

namespace {

// Recursive because GetClipboardData calls IsClipboardFormatAvailable while holding it.
std::recursive_mutex gMutex;
bool gOpen = false;
HWND gOwner = nullptr;
std::string gLocalText;  // UTF-8, when SDL's clipboard is not reachable
// Blocks taken over from SetClipboardData, kept until the same format is set again or the
// clipboard is emptied.
HGLOBAL gSetText = nullptr;
HGLOBAL gSetUnicode = nullptr;
// The block GetClipboardData returned last; it belongs to the clipboard, not to the caller.
HGLOBAL gHandedOut = nullptr;

// Clears the caller's variable as well, so a second call on it frees nothing.
void FreeBlock(HGLOBAL& block)
{
    if (block)
        GlobalFree(block);
    block = nullptr;
}

std::string BlockText(HGLOBAL block)
{
    const char* text = static_cast<const char*>(GlobalLock(block));
    // The block's size bounds the search, so text without a terminator is not read past its end.
    std::string result = text ? std::string(text, strnlen(text, GlobalSize(block))) : std::string();
    GlobalUnlock(block);
    return result;
}

std::string UnicodeBlockAsUtf8(HGLOBAL block)
{
    const auto* wide = static_cast<const WCHAR*>(GlobalLock(block));
    std::string result;
    if (wide) {
        size_t units = GlobalSize(block) / sizeof(WCHAR);
        size_t length = 0;
        while (length < units && wide[length])
            ++length;
        if (length > 0) {
            // The first call only measures, the second writes. Passing the length explicitly keeps
            // the terminator out of the result.
            int bytes =
                WideCharToMultiByte(CP_UTF8, 0, wide, int(length), nullptr, 0, nullptr, nullptr);
            result.resize(size_t(bytes));
            WideCharToMultiByte(CP_UTF8, 0, wide, int(length), &result[0], bytes, nullptr, nullptr);
        }
    }
    GlobalUnlock(block);
    return result;
}

void PublishUtf8(const std::string& utf8)
{
    // Stored even when SDL takes the text: ReadUtf8 falls back to this copy when SDL has none, so
    // after emptying it must not hold older text.
    gLocalText = utf8;
    if (VellSdlVideoUp())
        SDL_SetClipboardText(utf8.c_str());
}

std::string ReadUtf8()
{
    if (VellSdlVideoUp() && SDL_HasClipboardText()) {
        char* text = SDL_GetClipboardText();
        std::string result = text ? text : "";
        // SDL allocates the returned string, and its own SDL_free has to release it.
        SDL_free(text);
        return result;
    }
    return gLocalText;
}

HGLOBAL NewBlock(const void* bytes, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return nullptr;
    memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

HGLOBAL TextBlock(UINT format)
{
    std::string utf8 = ReadUtf8();
    if (format == CF_UNICODETEXT) {
        // UTF-16 never needs more units than UTF-8 has bytes: a two-byte letter becomes one unit,
        // a four-byte character two. The buffer is therefore large enough before it is cut to the
        // units written.
        std::u16string wide(utf8.size() + 1, u'\0');
        int units = utf8.empty() ? 0
                                 : MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), int(utf8.size()),
                                                       &wide[0], int(wide.size()));
        wide.resize(size_t(units));
        wide.push_back(u'\0');
        return NewBlock(wide.data(), wide.size() * sizeof(WCHAR));
    }
    std::string ansi = VellUtf8ToCp1252(utf8);
    // The extra byte copies the terminator that c_str() provides.
    return NewBlock(ansi.c_str(), ansi.size() + 1);
}

}  // namespace

BOOL OpenClipboard(HWND owner)
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    if (gOpen)
        return FALSE;
    gOpen = true;
    gOwner = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    if (!gOpen)
        return FALSE;
    gOpen = false;
    gOwner = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    if (!gOpen)
        return FALSE;
    FreeBlock(gSetText);
    FreeBlock(gSetUnicode);
    PublishUtf8(std::string());
    return TRUE;
}

// The clipboard owns the block from here on, as on Windows. When both text
// formats are set, the Unicode one wins (it loses nothing).
HANDLE SetClipboardData(UINT format, HANDLE data)
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    if (!gOpen || !data || (format != CF_TEXT && format != CF_UNICODETEXT && format != CF_OEMTEXT))
        return nullptr;
    if (format == CF_UNICODETEXT) {
        FreeBlock(gSetUnicode);
        gSetUnicode = data;
        PublishUtf8(UnicodeBlockAsUtf8(data));
    } else {
        FreeBlock(gSetText);
        gSetText = data;
        // While a Unicode block is held, the narrow text is stored but not published. Unicode text
        // set second publishes over the narrow text, so the order of the two calls doesn't matter.
        if (!gSetUnicode)
            PublishUtf8(VellCp1252ToUtf8(BlockText(data)));
    }
    return data;
}

// Builds a new block from the current text instead of returning the one that was set, so text
// copied in other programs is seen and either format can be read whichever was set. CF_OEMTEXT
// gets the same bytes as CF_TEXT.
HANDLE GetClipboardData(UINT format)
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    if (!gOpen || (format != CF_TEXT && format != CF_UNICODETEXT && format != CF_OEMTEXT))
        return nullptr;
    if (!IsClipboardFormatAvailable(format))
        return nullptr;
    // Ends the life of the block handed out before. Closing or emptying the clipboard leaves that
    // block alone, and so does a call refused above.
    FreeBlock(gHandedOut);
    gHandedOut = TextBlock(format);
    return gHandedOut;
}

// Works without opening the clipboard. The text formats are converted from one string, so they are
// available together or, when it is empty, not at all.
BOOL IsClipboardFormatAvailable(UINT format)
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    if (format != CF_TEXT && format != CF_UNICODETEXT && format != CF_OEMTEXT)
        return FALSE;
    return ReadUtf8().empty() ? FALSE : TRUE;
}
