// Narrow/wide conversion: the ANSI code page is Windows-1252; UTF-8 is also
// understood. Wide text is UTF-16.
#include <cstring>
#include <string>

#include "platform/kernel32/CodePage1252.h"
#include "platform/kernel32/Kernel32.h"

namespace {

constexpr UINT kCp1252 = 1252;

bool IsAnsi(UINT codePage)
{
    // The OEM code page is treated as Windows-1252 too.
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == kCp1252;
}

void AppendUtf16(std::u16string& out, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        out += char16_t(codePoint);
        return;
    }
    // What is left fits in 20 bits, split ten and ten over the surrogate pair. U+1F600 leaves
    // 0xF600, giving 0xD83D and 0xDE00.
    codePoint -= 0x10000;
    out += char16_t(0xD800 + (codePoint >> 10));
    out += char16_t(0xDC00 + (codePoint & 0x3FF));
}

std::u16string DecodeNarrow(UINT codePage, const std::string& text)
{
    std::u16string wide;
    if (IsAnsi(codePage)) {
        for (unsigned char byte : text)
            AppendUtf16(wide, VellCp1252ToUnicode(byte));
        return wide;
    }
    size_t index = 0;
    while (index < text.size()) {
        char32_t codePoint = 0;
        // A malformed byte becomes U+FFFD. The decoder moves index on even when it fails, so the
        // loop always ends.
        AppendUtf16(wide, VellDecodeUtf8(text, index, codePoint) ? codePoint : 0xFFFD);
    }
    return wide;
}

char32_t NextCodePoint(const std::u16string& wide, size_t& index)
{
    char16_t unit = wide[index++];
    // The bound check keeps a high surrogate at the very end from reading past the text. A
    // surrogate without its partner is returned as it stands.
    if (unit >= 0xD800 && unit <= 0xDBFF && index < wide.size()) {
        char16_t low = wide[index];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++index;
            return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return unit;
}

// Works by code point, so a surrogate pair with no Windows-1252 byte costs one fallback character,
// not two. usedFallback is only ever set here, so the caller must clear it first.
std::string EncodeNarrow(UINT codePage, const std::u16string& wide, char fallback,
                         bool& usedFallback)
{
    std::string text;
    size_t index = 0;
    while (index < wide.size()) {
        char32_t codePoint = NextCodePoint(wide, index);
        if (!IsAnsi(codePage)) {
            VellAppendUtf8(text, codePoint);
            continue;
        }
        unsigned char byte = 0;
        if (VellUnicodeToCp1252(codePoint, byte)) {
            text += char(byte);
        } else {
            text += fallback;
            usedFallback = true;
        }
    }
    return text;
}

bool KnownCodePage(UINT codePage)
{
    // The entry points must refuse everything else, because the converters treat any page that is
    // not ANSI as UTF-8.
    return IsAnsi(codePage) || codePage == CP_UTF8;
}

template <class Out, class Text>
int CopyResult(const Text& result, Out* buffer, int bufferLength)
{
    // Counted in characters of the output type, not bytes. A buffer length of 0 asks for this size
    // and writes nothing.
    int needed = int(result.size());
    if (bufferLength == 0)
        return needed;
    // No partial result: a short buffer is left untouched, while an exact fit is accepted.
    if (needed > bufferLength) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(buffer, result.data(), result.size() * sizeof(Out));
    return needed;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int textLength, LPWSTR wide,
                        int wideLength)
{
    if (!text || textLength == 0 || wideLength < 0 || (wideLength > 0 && !wide) ||
        !KnownCodePage(codePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A length of -1 means "up to and including the terminator".
    std::string narrow = textLength < 0 ? std::string(text, strlen(text) + 1)
                                        : std::string(text, size_t(textLength));
    // A terminator is written only if the input included one: "ab" with length -1 gives 3 units,
    // with length 2 just 2.
    return CopyResult(DecodeNarrow(codePage, narrow), wide, wideLength);
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int wideLength, LPSTR text,
                        int textLength, LPCSTR defaultChar, BOOL* usedDefaultChar)
{
    if (!wide || wideLength == 0 || textLength < 0 || (textLength > 0 && !text) ||
        !KnownCodePage(codePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t length = 0;
    if (wideLength < 0) {
        while (wide[length])
            ++length;
        // Counts the terminator, so it is converted along with the text.
        ++length;
    } else {
        length = size_t(wideLength);
    }
    bool usedFallback = false;
    // Only the first byte of the default character is used.
    char fallback = defaultChar ? *defaultChar : '?';
    std::string result =
        EncodeNarrow(codePage, std::u16string(wide, length), fallback, usedFallback);
    // Set before the copy, so the answer is also valid for a size query or a buffer that is too
    // small.
    if (usedDefaultChar)
        *usedDefaultChar = usedFallback ? TRUE : FALSE;
    return CopyResult(result, text, textLength);
}
