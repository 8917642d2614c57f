#include "framework/media/DSoundManager.h"

#include "framework/media/DSoundInstance.h"

namespace Vell {

DSoundManager::DSoundManager(HWND window, bool useFMod) : mUseFMod(useFMod) {
    for (double& level : mBaseLevels) level = 1.0;
}

DSoundManager::~DSoundManager() { FreeAllInstances(); }

bool DSoundManager::IsReady() { return mDevice != nullptr; }
int DSoundManager::LoadSoundFile(const std::string& fileName) { return -1; }
bool DSoundManager::LoadSoundFile(int soundId, const std::string& fileName) { return true; }
void DSoundManager::FreeSound(int soundId) {}
void DSoundManager::SetEffectsLevel(double level) { mEffectsLevel = level; }
bool DSoundManager::SetSoundLevel(int soundId, double level) { return true; }
bool DSoundManager::SetSoundPan(int soundId, int pan) { return true; }
SoundInstance* DSoundManager::NewInstance(int soundId) { return nullptr; }
void DSoundManager::FreeAllSounds() {}
void DSoundManager::FreeAllInstances() {
    for (DSoundInstance*& instance : mInstances) {
        delete instance;
        instance = nullptr;
    }
}
double DSoundManager::MasterLevel() { return 1.0; }
void DSoundManager::SetMasterLevel(double level) {}
void DSoundManager::IdleHook() {}
void DSoundManager::AttachWindow(HWND window, bool windowed) {}
void DSoundManager::StopAll() {}

}  // namespace Vell
