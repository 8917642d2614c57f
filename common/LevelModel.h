// What the game and the editor both keep of a level: the owned lists of level
// objects and templates, the map from image resource ids to image names, and
// the look-ups on them. Each program derives its own level data and brings
// its resource table.
#pragma once

#include <istream>
#include <list>
#include <map>
#include <ostream>
#include <string>

#include "common/ObjectTemplate.h"

namespace Vell {
class Image;
}

namespace Common {

class LevelFile;

typedef std::list<ObjectTemplate*> ObjectList;

// A program's resource table, as far as level objects need it.
struct ImageTable {
    int Count;                        // ids 0 to Count - 1
    std::string (*NameOf)(int id);    // the manifest name of an id
    Vell::Image* (*ImageOf)(int id);  // the image bound to an id, or null
};

class LevelModel {
public:
    ObjectList Objects;                   // owned
    ObjectList Templates;                 // owned
    std::map<int, std::string> ImageMap;  // image resource id -> name

    explicit LevelModel(const ImageTable& images);
    virtual ~LevelModel();
    LevelModel(const LevelModel&) = delete;
    LevelModel& operator=(const LevelModel&) = delete;

    // One object record (ObjectRecord); Write is Read's exact inverse.
    static bool ReadRecord(std::istream& in, ObjectTemplate* object);
    static void WriteRecord(std::ostream& out, const ObjectTemplate* object);

    // Every id of the resource table whose name begins with "IMAGE".
    void BuildImageMap();
    // Gives every object of the list the image its ImageName names; objects
    // whose name is not in the map keep theirs.
    void ResolveImages(const ObjectList& list) const;
    // The same for one object.
    void ResolveImage(ObjectTemplate* object) const;
    // The first template whose name is exactly the given one, or null.
    ObjectTemplate* FindTemplate(const std::string& name) const;

    // A brick is what the game makes a brick sprite of: an object whose name
    // begins with "brick" in any letter case.
    static bool IsBrickName(const std::string& name);

    virtual void ClearObjects();
    virtual void ClearTemplates();
    void ClearImageMap();

protected:
    // Moves the objects of a file read whole to the end of the list.
    static void Append(LevelFile& file, ObjectList& list);

private:
    ImageTable mImages;
};

}  // namespace Common
