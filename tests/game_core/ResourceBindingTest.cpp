// The binders against a real resource manager on a small data tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "framework/core/VellAppBase.h"
#include "framework/media/DSoundManager.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/media/ResourceManager.h"
#include "game/app/GameResources.h"
#include "tests/game_core/FreshProcess.h"
#include "tests/game_core/GameDataFixture.h"

using namespace Tessarine;

namespace {

// Loads resource groups through a real manager and checks which global slots the binders fill. A
// test writes a manifest, possibly with a name left out, has the manager read it, loads a group
// and then runs that group's binder; this order matters because binding looks up what the manager
// already knows. The slots belong to the process and not to the fixture, so the test bodies run in
// a fresh process, where nothing has been bound before. Leaving out a chosen name shows the
// binding order: slots before it are filled, slots after it stay empty.
class BindingApp : public Vell::VellAppBase {
public:
    BindingApp()
    {
        // Any non-null window lets the manager open the dummy audio device.
        mSoundManager = new Vell::DSoundManager(reinterpret_cast<HWND>(1), false);
    }
};

class ResourceBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manifest is opened by a relative path, so the data tree has to be the working
        // folder. The old folder is saved first for the way back.
        ASSERT_NE(nullptr, getcwd(previousFolder, sizeof previousFolder));
        ASSERT_EQ(0, chdir(data.Root().c_str()));
    }
    // Runs before the members are destroyed, so the process has left the data folder by the time
    // its fixture object goes.
    void TearDown() override { ASSERT_EQ(0, chdir(previousFolder)); }

    Vell::ResourceManager& Manager() { return *app.mResourceManager; }

    // A failed ASSERT here ends only this helper, not the test that called it; the test goes on
    // and reports further failures.
    void ReadManifest(const std::set<std::string>& leftOut = {})
    {
        data.WriteManifest(leftOut);
        ASSERT_TRUE(Manager().ReadManifestFile("properties/resources.xml"))
            << Manager().FirstErrorText();
    }

    // The load is only expected, not required, so the binder runs either way and its own answer is
    // returned. Tests that want a failed bind can therefore still insist that the load itself
    // worked.
    bool LoadAndBind(const char* group, bool (*binder)(Vell::ResourceManager*))
    {
        EXPECT_TRUE(Manager().LoadGroup(group)) << Manager().FirstErrorText();
        return binder(&Manager());
    }

    char previousFolder[4096];
    // Declared before the app, so it is destroyed after it and the tree's owner outlives the
    // manager that reads from it.
    GameDataFixture data;
    BindingApp app;
};

}  // namespace

TEST_F(ResourceBindingTest, EveryIdIsBoundFromItsGroup)
{
    // The groups are bound one after another, with checks in between that slots of later groups
    // are still empty. Of the 272 ids, FONT_DEFAULT and the two loader images belong to the
    // earlier groups, which leaves 269 for "Game".
    IN_FRESH_PROCESS({
        ReadManifest();
        EXPECT_EQ(nullptr, GameFont(FONT_DEFAULT));
        EXPECT_EQ(nullptr, ImageByIndex(IMAGE_LOADER_BAR));
        EXPECT_TRUE(LoadAndBind("Init", BindInitResources));
        EXPECT_NE(nullptr, GameFont(FONT_DEFAULT));
        EXPECT_EQ(nullptr, ImageByIndex(IMAGE_LOADER_BAR));
        EXPECT_TRUE(LoadAndBind("FormLoading", BindFormLoadingResources));
        ASSERT_NE(nullptr, ImageByIndex(IMAGE_LOADER_BAR));
        EXPECT_EQ(GameDataFixture::kBarWidth, ImageByIndex(IMAGE_LOADER_BAR)->GetWidth());
        EXPECT_EQ(800, ImageByIndex(IMAGE_LOADER_LOGO)->GetWidth());
        EXPECT_EQ(nullptr, ImageByIndex(IMAGE_BACK));
        EXPECT_EQ(269, Manager().CountGroupResources("Game"));
        EXPECT_TRUE(LoadAndBind("Game", BindGameResources));
        for (int id = 0; id < GAME_RESOURCE_COUNT; id++) {
            // The name's prefix decides which getter to ask. Comparing with the manager's own
            // lookup by that name catches a slot filled with the wrong resource, which a check for
            // null would miss.
            std::string name = ResourceName(id);
            if (name.rfind("IMAGE_", 0) == 0) {
                ASSERT_NE(nullptr, ImageByIndex(id)) << name;
                EXPECT_EQ(ImageByIndex(id), Manager().ImageOrThrow(name).GetImage()) << name;
            } else if (name.rfind("SOUND_", 0) == 0) {
                EXPECT_EQ(Manager().SoundOrThrow(name), GameSound(id)) << name;
            } else {
                EXPECT_EQ(Manager().FontOrThrow(name), GameFont(id)) << name;
            }
        }
        // Images are borrowed: the manager still holds them after the binder's
        // handles are gone, so they keep their pixels.
        EXPECT_EQ(8, ImageByIndex(IMAGE_FIREBALL)->GetWidth());
    });
}

