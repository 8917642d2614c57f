// Reading the manifest into image, sound and font records.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/core/XMLItem.h"
#include "framework/core/XMLParser.h"
#include "framework/media/ImageLib.h"
#include "framework/media/ResourceManager.h"
#include "framework/media/ResourceManagerFontRes.h"
#include "framework/media/ResourceManagerImageRes.h"
#include "framework/media/ResourceManagerSoundRes.h"

namespace Vell {

namespace {

const char kRootElement[] = "ResourceManifest";
const char kGroupElement[] = "Resources";
const char kImageElement[] = "Image";
const char kSoundElement[] = "Sound";
const char kFontElement[] = "Font";
const char kDefaultsElement[] = "SetDefaults";
const char kProgramPath[] = "!program";
// A path starting with this mark is kept as written, which lets "!program" and "!ref:" paths
// through without the default folder.
const char kVerbatimPathMark = '!';
const char kListSeparator = ',';
// A grid larger than any image side has no cels to show; bounding it keeps
// the animation tables a manifest can ask for small.
const int kMinGridCount = 1;
const int kMaxGridCount = ImageLib::kMaxSide;

// The index of a word is used as the animation kind, so the order must match the ImageAnimation
// constants.
const char* const kAnimationNames[] = {"none", "once", "pingpong", "loop"};

bool IsSpace(char c)
{
    // isspace is undefined for negative values other than EOF, which a signed char could pass;
    // hence the cast.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexDigit(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads like the C library's decimal conversion (white space, sign, digits up
// to the first other character); a value no int holds is bounded instead of
// undefined. False when there are no digits (the value is then 0).
bool ScanDecimal(const std::string& text, int* value)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // One more than INT_MAX is the magnitude of INT_MIN. Once the magnitude exceeds it, further
    // digits are read but no longer added, so 64 bits cannot overflow. "-3000000000" therefore
    // ends as INT_MIN, and "12px" gives 12.
    const int64_t limit = int64_t(INT_MAX) + 1;
    int64_t magnitude = 0;
    bool digits = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        digits = true;
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (text[i] - '0');
    }
    int64_t signedValue = negative ? -magnitude : magnitude;
    *value = static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, signedValue)));
    return digits;
}

int DecimalValue(const std::string& text)
{
    int value = 0;
    ScanDecimal(text, &value);
    return value;
}

// Reads like "%x": white space, sign, an optional "0x", hex digits; a value
// beyond 32 bits is bounded. False when nothing scans.
bool ScanHex(const std::string& text, uint32_t* value)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    bool digits = false;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        digits = true;  // "0x" alone still reads as 0
        i += 2;
    }
    uint64_t result = 0;
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
        digits = true;
        // Bounding at each digit keeps the product within 64 bits: "1FFFFFFFF" stays at
        // 0xFFFFFFFF.
        result = std::min<uint64_t>(UINT32_MAX, result * 16 + uint64_t(HexDigit(text[i])));
    }
    // The caller's value is left untouched here, so a default stored beforehand survives.
    if (!digits)
        return false;
    // A minus sign wraps around in 32 bits, so "-1" gives 0xFFFFFFFF.
    uint32_t bounded = static_cast<uint32_t>(result);
    *value = negative ? 0u - bounded : bounded;
    return true;
}

// Reads like "%lf"; a value that is not finite does not count as given.
bool ScanReal(const std::string& text, double* value)
{
    const char* start = text.c_str();
    char* end = nullptr;
    double result = std::strtod(start, &end);
    // Infinities, including those from overflow, and NaN are refused, and the caller's value stays
    // as it was.
    if (end == start || !std::isfinite(result))
        return false;
    *value = result;
    return true;
}

// A missing, non-numeric, zero or negative count becomes 1, so the cel size can be divided by it
// later.
int GridCount(const std::string* text)
{
    if (text == nullptr)
        return kMinGridCount;
    return std::max(kMinGridCount, std::min(kMaxGridCount, DecimalValue(*text)));
}

