// Faces of buttons, dialog buttons and dialogs drawn through Graphics into a
// MemoryImage; a few pixels per case are checked against the drawn geometry.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "framework/media/Graphics.h"
#include "framework/media/MemoryImage.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/DialogButton.h"
#include "support/PixelNear.h"

using namespace Vell;
using namespace WidgetTest;

namespace {

// The three channels differ and are even, so a shadow that halves them gives exact values: 10, 20,
// 30 become 08, 10, 18 in hexadecimal.
const uint32_t Background = 0xFF102030;
const uint32_t White = 0xFFFFFFFF;
const uint32_t Black = 0xFF000000;
const uint32_t Grey132 = 0xFF848484;
const uint32_t Grey212 = 0xFFD4D4D4;
const uint32_t Red = 0xFFFF0000;
const uint32_t Green = 0xFF00FF00;
const uint32_t Blue = 0xFF0000FF;
const uint32_t Yellow = 0xFFFFFF00;

const int TargetWidth = 120;
const int TargetHeight = 90;
const int CellSize = 3;  // a nine-part face is 3 x 3 cells of this size

struct PixelCheck {
    int x, y;
    uint32_t colour;
};

std::unique_ptr<MemoryImage> SolidImage(int width, int height, uint32_t colour)
{
    std::unique_ptr<MemoryImage> image(new MemoryImage(nullptr));
    std::vector<DWORD> bits(size_t(width) * height, colour);
    image->SetBits(bits.data(), width, height);
    return image;
}

// Opaque colour of cell (column, row) of face number `face` of a strip.
uint32_t CellColour(int face, int column, int row)
{
    // Red tells the face, green the column and blue the row: face 1, column 2, row 0 gives
    // 0xFF807010. For face 3 the red sum is 0x100, whose carry lands on an alpha bit that is
    // already set, so red becomes 0. That still differs from 0x40, 0x80 and 0xC0, but a fifth face
    // would repeat the red of face 0.
    return 0xFF000000u | uint32_t(0x40 + face * 0x40) << 16 | uint32_t(0x10 + column * 0x30) << 8 |
           uint32_t(0x10 + row * 0x30);
}

// A strip of `faces` nine-part faces side by side, each 9 x 9 pixels.
std::unique_ptr<MemoryImage> NinePartStrip(int faces)
{
    const int side = 3 * CellSize;
    std::vector<DWORD> bits(size_t(side) * faces * side);
    // Rows run across the whole strip, so x gives the face first and the column from what remains.
    // In a strip of four, x = 13 and y = 4 lie in face 1, column 1, row 1.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side * faces; ++x)
            bits[size_t(y) * side * faces + x] =
                CellColour(x / side, (x % side) / CellSize, y / CellSize);
    std::unique_ptr<MemoryImage> image(new MemoryImage(nullptr));
    image->SetBits(bits.data(), side * faces, side);
    return image;
}

// The nine cells of face `face` stretched over a w x h box at (left, top):
// corners, edge middles and the centre.
std::vector<PixelCheck> NinePartChecks(int face, int left, int top, int w, int h)
{
    std::vector<PixelCheck> checks;
    // The first and last samples are the outermost pixels of the box, so a face that is one pixel
    // off shows up. For a box 40 wide at 0 they are 0, 20 and 39.
    const int xs[] = {left, left + w / 2, left + w - 1};
    const int ys[] = {top, top + h / 2, top + h - 1};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            checks.push_back({xs[column], ys[row], CellColour(face, column, row)});
    return checks;
}

class FacePixelTest : public ::testing::Test {
protected:
    MemoryImage mTarget{nullptr};
    ButtonListener mSink;

    // Tests also call this themselves between cases, to wipe out what the previous widget drew.
    // Without it a face that draws nothing could pass on old pixels.
    void SetUp() override
    {
        std::vector<DWORD> bits(size_t(TargetWidth) * TargetHeight, Background);
        mTarget.SetBits(bits.data(), TargetWidth, TargetHeight);
    }

    void Draw(Widget& widget)
    {
        Graphics g(&mTarget);
        widget.Draw(&g);
    }

    // Pixels are stored row by row, and there is no range check: x must stay below 120 and y below
    // 90.
    uint32_t Pixel(int x, int y) { return mTarget.GetBits()[y * TargetWidth + x]; }

