// What the software image needs of the application: registration, the
// saturation table, the display's layout and 3D state. Without an
// application (tools and tests) images stand alone.
#pragma once

#include "framework/media/PixelMath.h"
#include "platform/win32/WinTypes.h"

namespace Vell {

class VellAppBase;
class MemoryImage;
class NativeDisplay;

namespace ImageApp {

void Register(VellAppBase* app, MemoryImage* image);
void Unregister(VellAppBase* app, MemoryImage* image);
const BYTE* SaturationTable(VellAppBase* app);
NativeDisplay* Display(VellAppBase* app);
// The given display's layout, else the application's display's, else 8-8-8.
ChannelLayout DisplayLayout(VellAppBase* app, NativeDisplay* display);
bool Uses3D(VellAppBase* app);
void ReleaseTextures(VellAppBase* app, MemoryImage* image);
// Fills bits from the image's textures when the renderer can read them.
bool ReadTexturesBack(VellAppBase* app, MemoryImage* image, DWORD* bits);

}  // namespace ImageApp

}  // namespace Vell
