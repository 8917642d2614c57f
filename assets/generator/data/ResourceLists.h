#pragma once
// The game's and the editor's own resource lists, as the generator reads
// them: which ids each program's manifest holds, of what kind and in which
// group. The catalogs give each listed id its picture, font or sound; an id
// a catalog adds or misses stops the generator.
#include <string>
#include <vector>

#include "assets/generator/art/ArtCatalog.h"
#include "common/ResourceKind.h"

namespace Assets {

struct ListedResource {
    std::string id;  // "IMAGE_BACK"
    Common::ResourceKind kind = Common::ResourceKind::Image;
    std::string group;
};

// Every entry of the program's list, in id order.
const std::vector<ListedResource>& ListedResources(Program program);
// The program's entry of that id; throws when the program lists no such id
// of that kind.
const ListedResource& ListedResourceOf(Program program, const std::string& id,
                                       Common::ResourceKind kind);
// Throws unless `ids` names each entry of that kind of the program's list
// exactly once; `catalog` says in the message which catalog falls short.
void RequireEachListedOnce(Program program, Common::ResourceKind kind,
                           const std::vector<std::string>& ids, const std::string& catalog);

}  // namespace Assets
