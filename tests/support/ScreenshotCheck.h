#pragma once
// A screenshot that shows a drawn screen, not a blank or a single flat fill:
// the file reads as a PNG of the expected size, holds many distinct colours,
// and no one colour covers nearly all of it.
#include <string>

// Empty when the screenshot at `path` looks drawn, else what is wrong. A
// width of 0 accepts any size.
std::string ScreenshotFault(const std::string& path, int width, int height);

// The faults of every .png in `folder`, one line each; empty when all look
// drawn. `count` receives how many files were checked.
std::string ScreenshotFolderFaults(const std::string& folder, int width, int height, int* count);
