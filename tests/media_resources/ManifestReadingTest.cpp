// Reading manifests into records: defaults, ids, attributes, animations and
// the first error text with its line and file.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "framework/media/ImageAnimation.h"
#include "framework/media/ResourceManager.h"
#include "framework/media/ResourceManagerFontRes.h"
#include "framework/media/ResourceManagerImageRes.h"
#include "framework/media/ResourceManagerSoundRes.h"
#include "tests/media_resources/ResourceTestSupport.h"

using Vell::ImageAnimation;
using Vell::ResourceManager;

namespace {

// Each Read() writes its text to the temporary folder and reads it with a brand new manager, so
// table-driven tests can loop without one case seeing the records or the error of the case before.
// The tests then look straight into the manager's maps, which shows what was stored and not just
// whether reading succeeded.
class ManifestReadingTest : public ::testing::Test {
protected:
    // Reads a manifest made of the given lines (joined with line feeds).
    bool Read(const std::string& text)
    {
        // The path stays in a member because error texts quote the file name, and the error tests
        // build their expected suffix from it.
        path = folder.WriteText("manifest.xml", text);
        // Replacing the manager empties the maps and clears the sticky first error. Pointers
        // obtained from Image() or Sound() must not be kept across this line, since the manager
        // they came from is destroyed here.
        manager.reset(new ResourceManager(&app));
        return manager->ReadManifestFile(path);
    }

    // Looks up by the final id, with any idprefix already applied, and gives nullptr when there is
    // no such record. The static cast relies on mImageMap holding nothing but ImageRes records.
    ResourceManager::ImageRes* Image(const std::string& id)
    {
        auto found = manager->mImageMap.find(id);
        return found == manager->mImageMap.end()
                   ? nullptr
                   : static_cast<ResourceManager::ImageRes*>(found->second);
    }
    // Same lookup in the sound map. The kinds have separate maps, so an id found here says nothing
    // about images or fonts.
    ResourceManager::SoundRes* Sound(const std::string& id)
    {
        auto found = manager->mSoundMap.find(id);
        return found == manager->mSoundMap.end()
                   ? nullptr
                   : static_cast<ResourceManager::SoundRes*>(found->second);
    }

    // One image element in a group "G", read on its own.
    ResourceManager::ImageRes* ReadOneImage(const std::string& attributes)
    {
        // Bare attributes go first: only a quoted value may end a self-closed element.
        bool read = Read("<ResourceManifest><Resources id=\"G\"><Image " + attributes +
                         " path=\"p.png\" id=\"X\"/></Resources></ResourceManifest>");
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns a pointer. Callers therefore test the result for
        // nullptr themselves.
        EXPECT_TRUE(read) << attributes << ": " << manager->FirstErrorText();
        return Image("X");
    }

