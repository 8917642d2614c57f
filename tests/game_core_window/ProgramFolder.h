// A folder the program `tessarine` takes for its own in a window test: the
// generated data tree linked in, the program beside it and a "custom" folder
// of its own, so that the players, heroes and levels a run makes stay in the
// test's folder and never reach the build's data tree, which other tests and
// the player's own runs read.
#pragma once

#include <string>

#include "support/TestFolder.h"

// Fills the folder; false when a link or copy failed.
bool MakeProgramFolder(const TestFolder& folder);
// The program's path inside such a folder.
std::string ProgramIn(const TestFolder& folder);
