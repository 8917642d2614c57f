// Templates, level files and objects by name.
#include "game/level/LevelData.h"

#include <fstream>

#include "game/app/GameResources.h"
#include "game/shared/AnimatedBackground.h"
#include "game/shared/ObjectRecord.h"
#include "platform/kernel32/Files.h"
#include "platform/kernel32/Kernel32.h"

LevelData gLevelData;

namespace {

const char kTemplatePrefix[] = "template";
const char kImagePrefix[] = "IMAGE";
// The signal of a missing template.
const DWORD kMissingTemplateBeepHz = 333;
const DWORD kMissingTemplateBeepMs = 111;

// The backdrop of a level's template set; -1 leaves the backdrop as it is.
int BackdropModeOfTemplateSet(int templateSet) {
    switch (templateSet) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 0;
    default:
        return -1;
    }
}

void DeleteAll(ObjectList& list) {
    for (ObjectTemplate* object : list)
        delete object;
    list.clear();
}

}  // namespace

LevelData::LevelData() {}

LevelData::~LevelData() {
    ClearObjects();
    ClearTemplates();
    ClearImageMap();
}

bool LevelData::ReadRecord(std::istream& in, ObjectTemplate* object) {
    return ObjectRecord::Read(in, *object);
}

bool LevelData::ReadRecords(std::istream& in, int count, ObjectList& list) {
    // The count is not trusted beyond the data: reading stops at its end.
    for (int i = 0; i < count && !ObjectRecord::AtEnd(in); i++) {
        ObjectTemplate* object = new ObjectTemplate();
        if (!ReadRecord(in, object)) {
            delete object;
            return false;
        }
        list.push_back(object);
    }
    return true;
}

bool LevelData::ReadTemplates(const std::string& fileName) {
    std::ifstream in(VellTranslatePath(fileName.c_str()), std::ios::binary);
    if (in.is_open())
        return ReadTemplatesFrom(in);
    // Without the file the map is still built and the (no) templates resolved.
    BuildImageMap();
    ResolveImages();
    return false;
}

bool LevelData::ReadTemplatesFrom(std::istream& in) {
    BuildImageMap();
    int count = 0;
    bool whole = ObjectRecord::ReadInt32(in, count) && ReadRecords(in, count, Templates);
    ResolveImages();
    return whole;
}

bool LevelData::ReadLevel(const std::string& fileName) {
    std::ifstream in(VellTranslatePath(fileName.c_str()), std::ios::binary);
    if (!in.is_open())
        return false;
    return ReadLevelFrom(in);
}

bool LevelData::ReadLevelFrom(std::istream& in) {
    int templateSet = 0;
    if (!ObjectRecord::ReadInt32(in, templateSet))
        return false;
    int mode = BackdropModeOfTemplateSet(templateSet);
    if (mode >= 0)
        gAnimatedBackground.SetMode(mode);
    int count = 0;
    if (!ObjectRecord::ReadInt32(in, count))
        return false;
    return ReadRecords(in, count, Objects);
}

void LevelData::BuildImageMap() {
    for (int id = 0; id < GAME_RESOURCE_COUNT; id++) {
        std::string name = ResourceName(id);
        if (name.compare(0, sizeof kImagePrefix - 1, kImagePrefix) == 0)
            ImageMap[id] = name;
    }
}

void LevelData::ResolveImages() {
    for (ObjectTemplate* object : Templates)
        ResolveImage(object);
}

void LevelData::ResolveImage(ObjectTemplate* object) {
    for (const auto& entry : ImageMap) {
        if (entry.second == object->ImageName) {
            object->Image = ImageByIndex(entry.first);
            return;
        }
    }
}

ObjectTemplate* LevelData::FindTemplate(const std::string& name) {
    for (ObjectTemplate* object : Templates) {
        if (object->Name == name)
            return object;
    }
    return nullptr;
}

ObjectTemplate* LevelData::NewObject() {
    ObjectTemplate* object = new ObjectTemplate();
    Objects.push_back(object);
    return object;
}

ObjectTemplate* LevelData::NewTemplate() {
    ObjectTemplate* object = new ObjectTemplate();
    Templates.push_back(object);
    return object;
}

ObjectTemplate* LevelData::InstanceFromTemplate(const std::string& templateName) {
    ObjectTemplate* source = FindTemplate(templateName);
    if (source == nullptr) {
        Beep(kMissingTemplateBeepHz, kMissingTemplateBeepMs);
        return nullptr;
    }
    ObjectTemplate* object = NewObject();
    object->CopyFrom(source);
    return object;
}

ObjectTemplate* LevelData::Instance(const std::string& name) {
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

void LevelData::AnimateObjects() {
    for (ObjectTemplate* object : Objects)
        object->Update();
}

void LevelData::ClearObjects() {
    DeleteAll(Objects);
}

void LevelData::ClearTemplates() {
    DeleteAll(Templates);
}

void LevelData::ClearImageMap() {
    ImageMap.clear();
}
