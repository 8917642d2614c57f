// The screen shown while group "Game" loads on the loading thread: the
// loader picture and a bar that grows from its left edge with the progress.
#pragma once

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

namespace Tessarine {

class GameApp;

class LoadingScreen : public Vell::Widget, public Vell::ButtonListener {
public:
    // Where the bar's left end is drawn.
    static const int kBarX = 199;
    static const int kBarY = 279;

    GameApp* mApp;

    explicit LoadingScreen(GameApp* app);
    ~LoadingScreen() override;

    void Draw(Vell::Graphics* g) override;
    // The width of the bar for a progress from 0 to 1: never wider than the
    // bar image.
    static int BarWidth(int imageWidth, double progress);
    // Detaches the screen, queues its deletion and enters the menus.
    void Finish();
};

}  // namespace Tessarine
