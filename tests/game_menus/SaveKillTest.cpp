// A save of the profiles killed at any moment leaves a whole file, never an
// empty or torn one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "MenusTestApp.h"
#include "game/player/PlayerData.h"
#include "game/player/PlayerFileFormat.h"
#include "support/TestFolder.h"

using namespace Tessarine;

namespace {

// Saves the profiles again and again, each time one more, and tells the
// parent through the pipe after every save.
[[noreturn]] void SaveForever(const std::string& path, int reportFd)
{
    Vell::VellAppBase app;
    PlayerData data;
    for (int round = 0;; ++round) {
        data.AddPlayer("player" + std::to_string(round));
        data.Players.back()->Progress = std::string(size_t(round % 200), ':');
        if (!data.WritePlayers(path))
            _exit(2);
        char done = 1;
        if (write(reportFd, &done, 1) != 1)
            _exit(3);
    }
}

TEST(SaveKillTest, AKillDuringSavingNeverLeavesAnEmptyOrTornProfileFile)
{
    TestFolder folder("game_menus_kill");
    const std::string path = folder.Path("userdata/playerdata.dat");
    std::mt19937 random(12345);
    const int kRounds = 40;
    size_t lastCount = 0;
    for (int round = 0; round < kRounds; ++round) {
        int pipeFds[2];
        ASSERT_EQ(0, pipe(pipeFds));
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFds[0]);
            SaveForever(path, pipeFds[1]);
        }
        close(pipeFds[1]);
        // Let the child finish a few saves, then kill it in the middle of
        // the next ones.
        const int saves = 1 + int(random() % 20);
        for (int i = 0; i < saves; ++i) {
            char done;
            ASSERT_EQ(1, read(pipeFds[0], &done, 1));
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string bytes = ReadBytes(path);
        std::vector<PlayerRecord> players;
        ASSERT_TRUE(PlayerFileFormat::DecodePlayers(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                    int(bytes.size()), players))
            << "round " << round << ": " << bytes.size() << " bytes";
        ASSERT_GE(players.size(), size_t(saves)) << "round " << round;
        lastCount = players.size();
    }
    EXPECT_GT(lastCount, 0u);
}

}  // namespace
