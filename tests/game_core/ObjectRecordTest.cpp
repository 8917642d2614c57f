// The object record: its layout, a round trip, and damaged or hostile bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "common/ObjectRecord.h"
#include "common/ObjectTemplate.h"

using namespace Common;

namespace {

// Checks ObjectRecord from two sides: byte strings built by hand go into Read, and objects go
// through Encode and back. The helpers that lay down numbers low byte first do not use the code
// under test, so a mistake shared by Encode and Read cannot hide behind a round trip that agrees
// with itself. Reading damaged bytes shows two outcomes: a bad text length fails the read, while
// data that merely ends early succeeds and leaves the remaining fields as they were.
void PutU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out.push_back((char)((value >> (8 * i)) & 0xFF));
}

void PutF32(std::string& out, float value)
{
    // Copying the bits keeps the float's exact pattern; a cast to uint32_t would store 10 for
    // 10.5f.
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    PutU32(out, bits);
}

// The bytes of a record with these texts (lengths as stored) and ints 1..11.
std::string RecordBytes(const std::string& name, uint32_t nameLength, const std::string& rest = "")
{
    // The first text's length lands at byte 18: two flag bytes, then four floats of four bytes.
    // nameLength is written as given and never checked against name, which lets a test store a
    // length that lies.
    std::string out;
    out.push_back(1);
    out.push_back(0);
    PutF32(out, 10.5f);
    PutF32(out, 20.25f);
    PutF32(out, 48.0f);
    PutF32(out, 16.0f);
    PutU32(out, nameLength);
    out += name;
    out += rest;
    return out;
}

std::string EmptyTextsAndInts()
{
    // Fills a record after its first text: three zero lengths for the other texts, then the ints,
    // 12 + 44 = 56 bytes. Since each int equals its position, a reader that starts at the wrong
    // byte gives a visibly wrong number.
    std::string out;
    for (int i = 0; i < 3; i++)
        PutU32(out, 0);
    for (int i = 1; i <= 11; i++)
        PutU32(out, (uint32_t)i);
    return out;
}

bool ReadFrom(const std::string& bytes, ObjectTemplate& object)
{
    // The object is filled in place, so what the caller set beforehand shows which fields the read
    // left alone.
    std::istringstream in(bytes, std::ios::binary);
    return ObjectRecord::Read(in, object);
}

ObjectTemplate FullObject()
{
    // Negative, fractional and largest-int values are mixed in so that a lost sign or a dropped
    // high byte shows up. Rotation and the timers are left at their construction values because
    // the record does not hold them.
    ObjectTemplate object;
    object.Active = 0;
    object.Visible = 1;
    object.X = -3.75f;
    object.Y = 599.5f;
    object.Width = 48.0f;
    object.Height = 16.0f;
    object.Name = "brick_aa_001";
    object.ImageName = "IMAGE_BRICK_AA_001";
    object.TemplateName = "templatebrick_aa_001";
    object.PowerUp = "ups_fireball";
    object.DrawType = 1;
    object.AlphaLoop = 2;
    object.Alpha = -7;
    object.AlphaMax = 200;
    object.AlphaStep = -5;
    object.AlphaDelay = 3;
    object.FrameLoop = 1;
    object.Frame = 4;
    object.FrameCount = 12;
    object.FrameStep = -1;
    object.FrameDelay = 0x7FFFFFFF;
    return object;
}

}  // namespace

// The 78 bytes are 2 flags, 16 for four floats, 16 for four text lengths and 44 for eleven ints.
// Reading into an object named "old" shows that a stored empty text replaces the earlier one and
// is not skipped.
TEST(ObjectRecordTest, EmptyTextsGiveA78ByteRecord)
{
    ObjectTemplate object;
    object.Name.clear();
    EXPECT_EQ(78u, ObjectRecord::Encode(object).size());
    ObjectTemplate read;
    read.Name = "old";
    ASSERT_TRUE(ReadFrom(ObjectRecord::Encode(object), read));
    EXPECT_TRUE(read.Name.empty());
}

