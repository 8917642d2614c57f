// Both manifests load whole through the resource manager, and every id of
// the game's and the editor's resource tables is in its manifest group.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <set>
#include <string>

#include "framework/core/VellAppBase.h"
#include "framework/media/DSoundManager.h"
#include "framework/media/ResourceManager.h"
#include "framework/media/ResourceManagerBaseRes.h"
#include "tests/assets/DataTree.h"

namespace {

using datatest::ExpectedResource;
using Vell::ResourceManager;

// An application with a sound manager on the silent driver, the way the
// programs load their resources.
class LoaderApp : public Vell::VellAppBase {
public:
    LoaderApp() { mSoundManager = new Vell::DSoundManager(reinterpret_cast<HWND>(1), false); }
    void ShowFatalPopup(const std::string& text) override { popups += text + "\n"; }
    std::string popups;
};

// The manifests name files relative to the programs' folder.
class InDataTree {
public:
    InDataTree()
    {
        char here[PATH_MAX];
        mHere = getcwd(here, sizeof here) ? here : ".";
        mEntered = chdir(VELL_DATA_TREE) == 0;
    }
    ~InDataTree()
    {
        if (chdir(mHere.c_str()) != 0)
            ADD_FAILURE() << "cannot return to " << mHere;
    }
    bool Entered() const { return mEntered; }

private:
    std::string mHere;
    bool mEntered = false;
};

std::set<std::string> GroupsOf(const std::vector<ExpectedResource>& resources)
{
    std::set<std::string> groups;
    for (const ExpectedResource& resource : resources)
        groups.insert(resource.group);
    return groups;
}

const ResourceManager::ResMap& MapFor(const ResourceManager& manager, const std::string& id)
{
    if (id.compare(0, 6, "IMAGE_") == 0)
        return manager.mImageMap;
    if (id.compare(0, 6, "SOUND_") == 0)
        return manager.mSoundMap;
    return manager.mFontMap;
}

void ExpectManifestHolds(const std::string& manifest, const std::vector<ExpectedResource>& expected)
{
    LoaderApp app;
    InDataTree inTree;
    ASSERT_TRUE(inTree.Entered());
    ResourceManager& manager = *app.mResourceManager;
    ASSERT_TRUE(manager.ReadManifestFile("properties/" + manifest)) << manager.FirstErrorText();

    std::set<std::string> expectedIds;
    for (const ExpectedResource& resource : expected) {
        expectedIds.insert(resource.id);
        const ResourceManager::ResMap& map = MapFor(manager, resource.id);
        auto found = map.find(resource.id);
        if (found == map.end()) {
            ADD_FAILURE() << manifest << " lacks " << resource.id;
            continue;
        }
        EXPECT_EQ(found->second->mGroup, resource.group) << resource.id;
    }
    // Nothing beyond the table: an entry no program fetches only costs loading time.
    for (const ResourceManager::ResMap* map :
         {&manager.mImageMap, &manager.mSoundMap, &manager.mFontMap})
        for (const auto& entry : *map)
            EXPECT_TRUE(expectedIds.count(entry.first))
                << manifest << " names " << entry.first << ", which its program never fetches";

    for (const std::string& group : GroupsOf(expected))
        EXPECT_TRUE(manager.LoadGroup(group)) << group << ": " << manager.FirstErrorText();
    EXPECT_EQ(app.popups, "");
}

TEST(ManifestTest, GameManifestLoadsEveryGroupWithEveryIdOfTheGamesTable)
{
    ExpectManifestHolds("resources.xml", datatest::GameResources());
}

TEST(ManifestTest, EditorManifestLoadsWithEveryIdOfTheEditorsTable)
{
    ExpectManifestHolds("editorresources.xml", datatest::EditorResources());
}

}  // namespace
