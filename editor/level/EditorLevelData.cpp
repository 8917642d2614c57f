/*
 * Keeps the placed objects and the template palette of the editor on top of the shared level
 * model, adding a selection and a current template. Both are plain pointers into the model's
 * lists, so every path that clears or refills a list also resets them. Files are first read into a
 * separate LevelFile and join the lists only after the whole read has succeeded: ReadLevel fills
 * that file, and TakeObjects then swaps its objects in. Saving goes the other way, from the active
 * objects through EncodeLevel to bytes that the application writes.
 */
#include "editor/level/EditorLevelData.h"

#include <vector>

#include "common/PowerUpList.h"
#include "editor/app/EditorResources.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "platform/kernel32/Kernel32.h"

using namespace Common;

namespace Corvenal {

EditorLevelData gLevelData;

namespace {

// The editor starts its objects on cel 0 (the game on cel 1).
const int kEditorFirstFrame = 0;

struct Badge {
    const char* powerUp;
    int imageId;
};

// The shared power-up list expands this macro once for each entry. Only name and image are kept,
// so a power-up added to that list gets its badge without a change here.
#define TESSARINE_POWERUP_BADGE(name, image, number, action) {name, image},
const Badge kBadges[] = {TESSARINE_POWERUPS(TESSARINE_POWERUP_BADGE)};
#undef TESSARINE_POWERUP_BADGE

// Power-up names compare exactly: "random" or another letter case has no
// badge.
Vell::Image* BadgeOf(const std::string& powerUp)
{
    for (const Badge& badge : kBadges) {
        if (powerUp == badge.powerUp)
            return ImageByIndex(badge.imageId);
    }
    return nullptr;
}

// Gives the shared model the editor's own resources: how many ids there are, and how an id leads
// to a name and to an image.
const ImageTable kEditorImages = {EDITOR_RESOURCE_COUNT, ResourceName, ImageByIndex};

const char kReadOnly[] = "the file is read-only";
const char kNotWritten[] = "the file could not be written";

// A file the user has marked read-only is theirs to keep: the rename that
// replaces a level would otherwise pass over the mark.
bool IsReadOnlyFile(const std::string& fileName)
{
    // A path whose attributes cannot be read, such as a file that does not exist yet, counts as
    // not read-only, so a first save goes on to the write. Directories are left out as well.
    const DWORD attributes = GetFileAttributesA(fileName.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

EditorLevelData::EditorLevelData() : LevelModel(kEditorImages) {}

// The clearing happens here because virtual calls no longer reach this class's overrides once the
// base destructor runs.
EditorLevelData::~EditorLevelData()
{
    ClearObjects();
    ClearTemplates();
    ClearImageMap();
}

ObjectTemplate* EditorLevelData::NewObject()
{
    ObjectTemplate* object = new ObjectTemplate();
    object->Frame = kEditorFirstFrame;
    Objects.push_back(object);
    Selection = object;
    return object;
}

ObjectTemplate* EditorLevelData::NewTemplate()
{
    ObjectTemplate* object = new ObjectTemplate();
    object->Frame = kEditorFirstFrame;
    Templates.push_back(object);
    CurrentTemplate = object;
    Selection = object;
    return object;
}

void EditorLevelData::ClearObjects()
{
    LevelModel::ClearObjects();
    Selection = nullptr;
}

void EditorLevelData::ClearTemplates()
{
    // The selection may be a template right after a set was read.
    for (ObjectTemplate* object : Templates) {
        // Compared while the templates are still in the list. A selection that points at a placed
        // object is left alone.
        if (Selection == object)
            Selection = nullptr;
    }
    LevelModel::ClearTemplates();
    CurrentTemplate = nullptr;
}

bool EditorLevelData::ReadTemplates(const std::string& fileName)
{
    if (fileName.empty())
        return false;
    LevelFile file;
    if (!file.ReadTemplateFile(fileName))
        return false;
    // A file read whole but without templates is a success that leaves the current template and
    // the selection as they were. Returning here also keeps back() below from being called on an
    // empty list.
    if (file.Objects.empty())
        return true;
    Append(file, Templates);
    CurrentTemplate = Templates.back();
    Selection = Templates.back();
    return true;
}

bool EditorLevelData::ReadLevel(const std::string& fileName, LevelFile& file)
{
    if (!file.ReadLevelFile(fileName))
        return false;
    for (std::unique_ptr<ObjectTemplate>& object : file.Objects) {
        object->Active = 1;
        object->Visible = 1;
    }
    return true;
}

void EditorLevelData::TakeObjects(LevelFile& file)
{
    ClearObjects();
    // Set after ClearObjects, which nulls the selection, and before the new objects arrive, so it
    // holds only when the level brings none.
    Selection = Templates.empty() ? nullptr : Templates.back();
    Append(file, Objects);
    if (!Objects.empty())
        Selection = Objects.back();
}

// Narrower than IsKept: an active object with another name is saved but not counted as a brick,
// and a removed brick is neither.
bool EditorLevelData::IsBrick(const ObjectTemplate* object)
{
    return IsKept(object) && IsBrickName(object->Name);
}

bool EditorLevelData::IsKept(const ObjectTemplate* object)
{
    return object->Active == 1;
}

int EditorLevelData::CountBricks() const
{
    int count = 0;
    for (const ObjectTemplate* object : Objects) {
        if (IsBrick(object))
            ++count;
    }
    return count;
}

std::string EditorLevelData::EncodeLevel(int templateSet) const
{
    // Borrowed pointers in list order. Filtering before encoding means the encoder sees only
    // objects that belong in the file.
    std::vector<const ObjectTemplate*> kept;
    for (const ObjectTemplate* object : Objects) {
        if (IsKept(object))
            kept.push_back(object);
    }
    return LevelFile::EncodeLevel(templateSet, kept);
}

bool EditorLevelData::WriteLevel(const std::string& fileName, int templateSet,
                                 std::string* why) const
{
    if (!Vell::gVellApp)
        return false;
    std::string reason;
    // Checked before encoding, so a refused file costs no work and is never handed to the writer.
    if (IsReadOnlyFile(fileName)) {
        reason = kReadOnly;
    } else {
        const std::string bytes = EncodeLevel(templateSet);
        if (Vell::gVellApp->SaveBytesFile(fileName, bytes.data(), static_cast<int>(bytes.size())))
            return true;
        reason = kNotWritten;
    }
    if (why != nullptr)
        *why = reason;
    return false;
}

void EditorLevelData::AnimateAll()
{
    for (ObjectTemplate* object : Objects)
        object->Update(ObjectTemplate::OnceEnd::OnLastCel);
    for (ObjectTemplate* object : Templates)
        object->Update(ObjectTemplate::OnceEnd::OnLastCel);
}

void EditorLevelData::DrawObjects(Vell::Graphics* g)
{
    for (ObjectTemplate* object : Objects)
        DrawWithBadge(object, g, 0.0f, 0.0f);
}

void EditorLevelData::DrawTemplates(Vell::Graphics* g)
{
    for (ObjectTemplate* object : Templates)
        DrawWithBadge(object, g, 0.0f, 0.0f);
}

void EditorLevelData::DrawWithBadge(ObjectTemplate* object, Vell::Graphics* g, float x, float y)
{
    if (object->Visible == 0 || object->Image == nullptr)
        return;
    // The draw loops pass 0, 0 to ask for the object's own position. A position given by the
    // caller is used once either coordinate reaches 0.001.
    if (x < 0.001f && y < 0.001f) {
        x = object->X;
        y = object->Y;
    }
    x = ObjectTemplate::KeptNearTheField(x);
    y = ObjectTemplate::KeptNearTheField(y);
    object->DrawCelAt(g, x, y, false);
    if (object->PowerUp.empty())
        return;
    Vell::Image* badge = BadgeOf(object->PowerUp);
    if (badge == nullptr)
        return;
    // Centres the badge on the object: at x 100 with an object 50 wide and a badge 30 wide, 100 +
    // 25 - 15 gives 110. The sum is limited again because the object's size has entered it since
    // the first limit.
    const int badgeX = static_cast<int>(
        ObjectTemplate::KeptNearTheField(x + object->Width * 0.5f - badge->GetWidth() * 0.5f));
    const int badgeY = static_cast<int>(
        ObjectTemplate::KeptNearTheField(y + object->Height * 0.5f - badge->GetHeight() * 0.5f));
    g->DrawImage(badge, badgeX, badgeY);
}

}  // namespace Corvenal
