// How much of an open image file is still unread, so a reader can refuse a
// declared size that the file cannot hold before it allocates for it.
#pragma once

#include <cstdint>
#include <cstdio>

namespace Vell {
namespace ImageLib {

// Bytes from the current position to the end; 0 when the stream cannot
// seek. The position is left where it was.
inline int64_t BytesLeftInFile(FILE* file)
{
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here)
        return 0;
    return end - here;
}

}  // namespace ImageLib
}  // namespace Vell
