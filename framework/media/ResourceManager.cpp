#include "framework/media/ResourceManager.h"

#include <cstdio>

#include "platform/kernel32/Files.h"

namespace Vell {

ResourceManager::ResourceManager(VellAppBase* app) : mApp(app), mHasFailed(false) {}

ResourceManager::~ResourceManager() {}

bool ResourceManager::ReadManifestFile(const std::string& fileName) {
    FILE* file = VellFileOpen(fileName.c_str(), "rb");
    if (file == nullptr) {
        Fail("Resource manifest file not found: " + fileName);
        return false;
    }
    fclose(file);
    return true;
}

std::string ResourceManager::FirstErrorText() const {
    return mFirstError;
}

void ResourceManager::Fail(const std::string& text) {
    if (!mHasFailed) {
        mHasFailed = true;
        mFirstError = text;
    }
}

}  // namespace Vell
