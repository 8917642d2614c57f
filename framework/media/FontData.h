// The description of one bitmap font: character map, layers, named values
// and default point size, read from a font descriptor file or built from an
// image and a plain file of character widths. Shared, counted, by the
// ImageFonts made from it; it does not change after its one load.
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "framework/media/DescParser.h"
#include "framework/media/FontLayer.h"

namespace Vell {

class Image;
class VellAppBase;

class FontData : public DescParser {
public:
    FontData();
    ~FontData() override;

    bool ReportError(const std::string& text) override;
    bool RunCommand(ListDataElement& parameters) override;

    // True when the load ran, whatever its outcome; `loaded` tells that.
    bool ReadDescriptor(VellAppBase* app, const std::string& fileName);
    // Takes ownership of the image, loaded or not: it lives as long as this
    // font data, which every clone of the font shares.
    bool LoadFromImageAndWidths(Image* image, const std::string& widthsFileName);

    void AddRef();
    // Deletes this font data when the last reference goes.
    void Release();

    bool FindLayer(const DataElement* element, FontLayer*& layer);

    bool loaded;
    int refCount;
    VellAppBase* app;
    int defaultPointSize;
    unsigned char charMap[GlyphInfo::kCharacterCount];
    std::list<FontLayer> layers;
    std::map<std::string, FontLayer*> layerMap;
    std::string sourcePath;
    std::string errorHeader;
    // The image given to LoadFromImageAndWidths.
    Image* ownedImage;

private:
    typedef bool (FontData::*CommandHandler)(ListDataElement& parameters);
    struct Command {
        const char* name;
        size_t argumentCount;
        CommandHandler handler;
    };
    static const Command kCommands[];

    FontLayer& AppendLayer(const std::string& name, const FontLayer* source);
    bool ArgName(const DataElement* element, std::string& name);
    bool ArgInt(const DataElement* element, int& value);
    bool ArgCharacter(const std::string& text, unsigned char& character);
    bool ArgLayerInt(ListDataElement& parameters, FontLayer*& layer, int& value);
    bool ReportInvalidParameter();
    bool ReportListSizeMismatch();

    bool RunDefine(ListDataElement& parameters);
    bool RunCreateHorzSpanRectList(ListDataElement& parameters);
    bool RunSetDefaultPointSize(ListDataElement& parameters);
    bool RunSetCharMap(ListDataElement& parameters);
    bool RunCreateLayer(ListDataElement& parameters);
    bool RunCreateLayerFrom(ListDataElement& parameters);
    bool RunLayerRequireTags(ListDataElement& parameters);
    bool RunLayerExcludeTags(ListDataElement& parameters);
    bool RunLayerPointRange(ListDataElement& parameters);
    bool RunLayerSetPointSize(ListDataElement& parameters);
    bool RunLayerSetImage(ListDataElement& parameters);
    bool RunLayerSetDrawMode(ListDataElement& parameters);
    bool RunLayerSetColorMult(ListDataElement& parameters);
    bool RunLayerSetColorAdd(ListDataElement& parameters);
    bool RunLayerSetAscent(ListDataElement& parameters);
    bool RunLayerSetAscentPadding(ListDataElement& parameters);
    bool RunLayerSetLineSpacingOffset(ListDataElement& parameters);
    bool RunLayerSetOffset(ListDataElement& parameters);
    bool RunLayerSetCharWidths(ListDataElement& parameters);
    bool RunLayerSetSpacing(ListDataElement& parameters);
    bool RunLayerSetImageMap(ListDataElement& parameters);
    bool RunLayerSetCharOffsets(ListDataElement& parameters);
    bool RunLayerSetKerningPairs(ListDataElement& parameters);
    bool RunLayerSetBaseOrder(ListDataElement& parameters);
    bool RunLayerSetCharOrders(ListDataElement& parameters);

    bool AddLayerTags(ListDataElement& parameters, bool required);
    bool SetLayerColor(ListDataElement& parameters, bool multiply);
    bool SetLayerIntField(ListDataElement& parameters, int FontLayer::*field);
    // Runs apply on each good (character, value) pair; a bad pair is skipped
    // and fails the command after the last one.
    template <typename Value, typename Apply>
    bool ApplyCharacterPairs(const std::vector<std::string>& characters,
                             const std::vector<Value>& values, size_t characterLength, Apply apply);
    bool ReadWidths(FontLayer& layer, const std::string& widthsFileName);
    void MapMissingLetterCases(const FontLayer& layer);

    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;
};

}  // namespace Vell
