#include "framework/media/ListDataElement.h"

namespace Vell {

ListDataElement::ListDataElement() : DataElement(true) {}

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(true)
{
    items.reserve(other.items.size());
    for (const DataElement* item : other.items)
        items.push_back(item->Duplicate());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other)
{
    if (this == &other)
        return *this;
    Clear();
    items.reserve(other.items.size());
    for (const DataElement* item : other.items)
        items.push_back(item->Duplicate());
    return *this;
}

ListDataElement::~ListDataElement()
{
    Clear();
}

DataElement* ListDataElement::Duplicate() const
{
    return new ListDataElement(*this);
}

void ListDataElement::Clear()
{
    for (DataElement* item : items)
        delete item;
    items.clear();
}

}  // namespace Vell
