// The level model both programs share.
#include "common/LevelModel.h"

#include "common/LevelFile.h"
#include "common/ObjectRecord.h"
#include "framework/core/TextUtils.h"

namespace Common {

namespace {

// Keeps a level's objects and templates and ties them to their images. BuildImageMap has to run
// before ResolveImages, because names are looked up only in the map it fills; the id found there
// then fetches the image from the program's table. Append takes objects over from a LevelFile, and
// from then on the lists delete them, on clearing or in the destructor.
const char kImagePrefix[] = "IMAGE";
const char kBrickPrefix[] = "brick";
// sizeof counts the closing zero byte, so 6 - 1 gives the 5 letters.
const size_t kBrickPrefixLength = sizeof kBrickPrefix - 1;

void DeleteAll(ObjectList& list)
{
    for (ObjectTemplate* object : list)
        delete object;
    list.clear();
}

}  // namespace

LevelModel::LevelModel(const ImageTable& images) : mImages(images) {}

LevelModel::~LevelModel()
{
    // Deletes directly because a virtual ClearObjects called from here would not reach a derived
    // class's override.
    DeleteAll(Objects);
    DeleteAll(Templates);
}

bool LevelModel::ReadRecord(std::istream& in, ObjectTemplate* object)
{
    return ObjectRecord::Read(in, *object);
}

void LevelModel::WriteRecord(std::ostream& out, const ObjectTemplate* object)
{
    ObjectRecord::Write(out, *object);
}

void LevelModel::BuildImageMap()
{
    for (int id = 0; id < mImages.Count; id++) {
        std::string name = mImages.NameOf(id);
        if (name.compare(0, sizeof kImagePrefix - 1, kImagePrefix) == 0)
            ImageMap[id] = name;
    }
}

void LevelModel::ResolveImages(const ObjectList& list) const
{
    for (ObjectTemplate* object : list)
        ResolveImage(object);
}

void LevelModel::ResolveImage(ObjectTemplate* object) const
{
    // The map runs in id order, so when two ids share a name the lowest one wins.
    for (const auto& entry : ImageMap) {
        if (entry.second == object->ImageName) {
            object->Image = mImages.ImageOf(entry.first);
            return;
        }
    }
}

ObjectTemplate* LevelModel::FindTemplate(const std::string& name) const
{
    for (ObjectTemplate* object : Templates) {
        if (object->Name == name)
            return object;
    }
    return nullptr;
}

bool LevelModel::IsBrickName(const std::string& name)
{
    return Vell::ToLowerText(name.substr(0, kBrickPrefixLength)) == kBrickPrefix;
}

void LevelModel::ClearObjects()
{
    DeleteAll(Objects);
}

void LevelModel::ClearTemplates()
{
    DeleteAll(Templates);
}

void LevelModel::ClearImageMap()
{
    ImageMap.clear();
}

void LevelModel::Append(LevelFile& file, ObjectList& list)
{
    // release gives up the file's ownership; otherwise both the file and the list would delete the
    // object.
    for (std::unique_ptr<ObjectTemplate>& object : file.Objects)
        list.push_back(object.release());
    file.Objects.clear();
}

}  // namespace Common
