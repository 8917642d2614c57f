/*
 * Scans a picture once for the stretches of pixels outside a colour key and stores them in one
 * flat array, with an index of where each row starts. FindAll picks the pixel reader and Find does
 * the scan; FirstIn then searches a row for clipped blits, while Place turns all runs into byte
 * offsets for blits of whole rows. Placements derive from the runs, so a new scan makes them
 * stale.
 */
#include "platform/ddraw/KeyRunTable.h"

#include <algorithm>
#include <cstring>

template <class Read>
void KeyRunTable::Find(const BYTE* pixels, int pitch, int width, int height, int bytesPerPixel,
                       Read read)
{
    const DWORD low = mKeyLow, high = mKeyHigh;
    auto keyed = [&](const BYTE* at) {
        const DWORD value = read(at);
        return value >= low && value <= high;
    };
    mWidth = width;
    // One entry more than there are rows, so row y's end can be read as entry y + 1, even for the
    // last row.
    mRowStart.assign(size_t(height) + 1, 0);
    mRuns.clear();
    for (int y = 0; y < height; ++y) {
        const BYTE* row = pixels + size_t(y) * size_t(pitch);
        int x = 0;
        while (x < width) {
            // Skips keyed pixels, then takes unkeyed ones. In a row of 6 with columns 0, 1 and 4
            // keyed, this gives [2, 4) and [5, 6); a fully keyed row adds no run.
            while (x < width && keyed(row + size_t(x) * bytesPerPixel))
                ++x;
            const int begin = x;
            while (x < width && !keyed(row + size_t(x) * bytesPerPixel))
                ++x;
            if (x > begin)
                mRuns.push_back({uint16_t(begin), uint16_t(x)});
        }
        mRowStart[size_t(y) + 1] = uint32_t(mRuns.size());
    }
}

void KeyRunTable::FindAll(const BYTE* pixels, int pitch, int width, int height, int bytesPerPixel,
                          DWORD keyLow, DWORD keyHigh)
{
    mKeyLow = keyLow;
    mKeyHigh = keyHigh;
    mPlacedValid = false;
    switch (bytesPerPixel) {
    case 1:
        Find(pixels, pitch, width, height, 1, [](const BYTE* at) { return DWORD(at[0]); });
        break;
    case 2:
        Find(pixels, pitch, width, height, 2, [](const BYTE* at) {
            uint16_t value;
            std::memcpy(&value, at, sizeof(value));
            return DWORD(value);
        });
        break;
    case 3:
        Find(pixels, pitch, width, height, 3, [](const BYTE* at) {
            return DWORD(at[0]) | (DWORD(at[1]) << 8) | (DWORD(at[2]) << 16);
        });
        break;
    default:
        Find(pixels, pitch, width, height, 4, [](const BYTE* at) {
            DWORD value;
            std::memcpy(&value, at, sizeof(value));
            return value;
        });
        break;
    }
    mValid = true;
}

const KeyRunTable::Run* KeyRunTable::FirstIn(int y, int left) const
{
    // Runs of a row are disjoint and ascending, so their ends are sorted too. With runs [2, 4) and
    // [5, 6) and left 4, the first ends too early and the second is returned; if none reaches past
    // left, the result is RowEnd(y).
    return std::upper_bound(RowBegin(y), RowEnd(y), left,
                            [](int column, const Run& run) { return column < int(run.end); });
}

void KeyRunTable::Place(ptrdiff_t destPitch, ptrdiff_t sourcePitch, int inBytes, int outBytes) const
{
    mPlaced.resize(mRuns.size());
    const size_t rows = mRowStart.empty() ? 0 : mRowStart.size() - 1;
    for (size_t y = 0; y < rows; ++y)
        for (uint32_t i = mRowStart[y]; i < mRowStart[y + 1]; ++i) {
            const Run& run = mRuns[i];
            // Row 2, run [5, 9), pitches 100 and 400, 2 bytes out and 4 in: dest 210, source 820,
            // count 4.
            mPlaced[i] = {ptrdiff_t(y) * destPitch + ptrdiff_t(run.begin) * outBytes,
                          ptrdiff_t(y) * sourcePitch + ptrdiff_t(run.begin) * inBytes,
                          ptrdiff_t(run.end) - run.begin};
        }
    mPlacedDestPitch = destPitch;
    mPlacedSourcePitch = sourcePitch;
    mPlacedInBytes = inBytes;
    mPlacedOutBytes = outBytes;
    mPlacedValid = true;
}
