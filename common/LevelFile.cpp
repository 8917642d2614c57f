// Reading and writing level and template files.
#include "common/LevelFile.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "common/ObjectRecord.h"
#include "platform/kernel32/Files.h"

namespace Common {

namespace {

const char kCannotOpen[] = "the file cannot be opened";
const char kEmpty[] = "the file is empty";
const char kCutShort[] = "the file is cut short";
const char kTextTooLong[] = "a text is longer than 254 bytes";
const char kRecordsAfterNone[] = "bytes follow a record count of 0";
const char kNotFinite[] = "a position or size is not a finite number";

std::string NegativeCountError(int count)
{
    return "its record count " + std::to_string(count) + " is negative";
}

// The bytes from the read position to the end, or -1 where the stream cannot
// tell (it cannot seek); the read position and state are as they were.
std::streamoff BytesLeft(std::istream& in)
{
    const std::ios::iostate state = in.rdstate();
    const std::streampos here = in.tellg();
    if (here == std::streampos(-1))
        return -1;
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.clear();
    in.seekg(here);
    in.clear(state);
    if (end == std::streampos(-1))
        return -1;
    return end - here;
}

// Every record is at least the fixed part long, so a count beyond what the
// rest of the file holds in such records is known to be cut short before a
// record is read, however large it is.
bool CountFitsTheFile(std::istream& in, int count)
{
    const std::streamoff left = BytesLeft(in);
    return left < 0 || (std::streamoff)count * ObjectRecord::kFixedBytes <= left;
}

// A position or size that is not a number, or infinite, puts an object
// nowhere: the ball passes through it and the field cannot hold it.
bool HasFiniteNumbers(const ObjectTemplate& object)
{
    return std::isfinite(object.X) && std::isfinite(object.Y) && std::isfinite(object.Width) &&
           std::isfinite(object.Height);
}

std::string Encode(const int* header, int headerValues,
                   const std::vector<const ObjectTemplate*>& objects)
{
    std::ostringstream out(std::ios::binary);
    for (int i = 0; i < headerValues; i++)
        ObjectRecord::WriteInt32(out, header[i]);
    ObjectRecord::WriteInt32(out, (int)objects.size());
    for (const ObjectTemplate* object : objects)
        ObjectRecord::Write(out, *object);
    return out.str();
}

std::vector<const ObjectTemplate*> Pointers(const std::vector<ObjectTemplate>& objects)
{
    std::vector<const ObjectTemplate*> pointers;
    for (const ObjectTemplate& object : objects)
        pointers.push_back(&object);
    return pointers;
}

}  // namespace

bool LevelFile::Fail(const std::string& reason)
{
    TemplateSet = 0;
    Objects.clear();
    Error = reason;
    return false;
}

bool LevelFile::ReadRecords(std::istream& in)
{
    int count = 0;
    if (!ObjectRecord::ReadInt32(in, count))
        return Fail(kCutShort);
    if (count < 0)
        return Fail(NegativeCountError(count));
    if (!CountFitsTheFile(in, count))
        return Fail(kCutShort);
    for (int i = 0; i < count; i++) {
        std::unique_ptr<ObjectTemplate> object(new ObjectTemplate());
        // The record reader keeps what it got of a cut record; here a record
        // is whole or the file is refused.
        bool textsFit = ObjectRecord::Read(in, *object);
        if (in.fail())
            return Fail(kCutShort);
        if (!textsFit)
            return Fail(kTextTooLong);
        if (!HasFiniteNumbers(*object))
            return Fail(kNotFinite);
        Objects.push_back(std::move(object));
    }
    if (count == 0 && !ObjectRecord::AtEnd(in))
        return Fail(kRecordsAfterNone);
    return true;
}

bool LevelFile::ReadLevel(std::istream& in)
{
    Objects.clear();
    Error.clear();
    if (ObjectRecord::AtEnd(in))
        return Fail(kEmpty);
    if (!ObjectRecord::ReadInt32(in, TemplateSet))
        return Fail(kCutShort);
    return ReadRecords(in);
}

bool LevelFile::ReadTemplates(std::istream& in)
{
    TemplateSet = 0;
    Objects.clear();
    Error.clear();
    if (ObjectRecord::AtEnd(in))
        return Fail(kEmpty);
    return ReadRecords(in);
}

bool LevelFile::ReadLevelFile(const std::string& fileName)
{
    std::ifstream in(VellTranslatePath(fileName.c_str()), std::ios::binary);
    if (!in.is_open())
        return Fail(kCannotOpen);
    return ReadLevel(in);
}

bool LevelFile::ReadTemplateFile(const std::string& fileName)
{
    std::ifstream in(VellTranslatePath(fileName.c_str()), std::ios::binary);
    if (!in.is_open())
        return Fail(kCannotOpen);
    return ReadTemplates(in);
}

std::string LevelFile::EncodeLevel(int templateSet,
                                   const std::vector<const ObjectTemplate*>& objects)
{
    return Encode(&templateSet, 1, objects);
}

std::string LevelFile::EncodeLevel(int templateSet, const std::vector<ObjectTemplate>& objects)
{
    return EncodeLevel(templateSet, Pointers(objects));
}

std::string LevelFile::EncodeTemplates(const std::vector<const ObjectTemplate*>& objects)
{
    return Encode(nullptr, 0, objects);
}

std::string LevelFile::EncodeTemplates(const std::vector<ObjectTemplate>& objects)
{
    return EncodeTemplates(Pointers(objects));
}

int LevelFile::BackdropModeOf(int templateSet)
{
    switch (templateSet) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 0;
    default:
        return kNoBackdrop;
    }
}

}  // namespace Common
