#pragma once
// The templates of data/template.dat: every object the game makes by name
// (paddles, balls and their overlays, power-ups, bounce pad, effect
// animations) and every brick, sized from the art catalog.
#include <string>
#include <vector>

#include "common/ObjectTemplate.h"

namespace Assets {

// Names of the effect animations, as the effect table uses them.
const std::vector<std::string>& EffectNames();
// Power-up names, "ups_addlive" ..., drawn ones by their numbers first.
const std::vector<std::string>& PowerUpNames();

// A template of a brick ("templatebrick_aa_001"), ready to be copied into a
// level or a palette.
Common::ObjectTemplate BrickTemplate(const std::string& code, int number);
// A template of a power-up ("templateups_fireball").
Common::ObjectTemplate PowerUpTemplate(const std::string& powerUp);

std::vector<Common::ObjectTemplate> GameTemplates();

}  // namespace Assets
