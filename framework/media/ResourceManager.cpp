// The manager's life, its error state, unloading, counting and the getters.
#include "framework/media/ResourceManager.h"

#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBase.h"
#include "framework/core/XMLParser.h"
#include "framework/media/ImageReadAhead.h"
#include "framework/media/ResourceManagerException.h"
#include "framework/media/ResourceManagerFontRes.h"
#include "framework/media/ResourceManagerImageRes.h"
#include "framework/media/ResourceManagerSoundRes.h"

namespace Vell {

namespace {
const char kLineSuffix[] = " on Line ";
const char kFileSuffixStart[] = " in File '";
const char kFileSuffixEnd[] = "'";

// The map holds owning raw pointers, so clearing it alone would leak the records. DeleteResource
// is called while the record is still whole, so the override of its own kind runs.
void DeleteRecords(ResourceManager::ResMap& map)
{
    for (ResourceManager::ResMap::value_type& entry : map) {
        entry.second->DeleteResource();
        delete entry.second;
    }
    map.clear();
}
}  // namespace

// The load positions can take begin() here because the class declares the maps ahead of them, and
// members are built in declaration order. Keep that order when changing the header.
ResourceManager::ResourceManager(VellAppBase* app)
    : mImageLoadPos(mImageMap.begin()),
      mSoundLoadPos(mSoundMap.begin()),
      mFontLoadPos(mFontMap.begin()),
      mParser(nullptr),
      mHasError(false),
      mApp(app),
      mNextSoundId(0),
      mImageReadAhead(new ImageReadAhead())
{
}

// Records of each kind are owned and deleted here; mApp is borrowed and left alone.
ResourceManager::~ResourceManager()
{
    delete mImageReadAhead;
    mImageReadAhead = nullptr;
    DeleteRecords(mImageMap);
    DeleteRecords(mSoundMap);
    DeleteRecords(mFontMap);
    delete mParser;
    mParser = nullptr;
}

// ---------------------------------------------------------------------------
// Errors

bool ResourceManager::RecordError(const std::string& text)
{
    // A later error is dropped until LoadGroup clears the state.
    if (mHasError)
        return false;
    mHasError = true;
    mErrorText = text;
    if (mParser != nullptr) {
        if (mParser->CurrentLine() > 0)
            mErrorText += kLineSuffix + std::to_string(mParser->CurrentLine());
        std::string fileName = mParser->SourceFileName();
        if (!fileName.empty())
            mErrorText += kFileSuffixStart + fileName + kFileSuffixEnd;
    }
    // The constant false lets callers fail with "return RecordError(...)".
    return false;
}

std::string ResourceManager::FirstErrorText() const
{
    return mErrorText;
}

bool ResourceManager::ErrorRecorded() const
{
    return mHasError;
}

// Without an application this is false, which makes ReadImageElement look at "nobits2d".
bool ResourceManager::Uses3D() const
{
    return mApp != nullptr && mApp->Uses3D();
}

// ---------------------------------------------------------------------------
// Groups

void ResourceManager::UnloadGroup(const std::string& group)
{
    UnloadGroupFromMap(mImageMap, group);
    UnloadGroupFromMap(mSoundMap, group);
    UnloadGroupFromMap(mFontMap, group);
}

// The records stay in the map without their resource, so they count as pending again. The load
// positions do not move; BeginGroupLoad has to rewind them before a reload. An empty group name
// unloads the whole map.
void ResourceManager::UnloadGroupFromMap(ResMap& map, const std::string& group)
{
    for (ResMap::value_type& entry : map)
        if (group.empty() || entry.second->mGroup == group)
            entry.second->DeleteResource();
}

bool ResourceManager::InGroup(const BaseRes* res, const std::string& group) const
{
    return group.empty() || res->mGroup == group;
}

// For a named group, records supplied by the program are left out, as NextPending passes over them
// too. Records already loaded are still counted.
int ResourceManager::CountRecords(const ResMap& map, const std::string& group) const
{
    if (group.empty())
        return static_cast<int>(map.size());
    int count = 0;
    for (const ResMap::value_type& entry : map)
        if (entry.second->mGroup == group && !entry.second->mFromProgram)
            ++count;
    return count;
}

int ResourceManager::CountImages(const std::string& group)
{
    return CountRecords(mImageMap, group);
}

int ResourceManager::CountSounds(const std::string& group)
{
    return CountRecords(mSoundMap, group);
}

int ResourceManager::CountFonts(const std::string& group)
{
    return CountRecords(mFontMap, group);
}

int ResourceManager::CountGroupResources(const std::string& group)
{
    return CountFonts(group) + CountSounds(group) + CountImages(group);
}

// ---------------------------------------------------------------------------
// Getters

ResourceManager::BaseRes* ResourceManager::FindRecord(ResMap& map, const std::string& id)
{
    ResMap::iterator found = map.find(id);
    return found == map.end() ? nullptr : found->second;
}

Font* ResourceManager::FindFont(const std::string& id)
{
    // The unchecked cast relies on mFontMap holding nothing but FontRes records; the image and
    // sound getters rely on their maps in the same way.
    FontRes* res = static_cast<FontRes*>(FindRecord(mFontMap, id));
    return res != nullptr ? res->mFont : nullptr;
}

SharedImageHandle ResourceManager::ImageOrThrow(const std::string& id)
{
    ImageRes* res = static_cast<ImageRes*>(FindRecord(mImageMap, id));
    // A record that exists but is not loaded is treated like an unknown id.
    if (res != nullptr && res->mImage.GetImage() != nullptr)
        return res->mImage;
    // Recording the error also stops the stepwise loaders, which refuse to go on while mHasError
    // is set.
    RecordError(FormatString("Image resource not found: %s", id.c_str()));
    throw ResourceManagerException(mErrorText);
}

int ResourceManager::SoundOrThrow(const std::string& id)
{
    SoundRes* res = static_cast<SoundRes*>(FindRecord(mSoundMap, id));
    if (res != nullptr && res->mSoundId != SoundRes::kNoSound)
        return res->mSoundId;
    RecordError(FormatString("Sound resource not found: %s", id.c_str()));
    throw ResourceManagerException(mErrorText);
}

Font* ResourceManager::FontOrThrow(const std::string& id)
{
    Font* font = FindFont(id);
    if (font != nullptr)
        return font;
    RecordError(FormatString("Font resource not found: %s", id.c_str()));
    throw ResourceManagerException(mErrorText);
}

}  // namespace Vell
