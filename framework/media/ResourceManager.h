// Loads the images, sounds and fonts named in the XML resource manifest,
// group by group, and hands them out by id. The manager owns everything it
// loaded until the group is unloaded; callers only borrow.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/media/SharedImageHandle.h"

namespace Vell {

class DDImage;
class Font;
class ImageReadAhead;
namespace ImageLib {
class Image;
}
class VellAppBase;
class XMLItem;
class XMLParser;

class ResourceManager {
public:
    class BaseRes;
    class ImageRes;
    class SoundRes;
    class FontRes;

    // Id to record, ordered byte-wise; each map holds records of one kind.
    typedef std::map<std::string, BaseRes*> ResMap;

    explicit ResourceManager(VellAppBase* app);

    virtual void UnloadGroup(const std::string& group);
    virtual void UnloadGroupFromMap(ResMap& map, const std::string& group);
    virtual bool LoadImageRes(ImageRes* res);
    virtual bool LoadFontRes(FontRes* res);
    virtual ~ResourceManager();
    virtual bool LoadPendingImage();
    virtual bool LoadPendingSound();
    virtual bool LoadPendingFont();
    virtual bool LoadPendingResource();
    virtual void BeginGroupLoad(const std::string& group);
    virtual bool LoadGroup(const std::string& group);
    virtual SharedImageHandle ImageOrThrow(const std::string& id);
    virtual int SoundOrThrow(const std::string& id);
    virtual Font* FontOrThrow(const std::string& id);

    // Reads a whole manifest into records; false with the first error kept.
    bool ReadManifestFile(const std::string& fileName);
    // Keeps only the first error of a run; always false.
    bool RecordError(const std::string& text);
    std::string FirstErrorText() const;
    bool ErrorRecorded() const;

    // An empty group counts every record, those the program supplies too.
    int CountImages(const std::string& group);
    int CountSounds(const std::string& group);
    int CountFonts(const std::string& group);
    int CountGroupResources(const std::string& group);

    // The loaded font of that id, or null; records no error.
    Font* FindFont(const std::string& id);
    // Whether the image file was read ahead for the group being loaded
    // (with that colour for an image made from an alpha file alone); then
    // `image` receives it (null when unreadable) and the caller owns it.
    bool TakeImageReadAhead(const std::string& fileName, uint32_t alphaComposeColor,
                            ImageLib::Image** image);

    ResMap mImageMap;
    ResMap mSoundMap;
    ResMap mFontMap;
    ResMap::iterator mImageLoadPos;
    ResMap::iterator mSoundLoadPos;
    ResMap::iterator mFontLoadPos;
    XMLParser* mParser;
    std::string mErrorText;
    bool mHasError;
    VellAppBase* mApp;
    std::string mCurrentGroup;
    std::string mDefaultPath;
    std::string mIdPrefix;
    int mNextSoundId;
    ImageReadAhead* mImageReadAhead;

protected:
    bool ReadAllGroups();
    bool ReadGroup();
    bool ReadCommonAttributes(const XMLItem& item, BaseRes* res, ResMap& map);
    bool ReadImageElement(const XMLItem& item);
    bool ReadSoundElement(const XMLItem& item);
    bool ReadFontElement(const XMLItem& item);
    bool ReadDefaultsElement(const XMLItem& item);
    bool ReadIntList(const std::string& text, std::vector<int>& list);

    bool LoadSoundRes(SoundRes* res);
    bool ApplyAlphaImage(ImageRes* res, DDImage* image);
    bool ApplyAlphaGridImage(ImageRes* res, DDImage* image);
    // Starts reading the files of the next images of the group.
    void ReadImagesAhead();

private:
    bool ReadImageAnimation(const XMLItem& item, ImageRes* res);
    bool ReadEndOfElement();
    std::string ResolvePath(const std::string& path) const;
    bool InGroup(const BaseRes* res, const std::string& group) const;
    int CountRecords(const ResMap& map, const std::string& group) const;
    BaseRes* FindRecord(ResMap& map, const std::string& id);
    bool Uses3D() const;

    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
};

}  // namespace Vell
