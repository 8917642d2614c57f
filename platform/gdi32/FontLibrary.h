// The process's FreeType library and the cache of sized faces. FreeType is
// not thread-safe, so every use of a face holds the library's lock.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/gdi32/Gdi32.h"
#include "platform/gdi32/SizedFace.h"

class FontLibrary {
public:
    static FontLibrary& Instance();

    std::recursive_mutex& Lock() { return lock_; }

    // The sized face a LOGFONT asks for; null when no usable font exists.
    // Faces live until the process ends. Call with the lock held.
    SizedFace* FaceFor(const LOGFONTA& logFont);

    // The font file a request resolves to (with the lock held).
    ResolvedFont Resolve(const std::string& faceName, int weight, bool italic);

private:
    FontLibrary();
    ~FontLibrary();

    std::recursive_mutex lock_;
    FT_LibraryRec_* library_ = nullptr;
    std::map<SizedFaceKey, std::unique_ptr<SizedFace>> faces_;
    std::map<std::string, ResolvedFont> resolved_;
};
