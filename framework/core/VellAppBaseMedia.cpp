// Display modes and the 3D switch, volumes and sound effects, the set of
// live images and the shared-image table.
#include "framework/core/CriticalSection.h"
#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/D3DTester.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/DSoundManager.h"
#include "framework/media/Graphics.h"
#include "framework/media/ImageLib.h"
#include "framework/media/MemoryImage.h"
#include "framework/media/MusicInterface.h"
#include "framework/media/Rect.h"
#include "framework/media/ResourceManager.h"
#include "framework/media/SharedImageEntry.h"
#include "framework/media/SharedImageHandle.h"
#include "framework/media/SoundInstance.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/user32/User32.h"

namespace Vell {

namespace {

// Switches the display between window, full screen and 3D, keeps the set of live images so their
// caches can be dropped around a switch, shares loaded images, and controls sound levels. A mode
// change either stores the 3D flag and builds the window again or, when only 3D differs,
// initialises the display in place. The image set and the shared-image table are changed under the
// display's lock. Music and effects levels are remembered apart from what the players are told, so
// silencing can be undone without losing them.
const char* const kDisplayFailedText = "Failed to initialize DirectDraw: ";

// The display's lock guards the image set and the shared-image table;
// before there is a display nothing else can draw, so no lock is needed.
class DisplayLock {
public:
    // A Windows critical section may be entered again by the thread that already holds it, so
    // nested locks on one thread do not block. Each enter still needs its own leave.
    explicit DisplayLock(DDInterface* display)
        : mSection(display != nullptr ? &display->mCritSect.mCriticalSection : nullptr)
    {
        if (mSection != nullptr)
            EnterCriticalSection(mSection);
    }
    ~DisplayLock()
    {
        if (mSection != nullptr)
            LeaveCriticalSection(mSection);
    }

private:
    CRITICAL_SECTION* mSection;

