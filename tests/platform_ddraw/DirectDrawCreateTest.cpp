// DirectDraw is created only where there is a display. With no X server, a
// headless SDL video driver counts only when SDL_VIDEODRIVER names it, alone
// or in a comma-separated list and in any letter case; otherwise creating
// DirectDraw fails with DDERR_NODIRECTDRAWHW.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/ddraw/DDraw.h"
#include "platform/user32/VideoHooks.h"

namespace {

const char* const kSavedSettings[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};

// Takes every display away for the test and puts the settings back after,
// each time with SDL's video started afresh.
class DirectDrawWithoutDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < kSettingCount; ++i) {
            const char* value = getenv(kSavedSettings[i]);
            mHad[i] = value != nullptr;
            mSaved[i] = value ? value : "";
        }
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        ASSERT_TRUE(VellShutdownSdlVideo());
    }
    void TearDown() override
    {
        for (int i = 0; i < kSettingCount; ++i) {
            if (mHad[i])
                setenv(kSavedSettings[i], mSaved[i].c_str(), 1);
            else
                unsetenv(kSavedSettings[i]);
        }
        VellShutdownSdlVideo();
    }

    // The result of creating DirectDraw (both entry points agree) with the
    // driver setting, on a freshly started video.
    HRESULT CreateWithDriver(const char* driver)
    {
        setenv("SDL_VIDEODRIVER", driver, 1);
        VellShutdownSdlVideo();
        IDirectDraw* first = nullptr;
        const HRESULT firstResult = DirectDrawCreate(nullptr, &first, nullptr);
        if (first)
            first->Release();
        VellShutdownSdlVideo();
        IDirectDraw7* seventh = nullptr;
        const HRESULT seventhResult = DirectDrawCreateEx(
            nullptr, reinterpret_cast<LPVOID*>(&seventh), IID_IDirectDraw7, nullptr);
        if (seventh)
            seventh->Release();
        EXPECT_EQ(firstResult, seventhResult) << driver;
        return seventhResult;
    }

    static const int kSettingCount = int(sizeof(kSavedSettings) / sizeof(kSavedSettings[0]));
    bool mHad[kSettingCount] = {};
    std::string mSaved[kSettingCount];
};

TEST_F(DirectDrawWithoutDisplayTest, ExistsOnlyOnAHeadlessDriverThatIsAskedFor)
{
    struct Case {
        const char* driver;
        HRESULT result;
    };
    const Case cases[] = {{"x11", DDERR_NODIRECTDRAWHW},
                          {"offscreen", DD_OK},
                          {"OffScreen", DD_OK},
                          {"x11,offscreen", DD_OK},
                          {"dummy", DD_OK}};
    for (const Case& c : cases)
        EXPECT_EQ(c.result, CreateWithDriver(c.driver)) << c.driver;
}

}  // namespace
