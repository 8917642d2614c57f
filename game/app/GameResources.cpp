// The game's resource slots and their binders.
#include "game/app/GameResources.h"

#include "framework/media/ResourceManager.h"
#include "game/shared/ResourceBinding.h"

namespace {

const char* const kNames[GAME_RESOURCE_COUNT] = {
#define TESSARINE_RESOURCE_NAME(name) #name,
    TESSARINE_GAME_RESOURCES(TESSARINE_RESOURCE_NAME)
#undef TESSARINE_RESOURCE_NAME
};

// Groups by id range.
const int kInitFirst = FONT_DEFAULT;
const int kInitLast = FONT_DEFAULT;
const int kFormLoadingFirst = IMAGE_LOADER_BAR;
const int kFormLoadingLast = IMAGE_LOADER_LOGO;
const int kGameFirst = FONT_CN1;
const int kGameLast = SOUND_BUTTON;

enum class Kind { Image, Sound, Font };

// One program-wide slot per id; zero until bound, never cleared.
struct Slot {
    Vell::Image* image = nullptr;
    int sound = 0;
    Vell::Font* font = nullptr;
};
Slot gSlots[GAME_RESOURCE_COUNT];

// Kinds run in blocks of ids (the prefix of each name says the same).
Kind KindOf(int id) {
    if (id >= SOUND_VOLUMEHINT)
        return Kind::Sound;
    if ((id >= IMAGE_LOADER_BAR && id <= IMAGE_LOADER_LOGO) || id >= IMAGE_CNFONT)
        return Kind::Image;
    return Kind::Font;
}

bool IsKind(int id, Kind kind) {
    return id >= 0 && id < GAME_RESOURCE_COUNT && KindOf(id) == kind;
}

void BindOne(Vell::ResourceManager* manager, int id) {
    Slot& slot = gSlots[id];
    switch (KindOf(id)) {
    case Kind::Image:
        slot.image = FetchManagedImage(manager, kNames[id]);
        break;
    case Kind::Sound:
        slot.sound = manager->SoundOrThrow(kNames[id]);
        break;
    case Kind::Font:
        slot.font = manager->FontOrThrow(kNames[id]);
        break;
    }
}

bool BindRange(Vell::ResourceManager* manager, int first, int last) {
    return BindIdsInNameOrder(kNames, first, last, [manager](int id) { BindOne(manager, id); });
}

}  // namespace

bool BindInitResources(Vell::ResourceManager* manager) {
    return BindRange(manager, kInitFirst, kInitLast);
}

bool BindFormLoadingResources(Vell::ResourceManager* manager) {
    return BindRange(manager, kFormLoadingFirst, kFormLoadingLast);
}

bool BindGameResources(Vell::ResourceManager* manager) {
    return BindRange(manager, kGameFirst, kGameLast);
}

Vell::Image* ImageByIndex(int id) {
    return IsKind(id, Kind::Image) ? gSlots[id].image : nullptr;
}

std::string ResourceName(int id) {
    if (id < 0 || id >= GAME_RESOURCE_COUNT)
        return "";
    return kNames[id];
}

Vell::Image* GameImage(int id) {
    return ImageByIndex(id);
}

int GameSound(int id) {
    return IsKind(id, Kind::Sound) ? gSlots[id].sound : 0;
}

Vell::Font* GameFont(int id) {
    return IsKind(id, Kind::Font) ? gSlots[id].font : nullptr;
}
