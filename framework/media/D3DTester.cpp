/*
 * Decides whether the display adapter may be used for 3D and keeps the verdict in the registry.
 * Run leads the work: TestDevice identifies the adapter, checks its memory and looks for a stored
 * verdict, and only a true result from it leads to the render tests. Failures leave a text in
 * mFailureReason and warnings one in mWarning, while failed DirectX calls travel as a
 * TestException that TestDevice turns into a failure. The interfaces and the registry key live in
 * members until Release, so saving has to come before it.
 */
#include "framework/media/D3DTester.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "framework/core/LibraryLookUp.h"
#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/DirectXErrors.h"
#include "framework/media/TextureGrid.h"
#include "platform/advapi32/Advapi32.h"
#include "platform/d3d8/D3D8.h"
#include "platform/gdi32/Gdi32.h"
#include "platform/kernel32/Files.h"
#include "platform/kernel32/Kernel32.h"

namespace Vell {

bool gTestTextureFormat8888 = true;

namespace {

// A stored entry with another number is ignored, so raising this makes machines test again.
const DWORD kCacheVersion = 2;
const int kTestSurfaceSide = 100;
const int kMaxCachedText = 4096;
const int kMaxListLine = 3999;
const int kSupportedDriverYear = 2002;
const int kBytesPerMegabyteShift = 20;
const char* const kRefusedCards = "vhwb.dat";
const char* const kAllowedCards = "vhw.dat";

typedef HRESULT(WINAPI* DirectDrawCreateExFunc)(GUID*, LPVOID*, REFIID, IUnknown*);

// Fixed arrays may be filled to the last byte without a terminator; strnlen stops at the capacity.
std::string FixedText(const char* text, size_t capacity)
{
    return std::string(text, strnlen(text, capacity));
}

// Any stored size other than four bytes counts as missing. The target may have been written even
// when this returns false.
bool ReadDword(HKEY key, const char* name, DWORD* value)
{
    DWORD type = 0;
    DWORD size = sizeof(DWORD);
    return RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
               ERROR_SUCCESS &&
           size == sizeof(DWORD);
}

// Text longer than the buffer makes the query fail and is treated as missing; the output string is
// then left alone.
bool ReadText(HKEY key, const char* name, std::string* text)
{
    char buffer[kMaxCachedText];
    DWORD type = 0;
    DWORD size = sizeof(buffer);
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS)
        return false;
    *text = FixedText(buffer, std::min<size_t>(size, sizeof(buffer)));
    return true;
}

void WriteDword(HKEY key, const char* name, DWORD value)
{
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

// The extra byte stores the terminator, so an empty text still creates a value that
// HasStoredFailureReason can find.
void WriteText(HKEY key, const char* name, const std::string& text)
{
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD(text.size() + 1));
}

}  // namespace

// Loads Direct3D 8 at run time, so a system without it gets false here instead of failing to
// start. The outputs are written only on success.
bool QueryAdapterIdentity(GUID* identifier, std::string* driver, std::string* description)
{
    HMODULE library = LoadLibraryA("d3d8.dll");
    if (!library)
        return false;
    bool found = false;
    auto create = LookUp<LPDIRECT3DCREATE8>(library, "Direct3DCreate8");
    IDirect3D8* direct3D = create ? create(D3D_SDK_VERSION) : nullptr;
    if (direct3D) {
        D3DADAPTER_IDENTIFIER8 adapter;
        std::memset(&adapter, 0, sizeof(adapter));
        if (SUCCEEDED(direct3D->GetAdapterIdentifier(D3DADAPTER_DEFAULT, D3DENUM_NO_WHQL_LEVEL,
                                                     &adapter))) {
            *identifier = adapter.DeviceIdentifier;
            *driver = FixedText(adapter.Driver, sizeof(adapter.Driver));
            *description = FixedText(adapter.Description, sizeof(adapter.Description));
            found = true;
        }
        direct3D->Release();
    }
    // Must come after the interface is released, since the code behind that interface lives in the
    // library.
    FreeLibrary(library);
    return found;
}

