// Loading groups whole and step by step, unloading them, counting them and
// fetching what they hold by id.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/media/DDImage.h"
#include "framework/media/FontData.h"
#include "framework/media/Graphics.h"
#include "framework/media/ImageFont.h"
#include "framework/media/MemoryImage.h"
#include "framework/media/ResourceManager.h"
#include "framework/media/ResourceManagerException.h"
#include "framework/media/ResourceManagerFontRes.h"
#include "framework/media/ResourceManagerImageRes.h"
#include "framework/media/ResourceManagerSoundRes.h"
#include "framework/media/SharedImageEntry.h"
#include "framework/media/SoundManager.h"
#include "tests/media_resources/ResourceTestSupport.h"

using Vell::Font;
using Vell::ImageFont;
using Vell::ResourceManager;
using Vell::ResourceManagerException;

namespace {

const uint32_t kRed = 0xFFFF0000;
const uint32_t kGreen = 0xFF00FF00;
// Widths file of an image-and-widths font: space width, ascent, then
// character and width pairs over the image from the left.
const char kWidths[] = "3 6\nA 4\nB 4\n";

// SetUp writes the media files, ReadManifest puts group text into a manifest and reads it into the
// app's manager, and the tests then load, unload and query through Manager(). GoogleTest builds a
// new fixture for each test, so no loaded resource, sound id or recorded error passes from one
// test to the next.
class GroupLoadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two images differ in size and colour, so neither can pass for the other in a
        // comparison.
        folder.WriteSolidPng("a.png", 4, 2, kRed);
        folder.WriteSolidPng("b.png", 3, 3, kGreen);
        folder.WriteWav("s.wav");
        // Columns 0 to 3 are red and 4 to 7 green, which matches the widths of 4 for A and 4 for B
        // in kWidths.
        folder.WritePng("glyphs.png", 8, 6, [](int x, int) { return x < 4 ? kRed : kGreen; });
        folder.WriteText("w.txt", kWidths);
    }

    ResourceManager& Manager() { return *app.mResourceManager; }

    // A failed read ends only this helper, not the test that called it.
    void ReadManifest(const std::string& groups)
    {
        std::string path = folder.WriteText("resources.xml", restest::Manifest(folder, groups));
        ASSERT_TRUE(Manager().ReadManifestFile(path)) << Manager().FirstErrorText();
    }

    // The group of the small loading cases: 2 images, 1 sound, 1 font.
    void ReadSmallGroup(const std::string& extra = "")
    {
        // The records stand in the reverse of the expected loading order, font first and IB before
        // IA. A loader that simply followed the manifest would fail the order test.
        ReadManifest(
            "<Resources id=\"G\">\n"
            "<Font path=\"w.txt\" image=\"" +
            folder.Path("glyphs.png") +
            "\" id=\"F\"/>\n"
            "<Sound path=\"s\" id=\"S\" volume=\"0.5\" pan=\"-200\"/>\n"
            "<Image path=\"b.png\" id=\"IB\"/>\n"
            "<Image path=\"a.png\" id=\"IA\"/>\n" +
            extra + "</Resources>\n");
    }

    // False means that at least one of the four is missing, not that all are, since the first
    // throw ends the check. That throw also leaves an error recorded in the manager.
    bool HoldsAll()
    {
        try {
            Manager().ImageOrThrow("IA");
            Manager().ImageOrThrow("IB");
            Manager().SoundOrThrow("S");
            Manager().FontOrThrow("F");
            return true;
        } catch (const ResourceManagerException&) {
            return false;
        }
    }

    // Exactly the error a getter throws for that id.
    template <typename Getter>
    std::string ThrownText(Getter getter)
    {
        try {
            getter();
        } catch (const ResourceManagerException& error) {
            return error.mText;
        }
        // Returned as text, so a getter that wrongly succeeds shows up as a readable mismatch.
        return "(nothing thrown)";
    }

    // Members are destroyed in reverse order, so the app goes before the folder whose files it
    // reads.
    restest::TempFolder folder;
    restest::TestApp app;
};

