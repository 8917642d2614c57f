/*
 * Holds one piece of text; a duplicate is a separate heap object with its own copy of it.
 */
#include "framework/media/SingleDataElement.h"

namespace Vell {

SingleDataElement::SingleDataElement() : DataElement(false) {}

SingleDataElement::SingleDataElement(const std::string& text) : DataElement(false), value(text) {}

DataElement* SingleDataElement::Duplicate() const
{
    return new SingleDataElement(value);
}

}  // namespace Vell
