/*
 * Saves object lists as binary files: the leading numbers first, then each object in list order
 * through ObjectRecord, replacing an existing file at the path.
 */
#include "assets/generator/data/RecordFiles.h"

#include <fstream>

#include "game/shared/ObjectRecord.h"

namespace Assets {

bool WriteTemplateFile(const std::string& path, const std::vector<ObjectTemplate>& templates) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    ObjectRecord::WriteInt32(out, int(templates.size()));
    for (const ObjectTemplate& object : templates)
        ObjectRecord::Write(out, object);
    // A file that could not be opened leaves the stream failed, which gives false here.
    return bool(out);
}

bool WriteLevelFile(const std::string& path, int templateSet, const std::vector<ObjectTemplate>& objects) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    ObjectRecord::WriteInt32(out, templateSet);
    ObjectRecord::WriteInt32(out, int(objects.size()));
    for (const ObjectTemplate& object : objects)
        ObjectRecord::Write(out, object);
    return bool(out);
}

}  // namespace Assets
