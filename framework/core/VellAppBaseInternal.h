// Helpers shared by the application object's source files.
#pragma once

#include "framework/core/VellAppBase.h"
#include "platform/user32/User32.h"

namespace Vell {

// Libraries loaded by name at construction; null when missing.
extern HMODULE gVersionModule;
extern HMODULE gDDrawModule;
extern HMODULE gDSoundModule;

void CreateCustomCursors(VellAppBase* app);
void DestroyCustomCursors(VellAppBase* app);

// The screen-saver rules of screensaver mode; true when the message was
// handled, with its result.
bool ScreenSaverFilter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The system's last-input query, looked up at construction; may be null.
typedef BOOL(WINAPI* LastInputInfoFunction)(LASTINPUTINFO*);
LastInputInfoFunction GetLastInputInfoFunction();
void LookUpLastInputInfo();

// An image's texture grid: its texture bytes and texture format (1 A8R8G8B8,
// 2 A4R4G4B4, 4 R5G6B5, 8 Palette8); 0 without a grid.
int TextureGridBytes(MemoryImage* image);
int TextureGridFormat(MemoryImage* image);

void LoadingThreadProc(void* app);
void CursorThreadProc(void* app);

}  // namespace Vell
