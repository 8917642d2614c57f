/*
 * Sets what holds when the manifest is silent, such as palletizing and a one-cel grid, and
 * releases the image handle on unloading.
 */
#include "framework/media/ResourceManagerImageRes.h"

namespace Vell {

ResourceManager::ImageRes::ImageRes()
    : mPalletize(true),
      mA4R4G4B4(false),
      mA8R8G8B8(false),
      mDDSurface(false),
      mPurgeBits(false),
      mMinimizeSubdivisions(false),
      mRows(1),
      mCols(1),
      mAlphaColor(kDefaultAlphaColor)
{
}

void ResourceManager::ImageRes::DeleteResource()
{
    mImage.Release();
}

}  // namespace Vell
