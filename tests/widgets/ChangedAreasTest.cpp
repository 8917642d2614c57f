// Widgets that change in parts are drawn again only there, where the screen
// keeps its last frame, and the frames are the same as drawn whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "WidgetTestSupport.h"
#include "framework/media/Graphics.h"
#include "framework/media/MemoryImage.h"
#include "framework/widgets/ChangedAreaGrid.h"

using namespace Vell;
using namespace WidgetTest;

namespace {

// Two Scenes run the same animation, one asking for redraws of parts and the other of the whole
// widget, and their pixels are compared after each frame. Spot positions depend only on the index
// and mFrame, so equal frame counts mean equal pictures. The button and the half-transparent panel
// lie over the spots' field, so drawing a part must also get the overlapping widgets right.
// SpotsWidget notes the largest clip its Draw was given, which shows whether painting was really
// partial. ChangedAreaGrid is then tested alone on a small screen.
const int kSpotSize = 6;

// A striped screen with spots that move on every update and say where they
// were and where they are now.
class SpotsWidget : public Widget {
public:
    bool mInParts = true;
    int mFrame = 0;
    // In pixels, and only ever growing, so a test sets it to 0 before the frame it wants to
    // measure.
    int mLargestClip = 0;

    SpotsWidget() { Resize(0, 0, 800, 600); }

    Rect SpotAt(int index) const
    {
        // The remainders keep x below 780 and y below 580, so a 6 pixel spot never leaves the 800
        // by 600 field. Index 2 at frame 10 gives x = 194 + 50 = 244 and y = 106 + 50 = 156.
        return Rect((index * 97 + mFrame * (3 + index)) % 780, (index * 53 + mFrame * 5) % 580,
                    kSpotSize, kSpotSize);
    }
    void Update() override
    {
        Widget::Update();
        std::vector<Rect> areas;
        for (int i = 0; i < 8; ++i)
            areas.push_back(SpotAt(i));
        // Areas are taken on both sides of this step: without the old places the spots would leave
        // trails, without the new ones they would not appear.
        ++mFrame;
        for (int i = 0; i < 8; ++i)
            areas.push_back(SpotAt(i));
        if (!mInParts) {
            RequestRedraw();
            return;
        }
        for (const Rect& area : areas)
            RequestRedrawOf(area);
    }
    void Draw(Graphics* g) override
    {
        const Rect& clip = g->GetClipRect();
        mLargestClip = std::max(mLargestClip, clip.mWidth * clip.mHeight);
        for (int x = 0; x < mWidth; x += 10) {
            g->SetColor(Color(x % 256, 40, 255 - x % 256));
            g->FillRect(x, 0, 10, mHeight);
        }
        for (int i = 0; i < 8; ++i) {
            // The alpha of 200 lets the stripes show through, so they must be drawn again before a
            // spot is, or its colour would build up.
            g->SetColor(Color(255, 255 - 20 * i, 20 * i, 200));
            g->FillRect(SpotAt(i));
        }
    }
};

// A half-transparent panel that lies over part of the spots' field.
class TintPanel : public Widget {
public:
    TintPanel()
    {
        Resize(300, 200, 250, 200);
        mTranslucent = true;
    }
    void Draw(Graphics* g) override
    {
        // Painting this twice without repainting what lies below would darken the pixels and make
        // the two scenes differ.
        g->SetColor(Color(0, 0, 0, 128));
        g->FillRect(0, 0, mWidth, mHeight);
    }
};

// One widget tree with its own screen.
struct Scene {
    WidgetManager manager{nullptr};
    MemoryImage screen{nullptr};
    SpotsWidget spots;
    TintPanel panel;
    RecordingWidget button{"B", nullptr, 40, 40, 60, 20};

