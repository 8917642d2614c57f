#pragma once
// The manifests, the template and effect tables, the levels and the other
// data files, built from the art and audio catalogs.
#include <string>

namespace Assets {

// Writes the manifests, data/, editordata/, custom/, doc/ and
// outDir/preview/levels.png.
void GenerateData(const std::string& outDir);

}  // namespace Assets
