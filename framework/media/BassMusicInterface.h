// The default music player, on bass.dll bound by name at run time.
#pragma once

#include "framework/media/FadingMusicInterface.h"
#include "platform/win32/WinTypes.h"

namespace Vell {

// Holds one reference on the shared bass.dll binding for its whole life. The song records and
// lookup are inherited from FadingMusicInterface, and the overrides here turn operations on them
// into library calls.
class BassMusicInterface : public FadingMusicInterface {
public:
    explicit BassMusicInterface(HWND window);
    ~BassMusicInterface() override;

    bool LoadSong(int songId, const std::string& fileName) override;
    // An offset of -1 means no explicit start position; noLoop plays the song once.
    void PlaySong(int songId, int offset, bool noLoop) override;
    void PauseSong(int songId) override;
    void ResumeSong(int songId) override;
    void UnloadSong(int songId) override;
    void UnloadAllSongs() override;
    void PauseAllSongs() override;
    void ResumeAllSongs() override;
    void FadeSongIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeSongOut(int songId, bool stopWhenSilent, double speed) override;
    void SetSongMaxLevel(int songId, double level) override;
    bool IsSongPlaying(int songId) override;
    void SetMusicLevel(double level) override;
    void SetAmplification(int songId, double level) override;

private:
    static DWORD ChannelOf(const MusicInfo& info);
    // Pushes info.level to the channel and doesn't change the record.
    void ApplySongLevel(int songId, const MusicInfo& info) override;
    void StopSongChannel(int songId, MusicInfo& info) override;
    void StartChannel(const MusicInfo& info, int offset, bool noLoop);

    // Volume sent for level 1.0 through BASS_SetGlobalVolumes; the new interface ignores it.
    int mOldVolumeScale = 40;
};

}  // namespace Vell
