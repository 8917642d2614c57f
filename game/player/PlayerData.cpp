/*
 * Loads the profiles and the scores from two files into memory, changes them there and writes
 * either list back whole through the application object. PlayerFileFormat turns records into
 * bytes; the code here decides what happens when a file fails: it is renamed out of the way and an
 * error is shown. CurrentPlayer points at a record that Players owns, so whatever removes a record
 * must deal with that pointer first. Adding, renaming, selecting and deleting change memory only,
 * and the caller must call WritePlayers or WriteHeroes afterwards to keep the result.
 */
#include "game/player/PlayerData.h"

#include <algorithm>

#include "framework/core/Buffer.h"
#include "framework/core/VellAppBase.h"
#include "game/player/PlayerFileFormat.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"

namespace Tessarine {

const char* const kPlayersPath = "userdata//playerdata.dat";
const char* const kHeroesPath = "userdata\\datascore.dat";

const char* const PlayerData::NewProgress = "0000000000";
const char* const PlayerData::CurrentFlag = "yes";
const char* const PlayerData::OtherFlag = "no";
const char* const PlayerData::AnonymousName = "player";

namespace {

const char* const kDamagedSuffix = ".damaged";
// The first damaged copy is path.damaged, later ones path.damaged.2 and on.
const int kMaxDamagedCopies = 999;
const char* const kPlayersReadError = "Could not read player data.";
const char* const kHeroesReadError = "Could not read heroes data.";
const char* const kPlayersWriteError = "Could not save player data.";
const char* const kHeroesWriteError = "Could not save heroes data.";
const char* const kWriteErrorCaption = "Warning";

void Report(const char* text)
{
    if (Vell::gVellApp)
        Vell::gVellApp->ShowFatalPopup(text);
}

// The game goes on after a failed save with what it holds in memory.
void ReportWriteError(const char* text)
{
    if (Vell::gVellApp)
        Vell::gVellApp->ShowMessageBox(text, kWriteErrorCaption, MB_OK | MB_ICONWARNING);
}

// The whole file, or false when it is absent or cannot be read (a read
// failure is reported through *failed).
bool LoadFile(const std::string& path, Vell::Buffer& buffer, bool& failed)
{
    failed = false;
    Vell::VellAppBase* app = Vell::gVellApp;
    // An absent file returns false with failed still false, so a first run starts empty and shows
    // no error.
    if (!app || !app->FileIsPresent(path))
        return false;
    failed = !app->LoadBufferFile(path, buffer);
    return !failed;
}

bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes, const char* error)
{
    Vell::VellAppBase* app = Vell::gVellApp;
    if (!app)
        return false;
    Vell::Buffer buffer;
    if (!bytes.empty())
        buffer.PutBytes(bytes.data(), int(bytes.size()));
    if (app->SaveBufferFile(path, buffer))
        return true;
    ReportWriteError(error);
    return false;
}

}  // namespace

PlayerData gPlayerData;

PlayerData::PlayerData() {}

PlayerData::~PlayerData()
{
    CurrentPlayer = nullptr;
    ClearPlayers();
    ClearHeroes();
}