D3DTester::D3DTester()
    : mDD7(nullptr),
      mRenderSurface(nullptr),
      mTexture1(nullptr),
      mTexture2(nullptr),
      mD3D(nullptr),
      mD3DDevice(nullptr),
      mRegKey(nullptr),
      mMinVidMemory(0),
      mRecVidMemory(0),
      mShouldSave(false),
      mResultsChanged(false),
      mDriverYear(0)
{
    std::memset(&mDisplayGUID, 0, sizeof(mDisplayGUID));
}

D3DTester::~D3DTester()
{
    Release();
}

void D3DTester::SetVideoMemoryThresholds(DWORD minimumMB, DWORD recommendedMB)
{
    mMinVidMemory = minimumMB;
    mRecVidMemory = recommendedMB;
}

// The fixed result lets callers record the reason and leave in one statement.
bool D3DTester::Fail(const std::string& text)
{
    mFailureReason = text;
    return false;
}

// Never stops the test. A later warning replaces an earlier one, so an unsupported card hides a
// low memory warning.
bool D3DTester::Warn(const std::string& text)
{
    mWarning = text;
    return true;
}

HRESULT D3DTester::DXError(const std::string& context, HRESULT result)
{
    if (FAILED(result))
        throw TestException("DXError - " + context + ": " + GetDirectXErrorString(result));
    return result;
}

// Lets go of the device first and DirectDraw last, as the others were built on it. Clearing each
// pointer makes repeated calls harmless, which matters because TestDevice, Run and the destructor
// all call this.
void D3DTester::Release()
{
    if (mD3DDevice)
        mD3DDevice->Release();
    mD3DDevice = nullptr;
    if (mD3D)
        mD3D->Release();
    mD3D = nullptr;
    if (mTexture1)
        mTexture1->Release();
    mTexture1 = nullptr;
    if (mTexture2)
        mTexture2->Release();
    mTexture2 = nullptr;
    if (mRenderSurface)
        mRenderSurface->Release();
    mRenderSurface = nullptr;
    if (mDD7)
        mDD7->Release();
    mDD7 = nullptr;
    if (mRegKey)
        RegCloseKey(mRegKey);
    mRegKey = nullptr;
}

void D3DTester::Run(HWND window, IDirectDraw7* directDraw)
{
    VellAppBase* app = gVellApp;
    // With mPlaying set no hardware is tested, yet the three results still pass through the app
    // below, in the same order as otherwise.
    if (!(app && app->mPlaying)) {
        mShouldSave = false;
        if (TestDevice(window, directDraw)) {
            RunRenderTests();
        } else if (!mShouldSave) {
            // Reached when TestDevice ended before testing: too little memory, an early error or a
            // stored verdict. The question must be asked before SaveResult, which writes the very
            // value it looks for.
            mResultsChanged = !HasStoredFailureReason();
            mShouldSave = true;
        }
        if (mShouldSave)
            SaveResult();
        Release();
    }
    if (app) {
        app->DemoPassString(mFailureReason);
        app->DemoPassString(mWarning);
        app->DemoPassBool(mResultsChanged);
    }
}

bool D3DTester::HasStoredFailureReason()
{
    if (!mRegKey)
        return false;
    DWORD type = 0;
    // Passing no buffer asks only whether the value exists; an empty reason counts as stored.
    DWORD size = 0;
    return RegQueryValueExA(mRegKey, "FailureReason", nullptr, &type, nullptr, &size) ==
           ERROR_SUCCESS;
}

void D3DTester::OpenCacheKey()
{
    VellAppBase* app = gVellApp;
    // Without a registry key the program keeps no settings at all.
    if (!app || app->mRegKey.empty())
        return;
    std::string key = app->mRegKey;
    // Drops one trailing slash so the joined path has no empty part: "Game\" leads to
    // SOFTWARE\Game\Test3D.
    if (key.back() == '\\' || key.back() == '/')
        key.pop_back();
    const std::string path = "SOFTWARE\\" + key + "\\Test3D";
    HKEY opened = nullptr;
    // If the key cannot be opened, mRegKey stays null; loading and saving then do nothing and the
    // tests run each time.
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &opened, nullptr) == ERROR_SUCCESS)
        mRegKey = opened;
}

