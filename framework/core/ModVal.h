// Tuning numeric constants without rebuilding: a use site registers its
// source file through a marker, and a debug key re-reads the registered
// files and stores the numbers written inside the M() and M1()..M9()
// markers, by line.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Vell {

struct ModValEntry {
    bool set = false;
    int intValue = 0;
    double realValue = 0.0;
};

struct ModValFile {
    static constexpr int kListCount = 10;  // M() and M1() to M9()

    char* marker = nullptr;
    bool reread = false;
    std::vector<ModValEntry> lists[kListCount];
};

// A marker is a writable byte array at the use site: a non-zero first byte
// while unregistered, a second byte, then the source file name.
class ModVal {
public:
    static ModValFile* RegisterSite(char* marker);
    static void SetValue(int list, char* marker, int line, int intValue, double realValue);
    static bool Reparse();

    // The record of a registered marker, or null.
    static ModValFile* FileOf(const char* marker);
    static const ModValEntry* Lookup(const std::string& fileName, int list, int line);
    // Forgets every registration (tests).
    static void Reset();
};

}  // namespace Vell
