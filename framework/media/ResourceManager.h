// The resource manager as far as start-up needs it: it reads the manifest
// file and keeps the first error text. Loading groups of images, sounds and
// fonts from the manifest is not part of this build yet.
#pragma once

#include <string>

namespace Vell {

class VellAppBase;

class ResourceManager {
public:
    explicit ResourceManager(VellAppBase* app);
    virtual ~ResourceManager();

    // False, with the error text kept, when the manifest cannot be read.
    bool ReadManifestFile(const std::string& fileName);
    std::string FirstErrorText() const;

private:
    VellAppBase* mApp;
    std::string mFirstError;
    bool mHasFailed;

    void Fail(const std::string& text);
};

}  // namespace Vell
