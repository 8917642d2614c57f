// The editor's resource table: one fixed id per font and image of the
// manifest "editorresources.xml", one program-wide slot per id, and the
// binder that fills the slots once group "Init" has loaded. Slots borrow: the
// resource manager owns every resource.
#pragma once

#include <string>

#include "editor/app/EditorResourceList.h"

namespace Vell {
class Font;
class Image;
class ResourceManager;
}  // namespace Vell

namespace Corvenal {

// Resource ids: the manifest id texts, numbered in list order (0 to 146).
enum EditorResourceId {
#define CORVENAL_RESOURCE_ID(name) name,
    CORVENAL_EDITOR_RESOURCES(CORVENAL_RESOURCE_ID, CORVENAL_RESOURCE_ID)
#undef CORVENAL_RESOURCE_ID
        EDITOR_RESOURCE_COUNT
};

// Fetches every id in byte-wise order of the names and stores each result at
// once; the first id the manager cannot give stops it with false (earlier
// slots keep their new values).
bool BindInitResources(Vell::ResourceManager* manager);

// The image in an image id's slot; null before binding and for font ids or
// ids outside the table.
Vell::Image* ImageByIndex(int id);
// The font in a font id's slot; null otherwise.
Vell::Font* FontByIndex(int id);
// The manifest name of an id; "" outside 0-146.
std::string ResourceName(int id);

// Points the backdrop and the particles at the editor's images.
void InstallSharedImages();

}  // namespace Corvenal
