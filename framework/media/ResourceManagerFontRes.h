// A font of the manifest: a descriptor file, an image plus a widths file, or
// a copy of another loaded font; tags to enable once it is made.
#pragma once

#include <string>

#include "framework/media/ResourceManagerBaseRes.h"

namespace Vell {

class Font;
class Image;

class ResourceManager::FontRes : public ResourceManager::BaseRes {
public:
    FontRes();
    ~FontRes() override;
    // Deletes the font; the image goes with the font's data.
    void DeleteResource() override;

    Font* mFont;  // owned
    // The image of an image-and-widths font. The font's data owns it and
    // shares it with every copy of the font, so a copy made from this font
    // stays valid after this record lets go.
    Image* mImage;
    std::string mImagePath;
    std::string mTags;
};

}  // namespace Vell
