// Lets the owner of an edit field hear Enter and refuse keys, characters
// and whole new texts.
#pragma once

#include <string>

namespace Vell {

class EditWidgetListener {
public:
    virtual ~EditWidgetListener() = default;

    virtual void EditTextEntered(int id, const std::string& text) {}
    virtual bool AcceptKey(int id, int virtualKey) { return true; }
    virtual bool AcceptCharacter(int id, char character) { return true; }
    // Called after every key with the text it produced; false undoes the key.
    virtual bool AcceptText(int id, const std::string& newText) { return true; }
};

}  // namespace Vell
