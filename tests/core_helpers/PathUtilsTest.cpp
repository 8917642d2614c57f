// Path helpers: the file and folder parts of a path, final slashes, and a
// relative path resolved against a base folder.
#include <gtest/gtest.h>

#include "framework/core/PathUtils.h"

using namespace Vell;

namespace {

// The flag drops the extension from the last dot on, so "x.tar.gz" gives "x.tar". Only dots after
// the last separator count: "a.b/c" stays "c". A path ending in a separator has no file part.
TEST(PathFileNameTest, TakesPartAfterLastSeparator)
{
    EXPECT_EQ("ball", PathFileName("images\\ball.png", true));
    EXPECT_EQ("ball.png", PathFileName("images\\ball.png", false));
    EXPECT_EQ("ball", PathFileName("images/ball", false));
    EXPECT_EQ("c", PathFileName("a.b/c", true));
    EXPECT_EQ("plain", PathFileName("plain.txt", true));
    EXPECT_EQ("", PathFileName("folder/", false));
    EXPECT_EQ("x.tar", PathFileName("d/x.tar.gz", true));
}

// The flag keeps the separator as it was written. A bare name and a file directly under the root
// both give an empty folder.
TEST(PathFolderTest, TakesPartBeforeLastSeparator)
{
    EXPECT_EQ("a/b", PathFolder("a/b\\c", false));
    EXPECT_EQ("a/b\\", PathFolder("a/b\\c", true));
    EXPECT_EQ("", PathFolder("name", true));
    EXPECT_EQ("", PathFolder("/root", false));
}

// Either kind of slash counts as final. The flag picks a backslash only when one has to be added,
// and an empty path stays empty so that it does not turn into the root.
TEST(FinalSlashTest, StripsOneAndEnsuresOne)
{
    EXPECT_EQ("a/", StripFinalSlash("a//"));
    EXPECT_EQ("a", StripFinalSlash("a\\"));
    EXPECT_EQ("a", StripFinalSlash("a"));
    EXPECT_EQ("", StripFinalSlash(""));
    EXPECT_EQ("", EnsureFinalSlash("", true));
    EXPECT_EQ("a\\", EnsureFinalSlash("a", true));
    EXPECT_EQ("a/", EnsureFinalSlash("a", false));
    EXPECT_EQ("a/", EnsureFinalSlash("a/", true));
}

struct ResolveCase {
    const char* path;
    const char* base;
    const char* expected;
};

class ResolvePathTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolvePathTest, ResolvesLeadingDotComponents)
{
    const ResolveCase& c = GetParam();
    EXPECT_EQ(c.expected, ResolvePath(c.path, c.base)) << c.path << " against " << c.base;
}

// Each leading ".." takes one folder off the base: "../../x" against "a/b" leaves "x". A base that
// is itself ".." cannot be shortened, so the dots add up. Dots further inside a path stay,
// absolute paths ignore the base, and a backslash in the base sets the separator for the result.
INSTANTIATE_TEST_SUITE_P(
    Table, ResolvePathTest,
    ::testing::Values(ResolveCase{"../img.png", "C:\\fonts\\sub", "C:\\fonts\\img.png"},
                      ResolveCase{"img.png", "", "img.png"}, ResolveCase{"a/../b", "x", "x/a/../b"},
                      ResolveCase{"D:\\abs.png", "fonts", "D:\\abs.png"},
                      ResolveCase{"./img.png", "fonts/", "fonts/img.png"},
                      ResolveCase{"img.png", "fonts", "fonts/img.png"},
                      ResolveCase{"sub/img.png", "fonts\\", "fonts\\sub\\img.png"},
                      ResolveCase{"../../x", "a/b", "x"}, ResolveCase{"../x/y", "../a", "../x/y"},
                      ResolveCase{"../x", "..", "../../x"},
                      ResolveCase{"/root/x", "a/b", "/root/x"}));

}  // namespace
