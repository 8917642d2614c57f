// Placeholder until the data generator lands.
#include "assets/generator/data/DataGenerator.h"

namespace Assets {

void GenerateData(const std::string&) {}

}  // namespace Assets
