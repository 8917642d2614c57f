/*
 * Turns a DirectX result code into text for an error message by looking it up in a fixed table of
 * code and name pairs. The table is written as a plain array, with two small helpers that build
 * the facility-specific codes, and is copied into a hash map the first time either public function
 * needs it. Both public functions go through that one map, which does not change once it is built.
 * No call order is needed, and a code without an entry still yields text, so callers have no
 * failure to handle.
 */
#include "framework/media/DirectXErrors.h"

#include <cstdio>
#include <unordered_map>

namespace Vell {

namespace {

// Rows are made of constants alone, so the array is filled before any dynamic initialisation runs.
// The map can therefore be built from it even when a lookup comes from another file's static
// constructor.
struct NamedResult {
    // Held unsigned because the failure codes have the top bit set: 0x80004005, for one, does not
    // fit a signed 32-bit integer, and brace initialisation would reject the narrowing.
    uint32_t code;
    // Points at a string literal, which lives as long as the program, so neither the array nor the
    // map has to free it.
    const char* name;
};

// The high half, 0x8876, carries the failure bit and the DirectDraw facility, the low half the
// error number: 450 (0x1C2) gives 0x887601C2, DDERR_SURFACELOST. The Direct3D rows use this helper
// too, because their codes share the facility: 700 gives 0x887602BC, D3DERR_BADMAJORVERSION.
constexpr uint32_t DDrawCode(uint32_t n)
{
    // The number must stay below 0x10000, or the OR would mix it into the facility bits. The
    // largest one in the table is 2102 (0x836).
    return 0x88760000u | n;
}
// DirectSound has its own facility in the high half, so equal low numbers do not collide: 10 is
// 0x8876000A, DDERR_CANNOTATTACHSURFACE, through DDrawCode, but 0x8878000A, DSERR_ALLOCATED, here.
constexpr uint32_t DSoundCode(uint32_t n)
{
    return 0x88780000u | n;
}

// Codes the SDK defines under several names are listed once, under the name
// reported for them.
const NamedResult kNamedResults[] = {
    {0x80004001u, "DDERR_UNSUPPORTED"},
    {0x80004002u, "DSERR_NOINTERFACE"},
    {0x80004005u, "DSERR_GENERIC"},
    {0x80040110u, "DSERR_NOAGGREGATION"},
    {0x800401F0u, "DDERR_NOTINITIALIZED"},
    {0x8007000Eu, "E_OUTOFMEMORY"},
    {0x80070057u, "DDERR_INVALIDPARAMS"},

    {DDrawCode(5), "DDERR_ALREADYINITIALIZED"},
    {DDrawCode(10), "DDERR_CANNOTATTACHSURFACE"},
    {DDrawCode(20), "DDERR_CANNOTDETACHSURFACE"},
    {DDrawCode(40), "DDERR_CURRENTLYNOTAVAIL"},
    {DDrawCode(55), "DDERR_EXCEPTION"},
    {DDrawCode(90), "DDERR_HEIGHTALIGN"},
    {DDrawCode(95), "DDERR_INCOMPATIBLEPRIMARY"},
    {DDrawCode(100), "DDERR_INVALIDCAPS"},
    {DDrawCode(110), "DDERR_INVALIDCLIPLIST"},
    {DDrawCode(120), "DDERR_INVALIDMODE"},
    {DDrawCode(130), "DDERR_INVALIDOBJECT"},
    {DDrawCode(145), "DDERR_INVALIDPIXELFORMAT"},
    {DDrawCode(150), "DDERR_INVALIDRECT"},
    {DDrawCode(160), "DDERR_LOCKEDSURFACES"},
    {DDrawCode(170), "DDERR_NO3D"},
    {DDrawCode(180), "DDERR_NOALPHAHW"},
    {DDrawCode(181), "DDERR_NOSTEREOHARDWARE"},
    {DDrawCode(182), "DDERR_NOSURFACELEFT"},
    {DDrawCode(205), "DDERR_NOCLIPLIST"},
    {DDrawCode(210), "DDERR_NOCOLORCONVHW"},
    {DDrawCode(212), "DDERR_NOCOOPERATIVELEVELSET"},
    {DDrawCode(215), "DDERR_NOCOLORKEY"},
    {DDrawCode(220), "DDERR_NOCOLORKEYHW"},
    {DDrawCode(222), "DDERR_NODIRECTDRAWSUPPORT"},
    {DDrawCode(225), "DDERR_NOEXCLUSIVEMODE"},
    {DDrawCode(230), "DDERR_NOFLIPHW"},
    {DDrawCode(240), "DDERR_NOGDI"},
    {DDrawCode(250), "DDERR_NOMIRRORHW"},
    {DDrawCode(255), "DDERR_NOTFOUND"},
    {DDrawCode(260), "DDERR_NOOVERLAYHW"},
    {DDrawCode(270), "DDERR_OVERLAPPINGRECTS"},
    {DDrawCode(280), "DDERR_NORASTEROPHW"},
    {DDrawCode(290), "DDERR_NOROTATIONHW"},
    {DDrawCode(310), "DDERR_NOSTRETCHHW"},
    {DDrawCode(316), "DDERR_NOT4BITCOLOR"},
    {DDrawCode(317), "DDERR_NOT4BITCOLORINDEX"},
    {DDrawCode(320), "DDERR_NOT8BITCOLOR"},
    {DDrawCode(330), "DDERR_NOTEXTUREHW"},
    {DDrawCode(335), "DDERR_NOVSYNCHW"},
    {DDrawCode(340), "DDERR_NOZBUFFERHW"},
    {DDrawCode(350), "DDERR_NOZOVERLAYHW"},
    {DDrawCode(360), "DDERR_OUTOFCAPS"},
    {DDrawCode(380), "DDERR_OUTOFVIDEOMEMORY"},
    {DDrawCode(382), "DDERR_OVERLAYCANTCLIP"},
    {DDrawCode(384), "DDERR_OVERLAYCOLORKEYONLYONEACTIVE"},
    {DDrawCode(387), "DDERR_PALETTEBUSY"},
    {DDrawCode(400), "DDERR_COLORKEYNOTSET"},
    {DDrawCode(410), "DDERR_SURFACEALREADYATTACHED"},
    {DDrawCode(420), "DDERR_SURFACEALREADYDEPENDENT"},
    {DDrawCode(430), "DDERR_SURFACEBUSY"},
    {DDrawCode(435), "DDERR_CANTLOCKSURFACE"},
    {DDrawCode(440), "DDERR_SURFACEISOBSCURED"},
    {DDrawCode(450), "DDERR_SURFACELOST"},
    {DDrawCode(460), "DDERR_SURFACENOTATTACHED"},
    {DDrawCode(470), "DDERR_TOOBIGHEIGHT"},
    {DDrawCode(480), "DDERR_TOOBIGSIZE"},
    {DDrawCode(490), "DDERR_TOOBIGWIDTH"},
    {DDrawCode(510), "DDERR_UNSUPPORTEDFORMAT"},
    {DDrawCode(520), "DDERR_UNSUPPORTEDMASK"},
    {DDrawCode(521), "DDERR_INVALIDSTREAM"},
    {DDrawCode(537), "DDERR_VERTICALBLANKINPROGRESS"},
    {DDrawCode(540), "DDERR_WASSTILLDRAWING"},
    {DDrawCode(560), "DDERR_XALIGN"},
    {DDrawCode(561), "DDERR_INVALIDDIRECTDRAWGUID"},
    {DDrawCode(562), "DDERR_DIRECTDRAWALREADYCREATED"},
    {DDrawCode(563), "DDERR_NODIRECTDRAWHW"},
    {DDrawCode(564), "DDERR_PRIMARYSURFACEALREADYEXISTS"},
    {DDrawCode(565), "DDERR_NOEMULATION"},
    {DDrawCode(566), "DDERR_REGIONTOOSMALL"},
    {DDrawCode(567), "DDERR_CLIPPERISUSINGHWND"},
    {DDrawCode(568), "DDERR_NOCLIPPERATTACHED"},
    {DDrawCode(569), "DDERR_NOHWND"},
    {DDrawCode(570), "DDERR_HWNDSUBCLASSED"},
    {DDrawCode(571), "DDERR_HWNDALREADYSET"},
    {DDrawCode(572), "DDERR_NOPALETTEATTACHED"},
    {DDrawCode(573), "DDERR_NOPALETTEHW"},
    {DDrawCode(574), "DDERR_BLTFASTCANTCLIP"},
    {DDrawCode(575), "DDERR_NOBLTHW"},
    {DDrawCode(576), "DDERR_NODDROPSHW"},
    {DDrawCode(577), "DDERR_OVERLAYNOTVISIBLE"},
    {DDrawCode(579), "DDERR_INVALIDPOSITION"},
    {DDrawCode(580), "DDERR_NOTAOVERLAYSURFACE"},
    {DDrawCode(581), "DDERR_EXCLUSIVEMODEALREADYSET"},
    {DDrawCode(582), "DDERR_NOTFLIPPABLE"},
    {DDrawCode(583), "DDERR_CANTDUPLICATE"},
    {DDrawCode(584), "DDERR_NOTLOCKED"},
    {DDrawCode(585), "DDERR_CANTCREATEDC"},
    {DDrawCode(586), "DDERR_NODC"},
    {DDrawCode(587), "DDERR_WRONGMODE"},
    {DDrawCode(588), "DDERR_IMPLICITLYCREATED"},
    {DDrawCode(589), "DDERR_NOTPALETTIZED"},
    {DDrawCode(590), "DDERR_UNSUPPORTEDMODE"},
    {DDrawCode(591), "DDERR_NOMIPMAPHW"},
    {DDrawCode(592), "DDERR_INVALIDSURFACETYPE"},
    {DDrawCode(600), "DDERR_NOOPTIMIZEHW"},
    {DDrawCode(601), "DDERR_NOTLOADED"},
    {DDrawCode(602), "DDERR_NOFOCUSWINDOW"},
    {DDrawCode(620), "DDERR_DCALREADYCREATED"},
    {DDrawCode(630), "DDERR_NONONLOCALVIDMEM"},
    {DDrawCode(640), "DDERR_CANTPAGELOCK"},
    {DDrawCode(660), "DDERR_CANTPAGEUNLOCK"},
    {DDrawCode(680), "DDERR_NOTPAGELOCKED"},
    {DDrawCode(690), "DDERR_MOREDATA"},
    {DDrawCode(695), "DDERR_VIDEONOTACTIVE"},
    {DDrawCode(698), "DDERR_EXPIRED"},
    {DDrawCode(699), "DDERR_DEVICEDOESNTOWNSURFACE"},

    {DDrawCode(700), "D3DERR_BADMAJORVERSION"},
    {DDrawCode(701), "D3DERR_BADMINORVERSION"},
    {DDrawCode(705), "D3DERR_INVALID_DEVICE"},
    {DDrawCode(706), "D3DERR_INITFAILED"},
    {DDrawCode(707), "D3DERR_DEVICEAGGREGATED"},
    {DDrawCode(720), "D3DERR_TEXTURE_NO_SUPPORT"},
    {DDrawCode(721), "D3DERR_TEXTURE_CREATE_FAILED"},
    {DDrawCode(722), "D3DERR_TEXTURE_DESTROY_FAILED"},
    {DDrawCode(723), "D3DERR_TEXTURE_LOCK_FAILED"},
    {DDrawCode(724), "D3DERR_TEXTURE_UNLOCK_FAILED"},
    {DDrawCode(725), "D3DERR_TEXTURE_LOAD_FAILED"},
    {DDrawCode(726), "D3DERR_TEXTURE_SWAP_FAILED"},
    {DDrawCode(727), "D3DERR_TEXTURE_LOCKED"},
    {DDrawCode(728), "D3DERR_TEXTURE_NOT_LOCKED"},
    {DDrawCode(729), "D3DERR_TEXTURE_GETSURF_FAILED"},
    {DDrawCode(730), "D3DERR_MATRIX_CREATE_FAILED"},
    {DDrawCode(731), "D3DERR_MATRIX_DESTROY_FAILED"},
    {DDrawCode(732), "D3DERR_MATRIX_SETDATA_FAILED"},
    {DDrawCode(733), "D3DERR_MATRIX_GETDATA_FAILED"},
    {DDrawCode(734), "D3DERR_SETVIEWPORTDATA_FAILED"},
    {DDrawCode(735), "D3DERR_INVALIDCURRENTVIEWPORT"},
    {DDrawCode(736), "D3DERR_INVALIDPRIMITIVETYPE"},
    {DDrawCode(737), "D3DERR_INVALIDVERTEXTYPE"},
    {DDrawCode(738), "D3DERR_TEXTURE_BADSIZE"},
    {DDrawCode(739), "D3DERR_INVALIDRAMPTEXTURE"},
    {DDrawCode(740), "D3DERR_MATERIAL_CREATE_FAILED"},
    {DDrawCode(741), "D3DERR_MATERIAL_DESTROY_FAILED"},
    {DDrawCode(742), "D3DERR_MATERIAL_SETDATA_FAILED"},
    {DDrawCode(743), "D3DERR_MATERIAL_GETDATA_FAILED"},
    {DDrawCode(744), "D3DERR_INVALIDPALETTE"},
    {DDrawCode(745), "D3DERR_ZBUFF_NEEDS_SYSTEMMEMORY"},
    {DDrawCode(746), "D3DERR_ZBUFF_NEEDS_VIDEOMEMORY"},
    {DDrawCode(747), "D3DERR_SURFACENOTINVIDMEM"},
    {DDrawCode(750), "D3DERR_LIGHT_SET_FAILED"},
    {DDrawCode(751), "D3DERR_LIGHTHASVIEWPORT"},
    {DDrawCode(752), "D3DERR_LIGHTNOTINTHISVIEWPORT"},
    {DDrawCode(760), "D3DERR_SCENE_IN_SCENE"},
    {DDrawCode(761), "D3DERR_SCENE_NOT_IN_SCENE"},
    {DDrawCode(762), "D3DERR_SCENE_BEGIN_FAILED"},
    {DDrawCode(763), "D3DERR_SCENE_END_FAILED"},
    {DDrawCode(770), "D3DERR_INBEGIN"},
    {DDrawCode(771), "D3DERR_NOTINBEGIN"},
    {DDrawCode(772), "D3DERR_NOVIEWPORTS"},
    {DDrawCode(773), "D3DERR_VIEWPORTDATANOTSET"},
    {DDrawCode(774), "D3DERR_VIEWPORTHASNODEVICE"},
    {DDrawCode(775), "D3DERR_NOCURRENTVIEWPORT"},
    {DDrawCode(2048), "D3DERR_INVALIDVERTEXFORMAT"},
    {DDrawCode(2050), "D3DERR_COLORKEYATTACHED"},
    {DDrawCode(2060), "D3DERR_VERTEXBUFFEROPTIMIZED"},
    {DDrawCode(2061), "D3DERR_VBUF_CREATE_FAILED"},
    {DDrawCode(2062), "D3DERR_VERTEXBUFFERLOCKED"},
    {DDrawCode(2063), "D3DERR_VERTEXBUFFERUNLOCKFAILED"},
    {DDrawCode(2070), "D3DERR_ZBUFFER_NOTPRESENT"},
    {DDrawCode(2071), "D3DERR_STENCILBUFFER_NOTPRESENT"},
    {DDrawCode(2072), "D3DERR_WRONGTEXTUREFORMAT"},
    {DDrawCode(2073), "D3DERR_UNSUPPORTEDCOLOROPERATION"},
    {DDrawCode(2074), "D3DERR_UNSUPPORTEDCOLORARG"},
    {DDrawCode(2075), "D3DERR_UNSUPPORTEDALPHAOPERATION"},
    {DDrawCode(2076), "D3DERR_UNSUPPORTEDALPHAARG"},
    {DDrawCode(2077), "D3DERR_TOOMANYOPERATIONS"},
    {DDrawCode(2078), "D3DERR_CONFLICTINGTEXTUREFILTER"},
    {DDrawCode(2079), "D3DERR_UNSUPPORTEDFACTORVALUE"},
    {DDrawCode(2081), "D3DERR_CONFLICTINGRENDERSTATE"},
    {DDrawCode(2082), "D3DERR_UNSUPPORTEDTEXTUREFILTER"},
    {DDrawCode(2083), "D3DERR_TOOMANYPRIMITIVES"},
    {DDrawCode(2084), "D3DERR_INVALIDMATRIX"},
    {DDrawCode(2086), "D3DERR_CONFLICTINGTEXTUREPALETTE"},
    {DDrawCode(2100), "D3DERR_INVALIDSTATEBLOCK"},
    {DDrawCode(2101), "D3DERR_INBEGINSTATEBLOCK"},
    {DDrawCode(2102), "D3DERR_NOTINBEGINSTATEBLOCK"},

    {DSoundCode(10), "DSERR_ALLOCATED"},
    {DSoundCode(30), "DSERR_CONTROLUNAVAIL"},
    {DSoundCode(50), "DSERR_INVALIDCALL"},
    {DSoundCode(70), "DSERR_PRIOLEVELNEEDED"},
    {DSoundCode(100), "DSERR_BADFORMAT"},
    {DSoundCode(120), "DSERR_NODRIVER"},
    {DSoundCode(130), "DSERR_ALREADYINITIALIZED"},
    {DSoundCode(150), "DSERR_BUFFERLOST"},
    {DSoundCode(160), "DSERR_OTHERAPPHASPRIO"},
    {DSoundCode(170), "DSERR_UNINITIALIZED"},
};

// A local static is initialised once even if several threads make the first call together, and
// later calls only read the map, so callers need no lock of their own. The reference stays valid
// until static objects are destroyed at program end.
const std::unordered_map<uint32_t, const char*>& NameTable()
{
    // The lambda is called on the spot, which lets a loop fill the map although the stored result
    // is const.
    static const std::unordered_map<uint32_t, const char*> table = [] {
        std::unordered_map<uint32_t, const char*> built;
        // emplace leaves an existing key alone, so if a code were listed twice the earlier row
        // would win and the later name would never be reported.
        for (const NamedResult& entry : kNamedResults)
            built.emplace(entry.code, entry.name);
        return built;
    }();
    return table;
}

}  // namespace

// A few generic COM codes are shared by the libraries, so the name can carry the prefix of another
// library than the one that failed: 0x80004005 gives "DSERR_GENERIC" even when it came from a
// DirectDraw call.
std::string GetDirectXErrorString(HRESULT result)
{
    // HRESULT is signed and failures are negative. The conversion keeps the 32 bits, so
    // -2147467259 becomes 0x80004005 and matches the unsigned key.
    const uint32_t code = static_cast<uint32_t>(result);
    const auto& table = NameTable();
    auto found = table.find(code);
    if (found != table.end())
        return found->second;
    // A 32-bit value needs at most eight hexadecimal digits and a terminator, nine characters in
    // all, so the text is never cut.
    char text[16];
    // Leading zeros are not printed: 0x80004003, which has no row, becomes "80004003", while 1
    // becomes just "1".
    std::snprintf(text, sizeof(text), "%x", code);
    return text;
}

// Counts map entries, not array rows, so a code listed twice would count once. Calling this before
// any lookup builds the map.
size_t DirectXErrorNameCount()
{
    return NameTable().size();
}

}  // namespace Vell
