// The platform calls under the crash report: memory queries, pointer
// checks, symbol names and the image-help library's presence.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>

#include "platform/imagehlp/ImageHlp.h"
#include "platform/kernel32/Exceptions.h"
#include "platform/kernel32/Kernel32.h"

namespace {

// An array rather than a pointer, so sizeof gives 9 bytes, terminator included. Being const with
// static storage, it lies in read-only memory, which the write check below relies on.
const char kReadOnlyText[] = "constant";

TEST(FaultPlatformTest, VirtualQueryTellsModulesHeapAndUnmappedMemoryApart)
{
    MEMORY_BASIC_INFORMATION info{};
    const void* code = reinterpret_cast<const void*>(&VirtualQuery);
    ASSERT_EQ(sizeof(info), VirtualQuery(code, &info, sizeof(info)));
    // The dynamic loader gives the module base independently, to compare with the AllocationBase
    // of the query.
    Dl_info loaded{};
    ASSERT_TRUE(dladdr(code, &loaded));
    EXPECT_EQ(loaded.dli_fbase, info.AllocationBase);
    EXPECT_EQ(DWORD(MEM_IMAGE), info.Type);
    EXPECT_EQ(DWORD(MEM_COMMIT), info.State);

    std::unique_ptr<char[]> heap(new char[64]);
    ASSERT_EQ(sizeof(info), VirtualQuery(heap.get(), &info, sizeof(info)));
    EXPECT_EQ(DWORD(MEM_COMMIT), info.State);
    EXPECT_NE(DWORD(MEM_IMAGE), info.Type);
    EXPECT_EQ(DWORD(PAGE_READWRITE), info.Protect);

    // Address 0x10 is in the unmapped first page. The query still succeeds with the full size and
    // reports the range as free.
    ASSERT_EQ(sizeof(info), VirtualQuery(reinterpret_cast<const void*>(0x10), &info, sizeof(info)));
    EXPECT_EQ(DWORD(MEM_FREE), info.State);
    EXPECT_EQ(nullptr, info.AllocationBase);

    // A buffer one byte short, or none at all, gives 0 even for a valid address.
    EXPECT_EQ(0u, VirtualQuery(code, &info, sizeof(info) - 1));
    EXPECT_EQ(0u, VirtualQuery(code, nullptr, sizeof(info)));
}

TEST(FaultPlatformTest, PointerChecksFollowTheMemoryMap)
{
    int local = 0;
    EXPECT_FALSE(IsBadWritePtr(&local, sizeof(local)));
    EXPECT_FALSE(IsBadReadPtr(&local, sizeof(local)));
    EXPECT_TRUE(IsBadWritePtr(nullptr, 4));
    EXPECT_TRUE(IsBadReadPtr(reinterpret_cast<const void*>(0x10), 4));
    EXPECT_FALSE(IsBadReadPtr(kReadOnlyText, sizeof(kReadOnlyText)));
    EXPECT_TRUE(IsBadWritePtr(const_cast<char*>(kReadOnlyText), sizeof(kReadOnlyText)));
    // With a length of zero no byte is touched, so even null passes.
    EXPECT_FALSE(IsBadWritePtr(nullptr, 0));
}

TEST(FaultPlatformTest, ModuleFileNameOfALoadedBaseNamesThatModule)
{
    Dl_info loaded{};
    ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&dladdr), &loaded));
    char path[512] = {};
    ASSERT_GT(GetModuleFileNameA(reinterpret_cast<HMODULE>(loaded.dli_fbase), path, sizeof(path)),
              0u);
    // This holds only where dladdr itself lives in the C library and not in a separate one.
    EXPECT_NE(std::string::npos, std::string(path).find("libc.so")) << path;
}

