// The game's resource table: one fixed id per image, sound and font of the
// manifest, one program-wide slot per id, and the binders that fill the
// slots of a group once the resource manager has loaded it. Slots borrow:
// the resource manager owns every resource until its group is unloaded.
#pragma once

#include <string>

#include "game/app/GameResourceList.h"

namespace Vell {
class Font;
class Image;
class ResourceManager;
}  // namespace Vell

namespace Tessarine {

// Resource ids: the manifest id texts, numbered in list order (0 to 271).
enum GameResourceId {
#define TESSARINE_RESOURCE_ID(name) name,
    TESSARINE_GAME_RESOURCES(TESSARINE_RESOURCE_ID, TESSARINE_RESOURCE_ID, TESSARINE_RESOURCE_ID)
#undef TESSARINE_RESOURCE_ID
        GAME_RESOURCE_COUNT
};

// Each binder fetches its group's ids in turn and stores each result at once;
// the first id the manager cannot give stops it with false (earlier slots keep
// their new values). Any other exception passes through.
bool BindInitResources(Vell::ResourceManager* manager);
bool BindFormLoadingResources(Vell::ResourceManager* manager);
bool BindGameResources(Vell::ResourceManager* manager);

// The image in an image id's slot; null before binding and for any id that is
// not an image id.
Vell::Image* ImageByIndex(int id);
// The manifest name of an id; "" outside 0-271.
std::string ResourceName(int id);

// Slot readers by kind, as game code uses them: GameImage(IMAGE_BACK),
// GameSound(SOUND_BUTTON), GameFont(FONT_DEFAULT). An id of another kind
// gives null (images, fonts) or 0 (sounds).
Vell::Image* GameImage(int id);
int GameSound(int id);
Vell::Font* GameFont(int id);

}  // namespace Tessarine