    // A copied lock would leave the section twice for a single enter.
    DisplayLock(const DisplayLock&) = delete;
    DisplayLock& operator=(const DisplayLock&) = delete;
};

}  // namespace

// ---------------------------------------------------------------------------
// Display modes and 3D

void VellAppBase::ChangeDisplayMode(bool windowed, bool use3D, bool force)
{
    // Applied before the comparison below, so a windowed request that cannot be met counts as no
    // change when the application is already full screen.
    if (mWindowedImpossible)
        windowed = false;
    if (windowed == mWindowed && !force) {
        Switch3D(use3D, true);
        return;
    }
    // With recreate false this only stores the flag; the display is not initialised on the present
    // window just before CreateMainWindow runs.
    Switch3D(use3D, false);
    mWindowed = windowed;
    CreateMainWindow();
    if (mBrowsePending) {
        // Shows the window without activating it, and leaves the foreground window as it is.
        ShowWindow(mHWnd, SW_SHOWNOACTIVATE);
    } else {
        ShowWindow(mHWnd, SW_SHOWNORMAL);
        SetForegroundWindow(mHWnd);
    }
    // The handle and the mode may both have changed, so the sound manager has to be told again.
    if (mSoundManager != nullptr)
        mSoundManager->AttachWindow(mHWnd, mWindowed);
}

void VellAppBase::ChangeDisplayMode(bool windowed)
{
    ChangeDisplayMode(windowed, Uses3D(), false);
}

// Forces the window to be built again although neither the mode nor the 3D setting changes.
void VellAppBase::ChangeDisplayMode()
{
    ChangeDisplayMode(mWindowed, Uses3D(), true);
}

// Does nothing without a display or when the flag already matches. With recreate true the display
// is initialised again on the existing window, which may end in 2D although 3D was asked for;
// Uses3D then reports the mode in force.
void VellAppBase::Switch3D(bool use3D, bool recreate)
{
    if (mDDInterface == nullptr || mDDInterface->mIs3D == use3D)
        return;
    m3DSettingChanged = true;
    mDDInterface->mIs3D = use3D;
    if (!recreate)
        return;
    // A failure in 3D clears the flag and tries again in 2D. A failure in 2D has nothing to fall
    // back on and ends the application with exit code 1.
    for (;;) {
        PreDisplayResetHook();
        // Caches made for the old mode must be gone before Init sets up the new one.
        FreeAllImageCaches();
        int result = mDDInterface->Init(mHWnd, mDisplayWindowed);
        NoteDisplayMode();
        if (result == DDInterface::RESULT_OK) {
            AttachScreenImage();
            return;
        }
        if (!mDDInterface->mIs3D) {
            ShowFatalPopup(kDisplayFailedText + DDInterface::ResultName(result) + " " +
                           mDDInterface->mErrorString);
            RestoreAndExit(1);
            return;
        }
        mDDInterface->mIs3D = false;
    }
}

void VellAppBase::SetVideoMemoryScreen(bool inVideoMemory)
{
    if (inVideoMemory == mVideoMemoryScreen)
        return;
    // Stored even without a display, so the choice is not lost.
    mVideoMemoryScreen = inVideoMemory;
    if (mDDInterface == nullptr)
        return;
    mDDInterface->RecreateScreenImage(inVideoMemory);
    if (mWidgetManager != nullptr) {
        // The widget manager keeps its own pointer to the screen image, so it is fetched again
        // after the recreation, and the whole tree is marked for redrawing.
        mWidgetManager->mScreenImage = mDDInterface->GetScreenImage();
        mWidgetManager->DirtyWholeTree();
    }
}

void VellAppBase::NoteDisplayMode()
{
    if (mDDInterface != nullptr)
        mRefreshRate = mDDInterface->mRefreshRate;
    RecordDemoScreenMode();
}

bool VellAppBase::Uses3D()
{
    return mDDInterface != nullptr && mDDInterface->mIs3D;
}

// Both follow the display's self-test; without one nothing is known.
bool VellAppBase::Supports3D()
{
    D3DTester* tester = mDDInterface != nullptr ? mDDInterface->mD3DTester : nullptr;
    return tester != nullptr && tester->mFailureReason.empty();
}

// Stricter than Supports3D: a display that passes its test with a warning is supported but not
// recommended.
bool VellAppBase::Recommends3D()
{
    D3DTester* tester = mDDInterface != nullptr ? mDDInterface->mD3DTester : nullptr;
    return tester != nullptr && tester->mFailureReason.empty() && tester->mWarning.empty();
}

// ---------------------------------------------------------------------------
// Image registry

void VellAppBase::RegisterImage(MemoryImage* image)
{
    DisplayLock lock(mDDInterface);
    mImageSet.insert(image);
}

// The inner block gives the lock back before the textures are released, so this method does not
// hold it during ReleaseTexture.
void VellAppBase::UnregisterImage(MemoryImage* image)
{
    {
        DisplayLock lock(mDDInterface);
        mImageSet.erase(image);
    }
    ReleaseImageTextures(image);
}

void VellAppBase::ReleaseImageTextures(MemoryImage* image)
{
    if (mDDInterface != nullptr)
        mDDInterface->ReleaseTexture(image);
}

void VellAppBase::ReleaseImageSurfaces()
{
    for (MemoryImage* image : mImageSet)
        image->FreeNativeCaches();
}

void VellAppBase::RestoreImages()
{
    for (MemoryImage* image : mImageSet)
        image->ReapplyStorageFlags();
}

void VellAppBase::FreeAllImageCaches()
{
    DisplayLock lock(mDDInterface);
    for (MemoryImage* image : mImageSet)
        image->FreeAllCaches();
}

// Returns a new image that the caller owns, or null when the file gives no image. An image already
// read ahead is used first, and the file is decoded here only when there is none.
DDImage* VellAppBase::LoadImageFile(const std::string& fileName, bool checkTransparency)
{
    ImageLib::Image* loaded = nullptr;
    if (mResourceManager == nullptr ||
        !mResourceManager->TakeImageReadAhead(fileName, ImageLib::gAlphaComposeColor, &loaded))
        loaded = ImageLib::GetImage(fileName, true);
    if (loaded == nullptr)
        return nullptr;
    DDImage* image = new DDImage(mDDInterface);
    // The pixel data passes to the new image, so deleting the loaded wrapper afterwards does not
    // free it.
    image->AdoptBits(loaded->TakeBits(), loaded->width, loaded->height, checkTransparency);
    delete loaded;
    return image;
}

DDImage* VellAppBase::CopyImageRect(Image* image, const Rect& rect)
{
    DDImage* copy = new DDImage(mDDInterface);
    copy->SetSize(rect.mWidth, rect.mHeight);
    Graphics graphics(copy);
    // The negative offset moves the wanted corner to the origin: for a rect at (10, 20), source
    // pixel (10, 20) lands on (0, 0) and whatever falls outside the copy is clipped.
    graphics.DrawImage(image, -rect.mX, -rect.mY);
    copy->CopyAttributes(image);
    return copy;
}

DDImage* VellAppBase::DuplicateImage(Image* image)
{
    return CopyImageRect(image, Rect(0, 0, image->mWidth, image->mHeight));
}

// ---------------------------------------------------------------------------
// Shared-image table

SharedImageHandle VellAppBase::AcquireSharedImage(const std::string& fileName,
                                                  const std::string& variant, bool* created)
{
    // Upper-casing both parts makes the lookup ignore case. The variant is part of the key only,
    // so one file asked for under two variants gives two entries and two separate images.
    SharedImageKey key(ToUpperText(fileName), ToUpperText(variant));
    SharedImageHandle handle;
    SharedImageEntry* entry = nullptr;
    bool inserted = false;
    {
        DisplayLock lock(mDDInterface);
        SharedImageMap::iterator it = mSharedImageMap.find(key);
        if (it == mSharedImageMap.end()) {
            entry = new SharedImageEntry();
            mSharedImageMap[key] = entry;
            inserted = true;
        } else {
            entry = it->second;
        }
        // PurgeSharedImages deletes entries with a zero count under this same lock, so the handle
        // has to be attached before the lock is given back.
        handle = entry;
    }
    if (created != nullptr)
        *created = inserted;
    // Only the call that inserted the entry loads the image, outside the lock. If the load fails,
    // mImage is null and the entry stays, so later calls for the same key do not try the file
    // again while the entry remains.
    if (inserted) {
        // A name with this prefix stands for a blank image and reads no file.
        if (!fileName.empty() && fileName[0] == kEmptyImagePrefix)
            entry->mImage = new DDImage(mDDInterface);
        else
            entry->mImage = LoadImageFile(fileName, false);
    }
    return handle;
}

void VellAppBase::PurgeSharedImages()
{
    DisplayLock lock(mDDInterface);
    // The purge runs only on request, and the request is cleared once the table has been walked.
    if (!mPurgeSharedImages)
        return;
    SharedImageMap::iterator it = mSharedImageMap.begin();
    while (it != mSharedImageMap.end()) {
        if (it->second->mRefCount == 0) {
            delete it->second->mImage;
            delete it->second;
            // The erase returns the next entry, which keeps the walk valid after a removal.
            it = mSharedImageMap.erase(it);
        } else {
            ++it;
        }
    }
    mPurgeSharedImages = false;
}

// ---------------------------------------------------------------------------
// Sound and volumes

void VellAppBase::PlayEffect(int soundId, double pan)
{
    if (mSoundManager == nullptr)
        return;
    SoundInstance* instance = mSoundManager->NewInstance(soundId);
    if (instance == nullptr)
        return;
    // The cast drops the fraction, so a pan of -12.7 becomes -12.
    instance->SetPan((int)pan);
    instance->Play(false, true);
}

void VellAppBase::PlayEffect(int soundId)
{
    if (mSoundManager == nullptr)
        return;
    SoundInstance* instance = mSoundManager->NewInstance(soundId);
    if (instance != nullptr)
        instance->Play(false, true);
}

double VellAppBase::MasterLevel()
{
    return mSoundManager != nullptr ? mSoundManager->MasterLevel() : 0.0;
}

double VellAppBase::MusicLevel()
{
    return mMusicLevel;
}

double VellAppBase::EffectsLevel()
{
    return mEffectsLevel;
}

bool VellAppBase::IsSilenced()
{
    return mMuteCount > 0;
}

// Unlike the other two levels this one is held by the sound manager alone, so without a manager
// the call has no effect and MasterLevel reports 0.
void VellAppBase::SetMasterLevel(double level)
{
    if (mSoundManager != nullptr)
        mSoundManager->SetMasterLevel(level);
}

// The requested level is stored even while silenced. With one mute active, 0.6 is remembered but
// 0.0 is sent, and the last Unsilence sends 0.6.
void VellAppBase::SetMusicLevel(double level)
{
    mMusicLevel = level;
    if (mMusicInterface != nullptr)
        mMusicInterface->SetMusicLevel(mMuteCount > 0 ? 0.0 : level);
}

void VellAppBase::SetEffectsLevel(double level)
{
    mEffectsLevel = level;
    if (mSoundManager != nullptr)
        mSoundManager->SetEffectsLevel(mMuteCount > 0 ? 0.0 : level);
}

// Mutes nest, and automatic ones are also counted apart so that SaveSettings can leave them out.
// After a user mute and an automatic one the counts are 2 and 1; ending the automatic one gives 1
// and 0, which is still silent.
void VellAppBase::Silence(bool automatic)
{
    mMuteCount++;
    if (automatic)
        mAutoMuteCount++;
    // Setting each level to its own value sends it again under the new mute count.
    SetMusicLevel(mMusicLevel);
    SetEffectsLevel(mEffectsLevel);
}

// The automatic argument must match the Silence call being undone, or the two counts drift apart.
// A surplus call leaves the counts alone.
void VellAppBase::Unsilence(bool automatic)
{
    if (mMuteCount > 0) {
        mMuteCount--;
        if (automatic)
            mAutoMuteCount--;
    }
    SetMusicLevel(mMusicLevel);
    SetEffectsLevel(mEffectsLevel);
}

}  // namespace Vell
