/*
 * Holds the level being edited and the template palette as two lists of owned objects, together
 * with the reading, saving, animating and drawing of both. Selection and CurrentTemplate only
 * point into those lists, so the clearing methods reset them along with the objects. ReadLevel
 * builds a complete level outside the lists, and TakeObjects then moves it in, so a bad file
 * cannot disturb the level on screen. BuildImageMap has to run before ImageNamed or ResolveImages
 * can find anything, since both search the map it fills. Saving encodes the active bricks in
 * memory and passes the bytes to the application.
 */
#include "editor/level/LevelData.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "editor/app/EditorResources.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "game/shared/ObjectRecord.h"
#include "game/shared/PowerUpList.h"
#include "platform/kernel32/Files.h"

namespace Corvenal {

LevelData gLevelData;

namespace {

const char kImagePrefix[] = "IMAGE";
const char kBrickPrefix[] = "brick";
// Five: sizeof also counts the terminating zero, which must not take part in the prefix
// comparison.
const size_t kBrickPrefixLength = sizeof kBrickPrefix - 1;
// The two 32-bit integers that open a level file, template set and count.
const int kLevelHeaderBytes = 8;
// The editor starts its objects on cel 0 (the game on cel 1).
const int kEditorFirstFrame = 0;

struct Badge {
    const char* powerUp;
    int imageId;
};

// Picks name and image from each entry of the shared power-up list and drops the rest, so the
// badge table follows that list by itself.
#define TESSARINE_POWERUP_BADGE(name, image, number, action) {name, image},
const Badge kBadges[] = {TESSARINE_POWERUPS(TESSARINE_POWERUP_BADGE)};
#undef TESSARINE_POWERUP_BADGE

// Power-up names compare exactly: "random" or another letter case has no
// badge.
Vell::Image* BadgeOf(const std::string& powerUp) {
    for (const Badge& badge : kBadges) {
        if (powerUp == badge.powerUp) return ImageByIndex(badge.imageId);
    }
    return nullptr;
}

float KeptNearTheField(float value) {
    const float kFarOff = 1.0e6f;
    // Written as a negated comparison because every ordered comparison with a NaN is false: NaN
    // ends up at -1000000 instead of slipping through. A value such as 2.5e9, too large for a
    // 32-bit int, becomes 1000000.
    if (!(value > -kFarOff)) return -kFarOff;  // also not a number
    return value < kFarOff ? value : kFarOff;
}

void DeleteAll(ObjectList& list) {
    for (ObjectTemplate* object : list) delete object;
    list.clear();
}

bool ReadWholeFile(const std::string& fileName, std::string& bytes) {
    std::ifstream in(VellTranslatePath(fileName.c_str()), std::ios::binary);
    if (!in.is_open()) return false;
    // The buffer iterators copy each byte as it is, whitespace included, where formatted reading
    // would skip it. Binary mode likewise keeps line-end translation away from the record data.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// One record, complete: a record cut short by the end of the data is
// damaged here, where the game would keep what it got.
bool ReadWholeRecord(std::istream& in, ObjectTemplate& object) {
    return ObjectRecord::Read(in, object) && !in.fail();
}

}  // namespace

LevelData::~LevelData() {
    ClearObjects();
    ClearTemplates();
    ClearImageMap();
}

bool LevelData::ReadRecord(std::istream& in, ObjectTemplate* object) {
    return ObjectRecord::Read(in, *object);
}

void LevelData::WriteRecord(std::ostream& out, const ObjectTemplate* object) {
    ObjectRecord::Write(out, *object);
}

ObjectTemplate* LevelData::NewObject() {
    ObjectTemplate* object = new ObjectTemplate();
    object->Frame = kEditorFirstFrame;
    Objects.push_back(object);
    Selection = object;
    return object;
}

ObjectTemplate* LevelData::NewTemplate() {
    ObjectTemplate* object = new ObjectTemplate();
    object->Frame = kEditorFirstFrame;
    Templates.push_back(object);
    CurrentTemplate = object;
    Selection = object;
    return object;
}

void LevelData::ClearObjects() {
    DeleteAll(Objects);
    Selection = nullptr;
}

void LevelData::ClearTemplates() {
    // The selection may be a template right after a set was read.
    for (ObjectTemplate* object : Templates) {
        // Must come before DeleteAll, while the pointers still name live objects. A selected
        // placed object stays selected.
        if (Selection == object) Selection = nullptr;
    }
    DeleteAll(Templates);
    CurrentTemplate = nullptr;
}

void LevelData::ClearImageMap() { ImageMap.clear(); }

void LevelData::BuildImageMap() {
    for (int id = 0; id < EDITOR_RESOURCE_COUNT; ++id) {
        const std::string name = ResourceName(id);
        // Compares only the first five characters. A shorter name simply compares unequal, so no
        // length check is needed.
        if (name.compare(0, sizeof kImagePrefix - 1, kImagePrefix) == 0) ImageMap[id] = name;
    }
}

Vell::Image* LevelData::ImageNamed(const std::string& imageName) const {
    for (const auto& entry : ImageMap) {
        if (entry.second == imageName) return ImageByIndex(entry.first);
    }
    return nullptr;
}

void LevelData::ResolveImages(const ObjectList& list) const {
    for (ObjectTemplate* object : list) {
        // The map is ordered by id, so stopping at the first match gives the lowest id when
        // several share a name, the same choice ImageNamed makes.
        for (const auto& entry : ImageMap) {
            if (entry.second == object->ImageName) {
                object->Image = ImageByIndex(entry.first);
                break;
            }
        }
    }
}

bool LevelData::ReadTemplates(const std::string& fileName) {
    if (fileName.empty()) return false;
    std::ifstream in(VellTranslatePath(fileName.c_str()), std::ios::binary);
    if (!in.is_open()) return false;
    int count = 0;
    if (!ObjectRecord::ReadInt32(in, count)) return false;
    // The count is not trusted beyond the data.
    for (int i = 0; i < count && !ObjectRecord::AtEnd(in); ++i) {
        // The unique_ptr owns the object until its record is complete, so a failed read deletes
        // it. Only release() hands ownership to the list.
        std::unique_ptr<ObjectTemplate> object(new ObjectTemplate());
        object->Frame = kEditorFirstFrame;
        if (!ReadWholeRecord(in, *object)) return false;
        Templates.push_back(object.release());
        CurrentTemplate = Templates.back();
        Selection = Templates.back();
    }
    return true;
}

bool LevelData::ReadLevel(const std::string& fileName, LevelFile& file) {
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes)) return false;
    std::istringstream in(bytes, std::ios::binary);
    int templateSet = 0;
    int count = 0;
    if (!ObjectRecord::ReadInt32(in, templateSet) || !ObjectRecord::ReadInt32(in, count)) return false;
    // Every record takes at least its fixed part, so a count the data cannot
    // hold is refused before anything is made.
    const size_t room = (bytes.size() - kLevelHeaderBytes) / ObjectRecord::kFixedBytes;
    // Both header integers have been read, so the subtraction above cannot wrap below zero. If the
    // fixed part were 50 bytes, a file of 508 bytes would have room for 10 records and a count of
    // 11 would be refused. A count of zero or less passes and gives a level without objects.
    if (count > 0 && static_cast<size_t>(count) > room) return false;
    // Filled locally and moved out only at the end, so a failure halfway leaves the caller's file
    // as it was.
    LevelFile read;
    read.TemplateSet = templateSet;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<ObjectTemplate> object(new ObjectTemplate());
        object->Frame = kEditorFirstFrame;
        if (!ReadWholeRecord(in, *object)) return false;
        object->Active = 1;
        object->Visible = 1;
        read.Objects.push_back(std::move(object));
    }
    file = std::move(read);
    return true;
}

