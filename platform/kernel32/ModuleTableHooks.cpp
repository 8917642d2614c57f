// Linked only by tests: the programs never reach these.
#include "platform/kernel32/ModuleTableHooks.h"

#include "platform/kernel32/ModuleRemovals.h"

// Load counts are left alone: handles already given out are refused while the module is removed
// and work again after VellRestoreModules.
void VellRemoveModule(const char* moduleName)
{
    ModuleRemovals& removals = ModuleRemovals::Get();
    std::lock_guard<std::mutex> lock(removals.mutex);
    removals.modules.insert(ModuleKey(moduleName));
}

// Only the module name is normalized. The export name is stored as given, so a different spelling
// removes nothing.
void VellRemoveModuleExport(const char* moduleName, const char* exportName)
{
    ModuleRemovals& removals = ModuleRemovals::Get();
    std::lock_guard<std::mutex> lock(removals.mutex);
    removals.exports.insert({ModuleKey(moduleName), exportName});
}

void VellRestoreModules()
{
    ModuleRemovals& removals = ModuleRemovals::Get();
    std::lock_guard<std::mutex> lock(removals.mutex);
    removals.modules.clear();
    removals.exports.clear();
}
