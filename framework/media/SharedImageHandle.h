// A counted reference to a row of the application's shared-image table, or
// an uncounted pointer to an image outside the table (never deleted here).
#pragma once

namespace Vell {

class Image;
class SharedImageEntry;

class SharedImageHandle {
public:
    SharedImageEntry* mEntry;
    Image* mUnsharedImage;

    SharedImageHandle();
    SharedImageHandle(SharedImageEntry* entry);
    SharedImageHandle(const SharedImageHandle& other);
    ~SharedImageHandle();

    // Only the entry passes over; the other's unshared image is not taken.
    SharedImageHandle& operator=(const SharedImageHandle& other);
    SharedImageHandle& operator=(SharedImageEntry* entry);
    SharedImageHandle& operator=(Image* image);

    // Drops the reference; the last one raises the application's purge flag.
    void Release();
    Image* GetImage() const;

private:
    void TakeReference(SharedImageEntry* entry);
};

}  // namespace Vell
