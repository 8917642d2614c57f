// A display on the software DirectDraw with its Direct3D rasteriser, in a
// scratch folder that is both the settings folder and the working folder
// (where the card lists are read).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/VellAppBase.h"
#include "framework/media/D3DInterface.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"

class D3DFixture : public ::testing::Test {
protected:
    static const char* const kRegistryKey;
    static const char* const kRasteriserName;

    void SetUp() override;
    void TearDown() override;

    // A file of the scratch folder, written whole.
    void WriteFile(const std::string& name, const std::string& text);
    // Opens the display windowed on a desktop of the given depth.
    int Open(bool use3D, int bitsPerPixel = 32);
    // Every pixel of the frame as 0xFFRRGGBB (the scene is ended first).
    std::vector<DWORD> ReadFrame();
    DWORD FramePixel(int x, int y);
    // An image of the display with the given pixels.
    Vell::DDImage* MakeImage(int width, int height, const std::vector<DWORD>& pixels);
    Vell::DDImage* Screen() { return mDisplay->GetScreenImage(); }

    std::unique_ptr<Vell::VellAppBase> mApp;
    Vell::DDInterface* mDisplay = nullptr;  // owned by the application
    std::vector<std::unique_ptr<Vell::DDImage>> mImages;
    std::string mFolder;
    std::string mOldFolder;
};
