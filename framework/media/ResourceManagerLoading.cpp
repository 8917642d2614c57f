// Loading the records of a group, whole or one resource per step.
#include <cstdint>
#include <memory>

#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/DDImage.h"
#include "framework/media/DSoundManager.h"
#include "framework/media/FontData.h"
#include "framework/media/ImageFont.h"
#include "framework/media/ImageLib.h"
#include "framework/media/ImageReadAhead.h"
#include "framework/media/ResourceManager.h"
#include "framework/media/ResourceManagerFontRes.h"
#include "framework/media/ResourceManagerImageRes.h"
#include "framework/media/ResourceManagerSoundRes.h"
#include "framework/media/SharedImageEntry.h"

namespace Vell {

namespace {

const char kRefFontPrefix[] = "!ref:";
// The terminating null is not part of the prefix, hence the minus one: 5 characters.
const size_t kRefFontPrefixLength = sizeof(kRefFontPrefix) - 1;
const char kTagSeparators[] = ", \r\n\t";
const uint32_t kAlphaMask = 0xFF000000;
const uint32_t kLowByte = 0xFF;
const int kAlphaShift = 24;

// The Holds functions cast without checking the kind, so NextPending must be given the one that
// matches its map.
bool HoldsImage(const ResourceManager::BaseRes* res)
{
    return static_cast<const ResourceManager::ImageRes*>(res)->mImage.GetImage() != nullptr;
}

bool HoldsSound(const ResourceManager::BaseRes* res)
{
    return static_cast<const ResourceManager::SoundRes*>(res)->mSoundId !=
           ResourceManager::SoundRes::kNoSound;
}

bool HoldsFont(const ResourceManager::BaseRes* res)
{
    return static_cast<const ResourceManager::FontRes*>(res)->mFont != nullptr;
}

// Moves the position to the next record of the group still to load; null,
// with the position at the end, when none is left.
ResourceManager::BaseRes* NextPending(ResourceManager::ResMap& map,
                                      ResourceManager::ResMap::iterator& position,
                                      const std::string& group,
                                      bool (*holds)(const ResourceManager::BaseRes*))
{
    // The position stays on the record that is returned. The next call passes over it once it
    // holds its resource, and a failed load leaves it pending.
    for (; position != map.end(); ++position) {
        ResourceManager::BaseRes* res = position->second;
        if (!group.empty() && res->mGroup != group)
            continue;
        // Records supplied by the program are not loaded from the manifest's path, so they never
        // count as pending.
        if (res->mFromProgram || holds(res))
            continue;
        return res;
    }
    return nullptr;
}

// The low byte of the alpha picture's pixel becomes the alpha, and the colour is kept: pixel
// 0xFF112233 with alpha pixel 0xFF808080 gives 0x80112233.
uint32_t WithAlphaOf(uint32_t pixel, uint32_t alphaPixel)
{
    return (pixel & ~kAlphaMask) | ((alphaPixel & kLowByte) << kAlphaShift);
}

}  // namespace

// ---------------------------------------------------------------------------
// Steps

void ResourceManager::BeginGroupLoad(const std::string& group)
{
    // Files read ahead for the previous group are dropped before the positions return to the
    // start. The error state is not cleared here, so after an error the stepwise loaders keep
    // returning false.
    mImageReadAhead->DropAll();
    mCurrentGroup = group;
    mImageLoadPos = mImageMap.begin();
    mSoundLoadPos = mSoundMap.begin();
    mFontLoadPos = mFontMap.begin();
}

bool ResourceManager::LoadGroup(const std::string& group)
{
    // The error has to be cleared first, because the step functions do nothing while one is
    // recorded.
    mErrorText.clear();
    mHasError = false;
    BeginGroupLoad(group);
    // The loop ends both when nothing is pending and at the first error; mHasError tells the two
    // apart.
    while (LoadPendingResource()) {
    }
    return !mHasError;
}

bool ResourceManager::LoadPendingResource()
{
    // One call loads at most one resource: images first, then sounds, then fonts. When a load
    // fails, the remaining calls see mHasError and return false as well, so the failure ends the
    // run.
    return LoadPendingImage() || LoadPendingSound() || LoadPendingFont();
}

bool ResourceManager::LoadPendingImage()
{
    BaseRes* res =
        mHasError ? nullptr : NextPending(mImageMap, mImageLoadPos, mCurrentGroup, HoldsImage);
    // Reached at the end of the images or after an error; what was read ahead and not taken is
    // dropped in both cases.
    if (res == nullptr) {
        mImageReadAhead->DropAll();
        return false;
    }
    ReadImagesAhead();
    return LoadImageRes(static_cast<ImageRes*>(res));
}

void ResourceManager::ReadImagesAhead()
{
    if (mApp == nullptr)
        return;
    // Works on a copy, since mImageLoadPos must stay on the image about to be loaded. That image
    // is stepped over by the first increment, which is valid because LoadPendingImage has just
    // found a record there.
    ResMap::iterator position = mImageLoadPos;
    // Only files handed to Start count towards the limit; skipped records do not. Returning on
    // null keeps the position from being advanced past the end.
    for (size_t started = 0; started < ImageReadAhead::kMostWaiting;) {
        ++position;
        BaseRes* next = NextPending(mImageMap, position, mCurrentGroup, HoldsImage);
        if (next == nullptr)
            return;
        const ImageRes* image = static_cast<const ImageRes*>(next);
        if (image->mPath.empty() || image->mPath[0] == kEmptyImagePrefix)
            continue;
        // The colour goes along because TakeImageReadAhead asks by file name and colour together.
        mImageReadAhead->Start(image->mPath, image->mAlphaColor);
        ++started;
    }
}

bool ResourceManager::TakeImageReadAhead(const std::string& fileName, uint32_t alphaComposeColor,
                                         ImageLib::Image** image)
{
    return mImageReadAhead->Take(fileName, alphaComposeColor, image);
}

bool ResourceManager::LoadPendingSound()
{
    if (mHasError)
        return false;
    BaseRes* res = NextPending(mSoundMap, mSoundLoadPos, mCurrentGroup, HoldsSound);
    return res != nullptr && LoadSoundRes(static_cast<SoundRes*>(res));
}

bool ResourceManager::LoadPendingFont()
{
    if (mHasError)
        return false;
    BaseRes* res = NextPending(mFontMap, mFontLoadPos, mCurrentGroup, HoldsFont);
    return res != nullptr && LoadFontRes(static_cast<FontRes*>(res));
}

// ---------------------------------------------------------------------------
// Images

bool ResourceManager::LoadImageRes(ImageRes* res)
{
    if (mApp == nullptr)
        return RecordError(FormatString("Failed to load image: %s", res->mPath.c_str()));
    bool loadedNow = false;
    // The compose colour is a global, so it is set just for this acquisition and put back at once;
    // otherwise images loaded elsewhere would inherit this record's colour.
    ImageLib::gAlphaComposeColor = res->mAlphaColor;
    SharedImageHandle handle = mApp->AcquireSharedImage(res->mPath, res->mVariant, &loadedNow);
    ImageLib::gAlphaComposeColor = ImageLib::kDefaultAlphaComposeColor;
    DDImage* image = handle.mEntry != nullptr ? handle.mEntry->mImage : nullptr;
    if (image == nullptr)
        return RecordError(FormatString("Failed to load image: %s", res->mPath.c_str()));

    // Alpha companions are merged just when this call loaded the image. For one that was already
    // shared, a second merge would overwrite pixels other holders use.
    if (loadedNow) {
        if (!res->mAlphaImagePath.empty() && !ApplyAlphaImage(res, image))
            return false;
        if (!res->mAlphaGridPath.empty() && !ApplyAlphaGridImage(res, image))
            return false;
    }
    // The scan follows the alpha merge because the merge changes the pixels' alpha.
    image->ScanTransparency();
    // The record takes the handle only now, so a failure above leaves it pending.
    res->mImage = handle;

    image->mPurgeBits = res->mPurgeBits;
    if (res->mDDSurface) {
        image->ScanTransparency();
        // A surface is wanted just for images without alpha. It also forces the bits to be purged,
        // whatever the record's own setting was.
        if (!image->HasAlpha) {
            image->mWantSurface = true;
            image->mPurgeBits = true;
        }
    }
    if (res->mPalletize) {
        // An image that already has a surface is only marked as palletized, without being
        // converted.
        if (image->mSurface == nullptr)
            image->Palletize();
        else
            image->Palletized = true;
    }
    if (res->mA4R4G4B4)
        image->mTextureFlags |= TEXFLAG_PREFER_4444;
    if (res->mA8R8G8B8)
        image->mTextureFlags |= TEXFLAG_NO_565;
    if (res->mMinimizeSubdivisions)
        image->mTextureFlags |= TEXFLAG_EXACT_POW2;
    // A second record of the same image replaces the animation it carries.
    if (res->mAnim.mKind != ImageAnimation::ANIM_NONE)
        image->SetAnimation(new ImageAnimation(res->mAnim));
    image->mNumRows = res->mRows;
    image->mNumCols = res->mCols;
    // The bits are released last, after the alpha merge and the palletizing step.
    if (image->mPurgeBits)
        image->ReleaseBits();
    return true;
}

bool ResourceManager::ApplyAlphaImage(ImageRes* res, DDImage* image)
{
    std::unique_ptr<ImageLib::Image> alpha(ImageLib::GetImage(res->mAlphaImagePath, true));
    if (!alpha)
        return RecordError(FormatString("Failed to load image: %s", res->mAlphaImagePath.c_str()));
    DWORD* bits = image->GetBits();
    // The alpha is copied pixel by pixel, so both pictures must have the same size.
    if (alpha->width != image->mWidth || alpha->height != image->mHeight || bits == nullptr)
        return RecordError(FormatString("AlphaImage size mismatch between %s and %s",
                                        res->mPath.c_str(), res->mAlphaImagePath.c_str()));
    const size_t count = size_t(alpha->width) * size_t(alpha->height);
    for (size_t i = 0; i < count; ++i)
        bits[i] = WithAlphaOf(bits[i], alpha->bits[i]);
    // Writing through GetBits goes directly into the image's pixels, so the image is told about
    // the change afterwards.
    image->OnBitsChanged();
    return true;
}

bool ResourceManager::ApplyAlphaGridImage(ImageRes* res, DDImage* image)
{
    std::unique_ptr<ImageLib::Image> grid(ImageLib::GetImage(res->mAlphaGridPath, true));
    if (!grid)
        return RecordError(FormatString("Failed to load image: %s", res->mAlphaGridPath.c_str()));
    // The grid picture is the size of one cel and is applied to each cel in turn. The divisions
    // need at least one row and column, which GridCount ensures for manifest records. Pixels left
    // over by an uneven division keep their alpha: 100 pixels in 3 columns give cels of 33 and
    // leave one pixel column untouched.
    const int celWidth = image->mWidth / res->mCols;
    const int celHeight = image->mHeight / res->mRows;
    DWORD* bits = image->GetBits();
    if (grid->width != celWidth || grid->height != celHeight || bits == nullptr)
        return RecordError(FormatString("GridAlphaImage size mismatch between %s and %s",
                                        res->mPath.c_str(), res->mAlphaGridPath.c_str()));
    for (int row = 0; row < res->mRows; ++row)
        for (int col = 0; col < res->mCols; ++col)
            for (int y = 0; y < celHeight; ++y) {
                // Start of line y within the cel. In a 100 by 50 image of 4 columns and 2 rows,
                // cels are 25 by 25, so row 1, column 2, y 3 starts at 28 * 100 + 50 = 2850.
                DWORD* line = bits + size_t(row * celHeight + y) * size_t(image->mWidth) +
                              size_t(col * celWidth);
                const uint32_t* gridLine = grid->bits + size_t(y) * size_t(celWidth);
                for (int x = 0; x < celWidth; ++x)
                    line[x] = WithAlphaOf(line[x], gridLine[x]);
            }
    image->OnBitsChanged();
    return true;
}

// ---------------------------------------------------------------------------
// Sounds

bool ResourceManager::LoadSoundRes(SoundRes* res)
{
    SoundManager* sounds = mApp != nullptr ? mApp->mSoundManager : nullptr;
    if (sounds == nullptr || !sounds->LoadSoundFile(mNextSoundId, res->mPath))
        return RecordError(FormatString("Failed to load sound: %s", res->mPath.c_str()));
    // A negative volume means none was set, and a panning of 0 is not passed on.
    if (res->mVolume >= 0)
        sounds->SetSoundLevel(mNextSoundId, res->mVolume);
    if (res->mPanning != 0)
        sounds->SetSoundPan(mNextSoundId, res->mPanning);
    // The id advances only after a successful load, so a failed one leaves the number for the next
    // sound.
    res->mSoundId = mNextSoundId;
    ++mNextSoundId;
    return true;
}

// ---------------------------------------------------------------------------
// Fonts

bool ResourceManager::LoadFontRes(FontRes* res)
{
    Font* font = nullptr;
    Image* image = nullptr;
    // An image path takes precedence, and mPath is then the widths file. Otherwise mPath is either
    // a descriptor file or "!ref:" followed by the id of a font to copy.
    if (!res->mImagePath.empty()) {
        image = mApp != nullptr ? mApp->LoadImageFile(res->mImagePath, true) : nullptr;
        if (image == nullptr)
            return RecordError(FormatString("Failed to load image: %s", res->mImagePath.c_str()));
        // From here the font's data owns the image, also when the font fails.
        font = new ImageFont(image, res->mPath);
    } else if (res->mPath.compare(0, kRefFontPrefixLength, kRefFontPrefix) != 0) {
        font = new ImageFont(mApp, res->mPath);
    } else {
        std::string sourceId = res->mPath.substr(kRefFontPrefixLength);
        // The source must already be loaded. Fonts load in byte-wise id order, so within one group
        // the source's id has to sort before the copy's.
        Font* source = FindFont(sourceId);
        if (source == nullptr)
            return RecordError("Ref font not found: " + sourceId);
        font = source->Clone();
    }

    ImageFont* imageFont = dynamic_cast<ImageFont*>(font);
    // This check serves the three ways of making a font. On failure the font is deleted here
    // because the record has not taken it yet.
    if (imageFont == nullptr || imageFont->fontData == nullptr || !imageFont->fontData->loaded) {
        delete font;
        return RecordError(FormatString("Failed to load font: %s", res->mPath.c_str()));
    }
    size_t start = res->mTags.find_first_not_of(kTagSeparators);
    while (start != std::string::npos) {
        // For the last tag, end is npos: substr then takes the rest, and the next search from npos
        // finds nothing, which ends the loop. "a, b" enables "a" and then "b".
        size_t end = res->mTags.find_first_of(kTagSeparators, start);
        imageFont->EnableTag(res->mTags.substr(start, end - start));
        start = res->mTags.find_first_not_of(kTagSeparators, end);
    }
    res->mFont = font;
    res->mImage = image;
    return true;
}

}  // namespace Vell
