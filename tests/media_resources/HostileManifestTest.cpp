// Broken and hostile manifests end with an error text (or read what is
// sound), never with a crash, a hang or an allocation the file does not
// justify. The sanitizer build runs these too.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "framework/media/ResourceManager.h"
#include "framework/media/ResourceManagerImageRes.h"
#include "tests/media_resources/ResourceTestSupport.h"

using Vell::ResourceManager;

namespace {

// A sound manifest that uses many kinds of record at once: defaults with an id prefix, an image
// with grid, animation and colour attributes, a sound, two fonts, an XML comment and a second
// group. It is also the seed of the mutation test, so anything added here widens what random edits
// can hit.
const char kSound[] =
    "<?xml version=\"1.0\"?>\n<ResourceManifest>\n<Resources id=\"Init\">\n"
    "<SetDefaults path=\"images\\\" idprefix=\"IMAGE_\"/>\n"
    "<Image path=\"a.png\" alphaimage=\"a_.png\" rows=\"2\" cols=\"3\" anim=\"pingpong\" "
    "framemap=\"0,1,2\" perframedelay=\"1,2,3\" alphacolor=\"ff00ff\"/>\n"
    "<Sound path=\"s\" volume=\"0.5\" pan=\"-20\"/>\n"
    "<Font path=\"f.txt\" image=\"f.png\" tags=\"a b\"/>\n"
    "<Font path=\"!ref:f\" id=\"g\"/>\n"
    "</Resources>\n<!-- a comment -->\n<Resources id=\"Game\"><Image "
    "path=\"!program\"/></Resources>\n"
    "</ResourceManifest>\n";

class HostileManifestTest : public ::testing::Test {
protected:
    // Reads, and when the read fails checks that a reason was given.
    bool ReadChecked(const std::string& bytes, const std::string& label)
    {
        std::string path = folder.WriteText("m.xml", bytes);
        // No app is passed, because these tests only read manifests and never load a group. The
        // manager is new on each call, so an error from one input cannot show up in the next.
        ResourceManager rm(nullptr);
        bool read = rm.ReadManifestFile(path);
        // The read result and the recorded error must be exact opposites. A failure without an
        // error and a success that leaves one behind both fail here.
        EXPECT_EQ(!read, rm.ErrorRecorded()) << label;
        if (!read) {
            EXPECT_FALSE(rm.FirstErrorText().empty()) << label;
        }
        // Checked after success and failure alike: no exit from the read may leave the parser
        // pointer set.
        EXPECT_EQ(nullptr, rm.mParser) << label;
        return read;
    }

    restest::TempFolder folder;
};

TEST_F(HostileManifestTest, TheSoundSeedReads)
{
    EXPECT_TRUE(ReadChecked(kSound, "seed"));
}

TEST_F(HostileManifestTest, BrokenFilesGiveAnError)
{
    std::string allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.push_back(static_cast<char>(i));
    const std::string huge(1 << 20, 'x');
    std::string deep = "<ResourceManifest>";
    // The elements are opened 20000 deep and never closed, which strains a reader that recurses
    // once per level.
    for (int i = 0; i < 20000; ++i)
        deep += "<Resources id=\"g\">";
    const struct {
        const char* label;
        // A std::string, not a char pointer, so that embedded zero bytes survive. The "nul in
        // name" case passes its length for the same reason: 9 characters, the zero byte and 9 more
        // make 19.
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"all bytes", allBytes},
        {"nul in name", std::string("<Resource\0Manifest>", 19)},
        {"open comment", "<ResourceManifest><!-- never closed"},
        {"open quote", "<ResourceManifest><Resources id=\"G><Image path=\"a\"/>"},
        {"open tag", "<ResourceManifest><Resources id=\"G\"><Image path=\"a\""},
        {"deep nesting", deep},
        {"huge text", "<ResourceManifest>" + huge},
        {"huge name", "<ResourceManifest><" + huge + "/>"},
        {"stray end", "</ResourceManifest>"},
        {"entities", "<ResourceManifest>&#99999999999;&amp;&bogus;</ResourceManifest>"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ReadChecked(c.bytes, c.label)) << c.label;
}

TEST_F(HostileManifestTest, HugeValuesAreBounded)
{
    const std::string huge(1 << 20, '9');
    const std::string manyCommas(1 << 16, ',');
    std::string text =
        "<ResourceManifest><Resources id=\"G\">"
        "<Image path=\"a\" rows=\"" +
        huge + "\" cols=\"-" + huge + "\" anim=\"pingpong\" enddelay=\"" + huge +
        "\" framedelay=\"" + huge + "\" alphacolor=\"" + huge +
        "\"/>"
        "<Image path=\"b\" anim=\"loop\" framemap=\"" +
        manyCommas + "\" perframedelay=\"-" + huge + "," + huge +
        "\"/>"
        "<Sound path=\"s\" volume=\"1e999999\" pan=\"" +
        huge +
        "\"/>"
        "<Font path=\"f\" tags=\"" +
        huge +
        "\"/>"
        "</Resources></ResourceManifest>";
    std::string path = folder.WriteText("m.xml", text);
    ResourceManager rm(nullptr);
    // Absurd numbers are not errors; the read has to succeed with the values brought into range.
    ASSERT_TRUE(rm.ReadManifestFile(path)) << rm.FirstErrorText();
    auto* a = static_cast<ResourceManager::ImageRes*>(rm.mImageMap.at("a"));
    // The million-digit row count stops at 32767, and the equally long negative column count ends
    // as 1.
    EXPECT_EQ(32767, a->mRows);
    EXPECT_EQ(1, a->mCols);
    // One column of 32767 rows gives 32767 frames. Ping-pong runs there and back without repeating
    // either end, so 2 * 32767 - 2 = 65532.
    EXPECT_EQ(2 * 32767 - 2, a->mAnim.mFrameCount);
    auto* b = static_cast<ResourceManager::ImageRes*>(rm.mImageMap.at("b"));
    // 65536 commas separate 65537 empty fields, and each still counts as a map entry.
    EXPECT_EQ(size_t(1 << 16) + 1, b->mAnim.mFrameMap.size());
}

TEST_F(HostileManifestTest, MutatedManifestsNeverCrash)
{
    // The fixed seed lets a failing round, named by its label, be repeated with the same build.
    std::mt19937 random(20261214);
    const std::string seed = kSound;
    for (int round = 0; round < 400; ++round) {
        std::string bytes = seed;
        int edits = 1 + int(random() % 8);
        for (int e = 0; e < edits; ++e) {
            size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0:
                bytes[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                bytes.erase(at, 1 + random() % 16);
                break;
            case 2:
                // The literal holds 13 characters, so the modulo leaves out its terminating zero.
                bytes.insert(at, 1, "<>\"/=!?-&;, \n"[random() % 13]);
                break;
            default:
                bytes.insert(at, bytes.substr(random() % bytes.size(), random() % 40));
                break;
            }
            // An erase can remove everything, and the next edit would then take a remainder by
            // zero.
            if (bytes.empty())
                bytes = "<";
        }
        // The result is ignored because a mutated manifest may still be sound; the checks inside
        // the helper hold either way.
        ReadChecked(bytes, "round " + std::to_string(round));
    }
}

}  // namespace
