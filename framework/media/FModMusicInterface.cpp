#include "framework/media/FModMusicInterface.h"

namespace Vell {

FModMusicInterface::FModMusicInterface(HWND window) {}
FModMusicInterface::~FModMusicInterface() {}
bool FModMusicInterface::LoadSong(int songId, const std::string& fileName) { return false; }
void FModMusicInterface::PlaySong(int songId, int offset, bool noLoop) {}
void FModMusicInterface::StopSong(int songId) {}
void FModMusicInterface::PauseSong(int songId) {}
void FModMusicInterface::ResumeSong(int songId) {}
void FModMusicInterface::StopAllSongs() {}
void FModMusicInterface::FadeSongIn(int songId, int offset, double speed, bool noLoop) {}
void FModMusicInterface::FadeSongOut(int songId, bool stopWhenSilent, double speed) {}
void FModMusicInterface::FadeAllOut(bool stopWhenSilent, double speed) {}
void FModMusicInterface::SetSongLevel(int songId, double level) {}
bool FModMusicInterface::IsSongPlaying(int songId) { return false; }
void FModMusicInterface::SetMusicLevel(double level) {}
void FModMusicInterface::Update() {}
bool FModMusicInterface::LoadSampleWithIntro(int songId, const std::string& introFile,
                                             const std::string& loopFile, bool loop) {
    return false;
}
bool FModMusicInterface::LoadSample(int songId, const std::string& fileName, bool loop) {
    return false;
}
const MusicInfo* FModMusicInterface::FindSong(int songId) const {
    auto it = mSongs.find(songId);
    return it == mSongs.end() ? nullptr : &it->second;
}

}  // namespace Vell