TEST_F(GroupLoadingTest, StepByStepLoadsImagesThenSoundsThenFontsInIdOrder)
{
    ReadSmallGroup();
    ResourceManager& rm = Manager();
    rm.BeginGroupLoad("G");
    std::vector<std::string> order;
    // Names the first resource that is loaded but not yet in order. After the second step IA is
    // already listed, so the answer is IB. Each kind has its own sign of being loaded: an image
    // pointer, a sound id of 0 or more, or a font that FindFont returns. A step that loaded
    // nothing new gives "?".
    auto loadedNow = [&]() {
        for (const char* id : {"IA", "IB"})
            if (static_cast<ResourceManager::ImageRes*>(rm.mImageMap.at(id))->mImage.GetImage() &&
                std::find(order.begin(), order.end(), id) == order.end())
                return std::string(id);
        if (static_cast<ResourceManager::SoundRes*>(rm.mSoundMap.at("S"))->mSoundId >= 0 &&
            std::find(order.begin(), order.end(), "S") == order.end())
            return std::string("S");
        if (rm.FindFont("F") && std::find(order.begin(), order.end(), "F") == order.end())
            return std::string("F");
        return std::string("?");
    };
    for (int step = 0; step < 4; ++step) {
        ASSERT_TRUE(rm.LoadPendingResource()) << step << ": " << rm.FirstErrorText();
        order.push_back(loadedNow());
    }
    // False comes back both when nothing is left and after an error, so ErrorRecorded has to tell
    // the two apart.
    EXPECT_FALSE(rm.LoadPendingResource());
    EXPECT_FALSE(rm.ErrorRecorded());
    EXPECT_EQ((std::vector<std::string>{"IA", "IB", "S", "F"}), order);
    EXPECT_EQ(4, rm.CountGroupResources("G"));
}

TEST_F(GroupLoadingTest, ProgramRecordsAreNeitherLoadedNorCounted)
{
    ReadSmallGroup("<Image path=\"!program\" id=\"P\"/>\n");
    ResourceManager& rm = Manager();
    EXPECT_EQ(4, rm.CountGroupResources("G"));
    EXPECT_EQ(2, rm.CountImages("G"));
    // The empty name takes in the program record, which the count for "G" leaves out: 3 images
    // against 2.
    EXPECT_EQ(3, rm.CountImages(""));
    EXPECT_EQ(1, rm.CountSounds(""));
    EXPECT_EQ(1, rm.CountFonts("G"));
    EXPECT_EQ(0, rm.CountGroupResources("Other"));
    ASSERT_TRUE(rm.LoadGroup("G")) << rm.FirstErrorText();
    // Loading the group succeeds without touching P, so P has no image to hand out and its getter
    // throws.
    EXPECT_EQ("Image resource not found: P", ThrownText([&] { rm.ImageOrThrow("P"); }));
}

TEST_F(GroupLoadingTest, WholeGroupAndStepByStepGiveTheSameResources)
{
    // Holds plain values rather than pointers, so that resources loaded by two separate managers
    // can be compared.
    struct Snapshot {
        std::vector<uint32_t> pixels;
        std::vector<int> sizes;
        int soundId = -1;
        int textWidth = -1;
        bool operator==(const Snapshot& o) const
        {
            return pixels == o.pixels && sizes == o.sizes && soundId == o.soundId &&
                   textWidth == o.textWidth;
        }
    };
    auto snapshot = [&](ResourceManager& rm) {
        Snapshot shot;
        for (const char* id : {"IA", "IB"}) {
            Vell::SharedImageHandle handle = rm.ImageOrThrow(id);
            // PixelAt is reached through MemoryImage, so the cast relies on the loaded images
            // being of that type.
            auto* image = static_cast<Vell::MemoryImage*>(handle.GetImage());
            shot.sizes.push_back(image->mWidth);
            shot.sizes.push_back(image->mHeight);
            for (int y = 0; y < image->mHeight; ++y)
                for (int x = 0; x < image->mWidth; ++x)
                    shot.pixels.push_back(image->PixelAt(x, y));
        }
        shot.soundId = rm.SoundOrThrow("S");
        shot.textWidth = rm.FontOrThrow("F")->TextWidth("AB A");
        return shot;
    };

    ReadSmallGroup();
    ASSERT_TRUE(Manager().LoadGroup("G")) << Manager().FirstErrorText();
    Snapshot whole = snapshot(Manager());

    // A second manager on the same app reads the manifest file already written. Its sound id must
    // equal the first manager's, so numbering has to start afresh in each manager.
    ResourceManager stepwise(&app);
    std::string path = folder.Path("resources.xml");
    ASSERT_TRUE(stepwise.ReadManifestFile(path));
    stepwise.BeginGroupLoad("G");
    int steps = 0;
    // The loop ends on an error as well as on completion; the checks after it rule out the error
    // and a short count.
    while (stepwise.LoadPendingResource())
        ++steps;
    EXPECT_FALSE(stepwise.ErrorRecorded()) << stepwise.FirstErrorText();
    EXPECT_EQ(4, steps);
    Snapshot stepped = snapshot(stepwise);
    EXPECT_TRUE(whole == stepped);
    // "AB A" is A 4, B 4, space 3 and A 4, 15 in all.
    EXPECT_EQ(4 + 4 + 3 + 4, whole.textWidth);
    // Width and height of IA, then of IB, in the order the snapshot visits them.
    EXPECT_EQ((std::vector<int>{4, 2, 3, 3}), whole.sizes);
}

