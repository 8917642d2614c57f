// Linked only by tests: the programs never reach these.
#include "platform/shell32/ShellExecuteHooks.h"

#include "platform/shell32/ShellOpener.h"

// Switching recording off keeps the files recorded so far; only VellClearRecordedShellExecute
// drops them.
void VellRecordShellExecute(bool record)
{
    ShellOpener& shell = ShellOpener::Get();
    std::lock_guard<std::mutex> lock(shell.mutex);
    shell.recording = record;
}

int VellRecordedShellExecuteCount()
{
    ShellOpener& shell = ShellOpener::Get();
    std::lock_guard<std::mutex> lock(shell.mutex);
    return int(shell.recordedFiles.size());
}

// The pointer leads into the stored string and outlasts the lock, so copy the text before another
// call is recorded or the list is cleared.
const char* VellRecordedShellExecuteFile(int index)
{
    ShellOpener& shell = ShellOpener::Get();
    std::lock_guard<std::mutex> lock(shell.mutex);
    if (index < 0 || size_t(index) >= shell.recordedFiles.size())
        return "";
    return shell.recordedFiles[size_t(index)].c_str();
}

void VellClearRecordedShellExecute()
{
    ShellOpener& shell = ShellOpener::Get();
    std::lock_guard<std::mutex> lock(shell.mutex);
    shell.recordedFiles.clear();
}

// An empty name acts like null, because ShellExecuteA takes an empty program as the default
// opener.
void VellSetShellOpenProgram(const char* program)
{
    ShellOpener& shell = ShellOpener::Get();
    std::lock_guard<std::mutex> lock(shell.mutex);
    shell.program = program ? program : "";
}
