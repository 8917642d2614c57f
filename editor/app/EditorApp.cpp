/*
 * Brings the level editor up in two stages and owns its editing board. The first stage loads and
 * binds the resources and then installs the lookup for the shared images; the second makes the
 * board and starts the particles. mLoadingFailed links them: once it is set, the second stage
 * stops early and EditBoard stays null. The destructor allows for that state.
 */
#include "editor/app/EditorApp.h"

#include "common/FieldSize.h"
#include "common/ParticleSystem.h"
#include "editor/app/EditorResources.h"
#include "editor/board/EditorBoard.h"
#include "editor/level/EditorLevelData.h"
#include "framework/media/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/kernel32/Files.h"
#include "platform/user32/User32.h"

using namespace Common;

namespace Corvenal {

namespace {

const char* const kProductName = "Corvenal";
const char* const kVersionText = "1.0";
const char* const kRegistryKey = "Tessarine Corvenal";
const char* const kManifestName = "editorresources.xml";
const char* const kResourceGroup = "Init";
const int kFirstTemplateSet = 1;
const int kEmitterCount = 10;
const char* const kHelpCaption = "Corvenal Help";
const char* const kHelpNotOpenedText =
    "The help page could not be opened in a browser.\nIt is the file ";

}  // namespace

EditorApp::EditorApp() : PromptAnswer(NoAnswer), EditBoard(nullptr)
{
    mProductName = kProductName;
    mProductVersion = kVersionText;
    mTitle = mProductName + " - " + mProductVersion;
    mRegKey = kRegistryKey;
    mWidth = kFieldWidth;
    mHeight = kFieldHeight;
    mWindowed = true;
    mVSyncUpdates = true;
    mAutoEnable3D = true;
}

EditorApp::~EditorApp()
{
    // The board is null when loading failed or never finished. Otherwise it is detached before it
    // is deleted, so that the widget manager is not left with a pointer to a deleted child.
    if (EditBoard != nullptr) {
        if (mWidgetManager != nullptr)
            mWidgetManager->DetachChild(EditBoard);
        delete EditBoard;
        EditBoard = nullptr;
    }
}

void EditorApp::Initialize()
{
    VellAppBase::Initialize();
    // The board's guides, locks, copy keys and drop key need it.
    mDebugKeysEnabled = true;
    ChangeDisplayMode(true);
    LoadResourceManifest(kManifestName);
    // Binding is tried only after the group has loaded, since it fetches each resource by name.
    // Either failure leaves through the same path, before the shared image lookup is installed.
    if (!mResourceManager->LoadGroup(kResourceGroup) || !BindInitResources(mResourceManager)) {
        mLoadingFailed = true;
        ShowResourceError(true);
        return;
    }
    // Comes after a successful bind, so the lookup finds filled slots. Until this call
    // SharedImageOf returns null.
    InstallSharedImages();
}

void EditorApp::OnLoadingComplete()
{
    VellAppBase::OnLoadingComplete();
    // Without resources no board is made and no emitters are started.
    if (mLoadingFailed)
        return;
    gLevelData.BuildImageMap();
    EditBoard = new EditorBoard(this);
    EditBoard->Resize(0, 0, mWidth, mHeight);
    // The board is given its size and attached before it takes the focus, and the first template
    // set is selected once it is in place.
    mWidgetManager->AttachChild(EditBoard);
    mWidgetManager->SetFocusWidget(EditBoard);
    EditBoard->SelectTemplateSet(kFirstTemplateSet);
    // Spawned emitters are active and so are not reused by the next call: ten calls on an empty
    // system give ten emitters.
    for (int i = 0; i < kEmitterCount; ++i)
        gParticleSystem.SpawnEmitter();
}

void EditorApp::OnBrowseRefused(const std::string& address)
{
    VellAppBase::OnBrowseRefused(address);
    ShowMessageBox(kHelpNotOpenedText + VellTranslatePath(address.c_str()), kHelpCaption,
                   MB_OK | MB_ICONINFORMATION);
}

void EditorApp::TakeScreenshot()
{
    SaveScreenshot();
}

}  // namespace Corvenal
