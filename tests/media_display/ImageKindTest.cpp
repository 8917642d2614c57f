// Drawing code tells its sources apart by the kind each image's constructor
// records: an image of another class is neither a MemoryImage nor a DDImage,
// and a copy is of the class it was made as, not of the image it copies.
#include <gtest/gtest.h>

#include <string>

#include "DisplayFixture.h"

using Vell::AsDDImage;
using Vell::AsMemoryImage;
using Vell::DDImage;
using Vell::Image;
using Vell::MemoryImage;

namespace {

class ImageKindTest : public DisplayFixture {};

// Draws nothing: an image that is neither kept in memory nor on a surface.
class PlainImage : public Image {};

}  // namespace

TEST_F(ImageKindTest, EachImageAnswersForItsOwnClassOnly)
{
    PlainImage plain;
    MemoryImage memory(mApp.get());
    DDImage surface(mDisplay);
    MemoryImage copyOfSurface(surface);
    const struct {
        const char* name;
        Image* image;
        MemoryImage* asMemory;
        DDImage* asSurface;
    } cases[] = {{"no image", nullptr, nullptr, nullptr},
                 {"another class", &plain, nullptr, nullptr},
                 {"memory image", &memory, &memory, nullptr},
                 {"surface image", &surface, &surface, &surface},
                 {"memory copy of a surface image", &copyOfSurface, &copyOfSurface, nullptr}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.asMemory, AsMemoryImage(c.image)) << c.name;
        EXPECT_EQ(c.asSurface, AsDDImage(c.image)) << c.name;
    }
}
