/*
 * Chooses a font file by asking fontconfig for the nearest match and, if that gives no usable
 * file, by trying fixed DejaVu paths. An empty file name is the signal that passes between the
 * steps and finally reaches the caller. Either route also reports which of bold and italic the
 * file lacks, so that the style can be synthesised.
 */
#include "platform/gdi32/FontResolver.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

namespace {

const int kRegularWeight = 400;
const int kFirstBoldWeight = 600;
const char* const kDefaultFamily = "DejaVu Sans";
const char* const kFallbackRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kFallbackBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool FileExists(const std::string& path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts, but a directory does not.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Windows names that mean "the system's sans-serif font" and that
// fontconfig does not know by themselves.
bool IsGenericSansName(const std::string& name)
{
    // Compared exactly, including case; the empty entry covers requests without a face name.
    static const char* const kNames[] = {
        "", "SansSerif", "MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif", "System"};
    for (const char* n : kNames) {
        if (name == n)
            return true;
    }
    return false;
}

}  // namespace

ResolvedFont FontResolver::Resolve(const std::string& faceName, int weight, bool italic)
{
    if (weight <= 0)
        weight = kRegularWeight;
    const std::string family = IsGenericSansName(faceName) ? kDefaultFamily : faceName;
    ResolvedFont found = ResolveWithFontconfig(family, weight, italic);
    if (found.file.empty())
        found = FallbackFont(weight, italic);
    return found;
}

ResolvedFont FontResolver::ResolveWithFontconfig(const std::string& family, int weight, bool italic)
{
    ResolvedFont result;
    if (!FcInit())
        return result;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return result;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // fontconfig has its own weight scale, with regular at 80 and bold at 200, so LOGFONT weights
    // are converted on the way in and back again below.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch, which expects a pattern completed by them.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult matchResult = FcResultNoMatch;
    // The match is the nearest installed font, not necessarily the family, weight or slant asked
    // for, so its properties are read back.
    FcPattern* match = FcFontMatch(nullptr, pattern, &matchResult);
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        int matchedWeight = FC_WEIGHT_REGULAR;
        int matchedSlant = FC_SLANT_ROMAN;
        FcBool scalable = FcFalse;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable &&
            FileExists(reinterpret_cast<const char*>(file))) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
            FcPatternGetInteger(match, FC_SLANT, 0, &matchedSlant);
            // The string belongs to the match pattern, so it is copied before the pattern is
            // destroyed.
            result.file = reinterpret_cast<const char*>(file);
            result.faceIndex = index;
            // Asking 700 and getting 400 needs synthetic bold; asking 500 does not, nor does
            // getting 600.
            result.needsBold =
                weight >= kFirstBoldWeight && FcWeightToOpenType(matchedWeight) < kFirstBoldWeight;
            // An oblique match counts as italic; slanting it again would lean it twice.
            result.needsItalic = italic && matchedSlant == FC_SLANT_ROMAN;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return result;
}

ResolvedFont FontResolver::FallbackFont(int weight, bool italic)
{
    ResolvedFont result;
    const bool bold = weight >= kFirstBoldWeight;
    // A missing bold file is no failure: the regular one is used and marked for synthetic bold.
    if (bold && FileExists(kFallbackBold)) {
        result.file = kFallbackBold;
    } else if (FileExists(kFallbackRegular)) {
        result.file = kFallbackRegular;
        result.needsBold = bold;
    }
    // Both fallback files are upright, so italic is synthesised whenever one of them was found.
    result.needsItalic = italic && !result.file.empty();
    return result;
}
