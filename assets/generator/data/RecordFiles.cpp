#include "assets/generator/data/RecordFiles.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace Assets {

namespace {

// Stand-in for the game's record writer until it lands.
void PutInt(std::ostream& out, int32_t value) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t((uint32_t(value) >> (8 * i)) & 0xFF);
    out.write(reinterpret_cast<const char*>(bytes), 4);
}

void PutFloat(std::ostream& out, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    PutInt(out, bits);
}

void PutText(std::ostream& out, const std::string& text) {
    PutInt(out, int32_t(text.size()));
    out.write(text.data(), std::streamsize(text.size()));
}

void WriteRecord(std::ostream& out, const ObjectSpec& spec) {
    out.put(char(spec.active));
    out.put(char(spec.visible));
    PutFloat(out, spec.x);
    PutFloat(out, spec.y);
    PutFloat(out, spec.width);
    PutFloat(out, spec.height);
    PutText(out, spec.name);
    PutText(out, spec.imageName);
    PutText(out, spec.templateName);
    PutText(out, spec.powerUp);
    for (int value : {spec.drawType, spec.alphaLoop, spec.alpha, spec.alphaMax, spec.alphaStep, spec.alphaDelay,
                      spec.frameLoop, spec.frame, spec.frameCount, spec.frameStep, spec.frameDelay})
        PutInt(out, value);
}

}  // namespace

bool WriteTemplateFile(const std::string& path, const std::vector<ObjectSpec>& templates) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    PutInt(out, int32_t(templates.size()));
    for (const ObjectSpec& spec : templates)
        WriteRecord(out, spec);
    return bool(out);
}

bool WriteLevelFile(const std::string& path, int templateSet, const std::vector<ObjectSpec>& objects) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    PutInt(out, templateSet);
    PutInt(out, int32_t(objects.size()));
    for (const ObjectSpec& spec : objects)
        WriteRecord(out, spec);
    return bool(out);
}

}  // namespace Assets
