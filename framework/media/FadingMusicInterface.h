// What both library-backed music players share: the table of loaded songs
// and the level fades that every update steps.
#pragma once

#include <map>

#include "framework/media/MusicInfo.h"
#include "framework/media/MusicInterface.h"

namespace Vell {

class FadingMusicInterface : public MusicInterface {
public:
    void StopSong(int songId) override;
    void StopAllSongs() override;
    void FadeAllOut(bool stopWhenSilent, double speed) override;
    void SetSongLevel(int songId, double level) override;
    // Steps every fading song's level; a fade ends at the song's cap or at
    // silence, where a song faded out to stop is stopped.
    void Update() override;

    // The fade state of a registered song, or null.
    const MusicInfo* FindSong(int songId) const;

protected:
    MusicInfo* Find(int songId);
    // Gives the library the song's level.
    virtual void ApplySongLevel(int songId, const MusicInfo& info) = 0;
    // Stops the song's channel in the library.
    virtual void StopSongChannel(int songId, MusicInfo& info) = 0;
    // Silences the song and stops its channel.
    void StopSilenced(int songId, MusicInfo& info);

    std::map<int, MusicInfo> mSongs;
};

}  // namespace Vell