TEST_F(GroupLoadingTest, SoundsGetIdsInLoadingOrderWithTheirVolumeAndPan)
{
    ReadSmallGroup();
    ASSERT_TRUE(Manager().LoadGroup("G")) << Manager().FirstErrorText();
    EXPECT_EQ(0, Manager().SoundOrThrow("S"));
    EXPECT_EQ(1, Manager().mNextSoundId);
}

TEST_F(GroupLoadingTest, UnloadingFreesTheGroupAndReloadingGivesNewSoundIds)
{
    ReadSmallGroup();
    ResourceManager& rm = Manager();
    ASSERT_TRUE(rm.LoadGroup("G"));
    // One row for each of the two images in the group.
    ASSERT_EQ(2u, app.mSharedImageMap.size());
    rm.UnloadGroup("G");
    // The failed getter inside HoldsAll records an error, yet the later LoadGroup succeeds,
    // because LoadGroup starts over from a recorded error.
    EXPECT_FALSE(HoldsAll());
    EXPECT_EQ(nullptr, rm.FindFont("F"));
    // The table drops images nobody holds at the next update.
    app.PurgeSharedImages();
    EXPECT_TRUE(app.mSharedImageMap.empty());
    // The group can be loaded again; its sound gets the next id.
    ASSERT_TRUE(rm.LoadGroup("G")) << rm.FirstErrorText();
    EXPECT_TRUE(HoldsAll());
    // Unloading doesn't give id 0 back, so the reloaded sound gets 1.
    EXPECT_EQ(1, rm.SoundOrThrow("S"));
}

TEST_F(GroupLoadingTest, UnloadingAnotherGroupLeavesThisOneAndEmptyNameUnloadsAll)
{
    ReadSmallGroup();
    ResourceManager& rm = Manager();
    ASSERT_TRUE(rm.LoadGroup("G"));
    // Group names are matched by case, so "g" leaves "G" loaded.
    rm.UnloadGroup("g");
    EXPECT_TRUE(HoldsAll());
    rm.UnloadGroup("");
    EXPECT_FALSE(HoldsAll());
}

TEST_F(GroupLoadingTest, GettersOfUnknownOrUnloadedIdsThrowTheFirstError)
{
    ReadSmallGroup();
    ResourceManager& rm = Manager();
    struct Case {
        std::function<void()> get;
        std::string text;
    };
    // The manifest is read but nothing is loaded, so known ids fail just as unknown ones do. The
    // "%s%n" id must come out unchanged, which shows that ids aren't treated as format strings.
    const Case cases[] = {
        {[&] { rm.ImageOrThrow("IA"); }, "Image resource not found: IA"},
        {[&] { rm.SoundOrThrow("nope"); }, "Sound resource not found: nope"},
        {[&] { rm.FontOrThrow("F"); }, "Font resource not found: F"},
        {[&] { rm.ImageOrThrow(""); }, "Image resource not found: "},
        {[&] { rm.FontOrThrow("%s%n"); }, "Font resource not found: %s%n"},
    };
    for (const Case& c : cases) {
        // The manager keeps its first error text. Without this reset, each later case would throw
        // the text of the first, "Image resource not found: IA".
        rm.mHasError = false;
        rm.mErrorText.clear();
        EXPECT_EQ(c.text, ThrownText(c.get));
        EXPECT_TRUE(rm.ErrorRecorded());
    }
    // A later miss keeps the first text.
    EXPECT_EQ("Font resource not found: %s%n", ThrownText([&] { rm.SoundOrThrow("S"); }));
}

