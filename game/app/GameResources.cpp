// The game's resource slots and their binders.
#include "game/app/GameResources.h"

#include "common/ResourceBinding.h"
#include "common/ResourceKind.h"
#include "framework/media/ResourceManager.h"

namespace Tessarine {
using namespace Common;

namespace {

// Expands the same list as the enum in the header, so entry i is the text of the enumerator with
// value i. The ids, this table and kKinds stay in step only as long as all of them come from that
// one list.
const char* const kNames[GAME_RESOURCE_COUNT] = {
#define TESSARINE_RESOURCE_NAME(name) #name,
    TESSARINE_GAME_RESOURCES(TESSARINE_RESOURCE_NAME, TESSARINE_RESOURCE_NAME,
                             TESSARINE_RESOURCE_NAME)
#undef TESSARINE_RESOURCE_NAME
};

// The list macro takes its callbacks in the order font, image, sound; swapping two of them here
// would give whole runs of ids the wrong kind, and the slot readers would then refuse them.
const ResourceKind kKinds[GAME_RESOURCE_COUNT] = {
    TESSARINE_GAME_RESOURCES(TESSARINE_FONT_KIND, TESSARINE_IMAGE_KIND, TESSARINE_SOUND_KIND)};

// Groups are runs of ids in list order.
#define TESSARINE_COUNT_ONE(name) +1
// Each entry expands to +1, so a group of three resources becomes 0 +1 +1 +1 = 3.
const int kInitCount =
    0 TESSARINE_INIT_RESOURCES(TESSARINE_COUNT_ONE, TESSARINE_COUNT_ONE, TESSARINE_COUNT_ONE);
const int kFormLoadingCount = 0 TESSARINE_FORMLOADING_RESOURCES(
    TESSARINE_COUNT_ONE, TESSARINE_COUNT_ONE, TESSARINE_COUNT_ONE);
#undef TESSARINE_COUNT_ONE
const int kInitFirst = 0;
// With 3 init and 2 form loading entries the groups would start at 0, 3 and 5. This holds only
// while the full list names the init group first and the form loading group second.
const int kFormLoadingFirst = kInitFirst + kInitCount;
const int kGameFirst = kFormLoadingFirst + kFormLoadingCount;

// One program-wide slot per id; zero until bound, never cleared.
struct Slot {
    Vell::Image* image = nullptr;
    int sound = 0;
    Vell::Font* font = nullptr;
};
Slot gSlots[GAME_RESOURCE_COUNT];

ResourceKind KindOf(int id)
{
    return kKinds[id];
}

bool IsKind(int id, ResourceKind kind)
{
    // The range tests must stay ahead of KindOf, which indexes kKinds unchecked.
    return id >= 0 && id < GAME_RESOURCE_COUNT && KindOf(id) == kind;
}

void BindOne(Vell::ResourceManager* manager, int id)
{
    Slot& slot = gSlots[id];
    // Only the member matching the id's kind is filled; the other two keep their zero values. A
    // fetch that throws leaves the slot as it was, since the assignment comes after the call.
    switch (KindOf(id)) {
    case ResourceKind::Image:
        slot.image = FetchManagedImage(manager, kNames[id]);
        break;
    case ResourceKind::Sound:
        slot.sound = manager->SoundOrThrow(kNames[id]);
        break;
    case ResourceKind::Font:
        slot.font = manager->FontOrThrow(kNames[id]);
        break;
    }
}

bool BindRange(Vell::ResourceManager* manager, int first, int last)
{
    // Here last is inclusive, which is why the binders pass the next group's first id minus one.
    return BindIdsInNameOrder(kNames, first, last, [manager](int id) { BindOne(manager, id); });
}

}  // namespace

bool BindInitResources(Vell::ResourceManager* manager)
{
    return BindRange(manager, kInitFirst, kFormLoadingFirst - 1);
}

bool BindFormLoadingResources(Vell::ResourceManager* manager)
{
    return BindRange(manager, kFormLoadingFirst, kGameFirst - 1);
}

bool BindGameResources(Vell::ResourceManager* manager)
{
    return BindRange(manager, kGameFirst, GAME_RESOURCE_COUNT - 1);
}

Vell::Image* ImageByIndex(int id)
{
    // A slot keeps its pointer after its group is unloaded, so callers must not use the result
    // beyond that point.
    return IsKind(id, ResourceKind::Image) ? gSlots[id].image : nullptr;
}

std::string ResourceName(int id)
{
    if (id < 0 || id >= GAME_RESOURCE_COUNT)
        return "";
    return kNames[id];
}

Vell::Image* GameImage(int id)
{
    return ImageByIndex(id);
}

int GameSound(int id)
{
    return IsKind(id, ResourceKind::Sound) ? gSlots[id].sound : 0;
}

Vell::Font* GameFont(int id)
{
    return IsKind(id, ResourceKind::Font) ? gSlots[id].font : nullptr;
}

}  // namespace Tessarine