    void ExpectPixels(const std::vector<PixelCheck>& checks, const std::string& label)
    {
        for (const PixelCheck& c : checks)
            EXPECT_TRUE(IsNear(c.colour, Pixel(c.x, c.y)))
                << label << " at (" << c.x << ", " << c.y << "): expected " << std::hex << c.colour
                << ", got " << Pixel(c.x, c.y);
    }
};

TEST_F(FacePixelTest, DrawnButtonFaceRaisedSunkenAndFrameless)
{
    const int w = 40, h = 20;
    // Raised, the white line covers the top and left edges, but the top right and bottom left
    // corners belong to the black line. A dark grey line lies just inside the black one. Sunken,
    // black and white change places and the dark grey moves to the inside of the top and left, so
    // the plain face starts at (2, 2) instead of (1, 1).
    const struct {
        const char* name;
        bool pressed, hovered, inverted, frameless;
        std::vector<PixelCheck> checks;
    } cases[] = {
        {"raised",
         false,
         false,
         false,
         false,
         {{0, 0, White},
          {w - 2, 0, White},
          {0, h - 2, White},
          {w - 1, 0, Black},
          {0, h - 1, Black},
          {w - 1, h - 1, Black},
          {1, h - 2, Grey132},
          {w - 2, 1, Grey132},
          {w - 3, h - 3, Grey212},
          {1, 1, Grey212}}},
        {"pressed over it",
         true,
         true,
         false,
         false,
         {{0, 0, Black},
          {w - 2, 0, Black},
          {0, h - 2, Black},
          {w - 1, 0, White},
          {0, h - 1, White},
          {w - 1, h - 1, White},
          {1, 1, Grey132},
          {w - 3, 1, Grey132},
          {1, h - 3, Grey132},
          {w - 2, 1, Grey212},
          {2, 2, Grey212}}},
        {"pressed but off it looks raised",
         true,
         false,
         false,
         false,
         {{0, 0, White}, {w - 1, h - 1, Black}}},
        {"inverted looks sunken",
         false,
         false,
         true,
         false,
         {{0, 0, Black}, {w - 1, h - 1, White}, {1, 1, Grey132}}},
        {"frameless draws no face",
         true,
         true,
         false,
         true,
         {{0, 0, Background},
          {1, 1, Background},
          {w / 2, h / 2, Background},
          {w - 1, h - 1, Background}}},
    };
    for (const auto& c : cases) {
        SetUp();
        ButtonWidget button(1, &mSink);
        button.Resize(0, 0, w, h);
        // The state is written straight into the fields, so no manager or mouse events are needed.
        // The sunken look takes mPressed and mHovered together, or mInverted alone.
        button.mPressed = c.pressed;
        button.mHovered = c.hovered;
        button.mInverted = c.inverted;
        button.mFrameNoDraw = c.frameless;
        Draw(button);
        ExpectPixels(c.checks, c.name);
        // (w, h) is the first pixel diagonally outside the button, which would change if the face
        // were drawn one pixel too large.
        EXPECT_EQ(Pixel(w, h), Background) << c.name << ": nothing beyond the button";
    }
}

TEST_F(FacePixelTest, ImageButtonDrawsTheFaceOfItsState)
{
    auto normal = SolidImage(10, 8, Red);
    auto over = SolidImage(10, 8, Green);
    auto down = SolidImage(10, 8, Blue);
    auto disabled = SolidImage(10, 8, Yellow);
    const struct {
        const char* name;
        std::function<void(ButtonWidget&)> set;
        std::vector<PixelCheck> checks;
    } cases[] = {
        {"normal", [](ButtonWidget&) {}, {{0, 0, Red}, {9, 7, Red}}},
        {"hovered", [](ButtonWidget& b) { b.mHovered = true; }, {{0, 0, Green}, {9, 7, Green}}},
        {"pressed",
         [](ButtonWidget& b) { b.mHovered = b.mPressed = true; },
         {{0, 0, Blue}, {9, 7, Blue}}},
        {"pressed without a down face shows the over face moved by one",
         [](ButtonWidget& b) {
             // With no down image the over image is drawn at (1, 1). It keeps its 10 x 8 size, so
             // it leaves (0, 0) bare and reaches (10, 8), one pixel outside the button.
             b.mHovered = b.mPressed = true;
             b.mDownImage = nullptr;
         },
         {{0, 0, Background}, {1, 1, Green}, {10, 8, Green}}},
        {"disabled",
         [](ButtonWidget& b) { b.mDisabled = b.mHovered = true; },
         {{0, 0, Yellow}, {9, 7, Yellow}}},
    };
    for (const auto& c : cases) {
        SetUp();
        ButtonWidget button(1, &mSink);
        button.Resize(0, 0, 10, 8);
        button.mButtonImage = normal.get();
        button.mOverImage = over.get();
        button.mDownImage = down.get();
        button.mDisabledImage = disabled.get();
        // Runs after the four images are assigned, so that a case can take one away again as well
        // as set the state flags.
        c.set(button);
        Draw(button);
        ExpectPixels(c.checks, c.name);
    }
}

TEST_F(FacePixelTest, DialogButtonStretchesItsComponentAsANinePartBox)
{
    auto whole = NinePartStrip(1);
    const int w = 40, h = 25;
    {
        DialogButton button(whole.get(), 1000, &mSink);
        button.Resize(0, 0, w, h);
        Draw(button);
        ExpectPixels(NinePartChecks(0, 0, 0, w, h), "normal");
    }
    // Without state rectangles the whole face moves by the pressed offset.
    SetUp();
    DialogButton pressed(whole.get(), 1000, &mSink);
    pressed.Resize(0, 0, w, h);
    pressed.mPressed = pressed.mHovered = true;
    Draw(pressed);
    // The box keeps its size and starts at (1, 1), so its last pixel is (40, 25), just outside the
    // button, and the old corner at (0, 0) shows the background.
    ExpectPixels(NinePartChecks(0, 1, 1, w, h), "pressed");
    EXPECT_EQ(Pixel(0, 0), Background);
}

TEST_F(FacePixelTest, DialogButtonStateRectanglesPickTheirFace)
{
    // Faces 0 normal, 1 over, 2 down, 3 disabled, side by side.
    auto strip = NinePartStrip(4);
    const int side = 3 * CellSize;
    const int w = 36, h = 24;
    const struct {
        const char* name;
        // A button held down with the mouse elsewhere shows face 0, and a disabled one shows face
        // 3 even while hovered.
        bool hovered, pressed, disabled, zeroDownRect;
        int face;
    } cases[] = {
        {"normal", false, false, false, false, 0},
        {"hovered", true, false, false, false, 1},
        {"pressed", true, true, false, false, 2},
        {"pressed off the button", false, true, false, false, 0},
        {"disabled", true, false, true, false, 3},
        {"empty down rectangle falls back to normal", true, true, false, true, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        DialogButton button(strip.get(), 1000, &mSink);
        button.Resize(0, 0, w, h);
        button.mNormalRect = Rect(0, 0, side, side);
        button.mOverRect = Rect(side, 0, side, side);
        // The empty rectangle keeps its x of 18 and has no width or height. It is the size that
        // counts as empty, and the fallback is the normal face, not the over face, although the
        // button is hovered.
        button.mDownRect = c.zeroDownRect ? Rect(side * 2, 0, 0, 0) : Rect(side * 2, 0, side, side);
        button.mDisabledRect = Rect(side * 3, 0, side, side);
        button.mHovered = c.hovered;
        button.mPressed = c.pressed;
        button.mDisabled = c.disabled;
        Draw(button);
        // With state rectangles only the label moves, never the face.
        ExpectPixels(NinePartChecks(c.face, 0, 0, w, h), c.name);
    }
}

class PlainDialog : public Dialog {
public:
    // A null component makes the dialog draw its own outline, fill and shadow; an image is
    // stretched as a nine-part box instead.
    explicit PlainDialog(Image* component) : Dialog(component, nullptr, 3, false, "", "", "", 0)
    {
        FixedFont font;
        UseHeaderFont(&font);
        UseBodyFont(&font);
    }
};

TEST_F(FacePixelTest, DialogWithoutComponentDrawsOutlineFillAndShadow)
{
    const int w = 100, h = 80;
    PlainDialog dialog(nullptr);
    dialog.Resize(0, 0, w, h);
    Draw(dialog);
    const uint32_t fill = 0xFF505050;
    // Black at alpha 128 over the background halves each channel.
    const uint32_t shadow = 0xFF081018;
    // The box runs from (12, 12) to (87, 67), with a white outline one pixel wide. The shadow is
    // the same box moved by 12 both ways, (24, 24) to (99, 79), and shows only where the box does
    // not cover it: from x = 88 on the right and y = 68 below. The last two checks lie one pixel
    // before the shadow begins.
    ExpectPixels({{11, 11, Background},
                  {12, 12, White},
                  {w - 13, 12, White},
                  {12, h - 13, White},
                  {w - 13, h - 13, White},
                  {13, 13, fill},
                  {w - 14, h - 14, fill},
                  {w - 12, 24, shadow},
                  {w - 1, h - 13, shadow},
                  {24, h - 12, shadow},
                  {w - 1, h - 1, shadow},
                  {w - 12, 23, Background},
                  {23, h - 1, Background}},
                 "drawn box");
}

TEST_F(FacePixelTest, DialogComponentFillsTheBoxInsideItsMargins)
{
    auto component = NinePartStrip(1);
    const int w = 90, h = 60;
    PlainDialog dialog(component.get());
    // The order is left, top, right, bottom. The box therefore starts at (4, 3), measures 84 x 52
    // and ends at (87, 54).
    dialog.mBackgroundInsets = Margins(4, 3, 2, 5);
    dialog.Resize(0, 0, w, h);
    Draw(dialog);
    ExpectPixels(NinePartChecks(0, 4, 3, w - 4 - 2, h - 3 - 5), "box");
    // One pixel just outside each side, in the order left, top, right, bottom.
    ExpectPixels({{3, 3, Background},
                  {4, 2, Background},
                  {w - 2, h - 6, Background},
                  {w - 3, h - 5, Background}},
                 "margins");
}

}  // namespace