// True asks Run for the render tests. False does not mean failure by itself, since a stored good
// verdict also returns false; mFailureReason tells the two apart.
bool D3DTester::TestDevice(HWND window, IDirectDraw7* directDraw)
{
    Release();
    mDriverYear = 0;
    OpenCacheKey();
    try {
        if (directDraw) {
            // Release gives back one reference in either case, so a borrowed interface needs one
            // of its own here.
            directDraw->AddRef();
            mDD7 = directDraw;
        } else {
            // GetModuleHandleA loads nothing; it finds ddraw.dll only if the process already has
            // it.
            auto create =
                LookUp<DirectDrawCreateExFunc>(GetModuleHandleA("ddraw.dll"), "DirectDrawCreateEx");
            if (!create)
                return Fail("No DirectDrawCreateEx");
            DXError("DirectDrawCreateEx",
                    create(nullptr, reinterpret_cast<LPVOID*>(&mDD7), IID_IDirectDraw7, nullptr));
        }
        // The identity comes from DirectDraw itself when Direct3D 8 cannot supply it.
        if (!QueryAdapterIdentity(&mDisplayGUID, &mDriver, &mDescription)) {
            DDDEVICEIDENTIFIER2 device;
            std::memset(&device, 0, sizeof(device));
            DXError("GetDeviceIdentifier", mDD7->GetDeviceIdentifier(&device, 0));
            mDisplayGUID = device.guidDeviceIdentifier;
            mDriver = FixedText(device.szDriver, sizeof(device.szDriver));
            mDescription = FixedText(device.szDescription, sizeof(device.szDescription));
        }
        bool stop = false;
        // Checked ahead of the stored verdict, so a lack of memory refuses the card even if an
        // earlier run passed.
        CheckVideoMemory(&stop);
        if (stop)
            return false;
        if (LoadCachedResult())
            return false;
        // From here on the outcome is saved, including a failure thrown by a later step.
        mShouldSave = true;
        // IsCardSupported uses the year, so it has to be read first.
        ReadDriverYear();
        if (!IsCardSupported(mDescription))
            Warn(FormatString("Unsupported video card: %s", mDescription.c_str()));
        bool runTests = false;
        StepsWithDirectDraw(window, directDraw, &runTests);
        return runTests;
    } catch (const TestException& e) {
        return Fail(e.mText);
    }
}

void D3DTester::CheckVideoMemory(bool* stop)
{
    HDC screen = GetDC(nullptr);
    const DWORD width = DWORD(GetDeviceCaps(screen, HORZRES));
    const DWORD height = DWORD(GetDeviceCaps(screen, VERTRES));
    const DWORD bitsPerPixel = DWORD(GetDeviceCaps(screen, BITSPIXEL));
    ReleaseDC(nullptr, screen);

    DDSCAPS2 caps;
    std::memset(&caps, 0, sizeof(caps));
    caps.dwCaps = DDSCAPS_VIDEOMEMORY;
    DWORD total = 0;
    DWORD free = 0;
    const HRESULT result = mDD7->GetAvailableVidMem(&caps, &total, &free);
    if (FAILED(result)) {
        // An unanswered query only warns; the card gets the benefit of the doubt.
        Warn(FormatString("GetAvailableVidMem failed: %s", GetDirectXErrorString(result).c_str()));
        return;
    }
    // The screen's own buffer is counted back in, in 64 bits: a card near
    // 4 GB must not wrap round to a few megabytes and be refused.
    const uint64_t bytes = uint64_t(total) + uint64_t(bitsPerPixel / 8) * height * width;
    const uint64_t megabytes = bytes >> kBytesPerMegabyteShift;
    if (megabytes < mMinVidMemory) {
        Fail("Not enough video memory.");
        *stop = true;
        return;
    }
    if (megabytes < mRecVidMemory)
        Warn("Low video memory.");
}