    // Members are destroyed in reverse order, so the manager goes before the application whose
    // address it was given, and the folder goes last. Keep the manager below the other two.
    restest::TempFolder folder;
    restest::TestApp app;
    std::unique_ptr<ResourceManager> manager;
    std::string path;
};

// Checks how a SetDefaults element and a resource element combine into the stored id, path and
// group.
TEST_F(ManifestReadingTest, DefaultsAndPrefixesShapePathsAndIds)
{
    struct Case {
        const char* defaults;
        const char* element;
        const char* kind;
        const char* id;
        const char* path;
    };
    const Case cases[] = {
        {"path=\"images\\\" idprefix=\"IMAGE_\"", "<Image path=\"a.png\"/>", "image", "IMAGE_a",
         "images/a.png"},
        {"path=\"images/\"", "<Image path=\"a.png\"/>", "image", "a", "images/a.png"},
        {"path=\"images\"", "<Image path=\"sub/b.tga\" id=\"B\"/>", "image", "B",
         "images/sub/b.tga"},
        {"path=\"\"", "<Image path=\"a\"/>", "image", "a", "/a"},
        {"idprefix=\"SND_/\"", "<Sound path=\"s/boom\"/>", "sound", "SND_boom", "s/boom"},
        {"path=\"x\" idprefix=\"P_\"", "<Image path=\"!empty\"/>", "image", "P_!empty", "!empty"},
        {"path=\"x\"", "<Font path=\"!ref:Other\" id=\"F\"/>", "font", "F", "!ref:Other"},
        {"path=\"d.v1\"", "<Image path=\"noext\"/>", "image", "noext", "d.v1/noext"},
        {"", "<Image path=\"a.b.png\"/>", "image", "a.b", "a.b.png"},
        {"", "<Image path=\"img\" id=\"\"/>", "image", "", "img"},
    };
    for (const Case& c : cases) {
        // The defaults come from an earlier group: they stay in force.
        std::string text = std::string("<ResourceManifest>\n<Resources id=\"A\"><SetDefaults ") +
                           c.defaults + "/></Resources>\n<Resources id=\"B\">" + c.element +
                           "</Resources>\n</ResourceManifest>\n";
        ASSERT_TRUE(Read(text)) << c.element << ": " << manager->FirstErrorText();
        // Picks the map for the expected kind. A further kind in the table needs its own branch
        // here, as anything other than image or sound falls through to the fonts.
        ResourceManager::ResMap& map = std::string(c.kind) == "image"   ? manager->mImageMap
                                       : std::string(c.kind) == "sound" ? manager->mSoundMap
                                                                        : manager->mFontMap;
        // Exactly one record also shows that SetDefaults and the group elements store nothing in
        // this map themselves.
        ASSERT_EQ(1u, map.size()) << c.element;
        EXPECT_EQ(c.id, map.begin()->first) << c.element;
        EXPECT_EQ(c.path, map.begin()->second->mPath) << c.element;
        // The group is the one enclosing the element, not group A where the defaults were set.
        EXPECT_EQ("B", map.begin()->second->mGroup) << c.element;
    }
}

// The default path img is in force here, yet the stored path must remain exactly !program, with
// mFromProgram as the marker that tells this record from an ordinary image.
TEST_F(ManifestReadingTest, ProgramPathIsMarkedAndKeptVerbatim)
{
    ASSERT_TRUE(
        Read("<ResourceManifest><Resources id=\"G\">"
             "<SetDefaults path=\"img\"/><Image path=\"!program\" id=\"P\"/>"
             "<Image path=\"a.png\"/></Resources></ResourceManifest>"));
    ASSERT_NE(nullptr, Image("P"));
    EXPECT_TRUE(Image("P")->mFromProgram);
    EXPECT_EQ("!program", Image("P")->mPath);
    EXPECT_FALSE(Image("a")->mFromProgram);
    // Group G holds two image records, but its count by name is 1 while the empty name gives 2.
    // The two calls are not interchangeable when the program image is present.
    EXPECT_EQ(1, manager->CountImages("G"));
    EXPECT_EQ(2, manager->CountImages(""));
}

// Pins the values a record has when the manifest gives nothing but a path and an id, so a changed
// default shows up here before it alters how images load.
TEST_F(ManifestReadingTest, ImageAttributeDefaults)
{
    ResourceManager::ImageRes* res = ReadOneImage("");
    ASSERT_NE(nullptr, res);
    // Palletizing is the one flag that is on by default, and the nopal attribute turns it off.
    EXPECT_TRUE(res->mPalletize);
    EXPECT_FALSE(res->mA4R4G4B4 || res->mA8R8G8B8 || res->mDDSurface || res->mPurgeBits ||
                 res->mMinimizeSubdivisions);
    EXPECT_EQ(1, res->mRows);
    EXPECT_EQ(1, res->mCols);
    EXPECT_EQ(0xFFFFFFu, res->mAlphaColor);
    EXPECT_EQ(ImageAnimation::ANIM_NONE, res->mAnim.mKind);
    EXPECT_TRUE(res->mAlphaImagePath.empty() && res->mAlphaGridPath.empty() &&
                res->mVariant.empty());
    // mAttributes keeps the attributes under their manifest names, so a value can still be looked
    // up after the typed fields are filled.
    EXPECT_EQ("p.png", res->mAttributes.at("path"));
}

// Covers flags, hexadecimal colours and grid sizes, including malformed and oversized values, none
// of which may make the read fail.
TEST_F(ManifestReadingTest, ImageAttributesAreReadWithBounds)
{
    struct Case {
        const char* attributes;
        std::function<bool(const ResourceManager::ImageRes&)> check;
    };
    using Res = const ResourceManager::ImageRes&;
    // Flags count by presence, so nopal="false" and a8r8g8b8="0" still take effect. Colours are
    // hexadecimal with an optional 0x and stop at the first other character: " 7fz" gives 0x7F,
    // "zz" has no digits and keeps 0xFFFFFF, and too many digits saturate at 0xFFFFFFFF. Rows and
    // columns are decimal and end up between 1 and 32767, so " +3x" gives 3, "-7" gives 1 and
    // twenty nines give 32767.
    const Case cases[] = {
        {"nopal=\"false\"", [](Res r) { return !r.mPalletize; }},
        {"a4r4g4b4=\"\" a8r8g8b8=\"0\" minsubdivide ddsurface",
         [](Res r) {
             return r.mA4R4G4B4 && r.mA8R8G8B8 && r.mMinimizeSubdivisions && r.mDDSurface;
         }},
        {"nobits", [](Res r) { return r.mPurgeBits; }},
        // No display: the program runs in 2D.
        {"nobits2d", [](Res r) { return r.mPurgeBits; }},
        {"nobits3d", [](Res r) { return !r.mPurgeBits; }},
        {"noalpha", [](Res r) { return r.mPalletize; }},
        {"alphacolor=\"ff00ff\"", [](Res r) { return r.mAlphaColor == 0xFF00FFu; }},
        {"alphacolor=\"0x10\"", [](Res r) { return r.mAlphaColor == 0x10u; }},
        {"alphacolor=\" 7fz\"", [](Res r) { return r.mAlphaColor == 0x7Fu; }},
        {"alphacolor=\"zz\"", [](Res r) { return r.mAlphaColor == 0xFFFFFFu; }},
        {"alphacolor=\"123456789abcdef0\"", [](Res r) { return r.mAlphaColor == 0xFFFFFFFFu; }},
        {"rows=\"4\" cols=\" +3x\"", [](Res r) { return r.mRows == 4 && r.mCols == 3; }},
        {"rows=\"0\" cols=\"-7\"", [](Res r) { return r.mRows == 1 && r.mCols == 1; }},
        {"rows=\"abc\"", [](Res r) { return r.mRows == 1; }},
        {"rows=\"99999999999999999999\"", [](Res r) { return r.mRows == 32767; }},
        {"alphaimage=\"a_.png\" alphagrid=\"g.png\" variant=\"Red\"",
         [](Res r) {
             return r.mAlphaImagePath == "a_.png" && r.mAlphaGridPath == "g.png" &&
                    r.mVariant == "Red";
         }},
    };
    for (const Case& c : cases) {
        // The record belongs to the manager made for this case, so it is checked before the next
        // turn of the loop replaces that manager.
        ResourceManager::ImageRes* res = ReadOneImage(c.attributes);
        ASSERT_NE(nullptr, res) << c.attributes;
        EXPECT_TRUE(c.check(*res)) << c.attributes;
    }
}

// The default path is not applied alike to all path attributes, and this test fixes which ones
// receive it.
TEST_F(ManifestReadingTest, AlphaPathsTakeTheDefaultPath)
{
    ASSERT_TRUE(
        Read("<ResourceManifest><Resources id=\"G\"><SetDefaults path=\"img\"/>"
             "<Image path=\"p\" alphaimage=\"p_\" alphagrid=\"!g\"/>"
             "<Font path=\"w.txt\" image=\"glyphs.png\" tags=\"a, b\"/>"
             "</Resources></ResourceManifest>"));
    EXPECT_EQ("img/p_", Image("p")->mAlphaImagePath);
    // The exclamation mark has no special meaning in alphagrid: the default path is put in front,
    // unlike for the main path attribute.
    EXPECT_EQ("img/!g", Image("p")->mAlphaGridPath);
    auto* font = static_cast<ResourceManager::FontRes*>(manager->mFontMap.at("w"));
    EXPECT_EQ("img/w.txt", font->mPath);
    // A font's own path takes the default path, but its image attribute is stored as written. The
    // tags also stay one raw string, with the comma and space kept.
    EXPECT_EQ("glyphs.png", font->mImagePath);
    EXPECT_EQ("a, b", font->mTags);
}

// Checks how the anim attributes turn into a frame count, an optional frame map, optional
// per-frame delays and a total duration.
TEST_F(ManifestReadingTest, AnimationRecords)
{
    struct Case {
        const char* attributes;
        int kind;
        int frameCount;
        std::vector<int> frameMap;
        std::vector<int> perFrameDelay;
        int total;  // below 0: not checked
    };
    // The frame count comes from the columns when there are several, so 2 rows by 3 columns give
    // 3, and otherwise from the rows. Type names ignore case. An empty framemap entry reads as 0,
    // and an empty perframedelay entry takes framedelay: 4,,6 with 2 gives 4+2+6 = 12. Ping-pong
    // over 3 cells plays 0,1,2,1, so 4 steps of 2 make 8. The begin and end delays replace the
    // first and last entries: 10+1+20 = 31.
    const Case cases[] = {
        {"anim=\"none\" framedelay=\"9\" rows=\"4\"", ImageAnimation::ANIM_NONE, 1, {}, {}, 0},
        {"anim=\"Loop\" cols=\"3\" framedelay=\"5\"", ImageAnimation::ANIM_LOOP, 3, {}, {}, 15},
        {"anim=\"ONCE\" rows=\"2\" cols=\"3\"", ImageAnimation::ANIM_ONCE, 3, {}, {}, 3},
        {"anim=\"loop\" rows=\"4\" framemap=\"0,2,,1\"",
         ImageAnimation::ANIM_LOOP,
         4,
         {0, 2, 0, 1},
         {},
         4},
        {"anim=\"pingpong\" rows=\"3\" framedelay=\"2\"",
         ImageAnimation::ANIM_PINGPONG,
         4,
         {0, 1, 2, 1},
         {},
         8},
        {"anim=\"loop\" cols=\"3\" perframedelay=\"4,,6\" framedelay=\"2\"",
         ImageAnimation::ANIM_LOOP,
         3,
         {},
         {4, 2, 6},
         12},
        {"anim=\"once\" cols=\"3\" begindelay=\"10\" enddelay=\"20\"",
         ImageAnimation::ANIM_ONCE,
         3,
         {},
         {10, 1, 20},
         31},
        {"anim=\"loop\" cols=\"2\" framedelay=\"99999999999\"",
         ImageAnimation::ANIM_LOOP,
         2,
         {},
         {},
         -1},
    };
    for (const Case& c : cases) {
        ResourceManager::ImageRes* res = ReadOneImage(c.attributes);
        ASSERT_NE(nullptr, res) << c.attributes;
        EXPECT_EQ(c.kind, res->mAnim.mKind) << c.attributes;
        // With no animation just the kind is compared. The frame count and total in that row of
        // the table are not checked.
        if (c.kind == ImageAnimation::ANIM_NONE)
            continue;
        EXPECT_EQ(c.frameCount, res->mAnim.mFrameCount) << c.attributes;
        EXPECT_EQ(c.frameMap, res->mAnim.mFrameMap) << c.attributes;
        EXPECT_EQ(c.perFrameDelay, res->mAnim.mPerFrameDelay) << c.attributes;
        // The oversized framedelay case uses -1 here, so it requires a successful read and a sane
        // frame count without fixing the total.
        if (c.total >= 0) {
            EXPECT_EQ(c.total, res->mAnim.mTotal) << c.attributes;
        }
    }
}

// Checks that numbers in sound attributes are read leniently: leading spaces, a plus sign and
// trailing characters do not fail the manifest.
TEST_F(ManifestReadingTest, SoundAttributes)
{
    struct Case {
        const char* attributes;
        double volume;
        int pan;
    };
    // A volume of -1.0 stands for missing or unusable, and text, inf and nan all end there. "
    // 1e0x" is read up to the x and gives 1.0. Pan falls back to 0 for text and saturates at
    // INT_MAX or INT_MIN when the number does not fit an int.
    const Case cases[] = {
        {"", -1.0, 0},
        {"volume=\"0.5\" pan=\"-300\"", 0.5, -300},
        {"volume=\"abc\" pan=\"x\"", -1.0, 0},
        {"volume=\" 1e0x\" pan=\" +12z\"", 1.0, 12},
        {"volume=\"inf\" pan=\"99999999999999\"", -1.0, INT_MAX},
        {"volume=\"nan\" pan=\"-99999999999999\"", -1.0, INT_MIN},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Read(std::string("<ResourceManifest><Resources id=\"G\"><Sound path=\"s\" ") +
                         c.attributes + "/></Resources></ResourceManifest>"))
            << c.attributes;
        ResourceManager::SoundRes* res = Sound("s");
        ASSERT_NE(nullptr, res);
        // Reading the manifest assigns no sound id; the field still holds -1 at this point.
        EXPECT_EQ(-1, res->mSoundId);
        EXPECT_DOUBLE_EQ(c.volume, res->mVolume) << c.attributes;
        EXPECT_EQ(c.pan, res->mPanning) << c.attributes;
    }
}

