#pragma once
// Menus, buttons with baked captions, panels, dialog boxes, check box,
// slider, score bar and the editor's tool panel.
#include <string>

#include "assets/generator/art/ArtCatalog.h"
#include "assets/generator/art/Canvas.h"
#include "assets/generator/art/TextRenderer.h"

namespace Assets {

enum class ButtonState { Up, Over, Down };

class InterfacePainter {
public:
    explicit InterfacePainter(const TextRenderer& text);

    // True for the ids this painter paints.
    bool Paints(const ImageAsset& asset) const;
    Canvas Paint(const ImageAsset& asset) const;

    Canvas CaptionButton(int w, int h, const std::string& caption, ButtonState state) const;
    Canvas SceneButton(int scene, ButtonState state) const;
    Canvas Title(int w, int h) const;

private:
    struct Lettering {
        Face face;
        int size;
    };
    // The largest lettering, at most largest pixels, whose text's advance
    // fits the room; the narrowest there is when none does.
    Lettering FitLettering(const std::string& text, int largest, float room) const;

    Canvas DialogBox(int w, int h, float rimHue) const;
    Canvas CheckBox(int w, int h) const;
    Canvas SliderTrack(int w, int h) const;
    Canvas SliderThumb(int w, int h) const;
    Canvas HintBar(int w, int h, bool editor) const;
    Canvas CornerPlate(int w, int h, bool nextLevel) const;
    Canvas Menu(int w, int h) const;
    Canvas Pipe(int w, int h) const;
    Canvas SelectScene(int w, int h) const;
    Canvas LoaderLogo(int w, int h) const;
    Canvas LoaderBar(int w, int h) const;
    Canvas FileIcons(int w, int h) const;
    Canvas GameOverHalf(int w, int h, bool left) const;
    Canvas GameOverBase(int w, int h) const;
    Canvas GameOverText(int w, int h) const;
    Canvas SceneTitle(int w, int h) const;
    Canvas GoldBar(int w, int h) const;
    Canvas ToolPanel(int w, int h) const;
    Canvas ArrowTab(int w, int h, bool up) const;
    void Caption(Canvas& c, const std::string& text, int size, float cx, float cy,
                 float alpha = 1.f) const;

    const TextRenderer& mText;
};

}  // namespace Assets
