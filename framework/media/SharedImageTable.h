// The two things a shared-image handle needs of the application's table.
#pragma once

namespace Vell {

class Image;
class SharedImageEntry;

namespace SharedImageTable {

// Raises the application's purge flag: a row's count has reached 0.
void NoteEntryUnused();
Image* ImageOf(const SharedImageEntry* entry);

}  // namespace SharedImageTable

}  // namespace Vell