// Ids need to be unique within one kind only, so a sound, an image and a font may share X. A
// repeated id within a kind is an error, which the error table below covers.
TEST_F(ManifestReadingTest, SameIdInAnotherKindIsAccepted)
{
    ASSERT_TRUE(
        Read("<ResourceManifest><Resources id=\"G\"><Sound path=\"a\" id=\"X\"/>"
             "<Image path=\"b\" id=\"X\"/><Font path=\"c\" id=\"X\"/>"
             "</Resources></ResourceManifest>"));
    EXPECT_EQ(1u, manager->mSoundMap.size());
    EXPECT_EQ(1u, manager->mImageMap.size());
    EXPECT_EQ(1u, manager->mFontMap.size());
}

// Compares the complete error text, so the wording, line number and quoted path are all part of
// what callers can rely on.
TEST_F(ManifestReadingTest, FirstErrorTextNamesLineAndFile)
{
    struct Case {
        const char* text;
        const char* error;  // before the suffix
        int line;           // 0: no suffix at all
    };
    const Case cases[] = {
        {"<Resources id=\"G\">\n</Resources>\n", "Expecting ResourceManifest tag", 1},
        {"  \n<!-- only a comment -->\n\n", "Expecting ResourceManifest tag", 4},
        {"<ResourceManifest>\n<Other/>\n</ResourceManifest>\n", "Invalid Section 'Other'", 2},
        {"<ResourceManifest>\n<Resources id=\"G\">\n<Picture path=\"a\"/>\n</Resources>\n"
         "</ResourceManifest>\n",
         "Invalid Section 'Picture'", 3},
        {"<ResourceManifest>\nstray words<Resources id=\"G\"/>\n</ResourceManifest>\n",
         "Element Not Expected 'stray words'", 2},
        {"<ResourceManifest>\n<Resources id=\"G\">\n<Image path=\"a\"/>\ntext\n</Resources>\n"
         "</ResourceManifest>\n",
         "Element Not Expected 'text'", 5},
        {"<ResourceManifest>\n<Resources>\n</Resources>\n</ResourceManifest>\n", "No id specified.",
         2},
        {"<ResourceManifest>\n<Resources id=\"\">\n</Resources>\n</ResourceManifest>\n",
         "No id specified.", 2},
        {"<ResourceManifest>\n<Resources id=\"G\">\n<Image path=\"a\">\n<Sound path=\"b\"/>\n"
         "</Image>\n</Resources>\n</ResourceManifest>\n",
         "Unexpected element found.", 4},
        {"<ResourceManifest>\n<Resources id=\"G\">\n<Image id=\"a\"/>\n</Resources>\n"
         "</ResourceManifest>\n",
         "No path specified.", 3},
        {"<ResourceManifest>\n<Resources id=\"G\">\n<Sound path=\"\"/>\n</Resources>\n"
         "</ResourceManifest>\n",
         "No path specified.", 3},
        {"<ResourceManifest>\n<Resources id=\"G\">\n<Sound path=\"a\" id=\"S\"/>\n"
         "<Image path=\"b\" id=\"S\"/>\n<Sound path=\"c\" id=\"S\"/>\n</Resources>\n"
         "</ResourceManifest>\n",
         "Resource already defined.", 5},
        {"<ResourceManifest>\n<Resources id=\"G\">\n<Image path=\"a\" anim=\"bounce\"/>\n"
         "</Resources>\n</ResourceManifest>\n",
         "Invalid animation type.", 3},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Read(c.text)) << c.text;
        std::string expected = c.error;
        // The path is the one Read() just wrote, so the expected text must be built after the
        // call.
        if (c.line > 0)
            expected += " on Line " + std::to_string(c.line) + " in File '" + path + "'";
        EXPECT_EQ(expected, manager->FirstErrorText()) << c.text;
        EXPECT_TRUE(manager->ErrorRecorded());
    }
}

