// For tests: the SDL data and mask bits a cursor made by CreateCursor hands
// to SDL_CreateCursor.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/WinTypes.h"

bool VellCursorBits(HCURSOR cursor, std::vector<uint8_t>& data, std::vector<uint8_t>& mask);
