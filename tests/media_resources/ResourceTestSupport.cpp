/*
 * Creates the images, sounds and manifest text that the resource tests feed to the manager. The
 * file writers return the full path of what they wrote, and WriteSolidPng is a special case of
 * WritePng. The WAV writer assembles its bytes by hand through PutLE, while the audio driver is
 * chosen during static initialisation, ahead of the first TestApp.
 */
#include "tests/media_resources/ResourceTestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "framework/media/DSoundManager.h"
#include "framework/media/ImageLib.h"

namespace restest {

namespace {
// The sound manager opens SDL's audio: the silent driver, unless the caller
// chose one; this runs before any test.
const bool kSilentAudioChosen = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

const int kWavRate = 8000;
const int kWavSamples = 400;

// Appends the low bytes of value, lowest first, whatever the host's byte order: 8000 in 4 bytes
// becomes 40 1F 00 00.
void PutLE(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
}  // namespace

TestApp::TestApp()
{
    // Any non-null window lets the manager open the dummy audio device.
    mSoundManager = new Vell::DSoundManager(reinterpret_cast<HWND>(1), false);
}

TestApp::~TestApp() {}

std::string TempFolder::WritePng(const std::string& name, int width, int height,
                                 const std::function<uint32_t(int, int)>& colour) const
{
    Vell::ImageLib::Image image;
    image.Allocate(width, height);
    // Pixels are stored row by row from the top, so (x, y) lands at y * width + x.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.bits[y * width + x] = colour(x, y);
    std::string path = Path(name);
    Vell::ImageLib::WritePNGImage(path, &image);
    return path;
}

std::string TempFolder::WriteSolidPng(const std::string& name, int width, int height,
                                      uint32_t colour) const
{
    return WritePng(name, width, height, [colour](int, int) { return colour; });
}

std::string TempFolder::WriteWav(const std::string& name) const
{
    std::string data;
    for (int i = 0; i < kWavSamples; ++i)
        PutLE(data, static_cast<uint16_t>(int16_t(3000 * std::sin(i * 0.3))), 2);
    std::string bytes = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 400 samples make 800 data bytes, so 836 is
    // written for a file of 844.
    PutLE(bytes, uint32_t(36 + data.size()), 4);
    bytes += "WAVEfmt ";
    PutLE(bytes, 16, 4);
    PutLE(bytes, 1, 2);  // PCM
    PutLE(bytes, 1, 2);  // mono
    PutLE(bytes, kWavRate, 4);
    PutLE(bytes, kWavRate * 2, 4);
    PutLE(bytes, 2, 2);
    PutLE(bytes, 16, 2);
    bytes += "data";
    PutLE(bytes, uint32_t(data.size()), 4);
    bytes += data;
    return WriteText(name, bytes);
}

// The defaults sit in a group of their own and stay in force, so the given groups can name files
// relative to the folder.
std::string Manifest(const TempFolder& folder, const std::string& groups)
{
    return "<?xml version=\"1.0\"?>\n<ResourceManifest>\n"
           "<Resources id=\"Defaults\">\n<SetDefaults path=\"" +
           folder.Root() + "\"/>\n</Resources>\n" + groups + "</ResourceManifest>\n";
}

}  // namespace restest
