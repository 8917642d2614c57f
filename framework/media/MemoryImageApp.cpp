/*
 * Lets an image work with or without an application: these free functions take the application
 * pointer and accept null. Registration and texture release then do nothing, texture read-back
 * reports false, and the saturation table comes from a local copy. DisplayLayout takes the given
 * display first, then the one Display finds, then the default layout.
 */
#include "framework/media/MemoryImageApp.h"

#include "framework/core/VellAppBase.h"
#include "framework/media/D3DInterface.h"
#include "framework/media/DDInterface.h"
#include "framework/media/NativeDisplay.h"

namespace Vell {

namespace ImageApp {

namespace {
const int kSaturationSize = 512;

struct LocalSaturation {
    BYTE table[kSaturationSize];
    LocalSaturation()
    {
        for (int i = 0; i < kSaturationSize; ++i)
            table[i] = BYTE(i < 256 ? i : 255);
    }
};
}  // namespace

void Register(VellAppBase* app, MemoryImage* image)
{
    if (app)
        app->RegisterImage(image);
}

void Unregister(VellAppBase* app, MemoryImage* image)
{
    if (app)
        app->UnregisterImage(image);
}

const BYTE* SaturationTable(VellAppBase* app)
{
    if (app)
        return app->mSaturationTable;
    // Built once, at the first call without an application. Two channel bytes add up to at most
    // 510, so such a sum stays inside the 512 entries; entry 300 holds 255.
    static const LocalSaturation local;
    return local.table;
}

NativeDisplay* Display(VellAppBase* app)
{
    return app ? app->mDDInterface : nullptr;
}

ChannelLayout DisplayLayout(VellAppBase* app, NativeDisplay* display)
{
    if (!display)
        display = Display(app);
    // A display with mRGBBits of 0 counts as no display at all.
    if (!display || display->mRGBBits == 0)
        return DefaultChannelLayout();
    ChannelLayout layout = {{display->mRedMask, display->mGreenMask, display->mBlueMask},
                            {display->mRedBits, display->mGreenBits, display->mBlueBits},
                            {display->mRedShift, display->mGreenShift, display->mBlueShift}};
    return layout;
}

bool Uses3D(VellAppBase* app)
{
    return app && app->Uses3D();
}

void ReleaseTextures(VellAppBase* app, MemoryImage* image)
{
    if (app)
        app->ReleaseImageTextures(image);
}

bool ReadTexturesBack(VellAppBase* app, MemoryImage* image, DWORD* bits)
{
    DDInterface* display = app ? app->mDDInterface : nullptr;
    return display && display->mD3DInterface &&
           display->mD3DInterface->ReadBackTexture(image, bits);
}

}  // namespace ImageApp

}  // namespace Vell
