// Where profiles and scores are kept: beside the program when its folder is
// writable, else in the user's data folder, starting from what the program's
// folder holds; with no writable folder they are read from the program's folder
// and a save fails with its warning.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "MenusTestApp.h"
#include "game/player/PlayerData.h"
#include "platform/kernel32/Files.h"
#include "platform/user32/ScriptedMessageBox.h"
#include "support/TestFolder.h"

using namespace Tessarine;

namespace {

const uid_t kNobody = 65534;

// Runs the body in a child process that works in `folder` as an ordinary
// user (root may write anywhere); its exit code is the result.
int RunAsUserIn(const std::string& folder, const std::string& dataHome, int (*body)())
{
    pid_t pid = fork();
    if (pid == 0) {
        if (getuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(90);
        if (chdir(folder.c_str()) != 0)
            _exit(91);
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

std::string ProgramName()
{
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    path[length > 0 ? length : 0] = '\0';
    std::string name(path);
    return name.substr(name.rfind('/') + 1);
}

int SaveAndReadProfiles()
{
    Vell::VellAppBase app;
    PlayerData data;
    data.AddPlayer("Ann");
    if (!data.WritePlayers(kPlayersPath))
        return 1;
    PlayerData again;
    again.ReadPlayers(kPlayersPath);
    if (again.Players.size() != 1 || !again.CurrentPlayer || again.CurrentPlayer->Name != "Ann")
        return 2;
    // Files outside the folder "userdata" are not redirected.
    return VellTranslatePath("custom\\a.lvq") == "custom/a.lvq" ? 0 : 3;
}

TEST(UserDataFolderTest, AReadOnlyProgramFolderKeepsUserDataInTheUsersDataFolder)
{
    TestFolder folder("game_menus_userdata");
    const std::string program = folder.Path("program");
    const std::string dataHome = folder.Path("data");
    ASSERT_EQ(0, mkdir(program.c_str(), 0555));
    ASSERT_EQ(0, mkdir(dataHome.c_str(), 0777));
    ASSERT_EQ(0, chmod(folder.Root().c_str(), 0755));
    ASSERT_EQ(0, chmod(dataHome.c_str(), 0777));

    ASSERT_EQ(0, RunAsUserIn(program, dataHome, SaveAndReadProfiles));
    const std::string stored = dataHome + "/" + ProgramName() + "/userdata/playerdata.dat";
    EXPECT_EQ(26u, ReadBytes(stored).size());
    struct stat info {};
    EXPECT_NE(0, stat((program + "/userdata").c_str(), &info));
    // A second run reads what the first wrote.
    EXPECT_EQ(0, RunAsUserIn(program, dataHome, [] {
                  Vell::VellAppBase app;
                  PlayerData data;
                  data.ReadPlayers(kPlayersPath);
                  return data.CurrentPlayer && data.CurrentPlayer->Name == "Ann" ? 0 : 4;
              }));
}

TEST(UserDataFolderTest, AReadOnlyProgramFolderStillGivesThePlayerTheDataItHolds)
{
    TestFolder folder("game_menus_userdata");
    const std::string program = folder.Path("program");
    const std::string dataHome = folder.Path("data");
    ASSERT_EQ(0, chmod(folder.Root().c_str(), 0755));
    ASSERT_EQ(0, mkdir(program.c_str(), 0755));
    ASSERT_EQ(0, mkdir((program + "/userdata").c_str(), 0755));
    ASSERT_EQ(0, mkdir(dataHome.c_str(), 0777));
    ASSERT_EQ(0, chmod(dataHome.c_str(), 0777));
    // The profiles and scores a player made while the folder was writable.
    static const char kPlayers[] =
        "\x01\x00\x00\x00"
        "\x03\x00"
        "Ann"
        "\x0A\x00"
        "0300000000"
        "\x03\x00"
        "yes";
    static const char kHeroes[] =
        "\x03\x00"
        "Ann"
        "\x2A\x00\x00\x00";
    const std::string players(kPlayers, sizeof kPlayers - 1);
    const std::string heroes(kHeroes, sizeof kHeroes - 1);
    WriteBytes(program + "/userdata/playerdata.dat", players);
    WriteBytes(program + "/userdata/datascore.dat", heroes);
    for (const char* file : {"/userdata", "/userdata/playerdata.dat", "/userdata/datascore.dat"})
        ASSERT_EQ(0, chmod((program + file).c_str(), 0755)) << file;

    EXPECT_EQ(0, RunAsUserIn(program, dataHome, [] {
                  Vell::VellAppBase app;
                  PlayerData data;
                  data.ReadPlayers(kPlayersPath);
                  if (!data.CurrentPlayer || data.CurrentPlayer->Name != "Ann" ||
                      data.CurrentPlayer->Progress != "0300000000")
                      return 5;
                  data.ReadHeroes(kHeroesPath);
                  if (data.Heroes.size() != 1 || data.Heroes[0]->Score != 42)
                      return 6;
                  data.AddPlayer("Bob");
                  return data.WritePlayers(kPlayersPath) ? 0 : 7;
              }));
    // The program folder's files are as they were; the player's own copy
    // holds both profiles, and the next run reads it.
    EXPECT_EQ(players, ReadBytes(program + "/userdata/playerdata.dat"));
    const std::string stored = dataHome + "/" + ProgramName() + "/userdata/";
    EXPECT_EQ(heroes, ReadBytes(stored + "datascore.dat"));
    EXPECT_EQ(0, RunAsUserIn(program, dataHome, [] {
                  Vell::VellAppBase app;
                  PlayerData data;
                  data.ReadPlayers(kPlayersPath);
                  return data.Players.size() == 2 && data.CurrentPlayer &&
                                 data.CurrentPlayer->Name == "Bob"
                             ? 0
                             : 8;
              }));
}

int SaveAnnWithAScore()
{
    Vell::VellAppBase app;
    PlayerData data;
    data.AddPlayer("Ann");
    data.AddHero("Ann", 42);
    return data.WritePlayers(kPlayersPath) && data.WriteHeroes(kHeroesPath) ? 0 : 1;
}

// Neither the program's folder nor the user's data folder can be written:
// the player the program's folder holds is read from there, and a save fails
// with its warning, leaving that file as it was.
TEST(UserDataFolderTest, WithNoWritableFolderThePlayerIsReadFromTheProgramFolder)
{
    TestFolder folder("game_menus_userdata");
    const std::string program = folder.Path("program");
    const std::string dataHome = folder.Path("data");
    ASSERT_EQ(0, chmod(folder.Root().c_str(), 0755));
    ASSERT_EQ(0, mkdir(program.c_str(), 0777));
    ASSERT_EQ(0, chmod(program.c_str(), 0777));
    ASSERT_EQ(0, mkdir(dataHome.c_str(), 0555));
    ASSERT_EQ(0, RunAsUserIn(program, dataHome, SaveAnnWithAScore));
    const std::string players = ReadBytes(program + "/userdata/playerdata.dat");
    ASSERT_FALSE(players.empty());
    for (const std::string& readOnly : {program + "/userdata", program})
        ASSERT_EQ(0, chmod(readOnly.c_str(), 0555)) << readOnly;

    EXPECT_EQ(0, RunAsUserIn(program, dataHome, [] {
                  Vell::VellAppBase app;
                  VellForceScriptedMessageBox(true);
                  VellClearMessageBoxLog();
                  PlayerData data;
                  data.ReadPlayers(kPlayersPath);
                  if (!data.CurrentPlayer || data.CurrentPlayer->Name != "Ann")
                      return 5;
                  data.ReadHeroes(kHeroesPath);
                  if (data.Heroes.size() != 1 || data.Heroes[0]->Score != 42)
                      return 6;
                  data.AddPlayer("Bob");
                  if (data.WritePlayers(kPlayersPath))
                      return 7;
                  const auto log = VellMessageBoxLog();
                  return log.size() == 1 && log[0].text == "Could not save player data." ? 0 : 8;
              }));
    EXPECT_EQ(players, ReadBytes(program + "/userdata/playerdata.dat"));
    struct stat info {};
    EXPECT_NE(0, stat((dataHome + "/" + ProgramName()).c_str(), &info));
}

TEST(UserDataFolderTest, AWritableProgramFolderKeepsUserDataBesideTheProgram)
{
    TestFolder folder("game_menus_userdata");
    ASSERT_EQ(0, chmod(folder.Root().c_str(), 0777));
    const std::string dataHome = folder.Path("data");
    ASSERT_EQ(0, RunAsUserIn(folder.Root(), dataHome, SaveAndReadProfiles));
    EXPECT_EQ(26u, ReadBytes(folder.Path("userdata/playerdata.dat")).size());
    struct stat info {};
    EXPECT_NE(0, stat(dataHome.c_str(), &info));
}

}  // namespace
