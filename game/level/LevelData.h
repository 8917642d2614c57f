// The game's one owner of level objects and templates: reads the template
// file and the level files, maps image resource ids to image names, and hands
// out objects by name, reusing finished ones.
#pragma once

#include <istream>
#include <list>
#include <map>
#include <string>

#include "game/shared/ObjectTemplate.h"

typedef std::list<ObjectTemplate*> ObjectList;

class LevelData {
public:
    ObjectList Objects;     // owned; walked and pruned by the level start
    ObjectList Templates;   // owned
    std::map<int, std::string> ImageMap;  // image resource id -> name

    LevelData();
    virtual ~LevelData();

    // One object record (ObjectRecord::Read).
    static bool ReadRecord(std::istream& in, ObjectTemplate* object);

    // Builds the image map, appends the file's templates, resolves their
    // images. True when the file was read whole.
    bool ReadTemplates(const std::string& fileName);
    // Appends the level's objects and sets the backdrop mode from its
    // template set; clears nothing and resolves no image. A missing file adds
    // nothing. A damaged record stops the read: the objects read before it
    // stay, and the result is false. True when the file was read whole.
    bool ReadLevel(const std::string& fileName);
    // The same two reads on data already open.
    bool ReadTemplatesFrom(std::istream& in);
    bool ReadLevelFrom(std::istream& in);

    void BuildImageMap();
    void ResolveImages();
    // The object's image by its image name, the first match in id order; an
    // unknown name leaves the image as it was.
    void ResolveImage(ObjectTemplate* object);
    // The first template whose name is exactly the given one, or null.
    ObjectTemplate* FindTemplate(const std::string& name);
    ObjectTemplate* NewObject();
    ObjectTemplate* NewTemplate();
    // A new object copied from the template of that full name; beeps and
    // gives null when there is none.
    ObjectTemplate* InstanceFromTemplate(const std::string& templateName);
    // A finished object of that name made active again, else a new one from
    // "template" + name; null (after a beep) when neither exists.
    ObjectTemplate* Instance(const std::string& name);
    // One animation step of every level object (templates stay still).
    void AnimateObjects();

    void ClearObjects();
    void ClearTemplates();
    void ClearImageMap();

private:
    // Reads count records (or up to the end of the data) into new entries of
    // the list; false when a record is damaged (that record is dropped).
    bool ReadRecords(std::istream& in, int count, ObjectList& list);
};

// The game's level data, alive for the whole run.
extern LevelData gLevelData;
