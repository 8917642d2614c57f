// A pixel buffer with a row pitch wider than its rows and guard bytes around
// it, and a device context over it, for the text drawing tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi32/Gdi32.h"

// The name labels the parameterised tests, and the masks say which bits of a pixel hold each
// colour.
struct PixelFormatCase {
    const char* name;
    int bitsPerPixel;
    uint32_t red, green, blue;
};

// Owns the memory and the context drawn on it. Everything outside the pixel rows holds
// kGuardValue, so a write that strays can be found afterwards with OutsideUntouched, while InkBox,
// Raw and Pixels look at the pixels alone.
class TestSurface {
public:
    static constexpr int kGuardBytes = 64;
    static constexpr uint8_t kGuardValue = 0xA5;

    TestSurface(int width, int height, const PixelFormatCase& format, uint8_t fill = 0)
        : width_(width), height_(height), format_(format)
    {
        bytes_ = format.bitsPerPixel / 8;
        // A row of 200 pixels at 32 bits takes 800 bytes and gets a pitch of 812.
        pitch_ = width * bytes_ + 12;  // rows are padded, as surfaces often are
        // The whole block gets the guard value first, and then just the pixels are overwritten
        // with the fill, which leaves the padding marked.
        memory_.assign(static_cast<size_t>(pitch_) * height + 2 * kGuardBytes, kGuardValue);
        for (int y = 0; y < height; ++y)
            std::memset(Row(y), fill, static_cast<size_t>(width) * bytes_);
        dc_ = VellCreateSurfaceDC(Row(0), pitch_, width, height, format.bitsPerPixel, format.red,
                                  format.green, format.blue);
    }
    ~TestSurface()
    {
        // The context is deleted here, before memory_ is freed, because it draws into that memory.
        if (dc_)
            VellDeleteSurfaceDC(dc_);
    }

    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    uint8_t* Row(int y) { return memory_.data() + kGuardBytes + static_cast<size_t>(y) * pitch_; }

    // Returns the pixel as stored. With 16-bit formats the upper half of the result stays zero, so
    // it can be compared with the format masks on a little-endian machine.
    uint32_t Raw(int x, int y)
    {
        uint32_t v = 0;
        std::memcpy(&v, Row(y) + static_cast<size_t>(x) * bytes_, static_cast<size_t>(bytes_));
        return v;
    }

    // Compares every byte of the pixel with the fill, so in a 32-bit pixel a change of the top
    // byte alone counts as ink.
    bool Inked(int x, int y, uint8_t background = 0)
    {
        const uint8_t* p = Row(y) + static_cast<size_t>(x) * bytes_;
        for (int i = 0; i < bytes_; ++i) {
            if (p[i] != background)
                return true;
        }
        return false;
    }

    // True when no byte outside the pixel rows (guards, row padding) changed.
    bool OutsideUntouched()
    {
        for (int i = 0; i < kGuardBytes; ++i) {
            // Checks both guards in one pass, one from the front and one from the back.
            if (memory_[i] != kGuardValue || memory_[memory_.size() - 1 - i] != kGuardValue) {
                return false;
            }
        }
        for (int y = 0; y < height_; ++y) {
            for (int i = width_ * bytes_; i < pitch_; ++i) {
                if (Row(y)[i] != kGuardValue)
                    return false;
            }
        }
        return true;
    }

    // Edges are inclusive: right and bottom are the last inked column and row. The starting values
    // lie outside any surface, so the first inked pixel sets all four, and right stays -1 if there
    // is none.
    struct Box {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        bool Empty() const { return right < 0; }
    };
    Box InkBox(uint8_t background = 0)
    {
        Box box;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                if (!Inked(x, y, background))
                    continue;
                if (x < box.left)
                    box.left = x;
                if (y < box.top)
                    box.top = y;
                if (x > box.right)
                    box.right = x;
                if (y > box.bottom)
                    box.bottom = y;
            }
        }
        return box;
    }

    // Leaves out the padding, so two surfaces of the same size and format compare equal when their
    // pixels match.
    std::vector<uint8_t> Pixels()
    {
        std::vector<uint8_t> out;
        for (int y = 0; y < height_; ++y)
            out.insert(out.end(), Row(y), Row(y) + width_ * bytes_);
        return out;
    }

private:
    int width_, height_, bytes_, pitch_;
    PixelFormatCase format_;
    std::vector<uint8_t> memory_;
    HDC dc_ = nullptr;
};

// Green has six bits in 565 but five in 555; red and blue have five in both.
inline const PixelFormatCase kFormat565{"565", 16, 0xF800, 0x07E0, 0x001F};
inline const PixelFormatCase kFormat555{"555", 16, 0x7C00, 0x03E0, 0x001F};
inline const PixelFormatCase kFormatX888{"X888", 32, 0xFF0000, 0x00FF00, 0x0000FF};
