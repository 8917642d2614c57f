// Filling a program's resource slots once the resource manager has loaded a
// group: the game and the editor bind alike, each through its own table.
#pragma once

#include <functional>

namespace Vell {
class Image;
class ResourceManager;
}  // namespace Vell

namespace Common {

// The manager's image of that name. The manager keeps its own handle, so the
// image outlives the one fetched here; a missing image throws as the
// manager's fetch does.
Vell::Image* FetchManagedImage(Vell::ResourceManager* manager, const char* name);

// Calls `bind` for the ids first to last in byte-wise order of their names
// (the order decides only which slots are filled when a fetch fails). The
// first fetch that throws the manager's exception stops it with false;
// earlier slots keep their new values. Any other exception passes through.
bool BindIdsInNameOrder(const char* const names[], int first, int last,
                        const std::function<void(int id)>& bind);

}  // namespace Common