TEST_F(ResourceBindingTest, ALastNameMissingFailsAfterEveryOtherSlot)
{
    // Binding goes by name, not by id: SOUND_VOLUMEHINT is the last name although SOUND_BUTTON has
    // the highest id. A failure does not undo the slots already filled, and the missing sound
    // reads as 0.
    IN_FRESH_PROCESS({
        ReadManifest({"SOUND_VOLUMEHINT"});
        EXPECT_FALSE(LoadAndBind("Game", BindGameResources));
        EXPECT_NE(nullptr, GameFont(FONT_CN1));
        EXPECT_NE(nullptr, ImageByIndex(IMAGE_UPS_UP));
        EXPECT_EQ(Manager().SoundOrThrow("SOUND_SUBVEL"), GameSound(SOUND_SUBVEL));
        EXPECT_EQ(0, GameSound(SOUND_VOLUMEHINT));
        EXPECT_EQ("Sound resource not found: SOUND_VOLUMEHINT", Manager().FirstErrorText());
    });
}

TEST_F(ResourceBindingTest, AFirstNameMissingFailsBeforeAnySlot)
{
    // The binder stops at the first name it cannot find, so even resources that loaded well stay
    // unbound.
    IN_FRESH_PROCESS({
        ReadManifest({"FONT_CN1"});
        EXPECT_FALSE(LoadAndBind("Game", BindGameResources));
        EXPECT_EQ(nullptr, GameFont(FONT_CN2));
        EXPECT_EQ(nullptr, ImageByIndex(IMAGE_ALLICON));
        EXPECT_EQ(0, GameSound(SOUND_ADDLIVE));
        EXPECT_EQ("Font resource not found: FONT_CN1", Manager().FirstErrorText());
    });
}

TEST_F(ResourceBindingTest, ByteOrderPutsScene10BeforeScene1)
{
    // The names first differ after SCENE1, where '0' (0x30) sorts before '_' (0x5F); OVER then
    // sorts before UP.
    IN_FRESH_PROCESS({
        // With IMAGE_BTN_SCENE1_OVER missing, SCENE10 (before it in byte order)
        // is bound and SCENE1_UP (after it) is not.
        ReadManifest({"IMAGE_BTN_SCENE1_OVER"});
        EXPECT_FALSE(LoadAndBind("Game", BindGameResources));
        EXPECT_NE(nullptr, ImageByIndex(IMAGE_BTN_SCENE10_OVER));
        EXPECT_EQ(nullptr, ImageByIndex(IMAGE_BTN_SCENE1_UP));
    });
}

TEST_F(ResourceBindingTest, BindingTwiceFetchesAgain)
{
    // The old pointer is not compared with the new one, because a reloaded image may land at the
    // same address. Agreement with the manager's current image is what shows that the slot was
    // refreshed.
    IN_FRESH_PROCESS({
        ReadManifest();
        EXPECT_TRUE(LoadAndBind("FormLoading", BindFormLoadingResources));
        Vell::Image* first = ImageByIndex(IMAGE_LOADER_BAR);
        Manager().UnloadGroup("FormLoading");
        EXPECT_TRUE(LoadAndBind("FormLoading", BindFormLoadingResources));
        EXPECT_EQ(Manager().ImageOrThrow("IMAGE_LOADER_BAR").GetImage(),
                  ImageByIndex(IMAGE_LOADER_BAR));
        (void)first;
    });
}
