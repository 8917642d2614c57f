// The profile and heroes files: their layout, one current profile, damaged or
// missing files and failed saves, hero ranks and the five-entry cut, and the
// progress characters.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "GameFolderTest.h"
#include "MenusTestApp.h"
#include "game/dialogs/HeroesDialog.h"
#include "game/player/PlayerData.h"
#include "game/player/PlayerFileFormat.h"
#include "game/screens/GameOverScreen.h"
#include "platform/user32/ScriptedMessageBox.h"
#include "platform/user32/User32.h"
#include "support/TestFolder.h"

using namespace Tessarine;

namespace {

// The length goes first as two bytes, low byte first, so "Ann" becomes 03 00 and then its three
// letters. The prefix holds 16 bits, so it matches the text up to 65535 characters.
std::string Text16(const std::string& text)
{
    std::string bytes;
    bytes += char(text.size() & 0xFF);
    bytes += char((text.size() >> 8) & 0xFF);
    return bytes + text;
}

// Four bytes, low byte first: 3 gives 03 00 00 00. The cast to unsigned turns a negative value
// into its two's complement bits before shifting, so -1 gives FF FF FF FF.
std::string Int32(int value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += char((unsigned(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// One record without the count; callers put Int32(count) in front of the first. "Ann" with ten
// progress characters and "yes" takes 5 + 12 + 5 = 22 bytes.
std::string Profile(const std::string& name, const std::string& progress, const std::string& flag)
{
    return Text16(name) + Text16(progress) + Text16(flag);
}

// A heroes file has no count in front: its entries simply follow each other to the end of the
// file. Hero("a", 5) takes 3 + 4 = 7 bytes.
std::string Hero(const std::string& name, int score)
{
    return Text16(name) + Int32(score);
}

// Gives lines such as "Ann=500" in stored order, so one comparison checks names, scores and
// ranking. It stands outside the fixtures because PlayerDataTest and HeroesFileTest share no base
// that could hold it.
std::vector<std::string> HeroLinesOf(const PlayerData& data)
{
    std::vector<std::string> lines;
    for (const auto& hero : data.Heroes)
        lines.push_back(hero->Name + "=" + std::to_string(hero->Score));
    return lines;
}

// Each test keeps its PlayerData in a local variable, so the message box log is the state that
// could carry over from one test to the next. SetUp empties it, which lets the tests count boxes
// from zero.
class PlayerDataTest : public ::testing::Test {
protected:
    void SetUp() override { VellClearMessageBoxLog(); }

    std::string PlayersPath() const { return mFolder.Path("userdata/playerdata.dat"); }
    std::string HeroesPath() const { return mFolder.Path("datascore.dat"); }

    // Joins name and flag in list order, so a single comparison catches a wrong order, a missing
    // record and a second "yes".
    std::vector<std::string> Names(const PlayerData& data) const
    {
        std::vector<std::string> names;
        for (const auto& record : data.Players)
            names.push_back(record->Name + ":" + record->Flag);
        return names;
    }

    std::vector<std::string> HeroLines(const PlayerData& data) const { return HeroLinesOf(data); }

    Vell::VellAppBase mApp;
    TestFolder mFolder{"game_menus_players"};
};

TEST_F(PlayerDataTest, OneCurrentProfileIsWrittenAsTheDocumentedTwentySixBytes)
{
    PlayerData data;
    data.AddPlayer("Ann");
    ASSERT_TRUE(data.WritePlayers(PlayersPath()));
    // The count takes 4 bytes and the record 22, which makes 26. Checking the size of the expected
    // bytes first tests the helpers above; the comparison after it tests the writer.
    std::string expected = Int32(1) + Profile("Ann", "0000000000", "yes");
    EXPECT_EQ(26u, expected.size());
    EXPECT_EQ(expected, ReadBytes(PlayersPath()));
}

// Takes one list through adding, selecting, renaming and deleting. While the list holds a profile,
// one record carries "yes" and CurrentPlayer points to it.
TEST_F(PlayerDataTest, NewSelectDeleteAndRenameKeepOneCurrentProfile)
{
    PlayerData data;
    data.AddPlayer("Ann");
    data.AddPlayer("Bob");
    // Adding a profile makes it the current one, so Bob takes the "yes" away from Ann.
    EXPECT_EQ((std::vector<std::string>{"Ann:no", "Bob:yes"}), Names(data));
    // An unknown name must leave the choice alone, not clear it.
    data.SelectPlayer("Nobody");
    EXPECT_EQ("Bob", data.CurrentPlayer->Name);
    data.SelectPlayer("Ann");
    EXPECT_EQ((std::vector<std::string>{"Ann:yes", "Bob:no"}), Names(data));
    // Selecting the current profile again is an edge case: code that sets the new flag first and
    // clears the old one after would end with "no" on the same record.
    data.SelectPlayer("Ann");
    EXPECT_EQ("yes", data.CurrentPlayer->Flag);

    // Renaming changes the record in place, so the profile stays current and its old name is gone.
    data.RenamePlayer("Ann", "Cy");
    EXPECT_EQ("Cy", data.CurrentPlayer->Name);
    EXPECT_FALSE(data.HasPlayer("Ann"));
    EXPECT_FALSE(data.HasPlayer("cy")) << "letter case counts";

    // Cy is current here, so deleting it has to hand the "yes" on to a remaining profile.
    data.DeletePlayer("Cy");
    EXPECT_EQ((std::vector<std::string>{"Bob:yes"}), Names(data));
    // With the last profile gone, CurrentPlayer must be null and not point at a deleted record.
    // The save then writes a count of 0, four bytes, because a file with no bytes at all would be
    // read back as damaged.
    data.DeletePlayer("Bob");
    EXPECT_EQ(nullptr, data.CurrentPlayer);
    ASSERT_TRUE(data.WritePlayers(PlayersPath()));
    EXPECT_EQ(Int32(0), ReadBytes(PlayersPath()));
}

TEST_F(PlayerDataTest, DeletingANameTwoProfilesShareRemovesBoth)
{
    PlayerData data;
    data.AddPlayer("Ann");
    data.AddPlayer("Bob");
    // The second Ann goes straight into the list, past AddPlayer, so Bob stays current. The two
    // Anns now stand on either side of him, and a delete that stopped at its first match would
    // leave one behind.
    data.Players.push_back(std::make_unique<PlayerRecord>(PlayerRecord{"Ann", "0000000000", "no"}));
    data.DeletePlayer("Ann");
    EXPECT_EQ((std::vector<std::string>{"Bob:yes"}), Names(data));
}

TEST_F(PlayerDataTest, ReadingPicksTheLastYesAndAppendsToTheList)
{
    // A null current means that no profile may be current after reading.
    struct Case {
        const char* what;
        std::string file;
        const char* current;
        size_t count;
    };
    // These files are all acceptable. When two records say "yes" the later one wins, so B is
    // current in the first case. The last case also shows that a progress text of one character is
    // accepted as it stands.
    const std::vector<Case> cases = {
        {"two yes: the later wins",
         Int32(2) + Profile("A", "0000000000", "yes") + Profile("B", "1000000000", "yes"), "B", 2},
        {"no yes: none current",
         Int32(2) + Profile("A", "0000000000", "no") + Profile("B", "0000000000", "no"), nullptr,
         2},
        {"count 0", Int32(0), nullptr, 0},
        {"trailing bytes are ignored", Int32(1) + Profile("A", "0", "yes") + "xyz", "A", 1},
    };
    for (const Case& c : cases) {
        WriteBytes(mFolder.Path("p.dat"), c.file);
        PlayerData data;
        data.ReadPlayers(mFolder.Path("p.dat"));
        EXPECT_EQ(c.count, data.Players.size()) << c.what;
        if (c.current) {
            ASSERT_NE(nullptr, data.CurrentPlayer) << c.what;
            EXPECT_EQ(c.current, data.CurrentPlayer->Name) << c.what;
        } else {
            EXPECT_EQ(nullptr, data.CurrentPlayer) << c.what;
        }
        // Two "yes" flags, no "yes" or extra bytes at the end do not count as damage, so no
        // message may appear.
        EXPECT_TRUE(VellMessageBoxLog().empty()) << c.what;
    }
}

// A damaged profile file is refused as a whole, even when its first records are complete: nothing
// from it reaches the list, the file is moved aside and one message is shown.
TEST_F(PlayerDataTest, DamagedProfileFilesAreSetAsideAndNothingIsRead)
{
    struct Case {
        const char* what;
        std::string file;
    };
    const std::string ann = Profile("Ann", "0000000000", "yes");
    // Each case breaks one promise of the layout. "count beyond the data" announces 3 records and
    // holds one; "name cut by the end" announces 3 characters and holds 2. That name is built with
    // an explicit length of 4 because its second byte is zero, where a plain literal would end;
    // "count cut" does end there and leaves a single byte.
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"count cut", "\x01\x00"},
        {"negative count", Int32(-1) + ann},
        {"huge count", Int32(0x7FFFFFFF) + ann},
        {"count beyond the data", Int32(3) + ann},
        {"name cut by the end", Int32(1) + std::string("\x03\x00"
                                                       "An",
                                                       4)},
        {"flag cut by the end", Int32(1) + ann.substr(0, ann.size() - 1)},
    };
    for (const Case& c : cases) {
        VellClearMessageBoxLog();
        const std::string path = mFolder.Path("damaged.dat");
        // All cases use the same path. A copy kept from the case before would still hold the plain
        // ".damaged" name, and this one would get a numbered name instead.
        std::remove((path + ".damaged").c_str());
        WriteBytes(path, c.file);
        PlayerData data;
        // A profile is in memory before the read, so the test notices both a cleared list and
        // records taken from the damaged file.
        data.AddPlayer("Kept");
        data.ReadPlayers(path);
        EXPECT_EQ((std::vector<std::string>{"Kept:yes"}), Names(data)) << c.what;
        // ReadBytes gives an empty string for a missing file, which is how the test sees that the
        // file was moved.
        EXPECT_EQ("", ReadBytes(path)) << c.what << ": the damaged file is no longer in the way";
        EXPECT_EQ(c.file, ReadBytes(path + ".damaged"))
            << c.what << ": the damaged file is kept aside";
        auto log = VellMessageBoxLog();
        ASSERT_EQ(1u, log.size()) << c.what;
        EXPECT_EQ("Could not read player data.", log[0].text) << c.what;
        // The next save makes a good file without touching the kept one.
        ASSERT_TRUE(data.WritePlayers(path));
        EXPECT_EQ(Int32(1) + Profile("Kept", "0000000000", "yes"), ReadBytes(path));
        EXPECT_EQ(c.file, ReadBytes(path + ".damaged"));
    }
}

// Missing and empty are different cases: an empty profile file is set aside with a message, while
// a missing one quietly reads as no profiles.
TEST_F(PlayerDataTest, AMissingProfileFileReadsNothingAndShowsNothing)
{
    PlayerData data;
    data.ReadPlayers(mFolder.Path("absent.dat"));
    EXPECT_TRUE(data.Players.empty());
    EXPECT_TRUE(VellMessageBoxLog().empty());
}

TEST_F(PlayerDataTest, AFailedSaveKeepsTheOldFileAndIsReported)
{
    PlayerData data;
    data.AddPlayer("Ann");
    ASSERT_TRUE(data.WritePlayers(PlayersPath()));
    const std::string before = ReadBytes(PlayersPath());
    // A folder where the temporary file should go makes the write fail.
    ASSERT_EQ(0, mkdir((PlayersPath() + ".tmp").c_str(), 0700));
    // Bob makes the new contents differ from the old ones, so equal bytes after the failed save
    // prove that the old file was not replaced.
    data.AddPlayer("Bob");
    EXPECT_FALSE(data.WritePlayers(PlayersPath()));
    EXPECT_EQ(before, ReadBytes(PlayersPath()));
    auto log = VellMessageBoxLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("Could not save player data.", log[0].text);
    // The game goes on after it: a warning, not a fatal error.
    EXPECT_NE("FATAL ERROR", log[0].caption);
    // The mask leaves just the icon bits of the type, so the check does not depend on which
    // buttons the box has.
    EXPECT_EQ(UINT(MB_ICONWARNING), log[0].type & MB_ICONMASK);
}

TEST_F(PlayerDataTest, EveryDamagedFileIsKeptBesideTheEarlierOnes)
{
    const std::string path = mFolder.Path("playerdata.dat");
    // Three different damages, so each kept copy can be told from the others: a count of 3 with no
    // records, a negative count and one lone byte.
    const std::vector<std::string> damages = {Int32(3), Int32(-1), "\x01"};
    for (const std::string& damage : damages) {
        WriteBytes(path, damage);
        PlayerData data;
        data.ReadPlayers(path);
    }
    // The first copy gets the plain suffix and later ones are numbered from 2, so a new copy does
    // not overwrite an earlier one.
    EXPECT_EQ(damages[0], ReadBytes(path + ".damaged"));
    EXPECT_EQ(damages[1], ReadBytes(path + ".damaged.2"));
    EXPECT_EQ(damages[2], ReadBytes(path + ".damaged.3"));
    EXPECT_FALSE(mFolder.Has("playerdata.dat"));
    EXPECT_EQ(3u, VellMessageBoxLog().size());
}

TEST_F(PlayerDataTest, HeroRanksTiesAndTheFiveEntryCut)
{
    // Here before is the table on disk, rank is NewHeroRank right after adding, and written is
    // what a save and a fresh read give back.
    struct Case {
        const char* what;
        std::vector<int> before;
        int added;
        int rank;
        std::vector<int> written;
    };
    // The rank is one more than the number of strictly higher scores. Adding 70 to 90, 70, 50, 30,
    // 10 finds one higher score, so it gets rank 2 and goes ahead of the equal 70; the cut then
    // drops the 10. Adding 5 finds five higher scores, gets rank 6 and is itself cut, so the table
    // on disk stays as it was.
    const std::vector<Case> cases = {
        {"empty table", {}, 40, 1, {40}},
        {"equal to rank 2 goes ahead of it", {90, 70, 50, 30, 10}, 70, 2, {90, 70, 70, 50, 30}},
        {"equal to the fifth enters at 5", {90, 70, 50, 30, 10}, 10, 5, {90, 70, 50, 30, 10}},
        {"below all five gets rank 6", {90, 70, 50, 30, 10}, 5, 6, {90, 70, 50, 30, 10}},
        {"lowest of three gets count + 1", {90, 70, 50}, 1, 4, {90, 70, 50, 1}},
        {"best goes first", {90, 70}, 100, 1, {100, 90, 70}},
    };
    for (const Case& c : cases) {
        std::string file;
        for (int score : c.before)
            file += Hero("h" + std::to_string(score), score);
        WriteBytes(HeroesPath(), file);
        PlayerData data;
        data.ReadHeroes(HeroesPath());
        // Minus one means that no entry was added since the table was read.
        EXPECT_EQ(-1, data.NewHeroRank) << c.what;
        data.AddHero("new", c.added);
        EXPECT_EQ(c.rank, data.NewHeroRank) << c.what;
        ASSERT_TRUE(data.WriteHeroes(HeroesPath()));
        // Reading into the same object must replace the entries in memory, or old and new ones
        // would stand together. It must also set the rank back to -1, since the added hero is now
        // an ordinary entry.
        data.ReadHeroes(HeroesPath());
        std::vector<int> scores;
        for (const auto& hero : data.Heroes)
            scores.push_back(hero->Score);
        EXPECT_EQ(c.written, scores) << c.what;
        EXPECT_EQ(-1, data.NewHeroRank);
    }
}

TEST_F(PlayerDataTest, HeroFilesYieldAtMostFiveWholeEntries)
{
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> lines;
    };
    // The entries run from n7=70 down to n1=10, already best first, so the cut must leave the
    // first five.
    std::string seven;
    for (int i = 7; i >= 1; --i)
        seven += Hero("n" + std::to_string(i), i * 10);
    // Entries that are whole stay even when the next one is not. In "score cut" the literal ends
    // at its zero byte, so one of the four score bytes follows the name "b". In the next case FF
    // FF announces 65535 characters and three follow.
    const std::vector<Case> cases = {
        {"seven entries", seven, {"n7=70", "n6=60", "n5=50", "n4=40", "n3=30"}},
        {"score cut", Hero("a", 5) + Text16("b") + "\x01\x00", {"a=5"}},
        {"name longer than the data",
         Hero("a", 5) + "\xFF\xFF"
                        "abc",
         {"a=5"}},
        {"empty file", "", {}},
        {"negative score", Hero("neg", -3), {"neg=-3"}},
    };
    for (const Case& c : cases) {
        WriteBytes(HeroesPath(), c.file);
        PlayerData data;
        data.ReadHeroes(HeroesPath());
        EXPECT_EQ(c.lines, HeroLines(data)) << c.what;
    }
    // A missing heroes file gives an empty table and no rank.
    PlayerData data;
    data.ReadHeroes(mFolder.Path("none.dat"));
    EXPECT_TRUE(data.Heroes.empty());
    EXPECT_EQ(-1, data.NewHeroRank);
}

TEST_F(PlayerDataTest, DamagedHeroFilesAreReportedAndKeptAsideBeforeTheNextSave)
{
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> lines;
    };
    // A fixed formula, so every run gets the same bytes. The first two are 0D 6E, which read as a
    // name length of 28173 with 62 bytes left, so not even one entry is whole.
    std::string random;
    for (int i = 0; i < 64; ++i)
        random += char((i * 97 + 13) & 0xFF);
    // Hero("c", 30) has 7 bytes; its first 4 hold the length, the name and one byte of the score.
    // Unlike a damaged profile file, the table keeps the whole entries before the cut.
    const std::vector<Case> cases = {
        {"cut in its third entry",
         Hero("a", 50) + Hero("b", 40) + Hero("c", 30).substr(0, 4),
         {"a=50", "b=40"}},
        {"random bytes", random, {}},
    };
    for (const Case& c : cases) {
        VellClearMessageBoxLog();
        const std::string path = HeroesPath();
        WriteBytes(path, c.file);
        PlayerData data;
        data.ReadHeroes(path);
        EXPECT_EQ(c.lines, HeroLines(data)) << c.what;
        auto log = VellMessageBoxLog();
        ASSERT_EQ(1u, log.size()) << c.what;
        EXPECT_EQ("Could not read heroes data.", log[0].text) << c.what;
        EXPECT_EQ(c.file, ReadBytes(path + ".damaged")) << c.what;
        // The next game over writes a new table; the damaged one stays.
        data.AddHero("new", 10);
        ASSERT_TRUE(data.WriteHeroes(path));
        EXPECT_EQ(c.file, ReadBytes(path + ".damaged")) << c.what;
        // The next case uses the same path and must find its own copy under the plain suffix.
        std::remove((path + ".damaged").c_str());
    }
}

TEST_F(PlayerDataTest, AnUnsortedHeroTableIsReadBestFirst)
{
    // The file holds 0, the largest int, 5 and 5. Reading sorts it from best to worst and keeps
    // equal scores in file order, so "five" stays ahead of "five2".
    WriteBytes(HeroesPath(),
               Hero("zero", 0) + Hero("max", 2147483647) + Hero("five", 5) + Hero("five2", 5));
    PlayerData data;
    data.ReadHeroes(HeroesPath());
    EXPECT_EQ((std::vector<std::string>{"max=2147483647", "five=5", "five2=5", "zero=0"}),
              HeroLines(data));
    // A wrong order is put right without a message; it does not count as damage.
    EXPECT_TRUE(VellMessageBoxLog().empty());
    // A new 0 goes ahead of the equal 0 only, never above the best.
    data.AddHero("new", 0);
    // Three scores are higher than 0, which gives rank 4.
    EXPECT_EQ(4, data.NewHeroRank);
}

// Here the dialog and the screen work on the global gPlayerData and on paths relative to the
// working directory, so the test needs the base fixture, which changes into its own folder.
class HeroesFileTest : public GameFolderTest {
protected:
    HeroesFileTest() : GameFolderTest("game_menus_heroes") {}
    void TearDown() override
    {
        // The base clears the players but not the heroes, which would otherwise stay in the global
        // for later tests.
        gPlayerData.ClearHeroes();
        GameFolderTest::TearDown();
    }
};

TEST_F(HeroesFileTest, TheEntriesKeptFromADamagedTableStayAfterTheNextGameOverAndARestart)
{
    // Hero("Cy", 100) has 8 bytes; the first 5 hold the length, the name and one byte of the
    // score.
    const std::string cut = Hero("Ann", 500) + Hero("Bob", 300) + Hero("Cy", 100).substr(0, 5);
    // WriteBytes does not create folders and gives up silently when it cannot open the file, so
    // the folder has to exist first.
    ASSERT_EQ(0, mkdir("userdata", 0755));
    WriteBytes("userdata/datascore.dat", cut);
    // This fixture does not empty the log in a SetUp of its own, so the test does it before the
    // first read.
    VellClearMessageBoxLog();
    // The table opened from the title screen shows the whole entries.
    HeroesDialog viewed("tuvwx", "");
    // Init in view mode reads the table into gPlayerData, which also brings up the one message
    // about the damage.
    viewed.Init(HeroesDialog::ViewMode);
    EXPECT_EQ((std::vector<std::string>{"Ann=500", "Bob=300"}), HeroLinesOf(gPlayerData));
    auto log = VellMessageBoxLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("Could not read heroes data.", log[0].text);

    // A game over with no current profile enters its score as "player".
    mApp.Score = 400;
    GameOverScreen screen(&mApp);
    // The limit keeps the loop finite if the dialog does not open; the wait on this screen takes
    // 638 updates.
    for (int update = 0; update < 1000 && !mApp.FindDialog(HeroesDialog::DialogId); ++update)
        screen.Update();
    ASSERT_NE(nullptr, mApp.FindDialog(HeroesDialog::DialogId));
    mApp.DismissDialog(HeroesDialog::DialogId);

    // A second PlayerData plays the restarted game: it shares nothing with the global one and sees
    // just what is on disk. The 400 stands between 500 and 300, and the cut entry of Cy is gone.
    PlayerData restarted;
    restarted.ReadHeroes(kHeroesPath);
    EXPECT_EQ((std::vector<std::string>{"Ann=500", "player=400", "Bob=300"}),
              HeroLinesOf(restarted));
    EXPECT_EQ(cut, ReadBytes("userdata/datascore.dat.damaged"));
    EXPECT_EQ(1u, VellMessageBoxLog().size()) << "only the damaged table is reported";
}

TEST_F(PlayerDataTest, ProgressCharactersOfShortAndOddTexts)
{
    // The field before is the character read ahead of the raise, and changed is what RaiseProgress
    // returns.
    struct Case {
        const char* what;
        std::string progress;
        int scene;
        int level;
        char before;
        bool changed;
        std::string after;
    };
    // Each scene from 1 to 10 has one character, '0' plus the levels done, so scene 3 is at index
    // 2 and level 10 gives ':'. Raising scene 3 to 1 in an empty text first fills it to ten places
    // with '0' and then sets the third. Where char is signed, '\x90' is -112, which is below '1'
    // and is replaced. Its literal is split so that the zeros do not become part of the hex
    // escape.
    const std::vector<Case> cases = {
        {"raise 2 to 4", "0200000000", 2, 4, '2', true, "0400000000"},
        {"never lowered", "0400000000", 2, 1, '4', false, "0400000000"},
        {"equal does not write", "0400000000", 2, 4, '4', false, "0400000000"},
        {"tenth level gives the colon", "0000000000", 3, 10, '0', true, "00:0000000"},
        {"empty text is lengthened to ten places", "", 3, 1, '0', true, "0010000000"},
        {"short text reads 0 past its end", "12", 10, 2, '0', true, "1200000002"},
        {"a signed high byte counts as low",
         "\x90"
         "000000000",
         1, 1, '\x90', true, "1000000000"},
    };
    for (const Case& c : cases) {
        PlayerRecord player{"p", c.progress, "yes"};
        EXPECT_EQ(c.before, PlayerData::ProgressOf(player, c.scene)) << c.what;
        EXPECT_EQ(c.changed, PlayerData::RaiseProgress(player, c.scene, c.level)) << c.what;
        EXPECT_EQ(c.after, player.Progress) << c.what;
    }
    // Scenes 0 and 11 lie just outside the range: both read as '0', and raising scene 11 reports
    // no change.
    PlayerRecord player{"p", "0000000000", "yes"};
    EXPECT_EQ('0', PlayerData::ProgressOf(player, 0));
    EXPECT_EQ('0', PlayerData::ProgressOf(player, 11));
    EXPECT_FALSE(PlayerData::RaiseProgress(player, 11, 1));
}

}  // namespace
