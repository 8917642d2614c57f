// The game's one owner of level objects and templates: reads the template
// file and the level files, and hands out objects by name, reusing finished
// ones. The lists, the image map and the look-ups are the shared LevelModel.
#pragma once

#include <istream>
#include <string>

#include "common/LevelModel.h"

namespace Tessarine {

class GameLevelData : public Common::LevelModel {
public:
    GameLevelData();

    // Builds the image map, appends the file's templates, resolves their
    // images. A file that is not read whole adds no template; false then.
    bool ReadTemplates(const std::string& fileName);
    // Appends the level's objects and sets the backdrop mode from its
    // template set; clears nothing and resolves no image. A file that is not
    // read whole (missing, damaged, or above the size limit) adds nothing and
    // leaves the backdrop; false then, with the reason in `why` when given.
    bool ReadLevel(const std::string& fileName, std::string* why = nullptr);
    // The same two reads on data already open.
    bool ReadTemplatesFrom(std::istream& in);
    bool ReadLevelFrom(std::istream& in);

    using Common::LevelModel::ResolveImages;
    // The templates' images.
    void ResolveImages() { ResolveImages(Templates); }
    Common::ObjectTemplate* NewObject();
    Common::ObjectTemplate* NewTemplate();
    // A new object copied from the template of that full name; beeps and
    // gives null when there is none.
    Common::ObjectTemplate* InstanceFromTemplate(const std::string& templateName);
    // A finished object of that name made active again, else a new one from
    // "template" + name; null (after a beep) when neither exists.
    Common::ObjectTemplate* Instance(const std::string& name);
    // One animation step of every level object (templates stay still).
    void AnimateObjects();

private:
    bool TakeTemplates(Common::LevelFile& file, bool whole);
    bool TakeLevel(Common::LevelFile& file, bool whole, std::string* why);
};

// The game's level data, alive for the whole run.
extern GameLevelData gLevelData;

}  // namespace Tessarine
