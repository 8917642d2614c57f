/*
 * A plain record starts as not program-supplied and has nothing to drop.
 */
#include "framework/media/ResourceManagerBaseRes.h"

namespace Vell {

ResourceManager::BaseRes::BaseRes() : mFromProgram(false) {}

ResourceManager::BaseRes::~BaseRes() {}

void ResourceManager::BaseRes::DeleteResource() {}

}  // namespace Vell
