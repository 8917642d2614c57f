// What every manifest record keeps: its group, resolved path and the
// element's attributes. Kinds add what they load and how to drop it.
#pragma once

#include <map>
#include <string>

#include "framework/media/ResourceManager.h"

namespace Vell {

class ResourceManager::BaseRes {
public:
    BaseRes();
    virtual ~BaseRes();
    // Drops whatever the record has loaded; the record stays.
    virtual void DeleteResource();

    std::string mGroup;
    std::string mPath;
    std::map<std::string, std::string> mAttributes;
    bool mFromProgram;

private:
    BaseRes(const BaseRes&) = delete;
    BaseRes& operator=(const BaseRes&) = delete;
};

}  // namespace Vell
