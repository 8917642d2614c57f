#include "framework/media/SharedImageTable.h"

#include "framework/core/VellAppBase.h"
#include "framework/media/SharedImageEntry.h"

namespace Vell {

namespace SharedImageTable {

void NoteEntryUnused() {
    if (gVellApp)
        gVellApp->mPurgeSharedImages = true;
}

Image* ImageOf(const SharedImageEntry*) { return nullptr; }

} // namespace SharedImageTable

} // namespace Vell
