// The alternative music player on fmod.dll, made only when the application's
// use-FMOD flag is set.
#pragma once

#include "framework/media/FadingMusicInterface.h"
#include "platform/win32/WinTypes.h"

namespace Vell {

// Plugs into FadingMusicInterface, which owns the song table and steps the fades; this class
// supplies ApplySongLevel and StopSongChannel, the two calls through which the base reaches the
// library.
class FModMusicInterface : public FadingMusicInterface {
public:
    explicit FModMusicInterface(HWND window);
    ~FModMusicInterface() override;

    bool LoadSong(int songId, const std::string& fileName) override;
    void PlaySong(int songId, int offset, bool noLoop) override;
    void PauseSong(int songId) override;
    void ResumeSong(int songId) override;
    void FadeSongIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeSongOut(int songId, bool stopWhenSilent, double speed) override;
    bool IsSongPlaying(int songId) override;
    void SetMusicLevel(double level) override;

    virtual bool LoadSampleWithIntro(int songId, const std::string& introFile,
                                     const std::string& loopFile, bool loop);
    virtual bool LoadSample(int songId, const std::string& fileName, bool loop);

private:
    // When a fade-out ends in a stop, the base's Update calls this right after StopSongChannel, so
    // it must cope with a song whose channel was just stopped.
    void ApplySongLevel(int songId, const MusicInfo& info) override;
    // Runs while the base loops over mSongs, so it must not erase entries.
    void StopSongChannel(int songId, MusicInfo& info) override;
    void StartSample(int songId, const MusicInfo& info);
    void Register(int songId, const MusicInfo& info);

    double mGlobalLevel = 1.0;
    int mModuleVolumeScale = 100;
    int mSampleVolumeScale = 100;
};

}  // namespace Vell
