// The default music player, on bass.dll bound by name at run time.
#pragma once

#include <map>

#include "framework/media/MusicInfo.h"
#include "framework/media/MusicInterface.h"
#include "platform/win32/WinTypes.h"

namespace Vell {

class BassMusicInterface : public MusicInterface {
public:
    explicit BassMusicInterface(HWND window);
    ~BassMusicInterface() override;

    bool LoadSong(int songId, const std::string& fileName) override;
    void PlaySong(int songId, int offset, bool noLoop) override;
    void StopSong(int songId) override;
    void PauseSong(int songId) override;
    void ResumeSong(int songId) override;
    void StopAllSongs() override;
    void UnloadSong(int songId) override;
    void UnloadAllSongs() override;
    void PauseAllSongs() override;
    void ResumeAllSongs() override;
    void FadeSongIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeSongOut(int songId, bool stopWhenSilent, double speed) override;
    void FadeAllOut(bool stopWhenSilent, double speed) override;
    void SetSongLevel(int songId, double level) override;
    void SetSongMaxLevel(int songId, double level) override;
    bool IsSongPlaying(int songId) override;
    void SetMusicLevel(double level) override;
    void SetAmplification(int songId, double level) override;
    void Update() override;

    // The fade state of a registered song, or null.
    const MusicInfo* FindSong(int songId) const;

private:
    static DWORD ChannelOf(const MusicInfo& info);
    MusicInfo* Find(int songId);
    void ApplyLevel(const MusicInfo& info);
    void StartChannel(const MusicInfo& info, int offset, bool noLoop);
    void StopChannel(MusicInfo& info);

    std::map<int, MusicInfo> mSongs;
    int mOldVolumeScale = 40;
};

}  // namespace Vell
