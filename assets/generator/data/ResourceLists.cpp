// The programs' resource lists in the generator's terms.
#include "assets/generator/data/ResourceLists.h"

#include <map>
#include <stdexcept>

#include "editor/app/EditorResourceList.h"
#include "game/app/GameResourceList.h"

using namespace Tessarine;
using namespace Common;

namespace Assets {
namespace {

// Each group's entries are appended under that group's name.
#define ASSETS_LISTED(kind, name) list.push_back({#name, ResourceKind::kind, group});
// These fix the kind, so that a list macro can call each of them with a name alone.
#define ASSETS_LISTED_FONT(name) ASSETS_LISTED(Font, name)
#define ASSETS_LISTED_IMAGE(name) ASSETS_LISTED(Image, name)
#define ASSETS_LISTED_SOUND(name) ASSETS_LISTED(Sound, name)

// Each list macro expands into push_back calls that use the locals list and group by name, so both
// must keep these names. group has to be set before the list it belongs to is expanded.
std::vector<ListedResource> GameList()
{
    std::vector<ListedResource> list;
    std::string group = "Init";
    TESSARINE_INIT_RESOURCES(ASSETS_LISTED_FONT, ASSETS_LISTED_IMAGE, ASSETS_LISTED_SOUND)
    group = "FormLoading";
    TESSARINE_FORMLOADING_RESOURCES(ASSETS_LISTED_FONT, ASSETS_LISTED_IMAGE, ASSETS_LISTED_SOUND)
    group = "Game";
    TESSARINE_GAME_GROUP_RESOURCES(ASSETS_LISTED_FONT, ASSETS_LISTED_IMAGE, ASSETS_LISTED_SOUND)
    return list;
}

// One group name covers all the editor's entries, and its list macro takes no sound argument.
std::vector<ListedResource> EditorList()
{
    std::vector<ListedResource> list;
    const std::string group = "Init";
    CORVENAL_EDITOR_RESOURCES(ASSETS_LISTED_FONT, ASSETS_LISTED_IMAGE)
    return list;
}

#undef ASSETS_LISTED_SOUND
#undef ASSETS_LISTED_IMAGE
#undef ASSETS_LISTED_FONT
#undef ASSETS_LISTED

const char* ProgramName(Program program)
{
    return program == Program::Game ? "game" : "editor";
}

const char* KindName(ResourceKind kind)
{
    switch (kind) {
    case ResourceKind::Font:
        return "font";
    case ResourceKind::Image:
        return "image";
    case ResourceKind::Sound:
        return "sound";
    }
    // Reached only by a value outside the enumerators.
    return "resource";
}

}  // namespace

const std::vector<ListedResource>& ListedResources(Program program)
{
    // Both lists are built on the first call and kept to the program's end, so references into
    // them stay valid.
    static const std::vector<ListedResource> game = GameList();
    static const std::vector<ListedResource> editor = EditorList();
    return program == Program::Game ? game : editor;
}

// An id is matched together with its kind, so a font and an image may share a name. A miss throws,
// and the text names the program, the kind and the id.
const ListedResource& ListedResourceOf(Program program, const std::string& id, ResourceKind kind)
{
    for (const ListedResource& entry : ListedResources(program))
        if (entry.id == id && entry.kind == kind)
            return entry;
    throw std::runtime_error(std::string("the ") + ProgramName(program) +
                             "'s resource list has no " + KindName(kind) + " " + id);
}

void RequireEachListedOnce(Program program, ResourceKind kind, const std::vector<std::string>& ids,
                           const std::string& catalog)
{
    std::map<std::string, int> uses;
    for (const std::string& id : ids)
        ++uses[id];
    for (const ListedResource& entry : ListedResources(program)) {
        // Looking up an id that was not given adds it with count 0, which leads to "lacks"; 2 or
        // more leads to "repeats". The first such entry throws, so later ones go unreported, and
        // given ids that the list does not name pass unnoticed.
        if (entry.kind != kind || uses[entry.id] == 1)
            continue;
        throw std::runtime_error("the " + catalog + (uses[entry.id] == 0 ? " lacks" : " repeats") +
                                 " the " + ProgramName(program) + "'s " + KindName(kind) + " " +
                                 entry.id);
    }
}

}  // namespace Assets
