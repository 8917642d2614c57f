#pragma once
// Writes the template and level files through the game's own object record
// writer, so the generator and the programs share one record layout.
#include <string>
#include <vector>

#include "game/shared/ObjectTemplate.h"

namespace Assets {

// Record count, then the records.
bool WriteTemplateFile(const std::string& path, const std::vector<ObjectTemplate>& templates);
// Template set, record count, then the records.
bool WriteLevelFile(const std::string& path, int templateSet, const std::vector<ObjectTemplate>& objects);

}  // namespace Assets
