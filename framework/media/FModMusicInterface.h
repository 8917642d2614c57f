// The alternative music player on fmod.dll, made only when the application's
// use-FMOD flag is set.
#pragma once

#include <map>

#include "framework/media/MusicInfo.h"
#include "framework/media/MusicInterface.h"
#include "platform/win32/WinTypes.h"

namespace Vell {

class FModMusicInterface : public MusicInterface {
public:
    explicit FModMusicInterface(HWND window);
    ~FModMusicInterface() override;

    bool LoadSong(int songId, const std::string& fileName) override;
    void PlaySong(int songId, int offset, bool noLoop) override;
    void StopSong(int songId) override;
    void PauseSong(int songId) override;
    void ResumeSong(int songId) override;
    void StopAllSongs() override;
    void FadeSongIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeSongOut(int songId, bool stopWhenSilent, double speed) override;
    void FadeAllOut(bool stopWhenSilent, double speed) override;
    void SetSongLevel(int songId, double level) override;
    bool IsSongPlaying(int songId) override;
    void SetMusicLevel(double level) override;
    void Update() override;

    virtual bool LoadSampleWithIntro(int songId, const std::string& introFile,
                                     const std::string& loopFile, bool loop);
    virtual bool LoadSample(int songId, const std::string& fileName, bool loop);

    const MusicInfo* FindSong(int songId) const;

private:
    MusicInfo* Find(int songId);
    void ApplyVolume(int songId, const MusicInfo& info);
    void StartSample(int songId, const MusicInfo& info);
    void StopSongChannel(int songId, MusicInfo& info);
    void Register(int songId, const MusicInfo& info);

    std::map<int, MusicInfo> mSongs;
    double mGlobalLevel = 1.0;
    int mModuleVolumeScale = 100;
    int mSampleVolumeScale = 100;
};

}  // namespace Vell
