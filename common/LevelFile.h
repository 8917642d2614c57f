// Level files and template files: their header and object records, read
// whole or not at all, and written, in one place for the game, the editor and
// the tools. Level file: i32 template set, i32 record count, the records.
// Template file: i32 record count, the records. Nothing follows the records.
#pragma once

#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "common/ObjectTemplate.h"

namespace Common {

class LevelFile {
public:
    // The value of a template set that picks no backdrop.
    static const int kNoBackdrop = -1;

    int TemplateSet = 0;  // level files only
    std::vector<std::unique_ptr<ObjectTemplate>> Objects;
    // Why the last read failed, for a message: "is cut short" and the like.
    std::string Error;

    // Each read replaces what was read before. True when the file holds
    // every record its count announces: the count not negative, each record
    // complete, every text at most 254 bytes, every position and size a
    // finite number. A count the bytes after it cannot hold, even in records
    // of the smallest size, is refused before any record is read. Bytes
    // after the last record are left unread, except after a count of 0:
    // records behind it would read as an empty level. Otherwise false with
    // Objects empty and Error set.
    bool ReadLevel(std::istream& in);
    bool ReadTemplates(std::istream& in);
    // The same on a file by name; a file that cannot be opened is not read.
    bool ReadLevelFile(const std::string& fileName);
    bool ReadTemplateFile(const std::string& fileName);

    // The file's bytes for the records in list order.
    static std::string EncodeLevel(int templateSet,
                                   const std::vector<const ObjectTemplate*>& objects);
    static std::string EncodeLevel(int templateSet, const std::vector<ObjectTemplate>& objects);
    static std::string EncodeTemplates(const std::vector<const ObjectTemplate*>& objects);
    static std::string EncodeTemplates(const std::vector<ObjectTemplate>& objects);

    // The backdrop mode a level's template set picks: 1 -> 1, 2 -> 2, 3 -> 0;
    // kNoBackdrop for any other set.
    static int BackdropModeOf(int templateSet);

private:
    bool ReadRecords(std::istream& in);
    // Refuses the file being read: Objects empty, Error the reason; false.
    bool Fail(const std::string& reason);
};

}  // namespace Common
