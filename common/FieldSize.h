// The play field, which is also the whole window of both programs.
#pragma once

namespace Common {

const int kFieldWidth = 800;
const int kFieldHeight = 600;

// Whether a box (top-left corner and size, as level objects have them) lies
// wholly outside the field. Its right and bottom edges are exclusive, as the
// field's are: a box ending at x 0 covers nothing of the field, one from
// x 799.5 covers part of its last column.
inline bool IsWhollyOffField(float x, float y, float width, float height)
{
    const bool overlaps =
        x < kFieldWidth && x + width > 0.0f && y < kFieldHeight && y + height > 0.0f;
    return !overlaps;
}

}  // namespace Common