    explicit Scene(bool inParts)
    {
        manager.SetSize(800, 600);
        screen.SetSize(800, 600);
        manager.mScreenImage = &screen;
        manager.mScreenKeepsFrames = inParts;
        spots.mInParts = inParts;
        spots.AttachChild(&button);
        manager.AttachChild(&spots);
        manager.AttachChild(&panel);
    }
    ~Scene()
    {
        // The children are members of the scene, so they are taken out of both parents while all
        // of them still exist.
        spots.DetachAllChildren(false, false);
        manager.DetachAllChildren(false, false);
    }
    void Frame()
    {
        manager.TickWidgets();
        manager.PaintScreen();
    }
};

TEST(ChangedAreasTest, FramesDrawnInPartsAreTheFramesDrawnWhole)
{
    Scene parts(true);
    Scene whole(false);
    for (int frame = 0; frame < 30; ++frame) {
        parts.Frame();
        whole.Frame();
        const DWORD* a = parts.screen.GetBits();
        const DWORD* b = whole.screen.GetBits();
        ASSERT_TRUE(std::equal(a, a + 800 * 600, b)) << "frame " << frame;
    }
    // After the first frame only the parts around the spots were drawn.
    EXPECT_EQ(800 * 600, whole.spots.mLargestClip);
    // The first frame was drawn whole, so without this reset the largest clip would stay at
    // 480000.
    parts.spots.mLargestClip = 0;
    parts.Frame();
    EXPECT_GT(parts.spots.mLargestClip, 0);
    // The bound is a tenth of the screen, 48000 pixels.
    EXPECT_LT(parts.spots.mLargestClip, 800 * 600 / 10);
}

TEST(ChangedAreasTest, AWholeRedrawOrAScreenThatIsNotKeptDrawsEverything)
{
    Scene parts(true);
    parts.Frame();
    for (bool keeps : {true, false}) {
        parts.manager.mScreenKeepsFrames = keeps;
        if (keeps)
            parts.button.RequestRedraw();  // a child asks for its parent whole
        parts.spots.mLargestClip = 0;
        parts.Frame();
        EXPECT_EQ(800 * 600, parts.spots.mLargestClip) << keeps;
        // A whole redraw must also use up the noted parts, so none are left over for a later
        // frame.
        EXPECT_TRUE(parts.spots.mChangedAreas.empty());
    }
}

TEST(ChangedAreaGridTest, PartsBecomeTileRectanglesJoinedDownwards)
{
    const int tile = ChangedAreaGrid::kTileSize;
    struct Case {
        const char* what;
        std::vector<Rect> parts;
        std::vector<Rect> rects;
    };
    const Case cases[] = {
        {"one part in one tile", {Rect(3, 3, 4, 4)}, {Rect(0, 0, tile, tile)}},
        {"a part across two tiles each way",
         {Rect(tile - 2, tile - 2, 4, 4)},
         {Rect(0, 0, 2 * tile, 2 * tile)}},
        {"parts in one column join downwards",
         {Rect(1, 1, 2, 2), Rect(1, tile + 1, 2, 2)},
         {Rect(0, 0, tile, 2 * tile)}},
        {"parts side by side make one run",
         {Rect(1, 1, 2, 2), Rect(tile + 1, 1, 2, 2)},
         {Rect(0, 0, 2 * tile, tile)}},
        {"off the screen", {Rect(-50, -50, 10, 10), Rect(100, 1000, 5, 5)}, {}},
        {"the last tiles end at the screen's edge",
         {Rect(95, 45, 10, 10)},
         {Rect(tile * (95 / tile), tile * (45 / tile), 100 - tile * (95 / tile),
               50 - tile * (45 / tile))}},
    };
    for (const Case& c : cases) {
        // The expected rectangles of two tiles need 2 * tile to fit into the height of 50, so a
        // tile size above 25 would break those cases. In the edge case, a tile of 16 would give x
        // = 80, y = 32 and a size of 20 by 18.
        ChangedAreaGrid grid(100, 50);
        for (const Rect& part : c.parts)
            grid.Add(part);
        EXPECT_EQ(c.rects, grid.Rects()) << c.what;
        EXPECT_EQ(c.rects.empty(), grid.Empty()) << c.what;
    }
}

}  // namespace
