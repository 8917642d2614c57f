// The commands of font descriptor files.
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstring>

#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/FontData.h"
#include "framework/media/MemoryImage.h"

namespace Vell {

namespace {

const char kInvalidParameter[] = "Invalid Paramater Type";
const char kListSizeMismatch[] = "List Size Mismatch";
// Scale from a fraction to a channel: 0.5 gives 127.5, which ColorChannel cuts to 127. Fractions
// are not clamped, so 2.0 gives 510.
const int kMaxColorByte = 255;
const size_t kRectNumbers = 4;
const size_t kColorNumbers = 4;
const size_t kOffsetNumbers = 2;

bool SameWordIgnoringCase(const std::string& word, const char* name)
{
    return ToUpperText(word) == ToUpperText(name);
}

// A colour channel from a fraction; false when the product is no int.
bool ColorChannel(double fraction, int& channel)
{
    double value = std::trunc(fraction * kMaxColorByte);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too;
    // converting an out-of-range double to int would be undefined.
    if (!(value >= INT_MIN && value <= INT_MAX))
        return false;
    channel = static_cast<int>(value);
    return true;
}

}  // namespace

// argumentCount leaves out the command word. The handlers index parameters.items from 1 up to that
// count unchecked, so a number here must match what its handler reads.
const FontData::Command FontData::kCommands[] = {
    {"Define", 2, &FontData::RunDefine},
    {"CreateHorzSpanRectList", 3, &FontData::RunCreateHorzSpanRectList},
    {"SetDefaultPointSize", 1, &FontData::RunSetDefaultPointSize},
    {"SetCharMap", 2, &FontData::RunSetCharMap},
    {"CreateLayer", 1, &FontData::RunCreateLayer},
    {"CreateLayerFrom", 2, &FontData::RunCreateLayerFrom},
    {"LayerRequireTags", 2, &FontData::RunLayerRequireTags},
    {"LayerExcludeTags", 2, &FontData::RunLayerExcludeTags},
    {"LayerPointRange", 3, &FontData::RunLayerPointRange},
    {"LayerSetPointSize", 2, &FontData::RunLayerSetPointSize},
    {"LayerSetImage", 2, &FontData::RunLayerSetImage},
    {"LayerSetDrawMode", 2, &FontData::RunLayerSetDrawMode},
    {"LayerSetColorMult", 2, &FontData::RunLayerSetColorMult},
    {"LayerSetColorAdd", 2, &FontData::RunLayerSetColorAdd},
    {"LayerSetAscent", 2, &FontData::RunLayerSetAscent},
    {"LayerSetAscentPadding", 2, &FontData::RunLayerSetAscentPadding},
    {"LayerSetLineSpacingOffset", 2, &FontData::RunLayerSetLineSpacingOffset},
    {"LayerSetOffset", 2, &FontData::RunLayerSetOffset},
    {"LayerSetCharWidths", 3, &FontData::RunLayerSetCharWidths},
    {"LayerSetSpacing", 2, &FontData::RunLayerSetSpacing},
    {"LayerSetImageMap", 3, &FontData::RunLayerSetImageMap},
    {"LayerSetCharOffsets", 3, &FontData::RunLayerSetCharOffsets},
    {"LayerSetKerningPairs", 3, &FontData::RunLayerSetKerningPairs},
    {"LayerSetBaseOrder", 2, &FontData::RunLayerSetBaseOrder},
    {"LayerSetCharOrders", 3, &FontData::RunLayerSetCharOrders},
};

// Dispatches one descriptor command: items[0] is the command word, matched without regard to case,
// and the rest are its arguments. Their count is checked before the handler runs.
bool FontData::RunCommand(ListDataElement& parameters)
{
    if (parameters.items.empty() || parameters.items[0]->isList)
        return ReportError("Unknown Command");
    const std::string& word = static_cast<SingleDataElement*>(parameters.items[0])->value;
    for (const Command& command : kCommands) {
        if (!SameWordIgnoringCase(word, command.name))
            continue;
        // The list is known not to be empty here, so the subtraction cannot wrap.
        if (parameters.items.size() - 1 != command.argumentCount)
            return ReportError("Invalid Number of Parameters");
        return (this->*command.handler)(parameters);
    }
    return ReportError("Unknown Command");
}

// ---------------------------------------------------------------------------
// Argument kinds

bool FontData::ReportInvalidParameter()
{
    return ReportError(kInvalidParameter);
}

bool FontData::ReportListSizeMismatch()
{
    return ReportError(kListSizeMismatch);
}

// Takes the text as written, without looking it up among the defines, and upper-cases it so that
// names match in either case. A list is refused.
bool FontData::ArgName(const DataElement* element, std::string& name)
{
    if (element->isList)
        return false;
    name = ToUpperText(static_cast<const SingleDataElement*>(element)->value);
    return true;
}

// Parses the element's own text, so a defined name is not resolved here. Reporting a failure is
// left to the caller.
bool FontData::ArgInt(const DataElement* element, int& value)
{
    if (element->isList)
        return false;
    return ParseIntText(static_cast<const SingleDataElement*>(element)->value, &value);
}

bool FontData::ArgCharacter(const std::string& text, unsigned char& character)
{
    if (text.size() != 1)
        return false;
    character = static_cast<unsigned char>(text[0]);
    return true;
}

// Shared start of the commands whose first two arguments are a layer and an integer. It reports
// its own failure, so callers just return false.
bool FontData::ArgLayerInt(ListDataElement& parameters, FontLayer*& layer, int& value)
{
    if (!FindLayer(parameters.items[1], layer) || !ArgInt(parameters.items[2], value))
        return ReportInvalidParameter();
    return true;
}

// The lists are matched by position. apply runs only on keys of exactly characterLength, so the
// lambdas may index the key without checking it. Good pairs stay applied even when the command
// fails over a bad one.
template <typename Value, typename Apply>
bool FontData::ApplyCharacterPairs(const std::vector<std::string>& characters,
                                   const std::vector<Value>& values, size_t characterLength,
                                   Apply apply)
{
    // Checked first, so a length mismatch changes nothing.
    if (characters.size() != values.size())
        return ReportListSizeMismatch();
    bool anyBad = false;
    for (size_t i = 0; i < characters.size(); ++i) {
        if (characters[i].size() != characterLength || !apply(characters[i], values[i]))
            anyBad = true;
    }
    return anyBad ? ReportInvalidParameter() : true;
}

// ---------------------------------------------------------------------------
// Font-wide commands

bool FontData::RunDefine(ListDataElement& parameters)
{
    std::string name;
    if (!ArgName(parameters.items[1], name) || IsLiteral(name))
        return ReportInvalidParameter();
    // The table owns its values, so the old one is freed. That happens before the new value is
    // evaluated, so a list that fails to evaluate leaves the name undefined.
    std::map<std::string, DataElement*>::iterator older = defines.find(name);
    if (older != defines.end()) {
        delete older->second;
        defines.erase(older);
    }
    const DataElement* value = parameters.items[2];
    if (value->isList) {
        // Freed here if evaluation fails; otherwise it passes to the table of defines.
        ListDataElement* evaluated = new ListDataElement();
        if (!EvaluateArgs(*static_cast<const ListDataElement*>(value), *evaluated)) {
            delete evaluated;
            return false;
        }
        StoreDefine(name, evaluated);
        return true;
    }
    const std::string& text = static_cast<const SingleDataElement*>(value)->value;
    // A value found under another name is copied, not shared: each entry is deleted on its own
    // when redefined, so two names must not hold one element.
    if (DataElement* named = LookupDefine(text))
        StoreDefine(name, named->Duplicate());
    else
        StoreDefine(name, new SingleDataElement(text));
    return true;
}

bool FontData::RunCreateHorzSpanRectList(ListDataElement& parameters)
{
    // Cuts a horizontal strip into one rectangle per width. With rect (10, 20, 100, 16) and widths
    // 5 and 7 the result is (10, 20, 5, 16) and (15, 20, 7, 16); the strip's own width, 100, plays
    // no part. RunLayerSetImageMap reads its rectangles in the same order of numbers.
    std::string name;
    std::vector<int> rect;
    std::vector<int> widths;
    if (!ArgName(parameters.items[1], name) || !ArgInts(parameters.items[2], rect) ||
        rect.size() != kRectNumbers || !ArgInts(parameters.items[3], widths))
        return ReportInvalidParameter();
    ListDataElement* list = new ListDataElement();
    // 64 bits wide, so a long run of widths does not wrap the sum as an int would.
    int64_t x = rect[0];
    for (int width : widths) {
        ListDataElement* item = new ListDataElement();
        item->items.push_back(new SingleDataElement(std::to_string(x)));
        item->items.push_back(new SingleDataElement(std::to_string(rect[1])));
        item->items.push_back(new SingleDataElement(std::to_string(width)));
        item->items.push_back(new SingleDataElement(std::to_string(rect[3])));
        list->items.push_back(item);
        x += width;
    }
    StoreDefine(name, list);
    return true;
}

bool FontData::RunSetDefaultPointSize(ListDataElement& parameters)
{
    int size = 0;
    // A negative size would turn every scaled glyph inside out.
    if (!ArgInt(parameters.items[1], size) || size < 0)
        return ReportInvalidParameter();
    defaultPointSize = size;
    return true;
}

bool FontData::RunSetCharMap(ListDataElement& parameters)
{
    std::vector<std::string> from;
    std::vector<std::string> to;
    if (!ArgTexts(parameters.items[1], from) || !ArgTexts(parameters.items[2], to))
        return ReportInvalidParameter();
    return ApplyCharacterPairs(from, to, 1, [this](const std::string& f, const std::string& t) {
        // ApplyCharacterPairs checks the length of the first text only, so the target's is checked
        // here.
        if (t.size() != 1)
            return false;
        // The casts keep bytes above 127 from becoming negative indexes where char is signed.
        charMap[static_cast<unsigned char>(f[0])] = static_cast<unsigned char>(t[0]);
        return true;
    });
}

bool FontData::RunCreateLayer(ListDataElement& parameters)
{
    std::string name;
    if (!ArgName(parameters.items[1], name))
        return ReportInvalidParameter();
    AppendLayer(name, nullptr);
    return true;
}

bool FontData::RunCreateLayerFrom(ListDataElement& parameters)
{
    std::string name;
    FontLayer* source = nullptr;
    if (!ArgName(parameters.items[1], name) || !FindLayer(parameters.items[2], source))
        return ReportInvalidParameter();
    // source points into the layers list, and appending does not move its elements, so it stays
    // valid during the copy.
    AppendLayer(name, source);
    return true;
}

// ---------------------------------------------------------------------------
// Layer-wide commands

bool FontData::AddLayerTags(ListDataElement& parameters, bool required)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> texts;
    if (!FindLayer(parameters.items[1], layer) || !ArgTexts(parameters.items[2], texts))
        return ReportInvalidParameter();
    // Tags are added to those already there, so repeated commands accumulate. They are kept in
    // upper case.
    std::vector<std::string>& tags = required ? layer->requiredTags : layer->excludedTags;
    for (const std::string& text : texts)
        tags.push_back(ToUpperText(text));
    return true;
}

