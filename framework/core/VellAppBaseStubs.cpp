// Temporary bodies of the operations not built yet.
#include "framework/core/VellAppBase.h"
#include "framework/core/VellAppBaseInternal.h"
#include "framework/media/SharedImageHandle.h"

namespace Vell {

// Gives the application's operations placeholder bodies that do no real work. Most are empty or
// return a neutral value such as false, null or an empty string. A few keep state, so that callers
// see their own changes: the music and effects levels, the cursor settings and the shutdown flags
// are stored in the object. Those fields are the link between the methods, since BeginShutdown
// raises mLeaveStep and StepOnce then returns false.
bool VellAppBase::ProcessTimeSlice(bool allowSleep) { return true; }
void VellAppBase::TickFrame() {}
bool VellAppBase::RunUpdate() { return false; }
void VellAppBase::TickFraction(float fraction) {}
void VellAppBase::CreateMainWindow() {}
void VellAppBase::ApplyCursor() {}
void VellAppBase::RestoreImages() {}
void VellAppBase::ReleaseImageSurfaces() {}
void VellAppBase::FreeAllImageCaches() {}
void VellAppBase::EnterPopup() {}
void VellAppBase::LeavePopup() {}
// The value 1 equals IDOK, so a caller sees the box as confirmed although nothing was shown.
int VellAppBase::ShowMessageBox(const std::string&, const std::string&, UINT) { return 1; }
void VellAppBase::ShowFatalPopup(const std::string&) {}
void VellAppBase::AppendScreensaverLog(const std::string&) {}
// Both flags are raised without waiting for a thread or saving settings. mLeaveStep is the one
// StepOnce reads.
void VellAppBase::BeginShutdown() { mShuttingDown = true; mLeaveStep = true; }
void VellAppBase::Run() {}
void VellAppBase::Initialize() {}
void VellAppBase::PlayEffect(int, double) {}
void VellAppBase::PlayEffect(int) {}
// The master level is fixed at zero and its setter stores nothing, whereas the music and effects
// levels return what was last set.
double VellAppBase::MasterLevel() { return 0.0; }
double VellAppBase::MusicLevel() { return mMusicLevel; }
double VellAppBase::EffectsLevel() { return mEffectsLevel; }
// Silence and Unsilence leave mMuteCount alone here, so the answer depends on what other code puts
// in the counter.
bool VellAppBase::IsSilenced() { return mMuteCount > 0; }
void VellAppBase::SetMasterLevel(double) {}
void VellAppBase::SetMusicLevel(double level) { mMusicLevel = level; }
void VellAppBase::SetEffectsLevel(double level) { mEffectsLevel = level; }
void VellAppBase::Silence(bool) {}
void VellAppBase::Unsilence(bool) {}
DDImage* VellAppBase::LoadImageFile(const std::string&, bool) { return nullptr; }
SharedImageHandle VellAppBase::AcquireSharedImage(const std::string&, const std::string&,
                                                  bool* created) {
    // The out parameter is optional, hence the null check. Writing false tells the caller that no
    // new image was made, which matches the default-constructed handle returned below.
    if (created != nullptr)
        *created = false;
    return SharedImageHandle();
}
void VellAppBase::ChangeDisplayMode(bool, bool, bool) {}
void VellAppBase::ChangeDisplayMode(bool) {}
void VellAppBase::ChangeDisplayMode() {}
void VellAppBase::SetVideoMemoryScreen(bool) {}
bool VellAppBase::PaintDirty() { return false; }
void VellAppBase::PresentFrame(Rect*) {}
void VellAppBase::RunLoop() {}
bool VellAppBase::StepOnce(bool* updated) { return !mLeaveStep; }
bool VellAppBase::StepUntilUpdated() { return false; }
void VellAppBase::SetCursorMode(int mode) { mCursorMode = mode; }
void VellAppBase::SetCustomCursors(bool on) { mCustomCursors = on; }
void VellAppBase::UpdateFocusState() {}
void VellAppBase::ClearKeyState() {}
void VellAppBase::SetClipboardText(const std::string&) {}
std::string VellAppBase::GetClipboardText() { return std::string(); }
// False means that no message is left waiting, so a caller that drains the queue until then stops
// after one call.
bool VellAppBase::DispatchQueuedMessages(bool) { return false; }
LRESULT VellAppBase::HandleWindowMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
void VellAppBase::ResetTiming(bool) {}
void VellAppBase::AccumulateLag() {}
void VellAppBase::LaunchLoaderThread() {}
void VellAppBase::WaitForLoadingThread() {}
void VellAppBase::LaunchCursorThread() {}
void VellAppBase::CursorThreadLoop() {}
void VellAppBase::LoadResourceManifest(const std::string&) {}
void VellAppBase::ShowResourceError(bool) {}
void VellAppBase::RestoreAndExit(int) {}
void VellAppBase::RegisterImage(MemoryImage*) {}
void VellAppBase::UnregisterImage(MemoryImage*) {}
void VellAppBase::ReleaseImageTextures(MemoryImage*) {}
bool VellAppBase::Uses3D() { return false; }
bool VellAppBase::Supports3D() { return false; }
bool VellAppBase::Recommends3D() { return false; }
void VellAppBase::Switch3D(bool, bool) {}
void VellAppBase::NoteDisplayMode() {}
DDImage* VellAppBase::DuplicateImage(Image*) { return nullptr; }
DDImage* VellAppBase::CopyImageRect(Image*, const Rect&) { return nullptr; }
void VellAppBase::PurgeSharedImages() {}

void CreateCustomCursors(VellAppBase*) {}
void DestroyCustomCursors(VellAppBase*) {}

LRESULT CALLBACK MainWindowProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace Vell