// ReadGroup treats whatever passes this test and is not an image, sound or font as defaults. A new
// element name needs a branch there as well as an entry here.
bool IsResourceElement(const std::string& name)
{
    return name == kImageElement || name == kSoundElement || name == kFontElement ||
           name == kDefaultsElement;
}

}  // namespace

// ---------------------------------------------------------------------------
// The file and its groups

bool ResourceManager::ReadManifestFile(const std::string& fileName)
{
    // A parser may remain from an earlier read; ReadAllGroups normally deletes it at the end.
    delete mParser;
    mParser = new XMLParser();
    if (!mParser->Open(fileName))
        RecordError("Resource file not found: " + fileName);
    XMLItem item;
    bool foundStart = false;
    while (!mParser->Failed()) {
        // Items ahead of the first start element are passed over; that element must be the root.
        if (!mParser->ReadNextItem(item)) {
            if (mParser->Failed())
                RecordError(mParser->ErrorText());
            break;
        }
        if (item.kind == XMLItem::KIND_START) {
            foundStart = true;
            break;
        }
    }
    if (foundStart && item.value == kRootElement)
        return ReadAllGroups();
    // If opening or parsing already recorded an error, this one is dropped. ReadAllGroups still
    // runs, which also frees the parser, but the result stays false whatever it reads.
    RecordError("Expecting ResourceManifest tag");
    ReadAllGroups();
    return false;
}

bool ResourceManager::ReadAllGroups()
{
    XMLItem item;
    while (!mParser->Failed() && mParser->ReadNextItem(item)) {
        // End items are ignored at this level. A group's own end is consumed by ReadGroup, so the
        // next start item seen here must open another group.
        if (item.kind == XMLItem::KIND_START) {
            if (item.value != kGroupElement) {
                RecordError("Invalid Section '" + item.value + "'");
                break;
            }
            const std::string* id = item.FindAttribute("id");
            if (id == nullptr || id->empty()) {
                RecordError("No id specified.");
                break;
            }
            // ReadCommonAttributes copies this name into each record of the group.
            mCurrentGroup = *id;
            if (!ReadGroup())
                break;
        } else if (item.kind == XMLItem::KIND_TEXT) {
            RecordError("Element Not Expected '" + item.value + "'");
            break;
        }
    }
    // This must come before the parser is deleted, since RecordError asks it for the line and file
    // name.
    if (mParser->Failed())
        RecordError(mParser->ErrorText());
    delete mParser;
    mParser = nullptr;
    // The flag is not cleared before reading, so an error kept from earlier also gives false.
    return !mHasError;
}

bool ResourceManager::ReadGroup()
{
    XMLItem item;
    while (mParser->ReadNextItem(item)) {
        switch (item.kind) {
        case XMLItem::KIND_START: {
            if (!IsResourceElement(item.value))
                return RecordError("Invalid Section '" + item.value + "'");
            bool read = false;
            if (item.value == kImageElement)
                read = ReadImageElement(item);
            else if (item.value == kSoundElement)
                read = ReadSoundElement(item);
            else if (item.value == kFontElement)
                read = ReadFontElement(item);
            else
                read = ReadDefaultsElement(item);
            // Each element's end is consumed here, so an end item seen by the switch below is that
            // of the group itself.
            if (!read || !ReadEndOfElement())
                return false;
            break;
        }
        case XMLItem::KIND_TEXT:
            return RecordError("Element Not Expected '" + item.value + "'");
        case XMLItem::KIND_END:
            return true;
        default:
            break;
        }
    }
    // The items ran out before the group's end. No error is recorded here; ReadAllGroups adds the
    // parser's if it failed.
    return false;
}

// A resource element holds nothing: its end must follow its start.
bool ResourceManager::ReadEndOfElement()
{
    XMLItem item;
    if (!mParser->ReadNextItem(item))
        return false;
    if (item.kind != XMLItem::KIND_END)
        return RecordError("Unexpected element found.");
    return true;
}

// ---------------------------------------------------------------------------
// Records

