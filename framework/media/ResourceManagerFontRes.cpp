/*
 * The font is deleted on unloading and again by the destructor; clearing both pointers makes the
 * repeated call harmless.
 */
#include "framework/media/ResourceManagerFontRes.h"

#include "framework/media/Font.h"

namespace Vell {

ResourceManager::FontRes::FontRes() : mFont(nullptr), mImage(nullptr) {}

ResourceManager::FontRes::~FontRes()
{
    DeleteResource();
}

void ResourceManager::FontRes::DeleteResource()
{
    delete mFont;
    mFont = nullptr;
    mImage = nullptr;
}

}  // namespace Vell
