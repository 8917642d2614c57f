/*
 * Turns a LOGFONT into a loaded FreeType face by way of two caches. The first maps a request to a
 * font file, the second maps file, size and style to a sized face. Neither cache locks itself, so
 * callers hold the library's lock around both lookups.
 */
#include "platform/gdi32/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

namespace {

std::string FaceNameOf(const LOGFONTA& logFont)
{
    // The name may fill the whole array without a terminator, hence the bounded length.
    return std::string(logFont.lfFaceName, strnlen(logFont.lfFaceName, LF_FACESIZE));
}

}  // namespace

FontLibrary& FontLibrary::Instance()
{
    // Never destroyed: fonts may still be deleted by other objects' static
    // destructors at exit.
    static FontLibrary* instance = new FontLibrary;
    return *instance;
}

FontLibrary::FontLibrary()
{
    if (FT_Init_FreeType(&library_) != 0)
        library_ = nullptr;
}

FontLibrary::~FontLibrary()
{
    // Faces go first, because FT_Done_FreeType also destroys the faces still open in the library.
    faces_.clear();
    if (library_)
        FT_Done_FreeType(library_);
}

ResolvedFont FontLibrary::Resolve(const std::string& faceName, int weight, bool italic)
{
    // The newline keeps name and weight apart; without it "A1" with weight 0 and "A" with weight
    // 10 would share a key.
    const std::string key = faceName + '\n' + std::to_string(weight) + (italic ? "i" : "r");
    auto it = resolved_.find(key);
    if (it != resolved_.end())
        return it->second;
    ResolvedFont found = FontResolver::Resolve(faceName, weight, italic);
    resolved_[key] = found;
    return found;
}

SizedFace* FontLibrary::FaceFor(const LOGFONTA& logFont)
{
    if (!library_)
        return nullptr;
    const ResolvedFont font = Resolve(FaceNameOf(logFont), logFont.lfWeight, logFont.lfItalic != 0);
    if (font.file.empty())
        return nullptr;

    SizedFaceKey key;
    key.file = font.file;
    key.faceIndex = font.faceIndex;
    // The key holds the computed size, not the requested height, so requests that come to the same
    // file, size and style share one face.
    key.emSize26_6 = SizedFace::EmSizeForHeight(library_, font, logFont.lfHeight);
    key.synthBold = font.needsBold;
    key.synthItalic = font.needsItalic;
    key.monochrome = logFont.lfQuality == NONANTIALIASED_QUALITY;

    auto it = faces_.find(key);
    if (it != faces_.end())
        return it->second.get();
    std::unique_ptr<SizedFace> face = SizedFace::Load(library_, key);
    SizedFace* raw = face.get();
    faces_[key] = std::move(face);  // a failed load is remembered as null
    return raw;
}
