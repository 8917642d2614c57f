// The largest single allocation this test program makes while the watch is
// on: the program's operator new is replaced to note it, and the layer's
// VirtualAlloc (large pixel blocks) tells its largest block.
#pragma once

#include <cstddef>

namespace AllocationWatch {

void Start();
// Stops watching and gives the largest request seen meanwhile.
size_t Stop();

}  // namespace AllocationWatch
