// The XML reader: every item of its dialect, instructions, self-closed
// elements, its seven error texts, line counts and line ends, and hostile input
// that ends without a crash.
#include "framework/core/XMLParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/TestFolder.h"

using Vell::XMLItem;
using Vell::XMLParser;

namespace {

class XmlFile {
public:
    // Writes the text to disk first, because XMLParser opens a path and not a string. Path() is
    // valid only while this object lives.
    explicit XmlFile(const std::string& text) : mPath(mFolder.WriteText("file", text)) {}
    const std::string& Path() const { return mPath; }

private:
    // Must stay declared before mPath. Members are initialised in declaration order, and the
    // constructor calls WriteText on this folder to obtain the path.
    TestFolder mFolder{"vell_xml"};
    std::string mPath;
};

// One item as a compact line: kind, value, section, then name=value pairs in
// stored order, and "|/" when the map holds the self-closing marker.
std::string Describe(const XMLItem& item)
{
    std::string text = std::to_string(item.kind) + ":" + item.value + "@" + item.section;
    // Names come from attributeOrder but values from the map, so a name listed twice prints the
    // same stored value twice. Parsing k="1" k="2" gives " k=2 k=2".
    for (const std::string& name : item.attributeOrder)
        text += " " + name + "=" + item.attributes.at(name);
    // The marker is a key of the map only. If it were in attributeOrder too, the loop above would
    // also print it as a pair.
    if (item.attributes.count("/"))
        text += " |/";
    if (item.kind == XMLItem::KIND_INSTRUCTION)
        text += " [" + item.text + "]";
    return text;
}

// The outcome of reading one whole text: the described items, and the parser's state after its
// last read.
struct ParseResult {
    std::vector<std::string> items;
    bool failed = false;
    std::string error;
    int line = 0;
};

// Reads to the end and keeps each item as a string, since the same XMLItem is reused for the next
// read. ReadNextItem returns false both at the end of the file and on an error, so Failed() is
// recorded to tell the two apart. The open is checked with EXPECT because a gtest ASSERT cannot be
// used in a function that returns a value.
ParseResult ParseText(const std::string& text)
{
    XmlFile file(text);
    XMLParser parser;
    ParseResult result;
    EXPECT_TRUE(parser.Open(file.Path()));
    XMLItem item;
    while (parser.ReadNextItem(item))
        result.items.push_back(Describe(item));
    result.failed = parser.Failed();
    result.error = parser.ErrorText();
    result.line = parser.CurrentLine();
    return result;
}

}  // namespace

