// Reading the generated data tree in the tests: paths, the object files
// through the programs' level-file reader, and the resource names both programs
// expect of their manifests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/ObjectTemplate.h"

namespace datatest {

// A path under the build's data tree.
std::string TreePath(const std::string& relative);
std::string ReadBytes(const std::string& path);

struct ObjectFile {
    bool opened = false;
    bool clean = false;  // read whole; otherwise no objects
    int templateSet = 0;
    std::vector<Common::ObjectTemplate> objects;
};
ObjectFile ReadTemplateFile(const std::string& path);
ObjectFile ReadLevelFile(const std::string& path);

struct ExpectedResource {
    std::string id;
    std::string group;
};
// The game's resource table with the group of each id.
std::vector<ExpectedResource> GameResources();
// The editor's resource table: every id in its one group "Init".
std::vector<ExpectedResource> EditorResources();

// Every file under a folder, by path relative to it.
std::map<std::string, std::string> FilesUnder(const std::string& folder);

}  // namespace datatest
