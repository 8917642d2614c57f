// The level model both programs share.
#include "common/LevelModel.h"

#include <algorithm>
#include <cstdint>

#include "common/LevelFile.h"
#include "common/ObjectRecord.h"
#include "framework/core/TextUtils.h"
#include "framework/media/Image.h"

namespace Common {

namespace {

const char kImagePrefix[] = "IMAGE";
const char kBrickPrefix[] = "brick";
const size_t kBrickPrefixLength = sizeof kBrickPrefix - 1;
const char kUnseenBrick[] = "a brick shows cels its picture does not have";
// Animations over more cels than this are followed this far only, so that a
// picture cut into a huge grid cannot make a level slow to read.
const int kMostCelsFollowed = 4096;

// The cels a picture can draw: indexes 0 to rows * columns - 1 of its grid
// (Graphics draws nothing for any other index).
int CelsOf(const Vell::Image& image)
{
    if (image.mNumRows < 1 || image.mNumCols < 1)
        return 0;
    return (int)std::min<int64_t>((int64_t)image.mNumRows * image.mNumCols, INT32_MAX);
}

// Whether every cel the object's frame animation reaches, from its first
// step on, lies within 0 to cels - 1. Only Frame and FrameStep (which a
// back-and-forth bound turns) change from step to step, so while the cels
// stay within the picture there are at most 2 * cels states: one step more
// either leaves the picture or has come back to a state, and from then on
// repeats. The pace does not matter, except that a delay of 0 or less steps
// once and never again.
bool CelsStayWithin(const ObjectTemplate& object, int cels)
{
    ObjectTemplate frames;
    frames.Frame = object.Frame;
    frames.FrameStep = object.FrameStep;
    frames.FrameCount = object.FrameCount;
    frames.FrameLoop = object.FrameLoop;
    frames.FrameDelay = 1;
    frames.FrameTimer = 1;
    const int steps = object.FrameDelay > 0 ? 2 * std::min(cels, kMostCelsFollowed) + 1 : 1;
    for (int step = 0; step < steps; step++) {
        frames.StepFrame(ObjectTemplate::OnceEnd::PastLastCel);
        if (frames.Frame < 0 || frames.Frame >= cels)
            return false;
    }
    return true;
}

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

Vell::Image* LevelModel::ImageNamed(const std::string& imageName) const
{
    for (const auto& entry : ImageMap) {
        if (entry.second == imageName)
            return mImages.ImageOf(entry.first);
    }
    return nullptr;
}

void LevelModel::ResolveImages(const ObjectList& list) const
{
    for (ObjectTemplate* object : list)
        ResolveImage(object);
}

void LevelModel::ResolveImage(ObjectTemplate* object) const
{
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

bool LevelModel::ShowsEveryBrick(LevelFile& file) const
{
    for (const std::unique_ptr<ObjectTemplate>& object : file.Objects) {
        if (!IsBrickName(object->Name))
            continue;
        // Without a picture of its own there are no cels to check.
        const Vell::Image* image = ImageNamed(object->ImageName);
        if (image != nullptr && !CelsStayWithin(*object, CelsOf(*image)))
            return file.Fail(kUnseenBrick);
    }
    return true;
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
    for (std::unique_ptr<ObjectTemplate>& object : file.Objects)
        list.push_back(object.release());
    file.Objects.clear();
}

}  // namespace Common