bool PlayerData::SetAsideDamaged(const std::string& path)
{
    // A demo playing back leaves the player files alone.
    if (Vell::gVellApp && Vell::gVellApp->mPlaying)
        return false;
    // Each damaged file is kept: an earlier one is evidence too.
    for (int copy = 1; copy <= kMaxDamagedCopies; ++copy) {
        std::string kept = path + kDamagedSuffix + (copy > 1 ? "." + std::to_string(copy) : "");
        // MoveFileA does not replace an existing target, so a taken name fails with
        // ERROR_ALREADY_EXISTS. That is the one failure a different name can cure; any other ends
        // the search.
        if (MoveFileA(path.c_str(), kept.c_str()))
            return true;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

// Nothing is added until the whole file has decoded. The list is not emptied first, so a caller
// that wants to replace it calls ClearPlayers before.
void PlayerData::ReadPlayers(const std::string& path)
{
    Vell::Buffer buffer;
    bool failed = false;
    std::vector<PlayerRecord> read;
    if (!LoadFile(path, buffer, failed)) {
        if (failed) {
            SetAsideDamaged(path);
            Report(kPlayersReadError);
        }
        return;
    }
    if (!PlayerFileFormat::DecodePlayers(buffer.Bytes(), buffer.ByteCount(), read)) {
        SetAsideDamaged(path);
        Report(kPlayersReadError);
        return;
    }
    for (PlayerRecord& record : read) {
        // Each record gets its own heap object, so CurrentPlayer stays valid while the vector
        // grows. If several carry the current flag, the last one read wins.
        Players.push_back(std::make_unique<PlayerRecord>(record));
        if (record.Flag == CurrentFlag)
            CurrentPlayer = Players.back().get();
    }
}

bool PlayerData::WritePlayers(const std::string& path)
{
    std::vector<const PlayerRecord*> records;
    for (const auto& record : Players)
        records.push_back(record.get());
    return SaveFile(path, PlayerFileFormat::EncodePlayers(records), kPlayersWriteError);
}

PlayerRecord* PlayerData::FindPlayer(const std::string& name) const
{
    for (const auto& record : Players) {
        if (record->Name == name)
            return record.get();
    }
    return nullptr;
}

void PlayerData::AddPlayer(const std::string& name)
{
    auto record = std::make_unique<PlayerRecord>();
    record->Name = name;
    record->Progress = NewProgress;
    record->Flag = OtherFlag;
    Players.push_back(std::move(record));
    // SelectPlayer searches by name, so the record must be in the list first.
    SelectPlayer(name);
}

void PlayerData::RenamePlayer(const std::string& oldName, const std::string& newName)
{
    if (PlayerRecord* record = FindPlayer(oldName))
        record->Name = newName;
}

void PlayerData::DeletePlayer(const std::string& name)
{
    // The pointer is dropped before erase destroys the record it points to.
    if (CurrentPlayer && CurrentPlayer->Name == name)
        CurrentPlayer = nullptr;
    Players.erase(std::remove_if(Players.begin(), Players.end(),
                                 [&](const std::unique_ptr<PlayerRecord>& record) {
                                     return record->Name == name;
                                 }),
                  Players.end());
    // The first remaining profile takes over, with its flag set so that the next save records it.
    // With no profile left, CurrentPlayer stays null.
    if (!CurrentPlayer && !Players.empty()) {
        CurrentPlayer = Players.front().get();
        CurrentPlayer->Flag = CurrentFlag;
    }
}

void PlayerData::SelectPlayer(const std::string& name)
{
    PlayerRecord* found = FindPlayer(name);
    if (!found)
        return;
    // The old flag is cleared before the new one is set, so picking the profile that is already
    // current still ends with its flag on.
    if (CurrentPlayer)
        CurrentPlayer->Flag = OtherFlag;
    CurrentPlayer = found;
    found->Flag = CurrentFlag;
}

bool PlayerData::HasPlayer(const std::string& name) const
{
    return FindPlayer(name) != nullptr;
}

void PlayerData::ClearPlayers()
{
    CurrentPlayer = nullptr;
    Players.clear();
}

void PlayerData::ReadHeroes(const std::string& path)
{
    ClearHeroes();
    NewHeroRank = -1;
    Vell::Buffer buffer;
    bool failed = false;
    if (!LoadFile(path, buffer, failed)) {
        if (failed) {
            SetAsideDamaged(path);
            Report(kHeroesReadError);
        }
        return;
    }
    // A cut entry is dropped and the whole ones before it are kept; the file
    // is kept aside, since the next save would write over what it lost.
    std::vector<HeroRecord> read;
    const bool whole = PlayerFileFormat::DecodeHeroes(buffer.Bytes(), buffer.ByteCount(), read);
    // True only when the damaged file was moved. If the move failed, the file still stands at its
    // path and the kept entries are not written over it.
    const bool setAside = !whole && SetAsideDamaged(path);
    if (!whole)
        Report(kHeroesReadError);
    // A hand-edited or damaged table may be out of order; ranking needs the
    // best score first.
    std::stable_sort(read.begin(), read.end(),
                     [](const HeroRecord& a, const HeroRecord& b) { return a.Score > b.Score; });
    for (const HeroRecord& hero : read)
        Heroes.push_back(std::make_unique<HeroRecord>(hero));
    // The table is read again each time it is shown: with the damaged file
    // gone, the entries kept from it would be lost at the next read.
    if (setAside && !Heroes.empty())
        WriteHeroes(path);
}

// Needs a table sorted best first. A new score goes ahead of an equal one: 40 added to 50, 40, 30
// takes rank 2 and the older 40 moves to third.
void PlayerData::AddHero(const std::string& name, int score)
{
    auto hero = std::make_unique<HeroRecord>();
    hero->Name = name;
    hero->Score = score;
    int rank = 1;
    auto at = Heroes.begin();
    for (; at != Heroes.end() && rank < PlayerFileFormat::MaxHeroes + 1; ++at, ++rank) {
        if (score >= (*at)->Score)
            break;
    }
    // Rank 6 means the score missed the best five. The entry is still added at the very end of the
    // list, and EncodeHeroes leaves it out of the file.
    if (rank == PlayerFileFormat::MaxHeroes + 1)
        at = Heroes.end();
    Heroes.insert(at, std::move(hero));
    NewHeroRank = rank;
}

bool PlayerData::WriteHeroes(const std::string& path)
{
    std::vector<const HeroRecord*> heroes;
    for (const auto& hero : Heroes)
        heroes.push_back(hero.get());
    return SaveFile(path, PlayerFileFormat::EncodeHeroes(heroes), kHeroesWriteError);
}

void PlayerData::ClearHeroes()
{
    Heroes.clear();
}

char PlayerData::ProgressOf(const PlayerRecord& player, int scene)
{
    if (scene < 1 || scene > int(player.Progress.size()))
        return NoLevelDone;
    return player.Progress[size_t(scene - 1)];
}

bool PlayerData::RaiseProgress(PlayerRecord& player, int scene, int level)
{
    if (scene < 1 || scene > SceneCount)
        return false;
    // The level is stored as a character counted up from '0': level 3 gives '3' and level 10 gives
    // ':', one past '9'. Both sides are compared as signed char, whether or not plain char is
    // signed.
    const signed char reached = static_cast<signed char>(NoLevelDone + level);
    if (reached <= static_cast<signed char>(ProgressOf(player, scene)))
        return false;
    // ProgressOf reads a missing place as '0', but the write below needs the place to exist.
    if (int(player.Progress.size()) < SceneCount)
        player.Progress.resize(size_t(SceneCount), NoLevelDone);
    player.Progress[size_t(scene - 1)] = char(reached);
    return true;
}

}  // namespace Tessarine
