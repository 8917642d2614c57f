/*
 * Walks a dialog template with one moving pointer and fills a DialogDescription from it. Read
 * takes the header first, then the menu, class and caption fields, the optional font, and finally
 * the items. As the fields vary in length, each must be consumed in order, even when its value is
 * dropped, or the later ones are read from the wrong place.
 */
#include "platform/dialogs/DialogTemplateReader.h"

#include <cstring>
#include <strings.h>

#include "platform/kernel32/CodePage1252.h"

namespace {

const WORD kOrdinalMarker = 0xFFFF;
const WORD kExtendedSignature = 0xFFFF;
// Templates carry no length; these bound what a broken one can make us read.
const size_t kMaxTextUnits = 4096;
const int kMaxItems = 255;

// Matches without regard to case; 0 means the name is not one of these classes, and the dialog
// then shows the item as static text.
int OrdinalOfClassName(const std::string& name)
{
    static const struct {
        const char* name;
        int ordinal;
    } kClasses[] = {{"button", VELL_DLG_CLASS_BUTTON},
                    {"edit", VELL_DLG_CLASS_EDIT},
                    {"static", VELL_DLG_CLASS_STATIC},
                    {"listbox", VELL_DLG_CLASS_LISTBOX}};
    for (const auto& c : kClasses) {
        if (strcasecmp(name.c_str(), c.name) == 0)
            return c.ordinal;
    }
    return 0;
}

}  // namespace

WORD DialogTemplateReader::ReadWord()
{
    // Copied with memcpy because a field need not lie on a boundary that suits its type.
    WORD v;
    std::memcpy(&v, pos_, sizeof v);
    pos_ += sizeof v;
    return v;
}

DWORD DialogTemplateReader::ReadDword()
{
    DWORD v;
    std::memcpy(&v, pos_, sizeof v);
    pos_ += sizeof v;
    return v;
}

void DialogTemplateReader::AlignToDword()
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(pos_);
    // An address ending in binary 10 moves by 2; an aligned one gives (4 - 0) & 3 = 0 and stays.
    pos_ += (4 - (address & 3)) & 3;
}

std::string DialogTemplateReader::ReadText()
{
    std::string text;
    for (size_t i = 0; i < kMaxTextUnits; ++i) {
        WORD unit = ReadWord();
        if (unit == 0)
            return text;
        char32_t cp = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            WORD low;
            // The next unit is only peeked at, so a high surrogate without its partner does not
            // swallow the character after it.
            std::memcpy(&low, pos_, sizeof low);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                pos_ += sizeof low;
                // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        unsigned char byte = '?';
        if (!VellUnicodeToCp1252(cp, byte))
            byte = '?';
        text += static_cast<char>(byte);
    }
    return text;  // cut at the bound
}

void DialogTemplateReader::ReadNameOrOrdinal(int& ordinal, std::string& name)
{
    ordinal = 0;
    name.clear();
    WORD first;
    // Peeks first, because a unit that is not the marker already belongs to the text. A zero unit
    // goes to ReadText as well and leaves an empty name with ordinal 0.
    std::memcpy(&first, pos_, sizeof first);
    if (first == kOrdinalMarker) {
        pos_ += sizeof first;
        ordinal = ReadWord();
    } else {
        name = ReadText();
    }
}

bool DialogTemplateReader::Read(LPCDLGTEMPLATEA dialogTemplate, DialogDescription& out,
                                std::string& error)
{
    if (!dialogTemplate) {
        error = "no template";
        return false;
    }
    DialogTemplateReader reader(reinterpret_cast<const uint8_t*>(dialogTemplate));
    // An extended template has 1 and 0xFFFF in the four bytes where a plain one has its style, so
    // this test must come before the style is used.
    WORD signature[2];
    std::memcpy(signature, dialogTemplate, sizeof signature);
    if (signature[0] == 1 && signature[1] == kExtendedSignature) {
        error = "extended dialog templates are not supported";
        return false;
    }

    out = DialogDescription();
    out.style = reader.ReadDword();
    out.exStyle = reader.ReadDword();
    const int count = reader.ReadWord();
    // Going through short keeps the sign: 0xFFFF becomes -1, not 65535.
    out.units.left = static_cast<short>(reader.ReadWord());
    out.units.top = static_cast<short>(reader.ReadWord());
    out.units.right = static_cast<short>(reader.ReadWord());
    out.units.bottom = static_cast<short>(reader.ReadWord());
    if (count > kMaxItems) {
        error = "too many items";
        return false;
    }
    // Menu and class are read just to move past them; neither reaches the description.
    int menuOrdinal = 0, classOrdinal = 0;
    std::string menuName, className;
    reader.ReadNameOrOrdinal(menuOrdinal, menuName);
    reader.ReadNameOrOrdinal(classOrdinal, className);
    out.caption = reader.ReadText();
    if (out.style & DS_SETFONT) {
        out.fontPoints = reader.ReadWord();
        out.fontName = reader.ReadText();
    }

    for (int i = 0; i < count; ++i) {
        // Each item record starts on a DWORD boundary, while the text or extra data before it may
        // end anywhere.
        reader.AlignToDword();
        DialogItemDescription item;
        item.style = reader.ReadDword();
        item.exStyle = reader.ReadDword();
        item.units.left = static_cast<short>(reader.ReadWord());
        item.units.top = static_cast<short>(reader.ReadWord());
        item.units.right = static_cast<short>(reader.ReadWord());
        item.units.bottom = static_cast<short>(reader.ReadWord());
        item.id = reader.ReadWord();
        reader.ReadNameOrOrdinal(item.classOrdinal, item.className);
        if (!item.classOrdinal)
            item.classOrdinal = OrdinalOfClassName(item.className);
        // A title given as an ordinal is dropped, which leaves the item's text empty.
        int textOrdinal = 0;
        reader.ReadNameOrOrdinal(textOrdinal, item.text);
        // Creation data is skipped by its byte count, since no control receives it.
        const WORD extraBytes = reader.ReadWord();
        reader.pos_ += extraBytes;
        out.items.push_back(item);
    }
    return true;
}