bool FontData::RunLayerRequireTags(ListDataElement& parameters)
{
    return AddLayerTags(parameters, true);
}

bool FontData::RunLayerExcludeTags(ListDataElement& parameters)
{
    return AddLayerTags(parameters, false);
}

bool FontData::RunLayerPointRange(ListDataElement& parameters)
{
    FontLayer* layer = nullptr;
    int minimum = 0;
    int maximum = 0;
    // Both limits are parsed before either is stored, so a bad maximum leaves the old range in
    // place. Only the second failure is reported here because ArgLayerInt reports the first.
    if (!ArgLayerInt(parameters, layer, minimum))
        return false;
    if (!ArgInt(parameters.items[3], maximum))
        return ReportInvalidParameter();
    layer->minPointSize = minimum;
    layer->maxPointSize = maximum;
    return true;
}

bool FontData::RunLayerSetPointSize(ListDataElement& parameters)
{
    FontLayer* layer = nullptr;
    int size = 0;
    if (!ArgLayerInt(parameters, layer, size))
        return false;
    // A negative size would give negative scale factors.
    if (size < 0)
        return ReportInvalidParameter();
    layer->pointSize = size;
    return true;
}

bool FontData::RunLayerSetImage(ListDataElement& parameters)
{
    FontLayer* layer = nullptr;
    std::string file;
    if (!FindLayer(parameters.items[1], layer) || !ArgText(parameters.items[2], file))
        return ReportInvalidParameter();
    // The path is resolved against the folder of sourcePath, which ReadDescriptor sets to the
    // descriptor's own name before the file is loaded.
    std::string path = ResolvePath(file, PathFolder(sourcePath, false));
    bool created = false;
    SharedImageHandle handle;
    if (app)
        handle = app->AcquireSharedImage(path, "", &created);
    if (handle.GetImage() == nullptr)
        return ReportError("Failed to Load Image");
    // Palletize runs only when AcquireSharedImage sets created, so an image handed out without
    // that flag is left as it is. The cast passes over images that are not a MemoryImage.
    if (created) {
        if (MemoryImage* memoryImage = dynamic_cast<MemoryImage*>(handle.GetImage()))
            memoryImage->Palletize();
    }
    layer->image = handle;
    return true;
}

