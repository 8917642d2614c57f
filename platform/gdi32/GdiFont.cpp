/*
 * Pairs a requested LOGFONT with the face the font library picks for it, and turns that face's
 * measurements into a TEXTMETRIC. The lookup waits until the face is first needed. Sizes come from
 * the face; weight, style flags and character set come from the request, so they are filled in
 * even without a face.
 */
#include "platform/gdi32/GdiFont.h"

#include "platform/gdi32/FontLibrary.h"

namespace {

const BYTE kFirstChar = 0x20;
const BYTE kLastChar = 0xFF;
const BYTE kDefaultChar = 0x1F;
const BYTE kBreakChar = 0x20;
const LONG kDigitizedAspect = 96;

}  // namespace

GdiFont::GdiFont(const LOGFONTA& logFont, bool stock) : logFont_(logFont), stock_(stock)
{
    // The caller's name may fill the whole array; ending the copy here keeps later string reads
    // inside it.
    logFont_.lfFaceName[LF_FACESIZE - 1] = '\0';
}

SizedFace* GdiFont::Face()
{
    // A flag rather than a null test, so a failed lookup is remembered too and not repeated.
    if (!resolved_) {
        face_ = FontLibrary::Instance().FaceFor(logFont_);
        resolved_ = true;
    }
    return face_;
}

TEXTMETRICA GdiFont::TextMetrics()
{
    TEXTMETRICA tm{};
    SizedFace* face = Face();
    // With no face, the sizes keep the zeros from the initialiser.
    if (face) {
        const FaceMetrics& m = face->Metrics();
        tm.tmAscent = m.ascent;
        tm.tmDescent = m.descent;
        tm.tmHeight = m.ascent + m.descent;
        tm.tmInternalLeading = m.internalLeading;
        tm.tmExternalLeading = m.externalLeading;
        tm.tmAveCharWidth = m.averageWidth;
        tm.tmMaxCharWidth = m.maxWidth;
        // TMPF_FIXED_PITCH set means a variable pitch font, as in Windows.
        tm.tmPitchAndFamily =
            static_cast<BYTE>(TMPF_TRUETYPE | TMPF_VECTOR | (m.fixedPitch ? 0 : TMPF_FIXED_PITCH) |
                              (m.fixedPitch ? FF_MODERN : FF_SWISS));
    }
    tm.tmWeight = logFont_.lfWeight > 0 ? logFont_.lfWeight : FW_NORMAL;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = kDigitizedAspect;
    tm.tmDigitizedAspectY = kDigitizedAspect;
    tm.tmFirstChar = kFirstChar;
    tm.tmLastChar = kLastChar;
    tm.tmDefaultChar = kDefaultChar;
    tm.tmBreakChar = kBreakChar;
    tm.tmItalic = logFont_.lfItalic ? 1 : 0;
    tm.tmUnderlined = logFont_.lfUnderline ? 1 : 0;
    tm.tmStruckOut = logFont_.lfStrikeOut ? 1 : 0;
    tm.tmCharSet = logFont_.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : logFont_.lfCharSet;
    return tm;
}
