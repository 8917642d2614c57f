/*
 * Keeps registry keys and their typed values in memory and converts them to and from the lines of
 * a settings file. Parse splits the text into lines; a header selects the current key, and
 * ParseValueLine files each value line under it, with DecodeData turning the right-hand side into
 * a type and bytes. Serialize walks the same map and has EncodeData choose a text form that
 * DecodeData can read back. Lookups go through FoldCase, so the folded path is the map key, while
 * the original spelling stays in the entry for output.
 */
#include "platform/advapi32/SettingsStore.h"

#include <cstdio>

namespace {

const char kPathSeparator = '\\';
// Each line starts with ';', so Parse skips this header when it reads a serialized file back.
const char* const kFileHeader =
    "; Program settings. Each [section] is a key; each line below it a value:\n"
    ";   \"Name\"=dword:0000002a   \"Name\"=\"text\"   \"Name\"=hex:01,ff   "
    "\"Name\"=hex(7):00\n";
const char* const kDwordPrefix = "dword:";
const char* const kHexPrefix = "hex:";
const char* const kTypedHexPrefix = "hex(";
const char kDefaultValueName = '@';
// These are the registry's own numbers for REG_SZ, REG_BINARY and REG_DWORD; values of other types
// are written with the number inside hex(...).
const uint32_t kTypeString = 1;
const uint32_t kTypeBinary = 3;
const uint32_t kTypeDword = 4;
const size_t kDwordSize = 4;

bool IsPlain(unsigned char byte)
{
    return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
}

// Bytes outside printable ASCII become \x and two hex digits, so a line break or a zero byte in
// the data can't split or end the line. The digit count is fixed: byte 0x0a followed by the letter
// 'b' gives \x0ab, which Unquote reads back as those two bytes.
std::string Quote(const std::string& bytes)
{
    std::string out = "\"";
    for (unsigned char byte : bytes) {
        if (IsPlain(byte)) {
            out.push_back(static_cast<char>(byte));
        } else if (byte == '"' || byte == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(byte));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        }
    }
    out.push_back('"');
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted text starting at `pos` (on the opening quote); leaves `pos`
// just past the closing quote.
bool Unquote(const std::string& line, size_t& pos, std::string& out)
{
    out.clear();
    // The position is checked first, so an empty line or one that doesn't open with a quote fails
    // without being read past its end.
    if (pos >= line.size() || line[pos] != '"')
        return false;
    ++pos;
    while (pos < line.size()) {
        char c = line[pos++];
        if (c == '"')
            return true;
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (pos >= line.size())
            return false;
        char escaped = line[pos++];
        if (escaped == '"' || escaped == '\\') {
            // Both hex digits must be present; a shorter \x escape, like an unknown escape letter,
            // makes the whole text invalid.
            out.push_back(escaped);
        } else if (escaped == 'x' && pos + 1 < line.size() && HexDigit(line[pos]) >= 0 &&
                   HexDigit(line[pos + 1]) >= 0) {
            out.push_back(static_cast<char>(HexDigit(line[pos]) * 16 + HexDigit(line[pos + 1])));
            pos += 2;
        } else {
            return false;
        }
    }
    return false;
}

std::string HexList(const std::vector<uint8_t>& data)
{
    std::string out;
    char hex[4];
    for (size_t i = 0; i < data.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%02x", data[i]);
        if (i)
            out.push_back(',');
        out += hex;
    }
    return out;
}

// Accepts what HexList writes: pairs of hex digits separated by single commas, without spaces.
// Empty text is valid and gives empty data, so a value without bytes survives a round trip. A
// trailing comma fails, because the loop then expects another pair.
bool ParseHexList(const std::string& text, std::vector<uint8_t>& data)
{
    data.clear();
    if (text.empty())
        return true;
    size_t pos = 0;
    for (;;) {
        if (pos + 2 > text.size())
            return false;
        int high = HexDigit(text[pos]);
        int low = HexDigit(text[pos + 1]);
        if (high < 0 || low < 0)
            return false;
        data.push_back(static_cast<uint8_t>(high * 16 + low));
        pos += 2;
        if (pos == text.size())
            return true;
        if (text[pos] != ',')
            return false;
        ++pos;
    }
}

// A text shorter than the prefix simply compares unequal. `at` must not exceed the text's length,
// since compare throws beyond it.
bool StartsWith(const std::string& text, const char* prefix, size_t at = 0)
{
    return text.compare(at, std::string(prefix).size(), prefix) == 0;
}

bool ParseUnsigned(const std::string& text, int base, uint32_t& value)
{
    // Eight digits are the most that fit 32 bits in base 16, so the accumulation below cannot
    // overflow.
    if (text.empty() || text.size() > 8)
        return false;
    value = 0;
    for (char c : text) {
        int digit = HexDigit(c);
        if (digit < 0 || digit >= base)
            return false;
        value = value * base + digit;
    }
    return true;
}

// Picks the most readable form that loses nothing. A dword takes the number form only when it has
// exactly four bytes; with any other length it falls through to hex(4):, which keeps both type and
// bytes.
std::string EncodeData(const SettingsStore::Value& value)
{
    if (value.type == kTypeDword && value.data.size() == kDwordSize) {
        // The bytes are stored low byte first: 2a 00 00 00 becomes 0000002a. The top byte is
        // widened to unsigned before the shift, so a value of 0x80 or more doesn't land in the
        // sign bit of an int.
        uint32_t word = value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
                        static_cast<uint32_t>(value.data[3]) << 24;
        char text[16];
        std::snprintf(text, sizeof text, "%08x", word);
        return kDwordPrefix + std::string(text);
    }
    if (value.type == kTypeString)
        return Quote(std::string(value.data.begin(), value.data.end()));
    if (value.type == kTypeBinary)
        return kHexPrefix + HexList(value.data);
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
    return prefix + HexList(value.data);
}

// Reverses EncodeData, choosing the form by how the text begins. On failure `value` may be partly
// filled, so the caller must discard it, as ParseValueLine does with its local copy.
bool DecodeData(const std::string& text, SettingsStore::Value& value)
{
    if (StartsWith(text, kDwordPrefix)) {
        uint32_t word;
        if (!ParseUnsigned(text.substr(std::string(kDwordPrefix).size()), 16, word))
            return false;
        value.type = kTypeDword;
        value.data = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                      static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
        return true;
    }
    if (!text.empty() && text[0] == '"') {
        size_t pos = 0;
        std::string bytes;
        // Text left over after the closing quote makes the value invalid instead of being ignored.
        if (!Unquote(text, pos, bytes) || pos != text.size())
            return false;
        value.type = kTypeString;
        value.data.assign(bytes.begin(), bytes.end());
        return true;
    }
    if (StartsWith(text, kHexPrefix)) {
        value.type = kTypeBinary;
        return ParseHexList(text.substr(std::string(kHexPrefix).size()), value.data);
    }
    if (StartsWith(text, kTypedHexPrefix)) {
        size_t close = text.find("):");
        if (close == std::string::npos)
            return false;
        // For hex(7):00 the type is the text between position 4 and the "):" at 5, and the data
        // start at 7. The type is hexadecimal, so type 10 is written hex(a).
        size_t open = std::string(kTypedHexPrefix).size();
        if (!ParseUnsigned(text.substr(open, close - open), 16, value.type))
            return false;
        return ParseHexList(text.substr(close + 2), value.data);
    }
    return false;
}

std::string TrimLine(const std::string& line)
{
    size_t begin = 0;
    size_t end = line.size();
    while (begin < end && (line[begin] == ' ' || line[begin] == '\t'))
        ++begin;
    // Carriage returns are cut from the end only, which lets files with CRLF line ends parse like
    // those with plain newlines.
    while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r'))
        --end;
    return line.substr(begin, end - begin);
}

}  // namespace

