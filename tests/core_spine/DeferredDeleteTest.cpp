// Deferred widget deletes: a nested step deletes only what it queued, and a run
// at depth zero or the application's destruction deletes the rest.
#include <gtest/gtest.h>

#include "framework/core/VellAppBase.h"
#include "framework/widgets/Widget.h"

using namespace Vell;

namespace {

// Uses a count raised in the widget's destructor to show when the application deletes what
// DeferWidgetDelete was given. The tests set mStepDepth by hand before queuing, because the depth
// at that moment decides which later RunDeferredDeletes may take the widget. The count lives
// outside the widget, so it can still be read once the widget is gone.
class CountedWidget : public Widget {
public:
    explicit CountedWidget(int* deaths) : mDeaths(deaths) {}
    ~CountedWidget() override { (*mDeaths)++; }

private:
    int* mDeaths;
};

TEST(DeferredDeleteTest, NestedStepDeletesOnlyWhatItQueued)
{
    VellAppBase app;
    int outerDeaths = 0;
    int innerDeaths = 0;
    app.mStepDepth = 1;
    app.DeferWidgetDelete(new CountedWidget(&outerDeaths));
    app.mStepDepth = 2;  // a dialog's nested wait
    app.DeferWidgetDelete(new CountedWidget(&innerDeaths));

    app.RunDeferredDeletes();
    EXPECT_EQ(1, innerDeaths);
    EXPECT_EQ(0, outerDeaths);

    app.mStepDepth = 1;
    app.RunDeferredDeletes();
    EXPECT_EQ(1, outerDeaths);
    EXPECT_TRUE(app.mDeferredDeletes.empty());
}

TEST(DeferredDeleteTest, DepthZeroRunDeletesEverythingLeft)
{
    VellAppBase app;
    int deaths = 0;
    app.mStepDepth = 3;
    app.DeferWidgetDelete(new CountedWidget(&deaths));
    app.mStepDepth = 1;
    app.DeferWidgetDelete(new CountedWidget(&deaths));
    // The entries were queued at depths 3 and 1, and a run at depth 0 takes both in one pass.
    app.mStepDepth = 0;
    app.RunDeferredDeletes();
    EXPECT_EQ(2, deaths);
}

TEST(DeferredDeleteTest, ApplicationDestructionDeletesWhatIsStillQueued)
{
    int deaths = 0;
    {
        VellAppBase app;
        app.mStepDepth = 1;
        app.DeferWidgetDelete(new CountedWidget(&deaths));
        app.mStepDepth = 0;
    }
    EXPECT_EQ(1, deaths);
}

}  // namespace
