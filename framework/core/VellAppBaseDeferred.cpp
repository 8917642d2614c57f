// Deferred deletion: widgets that end themselves are deleted once the loop
// step that queued them has been left.
#include "framework/core/VellAppBase.h"
#include "framework/widgets/Widget.h"

namespace Vell {

void VellAppBase::DeferWidgetDelete(Widget* widget)
{
    DeferredDelete record;
    record.stamp = mStepDepth;
    record.widget = widget;
    mDeferredDeletes.push_back(record);
}

void VellAppBase::RunDeferredDeletes()
{
    DeferredDeleteList::iterator it = mDeferredDeletes.begin();
    while (it != mDeferredDeletes.end()) {
        if (it->stamp >= mStepDepth) {
            Widget* widget = it->widget;
            it = mDeferredDeletes.erase(it);
            delete widget;
        } else {
            ++it;
        }
    }
}

}  // namespace Vell
