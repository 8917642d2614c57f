// Builds in-memory dialog templates the way a program does at run time:
// DLGTEMPLATE, then DLGITEMTEMPLATE records each aligned to four bytes,
// texts as UTF-16, classes as ordinals or names.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dialogs/Dialogs.h"

// Writes a dialog template front to back into one zeroed buffer, with used_ as the write position.
// The constructor lays down the header, then Item and NamedItem each pad to a four-byte boundary,
// append one record with its class and texts, and raise the count in the header. The buffer does
// not grow, so header, texts and items together have to fit in its 4096 bytes.
class TemplateBuilder {
public:
    TemplateBuilder(const std::string& caption, short width, short height, DWORD style = 0x80C800C0,
                    const std::string& font = "Tahoma", WORD points = 8)
        : memory_(4096, 0)
    {
        // The zeroed header starts with an item count of 0, which Count raises later.
        DLGTEMPLATE t{};
        t.style = style;
        t.x = 10;
        t.y = 10;
        t.cx = width;
        t.cy = height;
        Put(&t, sizeof t);
        countOffset_ = offsetof(DLGTEMPLATE, cdit);
        PutWord(0);  // no menu
        PutWord(0);  // default class
        PutText(caption);
        // A reader expects the point size and font name only when DS_SETFONT is in the style, so
        // writing them without it would shift every item after them.
        if (style & DS_SETFONT) {
            PutWord(points);
            PutText(font);
        }
    }

    TemplateBuilder& Item(WORD classOrdinal, WORD id, DWORD style, short x, short y, short cx,
                          short cy, const std::string& text = "", DWORD exStyle = 0)
    {
        AlignItem(style, exStyle, x, y, cx, cy, id);
        // 0xFFFF says that an ordinal follows. Without it the ordinal would be read as the first
        // character of a class name.
        PutWord(0xFFFF);
        PutWord(classOrdinal);
        PutText(text);
        PutWord(0);  // no creation data
        return Count();
    }

    TemplateBuilder& NamedItem(const std::string& className, WORD id, DWORD style, short x, short y,
                               short cx, short cy, const std::string& text = "")
    {
        AlignItem(style, 0, x, y, cx, cy, id);
        PutText(className);
        PutText(text);
        PutWord(0);
        return Count();
    }

    // Points into memory_, so it is usable only while the builder lives.
    LPCDLGTEMPLATEA Get() const { return reinterpret_cast<LPCDLGTEMPLATEA>(memory_.data()); }
    uint8_t* Bytes() { return memory_.data(); }

private:
    void AlignItem(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, WORD id)
    {
        // Aligns the real address, not the offset: an address ending in 2 skips two bytes, which
        // stay zero.
        while ((reinterpret_cast<uintptr_t>(memory_.data() + used_) & 3) != 0)
            ++used_;
        DLGITEMTEMPLATE item{};
        item.style = style;
        item.dwExtendedStyle = exStyle;
        item.x = x;
        item.y = y;
        item.cx = cx;
        item.cy = cy;
        item.id = id;
        Put(&item, sizeof item);
    }
    TemplateBuilder& Count()
    {
        WORD count;
        std::memcpy(&count, memory_.data() + countOffset_, 2);
        ++count;
        std::memcpy(memory_.data() + countOffset_, &count, 2);
        return *this;
    }
    void Put(const void* data, size_t size)
    {
        std::memcpy(memory_.data() + used_, data, size);
        used_ += size;
    }
    void PutWord(WORD w) { Put(&w, 2); }
    void PutText(const std::string& text)
    {
        // Going through unsigned char keeps 0xE9 as 0x00E9 instead of sign-extending it to 0xFFE9.
        // Empty text is just the closing zero word.
        for (unsigned char c : text)
            PutWord(c);
        PutWord(0);
    }

    std::vector<uint8_t> memory_;
    size_t used_ = 0;
    size_t countOffset_ = 0;
};

// The two dialogs of the demo playback tools, as the program builds them.
inline TemplateBuilder JumpToTimeTemplate()
{
    TemplateBuilder t("Jump To Time", 200, 50);
    t.Item(VELL_DLG_CLASS_EDIT, 100, 0x50000000, 5, 5, 190, 15, "", 0x200);
    t.Item(VELL_DLG_CLASS_BUTTON, 1, 0x50000001, 30, 25, 60, 15, "Ok");
    t.Item(VELL_DLG_CLASS_BUTTON, 2, 0x50000000, 100, 25, 60, 15, "Cancel");
    return t;
}

inline TemplateBuilder MarkerListTemplate()
{
    TemplateBuilder t("Marker List", 200, 200);
    t.Item(VELL_DLG_CLASS_LISTBOX, 100, 0x50300001, 5, 5, 190, 195, "", 0x200);
    return t;
}
