/*
 * Builds and owns the data of one bitmap font, either by running a descriptor file's commands or
 * by cutting an image into glyphs from a file of widths. Both ways add layers through AppendLayer
 * and set loaded, after which neither loads again. layerMap points into the layers list, so a name
 * resolves to the layer itself and not to a copy. Holders call AddRef and Release, and the last
 * Release deletes the object together with its owned image.
 */
#include "framework/media/FontData.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/Image.h"
#include "platform/kernel32/Files.h"

namespace Vell {

namespace {

const char kErrorHeaderStart[] = "Font Descriptor Error in ";
const char kLineBreak[] = "\r\n";

}  // namespace

FontData::FontData()
    : loaded(false), refCount(0), app(nullptr), defaultPointSize(0), ownedImage(nullptr)
{
    // Identity map: each character stands for itself until a command or MapMissingLetterCases
    // redirects it.
    for (int i = 0; i < GlyphInfo::kCharacterCount; ++i)
        charMap[i] = static_cast<unsigned char>(i);
}

FontData::~FontData()
{
    // Layers hold the image without a count; they go first.
    layerMap.clear();
    layers.clear();
    delete ownedImage;
}

void FontData::AddRef()
{
    ++refCount;
}

void FontData::Release()
{
    // The count starts at 0, so the first holder must call AddRef as well, and the object must
    // come from new.
    if (--refCount <= 0)
        delete this;
}

bool FontData::ReportError(const std::string& text)
{
    // The result is false on both paths, so callers can return it directly as their own failure.
    DescParser::ReportError(text);
    if (app == nullptr)
        return false;
    std::string message = errorHeader + text;
    if (!currentCommand.empty())
        message += " on Line " + std::to_string(currentLine) + ":\r\n\r\n" + currentCommand;
    app->ShowFatalPopup(message);
    return false;
}

bool FontData::ReadDescriptor(VellAppBase* application, const std::string& fileName)
{
    if (loaded)
        return false;
    app = application;
    currentCommand.clear();
    errorHeader = kErrorHeaderStart + fileName + kLineBreak;
    sourcePath = fileName;
    loaded = LoadDescriptorFile(fileName);
    return true;
}

bool FontData::FindLayer(const DataElement* element, FontLayer*& layer)
{
    layer = nullptr;
    if (element->isList)
        return false;
    std::string name = ToUpperText(static_cast<const SingleDataElement*>(element)->value);
    std::map<std::string, FontLayer*>::iterator found = layerMap.find(name);
    if (found == layerMap.end())
        return ReportError("Undefined Layer");
    layer = found->second;
    return true;
}

FontLayer& FontData::AppendLayer(const std::string& name, const FontLayer* source)
{
    if (source)
        layers.push_back(*source);
    else
        layers.push_back(FontLayer(this));
    // A std::list never moves its elements, so this address stays valid in layerMap as more layers
    // are added.
    FontLayer& layer = layers.back();
    layer.owner = this;
    if (layerMap.count(name))
        ReportError("Layer Already Exists");
    else
        layerMap[name] = &layer;
    return layer;
}

// ---------------------------------------------------------------------------
// Image-and-widths fonts

bool FontData::LoadFromImageAndWidths(Image* image, const std::string& widthsFileName)
{
    if (loaded) {
        if (image != ownedImage)
            delete image;
        return false;
    }
    ownedImage = image;
    FontLayer& layer = AppendLayer("", nullptr);
    layer.image = image;
    int imageHeight = image ? image->mHeight : 0;
    layer.defaultHeight = imageHeight;
    layer.ascent = imageHeight;
    if (!ReadWidths(layer, widthsFileName))
        return false;
    MapMissingLetterCases(layer);
    loaded = true;
    return true;
}

// The file holds the space width, the ascent, then pairs of character and width. Glyphs lie side
// by side in the image: widths 5 and 7 give rectangles at x 0 and x 5, each as tall as the image.
bool FontData::ReadWidths(FontLayer& layer, const std::string& widthsFileName)
{
    FILE* file = VellFileOpen(widthsFileName.c_str(), "r");
    if (file == nullptr)
        return false;
    sourcePath = widthsFileName;
    int imageHeight = layer.defaultHeight;
    int spaceWidth = 0;
    int ascent = 0;
    bool good = true;
    if (std::fscanf(file, "%d", &spaceWidth) != 1)
        spaceWidth = 0;
    if (std::fscanf(file, "%d", &ascent) != 1)
        ascent = 0;
    // A negative width would give a glyph rectangle of negative size.
    if (spaceWidth < 0)
        good = false;
    // The space has its own number up front because the " %c" below skips blanks and could never
    // read one.
    layer.glyphs[' '].width = spaceWidth;
    layer.ascent = ascent;
    int64_t x = 0;
    while (good) {
        char character = 0;
        if (std::fscanf(file, " %c", &character) != 1)
            break;
        int width = 0;
        bool widthRead = std::fscanf(file, "%d", &width) == 1;
        // A character with no number after it is stored with width 0 and ends the list without
        // failing the load.
        if (!widthRead)
            width = 0;
        if (width < 0 || x + width > INT_MAX) {
            good = false;
            break;
        }
        GlyphInfo& glyph = layer.glyphs[static_cast<unsigned char>(character)];
        glyph.rect = Rect(static_cast<int>(x), 0, width, imageHeight);
        glyph.width = width;
        x += width;
        if (!widthRead)
            break;
    }
    std::fclose(file);
    return good;
}

// Width 0 counts as absent. If 'a' has width 6 and 'A' has 0, 'A' is mapped to 'a'; a letter
// lacking both cases keeps its own mapping.
void FontData::MapMissingLetterCases(const FontLayer& layer)
{
    for (int upper = 'A'; upper <= 'Z'; ++upper) {
        int lower = upper - 'A' + 'a';
        if (layer.glyphs[upper].width == 0 && layer.glyphs[lower].width != 0)
            charMap[upper] = static_cast<unsigned char>(lower);
    }
    for (int lower = 'a'; lower <= 'z'; ++lower) {
        int upper = lower - 'a' + 'A';
        if (layer.glyphs[lower].width == 0 && layer.glyphs[upper].width != 0)
            charMap[lower] = static_cast<unsigned char>(upper);
    }
}

}  // namespace Vell
