// The editor's one owner of the level being edited and of the palette's
// templates: the selected object and the current template, template sets and
// level files read the editor's way, all of them animated, drawn with their
// power-up badges, counted, and written as level files the game plays. The
// object record is the game's (ObjectRecord).
#pragma once

#include <ostream>
#include <string>

#include "common/LevelFile.h"
#include "common/LevelModel.h"

namespace Vell {
class Graphics;
class Image;
}  // namespace Vell

namespace Corvenal {

// Levels are read into the programs' shared level file.
using Common::LevelFile;

// Objects: the placed objects in placing or reading order; Templates: the
// current set, in file order.
class EditorLevelData : public Common::LevelModel {
public:
    Common::ObjectTemplate* Selection = nullptr;        // borrowed
    Common::ObjectTemplate* CurrentTemplate = nullptr;  // borrowed

    EditorLevelData();
    ~EditorLevelData() override;

    // A new object at the end of the list; it becomes the selection.
    Common::ObjectTemplate* NewObject();
    // A new template at the end of the list; it becomes both the current
    // template and the selection.
    Common::ObjectTemplate* NewTemplate();
    void ClearObjects() override;
    void ClearTemplates() override;

    // Appends the templates of a template file; the last becomes the current
    // template and the selection. "" for a name, or a file that is not read
    // whole (LevelFile), adds nothing. False unless read whole.
    bool ReadTemplates(const std::string& fileName);
    // Reads a level file into `file`: template set and every record, all
    // made active and visible. False, with nothing read and the reason in
    // file.Error, for a file that is not read whole (LevelFile). Changes
    // nothing here.
    static bool ReadLevel(const std::string& fileName, Common::LevelFile& file);
    // Replaces the placed objects by those of a level read whole; the last
    // of them becomes the selection, or, for a level without objects, the
    // last template of the set (null when the set has none).
    void TakeObjects(Common::LevelFile& file);

    // Active objects whose name begins with "brick" in any letter case: the
    // bricks the game plays.
    int CountBricks() const;
    // The level file's bytes: template set, count, the records of every
    // active object, whatever its name: what was read is written back, and
    // only what was removed is left out.
    std::string EncodeLevel(int templateSet) const;
    // Writes the level file through a temporary file that replaces the old
    // one only once it is written whole; a failed write keeps the old file,
    // and a read-only file is refused as it stands. False then, with the
    // reason in `why` when given.
    bool WriteLevel(const std::string& fileName, int templateSet, std::string* why = nullptr) const;

    // One animation step of every object, then of every template; a finished
    // once-frame animation rests on its last cel.
    void AnimateAll();
    void DrawObjects(Vell::Graphics* g);
    void DrawTemplates(Vell::Graphics* g);

    // The object at its place with its power-up's badge centred on it.
    void DrawWithBadge(Common::ObjectTemplate* object, Vell::Graphics* g, float x, float y);
    static bool IsBrick(const Common::ObjectTemplate* object);
    // Not removed: written to the level file.
    static bool IsKept(const Common::ObjectTemplate* object);
};

// The editor's level data, alive for the whole run.
extern EditorLevelData gLevelData;

}  // namespace Corvenal
