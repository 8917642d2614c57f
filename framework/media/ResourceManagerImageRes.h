// An image of the manifest: how to load it (alpha companions, variant) and
// what to set on it once loaded (storage flags, cel grid, animation).
#pragma once

#include <cstdint>
#include <string>

#include "framework/media/ImageAnimation.h"
#include "framework/media/ResourceManagerBaseRes.h"
#include "framework/media/SharedImageHandle.h"

namespace Vell {

class ResourceManager::ImageRes : public ResourceManager::BaseRes {
public:
    static const uint32_t kDefaultAlphaColor = 0xFFFFFF;

    ImageRes();
    // Releases the handle; the table drops the image once nothing holds it.
    void DeleteResource() override;

    SharedImageHandle mImage;
    std::string mAlphaImagePath;
    std::string mAlphaGridPath;
    std::string mVariant;
    bool mPalletize;
    bool mA4R4G4B4;
    bool mA8R8G8B8;
    bool mDDSurface;
    bool mPurgeBits;
    bool mMinimizeSubdivisions;
    int mRows;
    int mCols;
    uint32_t mAlphaColor;
    ImageAnimation mAnim;
};

}  // namespace Vell
