// A growable list of vertices that keeps its first hundred in itself, so
// that clipping a quad or a triangle never touches the heap.
#pragma once

#include "framework/media/TexturedVertex.h"

namespace Vell {

class VertexList {
public:
    static const int kInlineCapacity = 100;

    VertexList();
    ~VertexList();
    VertexList(const VertexList&) = delete;
    VertexList& operator=(const VertexList&) = delete;

    void Add(const TexturedVertex& vertex);
    void Clear() { mCount = 0; }
    int Count() const { return mCount; }
    TexturedVertex* Data() { return mData; }
    const TexturedVertex& operator[](int index) const { return mData[index]; }
    TexturedVertex& operator[](int index) { return mData[index]; }

private:
    void Grow();

    TexturedVertex mInline[kInlineCapacity];
    TexturedVertex* mData;
    int mCount;
    int mCapacity;
};

}  // namespace Vell
