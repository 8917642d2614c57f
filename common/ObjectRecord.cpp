// Reading and writing the object record.
#include "common/ObjectRecord.h"

#include <cstdint>
#include <cstring>
#include <sstream>

#include "common/ObjectTemplate.h"

namespace Common {

namespace {

// Texts are read into a zeroed buffer of this size, as stored files expect:
// the text ends at its first zero byte.
const int kTextBufferBytes = ObjectRecord::kMaxTextBytes + 1;

bool ReadBytes(std::istream& in, void* bytes, int count)
{
    // After one short read the stream is no longer good, so each later field of a cut record ends
    // here too and keeps its value.
    if (!in.good())
        return false;
    in.read(static_cast<char*>(bytes), count);
    bool complete = in.gcount() == count;
    // A short read leaves the stream at its end; later fields keep their
    // values rather than taking garbage.
    return complete;
}

uint32_t FromLittleEndian(const unsigned char* b)
{
    // The bytes are widened before shifting, since a top byte of 128 or more shifted by 24 would
    // not fit a signed int. Shifts make the result independent of the machine's byte order: 2C 01
    // 00 00 gives 300.
    return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}

void ToLittleEndian(uint32_t value, unsigned char* b)
{
    b[0] = (unsigned char)(value & 0xFF);
    b[1] = (unsigned char)((value >> 8) & 0xFF);
    b[2] = (unsigned char)((value >> 16) & 0xFF);
    b[3] = (unsigned char)((value >> 24) & 0xFF);
}

bool ReadUInt32(std::istream& in, uint32_t& value)
{
    unsigned char b[4];
    if (!ReadBytes(in, b, 4))
        return false;
    value = FromLittleEndian(b);
    return true;
}

void ReadByteField(std::istream& in, unsigned char& field)
{
    // Read into a local first, so the field changes only when the byte really arrived.
    unsigned char b;
    if (ReadBytes(in, &b, 1))
        field = b;
}

void ReadFloatField(std::istream& in, float& field)
{
    uint32_t bits;
    // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0, not
    // 1065353216.
    if (ReadUInt32(in, bits))
        std::memcpy(&field, &bits, sizeof field);
}

void ReadIntField(std::istream& in, int& field)
{
    uint32_t bits;
    if (ReadUInt32(in, bits))
        field = (int)bits;
}

// False for a damaged text: a length above the limit or bytes that run past
// the end of the data. A text whose length lies past the end is empty.
bool ReadTextField(std::istream& in, std::string& field)
{
    uint32_t length;
    // A missing length counts as an empty text, not a damaged one, so a caller that needs whole
    // records must also test the stream, as LevelFile::ReadRecords does with in.fail().
    if (!ReadUInt32(in, length)) {
        field.clear();
        return true;
    }
    // Must come before the cast to int and the read into the buffer. A stored -1 arrives as
    // 4294967295 and is refused here.
    if (length > (uint32_t)ObjectRecord::kMaxTextBytes)
        return false;
    char buffer[kTextBufferBytes];
    std::memset(buffer, 0, sizeof buffer);
    if (length > 0 && !ReadBytes(in, buffer, (int)length))
        return false;
    // With a stored length of 10 and a zero byte at index 3, the field gets 3 characters while the
    // stream has moved on by 10, ready for the next field.
    field.assign(buffer, strnlen(buffer, length));
    return true;
}

void WriteBytes(std::ostream& out, const void* bytes, int count)
{
    out.write(static_cast<const char*>(bytes), count);
}

void WriteUInt32(std::ostream& out, uint32_t value)
{
    unsigned char b[4];
    ToLittleEndian(value, b);
    WriteBytes(out, b, 4);
}

void WriteFloat(std::ostream& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteUInt32(out, bits);
}

// The text up to its first zero byte, at most the longest a reader accepts.
void WriteText(std::ostream& out, const std::string& text)
{
    size_t length = strnlen(text.c_str(), text.size());
    if (length > (size_t)ObjectRecord::kMaxTextBytes)
        length = ObjectRecord::kMaxTextBytes;
    // The shortened length is stored, not the original one: a text of 300 bytes goes out as 254
    // and 254 bytes. Storing 300 would make a reader refuse the record.
    WriteUInt32(out, (uint32_t)length);
    WriteBytes(out, text.data(), (int)length);
}

}  // namespace

bool ObjectRecord::Read(std::istream& in, ObjectTemplate& object)
{
    // The order of these reads is the file format and must match Write step by step. The fixed
    // part adds up to kFixedBytes: 2 flag bytes, 4 floats (16), 4 text lengths (16) and 11
    // integers (44) make 78.
    ReadByteField(in, object.Active);
    ReadByteField(in, object.Visible);
    ReadFloatField(in, object.X);
    ReadFloatField(in, object.Y);
    ReadFloatField(in, object.Width);
    ReadFloatField(in, object.Height);
    std::string* texts[] = {&object.Name, &object.ImageName, &object.TemplateName, &object.PowerUp};
    for (std::string* text : texts) {
        // Once a text is refused, the place where the next field starts is no longer known, so the
        // integers stay as they were.
        if (!ReadTextField(in, *text))
            return false;
    }
    // Same sequence as the list in Write; swapping two entries in only one of them would exchange
    // their values without any error.
    int* ints[] = {&object.DrawType,   &object.AlphaLoop,  &object.Alpha,     &object.AlphaMax,
                   &object.AlphaStep,  &object.AlphaDelay, &object.FrameLoop, &object.Frame,
                   &object.FrameCount, &object.FrameStep,  &object.FrameDelay};
    for (int* value : ints)
        ReadIntField(in, *value);
    return true;
}

void ObjectRecord::Write(std::ostream& out, const ObjectTemplate& object)
{
    WriteBytes(out, &object.Active, 1);
    WriteBytes(out, &object.Visible, 1);
    WriteFloat(out, object.X);
    WriteFloat(out, object.Y);
    WriteFloat(out, object.Width);
    WriteFloat(out, object.Height);
    WriteText(out, object.Name);
    WriteText(out, object.ImageName);
    WriteText(out, object.TemplateName);
    WriteText(out, object.PowerUp);
    const int ints[] = {object.DrawType,   object.AlphaLoop,  object.Alpha,     object.AlphaMax,
                        object.AlphaStep,  object.AlphaDelay, object.FrameLoop, object.Frame,
                        object.FrameCount, object.FrameStep,  object.FrameDelay};
    // Negative values survive the trip: -3 is written as 4294967293, and ReadIntField turns it
    // back into -3.
    for (int value : ints)
        WriteUInt32(out, (uint32_t)value);
}

bool ObjectRecord::ReadInt32(std::istream& in, int& value)
{
    uint32_t bits;
    if (!ReadUInt32(in, bits))
        return false;
    value = (int)bits;
    return true;
}

void ObjectRecord::WriteInt32(std::ostream& out, int value)
{
    WriteUInt32(out, (uint32_t)value);
}

bool ObjectRecord::AtEnd(std::istream& in)
{
    // peek consumes nothing, but at the end of the data it sets the stream's end flag. A stream
    // that has already failed also counts as ended.
    return !in.good() || in.peek() == std::istream::traits_type::eof();
}

std::string ObjectRecord::Encode(const ObjectTemplate& object)
{
    std::ostringstream out(std::ios::binary);
    Write(out, object);
    return out.str();
}

}  // namespace Common
