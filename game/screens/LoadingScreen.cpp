// The loading screen and its growing bar.
#include "game/screens/LoadingScreen.h"

#include "framework/media/Color.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "framework/media/Rect.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"

namespace Tessarine {

LoadingScreen::LoadingScreen(GameApp* app) : mApp(app) {}

LoadingScreen::~LoadingScreen() {}

int LoadingScreen::BarWidth(int imageWidth, double progress)
{
    // Progress outside 0 to 1 is clamped before scaling, and the cast drops the fraction: an image
    // 400 wide gives 200 at 0.5, and 399 at 0.999.
    if (progress < 0.0)
        progress = 0.0;
    if (progress > 1.0)
        progress = 1.0;
    return (int)(imageWidth * progress);
}

void LoadingScreen::Draw(Vell::Graphics* g)
{
    g->SetColor(Vell::Color(0, 0, 0));
    g->FillRect(0, 0, mWidth, mHeight);
    g->DrawImage(GameImage(IMAGE_LOADER_LOGO), 0, 0);
    Vell::Image* bar = GameImage(IMAGE_LOADER_BAR);
    // The bar's size is read below, so a missing image ends the drawing here with only the logo
    // shown.
    if (bar == nullptr)
        return;
    int width = BarWidth(bar->GetWidth(), mApp->LoadingProgress());
    // The bar is cut to its left part, not squeezed, and nothing is drawn while the width is still
    // zero.
    if (width > 0)
        g->DrawImage(bar, kBarX, kBarY, Vell::Rect(0, 0, width, bar->GetHeight()));
}

void LoadingScreen::Finish()
{
    mApp->CloseScreen(this);
    mApp->EnterMenus();
}

}  // namespace Tessarine
