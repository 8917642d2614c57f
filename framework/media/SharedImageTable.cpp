#include "framework/media/SharedImageTable.h"

#include "framework/media/SharedImageEntry.h"

namespace Vell {

namespace SharedImageTable {

void NoteEntryUnused() {}

Image* ImageOf(const SharedImageEntry*) { return nullptr; }

} // namespace SharedImageTable

} // namespace Vell
