// A list value of the descriptor language; it owns its items.
#pragma once

#include <vector>

#include "framework/media/DataElement.h"

namespace Vell {

class ListDataElement : public DataElement {
public:
    ListDataElement();
    ListDataElement(const ListDataElement& other);
    ListDataElement& operator=(const ListDataElement& other);
    ~ListDataElement() override;
    DataElement* Duplicate() const override;

    // Deletes every item and empties the list.
    void Clear();

    std::vector<DataElement*> items;
};

}  // namespace Vell
