// Test hooks over the in-process module table behind LoadLibraryA and
// GetProcAddress: remove a whole module or one export to reach a caller's
// failure path, and restore everything afterwards. Module names compare
// without regard to case; export names exactly, as GetProcAddress does.
#pragma once

void VellRemoveModule(const char* moduleName);
void VellRemoveModuleExport(const char* moduleName, const char* exportName);
void VellRestoreModules();
