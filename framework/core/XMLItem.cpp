/*
 * Resets a reusable item record between reads and looks up its attributes; a pointer returned by
 * the lookup lasts only until the item is cleared.
 */
#include "framework/core/XMLItem.h"

namespace Vell {

XMLItem::XMLItem() : kind(KIND_NONE) {}

XMLItem::~XMLItem() {}

void XMLItem::Clear(const std::string& parserSection)
{
    kind = KIND_NONE;
    section = parserSection;
    value.clear();
    text.clear();
    attributes.clear();
    attributeOrder.clear();
}

const std::string* XMLItem::FindAttribute(const std::string& name) const
{
    auto found = attributes.find(name);
    return found == attributes.end() ? nullptr : &found->second;
}

}  // namespace Vell
