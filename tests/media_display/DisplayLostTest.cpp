// Presenting a lost display makes it again and hands the new screen image to
// the widget manager, with the window active or not.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "framework/widgets/WidgetManager.h"

using Vell::DDInterface;

namespace {

using DisplayLostTest = DisplayFixture;

TEST_F(DisplayLostTest, PresentingALostDisplayRecreatesItAndHandsOnTheNewScreenImage)
{
    // Inactive first: an inactive window recovers at most once a second.
    for (bool active : {false, true}) {
        ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(16));
        mApp->mWidgetManager->mScreenImage = mDisplay->GetScreenImage();
        mApp->mActive = active;
        mApp->mDisplayWindowed = true;

        DDrawTestLoseSurfaces();
        EXPECT_EQ(DDERR_SURFACELOST, mDisplay->mPrimarySurface->IsLost());
        mApp->PresentFrame(nullptr);
        EXPECT_TRUE(mDisplay->mInitialized) << mDisplay->mErrorString;
        EXPECT_EQ(DD_OK, mDisplay->mPrimarySurface->IsLost()) << "active " << active;
        ASSERT_NE(nullptr, mDisplay->GetScreenImage());
        EXPECT_EQ(mDisplay->GetScreenImage(), mApp->mWidgetManager->mScreenImage);
        EXPECT_TRUE(mDisplay->Redraw(nullptr));
    }
}

}  // namespace