TEST(XMLParser, ItemsOfTheDialect)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> items;
    };
    // A self-closed element yields two items, a start and an end. An end item's section still
    // contains the element being closed, while a start item's does not: Image inside Resources
    // starts at "ResourceManifest/Resources" and ends at "ResourceManifest/Resources/Image". When
    // the slash directly follows a quoted value, the expected start item has no "|/" marker; the
    // slash is gone from the value and the last attribute is listed twice, hence "path=p path=p".
    // With a space before the slash the marker appears and nothing is doubled.
    const Case cases[] = {
        {"start and end with attributes",
         "<Image id=\"A\" path=\"images/a\"></Image>",
         {"1:Image@ id=A path=images/a", "2:Image@Image"}},
        {"self-closed after a space",
         "<Image id=\"A\" path=\"p\" />",
         {"1:Image@ id=A path=p |/", "2:Image@Image"}},
        {"self-closed right after a quoted value",
         "<Image id=\"A\" path=\"p\"/>",
         {"1:Image@ id=A path=p path=p", "2:Image@Image"}},
        {"last value ending in a slash is taken as self-closing",
         "<Font path=\"fonts/\">",
         {"1:Font@ path=fonts path=fonts", "2:Font@Font"}},
        {"self-closed without attributes",
         "<Resources/>",
         {"1:Resources@", "2:Resources@Resources"}},
        {"sections nest",
         "<ResourceManifest><Resources id=\"Init\"><Image id=\"X\" "
         "/></Resources></ResourceManifest>",
         {"1:ResourceManifest@", "1:Resources@ResourceManifest id=Init",
          "1:Image@ResourceManifest/Resources id=X |/", "2:Image@ResourceManifest/Resources/Image",
          "2:Resources@ResourceManifest/Resources", "2:ResourceManifest@ResourceManifest"}},
        {"runs of white space in text become one space",
         "<a>  a   b  </a>",
         {"1:a@", "3:a b@a", "2:a@a"}},
        {"quoted text keeps angle brackets and quotes",
         "<a>say \"<b> x\" now</a>",
         {"1:a@", "3:say \"<b> x\" now@a", "2:a@a"}},
        {"comment with white space is skipped", "<!-- a <b> comment --><a/>", {"1:a@", "2:a@a"}},
        {"comment without white space is an element", "<!--x></!--x>", {"1:!--x@", "2:!--x@!--x"}},
        {"entities in attribute values",
         "<a v=\"&lt;b&gt; &amp; &quot;q&quot; &unknown; & x\"></a>",
         {"1:a@ v=<b> & \"q\" & & x", "2:a@a"}},
        {"processing instruction", "<?xml version=\"1.0\"?><a/>", {"1:a@", "2:a@a"}},
        {"quoted white space survives in values",
         "<a v=\"  two  spaces \"/>",
         {"1:a@ v=  two  spaces  v=  two  spaces ", "2:a@a"}},
        {"repeated attribute keeps the later value and is listed twice",
         "<a k=\"1\" k=\"2\"></a>",
         {"1:a@ k=2 k=2", "2:a@a"}},
        {"unquoted values", "<a x=1 y=2></a>", {"1:a@ x=1 y=2", "2:a@a"}},
        {"end element names collapse spaces", "<a></ a >", {"1:a@", "2:a@a"}},
        {"bytes above 0x7F are ordinary",
         "<a>\xC3\xA9t\xC3\xA9</a>",
         {"1:a@", "3:\xC3\xA9t\xC3\xA9@a", "2:a@a"}},
        {"only white space and comments", "  \n<!-- c -->\n\t", {}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        ParseResult result = ParseText(c.text);
        // The instruction's own description is checked separately below.
        std::vector<std::string> items;
        // Describe puts the kind number first, so the prefix "4:" picks out instructions. The xml
        // declaration case therefore compares only the two items of the element after it.
        for (const std::string& item : result.items)
            if (item.compare(0, 2, "4:") != 0)
                items.push_back(item);
        EXPECT_EQ(c.items, items) << c.name;
        EXPECT_FALSE(result.failed) << c.name << ": " << result.error;
    }
}

// The body is kept as raw text after the target, with its leading space and its quotes, and is not
// split into attributes.
TEST(XMLParser, InstructionGivesTargetAndBody)
{
    ParseResult result = ParseText("<?xml version=\"1.0\"?>");
    ASSERT_EQ(1u, result.items.size());
    EXPECT_EQ("4:xml@ [ version=\"1.0\"]", result.items[0]);
}

TEST(XMLParser, SelfClosedElementRestoresTheSection)
{
    XmlFile file("<Outer><Inner a=\"1\" /><Next/></Outer>");
    XMLParser parser;
    ASSERT_TRUE(parser.Open(file.Path()));
    XMLItem item;
    ASSERT_TRUE(parser.ReadNextItem(item));
    ASSERT_TRUE(parser.ReadNextItem(item));
    // The parser's own section already includes the element whose start was just read, and the
    // next read, which delivers the end item, takes it off again.
    EXPECT_EQ("Outer/Inner", parser.Section());
    ASSERT_TRUE(parser.ReadNextItem(item));
    EXPECT_EQ(XMLItem::KIND_END, item.kind);
    EXPECT_EQ("Outer", parser.Section());
    // The same item object received Inner's start, marker included, so a marker found here would
    // be left over from the earlier read.
    EXPECT_EQ("", item.attributes.count("/") ? "unexpected" : "");
}

