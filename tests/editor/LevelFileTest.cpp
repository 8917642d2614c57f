// The editor's level files: the writer's bytes, reading back, the safe
// replacement of an old file, hostile files, and the game reading what the
// editor wrote.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <limits>
#include <fstream>
#include <sstream>
#include <vector>

#include "EditorFixture.h"
#include "common/AnimatedBackground.h"
#include "common/ObjectRecord.h"
#include "editor/app/EditorResources.h"
#include "editor/board/NoticeDialog.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "framework/media/MemoryImage.h"
#include "framework/media/ResourceManager.h"
#include "framework/widgets/Checkbox.h"
#include "game/level/GameLevelData.h"
#include "tests/game_core/FreshProcess.h"

using namespace Tessarine;
using namespace Common;

namespace {

// The game has a level data of its own, read back in one test.
Corvenal::EditorLevelData& editorLevel = Corvenal::gLevelData;

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// string, so a comparison fails on the content and not with an error about the file.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Copies the four bytes because the offset need not be aligned for an int. The offset is not
// checked: callers must know that four bytes follow it, which is why the tests first assert the
// length.
int32_t Int32At(const std::string& bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// The bytes are in the machine's own order, as in Int32At. The tests use it to build headers, a
// set followed by a count, that the level writer would not produce.
std::string Int32Bytes(int32_t value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

// The text of the notice on show; "" when none is.
std::string NoticeText()
{
    // The dialog is looked up through the global application pointer, so it must be called while
    // the fixture's application exists. A notice stays on show until dismissed, and tests that
    // check several saves or opens dismiss it in between.
    Vell::Dialog* notice = Vell::gVellApp->FindDialog(Corvenal::NoticeDialog::kDialogId);
    return notice != nullptr ? notice->mDialogLines : "";
}

class LevelFileTest : public EditorFixture {
protected:
    // Places bricks A, B and C; B gets a power-up and then loses its brick.
    void PlaceThree()
    {
        PickTemplate(kBrickTemplateX);
        a = PlaceAt(100, 100);
        // The picked template stays current after a placement, so both B and C come from the
        // second one.
        PickTemplate(kSecondBrickTemplateX);
        b = PlaceAt(200, 100);
        c = PlaceAt(300, 150);
        PickTemplate(kPowerTemplateX);
        // The point (305, 155) lies in C's box, 300 to 340 by 150 to 170. With a power-up template
        // current, the click gives that brick the power-up instead of placing another. B is still
        // there when this helper ends, and tests that want it gone remove it themselves.
        LeftClick(305, 155);
        ASSERT_EQ("ups_fireball", c->PowerUp);
    }
    // The level data holds the bricks these point to, and opening a level replaces them. Tests
    // that need a brick's values for a new file copy or encode them before opening it.
    ObjectTemplate* a = nullptr;
    ObjectTemplate* b = nullptr;
    ObjectTemplate* c = nullptr;
};

TEST_F(LevelFileTest, TheWriterPutsSetCountAndTheBricksRecordsInPlacingOrder)
{
    PlaceThree();
    PickTemplate(kBrickTemplateX);
    // The point lies in B's box, 200 to 240 by 100 to 120, so A and C remain.
    RightClick(205, 105);  // B removed
    // Objects that are not bricks are not counted as bricks, but they are
    // written: whatever the level holds goes into its file.
    ObjectTemplate* shortName = editorLevel.NewObject();
    shortName->Name = "bri";
    ObjectTemplate* paddle = editorLevel.NewObject();
    paddle->Name = "paddlemiddle";
    // "bri" is too short to be a brick's name and "paddlemiddle" has another beginning, so the
    // count covers A and C while the file's own count will be 4.
    EXPECT_EQ(2, editorLevel.CountBricks());

    const std::string bytes = editorLevel.EncodeLevel(board->TemplateSet);
    // A record is a fixed part plus the characters of its four texts. A carries no power-up, so
    // that text adds nothing here.
    const size_t recordA =
        ObjectRecord::kFixedBytes + a->Name.size() + a->ImageName.size() + a->TemplateName.size();
    // This holds because the other texts of A and C are equally long, as brick_aa_001 and
    // brick_bb_015 are. C's record is then longer by the 12 characters of its power-up. Templates
    // with names of unequal length would need a sum of their own.
    const size_t recordC = recordA + std::strlen("ups_fireball");
    const std::string others = ObjectRecord::Encode(*shortName) + ObjectRecord::Encode(*paddle);
    ASSERT_EQ(8 + recordA + recordC + others.size(), bytes.size());
    EXPECT_EQ(1, Int32At(bytes, 0));
    // The count covers every record, bricks or not: A, C and the two other objects.
    EXPECT_EQ(4, Int32At(bytes, 4));
    EXPECT_EQ(ObjectRecord::Encode(*a), bytes.substr(8, recordA));
    EXPECT_EQ(ObjectRecord::Encode(*c), bytes.substr(8 + recordA, recordC));
    EXPECT_EQ(others, bytes.substr(8 + recordA + recordC));
    // The power-up text is last of the four, with its length just before.
    const size_t powerUpLength =
        8 + 22 + a->Name.size() + 4 + a->ImageName.size() + 4 + a->TemplateName.size();
    // A's record starts at 8. Its first 22 bytes are 18 of fixed data and the name's 4-byte
    // length, and the image and template texts each have a 4-byte length before them. The sum
    // therefore lands on the length of the fourth text.
    EXPECT_EQ(0, Int32At(bytes, powerUpLength)) << "A carries no power-up";
}

TEST_F(LevelFileTest, AnEmptyLevelIsEightBytes)
{
    const std::string path = folder.Path("empty.lvq");
    // The set is the caller's argument and need not be the one in use: set 1 or none may be on the
    // board, yet the header says 3.
    ASSERT_TRUE(editorLevel.WriteLevel(path, 3));
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(8u, bytes.size());
    EXPECT_EQ(3, Int32At(bytes, 0));
    EXPECT_EQ(0, Int32At(bytes, 4));
}

TEST_F(LevelFileTest, ARecordReadBackEqualsTheWrittenObjectInEveryStoredField)
{
    ObjectTemplate written = MakeObject("brick_ee_004", 12.5f, -3.25f, 41, 19);
    // Zero and 2 are stored on purpose, so that a reader that forces either field to 1 would be
    // noticed. ReadRecord must keep them, whereas opening a level on the board sets both to 1.
    written.Active = 0;
    written.Visible = 2;
    written.TemplateName = "templatebrick_ee_004";
    written.PowerUp = "random";
    written.DrawType = 1;
    // The ten fields get the different values -7 to 2, so a reader that takes two of them in
    // another order than the writer cannot go unnoticed.
    int next = -7;
    for (int* field : {&written.AlphaLoop, &written.Alpha, &written.AlphaMax, &written.AlphaStep,
                       &written.AlphaDelay, &written.FrameLoop, &written.Frame, &written.FrameCount,
                       &written.FrameStep, &written.FrameDelay})
        *field = next++;
    std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
    Corvenal::EditorLevelData::WriteRecord(stream, &written);
    ObjectTemplate read;
    ASSERT_TRUE(Corvenal::EditorLevelData::ReadRecord(stream, &read));
    // Comparing the encoded forms covers what a record stores and leaves out members that exist
    // only in memory, such as the picture pointer.
    EXPECT_EQ(ObjectRecord::Encode(written), ObjectRecord::Encode(read));
    EXPECT_EQ("random", read.PowerUp);
    EXPECT_FLOAT_EQ(-3.25f, read.Y);
}

TEST_F(LevelFileTest, OpeningALevelSelectsItsSetAndShowsEveryBrick)
{
    PlaceThree();
    const std::string path = folder.Path("three.lvq");
    ObjectTemplate hidden = *a;
    // A record stored as inactive and invisible. The editor must still show it, or the designer
    // could not see or change a brick that the file holds.
    hidden.Active = 0;
    hidden.Visible = 0;
    std::ostringstream out(std::ios::binary);
    // The first 2 is the set and the second the number of records.
    ObjectRecord::WriteInt32(out, 2);
    ObjectRecord::WriteInt32(out, 2);
    ObjectRecord::Write(out, hidden);
    ObjectRecord::Write(out, *c);
    folder.WriteText("three.lvq", out.str());
    // Mode 1 is set beforehand so that the mode 2 found after opening can only come from the
    // level's set.
    gAnimatedBackground.SetMode(1);

    ASSERT_TRUE(board->OpenLevelFile(path));
    EXPECT_EQ(2, board->TemplateSet);
    EXPECT_EQ(2, gAnimatedBackground.Mode);
    EXPECT_EQ("templatebrick_cc_018", editorLevel.Templates.front()->Name);
    ASSERT_EQ(2u, editorLevel.Objects.size());
    for (ObjectTemplate* o : editorLevel.Objects) {
        EXPECT_EQ(1, o->Active);
        EXPECT_EQ(1, o->Visible);
    }
    EXPECT_EQ("ups_fireball", editorLevel.Objects.back()->PowerUp);
    // The last object read becomes the selection, here the copy of C.
    EXPECT_EQ(editorLevel.Objects.back(), editorLevel.Selection);
    EXPECT_EQ(2, editorLevel.CountBricks());
}

// A set other than 1 to 3 has no template file: nothing is read for it, so
// the palette is empty and the backdrop stays, but the level keeps its set,
// and saved unchanged it comes back byte for byte.
TEST_F(LevelFileTest, ALevelWithASetOutside1To3KeepsItsSetAndSavesUnchanged)
{
    ObjectTemplate brick = MakeObject("brick_aa_001", 10, 10, 40, 20);
    brick.TemplateName = "templatebrick_aa_001";
    // Besides a large value, these are the neighbours of the valid range, 0 and 4, and a negative
    // one.
    for (int set : {99, 0, 4, -1}) {
        SCOPED_TRACE(set);
        // The pass before left an unusual set and an empty palette, so each one starts again from
        // set 1. The wrapper is needed because a fatal failure inside a helper ends only the
        // helper.
        ASSERT_NO_FATAL_FAILURE(SelectFirstSet());
        const std::string level = LevelFile::EncodeLevel(set, std::vector<ObjectTemplate>{brick});
        gAnimatedBackground.SetMode(1);
        ASSERT_TRUE(board->OpenLevelFile(folder.WriteText("other.lvq", level)));
        EXPECT_EQ(set, board->TemplateSet);
        EXPECT_EQ(1, gAnimatedBackground.Mode);
        EXPECT_TRUE(editorLevel.Templates.empty());
        EXPECT_EQ(nullptr, editorLevel.CurrentTemplate);
        ASSERT_EQ(1u, editorLevel.Objects.size());
        ASSERT_TRUE(board->SaveLevelFile(folder.Path("saved.lvq")));
        EXPECT_EQ(level, ReadBytes(folder.Path("saved.lvq")));
    }
    // An empty file name is how the board says that a set has no templates.
    EXPECT_EQ("", board->TemplateSetFile(4));
    // The box of set 1, still ticked, switches back to set 1 and its palette.
    EXPECT_TRUE(board->mSetBoxes[0]->IsTicked());
    // The default answer, KeepCurrentSet, would leave the unusual set in place.
    board->ScriptedAnswer = Corvenal::EditorApp::SwitchWithoutSaving;
    board->CheckboxChecked(Corvenal::EditorBoard::SetBox1, true);
    // The counter runs over the whole test, so 1 also shows that none of the four openings or
    // saves above asked anything.
    EXPECT_EQ(1, board->Prompts);
    EXPECT_EQ(1, board->TemplateSet);
    EXPECT_EQ(4u, editorLevel.Templates.size());
}

TEST_F(LevelFileTest, HostileLevelFilesLeaveTheLevelAsItWas)
{
    PlaceThree();
    std::ostringstream good(std::ios::binary);
    // The files name set 2 while set 1 is in use. If a refused file had already switched the set,
    // the check of TemplateSet in the loop would show it.
    ObjectRecord::WriteInt32(good, 2);
    ObjectRecord::WriteInt32(good, 1);
    ObjectRecord::Write(good, *a);
    const std::string whole = good.str();

    // Eighteen bytes stand before the name's length in a record. The length then claims 2147483632
    // characters where 64 follow, so a reader must not reserve room on its word.
    std::string hugeText = Int32Bytes(2) + Int32Bytes(1) + std::string(18, '\0') +
                           Int32Bytes(0x7FFFFFF0) + std::string(64, 'x');
    // One character above the limit of 254, with all 255 present, so the name itself is not cut
    // short.
    std::string longText = Int32Bytes(2) + Int32Bytes(1) + std::string(18, '\0') + Int32Bytes(255) +
                           std::string(255 + 3 * 4 + 44, 'x');
    ObjectTemplate placed = *a;
    placed.X = std::numeric_limits<float>::quiet_NaN();
    const std::string nowhere = ObjectRecord::Encode(placed);
    // Taken afresh from A so that the not-a-number position does not carry over and each record
    // has a single defect.
    placed = *a;
    placed.Width = std::numeric_limits<float>::infinity();
    const std::string endless = ObjectRecord::Encode(placed);
    // The header of 8 bytes is dropped, which leaves A's record a hundred times over.
    std::string hundredRecords;
    for (int i = 0; i < 100; ++i)
        hundredRecords += whole.substr(8);
    // The bytes look random but come from a formula, so each run tests the same file: i = 0 gives
    // 13 >> 3 = 1, and i = 1 gives 7932 >> 3 = 991, stored as its low byte 223.
    std::string randomBytes;
    for (int i = 0; i < 300; ++i)
        randomBytes.push_back(static_cast<char>((i * 7919 + 13) >> 3));
    // The cuts fall in different places: 6 bytes end inside the count, and 40 bytes end after ten
    // characters of the name (8 of header, 22 before the text). A record after a count of 0 is
    // refused, although extra bytes after counted records are accepted at the end of this test.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"half a header", whole.substr(0, 6)},
        {"a record cut in its texts", whole.substr(0, 40)},
        {"a record missing its last int", whole.substr(0, whole.size() - 1)},
        {"a huge text length", hugeText},
        {"a text longer than 254", longText},
        {"a huge count", Int32Bytes(2) + Int32Bytes(0x7FFFFFFF) + whole.substr(8)},
        {"a count one beyond the records", Int32Bytes(2) + Int32Bytes(2) + whole.substr(8)},
        {"a count far above the records", Int32Bytes(2) + Int32Bytes(100000) + hundredRecords},
        {"a negative count", Int32Bytes(3) + Int32Bytes(-4)},
        {"random bytes", randomBytes},
        {"a record after a count of 0", Int32Bytes(2) + Int32Bytes(0) + whole.substr(8)},
        {"a position that is not a number", Int32Bytes(2) + Int32Bytes(1) + nowhere},
        {"an infinite size", Int32Bytes(2) + Int32Bytes(1) + endless},
    };
    // The encoded level stands for the whole state of the bricks, so one comparison after each
    // refusal shows that nothing was replaced, moved or dropped halfway.
    const std::string before = editorLevel.EncodeLevel(board->TemplateSet);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases use the same file name. A notice left from the case before would match the
        // expected beginning even if this one showed none.
        app->DismissDialog(Corvenal::NoticeDialog::kDialogId);
        folder.WriteText("hostile.lvq", c.bytes);
        EXPECT_FALSE(board->OpenLevelFile(folder.Path("hostile.lvq")));
        EXPECT_EQ(before, editorLevel.EncodeLevel(board->TemplateSet));
        EXPECT_EQ(1, board->TemplateSet);
        EXPECT_EQ(3u, editorLevel.Objects.size());
        EXPECT_THAT(NoticeText(), ::testing::StartsWith("Could not read level hostile.lvq: "));
    }
    app->DismissDialog(Corvenal::NoticeDialog::kDialogId);
    EXPECT_FALSE(board->OpenLevelFile(folder.Path("missing.lvq")));
    EXPECT_EQ(before, editorLevel.EncodeLevel(board->TemplateSet));
    EXPECT_EQ("Could not read level missing.lvq: the file cannot be opened.", NoticeText());
    app->DismissDialog(Corvenal::NoticeDialog::kDialogId);
    folder.WriteText("hostile.lvq", Int32Bytes(2) + Int32Bytes(1) + nowhere);
    EXPECT_FALSE(board->OpenLevelFile(folder.Path("hostile.lvq")));
    EXPECT_EQ("Could not read level hostile.lvq: a position or size is not a finite number.",
              NoticeText());
    app->DismissDialog(Corvenal::NoticeDialog::kDialogId);
    // A count of 2147483647 over a hundred good records is reported as a short file, so the count
    // alone brings neither another message nor a failed allocation.
    folder.WriteText("hostile.lvq", Int32Bytes(2) + Int32Bytes(0x7FFFFFFF) + hundredRecords);
    EXPECT_FALSE(board->OpenLevelFile(folder.Path("hostile.lvq")));
    EXPECT_EQ("Could not read level hostile.lvq: the file is cut short.", NoticeText());
    // The file read whole is taken, without a notice, and so is one with
    // bytes after its records.
    for (const std::string& bytes : {whole, whole + "x"}) {
        app->DismissDialog(Corvenal::NoticeDialog::kDialogId);
        folder.WriteText("good.lvq", bytes);
        EXPECT_TRUE(board->OpenLevelFile(folder.Path("good.lvq")));
        EXPECT_EQ(1u, editorLevel.Objects.size());
        EXPECT_EQ("", NoticeText());
    }
}

TEST_F(LevelFileTest, ALevelWithoutRecordsLeavesTheLastTemplateOfItsSetSelected)
{
    PlaceThree();
    // Just the eight header bytes: set 2 and no records. This is a valid level, unlike a count of
    // 0 with a record behind it.
    folder.WriteText("none.lvq", Int32Bytes(2) + Int32Bytes(0));
    ASSERT_TRUE(board->OpenLevelFile(folder.Path("none.lvq")));
    EXPECT_TRUE(editorLevel.Objects.empty());
    ASSERT_FALSE(editorLevel.Templates.empty());
    // With no object to select, the selection stays where loading the templates leaves it, on the
    // last one.
    EXPECT_EQ(editorLevel.Templates.back(), editorLevel.Selection);
    // A set without a template file leaves nothing to select.
    folder.WriteText("none.lvq", Int32Bytes(7) + Int32Bytes(0));
    ASSERT_TRUE(board->OpenLevelFile(folder.Path("none.lvq")));
    EXPECT_TRUE(editorLevel.Objects.empty());
    EXPECT_EQ(nullptr, editorLevel.Selection);
}

TEST_F(LevelFileTest, AFailedWriteKeepsTheOldFile)
{
    PlaceThree();
    const std::string path = folder.Path("kept.lvq");
    folder.WriteText("kept.lvq", "old level");
    // Something in the way of the temporary file makes the write fail.
    ASSERT_EQ(0, mkdir((path + ".tmp").c_str(), 0755));
    // A folder now has the temporary file's name, so that file cannot be created. The old level
    // survives because the new bytes go to the temporary file first and replace the old one only
    // when they are written.
    EXPECT_FALSE(board->SaveLevelFile(path));
    EXPECT_EQ("old level", ReadBytes(path));
    EXPECT_EQ("Could not save level kept.lvq: the file could not be written.", NoticeText());
    rmdir((path + ".tmp").c_str());
    // The same path works once the folder is gone, which ties the failure above to the temporary
    // file and not to the level or its path.
    EXPECT_TRUE(editorLevel.WriteLevel(path, 1));
    EXPECT_EQ(editorLevel.EncodeLevel(1), ReadBytes(path));
    struct stat info;
    EXPECT_NE(0, stat((path + ".tmp").c_str(), &info)) << "no temporary file is left";
}

// The save would replace the file by a rename, which passes over the
// file's read-only mark; the mark is the designer's and is kept.
TEST_F(LevelFileTest, AReadOnlyLevelFileIsNotReplaced)
{
    PlaceThree();
    const std::string path = folder.Path("locked.lvq");
    folder.WriteText("locked.lvq", "old level");
    ASSERT_EQ(0, chmod(path.c_str(), 0444));
    EXPECT_FALSE(board->SaveLevelFile(path));
    EXPECT_EQ("old level", ReadBytes(path));
    EXPECT_EQ("Could not save level locked.lvq: the file is read-only.", NoticeText());
    // Giving back the write permission lets the same save succeed, so the refusal depended on the
    // file's mode alone.
    chmod(path.c_str(), 0644);
    app->DismissDialog(Corvenal::NoticeDialog::kDialogId);
    EXPECT_TRUE(board->SaveLevelFile(path));
    EXPECT_EQ(editorLevel.EncodeLevel(board->TemplateSet), ReadBytes(path));
    EXPECT_EQ("", NoticeText());
}

// The extremes a file read whole can hold (positions and sizes finite, the
// pictures not the program's): the game plays such a level and the editor
// opens it, animating and drawing it, without undefined arithmetic (the
// sanitizer build checks).
TEST_F(LevelFileTest, ALevelWithExtremeValuesPlaysInTheGameAndOpensInTheEditor)
{
    // The position lies far outside the int range, where converting a float to int is undefined,
    // and the smallest positive width meets an almost maximal height.
    ObjectTemplate wild = MakeObject("brick_aa_001", 1.0e30f, -std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::denorm_min(), 3.0e38f);
    // Adding the step to the frame directly would overflow an int, and the frame count is negative
    // as well.
    wild.Frame = INT_MAX;
    wild.FrameStep = INT_MAX;
    wild.FrameCount = INT_MIN;
    wild.FrameLoop = ObjectTemplate::LOOP_BACK_AND_FORTH;
    wild.FrameDelay = INT_MIN;
    wild.Alpha = INT_MAX;
    wild.AlphaMax = INT_MIN;
    // INT_MIN has no positive counterpart in an int, so code that turns an animation round by
    // negating its step would overflow. The second brick takes that path with its back-and-forth
    // loop.
    wild.AlphaStep = INT_MIN;
    wild.AlphaLoop = ObjectTemplate::LOOP_RESTART;
    wild.AlphaDelay = 1;
    wild.PowerUp = "ups_thru";
    ObjectTemplate near = wild;
    near.Name = "brick_aa_002";
    // The largest float below 2 to the 31st. It still fits an int, but adding more than 127 to it
    // does not, so it gets past a check made before the addition. The Y below is exactly INT_MIN.
    near.X = 2147483520.0f;
    near.Y = -2147483648.0f;
    near.AlphaLoop = ObjectTemplate::LOOP_BACK_AND_FORTH;
    near.FrameLoop = 9;
    const std::string path = folder.WriteText("wild.lvq", LevelFile::EncodeLevel(1, {wild, near}));

    std::vector<DWORD> pixels(16 * 16, 0);
    Vell::MemoryImage screen(nullptr);
    screen.SetBits(pixels.data(), 16, 16);
    Vell::MemoryImage cels(nullptr);
    cels.SetBits(pixels.data(), 8, 4);
    // Two columns over a width of 8 make cels 4 pixels wide, so the extreme frame numbers have
    // real cels to be matched against.
    cels.mNumCols = 2;

    GameLevelData game;
    ASSERT_TRUE(game.ReadLevel(path));
    ASSERT_EQ(2u, game.Objects.size());
    // The fixture loads no pictures, and without one there would be no cel to pick or draw. Both
    // levels therefore borrow the local image.
    for (ObjectTemplate* o : game.Objects)
        o->Image = &cels;
    // Many updates let the delays run out and the loops turn round or restart, which a single
    // update might not reach.
    for (int update = 0; update < 300; ++update) {
        game.AnimateObjects();
        Vell::Graphics g(&screen);
        for (ObjectTemplate* o : game.Objects) {
            o->Draw(&g, 0.0f, 0.0f);
            o->DrawPrecise(&g, o->X, o->Y);
        }
    }

    ASSERT_TRUE(board->OpenLevelFile(path));
    ASSERT_EQ(2u, editorLevel.Objects.size());
    for (ObjectTemplate* o : editorLevel.Objects)
        o->Image = &cels;
    for (int update = 0; update < 300; ++update) {
        editorLevel.AnimateAll();
        Vell::Graphics g(&screen);
        editorLevel.DrawObjects(&g);
    }
    EXPECT_EQ(2, editorLevel.CountBricks());
    // The editor's level outlives this function while the image is a local of it, so the pointers
    // are cleared before they dangle. The game's level is declared after the image and is
    // destroyed first.
    for (ObjectTemplate* o : editorLevel.Objects)
        o->Image = nullptr;
}

TEST_F(LevelFileTest, TheGameReadsTheEditorsLevelWithTheSameBricks)
{
    PlaceThree();
    PickTemplate(kBrickTemplateX);
    RightClick(205, 105);  // B removed
    const std::string path = folder.Path("played.lvq");
    ASSERT_TRUE(editorLevel.WriteLevel(path, board->TemplateSet));

    GameLevelData game;
    // Mode 0 beforehand makes sure that the mode 1 found below was set by reading the level.
    gAnimatedBackground.SetMode(0);
    ASSERT_TRUE(game.ReadLevel(path));
    EXPECT_EQ(1, gAnimatedBackground.Mode);
    // The order of placing is the order in the file, and B is missing from it.
    const ObjectTemplate* placedObjects[] = {a, c};
    ASSERT_EQ(2u, game.Objects.size());
    size_t index = 0;
    for (ObjectTemplate* read : game.Objects) {
        const ObjectTemplate* placedOne = placedObjects[index++];
        EXPECT_EQ(placedOne->Name, read->Name);
        EXPECT_EQ(placedOne->TemplateName, read->TemplateName);
        EXPECT_EQ(placedOne->ImageName, read->ImageName);
        EXPECT_EQ(placedOne->PowerUp, read->PowerUp);
        // Coordinates are compared exactly, because the file stores the floats' own bytes and
        // nothing is rounded on the way.
        EXPECT_EQ(placedOne->X, read->X);
        EXPECT_EQ(placedOne->Y, read->Y);
        EXPECT_EQ(placedOne->Width, read->Width);
        EXPECT_EQ(placedOne->Height, read->Height);
        EXPECT_EQ(1, read->Active);
    }
    EXPECT_EQ("brick_bb_015", game.Objects.back()->Name) << "C came from the second template";
    EXPECT_EQ("ups_fireball", game.Objects.back()->PowerUp);
}

// Bricks placed on one another, as quick clicks on a brick's corner place
// them, make a level of thousands: the editor saves it, and both programs
// read every brick of it back.
TEST_F(LevelFileTest, ALevelOfThousandsOfPlacedBricksOpensInTheEditorAndTheGame)
{
    const int kBricks = 5000;
    const int kRows = 12;  // rows 20 px apart: a click on a row is on bricks' edges
    PickTemplate(kBrickTemplateX);
    for (int i = 0; i < kBricks; ++i) {
        // The first 2500 bricks come from one template and the rest from the other, so the last
        // brick's name at the end shows that the order was kept.
        if (i == kBricks / 2)
            PickTemplate(kSecondBrickTemplateX);
        // X runs from 1 to 760, so a brick 40 wide ends at 800 at most, and Y runs from 20 to 240.
        // Brick 0 is at (1, 20), brick 11 at (78, 240) and brick 12 at (85, 20). Each pair returns
        // after 2280 bricks, so later ones lie exactly on earlier ones.
        ASSERT_NE(nullptr, PlaceAt(1 + (i * 7) % 760, 20 * (1 + i % kRows))) << "brick " << i;
    }
    const std::string placed = editorLevel.EncodeLevel(board->TemplateSet);
    // Copies, not pointers: the clear button below empties the level before the game's bricks are
    // compared with these.
    std::vector<ObjectTemplate> placedObjects;
    for (const ObjectTemplate* o : editorLevel.Objects)
        placedObjects.push_back(*o);
    const std::string path = folder.Path("many.lvq");
    ASSERT_TRUE(board->SaveLevelFile(path));
    EXPECT_EQ("", NoticeText());
    // Compared whole, not printed: a megabyte of bytes says nothing.
    ASSERT_TRUE(placed == ReadBytes(path)) << "the file is not the level placed";

    // The level is emptied first, so the bricks counted after opening must come from the file.
    board->ButtonReleased(Corvenal::EditorBoard::ClearButton);
    ASSERT_EQ(0, editorLevel.CountBricks());
    EXPECT_TRUE(board->OpenLevelFile(path));
    EXPECT_EQ("", NoticeText());
    EXPECT_EQ(kBricks, editorLevel.CountBricks());
    EXPECT_TRUE(placed == editorLevel.EncodeLevel(board->TemplateSet))
        << "the level opened is not the level placed";

    GameLevelData game;
    gAnimatedBackground.SetMode(0);
    std::string why;
    ASSERT_TRUE(game.ReadLevel(path, &why)) << why;
    EXPECT_EQ(1, gAnimatedBackground.Mode);
    ASSERT_EQ(placedObjects.size(), game.Objects.size());
    size_t index = 0;
    for (const ObjectTemplate* read : game.Objects) {
        const ObjectTemplate& placedOne = placedObjects[index++];
        // A fatal check stops at the first difference instead of printing thousands. The index has
        // already been advanced, so the message numbers the bricks from 1.
        ASSERT_EQ(placedOne.Name, read->Name) << "brick " << index;
        ASSERT_EQ(placedOne.X, read->X) << "brick " << index;
        ASSERT_EQ(placedOne.Y, read->Y) << "brick " << index;
    }
    EXPECT_EQ("brick_bb_015", game.Objects.back()->Name);
}

TEST_F(LevelFileTest, TheSampleCustomLevelsOfTheDataTreeOpen)
{
    const std::string customFolder = std::string(VELL_DATA_TREE) + "/custom/";
    const char* samples[] = {"Sampler.lvq", "Crossfire.lvq", "Vortex Garden.lvq"};
    struct stat info;
    // Only the first sample decides whether to skip. With a tree in place, a missing second or
    // third sample makes the test fail.
    if (stat((customFolder + samples[0]).c_str(), &info) != 0)
        GTEST_SKIP() << "no generated data tree at " << customFolder;
    // Templates are read from this folder, and the fixture's own small sets would not be those the
    // samples were made for.
    board->DataFolder = std::string(VELL_DATA_TREE) + "/";
    for (const char* sample : samples) {
        SCOPED_TRACE(sample);
        ASSERT_TRUE(board->OpenLevelFile(customFolder + sample));
        EXPECT_GT(editorLevel.CountBricks(), 0);
        EXPECT_FALSE(editorLevel.Templates.empty()) << "its template set was read";
        // What was opened saves to the same bricks.
        const std::string copy = folder.Path("copy.lvq");
        ASSERT_TRUE(editorLevel.WriteLevel(copy, board->TemplateSet));
        // Both files are read into separate objects without going through the board, so the
        // comparison does not depend on what opening a level changes.
        Corvenal::LevelFile original;
        Corvenal::LevelFile saved;
        ASSERT_TRUE(Corvenal::EditorLevelData::ReadLevel(customFolder + sample, original));
        ASSERT_TRUE(Corvenal::EditorLevelData::ReadLevel(copy, saved));
        EXPECT_EQ(original.TemplateSet, saved.TemplateSet);
        ASSERT_EQ(original.Objects.size(), saved.Objects.size());
        for (size_t i = 0; i < saved.Objects.size(); ++i) {
            EXPECT_EQ(original.Objects[i]->Name, saved.Objects[i]->Name);
            EXPECT_EQ(original.Objects[i]->X, saved.Objects[i]->X);
            EXPECT_EQ(original.Objects[i]->PowerUp, saved.Objects[i]->PowerUp);
        }
    }
}

TEST_F(LevelFileTest, TheEditorsFinishedOnceAnimationRestsOnItsLastCel)
{
    ObjectTemplate* o = editorLevel.NewObject();
    EXPECT_EQ(0, o->Frame) << "the editor starts objects on cel 0";
    o->FrameCount = 5;
    o->FrameStep = 1;
    o->FrameDelay = 1;
    o->FrameLoop = ObjectTemplate::LOOP_ONCE;
    // From cel 0, one cel forward per update reaches 4, the last of five, well before the ten
    // updates are over. The remaining updates must leave it there and keep the object active.
    for (int i = 0; i < 10; ++i)
        editorLevel.AnimateAll();
    EXPECT_EQ(4, o->Frame);
    EXPECT_EQ(1, o->Active);
}

// A level written by another tool holds records of every kind: bricks named
// in another letter case, objects that are no bricks, odd names, power-ups
// the editor has no badge for, pictures it lacks. Opened and saved unchanged,
// its file comes back byte for byte, but for what followed its records.
TEST_F(LevelFileTest, WhatIsOpenedIsSavedBackByteForByte)
{
    std::vector<ObjectTemplate> records;
    // The returned reference points into the vector and may dangle after the next add. Each one is
    // therefore used in its own statement, and the one kept by name belongs to the last record.
    auto add = [&records](const std::string& name, float x, float y) -> ObjectTemplate& {
        records.push_back(MakeObject(name, x, y, 40, 20));
        records.back().TemplateName = "template" + name;
        return records.back();
    };
    add("brick_aa_001", 100, 100).PowerUp = "ups_fireball";
    add("brick_bb_015", 140.5f, 100.25f);
    add("brick_aa_002", 180, 100).PowerUp = "random";
    add("Brick_AA_005", 220, 100);
    // Negative zero equals zero when compared as a number but has other bytes, so a save that
    // normalised it would be caught by the final comparison.
    add("BRICK_cc_018", -0.0f, 599.75f).PowerUp = "UPS_THRU";
    add("paddlemiddle", 350, 560).TemplateName = "";
    add("bri", 1.0e30f, -7);
    add("", 0, 0).ImageName = "";
    ObjectTemplate& animated = add("brick_ee_004", 260, 120);
    animated.ImageName = "IMAGE_NOT_THE_EDITORS";
    animated.DrawType = 1;
    animated.AlphaLoop = ObjectTemplate::LOOP_BACK_AND_FORTH;
    animated.Alpha = 200;
    animated.AlphaStep = -5;
    animated.AlphaDelay = 3;
    animated.FrameLoop = ObjectTemplate::LOOP_RESTART;
    animated.Frame = 2;
    animated.FrameCount = 4;
    animated.FrameStep = 1;
    animated.FrameDelay = 6;
    const std::string level = LevelFile::EncodeLevel(2, records);
    // The text after the records is accepted on opening but is not part of the level, so the saved
    // file is compared with the bytes before it.
    const std::string opened = folder.WriteText("other.lvq", level + "tool's own notes");

    ASSERT_TRUE(board->OpenLevelFile(opened));
    // The three aa and bb names, the two in other letter cases and the animated one make six. The
    // paddle, "bri" and the nameless object are not counted, but they are saved.
    EXPECT_EQ(6, editorLevel.CountBricks()) << "every brick the game plays is counted";
    ASSERT_TRUE(board->SaveLevelFile(folder.Path("saved.lvq")));
    EXPECT_EQ(level, ReadBytes(folder.Path("saved.lvq")));
}

// Binds the editor's own pictures from the data tree, as the editor does at
// start; false, with the test failed, when they do not load.
bool BindTheEditorsPictures(Corvenal::EditorApp* app)
{
    char previous[4096] = {};
    // The manifest's path is relative to the data tree, so the process must stand there while
    // loading. On failure the working folder has not changed and nothing needs undoing.
    if (getcwd(previous, sizeof previous) == nullptr || chdir(VELL_DATA_TREE) != 0)
        return false;
    // The order matters: the manifest names the group, the group loads the pictures, and binding
    // needs them loaded. The first failure stops the chain.
    const bool bound = app->mResourceManager->ReadManifestFile("properties/editorresources.xml") &&
                       app->mResourceManager->LoadGroup("Init") &&
                       Corvenal::BindInitResources(app->mResourceManager);
    EXPECT_TRUE(bound) << app->mResourceManager->FirstErrorText();
    // The chdir stands on the left so that it runs even when binding failed. With the operands
    // swapped, a failure would leave the process in the data tree.
    return chdir(previous) == 0 && bound;
}

bool HasDataTree()
{
    struct stat info;
    // The manifest stands for the whole generated tree. The two literals are joined at compile
    // time, so VELL_DATA_TREE must be a string literal.
    return stat(VELL_DATA_TREE "/properties/editorresources.xml", &info) == 0;
}

// The built-in levels and the sample custom levels, opened and saved by the
// editor with its own pictures: every one opens, and saves to the very bytes
// it was read from.
TEST_F(LevelFileTest, EveryLevelOfTheDataTreeSavesUnchangedByteForByte)
{
    if (!HasDataTree())
        GTEST_SKIP() << "no generated data tree at " << VELL_DATA_TREE;
    std::vector<std::string> levels;
    // Ten scenes of ten levels, level1_1.vel to level10_10.vel, and the three samples below make
    // 103 files.
    for (int scene = 1; scene <= 10; ++scene)
        for (int level = 1; level <= 10; ++level)
            levels.push_back(std::string(VELL_DATA_TREE) + "/data/level" + std::to_string(scene) +
                             "_" + std::to_string(level) + ".vel");
    for (const char* sample : {"Sampler.lvq", "Crossfire.lvq", "Vortex Garden.lvq"})
        levels.push_back(std::string(VELL_DATA_TREE) + "/custom/" + sample);
    // The pictures would outlive the application: a fresh process.
    IN_FRESH_PROCESS({
        ASSERT_TRUE(BindTheEditorsPictures(app.get()));
        board->DataFolder = std::string(VELL_DATA_TREE) + "/";
        const std::string copy = folder.Path("copy.lvq");
        for (const std::string& level : levels) {
            SCOPED_TRACE(level);
            // Each level replaces the one before it on the same board, so the run also shows that
            // nothing of an earlier level leaks into the next file saved.
            ASSERT_TRUE(board->OpenLevelFile(level)) << NoticeText();
            ASSERT_FALSE(editorLevel.Objects.empty());
            EXPECT_NE(nullptr, editorLevel.Objects.front()->Image) << "drawn with its picture";
            ASSERT_TRUE(board->SaveLevelFile(copy));
            EXPECT_EQ(ReadBytes(level), ReadBytes(copy));
        }
    });
}

// With the editor's pictures, a level whose brick shows cels its picture
// does not have opens like any other, so that the designer can mend the
// brick; a finished once-animation rests on the picture's last cel.
TEST_F(LevelFileTest, ABrickShowingNoCelOfItsPictureOpens)
{
    if (!HasDataTree())
        GTEST_SKIP() << "no generated data tree at " << VELL_DATA_TREE;
    // The first brick counts one cel more than its picture has, and the second runs exactly
    // through them once. With 4 cels the first has a count of 5, and the second, moving every
    // second update, has 8 updates in which to reach cel 3 and rest there, still visible. It is
    // written last, so it is the one at the back of the list.
    IN_FRESH_PROCESS({
        ASSERT_TRUE(BindTheEditorsPictures(app.get()));
        Vell::Image* picture = Corvenal::ImageByIndex(Corvenal::IMAGE_BRICK_GG_001);
        ASSERT_NE(nullptr, picture);
        const int cels = picture->GetRows() * picture->GetColumns();
        ASSERT_GE(cels, 2) << "a hole's picture is animated";
        ObjectTemplate beyond = MakeObject("brick_gg_001", 100, 100, 32, 32);
        beyond.ImageName = "IMAGE_BRICK_GG_001";
        beyond.FrameLoop = ObjectTemplate::LOOP_RESTART;
        beyond.FrameStep = 1;
        beyond.FrameCount = cels + 1;
        ObjectTemplate once = beyond;
        once.X = 200;
        once.Frame = 0;
        once.FrameLoop = ObjectTemplate::LOOP_ONCE;
        once.FrameCount = cels;
        once.FrameDelay = 2;
        folder.WriteText("unseen.lvq", LevelFile::EncodeLevel(1, {beyond, once}));

        ASSERT_TRUE(board->OpenLevelFile(folder.Path("unseen.lvq"))) << NoticeText();
        EXPECT_EQ("", NoticeText());
        ASSERT_EQ(2, editorLevel.CountBricks());
        for (int update = 0; update < 2 * cels; ++update)
            board->Update();
        EXPECT_EQ(cels - 1, editorLevel.Objects.back()->Frame);
        EXPECT_EQ(1, editorLevel.Objects.back()->Visible);
    });
}

}  // namespace
