// Fixtures of the resource manager tests, all written into a temporary
// folder: manifests, PNG images, widths files, font descriptors and WAV
// sounds; and an application with a sound manager on the dummy audio driver.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/VellAppBase.h"
#include "support/TestFolder.h"

namespace restest {

class TestApp : public Vell::VellAppBase {
public:
    TestApp();
    ~TestApp() override;
    void ShowFatalPopup(const std::string& text) override { popups.push_back(text); }
    std::vector<std::string> popups;
};

class TempFolder : public TestFolder {
public:
    TempFolder() : TestFolder("vell_resources") {}
    // width x height pixels, pixel (x, y) = colour(x, y) as 0xAARRGGBB.
    std::string WritePng(const std::string& name, int width, int height,
                         const std::function<uint32_t(int, int)>& colour) const;
    std::string WriteSolidPng(const std::string& name, int width, int height,
                              uint32_t colour) const;
    // A short 16-bit mono tone.
    std::string WriteWav(const std::string& name) const;
};

// A manifest body wrapped in the root element, with a default path at the folder.
std::string Manifest(const TempFolder& folder, const std::string& groups);

}  // namespace restest
