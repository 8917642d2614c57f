// One row of the folder browser.
#pragma once

#include <string>

namespace Tessarine {

// Kinds of rows, in the order the browser shows them.
enum FileListKind {
    FileListUp = 1,
    FileListFolder = 2,
    FileListFile = 3,
};

struct FileListItem {
    std::u16string Text;
    bool Ticked = false;
    int Kind = FileListFile;
};

}  // namespace Tessarine
