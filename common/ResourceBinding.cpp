// Binding resource ids in name order, and fetching managed images.
#include "common/ResourceBinding.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/media/ResourceManager.h"
#include "framework/media/ResourceManagerException.h"
#include "framework/media/SharedImageHandle.h"

namespace Common {

Vell::Image* FetchManagedImage(Vell::ResourceManager* manager, const char* name)
{
    Vell::SharedImageHandle handle = manager->ImageOrThrow(name);
    return handle.GetImage();
}

bool BindIdsInNameOrder(const char* const names[], int first, int last,
                        const std::function<void(int id)>& bind)
{
    // Both ends are included. When last lies below first, nothing is bound and the result is true.
    std::vector<int> ids;
    for (int id = first; id <= last; id++)
        ids.push_back(id);
    // Compares the texts through std::string; comparing the bare pointers would order by address
    // instead.
    std::sort(ids.begin(), ids.end(),
              [names](int a, int b) { return std::string(names[a]) < std::string(names[b]); });
    // Ids bound before the throw are not undone, so a caller that gets false may hold a partly
    // filled table.
    try {
        for (int id : ids)
            bind(id);
    } catch (const Vell::ResourceManagerException&) {
        return false;
    }
    return true;
}

}  // namespace Common