bool FontData::RunLayerSetDrawMode(ListDataElement& parameters)
{
    FontLayer* layer = nullptr;
    int mode = 0;
    if (!ArgLayerInt(parameters, layer, mode))
        return false;
    // Refused before the assignment, so a bad mode leaves the layer's old one.
    if (mode != 0 && mode != 1)
        return ReportInvalidParameter();
    layer->drawMode = mode;
    return true;
}

bool FontData::SetLayerColor(ListDataElement& parameters, bool multiply)
{
    FontLayer* layer = nullptr;
    std::vector<double> numbers;
    if (!FindLayer(parameters.items[1], layer) || !ArgDoubles(parameters.items[2], numbers) ||
        numbers.size() != kColorNumbers)
        return ReportInvalidParameter();
    // Built apart from the layer, so a channel that does not fit leaves the old colour whole. The
    // four numbers are red, green, blue and alpha fractions; multiply picks which of the layer's
    // two colours is replaced.
    Color color;
    if (!ColorChannel(numbers[0], color.mRed) || !ColorChannel(numbers[1], color.mGreen) ||
        !ColorChannel(numbers[2], color.mBlue) || !ColorChannel(numbers[3], color.mAlpha))
        return ReportInvalidParameter();
    (multiply ? layer->colorMult : layer->colorAdd) = color;
    return true;
}

