// The music player's operations. This base class is also the silent player:
// every operation does nothing.
#pragma once

#include <string>

namespace Vell {

class MusicInterface {
public:
    MusicInterface() {}
    // Virtual, so deleting a player through a MusicInterface pointer runs the derived destructor
    // too.
    virtual ~MusicInterface() {}

    // The silent player reports every load as failed, so false here need not mean a bad file.
    virtual bool LoadSong(int songId, const std::string& fileName) { return false; }
    virtual void PlaySong(int songId, int offset, bool noLoop) {}
    // The bodies are empty, not pure: an override whose signature differs slightly still compiles,
    // and calls through the base quietly do nothing.
    virtual void StopSong(int songId) {}
    virtual void PauseSong(int songId) {}
    virtual void ResumeSong(int songId) {}
    virtual void StopAllSongs() {}
    virtual void UnloadSong(int songId) {}
    virtual void UnloadAllSongs() {}
    virtual void PauseAllSongs() {}
    virtual void ResumeAllSongs() {}
    virtual void FadeSongIn(int songId, int offset, double speed, bool noLoop) {}
    virtual void FadeSongOut(int songId, bool stopWhenSilent, double speed) {}
    virtual void FadeAllOut(bool stopWhenSilent, double speed) {}
    virtual void SetSongLevel(int songId, double level) {}
    virtual void SetSongMaxLevel(int songId, double level) {}
    // Stays false even straight after PlaySong, so a loop waiting for a song to start would never
    // end.
    virtual bool IsSongPlaying(int songId) { return false; }
    virtual void SetMusicLevel(double level) {}
    virtual void SetAmplification(int songId, double level) {}
    virtual void Update() {}
};

}  // namespace Vell
