#include "framework/media/BassMusicInterface.h"

namespace Vell {

BassMusicInterface::BassMusicInterface(HWND window) {}
BassMusicInterface::~BassMusicInterface() {}
bool BassMusicInterface::LoadSong(int songId, const std::string& fileName) { return false; }
void BassMusicInterface::PlaySong(int songId, int offset, bool noLoop) {}
void BassMusicInterface::StopSong(int songId) {}
void BassMusicInterface::PauseSong(int songId) {}
void BassMusicInterface::ResumeSong(int songId) {}
void BassMusicInterface::StopAllSongs() {}
void BassMusicInterface::UnloadSong(int songId) {}
void BassMusicInterface::UnloadAllSongs() {}
void BassMusicInterface::PauseAllSongs() {}
void BassMusicInterface::ResumeAllSongs() {}
void BassMusicInterface::FadeSongIn(int songId, int offset, double speed, bool noLoop) {}
void BassMusicInterface::FadeSongOut(int songId, bool stopWhenSilent, double speed) {}
void BassMusicInterface::FadeAllOut(bool stopWhenSilent, double speed) {}
void BassMusicInterface::SetSongLevel(int songId, double level) {}
void BassMusicInterface::SetSongMaxLevel(int songId, double level) {}
bool BassMusicInterface::IsSongPlaying(int songId) { return false; }
void BassMusicInterface::SetMusicLevel(double level) {}
void BassMusicInterface::SetAmplification(int songId, double level) {}
void BassMusicInterface::Update() {}
const MusicInfo* BassMusicInterface::FindSong(int songId) const {
    auto it = mSongs.find(songId);
    return it == mSongs.end() ? nullptr : &it->second;
}

}  // namespace Vell
