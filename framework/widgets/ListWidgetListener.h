#ifndef VELL_WIDGETS_LISTWIDGETLISTENER_H
#define VELL_WIDGETS_LISTWIDGETLISTENER_H

namespace Vell {

class ListWidgetListener {
public:
    virtual ~ListWidgetListener() = default;

    virtual void ListItemClicked(int listId, int row, int clickCode) {}
    virtual void ListDetached(int listId) {}
    virtual void ListHoverLineChanged(int listId, int oldRow, int newRow) {}
};

} // namespace Vell

#endif
