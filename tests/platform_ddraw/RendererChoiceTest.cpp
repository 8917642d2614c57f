// OpenGL renderer names that are software rasterisers are told apart from
// those of real graphics drivers.
#include <gtest/gtest.h>

#include "platform/ddraw/RendererChoice.h"

namespace {

TEST(RendererChoice, SoftwareRasterisersAreKnownByName)
{
    struct Case {
        const char* name;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"LLVMPIPE", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RendererChoice::NamesSoftwareRasteriser(c.name), c.software)
            << (c.name ? c.name : "(none)");
}

}  // namespace