bool FontData::RunLayerSetColorMult(ListDataElement& parameters)
{
    return SetLayerColor(parameters, true);
}

bool FontData::RunLayerSetColorAdd(ListDataElement& parameters)
{
    return SetLayerColor(parameters, false);
}

// The member pointer lets the ascent, ascent padding, line spacing offset, spacing and base order
// commands share one body. No range is checked: zero and negative values are stored as given.
bool FontData::SetLayerIntField(ListDataElement& parameters, int FontLayer::*field)
{
    FontLayer* layer = nullptr;
    int value = 0;
    if (!ArgLayerInt(parameters, layer, value))
        return false;
    layer->*field = value;
    return true;
}

bool FontData::RunLayerSetAscent(ListDataElement& parameters)
{
    return SetLayerIntField(parameters, &FontLayer::ascent);
}

bool FontData::RunLayerSetAscentPadding(ListDataElement& parameters)
{
    return SetLayerIntField(parameters, &FontLayer::ascentPadding);
}

bool FontData::RunLayerSetLineSpacingOffset(ListDataElement& parameters)
{
    return SetLayerIntField(parameters, &FontLayer::lineSpacingOffset);
}

bool FontData::RunLayerSetSpacing(ListDataElement& parameters)
{
    return SetLayerIntField(parameters, &FontLayer::spacing);
}

bool FontData::RunLayerSetBaseOrder(ListDataElement& parameters)
{
    return SetLayerIntField(parameters, &FontLayer::baseOrder);
}

bool FontData::RunLayerSetOffset(ListDataElement& parameters)
{
    FontLayer* layer = nullptr;
    std::vector<int> offset;
    if (!FindLayer(parameters.items[1], layer) || !ArgInts(parameters.items[2], offset) ||
        offset.size() != kOffsetNumbers)
        return ReportInvalidParameter();
    layer->offsetX = offset[0];
    layer->offsetY = offset[1];
    return true;
}

// ---------------------------------------------------------------------------
// Per-glyph commands

bool FontData::RunLayerSetCharWidths(ListDataElement& parameters)
{
    // Changes the width only. The glyph's rectangle comes from RunLayerSetImageMap, so the two may
    // differ, and a character can have a width without a picture.
    FontLayer* layer = nullptr;
    std::vector<std::string> characters;
    std::vector<int> widths;
    if (!FindLayer(parameters.items[1], layer) || !ArgTexts(parameters.items[2], characters) ||
        !ArgInts(parameters.items[3], widths))
        return ReportInvalidParameter();
    return ApplyCharacterPairs(characters, widths, 1, [layer](const std::string& c, int width) {
        layer->glyphs[static_cast<unsigned char>(c[0])].width = width;
        return true;
    });
}

