#pragma once
// The resource manifests: properties/resources.xml for the game and
// properties/editorresources.xml for the editor, from the art and audio
// catalogs.
#include <string>

#include "assets/generator/art/ArtCatalog.h"

namespace Assets {

std::string ManifestText(Program program);

}  // namespace Assets
