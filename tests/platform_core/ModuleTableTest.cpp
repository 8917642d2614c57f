// Libraries loaded by name from the in-process module table.
#include <gtest/gtest.h>

#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/ModuleTableHooks.h"
#include "platform/user32/User32.h"
#include "platform/version/Version.h"

namespace {

// A module or export removed by a test stays removed until it is restored, so this fixture
// restores the table after every test, even one that a failed ASSERT ended early.
class ModuleTableTest : public ::testing::Test {
protected:
    void TearDown() override { VellRestoreModules(); }
};

TEST_F(ModuleTableTest, LibrariesLoadByNameWithoutRegardToCase)
{
    for (const char* name :
         {"version.dll", "VERSION.DLL", "Version", "C:\\Windows\\System32\\version.dll"}) {
        HMODULE module = LoadLibraryA(name);
        EXPECT_NE(module, nullptr) << name;
        FreeLibrary(module);
    }
    // These two loads are not paired with FreeLibrary, so their references outlast the test.
    EXPECT_NE(LoadLibraryA("ddraw.dll"), nullptr);
    EXPECT_NE(LoadLibraryA("dsound.dll"), nullptr);
    EXPECT_EQ(LoadLibraryA("nonexistent.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

TEST_F(ModuleTableTest, ExportsAreTheRealFunctions)
{
    HMODULE version = LoadLibraryA("version.dll");
    // The detour through void (*)() keeps the compiler from warning about a cast between unlike
    // function types.
    auto size = reinterpret_cast<PFN_GetFileVersionInfoSizeA>(
        reinterpret_cast<void (*)()>(GetProcAddress(version, "GetFileVersionInfoSizeA")));
    ASSERT_NE(size, nullptr);
    DWORD handle = 1;
    EXPECT_EQ(size("/proc/self/exe", &handle), 0u) << "no version resource";
    EXPECT_EQ(GetProcAddress(version, "getfileversioninfosizea"), nullptr)
        << "export names are exact";
    FreeLibrary(version);
    HMODULE user32 = GetModuleHandleA("user32.dll");
    ASSERT_NE(user32, nullptr) << "linked in, so always loaded";
    EXPECT_EQ(reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetLastInputInfo")),
              reinterpret_cast<void (*)()>(&GetLastInputInfo));
}

TEST_F(ModuleTableTest, RemovedModuleOrExportFailsUntilRestored)
{
    // The upper-case name must remove the same module that is then asked for in lower case.
    VellRemoveModule("DSOUND.dll");
    EXPECT_EQ(LoadLibraryA("dsound.dll"), nullptr);
    VellRemoveModuleExport("version.dll", "VerQueryValueA");
    HMODULE version = LoadLibraryA("version.dll");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(GetProcAddress(version, "VerQueryValueA"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    // Removing one export must leave the module loadable and its other exports in place.
    EXPECT_NE(GetProcAddress(version, "GetFileVersionInfoA"), nullptr);
    VellRestoreModules();
    EXPECT_NE(LoadLibraryA("dsound.dll"), nullptr);
    // The handle was taken while the export was missing; restoring must bring it back for that
    // handle too, without a new load.
    EXPECT_NE(GetProcAddress(version, "VerQueryValueA"), nullptr);
}

TEST_F(ModuleTableTest, ModuleHandleNeedsALoadedLibraryExceptTheProgram)
{
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    HMODULE module = LoadLibraryA("ddraw.dll");
    EXPECT_EQ(GetModuleHandleA("DDRAW.DLL"), module);
    // One FreeLibrary may not be enough: an earlier test in this process can have left references
    // to ddraw.dll, so references are dropped until the name is no longer found.
    while (GetModuleHandleA("ddraw.dll"))
        FreeLibrary(module);
    EXPECT_EQ(GetModuleHandleA("ddraw.dll"), nullptr);
}

}  // namespace
