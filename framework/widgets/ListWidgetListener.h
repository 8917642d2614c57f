// The interface through which a list reports clicks, hover changes and
// being detached.
#pragma once

namespace Vell {

class ListWidgetListener {
public:
    virtual ~ListWidgetListener() = default;

    virtual void ListItemClicked(int listId, int row, int clickCode) {}
    virtual void ListDetached(int listId) {}
    virtual void ListHoverLineChanged(int listId, int oldRow, int newRow) {}
};

}  // namespace Vell
