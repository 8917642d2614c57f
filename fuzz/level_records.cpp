// libFuzzer target: object records, level files and template files. The
// first byte picks the reader; the rest is the file. No read may overrun or
// allocate without bound; every record read must write back to bytes that
// read again to the same record, and a file yields no more objects than its
// bytes hold records of the smallest size.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "common/ObjectRecord.h"
#include "game/level/GameLevelData.h"

using namespace Tessarine;
using namespace Common;

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Writing a read record and reading it back gives the same bytes.
void CheckRoundTrip(const ObjectTemplate& object)
{
    std::string bytes = ObjectRecord::Encode(object);
    Check(bytes.size() >= (size_t)ObjectRecord::kFixedBytes);
    std::istringstream in(bytes, std::ios::binary);
    ObjectTemplate again;
    Check(ObjectRecord::Read(in, again));
    Check(ObjectRecord::AtEnd(in));
    Check(ObjectRecord::Encode(again) == bytes);
    Check(again.Name.size() <= (size_t)ObjectRecord::kMaxTextBytes);
}

void CheckAll(const ObjectList& list, size_t size)
{
    Check(list.size() <= size / ObjectRecord::kFixedBytes);
    for (const ObjectTemplate* object : list)
        CheckRoundTrip(*object);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::istringstream in(file, std::ios::binary);
    GameLevelData level;
    switch (data[0] % 3) {
    case 0: {
        ObjectTemplate object;
        if (ObjectRecord::Read(in, object))
            CheckRoundTrip(object);
        break;
    }
    case 1:
        level.ReadLevelFrom(in);
        CheckAll(level.Objects, file.size());
        break;
    default:
        level.ReadTemplatesFrom(in);
        CheckAll(level.Templates, file.size());
        break;
    }
    return 0;
}
