// A single value of the descriptor language, kept exactly as written
// (quotes included) or as unquoted by the parser.
#pragma once

#include <string>

#include "framework/media/DataElement.h"

namespace Vell {

class SingleDataElement : public DataElement {
public:
    SingleDataElement();
    explicit SingleDataElement(const std::string& text);
    DataElement* Duplicate() const override;

    std::string value;
};

}  // namespace Vell
