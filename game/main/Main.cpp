// The entry point of the game program.
#include "game/app/GameApp.h"
#include "platform/kernel32/CommandLine.h"
#include "platform/kernel32/Kernel32.h"

using namespace Tessarine;

int main(int argc, char** argv)
{
    VellSetCommandLine(argc, argv);
    Vell::gHInstance = (HINSTANCE)GetModuleHandleA(nullptr);
    GameApp* app = new GameApp();
    app->Initialize();
    app->Run();
    delete app;
    return 0;
}
