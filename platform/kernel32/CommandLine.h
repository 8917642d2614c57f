// The program's entry stores argv here; GetCommandLineA rebuilds a Windows
// command line from it (arguments containing blanks are quoted).
#pragma once

void VellSetCommandLine(int argc, char** argv);
