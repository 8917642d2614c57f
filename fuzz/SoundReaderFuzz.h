// Shared body of the sound-reader fuzz targets: the input becomes a sound
// file that the sound manager loads, as it would a game's sound resource.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "FuzzScratch.h"
#include "framework/media/DSoundManager.h"
#include "platform/kernel32/Kernel32.h"

namespace soundfuzz {

namespace {

inline Vell::DSoundManager* Manager()
{
    static Vell::DSoundManager* manager = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        LoadLibraryA("dsound.dll");
        return new Vell::DSoundManager(reinterpret_cast<HWND>(1), false);
    }();
    return manager;
}

}  // namespace

inline void LoadAsSound(const uint8_t* data, size_t size, const std::string& extension)
{
    const std::string name = fuzzscratch::PathOf("input");
    if (fuzzscratch::WriteFile("input" + extension, data, size).empty())
        return;
    // An absolute name is never cached, so only the reader under test runs.
    Manager()->LoadSoundFile(1, name);
    Manager()->FreeSound(1);
    remove((name + extension).c_str());
}

}  // namespace soundfuzz
