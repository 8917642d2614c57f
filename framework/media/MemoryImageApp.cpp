#include "framework/media/MemoryImageApp.h"

namespace Vell {

namespace ImageApp {

namespace {
const int kSaturationSize = 512;

struct LocalSaturation {
    BYTE table[kSaturationSize];
    LocalSaturation() {
        for (int i = 0; i < kSaturationSize; ++i)
            table[i] = BYTE(i < 256 ? i : 255);
    }
};
} // namespace

void Register(VellAppBase*, MemoryImage*) {}

void Unregister(VellAppBase*, MemoryImage*) {}

const BYTE* SaturationTable(VellAppBase*) {
    static const LocalSaturation local;
    return local.table;
}

NativeDisplay* Display(VellAppBase*) { return nullptr; }

ChannelLayout DisplayLayout(VellAppBase*, NativeDisplay*) { return DefaultChannelLayout(); }

bool Uses3D(VellAppBase*) { return false; }

void ReleaseTextures(VellAppBase*, MemoryImage*) {}

bool ReadTexturesBack(VellAppBase*, MemoryImage*, DWORD*) { return false; }

} // namespace ImageApp

} // namespace Vell
