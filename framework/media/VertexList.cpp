/*
 * Stores vertices inline until full, then moves them to heap blocks of doubling size, so pointers
 * from Data() go stale when Add grows the list.
 */
#include "framework/media/VertexList.h"

#include <cstring>

namespace Vell {

VertexList::VertexList() : mData(mInline), mCount(0), mCapacity(kInlineCapacity) {}

VertexList::~VertexList()
{
    // Only a heap block may be deleted, never mInline.
    if (mData != mInline)
        delete[] mData;
}

void VertexList::Add(const TexturedVertex& vertex)
{
    if (mCount == mCapacity)
        Grow();
    mData[mCount++] = vertex;
}

void VertexList::Grow()
{
    const int capacity = mCapacity * 2;
    TexturedVertex* data = new TexturedVertex[capacity];
    std::memcpy(data, mData, sizeof(TexturedVertex) * size_t(mCount));
    if (mData != mInline)
        delete[] mData;
    mData = data;
    mCapacity = capacity;
}

}  // namespace Vell
