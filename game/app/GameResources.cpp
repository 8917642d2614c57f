// The game's resource slots and their binders.
#include "game/app/GameResources.h"

#include <algorithm>
#include <vector>

#include "framework/media/Image.h"
#include "framework/media/ResourceManager.h"
#include "framework/media/ResourceManagerException.h"
#include "framework/media/SharedImageHandle.h"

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
    case Kind::Image: {
        // The manager keeps its own handle, so the image outlives this one.
        Vell::SharedImageHandle handle = manager->ImageOrThrow(kNames[id]);
        slot.image = handle.GetImage();
        break;
    }
    case Kind::Sound:
        slot.sound = manager->SoundOrThrow(kNames[id]);
        break;
    case Kind::Font:
        slot.font = manager->FontOrThrow(kNames[id]);
        break;
    }
}

// Binds the ids of one group in byte-wise order of their names: the order
// decides only which slots are filled when a fetch fails.
bool BindRange(Vell::ResourceManager* manager, int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; id++)
        ids.push_back(id);
    std::sort(ids.begin(), ids.end(),
              [](int a, int b) { return std::string(kNames[a]) < std::string(kNames[b]); });
    try {
        for (int id : ids)
            BindOne(manager, id);
    } catch (const Vell::ResourceManagerException&) {
        return false;
    }
    return true;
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
