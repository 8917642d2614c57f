// Level and template files written by the game's own record writer.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "common/ObjectRecord.h"
#include "common/ObjectTemplate.h"

namespace levelfixture {

inline Common::ObjectTemplate Named(const std::string& name, const std::string& imageName = "")
{
    Common::ObjectTemplate object;
    object.Name = name;
    object.ImageName = imageName;
    return object;
}

// A brick the game plays: in the field, of a brick's size.
inline Common::ObjectTemplate FieldBrick(const std::string& name)
{
    Common::ObjectTemplate brick = Named(name);
    brick.X = 100;
    brick.Y = 100;
    brick.Width = 40;
    brick.Height = 20;
    return brick;
}

inline std::string Records(const std::vector<Common::ObjectTemplate>& objects)
{
    std::ostringstream out(std::ios::binary);
    for (const Common::ObjectTemplate& object : objects)
        Common::ObjectRecord::Write(out, object);
    return out.str();
}

// Template set, count, records (count given apart, so tests can lie).
inline std::string LevelBytes(int templateSet, int count,
                              const std::vector<Common::ObjectTemplate>& objects)
{
    std::ostringstream out(std::ios::binary);
    Common::ObjectRecord::WriteInt32(out, templateSet);
    Common::ObjectRecord::WriteInt32(out, count);
    return out.str() + Records(objects);
}

inline std::string LevelBytes(int templateSet, const std::vector<Common::ObjectTemplate>& objects)
{
    return LevelBytes(templateSet, (int)objects.size(), objects);
}

inline std::string TemplateBytes(int count, const std::vector<Common::ObjectTemplate>& objects)
{
    std::ostringstream out(std::ios::binary);
    Common::ObjectRecord::WriteInt32(out, count);
    return out.str() + Records(objects);
}

inline std::string TemplateBytes(const std::vector<Common::ObjectTemplate>& objects)
{
    return TemplateBytes((int)objects.size(), objects);
}

}  // namespace levelfixture
