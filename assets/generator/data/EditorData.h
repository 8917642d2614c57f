#pragma once
// What the level editor reads besides its manifest: the three brick template
// sets of its palette and its help page; and the sample custom levels the
// game lists beside the program.
#include <string>
#include <vector>

#include "common/ObjectTemplate.h"

namespace Assets {

const int kTemplateSetCount = 3;

// The palette of template set 1..3, placed where the editor shows it.
std::vector<Common::ObjectTemplate> EditorTemplateSet(int set);

struct SampleLevel {
    std::string fileName;  // under custom/
    int templateSet = 1;
    std::vector<Common::ObjectTemplate> bricks;
};

std::vector<SampleLevel> SampleCustomLevels();

std::string EditorHelpPage();

}  // namespace Assets
