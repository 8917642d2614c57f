// Cursors on SDL: the standard shapes, monochrome cursors from Windows'
// AND/XOR masks, and ShowCursor's display count. SDL cursors are made when
// first applied, so cursors can be created before there is a display.
#include <map>
#include <mutex>
#include <vector>

#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"
#include "platform/user32/CursorRecord.h"
#include "platform/user32/SdlVideo.h"
#include "platform/user32/SdlWindow.h"

namespace {

// Handles are plain numbers, not pointers: 0x30010, then 0x30014, 0x30018 and so on. The counter
// does not go back, so the handle of a destroyed cursor is not given to a later one.
constexpr uintptr_t kFirstCursorHandle = 0x30010;
constexpr uintptr_t kCursorHandleStep = 4;

struct SystemCursor {
    WORD resourceId;
    SDL_SystemCursor shape;
};

const SystemCursor kSystemCursors[] = {
    {32512, SDL_SYSTEM_CURSOR_ARROW},     {32513, SDL_SYSTEM_CURSOR_IBEAM},
    {32514, SDL_SYSTEM_CURSOR_WAIT},      {32515, SDL_SYSTEM_CURSOR_CROSSHAIR},
    {32516, SDL_SYSTEM_CURSOR_ARROW},     {32642, SDL_SYSTEM_CURSOR_SIZENWSE},
    {32643, SDL_SYSTEM_CURSOR_SIZENESW},  {32644, SDL_SYSTEM_CURSOR_SIZEWE},
    {32645, SDL_SYSTEM_CURSOR_SIZENS},    {32646, SDL_SYSTEM_CURSOR_SIZEALL},
    {32648, SDL_SYSTEM_CURSOR_NO},        {32649, SDL_SYSTEM_CURSOR_HAND},
    {32650, SDL_SYSTEM_CURSOR_WAITARROW},
};

// Allocated once and not deleted, so the table outlives the destruction of static objects at exit.
// A std::map keeps its other entries in place on insert and erase, so a CursorRecord pointer holds
// until its own entry is erased.
std::map<uintptr_t, CursorRecord>& Cursors()
{
    static auto* cursors = new std::map<uintptr_t, CursorRecord>();
    return *cursors;
}
// The handle given out for each system id, so that loading the same shape twice returns the same
// handle.
std::map<WORD, HCURSOR> gSystemHandles;
uintptr_t gNextHandle = kFirstCursorHandle;
HCURSOR gCurrent = nullptr;
int gDisplayCount = 0;

// Callers hold CursorTableMutex, which guards the table and the handle counter.
HCURSOR AddCursor(const CursorRecord& record)
{
    uintptr_t value = gNextHandle;
    gNextHandle += kCursorHandleStep;
    Cursors()[value] = record;
    return reinterpret_cast<HCURSOR>(value);
}

// Makes the SDL cursor on first use and keeps it in the record. While video is down, or when SDL
// fails, the field stays null and the next call tries again.
SDL_Cursor* SdlCursorOf(CursorRecord& record)
{
    if (!record.sdl && VellSdlVideoUp()) {
        record.sdl = record.system
                         ? SDL_CreateSystemCursor(record.systemShape)
                         : SDL_CreateCursor(record.data.data(), record.mask.data(), record.width,
                                            record.height, record.hotX, record.hotY);
    }
    return record.sdl;
}

// Brings SDL in line with gCurrent and gDisplayCount. Callers hold CursorTableMutex. Before video
// is up it does nothing, and the two variables keep the wish for a later call.
void Apply()
{
    if (!VellSdlVideoUp())
        return;
    CursorRecord* record = gCurrent ? FindCursorRecord(gCurrent) : nullptr;
    SDL_Cursor* sdl = record ? SdlCursorOf(*record) : nullptr;
    // A null argument would make SDL redraw its present cursor, so the call is skipped and the
    // next line hides the pointer instead.
    if (sdl)
        SDL_SetCursor(sdl);
    SDL_ShowCursor((sdl && gDisplayCount >= 0) ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

std::recursive_mutex& CursorTableMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// Takes no lock itself: hold CursorTableMutex for the call and for as long as the returned pointer
// is used.
CursorRecord* FindCursorRecord(HCURSOR cursor)
{
    auto found = Cursors().find(reinterpret_cast<uintptr_t>(cursor));
    return found == Cursors().end() ? nullptr : &found->second;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (instance || !IS_INTRESOURCE(name)) {
        // Our programs carry no cursor resources; only the system set exists.
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    // For an integer resource the pointer's value is the id itself; there is no string to read.
    WORD id = WORD(reinterpret_cast<uintptr_t>(name));
    std::lock_guard<std::recursive_mutex> lock(CursorTableMutex());
    auto known = gSystemHandles.find(id);
    if (known != gSystemHandles.end())
        return known->second;
    for (const SystemCursor& system : kSystemCursors) {
        if (system.resourceId == id) {
            HCURSOR handle =
                AddCursor(CursorRecord{true, system.shape, 0, 0, 0, 0, {}, {}, nullptr});
            gSystemHandles[id] = handle;
            return handle;
        }
    }
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

// Windows' masks: AND 1 / XOR 0 transparent, 0/0 black, 0/1 white, 1/1
// inverted. SDL's: mask 0 / data 0 transparent, 1/1 black, 1/0 white, 0/1
// inverted. So SDL's mask is NOT AND, and its data NOT (AND XOR XOR).
HCURSOR CreateCursor(HINSTANCE, int xHotSpot, int yHotSpot, int width, int height,
                     const void* andPlane, const void* xorPlane)
{
    // One bit stands for one pixel and SDL takes whole bytes per row, hence the multiple of 8. A
    // 32 by 32 cursor reads 4 * 32 = 128 bytes from each plane.
    if (width <= 0 || height <= 0 || width % 8 != 0 || !andPlane || !xorPlane) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    size_t bytes = size_t(width / 8) * size_t(height);
    const auto* andBits = static_cast<const Uint8*>(andPlane);
    const auto* xorBits = static_cast<const Uint8*>(xorPlane);
    CursorRecord record{false,  SDL_SYSTEM_CURSOR_ARROW, width, height, xHotSpot, yHotSpot, {}, {},
                        nullptr};
    record.data.resize(bytes);
    record.mask.resize(bytes);
    // AND 0xF0 with XOR 0x3C gives mask 0x0F and data 0x33: from the left, two pixels each of
    // transparent, inverted, white and black.
    for (size_t i = 0; i < bytes; ++i) {
        record.mask[i] = Uint8(~andBits[i]);
        record.data[i] = Uint8(~(andBits[i] ^ xorBits[i]));
    }
    std::lock_guard<std::recursive_mutex> lock(CursorTableMutex());
    return AddCursor(record);
}

// System cursors are refused because gSystemHandles would go on handing out their handles.
BOOL DestroyCursor(HCURSOR cursor)
{
    std::lock_guard<std::recursive_mutex> lock(CursorTableMutex());
    CursorRecord* record = FindCursorRecord(cursor);
    if (!record || record->system)
        return FALSE;
    // The pointer is hidden before its SDL cursor is freed, and gCurrent never names an erased
    // record.
    if (gCurrent == cursor) {
        gCurrent = nullptr;
        Apply();
    }
    if (record->sdl)
        SDL_FreeCursor(record->sdl);
    Cursors().erase(reinterpret_cast<uintptr_t>(cursor));
    return TRUE;
}

// An unknown handle counts as null, which hides the pointer whatever the display count is.
HCURSOR SetCursor(HCURSOR cursor)
{
    std::lock_guard<std::recursive_mutex> lock(CursorTableMutex());
    HCURSOR previous = gCurrent;
    gCurrent = (cursor && FindCursorRecord(cursor)) ? cursor : nullptr;
    Apply();
    return previous;
}

HCURSOR GetCursor()
{
    std::lock_guard<std::recursive_mutex> lock(CursorTableMutex());
    return gCurrent;
}

// The count has no limits, so hides and shows must balance: from 0, two hides give -2, one show
// gives -1 and still hides, and a second show gives 0 and shows the cursor.
int ShowCursor(BOOL show)
{
    std::lock_guard<std::recursive_mutex> lock(CursorTableMutex());
    gDisplayCount += show ? 1 : -1;
    Apply();
    return gDisplayCount;
}

// Frees the SDL side but keeps records, handles and gCurrent. With the field null, SdlCursorOf
// makes a fresh cursor the next time one is applied with video up.
void VellReleaseSdlCursors()
{
    std::lock_guard<std::recursive_mutex> lock(CursorTableMutex());
    for (auto& entry : Cursors()) {
        if (entry.second.sdl)
            SDL_FreeCursor(entry.second.sdl);
        entry.second.sdl = nullptr;
    }
}