bool D3DTester::LoadCachedResult()
{
    // Set first so that every early return reports new results; only a complete match clears it.
    // Version, both thresholds and the adapter's GUID must agree, so a new card or changed limits
    // lead to a fresh test.
    mResultsChanged = true;
    if (!mRegKey)
        return false;
    DWORD version = 0, minimum = 0, recommended = 0;
    if (!ReadDword(mRegKey, "Version", &version) || version != kCacheVersion)
        return false;
    if (!ReadDword(mRegKey, "MinVidMemory", &minimum) || minimum != mMinVidMemory)
        return false;
    if (!ReadDword(mRegKey, "RecVidMemory", &recommended) || recommended != mRecVidMemory)
        return false;
    GUID stored;
    DWORD type = 0;
    DWORD size = sizeof(stored);
    if (RegQueryValueExA(mRegKey, "DisplayGUID", nullptr, &type, reinterpret_cast<BYTE*>(&stored),
                         &size) != ERROR_SUCCESS ||
        size != sizeof(stored) || std::memcmp(&stored, &mDisplayGUID, sizeof(stored)) != 0)
        return false;
    // Both texts are taken only from a complete entry, so a broken entry
    // leaves no stale reason behind to refuse 3D.
    std::string failure, warning;
    if (!ReadText(mRegKey, "FailureReason", &failure) || !ReadText(mRegKey, "Warning", &warning))
        return false;
    mFailureReason = failure;
    mWarning = warning;
    mResultsChanged = false;
    return true;
}

// Writes the same values that LoadCachedResult compares and reads; a value added to one belongs in
// the other too.
void D3DTester::SaveResult()
{
    if (!mRegKey)
        return;
    WriteDword(mRegKey, "Version", kCacheVersion);
    WriteDword(mRegKey, "MinVidMemory", mMinVidMemory);
    WriteDword(mRegKey, "RecVidMemory", mRecVidMemory);
    RegSetValueExA(mRegKey, "DisplayGUID", 0, REG_BINARY,
                   reinterpret_cast<const BYTE*>(&mDisplayGUID), sizeof(mDisplayGUID));
    WriteText(mRegKey, "FailureReason", mFailureReason);
    WriteText(mRegKey, "Warning", mWarning);
}

void D3DTester::ReadDriverYear()
{
    if (mDriver.empty())
        return;
    std::string path = mDriver;
    // A bare file name is looked for in the system folder, while a name with a path is used as it
    // is. Every failure leaves the year at 0, as TestDevice set it.
    if (path.find('/') == std::string::npos && path.find('\\') == std::string::npos) {
        char folder[MAX_PATH] = {};
        if (GetSystemDirectoryA(folder, sizeof(folder)) == 0)
            return;
        path = EnsureFinalSlash(folder, true) + path;
    }
    WIN32_FIND_DATAA data;
    HANDLE found = FindFirstFileA(path.c_str(), &data);
    if (found == INVALID_HANDLE_VALUE)
        return;
    // The search data is already copied, so the handle can go before the date is read.
    FindClose(found);
    SYSTEMTIME time;
    if (FileTimeToSystemTime(&data.ftLastWriteTime, &time))
        mDriverYear = time.wYear;
}

// The opened flag tells a missing list from one without a match, a difference IsCardSupported
// depends on.
bool D3DTester::ListMatches(const char* fileName, const std::string& description, bool* opened)
{
    *opened = false;
    FILE* file = VellFileOpen(fileName, "r");
    if (!file)
        return false;
    *opened = true;
    bool matches = false;
    char line[kMaxListLine + 1];
    while (!matches && std::fgets(line, sizeof(line), file)) {
        const std::string fragment = TrimSpaces(line);
        // Blank lines are skipped, as an empty fragment would be found in any description.
        if (!fragment.empty() && FindIgnoringCase(description, fragment) >= 0)
            matches = true;
    }
    std::fclose(file);
    return matches;
}

// The refusal list wins over everything. If the list of allowed cards exists, it alone decides;
// otherwise the driver's year or a known maker's name is enough.
bool D3DTester::IsCardSupported(const std::string& description)
{
    bool opened = false;
    if (ListMatches(kRefusedCards, description, &opened))
        return false;
    // This call overwrites opened, so the test below concerns the allowed list only.
    const bool allowed = ListMatches(kAllowedCards, description, &opened);
    if (opened)
        return allowed;
    // An unknown year is 0 and fails the first test, leaving the names to decide. The space in
    // "ati " keeps words such as "compatible" from matching.
    return mDriverYear >= kSupportedDriverYear || FindIgnoringCase(description, "nvidia") >= 0 ||
           FindIgnoringCase(description, "radeon") >= 0 ||
           FindIgnoringCase(description, "ati ") >= 0;
}

}  // namespace Vell
