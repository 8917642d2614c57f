// Picks the installed font file for a requested face name, weight and slant
// through fontconfig, falling back to DejaVu Sans.
#pragma once

#include <string>

struct ResolvedFont {
    std::string file;  // empty when nothing usable is installed
    int faceIndex = 0;
    bool needsBold = false;    // bold asked for, but the file is not bold
    bool needsItalic = false;  // italic asked for, but the file is upright
};

class FontResolver {
public:
    // `weight` in LOGFONT terms (400 regular, 700 bold; 0 means regular).
    static ResolvedFont Resolve(const std::string& faceName, int weight, bool italic);

private:
    static ResolvedFont ResolveWithFontconfig(const std::string& family, int weight, bool italic);
    static ResolvedFont FallbackFont(int weight, bool italic);
};
