// One named, positioned, animated image of a level: a brick, paddle, ball,
// power-up or effect placed in a level, or the template such objects are
// copied from. Its stored fields are the object record of level and template
// files (ObjectRecord).
#pragma once

#include <string>

namespace Vell {
class Graphics;
class Image;
}  // namespace Vell

namespace Common {

class ObjectTemplate {
public:
    // Loop types of the alpha and frame animations.
    enum LoopType { LOOP_ONCE = 0, LOOP_BACK_AND_FORTH = 1, LOOP_RESTART = 2 };
    // Where a finished once-frame animation stands: the game puts it one past
    // the last cel (drawing nothing); the editor keeps it on the last cel.
    enum class OnceEnd { PastLastCel, OnLastCel };

    int AlphaTimer = 1;
    int FrameTimer = 1;
    float X = 0.0f;
    float Y = 0.0f;
    std::string Name;
    unsigned char Visible = 1;
    unsigned char Active = 1;
    Vell::Image* Image = nullptr;  // borrowed from the resource manager
    std::string ImageName;
    float Width = 0.0f;
    float Height = 0.0f;
    int FrameCount = 1;
    int Frame = 1;
    int FrameStep = 0;
    int FrameDelay = 1;
    int FrameLoop = LOOP_ONCE;
    int AlphaMax = 255;
    int Alpha = 255;
    int AlphaStep = 0;
    int AlphaDelay = 1;
    int AlphaLoop = LOOP_ONCE;
    int DrawType = 0;  // 1 additive
    double Rotation = 0.0;
    std::string TemplateName;
    std::string PowerUp;

    ObjectTemplate() = default;
    virtual ~ObjectTemplate() = default;

    // One animation step: alpha first, then frame (the frame steps even when
    // the alpha step has just ended the object). Nothing while inactive.
    void Update(OnceEnd onceEnd = OnceEnd::PastLastCel);

    // The current cel at (x, y), cut to whole pixels; (0, 0) means the
    // object's own position. Only active, visible objects with an image draw.
    void Draw(Vell::Graphics* g, float x, float y);
    // The same at the exact float position.
    void DrawPrecise(Vell::Graphics* g, float x, float y);
    // The cel itself, tinted by Alpha, additive for DrawType 1, turned by
    // Rotation; leaves the context untinted, opaque white, normal mode. No
    // checks of the flags or of the position.
    void DrawCelAt(Vell::Graphics* g, float x, float y, bool precise);
    // A drawing coordinate from a file, kept where it still converts to
    // whole pixels (not a number counts as far off to the left); so far off
    // the field nothing is drawn anyway.
    static float KeptNearTheField(float value);

    // Copies every member, timers, image and texts included; null copies
    // nothing.
    void CopyFrom(const ObjectTemplate* source);

private:
    void StepAlpha();
    void StepFrame(OnceEnd onceEnd);
};

}  // namespace Common