void LevelData::TakeObjects(LevelFile& file) {
    // Deletes the old objects and nulls the selection, so a level without objects leaves nothing
    // selected.
    ClearObjects();
    for (std::unique_ptr<ObjectTemplate>& object : file.Objects) {
        // Ownership passes from the file to the list. The selection moves along with each object
        // and so rests on the last one.
        Objects.push_back(object.release());
        Selection = Objects.back();
    }
    file.Objects.clear();
}

bool LevelData::IsBrick(const ObjectTemplate* object) {
    // The comparison is case-sensitive: "brick7" counts, "Brick7" does not, and neither does a
    // name shorter than the prefix.
    return object->Active == 1 && object->Name.compare(0, kBrickPrefixLength, kBrickPrefix) == 0;
}

int LevelData::CountBricks() const {
    int count = 0;
    for (const ObjectTemplate* object : Objects) {
        if (IsBrick(object)) ++count;
    }
    return count;
}

std::string LevelData::EncodeLevel(int templateSet) const {
    std::ostringstream out(std::ios::binary);
    ObjectRecord::WriteInt32(out, templateSet);
    // The count and the loop below must use the same test, because ReadLevel reads exactly as many
    // records as the count announces. With ten objects of which seven are active bricks, 7 is
    // written, followed by seven records.
    ObjectRecord::WriteInt32(out, CountBricks());
    for (const ObjectTemplate* object : Objects) {
        if (IsBrick(object)) WriteRecord(out, object);
    }
    return out.str();
}

