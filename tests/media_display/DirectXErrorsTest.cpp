// DirectX error codes named as the SDK spells them, unnamed ones as lower-case
// hex, and the blit effects record's size.
#include <gtest/gtest.h>

#include "framework/media/DDImage.h"
#include "framework/media/DirectXErrors.h"

namespace {

using Vell::GetDirectXErrorString;

// Pairs a code with its expected name for the two table-driven tests, one for codes across the
// DirectX families and one for codes that several names share. The remaining tests cover the hex
// fallback, the number of names in the table and the layout of a DirectDraw record.
struct NameCase {
    uint32_t code;
    const char* name;
};

TEST(DirectXErrorString, NamesKnownCodesAsTheSdkSpellsThem)
{
    const NameCase cases[] = {
        {0x887601C2u, "DDERR_SURFACELOST"},
        {0x88780096u, "DSERR_BUFFERLOST"},
        {0x887602BCu, "D3DERR_BADMAJORVERSION"},
        {0x887600A0u, "DDERR_LOCKEDSURFACES"},
        {0x887601AEu, "DDERR_SURFACEBUSY"},
        {0x88760091u, "DDERR_INVALIDPIXELFORMAT"},
        {0x88760096u, "DDERR_INVALIDRECT"},
        {0x88760219u, "DDERR_VERTICALBLANKINPROGRESS"},
        {0x88760836u, "D3DERR_NOTINBEGINSTATEBLOCK"},
        {0x887800AAu, "DSERR_UNINITIALIZED"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(c.name, GetDirectXErrorString(static_cast<HRESULT>(c.code)))
            << std::hex << c.code;
}

TEST(DirectXErrorString, SharedCodesGetTheirOneFixedName)
{
    // Several SDK constants have these same values, so a lookup by value can return just one;
    // changing which one wins changes the error text.
    const NameCase cases[] = {
        {0x80004001u, "DDERR_UNSUPPORTED"},    {0x80004002u, "DSERR_NOINTERFACE"},
        {0x80004005u, "DSERR_GENERIC"},        {0x80040110u, "DSERR_NOAGGREGATION"},
        {0x800401F0u, "DDERR_NOTINITIALIZED"}, {0x8007000Eu, "E_OUTOFMEMORY"},
        {0x80070057u, "DDERR_INVALIDPARAMS"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(c.name, GetDirectXErrorString(static_cast<HRESULT>(c.code)));
}

TEST(DirectXErrorString, UnnamedCodesBecomeLowerCaseHex)
{
    // Success has no name either, and the hex carries no prefix or zero padding.
    EXPECT_EQ("0", GetDirectXErrorString(0));
    EXPECT_EQ("1", GetDirectXErrorString(1));
    EXPECT_EQ("88760001", GetDirectXErrorString(static_cast<HRESULT>(0x88760001u)));
    EXPECT_EQ("deadbeef", GetDirectXErrorString(static_cast<HRESULT>(0xDEADBEEFu)));
}

TEST(DirectXErrorString, TableHoldsEveryNamedCodeOnce)
{
    // Adding or removing a name means changing this count as well.
    EXPECT_EQ(193u, Vell::DirectXErrorNameCount());
}

TEST(DDrawDeclarations, BlitEffectsRecordKeepsItsThirtyTwoBitSize)
{
    // The SDK's record contains surface pointers, which would enlarge it in a 64-bit build if
    // declared at native width.
    EXPECT_EQ(100u, sizeof(DDBLTFX));
    EXPECT_EQ(0x887601C2u, static_cast<uint32_t>(DDERR_SURFACELOST));
}

}  // namespace
