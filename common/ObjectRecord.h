// The binary object record of level and template files, read and written in
// one place. Little-endian, no padding: Active u8, Visible u8, X, Y, Width,
// Height f32, then Name, ImageName, TemplateName and PowerUp each as a u32
// length and that many bytes, then eleven i32: DrawType, AlphaLoop, Alpha,
// AlphaMax, AlphaStep, AlphaDelay, FrameLoop, Frame, FrameCount, FrameStep,
// FrameDelay. Timers, image and rotation are not stored.
//
// Level file: i32 template set (1-3), i32 record count, the records.
// Template file: i32 record count, the records.
#pragma once

#include <istream>
#include <ostream>
#include <string>

namespace Common {

class ObjectTemplate;

class ObjectRecord {
public:
    static const int kFixedBytes = 78;     // a record whose four texts are empty
    static const int kMaxTextBytes = 254;  // longest text a record may hold

    // Reads one record into the object, field by field. Fields that lie past
    // the end of the data keep their values (texts past it are empty). A text
    // is cut at its first zero byte, but its stored length is what is
    // consumed. False, with the read stopped, for a text length above 254 or
    // one that runs past the end of the data.
    static bool Read(std::istream& in, ObjectTemplate& object);
    // Writes the record of the object; Read gives back every stored
    // field. Each text is written up to its first zero byte and at most 254
    // bytes, so whatever is written can be read back.
    static void Write(std::ostream& out, const ObjectTemplate& object);

    // Little-endian 32-bit values of the file headers. Read leaves the value
    // and returns false when fewer than four bytes are left.
    static bool ReadInt32(std::istream& in, int& value);
    static void WriteInt32(std::ostream& out, int value);
    // True when no byte is left to read.
    static bool AtEnd(std::istream& in);

    // The bytes of one record, for tools and tests.
    static std::string Encode(const ObjectTemplate& object);
};

}  // namespace Common