// No file was opened, so there is no position to report and the text ends with the name exactly as
// it was passed in.
TEST_F(ManifestReadingTest, MissingManifestGivesItsNameWithoutSuffix)
{
    // Read() would create the file, so the manager is set up by hand here.
    manager.reset(new ResourceManager(&app));
    std::string missing = folder.Path("properties/none.xml");
    EXPECT_FALSE(manager->ReadManifestFile(missing));
    EXPECT_EQ("Resource file not found: " + missing, manager->FirstErrorText());
}

// On systems where a backslash is an ordinary file name character, this name would match nothing
// unless the manager converted it before opening the file.
TEST_F(ManifestReadingTest, ManifestNamedWithBackslashesIsFound)
{
    folder.WriteText("resources.xml",
                     "<ResourceManifest><Resources id=\"G\">"
                     "<Image path=\"a\"/></Resources></ResourceManifest>");
    manager.reset(new ResourceManager(&app));
    std::string windowsName = folder.Root() + "\\resources.xml";
    EXPECT_TRUE(manager->ReadManifestFile(windowsName)) << manager->FirstErrorText();
    EXPECT_EQ(1u, manager->mImageMap.size());
}

TEST_F(ManifestReadingTest, ParserErrorIsTheFirstError)
{
    // The closing tag matches no open element, so the failure comes from the XML parsing itself
    // and not from the manifest rules.
    EXPECT_FALSE(Read("<ResourceManifest>\n<Resources id=\"G\">\n</Other>\n</ResourceManifest>\n"));
    std::string text = manager->FirstErrorText();
    EXPECT_FALSE(text.empty());
    // Just the file part of the suffix is checked, which leaves the parser free to change its
    // wording and line.
    EXPECT_NE(std::string::npos, text.find(" in File '" + path + "'")) << text;
}

