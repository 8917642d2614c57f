// libFuzzer target: the manifest's XML reader, item by item to the end or
// the first error.
#include "FuzzScratch.h"
#include "framework/core/XMLParser.h"

namespace {
// Every item consumes input, so this only guards against a reader that stops
// advancing.
const int kMaxItems = 1 << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzscratch::WriteFile("input.xml", data, size);
    if (path.empty())
        return 0;
    Vell::XMLParser parser;
    if (!parser.Open(path))
        return 0;
    Vell::XMLItem item;
    for (int count = 0; count < kMaxItems && parser.ReadNextItem(item); ++count) {
    }
    if (parser.Failed() && parser.ErrorText().empty())
        __builtin_trap();  // a failure must say why
    return 0;
}
