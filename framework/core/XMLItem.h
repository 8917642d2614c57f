// One item read by XMLParser: a start or end element, a run of text or a
// processing instruction, with the attributes of a start element.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Vell {

class XMLItem {
public:
    enum Kind {
        KIND_NONE = 0,
        KIND_START = 1,
        KIND_END = 2,
        KIND_TEXT = 3,
        KIND_INSTRUCTION = 4,
        KIND_COMMENT = 5,
    };

    XMLItem();
    virtual ~XMLItem();

    void Clear(const std::string& parserSection);
    // The stored value of an attribute, or null when the item has none by that name.
    const std::string* FindAttribute(const std::string& name) const;

    int kind;
    std::string section;
    std::string value;
    std::string text;
    std::map<std::string, std::string> attributes;
    // Names in the order they were stored; a name stored twice is listed twice.
    std::vector<std::string> attributeOrder;
};

}  // namespace Vell
