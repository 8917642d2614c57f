/*
 * Lets handles read a row's image and ask for a purge; the request only sets a flag, and is
 * dropped without an application.
 */
#include "framework/media/SharedImageTable.h"

#include "framework/core/VellAppBase.h"
#include "framework/media/DDImage.h"
#include "framework/media/SharedImageEntry.h"

namespace Vell {

namespace SharedImageTable {

void NoteEntryUnused()
{
    if (gVellApp)
        gVellApp->mPurgeSharedImages = true;
}

Image* ImageOf(const SharedImageEntry* entry)
{
    return entry ? entry->mImage : nullptr;
}

}  // namespace SharedImageTable

}  // namespace Vell
