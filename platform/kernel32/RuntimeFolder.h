// Platform-internal: the per-user folder for lock files and the local
// sockets of the single-instance signalling.
#pragma once

#include <string>

// $XDG_RUNTIME_DIR when it is usable, else /tmp/vell-<uid> (made 0700 and
// checked to be ours). Empty when neither can be had.
std::string VellRuntimeFolder();
// A name made safe as one file-name component: letters, digits, '.', '_' and
// '-' stay, every other byte becomes %XX.
std::string VellEscapeFileName(const std::string& name);