std::string ResourceManager::ResolvePath(const std::string& path) const
{
    // With a default path of "art/", "logo" becomes "art/logo", while "!program" stays as it is.
    if (!path.empty() && path[0] == kVerbatimPathMark)
        return path;
    return mDefaultPath + path;
}

// On success the map owns the record. On failure it was not inserted, and the caller must delete
// it.
bool ResourceManager::ReadCommonAttributes(const XMLItem& item, BaseRes* res, ResMap& map)
{
    const std::string* path = item.FindAttribute("path");
    if (path == nullptr || path->empty())
        return RecordError("No path specified.");
    res->mAttributes = item.attributes;
    res->mFromProgram = false;
    res->mPath = ResolvePath(*path);
    if (res->mPath == kProgramPath)
        res->mFromProgram = true;
    const std::string* id = item.FindAttribute("id");
    // Without an id, the name is derived from the resolved path. The prefix is put in front in
    // both cases: prefix "P_" and id "A" give "P_A".
    std::string fullId = mIdPrefix + (id != nullptr ? *id : PathFileName(res->mPath, true));
    res->mGroup = mCurrentGroup;
    // Asked before the insert: begin() of an empty map is its end and stays the end as records are
    // added, so an old load position would find nothing pending.
    bool wasEmpty = map.empty();
    // Ids must be unique within a kind across the groups, because each kind has a single map; an
    // image and a sound may share one.
    if (!map.insert(ResMap::value_type(fullId, res)).second)
        return RecordError("Resource already defined.");
    // A fresh map's load position sits at its beginning, also once it fills.
    if (wasEmpty) {
        if (&map == &mImageMap)
            mImageLoadPos = map.begin();
        else if (&map == &mSoundMap)
            mSoundLoadPos = map.begin();
        else if (&map == &mFontMap)
            mFontLoadPos = map.begin();
    }
    return true;
}

bool ResourceManager::ReadImageElement(const XMLItem& item)
{
    ImageRes* res = new ImageRes();
    if (!ReadCommonAttributes(item, res, mImageMap)) {
        delete res;
        return false;
    }
    const std::map<std::string, std::string>& attributes = item.attributes;
    // These flags go by presence alone, so nopal="false" turns palletizing off just as
    // nopal="true" does.
    auto has = [&attributes](const char* name) { return attributes.count(name) != 0; };

    if (has("nopal"))
        res->mPalletize = false;
    res->mA4R4G4B4 = has("a4r4g4b4");
    res->mA8R8G8B8 = has("a8r8g8b8");
    res->mMinimizeSubdivisions = has("minsubdivide");
    res->mDDSurface = has("ddsurface");
    // The choice between the 3D and 2D attribute is made while the manifest is read, not when the
    // image is loaded.
    if (has("nobits"))
        res->mPurgeBits = true;
    else
        res->mPurgeBits = has(Uses3D() ? "nobits3d" : "nobits2d");
    // The alpha paths get the default path in front without going through ResolvePath, so a
    // leading '!' has no special meaning in them.
    if (const std::string* alphaImage = item.FindAttribute("alphaimage"))
        res->mAlphaImagePath = mDefaultPath + *alphaImage;
    if (const std::string* alphaGrid = item.FindAttribute("alphagrid"))
        res->mAlphaGridPath = mDefaultPath + *alphaGrid;
    // If the text does not scan, the record keeps its default colour.
    if (const std::string* alphaColor = item.FindAttribute("alphacolor"))
        ScanHex(*alphaColor, &res->mAlphaColor);
    if (const std::string* variant = item.FindAttribute("variant"))
        res->mVariant = *variant;
    res->mRows = GridCount(item.FindAttribute("rows"));
    res->mCols = GridCount(item.FindAttribute("cols"));
    // From here the map owns the record, so a bad animation fails the read without deleting it.
    return ReadImageAnimation(item, res);
}

