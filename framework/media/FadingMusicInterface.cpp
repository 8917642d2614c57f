/*
 * Moves the level of each fading song by a signed step per Update and hands the result to the
 * library through ApplySongLevel and StopSongChannel, which subclasses supply. Stopping, setting
 * and fading all work on the same mSongs entries. StopSong and SetSongLevel ignore an id that is
 * not in the table.
 */
#include "framework/media/FadingMusicInterface.h"

namespace Vell {

MusicInfo* FadingMusicInterface::Find(int songId)
{
    auto it = mSongs.find(songId);
    return it == mSongs.end() ? nullptr : &it->second;
}

const MusicInfo* FadingMusicInterface::FindSong(int songId) const
{
    auto it = mSongs.find(songId);
    return it == mSongs.end() ? nullptr : &it->second;
}

void FadingMusicInterface::StopSilenced(int songId, MusicInfo& info)
{
    info.level = 0;
    StopSongChannel(songId, info);
}

void FadingMusicInterface::StopSong(int songId)
{
    if (MusicInfo* info = Find(songId))
        StopSilenced(songId, *info);
}

void FadingMusicInterface::StopAllSongs()
{
    for (auto& entry : mSongs)
        StopSilenced(entry.first, entry.second);
}

void FadingMusicInterface::FadeAllOut(bool stopWhenSilent, double speed)
{
    for (auto& entry : mSongs) {
        entry.second.levelStep = -speed;
        entry.second.stopWhenSilent = stopWhenSilent;
    }
}

void FadingMusicInterface::SetSongLevel(int songId, double level)
{
    MusicInfo* info = Find(songId);
    if (!info)
        return;
    info->level = level;
    ApplySongLevel(songId, *info);
}

void FadingMusicInterface::Update()
{
    for (auto& entry : mSongs) {
        MusicInfo& info = entry.second;
        if (info.levelStep == 0)
            continue;
        // A level of 0.5 with a step of -0.25 reaches 0 after two updates; the third takes it
        // below 0, which ends the fade and triggers the stop if one was asked for.
        info.level += info.levelStep;
        if (info.level > info.cap) {
            info.level = info.cap;
            info.levelStep = 0;
        } else if (info.level < 0) {
            info.level = 0;
            info.levelStep = 0;
            if (info.stopWhenSilent)
                StopSongChannel(entry.first, info);
        }
        ApplySongLevel(entry.first, info);
    }
}

}  // namespace Vell
