// The entry point of the level editor.
#include "editor/app/EditorApp.h"
#include "platform/kernel32/CommandLine.h"
#include "platform/kernel32/Kernel32.h"

int main(int argc, char** argv)
{
    // The command line and the instance handle are stored before EditorApp is constructed, so both
    // are in place for its start-up.
    VellSetCommandLine(argc, argv);
    Vell::gHInstance = (HINSTANCE)GetModuleHandleA(nullptr);
    Corvenal::EditorApp* app = new Corvenal::EditorApp();
    app->Initialize();
    app->Run();
    delete app;
    return 0;
}