// The table covers six distinct texts, with the end of file reached both inside a tag and inside a
// comment. The failed open below is the seventh.
TEST(XMLParser, TheSevenErrorTexts)
{
    struct Case {
        const char* text;
        const char* error;
        int line;
    };
    // The line is where the parser stood when it failed: the mismatched end tag comes after two
    // line feeds, so it reports 3.
    const Case cases[] = {
        {"<a <b>", "Unexpected '<'", 1},
        {"text > more", "Unexpected '>'", 1},
        {"</a>", "Unexpected End", 1},
        {"<a>\n<b>\n</a>", "End 'a' Doesn't Match Start 'b'", 3},
        {"<a>\x01</a>", "Illegal Character", 1},
        {"<a>\n<b", "Unexpected End of File", 2},
        {"<!-- never closed", "Unexpected End of File", 1},
    };
    for (const Case& c : cases) {
        ParseResult result = ParseText(c.text);
        EXPECT_TRUE(result.failed) << c.text;
        EXPECT_EQ(c.error, result.error) << c.text;
        EXPECT_EQ(c.line, result.line) << c.text;
    }

    XMLParser parser;
    EXPECT_FALSE(parser.Open("/nonexistent/folder/manifest.xml"));
    EXPECT_TRUE(parser.Failed());
    EXPECT_EQ("Unable to open file /nonexistent/folder/manifest.xml", parser.ErrorText());
    EXPECT_EQ(0, parser.CurrentLine());
}

// The same byte 0x01 is an "Illegal Character" in element text, so being inside quotes is what
// makes the difference here. The pair appears twice because the slash directly follows the quoted
// value.
TEST(XMLParser, ControlBytesInsideQuotesAreKept)
{
    ParseResult result = ParseText("<a v=\"x\x01y\"/>");
    EXPECT_FALSE(result.failed) << result.error;
    ASSERT_FALSE(result.items.empty());
    EXPECT_EQ("1:a@ v=x\x01y v=x\x01y", result.items[0]);
}

TEST(XMLParser, LinesCountLineFeeds)
{
    XmlFile file("<a>\n\n<b/>\n</a>\n");
    XMLParser parser;
    ASSERT_TRUE(parser.Open(file.Path()));
    EXPECT_EQ(1, parser.CurrentLine());
    XMLItem item;
    while (parser.ReadNextItem(item)) {
    }
    EXPECT_FALSE(parser.Failed());
    // Counting starts at 1 and the text holds four line feeds, including the one after the last
    // tag, which gives 5.
    EXPECT_EQ(5, parser.CurrentLine());
    EXPECT_EQ(file.Path(), parser.SourceFileName());
}

// Requires only that reading stops, not that it fails or which items come out. ParseText is not
// used because its loop has no bound.
TEST(XMLParser, HostileInputEndsWithoutCrashing)
{
    std::string deep;
    for (int i = 0; i < 20000; ++i)
        deep += "<e>";
    // The input with zero bytes needs its explicit length of 9 (3 + 2 + 4), since a plain literal
    // would end at the first zero.
    const std::string inputs[] = {
        deep,
        std::string(100000, '"'),
        "<" + std::string(100000, 'a'),
        std::string("<a>\0\0</a>", 9),
        "<a b=\"/\"/>>>",
        "<?",
        "<a/></a></a>",
        "<a =\"x\" ==== \"\"/>",
    };
    for (const std::string& input : inputs) {
        XmlFile file(input);
        XMLParser parser;
        ASSERT_TRUE(parser.Open(file.Path()));
        XMLItem item;
        int guard = 0;
        // The limit turns an endless stream of items into a test failure instead of a hang. It
        // must stay above the 20000 starts that the nested input can yield.
        while (parser.ReadNextItem(item) && guard < 100000)
            ++guard;
        EXPECT_LT(guard, 100000);
    }
}

// White space alone between the tags gives no text item, so only the start and the end remain. The
// four pairs count as four line feeds, which moves the line from 1 to 5.
TEST(XMLParser, CarriageReturnLineFeedArrivesAsOneLineFeed)
{
    ParseResult result = ParseText("<a v=\"x\r\ny\">\r\n\r\n</a>\r\n");
    EXPECT_FALSE(result.failed) << result.error;
    ASSERT_EQ(2u, result.items.size());
    EXPECT_EQ("1:a@ v=x\ny", result.items[0]);
    EXPECT_EQ(5, result.line);
}
