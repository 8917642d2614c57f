// A named position of a demo recording, in updates from its start.
#pragma once

#include <string>

namespace Vell {

struct DemoMarker {
    std::string mName;
    int mUpdate;
};

}  // namespace Vell
