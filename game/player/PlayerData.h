// The player profiles (name, progress per scene, current flag) and the
// heroes table of the best five scores, kept in memory for the whole run and
// stored in two small files through the application's demo-aware files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/player/HeroRecord.h"
#include "game/player/PlayerRecord.h"

namespace Tessarine {

// The paths the game passes; both are relative to the program's folder.
extern const char* const kPlayersPath;
extern const char* const kHeroesPath;

class PlayerData {
public:
    static const int SceneCount = 10;
    static const char NoLevelDone = '0';
    static const char* const NewProgress;
    static const char* const CurrentFlag;
    static const char* const OtherFlag;
    // A name given to a score entered while no profile is current.
    static const char* const AnonymousName;

    std::vector<std::unique_ptr<PlayerRecord>> Players;
    PlayerRecord* CurrentPlayer = nullptr;
    std::vector<std::unique_ptr<HeroRecord>> Heroes;
    int NewHeroRank = -1;

    PlayerData();
    virtual ~PlayerData();

    // Appends the file's profiles. A file that cannot be read or is damaged
    // is moved aside (path + ".damaged", or ".damaged.2" and on when earlier
    // ones are kept) and reported; nothing is read then.
    void ReadPlayers(const std::string& path);
    // False, after a warning, when the file could not be replaced; the old
    // file stays as it was.
    bool WritePlayers(const std::string& path);
    void AddPlayer(const std::string& name);
    void RenamePlayer(const std::string& oldName, const std::string& newName);
    void DeletePlayer(const std::string& name);
    void SelectPlayer(const std::string& name);
    bool HasPlayer(const std::string& name) const;
    void ClearPlayers();

    // Reads the table best first. A damaged file is moved aside and reported
    // as a damaged profiles file is; its whole entries are kept, and written
    // in its place as the table from then on.
    void ReadHeroes(const std::string& path);
    void AddHero(const std::string& name, int score);
    bool WriteHeroes(const std::string& path);
    void ClearHeroes();

    // The progress character of scene 1 to 10; a place the text does not
    // hold counts as no level done.
    static char ProgressOf(const PlayerRecord& player, int scene);
    // Raises the scene's character to the level just completed; a short
    // text is first made ten places long with '0'. True when it changed.
    static bool RaiseProgress(PlayerRecord& player, int scene, int level);

private:
    PlayerRecord* FindPlayer(const std::string& name) const;
    bool SetAsideDamaged(const std::string& path);
};

extern PlayerData gPlayerData;

}  // namespace Tessarine