bool FontData::RunLayerSetCharOrders(ListDataElement& parameters)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> characters;
    std::vector<int> orders;
    if (!FindLayer(parameters.items[1], layer) || !ArgTexts(parameters.items[2], characters) ||
        !ArgInts(parameters.items[3], orders))
        return ReportInvalidParameter();
    // This order is kept per glyph, beside the layer-wide baseOrder that RunLayerSetBaseOrder
    // sets.
    return ApplyCharacterPairs(characters, orders, 1, [layer](const std::string& c, int order) {
        layer->glyphs[static_cast<unsigned char>(c[0])].order = order;
        return true;
    });
}

bool FontData::RunLayerSetKerningPairs(ListDataElement& parameters)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> pairs;
    std::vector<int> offsets;
    if (!FindLayer(parameters.items[1], layer) || !ArgTexts(parameters.items[2], pairs) ||
        !ArgInts(parameters.items[3], offsets))
        return ReportInvalidParameter();
    // Keys are two characters long here. The offset is stored in the first character's glyph and
    // indexed by the second, so "AV" and "VA" are separate entries.
    return ApplyCharacterPairs(pairs, offsets, 2, [layer](const std::string& pair, int offset) {
        GlyphInfo& first = layer->glyphs[static_cast<unsigned char>(pair[0])];
        // Only the low eight bits are kept, as a signed byte: -2 becomes 254 and reads back as -2,
        // while 200 reads back as -56. Offsets must lie within -128 to 127 to survive.
        first.kerning[static_cast<unsigned char>(pair[1])] =
            static_cast<int8_t>(static_cast<uint8_t>(offset & 0xFF));
        return true;
    });
}

bool FontData::RunLayerSetCharOffsets(ListDataElement& parameters)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> characters;
    // Each value is itself a list of two numbers, so the outer list is kept as elements and each
    // item is parsed inside the lambda.
    ListDataElement offsets;
    if (!FindLayer(parameters.items[1], layer) || !ArgTexts(parameters.items[2], characters) ||
        !ArgList(parameters.items[3], offsets))
        return ReportInvalidParameter();
    return ApplyCharacterPairs(
        characters, offsets.items, 1, [this, layer](const std::string& c, DataElement* item) {
            std::vector<int> offset;
            if (!ArgInts(item, offset) || offset.size() != kOffsetNumbers)
                return false;
            GlyphInfo& glyph = layer->glyphs[static_cast<unsigned char>(c[0])];
            glyph.offsetX = offset[0];
            glyph.offsetY = offset[1];
            return true;
        });
}

bool FontData::RunLayerSetImageMap(ListDataElement& parameters)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> characters;
    ListDataElement rects;
    if (!FindLayer(parameters.items[1], layer) || !ArgTexts(parameters.items[2], characters) ||
        !ArgList(parameters.items[3], rects))
        return ReportInvalidParameter();
    if (characters.size() != rects.items.size())
        return ReportListSizeMismatch();
    // The bounds test needs the image's size, so in a descriptor the layer must have its image
    // before LayerSetImageMap runs.
    Image* image = layer->image.GetImage();
    if (image == nullptr)
        return ReportError("Layer image not set");
    // A malformed pair is skipped and fails the command at the end, but a rectangle outside the
    // image ends it at once. In an image 64 wide, x 60 with width 4 fits and with width 5 does
    // not.
    bool anyBad = false;
    for (size_t i = 0; i < characters.size(); ++i) {
        std::vector<int> r;
        if (characters[i].size() != 1 || !ArgInts(rects.items[i], r) || r.size() != kRectNumbers) {
            anyBad = true;
            continue;
        }
        // Sizes must not be negative, and the sums are formed wide enough
        // not to wrap.
        if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0 || int64_t(r[0]) + r[2] > image->mWidth ||
            int64_t(r[1]) + r[3] > image->mHeight)
            return ReportError("Image rectangle out of bounds");
        layer->glyphs[static_cast<unsigned char>(characters[i][0])].rect =
            Rect(r[0], r[1], r[2], r[3]);
    }
    // The height is taken over all glyphs of the layer, not just those mapped now, and includes
    // the vertical offset: height 12 with offsetY 3 counts as 15. RunLayerSetCharOffsets does not
    // recompute it, so offsets count only if set before this command. Starting at 0 keeps the
    // result from going negative.
    int64_t tallest = 0;
    for (const GlyphInfo& glyph : layer->glyphs)
        tallest = std::max<int64_t>(tallest, int64_t(glyph.rect.mHeight) + glyph.offsetY);
    layer->defaultHeight = static_cast<int>(std::min<int64_t>(tallest, INT_MAX));
    return anyBad ? ReportInvalidParameter() : true;
}

}  // namespace Vell
