// The hardware self-test: decides whether this machine's video card can be
// trusted with the Direct3D renderer, from its identity, video memory, the
// card lists and five small test scenes read back from an off-screen
// surface. The outcome is cached in the settings per adapter.
#pragma once

#include <stdexcept>
#include <string>

#include "framework/media/D3DTestImage.h"
#include "platform/d3d7/D3D7.h"
#include "platform/ddraw/DDraw.h"

namespace Vell {

// The self-test's texture format: true A8R8G8B8, false A4R4G4B4.
extern bool gTestTextureFormat8888;

// The adapter's identity through Direct3D 8; false when any step is missing.
bool QueryAdapterIdentity(GUID* identifier, std::string* driver, std::string* description);

class D3DTester {
public:
    class TestException : public std::exception {
    public:
        explicit TestException(const std::string& text) : mText(text) {}
        const char* what() const noexcept override { return mText.c_str(); }
        std::string mText;
    };

    IDirectDraw7* mDD7;
    IDirectDrawSurface7* mRenderSurface;
    IDirectDrawSurface7* mTexture1;
    IDirectDrawSurface7* mTexture2;
    IDirect3D7* mD3D;
    IDirect3DDevice7* mD3DDevice;
    HKEY mRegKey;
    GUID mDisplayGUID;
    std::string mDriver;
    std::string mDescription;
    D3DTestImage mReadBack;
    std::string mFailureReason;
    std::string mWarning;
    DWORD mMinVidMemory;
    DWORD mRecVidMemory;
    bool mShouldSave;
    bool mResultsChanged;  // fresh: not taken from the cache
    int mDriverYear;

    D3DTester();
    virtual ~D3DTester();
    D3DTester(const D3DTester&) = delete;
    D3DTester& operator=(const D3DTester&) = delete;

    void SetVideoMemoryThresholds(DWORD minimumMB, DWORD recommendedMB);
    void Run(HWND window, IDirectDraw7* directDraw);

    bool TestDevice(HWND window, IDirectDraw7* directDraw);
    bool LoadCachedResult();
    void SaveResult();
    bool IsCardSupported(const std::string& description);
    bool ListMatches(const char* fileName, const std::string& description, bool* opened);
    void RunRenderTests();
    bool TestAlphaBlend();
    bool TestAdditive();
    bool TestAlphaAdd();
    bool TestAlphaModulate();
    bool TestClipping();
    void ReadBackPixels();
    void Release();
    bool Fail(const std::string& text);
    bool Warn(const std::string& text);
    HRESULT DXError(const std::string& context, HRESULT result);

private:
    void OpenCacheKey();
    void StepsWithDirectDraw(HWND window, IDirectDraw7* directDraw, bool* runTests);
    void CheckVideoMemory(bool* stop);
    void ReadDriverYear();
    void CreateTestObjects(HWND window);
    bool ChooseTestTextureFormat(DWORD offered);
    IDirectDrawSurface7* CreateTestTexture(const char* context);
    bool HasStoredFailureReason();
    // One scene: blend states, the drawing, the read-back; false on a
    // failed Direct3D call (the failure text is set).
    bool RenderScene(DWORD sourceBlend, DWORD destBlend, bool modulate, void (D3DTester::*draw)());
    void DrawTestImage(const D3DTestImage& image, int x, int y, DWORD vertexColor);
    void DrawAlphaBlendScene();
    void DrawAdditiveScene();
    void DrawAlphaAddScene();
    void DrawAlphaModulateScene();
    void DrawClipScene();
    bool BlendVerdict(DWORD expected, const char* failure, const char* warning);
};

}  // namespace Vell
