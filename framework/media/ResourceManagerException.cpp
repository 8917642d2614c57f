/*
 * Keeps the given text in mText; what() is not overridden.
 */
#include "framework/media/ResourceManagerException.h"

namespace Vell {

ResourceManagerException::ResourceManagerException(const std::string& text) : mText(text) {}

ResourceManagerException::~ResourceManagerException() {}

}  // namespace Vell
