// The editor's one owner of the level being edited and of the palette's
// templates: the selected object and the current template, template sets and
// level files read the editor's way, all of them animated, drawn with their
// power-up badges, counted, and written as level files the game plays. The
// object record is the game's (ObjectRecord).
#pragma once

#include <istream>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/shared/ObjectTemplate.h"

namespace Vell {
class Graphics;
class Image;
}  // namespace Vell

namespace Corvenal {

typedef std::list<ObjectTemplate*> ObjectList;

// A level file read whole, before it replaces anything.
struct LevelFile {
    int TemplateSet = 0;
    std::vector<std::unique_ptr<ObjectTemplate>> Objects;
};

class LevelData {
public:
    ObjectList Objects;    // owned: placed objects in placing or reading order
    ObjectList Templates;  // owned: the current set, in file order
    ObjectTemplate* Selection = nullptr;        // borrowed
    ObjectTemplate* CurrentTemplate = nullptr;  // borrowed
    std::map<int, std::string> ImageMap;        // image resource id -> name

    LevelData() = default;
    virtual ~LevelData();
    LevelData(const LevelData&) = delete;
    LevelData& operator=(const LevelData&) = delete;

    // The game's record reader and writer; Write is Read's exact inverse.
    static bool ReadRecord(std::istream& in, ObjectTemplate* object);
    static void WriteRecord(std::ostream& out, const ObjectTemplate* object);

    // A new object at the end of the list; it becomes the selection.
    ObjectTemplate* NewObject();
    // A new template at the end of the list; it becomes both the current
    // template and the selection.
    ObjectTemplate* NewTemplate();
    void ClearObjects();
    void ClearTemplates();
    void ClearImageMap();

    // Every id of the editor's resource table whose name begins with
    // "IMAGE".
    void BuildImageMap();
    // The image bound to the first id (in id order) whose name is exactly
    // the given one; null when none is.
    Vell::Image* ImageNamed(const std::string& imageName) const;
    // Gives every object of the list the image its ImageName names; objects
    // whose name is not in the map keep theirs.
    void ResolveImages(const ObjectList& list) const;

    // Appends the templates of a template file. A file that cannot be
    // opened, or "" for a name, reads nothing; a damaged record ends the
    // read, keeping the templates before it. False unless read whole.
    bool ReadTemplates(const std::string& fileName);
    // Reads a level file into `file`: template set, count and every record,
    // all made active and visible. False, with nothing read, for a file that
    // cannot be opened, is cut short, holds a damaged record or announces
    // more records than its data holds. Changes nothing here.
    static bool ReadLevel(const std::string& fileName, LevelFile& file);
    // Replaces the placed objects by those of a level read whole; the last
    // of them becomes the selection (none: the selection stays).
    void TakeObjects(LevelFile& file);

    // Active objects whose name begins with "brick": what WriteLevel writes.
    int CountBricks() const;
    // The level file's bytes: template set, brick count, the bricks' records.
    std::string EncodeLevel(int templateSet) const;
    // Writes the level file through a temporary file that replaces the old
    // one only once it is written whole; a failed write keeps the old file.
    bool WriteLevel(const std::string& fileName, int templateSet) const;

    // One animation step of every object, then of every template; a finished
    // once-frame animation rests on its last cel.
    void AnimateAll();
    void DrawObjects(Vell::Graphics* g);
    void DrawTemplates(Vell::Graphics* g);

    // The object at its place with its power-up's badge centred on it.
    void DrawWithBadge(ObjectTemplate* object, Vell::Graphics* g, float x, float y);
    static bool IsBrick(const ObjectTemplate* object);
};

// The editor's level data, alive for the whole run.
extern LevelData gLevelData;

}  // namespace Corvenal
