#pragma once
// A screenshot that shows a drawn screen, not a blank or a single flat fill:
// the file reads as a PNG of the expected size, holds many distinct colours,
// and no one colour covers nearly all of it. And a screenshot that shows a
// known picture (a panel, a dialog corner, a button) where the layout puts it.
#include <cstddef>
#include <string>

// Empty when the screenshot at `path` looks drawn, else what is wrong. A
// width of 0 accepts any size.
std::string ScreenshotFault(const std::string& path, int width, int height);

// Part of a picture file: the rectangle (x, y, width, height) of it.
struct ImagePart {
    std::string path;
    int x, y, width, height;
};

// Empty when the screenshot shows `part` with its top-left corner at
// (atX, atY), else what is wrong. The picture may be translucent and drawn
// over any backdrop, so a pixel of alpha a may differ from the picture's own
// by 255 - a per channel (plus rounding); pixels the picture leaves mostly
// transparent are not looked at. A few pixels may differ (a cursor, a
// particle drawn over it), not more.
std::string ImagePartFault(const std::string& shotPath, const ImagePart& part, int atX, int atY);

// Empty when the screenshot shows `part` at x `atX` and some y from `fromY`
// to `toY`, for a panel whose height follows its text.
std::string ImagePartFaultInColumn(const std::string& shotPath, const ImagePart& part, int atX,
                                   int fromY, int toY);

// A known picture where a screen's layout puts it: the part (x, y, width,
// height) of `image` (a path under the images folder, without ".png") with
// its top-left corner at (atX, atY), or at some y up to `toY` for a panel as
// tall as its text (0: at atY only). `control` names a shot where it must not
// show, so the check can tell it from the backdrop.
struct KnownPart {
    const char* shot;
    const char* image;
    int x, y, width, height;
    int atX, atY;
    int toY;
    const char* control;
};

// Dialogs are nine-part boxes of a 96-pixel frame image: a corner of the
// image stands unscaled in each corner of the dialog. These are the first
// and last kDialogCorner pixels of the image.
const int kDialogCorner = 20;
const int kDialogFarCorner = 96 - kDialogCorner;

// What is wrong with the known parts, one line each (empty when each shows
// in its shot and not in its control). Shots are `shotFolder`/name.png.
std::string KnownPartFaults(const std::string& shotFolder, const std::string& imageFolder,
                            const KnownPart* parts, size_t count);