TEST(FaultPlatformTest, UnDecorateSymbolNameDemanglesAndCopiesOtherNames)
{
    char name[256] = {};
    // The mangled name carries lengths: 4 for Vell, 3 for Foo, then i for the int parameter.
    EXPECT_GT(UnDecorateSymbolName("_ZN4Vell3FooEi", name, sizeof(name), 0x47F8), 0u);
    EXPECT_STREQ("Vell::Foo(int)", name);
    EXPECT_GT(UnDecorateSymbolName("main", name, sizeof(name), 0), 0u);
    EXPECT_STREQ("main", name);
    // Five bytes hold four characters and the terminator, so "Vell::Foo(int)" is cut to "Vell" and
    // the result, 4, leaves the terminator out.
    EXPECT_EQ(4u, UnDecorateSymbolName("_ZN4Vell3FooEi", name, 5, 0));
    EXPECT_STREQ("Vell", name);
    EXPECT_EQ(0u, UnDecorateSymbolName(nullptr, name, sizeof(name), 0));
}

TEST(FaultPlatformTest, SymbolLookupGivesTheExportedNameAndDisplacement)
{
    // The symbol name runs on past the end of the structure, so the buffer has 256 bytes more, the
    // same number as MaxNameLength. A plain BYTE array would not be aligned for the structure.
    alignas(IMAGEHLP_SYMBOL) BYTE buffer[sizeof(IMAGEHLP_SYMBOL) + 256] = {};
    PIMAGEHLP_SYMBOL symbol = reinterpret_cast<PIMAGEHLP_SYMBOL>(buffer);
    symbol->SizeOfStruct = sizeof(IMAGEHLP_SYMBOL);
    symbol->MaxNameLength = 256;
    // Starts at a wrong value, so a lookup that leaves it unset fails the check for 3.
    DWORD_PTR displacement = 99;
    const DWORD_PTR start = reinterpret_cast<DWORD_PTR>(&VirtualQuery);
    // An address inside the function must resolve back to its start: start + 3 gives Address start
    // and displacement 3.
    ASSERT_TRUE(SymGetSymFromAddr(GetCurrentProcess(), start + 3, &displacement, symbol));
    EXPECT_EQ(3u, displacement);
    EXPECT_EQ(start, symbol->Address);
    char name[256] = {};
    UnDecorateSymbolName(symbol->Name, name, sizeof(name), 0);
    // The name may come back mangled, so it is undecorated first; position 0 rules out a longer
    // name that merely contains this one.
    EXPECT_EQ(0, std::string(name).find("VirtualQuery(")) << name;
    EXPECT_FALSE(SymGetSymFromAddr(GetCurrentProcess(), 0x10, &displacement, symbol));
}

TEST(FaultPlatformTest, ImageHelpLibraryExportsTheBoundFunctions)
{
    HMODULE module = LoadLibraryA("IMAGEHLP.DLL");
    ASSERT_NE(nullptr, module);
    // These are looked up by name at run time, so a missing export shows here as null, not as a
    // link error.
    for (const char* name :
         {"SymInitialize", "SymSetOptions", "SymCleanup", "UnDecorateSymbolName", "StackWalk",
          "SymFunctionTableAccess", "SymGetModuleBase", "SymGetSymFromAddr"})
        EXPECT_NE(nullptr, GetProcAddress(module, name)) << name;
    FreeLibrary(module);
}

TEST(FaultPlatformTest, ModuleHeadersListTheLoadedSegmentsAsSections)
{
    MEMORY_BASIC_INFORMATION info{};
    ASSERT_TRUE(VirtualQuery(reinterpret_cast<const void*>(&VirtualQuery), &info, sizeof(info)));
    // The headers are found from the module's base, which the query gives as AllocationBase, not
    // from the function's address.
    PIMAGE_NT_HEADERS headers = ImageNtHeader(info.AllocationBase);
    ASSERT_NE(nullptr, headers);
    ASSERT_GE(headers->FileHeader.NumberOfSections, 1);
    PIMAGE_SECTION_HEADER sections = IMAGE_FIRST_SECTION(headers);
    bool codeFound = false;
    // One executable section is enough, since the queried function's code must be in a loaded
    // segment; the order of sections does not matter.
    for (WORD i = 0; i < headers->FileHeader.NumberOfSections; ++i)
        codeFound = codeFound || (sections[i].Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0;
    EXPECT_TRUE(codeFound);
    // A heap address is readable but is no module base, so it must give null.
    std::unique_ptr<int> heap(new int(1));
    EXPECT_EQ(nullptr, ImageNtHeader(heap.get()));
}

}  // namespace
