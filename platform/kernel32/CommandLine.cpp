// GetCommandLineA rebuilt from the argv the program's entry stored.
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel32/CommandLine.h"
#include "platform/kernel32/Kernel32.h"

namespace {

std::mutex gMutex;
// Guarded by gMutex together with the flag below. GetCommandLineA hands out a pointer into this
// string, so that pointer holds only until the next VellSetCommandLine.
std::string gCommandLine;
bool gCommandLineSet = false;

bool NeedsQuotes(const std::string& argument)
{
    // An empty argument needs quotes too, or it would vanish from the joined line.
    return argument.empty() || argument.find_first_of(" \t\"") != std::string::npos;
}

// Quotes the way Windows' own argument splitting reads back: backslashes
// before a quote are doubled and the quote escaped.
std::string Quote(const std::string& argument)
{
    if (!NeedsQuotes(argument))
        return argument;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // One backslash before a quote becomes three: two that read back as one, and one that
            // escapes the quote.
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::string Join(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments) {
        // Works as a separator test because Quote never returns an empty string.
        if (!line.empty())
            line += ' ';
        line += Quote(argument);
    }
    return line;
}

// Without a stored argv (a test program, say) the kernel's copy is used.
std::vector<std::string> ArgumentsFromProc()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start < raw.size()) {
        size_t end = raw.find('\0', start);
        // Each argument normally ends in a NUL; a last one without it runs to the end. Two NULs in
        // a row give an empty argument.
        if (end == std::string::npos)
            end = raw.size();
        arguments.push_back(raw.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

}  // namespace

void VellSetCommandLine(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 0; i < argc && argv && argv[i]; ++i)
        arguments.push_back(argv[i]);
    std::lock_guard<std::mutex> lock(gMutex);
    gCommandLine = Join(arguments);
    gCommandLineSet = true;
}

LPSTR GetCommandLineA()
{
    std::lock_guard<std::mutex> lock(gMutex);
    // The fallback is read once and then kept.
    if (!gCommandLineSet) {
        gCommandLine = Join(ArgumentsFromProc());
        gCommandLineSet = true;
    }
    return &gCommandLine[0];
}
