// Platform-internal: where the folder "userdata" of the program's folder
// really lives. An installed program's folder is not writable, so, as
// Windows redirects writes under program folders to a per-user store, the
// layer keeps that one folder under $XDG_DATA_HOME/<program> (default
// ~/.local/share/<program>) instead.
#pragma once

#include <string>

// The path itself when it is not inside the folder "userdata" of the working
// folder or when that can be written where it is; else the per-user path
// (whose base folder is made when missing), which gets a copy of the
// program folder's file first when it has none of its own. When that copy
// cannot be made, the program folder's file itself.
std::string VellRedirectUserData(const std::string& unixPath);
