/*
 * Keeps numbers read from marked places in source files, filed by file name, marker list and line.
 * Registering a marker finds or creates the record of its file; Reparse then walks the registered
 * files, scans their lines for markers and stores what it parses through SetValue, and Lookup
 * reads it back. One shared state object owns the records, so pointers to them die with Reset, and
 * Reparse also invalidates the entries Lookup handed out.
 */
#include "framework/core/ModVal.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "platform/kernel32/Files.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"

namespace Vell {

namespace {

const char* const kErrorCaption = "MODVAL ERROR!";
const char* const kLineErrorCaption = "MODVAL ERROR";
const char* const kWarningCaption = "MODVAL WARNING!";
const char* const kListSeparator = "\r\n  ";
const int kMarkerNameOffset = 2;

struct ModValState {
    // This map owns the records. The one below only points at them, is keyed by the marker's
    // address rather than its text, and can lead several markers to one record.
    std::map<std::string, ModValFile*> files;
    std::map<const char*, ModValFile*> markers;
    // Latest write time seen so far; a source counts as changed only when it is newer than this.
    int newestFileTime = 0;
    bool timeRead = false;

    ~ModValState()
    {
        for (auto& file : files)
            delete file.second;
    }
};

ModValState& State()
{
    // Built on first use, so it does not depend on the initialisation order of other static
    // objects.
    static ModValState state;
    return state;
}

// Reads one line of any length; false at the end of the file.
bool ReadLine(FILE* file, std::string& line)
{
    line.clear();
    int c;
    // Tells a blank line from the end of the file: both leave the text empty, but a blank line has
    // read its '\n'.
    bool any = false;
    while ((c = fgetc(file)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (c != '\r')
            line += (char)c;
    }
    return any;
}

bool IsLetter(char c)
{
    return isalpha((unsigned char)c) != 0;
}

// The marker list of the '(' at index i: 0 for M(), 1-9 for Mn(), -1 when
// the '(' does not belong to a marker.
int MarkerListAt(const std::string& line, size_t i)
{
    // The letter test rejects names that merely end in M, such as NUM(, and the bound on i keeps
    // line[i - 2] inside the string.
    if (i >= 2 && line[i - 1] == 'M' && !IsLetter(line[i - 2]))
        return 0;
    if (i >= 3 && line[i - 1] >= '1' && line[i - 1] <= '9' && line[i - 2] == 'M' &&
        !IsLetter(line[i - 3]))
        return line[i - 1] - '0';
    return -1;
}

// Reads the text up to the next ')' as a decimal or 0x number with an optional minus, so "-0x1F)"
// gives -31. Empty parentheses count as 0. A space, a point or a stray letter fails, and ScanLine
// then tries the real parser.
bool ParseIntValue(const std::string& text, size_t start, int* value)
{
    size_t end = text.find(')', start);
    if (end == std::string::npos)
        return false;
    std::string body = text.substr(start, end - start);
    if (body.empty()) {
        *value = 0;
        return true;
    }
    size_t i = 0;
    bool negative = false;
    if (body[0] == '-') {
        negative = true;
        i = 1;
    }
    bool hex = body.size() > i + 1 && body[i] == '0' && (body[i + 1] == 'x' || body[i + 1] == 'X');
    if (hex)
        i += 2;
    if (i >= body.size())
        return false;
    unsigned long accumulated = 0;
    for (; i < body.size(); i++) {
        char c = body[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // Unsigned arithmetic wraps instead of overflowing, so 0xFFFFFFFF ends up stored as -1.
        accumulated = accumulated * (hex ? 16 : 10) + (unsigned long)digit;
    }
    *value = (int)(negative ? 0 - (unsigned)accumulated : (unsigned)accumulated);
    return true;
}

// Accepts digits with at most one point, a leading minus and a closing f: "-.5f" gives -0.5, while
// "1e3", "." and an empty body fail. The shape is checked here because atof would quietly stop at
// the first character it cannot use.
bool ParseRealValue(const std::string& text, size_t start, double* value)
{
    size_t end = text.find(')', start);
    if (end == std::string::npos)
        return false;
    std::string body = text.substr(start, end - start);
    size_t i = 0;
    if (!body.empty() && body[0] == '-')
        i = 1;
    size_t digits = 0;
    while (i < body.size() && isdigit((unsigned char)body[i])) {
        i++;
        digits++;
    }
    if (i < body.size() && body[i] == '.') {
        i++;
        while (i < body.size() && isdigit((unsigned char)body[i])) {
            i++;
            digits++;
        }
    }
    if (digits == 0)
        return false;
    std::string number = body.substr(0, i);
    if (i < body.size() && body[i] == 'f')
        i++;
    if (i != body.size())
        return false;
    *value = atof(number.c_str());
    return true;
}

// False means a list was used twice on the line, which ends the whole reparse. A marker whose
// content is not a plain number, such as M(x + 1), is skipped without an error.
bool ScanLine(ModValFile* file, const std::string& fileName, const std::string& line,
              int lineNumber)
{
    bool seen[ModValFile::kListCount] = {};
    for (size_t i = 0; i < line.size(); i++) {
        if (line[i] != '(')
            continue;
        int list = MarkerListAt(line, i);
        if (list < 0)
            continue;
        int intValue = 0;
        double realValue = 0.0;
        // Both fields are filled whichever parser succeeds: 3 is stored as 3 and 3.0, and 2.75 as
        // 2 and 2.75.
        if (ParseIntValue(line, i + 1, &intValue)) {
            realValue = intValue;
        } else if (ParseRealValue(line, i + 1, &realValue)) {
            intValue = (int)realValue;
        } else {
            continue;
        }
        // Values are addressed by list and line alone, so a second M() on one line would overwrite
        // the first. M() and M1() together are fine, as they use lists 0 and 1.
        if (seen[list]) {
            std::string text = FormatString(
                "ERROR in %s on line %d: If you want to use more than one M() value per line, "
                "you must use the numbered macros (ie: M1(), M2(), M3(), etc), using each one a "
                "maximum of once per line.  Alternatively, you may split up your statement into "
                "multiple lines.",
                fileName.c_str(), lineNumber);
            MessageBoxA(nullptr, text.c_str(), kLineErrorCaption, MB_ICONERROR);
            return false;
        }
        seen[list] = true;
        ModVal::SetValue(list, file->marker, lineNumber, intValue, realValue);
    }
    return true;
}

}  // namespace

// The first marker seen for a file name becomes the record's own; later ones with that name only
// gain an entry in the side table. The address serves as the key, so the marker must stay valid
// while it is registered.
ModValFile* ModVal::RegisterSite(char* marker)
{
    ModValState& state = State();
    std::string fileName(marker + kMarkerNameOffset);
    // A new name inserts a null pointer here, and the reference lets the code below fill that
    // slot.
    ModValFile*& record = state.files[fileName];
    if (record == nullptr) {
        record = new ModValFile();
        record->marker = marker;
    }
    // The marker is writable here, so it records its registration itself;
    // the record is found through a side table rather than its bytes.
    marker[0] = 0;
    state.markers[marker] = record;
    return record;
}

ModValFile* ModVal::FileOf(const char* marker)
{
    ModValState& state = State();
    auto it = state.markers.find(marker);
    return it == state.markers.end() ? nullptr : it->second;
}

void ModVal::SetValue(int list, char* marker, int line, int intValue, double realValue)
{
    if (list < 0 || list >= ModValFile::kListCount || line < 0)
        return;
    // A non-zero first byte means not yet registered, so storing a value registers the marker
    // first. With a zero byte and no side table entry, the value is dropped.
    ModValFile* file = marker[0] != 0 ? RegisterSite(marker) : FileOf(marker);
    if (file == nullptr)
        return;
    std::vector<ModValEntry>& values = file->lists[list];
    if ((int)values.size() < line + 1)
        values.resize((size_t)line + 1);
    ModValEntry& entry = values[(size_t)line];
    entry.set = true;
    entry.intValue = intValue;
    entry.realValue = realValue;
}

const ModValEntry* ModVal::Lookup(const std::string& fileName, int list, int line)
{
    ModValState& state = State();
    auto it = state.files.find(fileName);
    if (it == state.files.end() || list < 0 || list >= ModValFile::kListCount || line < 0)
        return nullptr;
    const std::vector<ModValEntry>& values = it->second->lists[list];
    if ((size_t)line >= values.size() || !values[(size_t)line].set)
        return nullptr;
    return &values[(size_t)line];
}

void ModVal::Reset()
{
    ModValState& state = State();
    for (auto& file : state.files)
        delete file.second;
    state.files.clear();
    state.markers.clear();
    state.newestFileTime = 0;
    state.timeRead = false;
}

bool ModVal::Reparse()
{
    ModValState& state = State();
    // Done once per state: the write time of the program's own file is the first baseline, so
    // sources last saved before it do not count as changed.
    if (!state.timeRead) {
        state.timeRead = true;
        state.newestFileTime = FileWriteTime(ProgramPath());
    }
    bool changed = false;
    std::string listText;
    for (auto& registered : state.files) {
        const std::string& fileName = registered.first;
        ModValFile* file = registered.second;
        // Old values go first, so a marker removed from the source leaves no stale entry. If a
        // later file fails, the files before it keep their new values and those after it their old
        // ones.
        for (std::vector<ModValEntry>& values : file->lists)
            values.clear();
        file->reread = true;
        int writeTime = FileWriteTime(fileName);
        // The baseline rises inside the loop: from 100, files written at 200 and 150 set changed
        // on the first, and the second no longer matters.
        if (writeTime > state.newestFileTime) {
            state.newestFileTime = writeTime;
            changed = true;
        }
        if (!listText.empty())
            listText += kListSeparator;
        listText += fileName;

        FILE* source = VellFileOpen(fileName.c_str(), "rt");
        if (source == nullptr) {
            std::string text = "ERROR: Unable to open " + fileName + " for reparsing.";
            MessageBoxA(nullptr, text.c_str(), kErrorCaption, MB_ICONERROR);
            return false;
        }
        std::string line;
        int lineNumber = 0;
        bool ok = true;
        while (ok && ReadLine(source, line)) {
            lineNumber++;
            ok = ScanLine(file, fileName, line, lineNumber);
        }
        fclose(source);
        if (!ok)
            return false;
    }
    if (changed)
        return true;
    // The values have been read again even so; false only says that no write time was newer.
    std::string text = std::string("WARNING: No file changes detected.  Files parsed: \r\n  ") +
                       (listText.empty() ? "none" : listText);
    MessageBoxA(nullptr, text.c_str(), kWarningCaption, MB_ICONWARNING);
    return false;
}

}  // namespace Vell
