// The runs of pixels a source-keyed blit copies, row by row: found once for
// a surface's pixels and key, so every later keyed blit from it copies whole
// runs and tests no pixel against the key again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ddraw/DDraw.h"

class KeyRunTable {
public:
    // Columns [begin, end) of a row whose values lie outside the key.
    struct Run {
        uint16_t begin;
        uint16_t end;
    };

    // Where a run lands for one pair of pitches and pixel sizes: byte
    // offsets from the picture's first pixel (source) and from where that
    // pixel is drawn (dest), and its length in pixels.
    struct Placed {
        ptrdiff_t dest;
        ptrdiff_t source;
        ptrdiff_t count;
    };

    // The pixels changed: the next Prepare finds the runs again.
    void Invalidate()
    {
        mValid = false;
        mPlacedValid = false;
    }

    // Finds the runs of every row unless the table already holds them for
    // this key. Sides are at most 16384, so columns fit 16 bits.
    void Prepare(const BYTE* pixels, int pitch, int width, int height, int bytesPerPixel,
                 DWORD keyLow, DWORD keyHigh)
    {
        if (!mValid || keyLow != mKeyLow || keyHigh != mKeyHigh)
            FindAll(pixels, pitch, width, height, bytesPerPixel, keyLow, keyHigh);
    }

    // The width of the picture the runs were found in.
    int Width() const { return mWidth; }
    size_t RunCount() const { return mRuns.size(); }
    // The runs of row y, in order, and the end of them.
    const Run* RowBegin(int y) const { return mRuns.data() + mRowStart[size_t(y)]; }
    const Run* RowEnd(int y) const { return mRuns.data() + mRowStart[size_t(y) + 1]; }
    // Every run, rows one after another: row y's are [RowStarts()[y],
    // RowStarts()[y + 1]).
    const Run* Runs() const { return mRuns.data(); }
    const uint32_t* RowStarts() const { return mRowStart.data(); }
    // The runs of row y that reach into columns [left, right), in order.
    const Run* FirstIn(int y, int left) const;
    // Every run placed for these pitches and pixel sizes, in the order of
    // Runs(): a blit of whole rows walks them with no arithmetic per row.
    // Worked out on first use and again whenever the pitches or sizes
    // change; like the runs themselves, not to be shared between threads.
    const Placed* PlacedFor(ptrdiff_t destPitch, ptrdiff_t sourcePitch, int inBytes,
                            int outBytes) const
    {
        if (!mPlacedValid || destPitch != mPlacedDestPitch || sourcePitch != mPlacedSourcePitch ||
            inBytes != mPlacedInBytes || outBytes != mPlacedOutBytes)
            Place(destPitch, sourcePitch, inBytes, outBytes);
        return mPlaced.data();
    }

private:
    void FindAll(const BYTE* pixels, int pitch, int width, int height, int bytesPerPixel,
                 DWORD keyLow, DWORD keyHigh);
    template <class Read>
    void Find(const BYTE* pixels, int pitch, int width, int height, int bytesPerPixel, Read read);

    void Place(ptrdiff_t destPitch, ptrdiff_t sourcePitch, int inBytes, int outBytes) const;

    bool mValid = false;
    DWORD mKeyLow = 0;
    DWORD mKeyHigh = 0;
    int mWidth = 0;
    std::vector<uint32_t> mRowStart;
    std::vector<Run> mRuns;
    // The placement last asked for: a cache of mRuns, hence mutable.
    mutable bool mPlacedValid = false;
    mutable ptrdiff_t mPlacedDestPitch = 0;
    mutable ptrdiff_t mPlacedSourcePitch = 0;
    mutable int mPlacedInBytes = 0;
    mutable int mPlacedOutBytes = 0;
    mutable std::vector<Placed> mPlaced;
};