bool LevelData::WriteLevel(const std::string& fileName, int templateSet) const {
    if (!Vell::gVellApp) return false;
    // The whole level is encoded before the application is asked to write, so the file is never
    // built up record by record.
    const std::string bytes = EncodeLevel(templateSet);
    return Vell::gVellApp->SaveBytesFile(fileName, bytes.data(), static_cast<int>(bytes.size()));
}

void LevelData::AnimateAll() {
    for (ObjectTemplate* object : Objects) object->Update(ObjectTemplate::OnceEnd::OnLastCel);
    for (ObjectTemplate* object : Templates) object->Update(ObjectTemplate::OnceEnd::OnLastCel);
}

void LevelData::DrawObjects(Vell::Graphics* g) {
    for (ObjectTemplate* object : Objects) DrawWithBadge(object, g, 0.0f, 0.0f);
}

void LevelData::DrawTemplates(Vell::Graphics* g) {
    for (ObjectTemplate* object : Templates) DrawWithBadge(object, g, 0.0f, 0.0f);
}

void LevelData::DrawWithBadge(ObjectTemplate* object, Vell::Graphics* g, float x, float y) {
    if (object->Visible == 0 || object->Image == nullptr) return;
    // Coordinates of 0, 0 stand for the object's own position, which is how both draw loops call
    // this. A position of (0, 40) is used as given, but (-5, -5) also falls back to the object's
    // own.
    if (x < 0.001f && y < 0.001f) {
        x = object->X;
        y = object->Y;
    }
    // A position from a damaged file must still convert to whole pixels;
    // so far off the field nothing is drawn anyway.
    x = KeptNearTheField(x);
    y = KeptNearTheField(y);
    object->DrawCelAt(g, x, y, false);
    if (object->PowerUp.empty()) return;
    Vell::Image* badge = BadgeOf(object->PowerUp);
    if (badge == nullptr) return;
    // Half the object's width minus half the badge's: an object 60 wide at x 200 with a badge 20
    // wide puts the badge at 220. The limit is applied again because an extreme width could carry
    // the sum beyond what an int holds.
    const int badgeX = static_cast<int>(KeptNearTheField(x + object->Width * 0.5f - badge->GetWidth() * 0.5f));
    const int badgeY = static_cast<int>(KeptNearTheField(y + object->Height * 0.5f - badge->GetHeight() * 0.5f));
    g->DrawImage(badge, badgeX, badgeY);
}

}  // namespace Corvenal