TEST(ObjectRecordTest, LayoutIsLittleEndianInFieldOrder)
{
    ObjectTemplate object = FullObject();
    std::string bytes = ObjectRecord::Encode(object);
    ASSERT_EQ(78u + 12 + 18 + 20 + 12, bytes.size());
    EXPECT_EQ(0, bytes[0]);
    EXPECT_EQ(1, bytes[1]);
    float x;
    std::memcpy(&x, bytes.data() + 2, 4);
    EXPECT_EQ(-3.75f, x);
    // The explicit length 16 keeps the zero bytes of the stored length; without it the string
    // would end after \x0C. It covers four length bytes and the twelve characters of the name,
    // with no terminator stored.
    EXPECT_EQ(std::string("\x0C\0\0\0brick_aa_001", 16), bytes.substr(18, 16));
    // The last int is FrameDelay.
    EXPECT_EQ(std::string("\xFF\xFF\xFF\x7F", 4), bytes.substr(bytes.size() - 4));
}

TEST(ObjectRecordTest, RoundTripGivesEveryStoredField)
{
    // Rotation and AlphaTimer get values unlike those of a new object, so the checks at the end
    // can tell "not stored" from "stored by chance with the same value".
    ObjectTemplate object = FullObject();
    object.Rotation = 1.0;
    object.AlphaTimer = 9;
    ObjectTemplate read;
    ASSERT_TRUE(ReadFrom(ObjectRecord::Encode(object), read));
    EXPECT_EQ(object.Active, read.Active);
    EXPECT_EQ(object.Visible, read.Visible);
    EXPECT_EQ(object.X, read.X);
    EXPECT_EQ(object.Y, read.Y);
    EXPECT_EQ(object.Width, read.Width);
    EXPECT_EQ(object.Height, read.Height);
    EXPECT_EQ(object.Name, read.Name);
    EXPECT_EQ(object.ImageName, read.ImageName);
    EXPECT_EQ(object.TemplateName, read.TemplateName);
    EXPECT_EQ(object.PowerUp, read.PowerUp);
    // Both arrays follow the record's order of ints, so the index in a failure message is the
    // int's position in the record, counted from 0.
    const int expected[] = {object.DrawType,   object.AlphaLoop,  object.Alpha,     object.AlphaMax,
                            object.AlphaStep,  object.AlphaDelay, object.FrameLoop, object.Frame,
                            object.FrameCount, object.FrameStep,  object.FrameDelay};
    const int actual[] = {read.DrawType,   read.AlphaLoop,  read.Alpha,     read.AlphaMax,
                          read.AlphaStep,  read.AlphaDelay, read.FrameLoop, read.Frame,
                          read.FrameCount, read.FrameStep,  read.FrameDelay};
    for (int i = 0; i < 11; i++)
        EXPECT_EQ(expected[i], actual[i]) << "int " << i;
    // Not stored: timers and rotation keep their construction values.
    EXPECT_EQ(1, read.AlphaTimer);
    EXPECT_EQ(0.0, read.Rotation);
    // Writing what was read gives the same bytes.
    EXPECT_EQ(ObjectRecord::Encode(object), ObjectRecord::Encode(read));
}

TEST(ObjectRecordTest, ZeroByteEndsTheTextButTheStoredLengthIsConsumed)
{
    // Ten bytes: three letters, the zero, six more letters. Had the reader gone on right after the
    // zero, "defg" would be taken as the next length; DrawType 1 and FrameDelay 11 show it skipped
    // the full ten.
    std::string name("abc\0defghi", 10);
    ObjectTemplate read;
    ASSERT_TRUE(ReadFrom(RecordBytes(name, 10, EmptyTextsAndInts()), read));
    EXPECT_EQ("abc", read.Name);
    EXPECT_EQ(1, read.DrawType);
    EXPECT_EQ(11, read.FrameDelay);
}

// 254 is the longest text accepted; the damaged lengths below begin at 255.
TEST(ObjectRecordTest, TextsOfUpTo254BytesAreRead)
{
    ObjectTemplate object;
    object.Name = std::string(254, 'n');
    ObjectTemplate read;
    ASSERT_TRUE(ReadFrom(ObjectRecord::Encode(object), read));
    EXPECT_EQ(object.Name, read.Name);
}

