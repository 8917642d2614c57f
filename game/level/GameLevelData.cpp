// Templates, level files and objects by name.
#include "game/level/GameLevelData.h"

#include "common/AnimatedBackground.h"
#include "common/LevelFile.h"
#include "game/app/GameResources.h"
#include "platform/kernel32/Kernel32.h"

namespace Tessarine {
using namespace Common;

GameLevelData gLevelData;

namespace {

const char kTemplatePrefix[] = "template";
// The signal of a missing template.
const DWORD kMissingTemplateBeepHz = 333;
const DWORD kMissingTemplateBeepMs = 111;

const ImageTable kGameImages = {GAME_RESOURCE_COUNT, ResourceName, ImageByIndex};

}  // namespace

GameLevelData::GameLevelData() : LevelModel(kGameImages) {}

bool GameLevelData::ReadTemplates(const std::string& fileName)
{
    LevelFile file;
    return TakeTemplates(file, file.ReadTemplateFile(fileName));
}

bool GameLevelData::ReadTemplatesFrom(std::istream& in)
{
    LevelFile file;
    return TakeTemplates(file, file.ReadTemplates(in));
}

bool GameLevelData::TakeTemplates(LevelFile& file, bool whole)
{
    // Without the file the map is still built and the (no) templates resolved.
    BuildImageMap();
    Append(file, Templates);
    ResolveImages();
    return whole;
}

bool GameLevelData::ReadLevel(const std::string& fileName, std::string* why)
{
    LevelFile file;
    return TakeLevel(file, file.ReadLevelFile(fileName), why);
}

bool GameLevelData::ReadLevelFrom(std::istream& in)
{
    LevelFile file;
    return TakeLevel(file, file.ReadLevel(in), nullptr);
}

bool GameLevelData::TakeLevel(LevelFile& file, bool whole, std::string* why)
{
    if (!whole) {
        if (why != nullptr)
            *why = file.Error;
        return false;
    }
    int mode = LevelFile::BackdropModeOf(file.TemplateSet);
    if (mode != LevelFile::kNoBackdrop)
        gAnimatedBackground.SetMode(mode);
    Append(file, Objects);
    return true;
}

ObjectTemplate* GameLevelData::NewObject()
{
    ObjectTemplate* object = new ObjectTemplate();
    Objects.push_back(object);
    return object;
}

ObjectTemplate* GameLevelData::NewTemplate()
{
    ObjectTemplate* object = new ObjectTemplate();
    Templates.push_back(object);
    return object;
}

ObjectTemplate* GameLevelData::InstanceFromTemplate(const std::string& templateName)
{
    ObjectTemplate* source = FindTemplate(templateName);
    if (source == nullptr) {
        Beep(kMissingTemplateBeepHz, kMissingTemplateBeepMs);
        return nullptr;
    }
    ObjectTemplate* object = NewObject();
    object->CopyFrom(source);
    return object;
}

ObjectTemplate* GameLevelData::Instance(const std::string& name)
{
    for (ObjectTemplate* object : Objects) {
        if (object->Active == 0 && object->Name == name) {
            object->Active = 1;
            object->Visible = 1;
            return object;
        }
    }
    ObjectTemplate* object = InstanceFromTemplate(kTemplatePrefix + name);
    if (object == nullptr)
        return nullptr;
    object->Name = name;
    object->Active = 1;
    object->Visible = 1;
    return object;
}

void GameLevelData::AnimateObjects()
{
    for (ObjectTemplate* object : Objects)
        object->Update();
}

}  // namespace Tessarine
