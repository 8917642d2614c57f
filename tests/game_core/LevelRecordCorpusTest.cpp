// The seed files of the level-record fuzz target: a level, a template file, a
// bare record, some damaged ones and a level with a brick off the field,
// each prefixed with the byte that picks its reader. Set
// VELL_LEVEL_CORPUS_OUT to a folder to write them there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/level/GameLevelData.h"
#include "tests/game_core/LevelFileFixture.h"

using namespace Tessarine;
using namespace Common;

using levelfixture::LevelBytes;
using levelfixture::Named;
using levelfixture::TemplateBytes;

namespace {

// Builds named byte strings and reads each one back through the reader its first byte picks, to
// check which are taken and which refused. Seeds() makes them with the fixture's writers and
// damages some of them; the test strips the reader byte, passes the rest to the matching read
// function and compares the result with a list of refused names. The two halves are tied by name,
// so a renamed seed must be renamed in that list too. With the output folder set, each seed is
// also written out whole, reader byte included.
const char kRecordReader = 0;
const char kLevelReader = 1;
const char kTemplateReader = 2;

ObjectTemplate Brick(const std::string& code, int n, float x, float y,
                     const std::string& powerUp = "")
{
    // Pads to three digits: 15 gives "1015", then "015". Holds for n from 0 to 999.
    std::string digits = std::to_string(1000 + n).substr(1);
    // Taking 32 off a lower-case ASCII letter gives its capital, so "aa" and 1 give
    // IMAGE_BRICK_AA_001. The code must hold at least two lower-case letters.
    ObjectTemplate brick =
        Named("brick_" + code + "_" + digits, "IMAGE_BRICK_" + std::string(1, code[0] - 32) +
                                                  std::string(1, code[1] - 32) + "_" + digits);
    brick.TemplateName = "template" + brick.Name;
    brick.PowerUp = powerUp;
    brick.X = x;
    brick.Y = y;
    brick.Width = 48;
    brick.Height = 16;
    return brick;
}

std::vector<std::pair<std::string, std::string>> Seeds()
{
    std::vector<ObjectTemplate> bricks = {Brick("aa", 1, 100, 60),
                                          Brick("bb", 15, 148, 60, "ups_thru"),
                                          Brick("ff", 3, 196, 60, "random")};
    ObjectTemplate ball = Named("templateballsmall", "IMAGE_SMALLBALL");
    ball.FrameCount = 8;
    ball.FrameLoop = ObjectTemplate::LOOP_RESTART;
    ball.FrameStep = 1;
    ball.FrameDelay = 3;
    ObjectTemplate fade = Named("templatehitexplode", "IMAGE_HITEXPLODE");
    fade.AlphaStep = -25;
    fade.DrawType = 1;
    std::string level = LevelBytes(1, bricks);
    std::string longText = levelfixture::Records({Named(std::string(254, 'n'))});
    std::string overLimit = levelfixture::Records({Named("x")});
    // Damages a finished record at a fixed place ahead of the name's text, so a change to the
    // fields written before the name would move what this byte hits.
    overLimit[18] = (char)0xFF;
    // The count promises far more records than the single one that follows, so the read must fail
    // when the data runs out.
    std::string hugeCount = LevelBytes(2, 0x7FFFFFFF, {Brick("cc", 18, 10, 30)});
    std::vector<ObjectTemplate> nowhere = bricks;
    nowhere[1].X = std::numeric_limits<float>::quiet_NaN();
    std::vector<ObjectTemplate> offField = bricks;
    offField[0].X = 830;
    ObjectTemplate endless = fade;
    endless.Height = -std::numeric_limits<float>::infinity();
    return {
        {"level_three_bricks", kLevelReader + level},
        {"level_cut_short", kLevelReader + level.substr(0, level.size() - 30)},
        {"level_huge_count", kLevelReader + hugeCount},
        {"level_empty_set3", kLevelReader + LevelBytes(3, {})},
        {"level_not_finite", kLevelReader + LevelBytes(1, nowhere)},
        {"level_bytes_after_records", kLevelReader + level + "notes"},
        {"level_records_after_none", kLevelReader + LevelBytes(1, 0, bricks)},
        {"level_must_go_off_field", kLevelReader + LevelBytes(1, offField)},
        {"templates_not_finite", kTemplateReader + TemplateBytes({ball, endless})},
        {"templates_two", kTemplateReader + TemplateBytes({ball, fade})},
        {"templates_text_over_limit", kTemplateReader + TemplateBytes(1, {}) + overLimit},
        {"record_long_name", kRecordReader + longText},
        {"record_zero_in_text",
         kRecordReader + levelfixture::Records({Named(std::string("ab\0cd", 5))})},
    };
}

}  // namespace

TEST(LevelRecordCorpusTest, SeedsReadAsIntended)
{
    const char* out = std::getenv("VELL_LEVEL_CORPUS_OUT");
    for (const auto& seed : Seeds()) {
        std::istringstream in(seed.second.substr(1), std::ios::binary);
        GameLevelData data;
        bool whole = seed.second[0] == kLevelReader ? data.ReadLevelFrom(in)
                     : seed.second[0] == kTemplateReader
                         ? data.ReadTemplatesFrom(in)
                         : ObjectRecord::Read(in, *data.NewObject());
        // A seed not listed here is expected to read whole, so a new damaged seed must be added.
        bool refused =
            seed.first == "templates_text_over_limit" || seed.first == "level_cut_short" ||
            seed.first == "level_huge_count" || seed.first == "level_not_finite" ||
            seed.first == "level_records_after_none" || seed.first == "templates_not_finite";
        EXPECT_EQ(!refused, whole) << seed.first;
        if (out != nullptr) {
            // The folder must exist already, since an ofstream creates files but not folders.
            std::ofstream file(std::string(out) + "/" + seed.first, std::ios::binary);
            file << seed.second;
        }
    }
}
