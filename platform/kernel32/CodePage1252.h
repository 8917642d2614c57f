// Platform-internal: Windows-1252, the ANSI code page, and UTF-8.
#pragma once

#include <string>

// The Unicode code point of a Windows-1252 byte (the five unassigned bytes
// map to the C1 controls of the same value, as Windows does).
char32_t VellCp1252ToUnicode(unsigned char byte);
// The Windows-1252 byte of a code point; false when it has none.
bool VellUnicodeToCp1252(char32_t codePoint, unsigned char& byte);

// UTF-8 to Windows-1252; code points without a byte become `fallback`.
// Malformed UTF-8 bytes count as one unmappable character each.
std::string VellUtf8ToCp1252(const std::string& utf8, char fallback = '?');
std::string VellCp1252ToUtf8(const std::string& text);

// Decodes one UTF-8 sequence at `index`, advancing it; false (and one byte
// skipped) for a malformed sequence.
bool VellDecodeUtf8(const std::string& text, size_t& index, char32_t& codePoint);
void VellAppendUtf8(std::string& out, char32_t codePoint);
