// Hooks through which tests see what ShellExecuteA would open.
#pragma once

// Record calls instead of starting anything, or start another
// program in place of the opener. Null restores the desktop's opener.
void VellRecordShellExecute(bool record);
int VellRecordedShellExecuteCount();
// The file or address of recorded call `index` (empty when out of range).
const char* VellRecordedShellExecuteFile(int index);
void VellClearRecordedShellExecute();
void VellSetShellOpenProgram(const char* program);
