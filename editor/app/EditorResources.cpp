/*
 * Turns the editor's resource list into tables indexed by id and answers lookups from them. The
 * list is expanded once for names and once for kinds, so entry n of both describes the same
 * resource. BindInitResources fills the slots through BindOne, and the lookups by index read them.
 * InstallSharedImages lets the shared drawing code reach the same slots.
 */
#include "editor/app/EditorResources.h"

#include "common/ResourceBinding.h"
#include "common/ResourceKind.h"
#include "common/SharedImages.h"
#include "framework/media/ResourceManager.h"

using namespace Common;

namespace Corvenal {

namespace {

const char* const kNames[EDITOR_RESOURCE_COUNT] = {
#define CORVENAL_RESOURCE_NAME(name) #name,
    CORVENAL_EDITOR_RESOURCES(CORVENAL_RESOURCE_NAME, CORVENAL_RESOURCE_NAME)
#undef CORVENAL_RESOURCE_NAME
};

// The two macros stand in the order the list takes them, font first; swapped, every kind would be
// wrong.
const ResourceKind kKinds[EDITOR_RESOURCE_COUNT] = {
    CORVENAL_EDITOR_RESOURCES(TESSARINE_FONT_KIND, TESSARINE_IMAGE_KIND)};

// One program-wide slot per id; null until bound, never cleared.
struct Slot {
    Vell::Image* image = nullptr;
    Vell::Font* font = nullptr;
};
Slot gSlots[EDITOR_RESOURCE_COUNT];

bool IsId(int id)
{
    return id >= 0 && id < EDITOR_RESOURCE_COUNT;
}
bool IsFontId(int id)
{
    // The range test must come first, as it keeps a bad id from indexing kKinds.
    return IsId(id) && kKinds[id] == ResourceKind::Font;
}

void BindOne(Vell::ResourceManager* manager, int id)
{
    if (IsFontId(id)) {
        gSlots[id].font = manager->FontOrThrow(kNames[id]);
        return;
    }
    gSlots[id].image = FetchManagedImage(manager, kNames[id]);
}

Vell::Image* SharedImageSlot(SharedImage which)
{
    // One case per shared image is generated, each reading its slot through ImageByIndex. A value
    // outside the enum reaches the null below.
    switch (which) {
        TESSARINE_SHARED_IMAGES(TESSARINE_SHARED_IMAGE_CASE)
    }
    return nullptr;
}

}  // namespace

bool BindInitResources(Vell::ResourceManager* manager)
{
    // The last id is included in the range, hence the count less one. On false, ids earlier in
    // name order are already bound.
    return BindIdsInNameOrder(kNames, 0, EDITOR_RESOURCE_COUNT - 1,
                              [manager](int id) { BindOne(manager, id); });
}

Vell::Image* ImageByIndex(int id)
{
    // A font's id gives null here, just as an image's id does in FontByIndex, so a mixed-up id
    // yields no resource of the wrong kind.
    return IsId(id) && !IsFontId(id) ? gSlots[id].image : nullptr;
}

Vell::Font* FontByIndex(int id)
{
    return IsFontId(id) ? gSlots[id].font : nullptr;
}

std::string ResourceName(int id)
{
    return IsId(id) ? kNames[id] : "";
}

void InstallSharedImages()
{
    // Installs the function, not its results: each lookup reads the slot anew, so a later bind is
    // seen at once.
    SetSharedImageLookup(SharedImageSlot);
}

}  // namespace Corvenal