bool ResourceManager::ReadImageAnimation(const XMLItem& item, ImageRes* res)
{
    const std::string* anim = item.FindAttribute("anim");
    int kind = ImageAnimation::ANIM_NONE;
    if (anim != nullptr) {
        std::string word = ToLowerText(*anim);
        const int kindCount = int(sizeof(kAnimationNames) / sizeof(kAnimationNames[0]));
        kind = -1;
        // The search stops at the first match; a kind still at -1 afterwards means an unknown
        // word.
        for (int i = 0; i < kindCount && kind < 0; ++i)
            if (word == kAnimationNames[i])
                kind = i;
        if (kind < 0)
            return RecordError("Invalid animation type.");
    }
    res->mAnim.mKind = kind;
    // Without an animation, the delay and frame attributes are not looked at.
    if (kind == ImageAnimation::ANIM_NONE)
        return true;

    int beginDelay = 0;
    int endDelay = 0;
    if (const std::string* frameDelay = item.FindAttribute("framedelay"))
        res->mAnim.mFrameDelay = DecimalValue(*frameDelay);
    if (const std::string* begin = item.FindAttribute("begindelay"))
        beginDelay = DecimalValue(*begin);
    if (const std::string* end = item.FindAttribute("enddelay"))
        endDelay = DecimalValue(*end);
    const std::string* perFrame = item.FindAttribute("perframedelay");
    ReadIntList(perFrame != nullptr ? *perFrame : std::string(), res->mAnim.mPerFrameDelay);
    const std::string* frameMap = item.FindAttribute("framemap");
    ReadIntList(frameMap != nullptr ? *frameMap : std::string(), res->mAnim.mFrameMap);
    // The larger grid dimension is passed, not the number of cels: 1 row of 8 columns gives 8, and
    // 4 by 4 gives 4. The call comes after the delays and lists have been filled in.
    res->mAnim.Compute(std::max(res->mRows, res->mCols), beginDelay, endDelay);
    return true;
}

// Every "," splits, so an empty piece reads as 0; an empty text is no list.
bool ResourceManager::ReadIntList(const std::string& text, std::vector<int>& list)
{
    list.clear();
    if (text.empty())
        return true;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(kListSeparator, start);
        // Without another comma the length runs to the end of the text. "10,,5" gives 10, 0, 5,
        // and "7," gives 7, 0.
        list.push_back(DecimalValue(text.substr(start, comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

bool ResourceManager::ReadSoundElement(const XMLItem& item)
{
    SoundRes* res = new SoundRes();
    if (!ReadCommonAttributes(item, res, mSoundMap)) {
        delete res;
        return false;
    }
    // A volume that is not a finite number leaves the record's initial value in place.
    if (const std::string* volume = item.FindAttribute("volume"))
        ScanReal(*volume, &res->mVolume);
    if (const std::string* pan = item.FindAttribute("pan")) {
        int value = 0;
        // ScanDecimal stores 0 when there are no digits, so the result goes through a local and an
        // unreadable pan leaves the record alone.
        if (ScanDecimal(*pan, &value))
            res->mPanning = value;
    }
    return true;
}

bool ResourceManager::ReadFontElement(const XMLItem& item)
{
    FontRes* res = new FontRes();
    if (!ReadCommonAttributes(item, res, mFontMap)) {
        delete res;
        return false;
    }
    // Unlike the font's path, the image path is kept as written, without the default path.
    if (const std::string* image = item.FindAttribute("image"))
        res->mImagePath = *image;
    if (const std::string* tags = item.FindAttribute("tags"))
        res->mTags = *tags;
    return true;
}

// The defaults apply to the elements that follow. They are not reset at the end of a group, so
// they carry over into later groups until replaced.
bool ResourceManager::ReadDefaultsElement(const XMLItem& item)
{
    // The slash is added here because ResolvePath joins by plain concatenation.
    if (const std::string* path = item.FindAttribute("path"))
        mDefaultPath = StripFinalSlash(*path) + "/";
    if (const std::string* prefix = item.FindAttribute("idprefix"))
        mIdPrefix = StripFinalSlash(*prefix);
    return true;
}

}  // namespace Vell
