// Platform-internal: the cursors LoadCursorA and CreateCursor made, by
// handle, with what SDL is given to show them.
#pragma once

#include <SDL.h>

#include <mutex>
#include <vector>

#include "platform/win32/WinTypes.h"

struct CursorRecord {
    bool system;
    SDL_SystemCursor systemShape;
    int width;
    int height;
    int hotX;
    int hotY;
    std::vector<Uint8> data;
    std::vector<Uint8> mask;
    SDL_Cursor* sdl;
};

// Held while the table or a record in it is used.
std::recursive_mutex& CursorTableMutex();
// The record of a cursor handle; null for none.
CursorRecord* FindCursorRecord(HCURSOR cursor);