// Folds only the letters A to Z, independent of the locale; other bytes, including those of UTF-8
// letters, compare exactly.
std::string SettingsStore::FoldCase(const std::string& text)
{
    std::string folded = text;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// An empty side adds no separator, so joining "A" with "" gives "A", not "A\".
std::string SettingsStore::JoinPath(const std::string& parent, const std::string& child)
{
    if (parent.empty())
        return child;
    if (child.empty())
        return parent;
    return parent + kPathSeparator + child;
}

SettingsStore::Key* SettingsStore::FindKey(const std::string& path)
{
    auto found = mKeys.find(FoldCase(path));
    return found == mKeys.end() ? nullptr : &found->second;
}

const SettingsStore::Key* SettingsStore::FindKey(const std::string& path) const
{
    auto found = mKeys.find(FoldCase(path));
    return found == mKeys.end() ? nullptr : &found->second;
}

bool SettingsStore::KeyExists(const std::string& path) const
{
    // A key exists when it was created itself or holds a created key below it.
    std::string folded = FoldCase(path);
    auto found = mKeys.lower_bound(folded);
    if (found == mKeys.end())
        return false;
    if (found->first == folded)
        return true;
    return found->first.compare(0, folded.size() + 1, folded + kPathSeparator) == 0;
}

// An existing key is left alone, with its values and the spelling it was first given. Parent keys
// get no entries of their own.
bool SettingsStore::CreateKey(const std::string& path)
{
    std::string folded = FoldCase(path);
    if (mKeys.count(folded))
        return false;
    Key key;
    key.path = path;
    mKeys.emplace(folded, key);
    return true;
}

// The pointer leads into the key's vector of values: adding or deleting a value there, or calling
// Parse, can invalidate it.
const SettingsStore::Value* SettingsStore::FindValue(const std::string& keyPath,
                                                     const std::string& valueName) const
{
    const Key* key = FindKey(keyPath);
    if (!key)
        return nullptr;
    std::string folded = FoldCase(valueName);
    for (const Value& value : key->values)
        if (FoldCase(value.name) == folded)
            return &value;
    return nullptr;
}

void SettingsStore::SetValue(const std::string& keyPath, const std::string& valueName,
                             uint32_t type, const std::vector<uint8_t>& data)
{
    // The result doesn't matter: new or old, the key is there afterwards, so FindKey cannot return
    // null.
    CreateKey(keyPath);
    Key* key = FindKey(keyPath);
    std::string folded = FoldCase(valueName);
    for (Value& value : key->values) {
        if (FoldCase(value.name) == folded) {
            // Only type and data change; the name keeps the case it was first stored with.
            value.type = type;
            value.data = data;
            return;
        }
    }
    Value value;
    value.name = valueName;
    value.type = type;
    value.data = data;
    key->values.push_back(value);
}

// The key stays even when its last value goes.
bool SettingsStore::DeleteValue(const std::string& keyPath, const std::string& valueName)
{
    Key* key = FindKey(keyPath);
    if (!key)
        return false;
    std::string folded = FoldCase(valueName);
    for (auto it = key->values.begin(); it != key->values.end(); ++it) {
        if (FoldCase(it->name) == folded) {
            key->values.erase(it);
            return true;
        }
    }
    return false;
}

std::string SettingsStore::Serialize() const
{
    std::string out = kFileHeader;
    for (const auto& entry : mKeys) {
        const Key& key = entry.second;
        out += "\n[" + key.path + "]\n";
        for (const Value& value : key.values) {
            // The nameless default value is written as a bare @. A value really named "@" is
            // written in quotes, so the two stay distinct.
            out += value.name.empty() ? std::string(1, kDefaultValueName) : Quote(value.name);
            out += "=" + EncodeData(value) + "\n";
        }
    }
    return out;
}

// The line must not be empty, since its first character is read unchecked; Parse skips empty lines
// beforehand. No spaces are accepted around the '='.
bool SettingsStore::ParseValueLine(const std::string& line, Key& key)
{
    Value value;
    size_t pos = 0;
    if (line[0] == kDefaultValueName) {
        pos = 1;
    } else if (!Unquote(line, pos, value.name)) {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=')
        return false;
    if (!DecodeData(line.substr(pos + 1), value))
        return false;
    std::string folded = FoldCase(value.name);
    for (Value& existing : key.values) {
        if (FoldCase(existing.name) == folded) {
            // A repeated name replaces the earlier value whole, including the spelling of its
            // name, unlike SetValue.
            existing = value;
            return true;
        }
    }
    key.values.push_back(value);
    return true;
}

// Replaces the whole store, even when it returns false. Line numbers start at 1 and count blank
// and comment lines too, so ErrorLine matches what an editor shows.
bool SettingsStore::Parse(const std::string& text)
{
    mKeys.clear();
    mErrorLine = 0;
    Key* current = nullptr;
    size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = TrimLine(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        bool understood;
        if (line[0] == '[') {
            // At least one character is needed between the brackets, so "[]" is an error.
            understood = line.size() > 2 && line.back() == ']';
            // Values below a header that cannot be read belong to no known
            // key: they are dropped, never filed under the key before.
            current = nullptr;
            if (understood) {
                std::string path = line.substr(1, line.size() - 2);
                // A header that appears twice finds the existing key again, and the values of both
                // sections merge.
                CreateKey(path);
                current = FindKey(path);
            }
        } else {
            // A value line before the first readable header has no key to go to and counts as an
            // error.
            understood = current && ParseValueLine(line, *current);
        }
        if (!understood && mErrorLine == 0)
            mErrorLine = lineNumber;
    }
    return mErrorLine == 0;
}
