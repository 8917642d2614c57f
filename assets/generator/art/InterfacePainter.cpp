// The interface set: dark translucent glass panels with caption-blue rims,
// glass buttons with gold for hover, mosaic borders.
#include "assets/generator/art/InterfacePainter.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "assets/generator/art/Tiles.h"

namespace Assets {
namespace {
const float kPi = 3.14159265f;
const Rgba kPanel = MakeRgb(0.063f, 0.094f, 0.188f, 0.94f);
const float kDialogAlpha = 0.99f;
const Rgba kCaptionBlue = MakeRgb(151 / 255.f, 188 / 255.f, 251 / 255.f);
const Rgba kGold = MakeRgb(1.f, 0.83f, 0.42f);
const Rgba kButtonBlue = Hsl(222, 0.62f, 0.40f);
// The studs at the sides of a big button: their centres' inset from the
// face's edges, their half size, and the room a caption keeps from them.
const float kStudInset = 6.5f;
const float kStudHalf = 2.2f;
const float kStudClearance = 5.f;
// The rim of a button: its inset from the face's edge and its stroke, wider
// for the gold of hover; a small button's caption keeps this much air inside
// it.
const float kRimInset = 1.5f;
const float kRimStroke = 1.f;
const float kHoverRimStroke = 1.6f;
const float kSmallCaptionClearance = 2.f;
// Text in images is never set smaller than this.
const int kSmallestLettering = 12;
const float kDialogCornerRadius = 14.f;
// The custom levels and player select dialogs, 270 wide and centred under
// the title, cover its subtitle: it keeps inside their header, clear of the
// box's rounded corners, with room for its outline and shadow.
const float kNarrowDialogWidth = 270.f;
const float kSubtitleEdgeRoom = 3.f;
const float kSubtitleRoom = kNarrowDialogWidth - 2 * (kDialogCornerRadius + kSubtitleEdgeRoom);

TextStyle CaptionStyle(float alpha = 1.f)
{
    TextStyle s;
    s.top = MakeRgb(1, 1, 1, alpha);
    s.bottom = MakeRgb(0.80f, 0.87f, 1.f, alpha);
    s.outline = MakeRgb(0.03f, 0.04f, 0.12f, 0.9f * alpha);
    s.outlineWidth = 1.3f;
    s.shadow = MakeRgb(0, 0, 0, 0.6f * alpha);
    s.shadowDx = 1;
    s.shadowDy = 2;
    s.shadowBlur = 1.5f;
    return s;
}

// A translucent glass panel with a light rim; everything is a function of
// the distance to the edge so nine-part boxes tile cleanly.
void PaintPanel(Canvas& c, float x, float y, float w, float h, float radius, const Rgba& rim,
                const Rgba& fill = kPanel)
{
    float cx = x + w / 2, cy = y + h / 2;
    c.Fill([=](float px, float py) { return SdRoundRect(px, py, cx, cy, w / 2, h / 2, radius); },
           [=](float px, float py) {
               float inner = -SdRoundRect(px, py, cx, cy, w / 2, h / 2, radius);
               if (inner < 1.f)
                   return MakeRgb(0.01f, 0.02f, 0.05f, 0.9f);
               if (inner < 3.f)
                   return WithAlpha(Mix(rim, Lighter(rim, 0.4f), inner < 2.f ? 1.f : 0.f), 0.9f);
               if (inner < 4.f)
                   return MakeRgb(0.02f, 0.03f, 0.08f, 0.9f);
               // A faint glow just inside the rim.
               float glow = std::exp(-(inner - 4.f) / 3.f) * 0.25f;
               return Mix(fill, WithAlpha(rim, fill.a), glow);
           },
           x, y, x + w, y + h);
}

// Small glass tesserae in the four corners.
void CornerJewels(Canvas& c, float x, float y, float w, float h, float inset, const Rgba& colour)
{
    for (float cx : {x + inset, x + w - inset})
        for (float cy : {y + inset, y + h - inset}) {
            TileLook t;
            t.base = colour;
            t.radius = 1.5f;
            t.bevel = 1.3f;
            PaintTile(c, cx - 3.5f, cy - 3.5f, 7, 7, t);
        }
}

const std::map<std::string, std::string>& ButtonCaptions()
{
    static const std::map<std::string, std::string> captions = {
        {"START", "Start Game"}, {"CUSTOM", "Custom Levels"},
        {"OPTION", "Options"},   {"REGISTER", "Heroes"},
        {"QUIT", "Quit"},        {"CHANGE_PLAYER", "Change Player"},
        {"RESUME", "Resume"},    {"MENU", "Menu"},
        {"BACK", "Back"},        {"NEXTLEVEL", "Next Level"}};
    return captions;
}

// Deep sky gradient shared by the menu backdrop and the loader.
Rgba Sky(float x, float y, float w, float h)
{
    float t = Clamp01(y / h);
    Rgba top = MakeRgb(0x0b / 255.f, 0x10 / 255.f, 0x30 / 255.f),
         bottom = MakeRgb(0x12 / 255.f, 0x40 / 255.f, 0x6a / 255.f);
    Rgba col = Mix(top, bottom, t);
    float glow = std::exp(-(std::pow((x - w * 0.3f) / (w * 0.45f), 2.f) +
                            std::pow((y - h * 0.35f) / (h * 0.5f), 2.f)));
    return Lighter(Mix(col, Hsl(265, 0.5f, 0.3f), glow * 0.35f), glow * 0.06f);
}
}  // namespace

InterfacePainter::InterfacePainter(const TextRenderer& text) : mText(text) {}

void InterfacePainter::Caption(Canvas& c, const std::string& text, int size, float cx, float cy,
                               float alpha) const
{
    mText.PaintCentred(c, text, Face::SansBold, size, cx, cy, CaptionStyle(alpha));
}

InterfacePainter::Lettering InterfacePainter::FitLettering(const std::string& text, int largest,
                                                           float room) const
{
    // Smaller sizes of the bold face first, then the condensed one; at the
    // smallest size the condensed face is the narrowest there is.
    const std::u32string codes = TextRenderer::FromLatin1(text);
    for (Face face : {Face::SansBold, Face::CondensedBold})
        for (int size = largest; size >= kSmallestLettering; --size)
            if (mText.Advance(codes, face, size) <= room)
                return {face, size};
    return {Face::CondensedBold, kSmallestLettering};
}

bool InterfacePainter::Paints(const ImageAsset& a) const
{
    static const char* const ids[] = {
        "IMAGE_MENU",          "IMAGE_PIPE",          "IMAGE_NEXTLEVEL",      "IMAGE_TITLE_CN",
        "IMAGE_GAMEOVER_BASE", "IMAGE_GAMEOVER_LEFT", "IMAGE_GAMEOVER_RIGHT", "IMAGE_GAMEOVER_TEXT",
        "IMAGE_CHECKBOX",      "IMAGE_DIALOG_BOX",    "IMAGE_DIALOGM_BOX",    "IMAGE_DIALOG_BUTTON",
        "IMAGE_SLIDER_TRACK",  "IMAGE_SLIDER_THUMB",  "IMAGE_HINTBAR",        "IMAGE_SELECTSCENE",
        "IMAGE_PREV",          "IMAGE_SCENETEXT",     "IMAGE_HIBAR",          "IMAGE_ALLICON",
        "IMAGE_LOADER_BAR",    "IMAGE_LOADER_LOGO",   "IMAGE_TOOLPANEL",      "IMAGE_ARROW_UP",
        "IMAGE_ARROW_DOWN"};
    for (const char* id : ids)
        if (a.id == id)
            return true;
    return a.id.rfind("IMAGE_BTN_", 0) == 0;
}

Canvas InterfacePainter::Paint(const ImageAsset& a) const
{
    const std::string& id = a.id;
    int w = a.width, h = a.height;
    if (id.rfind("IMAGE_BTN_SCENE", 0) == 0) {
        int scene = std::stoi(id.substr(15));
        return SceneButton(
            scene, id.find("_OVER") != std::string::npos ? ButtonState::Over : ButtonState::Up);
    }
    if (id.rfind("IMAGE_BTN_", 0) == 0) {
        std::string rest = id.substr(10);
        size_t cut = rest.rfind('_');
        std::string name = rest.substr(0, cut), state = rest.substr(cut + 1);
        ButtonState s = state == "DOWN" ? ButtonState::Down
                                        : (state == "OVER" ? ButtonState::Over : ButtonState::Up);
        return CaptionButton(w, h, ButtonCaptions().at(name), s);
    }
    if (id == "IMAGE_DIALOG_BOX")
        return DialogBox(w, h, 218);
    if (id == "IMAGE_DIALOGM_BOX")
        return DialogBox(w, h, 268);
    if (id == "IMAGE_DIALOG_BUTTON")
        return CaptionButton(w, h, "", ButtonState::Up);
    if (id == "IMAGE_CHECKBOX")
        return CheckBox(w, h);
    if (id == "IMAGE_SLIDER_TRACK")
        return SliderTrack(w, h);
    if (id == "IMAGE_SLIDER_THUMB")
        return SliderThumb(w, h);
    if (id == "IMAGE_HINTBAR")
        return HintBar(w, h, a.program == Program::Editor);
    if (id == "IMAGE_NEXTLEVEL")
        return CornerPlate(w, h, true);
    if (id == "IMAGE_PREV")
        return CornerPlate(w, h, false);
    if (id == "IMAGE_MENU")
        return Menu(w, h);
    if (id == "IMAGE_PIPE")
        return Pipe(w, h);
    if (id == "IMAGE_TITLE_CN")
        return Title(w, h);
    if (id == "IMAGE_SELECTSCENE")
        return SelectScene(w, h);
    if (id == "IMAGE_SCENETEXT")
        return SceneTitle(w, h);
    if (id == "IMAGE_HIBAR")
        return GoldBar(w, h);
    if (id == "IMAGE_ALLICON")
        return FileIcons(w, h);
    if (id == "IMAGE_LOADER_LOGO")
        return LoaderLogo(w, h);
    if (id == "IMAGE_LOADER_BAR")
        return LoaderBar(w, h);
    if (id == "IMAGE_GAMEOVER_LEFT")
        return GameOverHalf(w, h, true);
    if (id == "IMAGE_GAMEOVER_RIGHT")
        return GameOverHalf(w, h, false);
    if (id == "IMAGE_GAMEOVER_BASE")
        return GameOverBase(w, h);
    if (id == "IMAGE_GAMEOVER_TEXT")
        return GameOverText(w, h);
    if (id == "IMAGE_TOOLPANEL")
        return ToolPanel(w, h);
    if (id == "IMAGE_ARROW_UP")
        return ArrowTab(w, h, true);
    return ArrowTab(w, h, false);
}

Canvas InterfacePainter::CaptionButton(int w, int h, const std::string& caption,
                                       ButtonState state) const
{
    Canvas c(w, h);
    bool big = h >= 40;
    float shadowRoom = big ? 3.f : 1.f;
    float bw = w - shadowRoom - 1, bh = h - shadowRoom - 1;
    float shift = state == ButtonState::Down ? 1.f : 0.f;
    if (big)
        PaintBoxShadow(c, 1 + shift, 2 + shift, bw, bh, 9, 3.f,
                       state == ButtonState::Down ? 0.3f : 0.5f);
    TileLook look;
    look.base = state == ButtonState::Down
                    ? Darker(kButtonBlue, 0.25f)
                    : (state == ButtonState::Over ? Lighter(kButtonBlue, 0.12f) : kButtonBlue);
    look.radius = big ? 10.f : std::min(7.f, bh / 2);
    look.bevel = big ? 3.f : 2.f;
    look.specular = state == ButtonState::Down ? 0.2f : 0.45f;
    PaintTile(c, 0.5f + shift, 0.5f + shift, bw, bh, look);
    // The gold rim marks hover; a plain light rim otherwise.
    Rgba rim = state == ButtonState::Over ? kGold : WithAlpha(kCaptionBlue, 0.55f);
    const float rimStroke = state == ButtonState::Over ? kHoverRimStroke : kRimStroke;
    float cx = 0.5f + shift + bw / 2, cy = 0.5f + shift + bh / 2;
    c.Fill(
        [=](float px, float py) {
            float d = SdRoundRect(px, py, cx, cy, bw / 2 - kRimInset, bh / 2 - kRimInset,
                                  std::max(1.f, look.radius - kRimInset));
            return std::max(d, -(d + rimStroke));
        },
        rim, 0, 0, float(w), float(h));
    const float leftStud = 0.5f + kStudInset, rightStud = 0.5f + bw - kStudInset;
    if (big && state != ButtonState::Down)
        for (float jx : {leftStud, rightStud})
            c.Fill(
                [=](float px, float py) {
                    return SdRoundRect(px, py, jx + shift, cy, kStudHalf, kStudHalf, 0.8f);
                },
                state == ButtonState::Over ? kGold : WithAlpha(kCaptionBlue, 0.8f), 0, 0, float(w),
                float(h));
    if (!caption.empty()) {
        const int largest = big ? 16 : (h >= 25 ? 13 : 12);
        // Long captions step down until they fit with a margin: on a big
        // button, between its studs with room for the outline and shadow; on
        // a small one, inside its rim.
        const float room = big ? rightStud - leftStud - 2 * (kStudHalf + kStudClearance)
                               : bw - 2 * (kRimInset + rimStroke + kSmallCaptionClearance);
        const Lettering lettering = FitLettering(caption, largest, room);
        mText.PaintCentred(c, caption, lettering.face, lettering.size, cx, cy,
                           CaptionStyle(state == ButtonState::Down ? 0.85f : 1.f));
    }
    return c;
}

Canvas InterfacePainter::SceneButton(int scene, ButtonState state) const
{
    const int w = 180, h = 106;
    Canvas c(w, h);
    bool over = state == ButtonState::Over;
    float hue = (scene - 1) * 36.f + 200.f;
    PaintBoxShadow(c, 3, 4, w - 6, h - 6, 12, 3.f, 0.55f);
    TileLook frame;
    frame.base = over ? Hsl(hue, 0.55f, 0.30f) : Hsl(hue, 0.5f, 0.2f);
    frame.radius = 12.f;
    frame.bevel = 3.f;
    frame.specular = 0.25f;
    PaintTile(c, 1, 1, w - 5, h - 5, frame);
    // The scene's own mosaic window: a pattern of tiles in its hue.
    float wx = 10, wy = 9, ww = w - 23, wh = 60;
    Canvas::Sdf window = [=](float px, float py) {
        return SdRoundRect(px, py, wx + ww / 2, wy + wh / 2, ww / 2, wh / 2, 6);
    };
    int pattern = (scene - 1) % 5;
    PaintMosaic(
        c, window,
        [=](float px, float py) {
            float u = (px - wx) / ww, v = (py - wy) / wh;
            float m = 0;
            switch (pattern) {
            case 0:
                m = 0.5f + 0.5f * std::sin(u * 9.f + v * 3.f);
                break;
            case 1:
                m = std::fabs(std::fmod(u * 4.f + v * 2.f + 8.f, 2.f) - 1.f);
                break;
            case 2:
                m = 0.5f + 0.5f * std::cos(std::hypot(u - 0.5f, (v - 0.5f) * 0.5f) * 22.f);
                break;
            case 3:
                m = (int(u * 6) + int(v * 3)) % 2 ? 0.85f : 0.25f;
                break;
            default:
                m = 0.5f + 0.5f * std::sin(u * 6.f) * std::cos(v * 5.f);
                break;
            }
            Rgba a = Hsl(hue, 0.75f, 0.55f), b = Hsl(hue + 40.f, 0.7f, 0.35f);
            return Mix(b, a, m);
        },
        wx, wy, wx + ww, wy + wh, 9.f, 1.6f, scene * 13);
    c.Fill(
        [=](float px, float py) {
            float d = window(px, py);
            return std::max(d - 1.f, -(d + 0.5f));
        },
        over ? kGold : MakeRgb(0.02f, 0.03f, 0.08f, 0.8f), wx - 2, wy - 2, wx + ww + 2,
        wy + wh + 2);
    // The number on a dark disc, and the caption below.
    float nx = wx + ww / 2, ny = wy + wh / 2;
    c.Fill([=](float px, float py) { return SdCircle(px, py, nx, ny, 19); },
           MakeRgb(0.03f, 0.04f, 0.1f, 0.72f), nx - 20, ny - 20, nx + 20, ny + 20);
    TextStyle num = CaptionStyle();
    if (over) {
        num.top = MakeRgb(1.f, 0.95f, 0.75f);
        num.bottom = kGold;
    }
    mText.PaintCentred(c, std::to_string(scene), Face::SansBold, 24, nx, ny, num);
    Caption(c, "Scene " + std::to_string(scene), 14, (w - 4) / 2.f, 84.f, over ? 1.f : 0.92f);
    if (over)
        c.Fill(
            [=](float px, float py) {
                float d = SdRoundRect(px, py, (w - 4) / 2.f + 0.5f, (h - 4) / 2.f + 0.5f,
                                      (w - 5) / 2.f, (h - 5) / 2.f, 12);
                return std::max(d, -(d + 2.f));
            },
            kGold, 0, 0, w, h);
    return c;
}

Canvas InterfacePainter::DialogBox(int w, int h, float rimHue) const
{
    Canvas c(w, h);
    Rgba rim = rimHue == 218 ? kCaptionBlue : Hsl(rimHue, 0.7f, 0.75f);
    // Nearly opaque: text behind a dialog must not read through it.
    PaintPanel(c, 0, 0, float(w), float(h), kDialogCornerRadius, rim,
               WithAlpha(kPanel, kDialogAlpha));
    // The header band: the dialogs write their title in the top rows. It
    // lies within the top third, so the nine-part box repeats it cleanly.
    const float bandTop = 4.f, bandBottom = 23.f;
    c.Fill(
        [=](float px, float py) {
            float inside = SdRoundRect(px, py, w / 2.f, h / 2.f, w / 2.f - 4, h / 2.f - 4, 10.f);
            return std::max(inside, std::max(bandTop - py, py - bandBottom));
        },
        [=](float, float py) {
            float t = Clamp01((py - bandTop) / (bandBottom - bandTop));
            Rgba col = Mix(WithAlpha(Lighter(kPanel, 0.16f), kDialogAlpha),
                           WithAlpha(Lighter(kPanel, 0.05f), kDialogAlpha), t);
            if (py > bandBottom - 1.5f)
                col = WithAlpha(rim, 0.55f);
            return col;
        },
        0, 0, float(w), bandBottom + 1);
    CornerJewels(c, 0, 0, float(w), float(h), 10.f,
                 rimHue == 218 ? kGold : Hsl(rimHue, 0.8f, 0.62f));
    return c;
}

Canvas InterfacePainter::CheckBox(int w, int h) const
{
    Canvas c(w, h);
    int face = w / 2;
    for (int i = 0; i < 2; ++i) {
        float x0 = float(i * face);
        float s = float(std::min(face, h)) - 2;
        PaintPanel(c, x0 + 1, 1, s, s, 5.f, kCaptionBlue, MakeRgb(0.04f, 0.06f, 0.14f, 0.92f));
        if (i == 1) {
            // A gold tick, drawn for a face of 20 pixels and scaled to this one.
            const float k = s / 20.f, left = x0 + 1, top = 1;
            const float ax = left + 4.5f * k, ay = top + 10.5f * k, bx = left + 8.5f * k,
                        by = top + 15.f * k, ex = left + 16.f * k, ey = top + 4.5f * k;
            const float stroke = 1.9f * k;
            c.Fill(
                [=](float px, float py) {
                    return std::min(SdSegment(px, py, ax, ay, bx, by, stroke),
                                    SdSegment(px, py, bx, by, ex, ey, stroke)) -
                           0.9f * k;
                },
                MakeRgb(0.02f, 0.03f, 0.08f, 0.8f), x0, 0, x0 + face, float(h));
            c.Fill(
                [=](float px, float py) {
                    return std::min(SdSegment(px, py, ax, ay, bx, by, stroke),
                                    SdSegment(px, py, bx, by, ex, ey, stroke));
                },
                [=](float, float py) {
                    return Mix(MakeRgb(1, 0.95f, 0.75f), kGold, Clamp01((py - ey) / (by - ey)));
                },
                x0, 0, x0 + face, float(h));
        }
    }
    return c;
}

Canvas InterfacePainter::SliderTrack(int w, int h) const
{
    Canvas c(w, h);
    // Three parts of w / 3: ends and a middle that repeats.
    c.Fill(
        [=](float px, float py) {
            return SdRoundRect(px, py, w / 2.f, h / 2.f, w / 2.f - 1, h / 2.f - 2, 4);
        },
        [=](float, float py) {
            float t = Clamp01((py - 2) / (h - 4));
            Rgba col =
                Mix(MakeRgb(0.01f, 0.02f, 0.06f, 0.95f), MakeRgb(0.12f, 0.18f, 0.35f, 0.95f), t);
            if (py > h - 3.5f)
                col = WithAlpha(kCaptionBlue, 0.7f);
            return col;
        },
        0, 0, float(w), float(h));
    return c;
}

Canvas InterfacePainter::SliderThumb(int w, int h) const
{
    Canvas c(w, h);
    float r = std::min(w, h) / 2.f - 1.5f;
    c.Fill([=](float px, float py) { return SdCircle(px, py, w / 2.f + 1, h / 2.f + 1.5f, r); },
           MakeRgb(0, 0, 0, 0.45f), 0, 0, float(w), float(h));
    PaintGlassSphere(c, w / 2.f, h / 2.f, r, Hsl(42, 0.9f, 0.58f));
    return c;
}

Canvas InterfacePainter::HintBar(int w, int h, bool editor) const
{
    Canvas c(w, h);
    c.FillAll([=](float, float py) {
        float t = Clamp01(py / h);
        Rgba col = Mix(MakeRgb(0.10f, 0.13f, 0.28f, 0.96f), MakeRgb(0.03f, 0.05f, 0.13f, 0.96f), t);
        if (py < 1.f)
            col = Lighter(col, 0.25f);
        return col;
    });
    // A row of small tesserae along one edge: the bottom in the editor; the
    // top in the game, whose score texts stand on baselines 17 and 18 and so
    // need the lower rows for their boxes.
    const float rowTop = editor ? float(h) - 3.5f : 0.5f;
    for (int x = 0; x < w; x += 8) {
        TileLook t;
        t.base = Hsl(200.f + 40.f * std::sin(x * 0.013f), 0.6f, 0.45f);
        t.radius = 0.8f;
        t.bevel = 0.8f;
        t.outline = 0.4f;
        PaintTile(c, float(x) + 0.5f, rowTop, 7, 3, t);
    }
    struct Field {
        float x, w;
    };
    std::vector<Field> fields = editor ? std::vector<Field>{{70, 110}, {200, 400}, {618, 106}}
                                       : std::vector<Field>{{72, 106}, {220, 358}, {618, 101}};
    // The game's boxes are centred on its texts' letters (rows 7 to 19).
    const float cy = editor ? 9.5f : 13.f, halfH = editor ? 8.f : 8.5f,
                lineRows = editor ? 1.5f : 1.f;
    for (const Field& f : fields) {
        float cx = f.x + f.w / 2;
        c.Fill([=](float px, float py) { return SdRoundRect(px, py, cx, cy, f.w / 2, halfH, 4); },
               [=](float, float py) {
                   return py > cy + halfH - lineRows ? WithAlpha(kCaptionBlue, 0.45f)
                                                     : MakeRgb(0.02f, 0.03f, 0.07f, 0.9f);
               },
               f.x - 1, 0, f.x + f.w + 1, float(h));
    }
    return c;
}

Canvas InterfacePainter::CornerPlate(int w, int h, bool nextLevel) const
{
    Canvas c(w, h);
    // A plate in the lower right corner: rounded where it faces the field.
    c.Fill(
        [=](float px, float py) {
            return SdRoundRect(px, py, w / 2.f + 10, h / 2.f + 10, w / 2.f + 10, h / 2.f + 10, 16);
        },
        [=](float px, float py) {
            float inner =
                -SdRoundRect(px, py, w / 2.f + 10, h / 2.f + 10, w / 2.f + 10, h / 2.f + 10, 16);
            if (inner < 1.f)
                return MakeRgb(0.01f, 0.02f, 0.05f, 0.9f);
            if (inner < 3.f)
                return WithAlpha(nextLevel ? kGold : kCaptionBlue, 0.85f);
            return kPanel;
        },
        0, 0, float(w), float(h));
    if (nextLevel) {
        Caption(c, "Cleared!", 13, w / 2.f + 2, 16.f);
    } else {
        // A left-pointing arrow of small tesserae: the tip, two diagonals
        // and a shaft.
        const float tile = 4.f, step = 4.5f, tipX = 33.f, midY = 17.f;
        auto put = [&](float x, float y, float light) {
            TileLook t;
            t.base = Hsl(215, 0.7f, light);
            t.radius = 1.2f;
            t.bevel = 1.f;
            PaintTile(c, x, y - tile / 2, tile, tile, t);
        };
        for (int i = 0; i < 9; ++i)
            put(tipX + i * step, midY, 0.66f - i * 0.02f);
        for (int i = 1; i <= 3; ++i) {
            put(tipX + i * step, midY - i * step, 0.62f);
            put(tipX + i * step, midY + i * step, 0.58f);
        }
    }
    return c;
}

Canvas InterfacePainter::Menu(int w, int h) const
{
    Canvas c(w, h);
    // A glass column at the right edge with a mosaic seam on its left.
    c.FillAll([=](float px, float py) {
        Rgba col =
            WithAlpha(Mix(MakeRgb(0.05f, 0.08f, 0.2f), MakeRgb(0.03f, 0.1f, 0.2f), py / h), 0.72f);
        if (px < 10)
            col.a = 0.f;
        return col;
    });
    for (int y = 0; y < h; y += 10) {
        TileLook t;
        t.base = Hsl(205.f + 50.f * std::sin(y * 0.02f), 0.65f, 0.5f);
        t.radius = 1.2f;
        t.bevel = 1.f;
        PaintTile(c, 1.f, float(y) + 1, 8, 8, t);
    }
    // Button bed and player plate.
    PaintPanel(c, 22, 156, 160, 310, 14, kCaptionBlue, MakeRgb(0.03f, 0.05f, 0.12f, 0.8f));
    PaintPanel(c, 14, 508, 176, 90, 12, kCaptionBlue, MakeRgb(0.03f, 0.05f, 0.12f, 0.8f));
    CornerJewels(c, 22, 156, 160, 310, 10, kGold);
    return c;
}

Canvas InterfacePainter::Pipe(int w, int h) const
{
    Canvas c(w, h);
    // A frame of tesserae round the field's left part, meeting the menu.
    auto band = [&](float x0, float y0, float x1, float y1, int seed) {
        PaintMosaic(
            c,
            [=](float px, float py) {
                return std::max(std::max(x0 - px, px - x1), std::max(y0 - py, py - y1));
            },
            [=](float px, float py) {
                return Hsl(215.f + 45.f * std::sin((px + py) * 0.01f), 0.6f, 0.45f);
            },
            x0, y0, x1, y1, 9.f, 1.5f, seed);
    };
    band(0, 0, 598, 8, 1);
    band(0, 592, 598, 600, 2);
    band(0, 8, 8, 592, 3);
    // A glowing conduit along the menu's edge.
    c.Fill([=](float px, float py) { return SdRoundRect(px, py, 596, h / 2.f, 3, h / 2.f, 3); },
           [=](float px, float) {
               float t = Clamp01((px - 593) / 6);
               return Mix(Hsl(195, 0.9f, 0.75f), Hsl(215, 0.8f, 0.35f), t);
           },
           590, 0, 602, float(h));
    c.Glow(
        [=](float px, float py) {
            float v =
                std::exp(-std::pow((px - 596) / 5.f, 2.f)) * (0.3f + 0.2f * std::sin(py * 0.05f));
            return MakeRgb(0.5f, 0.85f, 1.f, v);
        },
        580, 0, 612, float(h));
    return c;
}

Canvas InterfacePainter::Title(int w, int h) const
{
    Canvas c(w, h);
    const int size = 96;
    TextMask m = mText.Render(TextRenderer::FromLatin1("Tessarine"), Face::SansBold, size, 6);
    float ox = (w - m.advance) / 2.f, base = 118.f;
    int left = int(std::lround(ox)) - m.pad, top = int(std::lround(base)) - m.baseline;
    // Letters filled with tesserae: each tile's colour follows a sweep of hue.
    Canvas letters(w, h);
    Canvas::Sdf inside = [&](float px, float py) {
        return 0.5f - m.At(int(std::floor(px)) - left, int(std::floor(py)) - top);
    };
    PaintMosaic(
        letters, inside,
        [=](float px, float py) {
            float u = px / w;
            return Hsl(190.f + 120.f * u, 0.8f, 0.58f + 0.12f * std::sin(py * 0.08f));
        },
        float(left), float(top), float(left + m.width), float(top + m.height), 7.f, 1.2f, 42);
    // Dark grout behind the tiles, a shadow below, a glow around.
    Canvas grout(w, h);
    TextStyle back;
    back.top = back.bottom = MakeRgb(0.03f, 0.04f, 0.1f, 0.95f);
    back.outline = MakeRgb(0.03f, 0.04f, 0.1f, 0.95f);
    back.outlineWidth = 3.f;
    TextRenderer::Paint(grout, m, ox, base, back);
    Canvas glow = grout.ShadowOf(10.f, MakeRgb(0.35f, 0.65f, 1.f, 0.55f), 0, 0);
    Canvas shadow = grout.ShadowOf(5.f, MakeRgb(0, 0, 0, 0.7f), 4, 6);
    c.Draw(glow, 0, 0);
    c.Draw(shadow, 0, 0);
    c.Draw(grout, 0, 0);
    c.Draw(letters, 0, 0);
    TextStyle sub = CaptionStyle();
    sub.top = MakeRgb(1.f, 0.95f, 0.8f);
    sub.bottom = kGold;
    const std::string subtitle = "a mosaic of light and speed";
    const Lettering lettering = FitLettering(subtitle, 18, kSubtitleRoom);
    mText.PaintCentred(c, subtitle, lettering.face, lettering.size, w / 2.f, 150.f, sub);
    return c;
}

Canvas InterfacePainter::SelectScene(int w, int h) const
{
    Canvas c(w, h);
    // A glass sheet with a bed under every scene button and its label.
    c.FillAll([=](float, float py) {
        return py < 22 ? MakeRgb(0, 0, 0, 0)
                       : WithAlpha(Mix(MakeRgb(0.03f, 0.05f, 0.14f), MakeRgb(0.02f, 0.07f, 0.14f),
                                       py / h),
                                   0.55f);
    });
    const int xs[4] = {11, 211, 411, 611};
    const int ys[3] = {62, 263, 462};
    for (int i = 0; i < 10; ++i) {
        int col = i % 4, row = i / 4;
        int x = i >= 8 ? xs[col + 1] : xs[col];
        int y = ys[row] + (row == 1 ? 1 : 0);
        PaintPanel(c, float(x - 6), float(y - 6), 192, 142, 12, kCaptionBlue,
                   MakeRgb(0.03f, 0.05f, 0.12f, 0.7f));
    }
    // A border of tesserae under the score bar only: the lowest scenes'
    // frames and labels reach down to the screen's bottom edge.
    for (int x = 0; x < w; x += 10) {
        TileLook t;
        t.base = Hsl(215.f + 40.f * std::sin(x * 0.02f), 0.6f, 0.48f);
        t.radius = 1.2f;
        t.bevel = 1.f;
        PaintTile(c, float(x) + 1, 24, 8, 8, t);
    }
    return c;
}

Canvas InterfacePainter::LoaderLogo(int w, int h) const
{
    Canvas c(w, h);
    c.FillAll([=](float px, float py) { return Sky(px, py, float(w), float(h)); });
    Canvas title = Title(598, 300);
    c.Draw(title, (w - 598) / 2, 20);
    // The trough the loading bar fills, at (199, 279).
    PaintPanel(c, 193, 273, 414, 36, 10, kCaptionBlue, MakeRgb(0.01f, 0.02f, 0.06f, 0.9f));
    Caption(c, "Loading", 14, w / 2.f, 330.f, 0.9f);
    return c;
}

Canvas InterfacePainter::LoaderBar(int w, int h) const
{
    Canvas c(w, h);
    // Glowing tiles from cyan to gold, so the bar grows tile by tile.
    for (int x = 0; x < w; x += 12) {
        TileLook t;
        t.base = Hsl(190.f - 150.f * (float(x) / w), 0.85f, 0.55f);
        t.radius = 2.f;
        t.bevel = 1.5f;
        t.specular = 0.5f;
        PaintTile(c, float(x) + 1, 1, std::min(11.f, float(w - x) - 1), float(h) - 2, t);
    }
    return c;
}

Canvas InterfacePainter::FileIcons(int w, int h) const
{
    Canvas c(w, h);
    int cw = w / 4;
    // 0 parent folder, 1 folder, 2 level file, 3 ticked level file.
    for (int i = 0; i < 4; ++i) {
        float x0 = float(i * cw);
        if (i <= 1) {
            TileLook t;
            t.base = Hsl(42, 0.85f, 0.55f);
            t.radius = 1.5f;
            t.bevel = 1.2f;
            PaintTile(c, x0 + 1, 2, 6, 3, t);
            PaintTile(c, x0 + 1, 4, 12, 9, t);
            if (i == 0)
                c.Fill(
                    [=](float px, float py) {
                        return SdPolygon(
                            px, py,
                            {x0 + 7, 5.5f, x0 + 10.5f, 9.5f, x0 + 8.2f, 9.5f, x0 + 8.2f, 12,
                             x0 + 5.8f, 12, x0 + 5.8f, 9.5f, x0 + 3.5f, 9.5f});
                    },
                    MakeRgb(0.1f, 0.1f, 0.2f, 0.9f), x0, 0, x0 + cw, float(h));
        } else {
            TileLook t;
            t.base = i == 3 ? Hsl(130, 0.7f, 0.5f) : Hsl(210, 0.7f, 0.6f);
            t.radius = 2.f;
            t.bevel = 1.2f;
            PaintTile(c, x0 + 2, 1, 10, 12, t);
            if (i == 3)
                c.Fill(
                    [=](float px, float py) {
                        return std::min(SdSegment(px, py, x0 + 4, 7, x0 + 6.5f, 10, 1.1f),
                                        SdSegment(px, py, x0 + 6.5f, 10, x0 + 10.5f, 3.5f, 1.1f));
                    },
                    MakeRgb(1, 1, 1), x0, 0, x0 + cw, float(h));
            else
                for (int k = 0; k < 3; ++k)
                    c.Fill(
                        [=](float px, float py) {
                            return SdRoundRect(px, py, x0 + 7, 4.5f + k * 2.5f, 3, 0.5f, 0.4f);
                        },
                        MakeRgb(1, 1, 1, 0.8f), x0, 0, x0 + cw, float(h));
        }
    }
    return c;
}

Canvas InterfacePainter::GameOverHalf(int w, int h, bool left) const
{
    // One half of a mosaic medallion; the two halves meet in the middle.
    int fw = 2 * w;
    Canvas full(fw, h);
    float cx = fw / 2.f, cy = h / 2.f;
    Canvas::Sdf shape = [=](float px, float py) {
        float dx = (px - cx) / (fw / 2.f - 4), dy = (py - cy) / (h / 2.f - 4);
        return (std::sqrt(dx * dx + dy * dy) - 1.f) * (h / 2.f - 4);
    };
    full.Fill([=](float px, float py) { return shape(px, py) - 3.f; },
              MakeRgb(0.02f, 0.02f, 0.06f, 0.9f), 0, 0, float(fw), float(h));
    PaintMosaic(
        full, shape,
        [=](float px, float py) {
            // Rings from the middle: a dark field for the text, a sunburst of
            // crimson and violet rays, a gold rim.
            float dx = (px - cx) / (fw / 2.f - 4), dy = (py - cy) / (h / 2.f - 4);
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::atan2(dy, dx * 0.5f);
            if (d > 0.84f)
                return Hsl(42.f, 0.8f, 0.52f + 0.08f * std::sin(a * 9.f));
            if (d < 0.46f)
                return Hsl(232.f, 0.45f, 0.14f + 0.04f * d);
            bool ray = std::cos(a * 16.f) > 0;
            return ray ? Hsl(350.f, 0.78f, 0.42f - 0.12f * d) : Hsl(285.f, 0.6f, 0.3f - 0.08f * d);
        },
        0, 0, float(fw), float(h), 10.f, 1.4f, 77);
    Canvas half(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            half.At(x, y) = full.At(left ? x : x + w, y);
    return half;
}

Canvas InterfacePainter::GameOverBase(int w, int h) const
{
    Canvas c(w, h);
    // A bracket at the field's edge (the right one is this, mirrored).
    PaintMetal(c, -12, 0, float(w) + 10, float(h), 10, MakeRgb(0.5f, 0.52f, 0.6f), 9);
    for (int i = 0; i < 4; ++i) {
        TileLook t;
        t.base = Hsl(350, 0.7f, 0.45f);
        t.radius = 1.5f;
        t.bevel = 1.2f;
        PaintTile(c, float(w) - 16, 14.f + i * 19.f, 10, 14, t);
    }
    PaintRivet(c, 10, 8, 2.f);
    PaintRivet(c, 10, float(h) - 8, 2.f);
    return c;
}

Canvas InterfacePainter::GameOverText(int w, int h) const
{
    Canvas c(w, h);
    TextStyle s = CaptionStyle();
    s.top = MakeRgb(1.f, 0.96f, 0.85f);
    s.bottom = kGold;
    s.outlineWidth = 2.f;
    mText.PaintCentred(c, "GAME", Face::SansBold, 30, w / 2.f, 19.f, s);
    mText.PaintCentred(c, "OVER", Face::SansBold, 30, w / 2.f, 54.f, s);
    return c;
}

Canvas InterfacePainter::SceneTitle(int w, int h) const
{
    // A plate over the score field of the bar, with the title on it.
    Canvas c(w, h);
    PaintPanel(c, 0, 0, float(w), float(h) - 3, 6, kGold, MakeRgb(0.05f, 0.07f, 0.18f, 0.97f));
    TextStyle s = CaptionStyle();
    s.top = MakeRgb(1.f, 0.96f, 0.85f);
    s.bottom = kGold;
    mText.PaintCentred(c, "Choose a Scene", Face::SansBold, 13, w / 2.f, (h - 3) / 2.f, s);
    return c;
}

Canvas InterfacePainter::GoldBar(int w, int h) const
{
    // The scene select draws the progress label just under the bar, so the
    // bottom rows stay clear as a gap between the two.
    const int kClearRowsBelow = 2;
    const float barHeight = float(std::max(1, h - kClearRowsBelow));
    Canvas c(w, h);
    TileLook t;
    t.base = kGold;
    t.radius = barHeight / 2.f;
    t.bevel = 1.5f;
    t.specular = 0.6f;
    PaintTile(c, 0, 0, float(w), barHeight, t);
    return c;
}

Canvas InterfacePainter::ToolPanel(int w, int h) const
{
    Canvas c(w, h);
    const float bar = 33;
    // The tab row on top (the arrow buttons sit in its middle), then the
    // palette sheet.
    PaintPanel(c, 0, bar - 4, float(w), float(h) - bar + 14, 12, kCaptionBlue,
               MakeRgb(0.04f, 0.06f, 0.15f, 0.88f));
    PaintPanel(c, 353, 0, 94, bar + 6, 10, kCaptionBlue, MakeRgb(0.04f, 0.06f, 0.15f, 0.92f));
    c.Fill([=](float px, float py) { return SdRoundRect(px, py, 400, bar - 1, 44, 3, 1); },
           MakeRgb(0.04f, 0.06f, 0.15f, 0.92f), 356, bar - 5, 444, bar + 3);
    // The control column on the left and the template area beside it.
    PaintPanel(c, 20, 40, 170, 286, 10, WithAlpha(kCaptionBlue, 0.6f),
               MakeRgb(0.02f, 0.03f, 0.09f, 0.7f));
    for (int x = 200; x < w - 10; x += 10) {
        TileLook t;
        t.base = Hsl(210.f + 30.f * std::sin(x * 0.03f), 0.55f, 0.42f);
        t.radius = 1.f;
        t.bevel = 1.f;
        PaintTile(c, float(x), 40, 8, 4, t);
    }
    return c;
}

Canvas InterfacePainter::ArrowTab(int w, int h, bool up) const
{
    Canvas c = CaptionButton(w, h, "", ButtonState::Up);
    float cx = w / 2.f, cy = h / 2.f - 1;
    float dir = up ? -1.f : 1.f;
    std::vector<float> tri = {cx, cy + dir * 7, cx + 11, cy - dir * 5, cx - 11, cy - dir * 5};
    c.Fill([=](float px, float py) { return SdPolygon(px, py, tri) - 1.2f; },
           MakeRgb(0.02f, 0.03f, 0.1f, 0.85f), 0, 0, float(w), float(h));
    c.Fill([=](float px, float py) { return SdPolygon(px, py, tri); }, kGold, 0, 0, float(w),
           float(h));
    return c;
}

}  // namespace Assets