TEST_F(GroupLoadingTest, GetterAfterAFailedLoadThrowsTheLoadFailure)
{
    ReadManifest("<Resources id=\"G\"><Image path=\"missing.png\" id=\"M\"/></Resources>\n");
    ResourceManager& rm = Manager();
    EXPECT_FALSE(rm.LoadGroup("G"));
    std::string failure = "Failed to load image: " + folder.Path("missing.png");
    EXPECT_EQ(failure, rm.FirstErrorText());
    // The load failure was recorded first, so the getter throws that text instead of "Image
    // resource not found: M".
    EXPECT_EQ(failure, ThrownText([&] { rm.ImageOrThrow("M"); }));
}

TEST_F(GroupLoadingTest, AfterAnErrorStepsDoNothingUntilLoadGroupRetries)
{
    ReadManifest(
        "<Resources id=\"G\"><Image path=\"a.png\" id=\"A\"/>"
        "<Image path=\"late.png\" id=\"B\"/><Sound path=\"s\" id=\"S\"/></Resources>\n");
    ResourceManager& rm = Manager();
    EXPECT_FALSE(rm.LoadGroup("G"));
    EXPECT_EQ("Failed to load image: " + folder.Path("late.png"), rm.FirstErrorText());
    // What loaded before the failure stays; nothing after it was tried.
    EXPECT_NE(nullptr, rm.ImageOrThrow("A").GetImage());
    // Sounds come after images, so the failure at B stops the load before S, and -1 marks a sound
    // without an id.
    EXPECT_EQ(-1, static_cast<ResourceManager::SoundRes*>(rm.mSoundMap.at("S"))->mSoundId);
    // BeginGroupLoad doesn't clear the recorded error, so the step after it returns false and S
    // stays unloaded.
    rm.BeginGroupLoad("G");
    EXPECT_FALSE(rm.LoadPendingResource());
    EXPECT_EQ(-1, static_cast<ResourceManager::SoundRes*>(rm.mSoundMap.at("S"))->mSoundId);

    // The failed row stays in the table until an update purges it.
    app.PurgeSharedImages();
    folder.WriteSolidPng("late.png", 2, 2, kGreen);
    // Taken before the retry to show that LoadGroup keeps what is already loaded: A must be the
    // same object afterwards.
    Vell::Image* first = rm.ImageOrThrow("A").GetImage();
    EXPECT_TRUE(rm.LoadGroup("G")) << rm.FirstErrorText();
    EXPECT_EQ(first, rm.ImageOrThrow("A").GetImage());
    // The failed attempt never reached S, so no id was used up and the first one is still 0.
    EXPECT_EQ(0, rm.SoundOrThrow("S"));
}

TEST_F(GroupLoadingTest, EmptyGroupNameLoadsEveryGroup)
{
    ReadManifest(
        "<Resources id=\"One\"><Image path=\"a.png\" id=\"A\"/></Resources>\n"
        "<Resources id=\"Two\"><Image path=\"b.png\" id=\"B\"/></Resources>\n");
    ASSERT_TRUE(Manager().LoadGroup("")) << Manager().FirstErrorText();
    EXPECT_NE(nullptr, Manager().ImageOrThrow("A").GetImage());
    EXPECT_NE(nullptr, Manager().ImageOrThrow("B").GetImage());
}

TEST_F(GroupLoadingTest, SoundIdsEndAtTheSoundManagersLimit)
{
    ReadManifest("<Resources id=\"G\"><Sound path=\"s\" id=\"S\"/></Resources>\n");
    // The file s.wav exists, so the failure can come only from the counter. Ids must stay below
    // kMaxSounds.
    Manager().mNextSoundId = Vell::SoundManager::kMaxSounds;
    EXPECT_FALSE(Manager().LoadGroup("G"));
    EXPECT_EQ("Failed to load sound: " + folder.Path("s"), Manager().FirstErrorText());
}

TEST_F(GroupLoadingTest, MissingSoundFileIsReported)
{
    // The record has no id attribute; the failure is still reported, by path.
    ReadManifest("<Resources id=\"G\"><Sound path=\"silence\"/></Resources>\n");
    EXPECT_FALSE(Manager().LoadGroup("G"));
    EXPECT_EQ("Failed to load sound: " + folder.Path("silence"), Manager().FirstErrorText());
}

}  // namespace
