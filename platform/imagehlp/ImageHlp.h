// Our own declarations of the image-help entry points the crash report binds
// by name from "IMAGEHLP.DLL": symbol set-up, the stack walk, symbol lookup
// and name undecoration, plus the module headers behind logical addresses.
// Implemented with the unwinder, dladdr and the C++ demangler. Addresses are
// 64 bits wide and the walk is of the x86-64 machine. A module's "sections"
// are its loaded ELF segments, in program-header order.
#pragma once

#include "platform/win32/WinTypes.h"

#define SYMOPT_CASE_INSENSITIVE 0x00000001
#define SYMOPT_UNDNAME 0x00000002
#define SYMOPT_DEFERRED_LOADS 0x00000004
#define SYMOPT_LOAD_LINES 0x00000010

#define IMAGE_FILE_MACHINE_I386 0x014c
#define IMAGE_FILE_MACHINE_AMD64 0x8664

#define UNDNAME_COMPLETE 0x0000
#define UNDNAME_NAME_ONLY 0x1000

enum ADDRESS_MODE { AddrMode1616, AddrMode1632, AddrModeReal, AddrModeFlat };

struct ADDRESS {
    DWORD_PTR Offset;
    WORD Segment;
    ADDRESS_MODE Mode;
};
typedef ADDRESS* LPADDRESS;

struct STACKFRAME {
    ADDRESS AddrPC;
    ADDRESS AddrReturn;
    ADDRESS AddrFrame;
    ADDRESS AddrStack;
    PVOID FuncTableEntry;
    // x86-64 passes arguments in registers: these stay 0.
    DWORD_PTR Params[4];
    BOOL Far;
    BOOL Virtual;
    // The walk's own position; 0 in a new frame.
    DWORD_PTR Reserved[3];
};
typedef STACKFRAME* LPSTACKFRAME;

struct IMAGEHLP_SYMBOL {
    DWORD SizeOfStruct;
    DWORD_PTR Address;
    DWORD Size;
    DWORD Flags;
    DWORD MaxNameLength;
    CHAR Name[1];
};
typedef IMAGEHLP_SYMBOL* PIMAGEHLP_SYMBOL;

typedef BOOL(WINAPI* PREAD_PROCESS_MEMORY_ROUTINE)(HANDLE process, DWORD_PTR baseAddress,
                                                   PVOID buffer, DWORD size, LPDWORD bytesRead);
typedef PVOID(WINAPI* PFUNCTION_TABLE_ACCESS_ROUTINE)(HANDLE process, DWORD_PTR addressBase);
typedef DWORD_PTR(WINAPI* PGET_MODULE_BASE_ROUTINE)(HANDLE process, DWORD_PTR address);
typedef DWORD_PTR(WINAPI* PTRANSLATE_ADDRESS_ROUTINE)(HANDLE process, HANDLE thread,
                                                      LPADDRESS address);

BOOL WINAPI SymInitialize(HANDLE process, LPCSTR userSearchPath, BOOL invadeProcess);
DWORD WINAPI SymSetOptions(DWORD options);
BOOL WINAPI SymCleanup(HANDLE process);
// Demangles a C++ name; other names are copied unchanged. The flags are
// accepted and ignored. Returns the length written, 0 on bad arguments.
DWORD WINAPI UnDecorateSymbolName(LPCSTR decoratedName, LPSTR undecoratedName, DWORD length,
                                  DWORD flags);
// Walks the calling thread's own stack, which must hold the frame the first
// call names by its program counter (or, failing that, by its stack
// pointer): the unwinder's frames from there outwards, one per call. Each
// frame's AddrFrame is its canonical frame address. Past the outermost frame
// the program counter and frame address are 0. Fails for another machine,
// another thread, or a frame not on this stack.
BOOL WINAPI StackWalk(DWORD machineType, HANDLE process, HANDLE thread, LPSTACKFRAME stackFrame,
                      PVOID contextRecord, PREAD_PROCESS_MEMORY_ROUTINE readMemory,
                      PFUNCTION_TABLE_ACCESS_ROUTINE functionTableAccess,
                      PGET_MODULE_BASE_ROUTINE getModuleBase,
                      PTRANSLATE_ADDRESS_ROUTINE translateAddress);
PVOID WINAPI SymFunctionTableAccess(HANDLE process, DWORD_PTR addressBase);
DWORD_PTR WINAPI SymGetModuleBase(HANDLE process, DWORD_PTR address);
// Names found are the loader's exported symbols (link with -rdynamic for a
// program's own functions), decorated.
BOOL WINAPI SymGetSymFromAddr(HANDLE process, DWORD_PTR address, DWORD_PTR* displacement,
                              PIMAGEHLP_SYMBOL symbol);

// ---------------------------------------------------------------- module headers
#define IMAGE_NT_SIGNATURE 0x00004550
#define IMAGE_SIZEOF_SHORT_NAME 8
#define IMAGE_SCN_CNT_CODE 0x00000020
#define IMAGE_SCN_CNT_INITIALIZED_DATA 0x00000040
#define IMAGE_SCN_MEM_EXECUTE 0x20000000
#define IMAGE_SCN_MEM_READ 0x40000000
#define IMAGE_SCN_MEM_WRITE 0x80000000

struct IMAGE_FILE_HEADER {
    WORD Machine;
    WORD NumberOfSections;
    DWORD TimeDateStamp;
    DWORD PointerToSymbolTable;
    DWORD NumberOfSymbols;
    WORD SizeOfOptionalHeader;
    WORD Characteristics;
};

struct IMAGE_OPTIONAL_HEADER {
    WORD Magic;
    DWORD_PTR ImageBase;
    DWORD SizeOfImage;
};

struct IMAGE_NT_HEADERS {
    DWORD Signature;
    IMAGE_FILE_HEADER FileHeader;
    IMAGE_OPTIONAL_HEADER OptionalHeader;
};
typedef IMAGE_NT_HEADERS* PIMAGE_NT_HEADERS;

struct IMAGE_SECTION_HEADER {
    BYTE Name[IMAGE_SIZEOF_SHORT_NAME];
    union {
        DWORD PhysicalAddress;
        DWORD VirtualSize;
    } Misc;
    DWORD VirtualAddress;
    DWORD SizeOfRawData;
    DWORD PointerToRawData;
    DWORD PointerToRelocations;
    DWORD PointerToLinenumbers;
    WORD NumberOfRelocations;
    WORD NumberOfLinenumbers;
    DWORD Characteristics;
};
typedef IMAGE_SECTION_HEADER* PIMAGE_SECTION_HEADER;

#define IMAGE_FIRST_SECTION(ntHeader)                                                  \
    ((PIMAGE_SECTION_HEADER)((BYTE*)&((PIMAGE_NT_HEADERS)(ntHeader))->OptionalHeader + \
                             ((PIMAGE_NT_HEADERS)(ntHeader))->FileHeader.SizeOfOptionalHeader))

// The headers of the module loaded at `base` (a module handle, as
// VirtualQuery's allocation base gives it), with one section per loaded
// segment; null when no module starts there. Valid until the next call.
PIMAGE_NT_HEADERS WINAPI ImageNtHeader(PVOID base);