TEST(ObjectRecordTest, DamagedTextLengthsFailTheReadCleanly)
{
    struct Case {
        const char* what;
        uint32_t length;
        std::string bytes;
    };
    // The first case supplies all 255 bytes, so only the limit can refuse it. The next two lengths
    // would be negative if held in a signed int and could slip under a plain upper check. The last
    // two are within the limit but promise more bytes than remain, 6 against 5 in the closest one.
    const Case cases[] = {
        {"one over the limit", 255, std::string(255, 'x') + EmptyTextsAndInts()},
        {"huge", 0xFFFFFFFFu, EmptyTextsAndInts()},
        {"negative as signed", 0x80000000u, EmptyTextsAndInts()},
        {"past the end of the data", 40, "short"},
        {"past the end by one byte", 6, "12345"},
    };
    for (const Case& c : cases) {
        ObjectTemplate read;
        EXPECT_FALSE(ReadFrom(RecordBytes(c.bytes, c.length), read)) << c.what;
        // The ints after the damaged text were not taken.
        EXPECT_EQ(1, read.FrameCount) << c.what;
    }
}

// The writer keeps to the reader's limit, so an overlong text is shortened to 254 bytes and the
// record can still be read back, rather than being refused whole.
TEST(ObjectRecordTest, WriterCutsTextsAtTheirFirstZeroByteAndAtTheLimit)
{
    ObjectTemplate object;
    object.Name = std::string("ab\0cd", 5);
    object.PowerUp = std::string(300, 'p');
    ObjectTemplate read;
    ASSERT_TRUE(ReadFrom(ObjectRecord::Encode(object), read));
    EXPECT_EQ("ab", read.Name);
    EXPECT_EQ(std::string(254, 'p'), read.PowerUp);
}

// Running out of data between or inside numbers is not an error, unlike a text whose bytes are
// missing. A number cut in half is dropped, not half applied.
TEST(ObjectRecordTest, FieldsPastTheEndKeepTheirValues)
{
    ObjectTemplate object = FullObject();
    std::string bytes = ObjectRecord::Encode(object);
    struct Case {
        const char* what;
        size_t keep;
    };
    // Cut inside X, inside the name's length, after the texts, inside Alpha.
    const Case cases[] = {{"inside X", 4},
                          {"inside a text length", 20},
                          {"after the texts", bytes.size() - 44},
                          {"inside the third int", bytes.size() - 34}};
    // The cuts keep 4, 20, 96 and 106 of 140 bytes. The last leaves ten bytes of ints: DrawType,
    // AlphaLoop and half of Alpha. Alpha must then stay 255 and FrameCount 1, their construction
    // values, where the full record holds -7 and 12.
    for (const Case& c : cases) {
        ObjectTemplate read;
        EXPECT_TRUE(ReadFrom(bytes.substr(0, c.keep), read)) << c.what;
        EXPECT_EQ(1, read.FrameCount) << c.what;
        EXPECT_EQ(255, read.Alpha) << c.what;
    }
    ObjectTemplate insideX;
    ReadFrom(bytes.substr(0, 4), insideX);
    EXPECT_EQ(0, insideX.Active);
    EXPECT_EQ(0.0f, insideX.X);
    EXPECT_TRUE(insideX.Name.empty());
    ObjectTemplate afterTexts;
    ReadFrom(bytes.substr(0, bytes.size() - 44), afterTexts);
    EXPECT_EQ("ups_fireball", afterTexts.PowerUp);
    EXPECT_EQ(0, afterTexts.DrawType);
}

// Unlike the fields of a record, a lone int with too few bytes is reported as a failure, and the
// caller's variable keeps its value: 5 stays 5 after two of four bytes.
TEST(ObjectRecordTest, HeaderIntsReadLittleEndianAndRefuseShortData)
{
    std::ostringstream out(std::ios::binary);
    ObjectRecord::WriteInt32(out, -2);
    std::string bytes = out.str();
    EXPECT_EQ(std::string("\xFE\xFF\xFF\xFF", 4), bytes);
    std::istringstream in(bytes, std::ios::binary);
    int value = 0;
    EXPECT_TRUE(ObjectRecord::ReadInt32(in, value));
    EXPECT_EQ(-2, value);
    EXPECT_TRUE(ObjectRecord::AtEnd(in));
    std::istringstream shortIn(std::string("\x01\x02", 2), std::ios::binary);
    value = 5;
    EXPECT_FALSE(ObjectRecord::ReadInt32(shortIn, value));
    EXPECT_EQ(5, value);
}
