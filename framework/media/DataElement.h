// One value of the descriptor language: a single text or a list of values.
#pragma once

namespace Vell {

class DataElement {
public:
    explicit DataElement(bool list) : isList(list) {}
    virtual ~DataElement() {}
    // A new deep copy owned by the caller.
    virtual DataElement* Duplicate() const = 0;

    bool isList;

protected:
    DataElement(const DataElement& other) = default;
    DataElement& operator=(const DataElement& other) = default;
};

}  // namespace Vell
