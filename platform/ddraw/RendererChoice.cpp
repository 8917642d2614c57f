#include "platform/ddraw/RendererChoice.h"

#include <dirent.h>
#include <strings.h>

#include <cstring>

namespace RendererChoice {

namespace {

const char* const kSoftwareRasterisers[] = {"llvmpipe", "softpipe", "swrast",
                                            "software rasterizer"};
const char* const kDeviceFolder = "/dev/dri";
const char* const kRenderNodePrefix = "renderD";
const int kGlRenderer = 0x1F01;  // GL_RENDERER

enum class Decision { Open, Software, Accelerated };
Decision gDecision = Decision::Open;

// Without a render node no driver can reach a GPU: OpenGL would be software.
bool HasRenderNode()
{
    DIR* folder = opendir(kDeviceFolder);
    if (!folder)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(folder))
        if (std::strncmp(entry->d_name, kRenderNodePrefix, std::strlen(kRenderNodePrefix)) == 0)
            found = true;
    closedir(folder);
    return found;
}

bool IsOpenGlRenderer(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
           std::strncmp(info.name, "opengl", 6) == 0;
}

// The renderer's context is current on this thread right after creation.
const char* GlRendererName()
{
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    return getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
}

Decision Decide(SDL_Window* window, SDL_Renderer** accelerated)
{
    // Whoever names a driver for SDL has chosen already.
    if (const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER))
        return strcasecmp(named, "software") == 0 ? Decision::Software : Decision::Accelerated;
    if (!HasRenderNode())
        return Decision::Software;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer)
        return Decision::Software;
    if (IsOpenGlRenderer(renderer) && NamesSoftwareRasteriser(GlRendererName())) {
        SDL_DestroyRenderer(renderer);
        return Decision::Software;
    }
    *accelerated = renderer;
    return Decision::Accelerated;
}

}  // namespace

bool NamesSoftwareRasteriser(const char* glRenderer)
{
    if (!glRenderer)
        return false;
    for (const char* name : kSoftwareRasterisers)
        if (strcasestr(glRenderer, name))
            return true;
    return false;
}

bool PresentInSoftware(SDL_Window* window, SDL_Renderer** accelerated)
{
    *accelerated = nullptr;
    if (gDecision == Decision::Open) {
        gDecision = Decide(window, accelerated);
        // The window surface must be the window's own memory (shared with
        // the X server), not one more texture behind an OpenGL renderer.
        if (gDecision == Decision::Software)
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    return gDecision == Decision::Software;
}

}  // namespace RendererChoice