// A failed read is not rolled back. Callers that go on after false find the maps partly filled.
TEST_F(ManifestReadingTest, RecordsBeforeAnErrorStayAndTheRestIsNotRead)
{
    EXPECT_FALSE(
        Read("<ResourceManifest><Resources id=\"G\"><Image path=\"a\"/>"
             "<Image path=\"b\" anim=\"x\"/><Image path=\"c\"/></Resources>"
             "</ResourceManifest>"));
    EXPECT_NE(nullptr, Image("a"));
    // The record with the bad animation was already stored.
    EXPECT_NE(nullptr, Image("b"));
    // Reading stops at the bad animation, so the valid element after it leaves no record.
    EXPECT_EQ(nullptr, Image("c"));
}

// A wrong root is recorded as an error without ending the read, unlike an error inside a group,
// which stops it.
TEST_F(ManifestReadingTest, WrongRootIsReportedButTheRestIsStillRead)
{
    EXPECT_FALSE(Read("<Manifest/>\n<Resources id=\"G\"><Image path=\"a\"/></Resources>\n"));
    EXPECT_NE(std::string::npos, manager->FirstErrorText().find("Expecting ResourceManifest tag"));
    EXPECT_NE(nullptr, Image("a"));
}

// One manager can read several manifests, and both the records and the error state carry over from
// one to the next.
TEST_F(ManifestReadingTest, SecondManifestAddsToTheSameMapsAndKeepsTheFirstError)
{
    std::string first = folder.WriteText("one.xml", "<Resources/>");
    std::string second =
        folder.WriteText("two.xml",
                         "<ResourceManifest><Resources id=\"G\"><Image path=\"a\"/></Resources>"
                         "</ResourceManifest>");
    // A local manager is used because Read() would replace the fixture's manager between the two
    // files.
    ResourceManager rm(&app);
    EXPECT_FALSE(rm.ReadManifestFile(first));
    std::string error = rm.FirstErrorText();
    // The second manifest is well formed and its image is stored, but the call still returns false
    // because the first error remains recorded. The return value thus speaks for the manager's
    // whole history, not for this file alone.
    EXPECT_FALSE(rm.ReadManifestFile(second));
    EXPECT_EQ(error, rm.FirstErrorText());
    EXPECT_EQ(1u, rm.mImageMap.size());
}

}  // namespace
