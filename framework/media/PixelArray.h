// Pixel arrays of images and of the image files they are read from. Large
// arrays come from the system in whole pages, which it maps in large steps
// on first touch (a page fault per 4 KB page is a great part of loading a
// big picture); small ones come from the heap. Either kind is freed by
// DeletePixelArray, which tells them apart.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vell {

// Room for `words` 32-bit words, all 0 when zeroed is set; null when memory
// runs out.
uint32_t* NewPixelArray(size_t words, bool zeroed);
// Frees an array from NewPixelArray; null is allowed.
void DeletePixelArray(uint32_t* pixels);
// The same for bytes (palette indices), not cleared.
uint8_t* NewByteArray(size_t bytes);
void DeleteByteArray(uint8_t* bytes);

}  // namespace Vell
