// The descriptor reader: values and lists split from text, files cut into
// commands, defines, argument conversions, the first failing command ending the
// load, and hostile input.
#include "framework/media/DescParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <sys/stat.h>
#include <vector>

#include "support/TestFolder.h"

using Vell::DataElement;
using Vell::DescParser;
using Vell::ListDataElement;
using Vell::SingleDataElement;

namespace {

// Records every command it runs; "Define name value..." stores the evaluated
// values (one value as itself, several as a list) and "Fail" fails.
class RecordingParser : public DescParser {
public:
    // Runs once for each non-empty command, and returning false ends the load. The command is
    // recorded before it is carried out, so a failing one is listed too. The cast of the first
    // item relies on ParseCommand refusing a command that opens with a list.
    bool RunCommand(ListDataElement& parameters) override
    {
        commands.push_back(ElementText(&parameters));
        lines.push_back(currentLine);
        std::string word = static_cast<SingleDataElement*>(parameters.items[0])->value;
        if (word == "Fail")
            return ReportError("Failed on purpose");
        // A Define without both a name and a value is accepted and ignored.
        if (word != "Define" || parameters.items.size() < 3)
            return true;
        ListDataElement values;
        // This list only borrows elements that parameters owns. It must be emptied before either
        // return, or its destructor would delete them a second time.
        values.items.assign(parameters.items.begin() + 2, parameters.items.end());
        ListDataElement evaluated;
        bool ok = EvaluateArgs(values, evaluated);
        values.items.clear();
        if (!ok)
            return false;
        std::string name = static_cast<SingleDataElement*>(parameters.items[1])->value;
        if (evaluated.items.size() == 1) {
            // The define takes over the element, so it is removed from the local list before that
            // list is destroyed.
            StoreDefine(name, evaluated.items[0]);
            evaluated.items.clear();
        } else {
            // The local list dies with this call, so the define gets a heap copy of its own.
            StoreDefine(name, evaluated.Duplicate());
        }
        return true;
    }

    // Returns a marker for an unknown name, so tests can compare text without handling null.
    std::string DefineText(const std::string& name)
    {
        DataElement* value = LookupDefine(name);
        return value ? ElementText(value) : "<none>";
    }

    std::vector<std::string> commands;
    // Runs parallel to commands and holds the line on which each command begins.
    std::vector<int> lines;
};

class DescFile {
public:
    explicit DescFile(const std::string& text) : mPath(mFolder.WriteText("file", text)) {}
    const std::string& Path() const { return mPath; }

private:
    // Must stay declared before mPath: members are built in declaration order, and the path comes
    // from a file written into this folder.
    TestFolder mFolder{"vell_desc"};
    std::string mPath;
};

// Failures come back as text with an "error: " prefix, so one table can hold both outcomes. The
// outer parentheses in a result belong to the list that collects the values, which is why "a,b"
// gives "(a, b)".
std::string SplitText(DescParser& parser, const std::string& text)
{
    ListDataElement list;
    if (!parser.SplitList(text, list, false))
        return "error: " + parser.ErrorText();
    return DescParser::ElementText(&list);
}

}  // namespace

TEST(DescParser, SplittingValuesAndLists)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"a,b", "(a, b)"},
        {"a b", "(a, b)"},
        {"a\tb", "(a, b)"},
        {"a\nb", "(a, b)"},
        {"(1,2,3)", "((1, 2, 3))"},
        {"(1 2 3)", "((1, 2, 3))"},
        {"(1,,2)", "((1, 2))"},
        {"x (1 (2 3)) y", "(x, (1, (2, 3)), y)"},
        {"'a b' \"c,d\"", "('a b', \"c,d\")"},
        {"'(x)'", "('(x)')"},
        {"a\\ b", "(a b)"},
        {"\\(", "(()"},
        {"'it''s'", "('it''s')"},
        {"", "()"},
        {"(1 2", "error: Unterminated List"},
        {"1)", "error: Unexpected List End"},
        {"a(1)", "error: Unexpected List Start"},
        {"'abc", "error: Unterminated Single Quotes"},
        {"\"abc", "error: Unterminated Double Quotes"},
    };
    for (const Case& c : cases) {
        // A fresh parser for each case keeps one case's error text from reaching the next.
        RecordingParser parser;
        EXPECT_EQ(c.expected, SplitText(parser, c.text)) << c.text;
    }
}

TEST(DescParser, ParseCommandErrors)
{
    RecordingParser parser;
    EXPECT_FALSE(parser.ParseCommand("(1) Foo"));
    EXPECT_EQ("Missing Command", parser.ErrorText());
    // Blank text succeeds without running anything, whereas a list in place of the command word is
    // an error.
    EXPECT_TRUE(parser.ParseCommand("   "));
    EXPECT_TRUE(parser.commands.empty());
    EXPECT_TRUE(parser.ParseCommand("Foo 'a' (1 2)"));
    ASSERT_EQ(1u, parser.commands.size());
    EXPECT_EQ("(Foo, 'a', (1, 2))", parser.commands[0]);
}

TEST(DescParser, FilesAreCutIntoCommands)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> commands;
        std::vector<int> lines;
    };
    // The line expected is where a command's first text stands, so three blank lines before X give
    // 4, and a command spread over three lines gives 1. A # opens a comment only as the first
    // visible character of a line or after a semicolon; inside a#b it is ordinary. At the start of
    // a line it does so even while a quote is open.
    const Case cases[] = {
        {"define copies", "Define A 1; Define B A;", {"(Define, A, 1)", "(Define, B, A)"}, {1, 1}},
        {"semicolon in quotes", "Define T 'a;b';", {"(Define, T, 'a;b')"}, {1}},
        {"comment after semicolon", "X 1; # note\nY 2;", {"(X, 1)", "(Y, 2)"}, {1, 2}},
        {"comment lines", "# head\n  # indented\nX 1;\n", {"(X, 1)"}, {3}},
        {"last command needs no semicolon", "X 1;\nY 2", {"(X, 1)", "(Y, 2)"}, {1, 2}},
        {"command spanning lines", "X 1\n    2\r\n  3;", {"(X, 1, 2, 3)"}, {1}},
        {"empty commands", ";;\n;X;", {"(X)"}, {2}},
        {"escaped quote in quotes", "X 'a\\';b';", {"(X, 'a';b')"}, {1}},
        {"hash inside a line", "X a#b;", {"(X, a#b)"}, {1}},
        {"comment while a quote is open", "X 'a\n# gone\nb';", {"(X, 'a\nb')"}, {1}},
        {"blank lines before", "\n\n\n  X;", {"(X)"}, {4}},
    };
    for (const Case& c : cases) {
        DescFile file(c.text);
        RecordingParser parser;
        EXPECT_TRUE(parser.LoadDescriptorFile(file.Path())) << c.name << ": " << parser.ErrorText();
        EXPECT_EQ(c.commands, parser.commands) << c.name;
        EXPECT_EQ(c.lines, parser.lines) << c.name;
        // The position is cleared once the load is over.
        EXPECT_EQ(0, parser.CurrentLine());
        EXPECT_EQ("", parser.CurrentCommand());
    }
}

TEST(DescParser, TheFirstFailingCommandEndsTheLoad)
{
    DescFile file("Define A 1;\nFail;\nDefine B 2;");
    RecordingParser parser;
    EXPECT_FALSE(parser.LoadDescriptorFile(file.Path()));
    EXPECT_EQ("Failed on purpose", parser.ErrorText());
    // Commands before the failure keep their effect, so A is defined while B is never reached.
    EXPECT_EQ("1", parser.DefineText("a"));
    EXPECT_EQ("<none>", parser.DefineText("B"));
    EXPECT_EQ(2u, parser.commands.size());
    EXPECT_EQ(2, parser.lines[1]);

    RecordingParser missing;
    EXPECT_FALSE(missing.LoadDescriptorFile("/nonexistent/font.txt"));
    // A file that cannot be opened fails without any error text, so callers must check the return
    // value.
    EXPECT_EQ("", missing.ErrorText());

    DescFile again("Define C 3;");
    // Reusing the parser clears the old error but keeps the defines of the earlier load.
    EXPECT_TRUE(parser.LoadDescriptorFile(again.Path()));
    EXPECT_EQ("", parser.ErrorText());
    EXPECT_EQ("1", parser.DefineText("A"));
}

TEST(DescParser, ADescriptorNamedWithWindowsSeparatorsIsFound)
{
    TestFolder folder("vell_desc");
    ASSERT_EQ(0, mkdir(folder.Path("fonts").c_str(), 0755));
    folder.WriteText("fonts/main.txt", "Define A 1;");
    RecordingParser parser;
    // The path mixes the folder's own separators with backslashes, and both must lead to the file.
    EXPECT_TRUE(parser.LoadDescriptorFile(folder.Root() + "\\fonts\\main.txt"));
    EXPECT_EQ("1", parser.DefineText("A"));
}

TEST(DescParser, DefinesAreCopiedAndLookedUpWithoutCase)
{
    // Values are resolved when a Define runs, so the A inside L is stored as 1 and 'x' loses its
    // quotes. M has a single value, the list L, and stores it as it is, not wrapped in another
    // list.
    DescFile file("Define A 1; Define B A; Define L (1 'x' A); Define M L;");
    RecordingParser parser;
    ASSERT_TRUE(parser.LoadDescriptorFile(file.Path())) << parser.ErrorText();
    EXPECT_EQ("1", parser.DefineText("b"));
    EXPECT_EQ("(1, x, 1)", parser.DefineText("L"));
    EXPECT_EQ("(1, x, 1)", parser.DefineText("m"));
}

TEST(DescParser, ValuesAndQuotes)
{
    struct QuoteCase {
        const char* text;
        const char* stripped;
    };
    // The cases fit one rule: a quote stays only when another follows it. In ''' the first two
    // stay and the last goes, and in 'it''s' one of the doubled pair remains.
    const QuoteCase quotes[] = {
        {"'it''s'", "it's"}, {"abc", "abc"},  {"'''", "''"},
        {"\"a\"b", "ab"},    {"'a'x'", "ax"}, {"", ""},
    };
    for (const QuoteCase& c : quotes)
        EXPECT_EQ(c.stripped, DescParser::StripQuotes(c.text)) << c.text;

    struct LiteralCase {
        const char* text;
        bool literal;
    };
    // The first character decides: a digit, a sign or a quote makes a literal, and empty text is
    // none.
    const LiteralCase literals[] = {
        {"5", true},     {"-1", true}, {"+5", true}, {"'x'", true},
        {"\"x\"", true}, {"x", false}, {"", false},
    };
    for (const LiteralCase& c : literals)
        EXPECT_EQ(c.literal, DescParser::IsLiteral(c.text)) << c.text;
}

TEST(DescParser, EvaluatedListsNeedDefinesForBareWords)
{
    RecordingParser parser;
    ListDataElement source;
    ASSERT_TRUE(parser.SplitList("(bold)", source, false));
    ListDataElement out;
    // SplitList puts what it finds into an outer list, so the list "(bold)" itself is item 0.
    EXPECT_FALSE(parser.EvaluateArgs(*static_cast<ListDataElement*>(source.items[0]), out));
    EXPECT_EQ("Unable to Dereference \"bold\"", parser.ErrorText());

    ListDataElement quoted;
    ASSERT_TRUE(parser.SplitList("'bold' +5 -2 (x 'y')", quoted, false));
    // X is defined after the text was split, which shows that names are looked up on evaluation.
    // Its list takes the place of x as a nested list and is not spread out.
    ASSERT_TRUE(parser.ParseCommand("Define X (1 2)"));
    EXPECT_TRUE(parser.EvaluateArgs(quoted, out)) << parser.ErrorText();
    EXPECT_EQ("(bold, +5, -2, ((1, 2), y))", DescParser::ElementText(&out));

    ASSERT_TRUE(parser.ParseCommand("Define BOLD 'b'"));
    ListDataElement bare;
    ASSERT_TRUE(parser.SplitList("bold", bare, false));
    // The output list still holds the previous result, so evaluation has to replace its contents
    // and not append to them.
    EXPECT_TRUE(parser.EvaluateArgs(bare, out));
    EXPECT_EQ("(b)", DescParser::ElementText(&out));
}

TEST(DescParser, ArgumentConversions)
{
    RecordingParser parser;
    ASSERT_TRUE(parser.ParseCommand("Define NAME 'Arial'"));
    ASSERT_TRUE(parser.ParseCommand("Define SIZES (10 0x1F -3)"));
    ASSERT_TRUE(parser.ParseCommand("Define MIXED (1 (2))"));
    ListDataElement args;
    ASSERT_TRUE(parser.SplitList(
        "name 'it''s' plain sizes (1 2.5 0.5) (+5) SIZES mixed (1 nothing)", args, false));
    // The indexes below are 0 name, 1 'it''s', 2 plain, 3 sizes, 4 (1 2.5 0.5), 5 (+5), 6 SIZES, 7
    // mixed and 8 (1 nothing).
    std::vector<DataElement*>& a = args.items;

    std::string text;
    EXPECT_TRUE(parser.ArgText(a[0], text));
    EXPECT_EQ("Arial", text);
    EXPECT_TRUE(parser.ArgText(a[1], text));
    EXPECT_EQ("it's", text);
    // For a single text, a bare word without a define stands for itself. Lists are refused,
    // whether written out or reached through a define.
    EXPECT_TRUE(parser.ArgText(a[2], text));
    EXPECT_EQ("plain", text);
    EXPECT_FALSE(parser.ArgText(a[3], text));
    EXPECT_FALSE(parser.ArgText(a[4], text));

    std::vector<int> ints;
    EXPECT_TRUE(parser.ArgInts(a[3], ints));
    // Hexadecimal is accepted, so 0x1F becomes 31.
    EXPECT_EQ((std::vector<int>{10, 31, -3}), ints);
    // A leading plus sign is refused here, although IsLiteral counts +5 as a literal.
    EXPECT_FALSE(parser.ArgInts(a[5], ints));
    EXPECT_FALSE(parser.ArgInts(a[4], ints));

    std::vector<double> doubles;
    EXPECT_TRUE(parser.ArgDoubles(a[4], doubles));
    EXPECT_EQ((std::vector<double>{1.0, 2.5, 0.5}), doubles);

    std::vector<std::string> texts;
    EXPECT_TRUE(parser.ArgTexts(a[6], texts));
    EXPECT_EQ((std::vector<std::string>{"10", "0x1F", "-3"}), texts);
    // The define MIXED holds a nested list, which cannot become a text. The failure also empties
    // the three results of the call before.
    EXPECT_FALSE(parser.ArgTexts(a[7], texts));
    EXPECT_TRUE(texts.empty());
    EXPECT_FALSE(parser.ArgTexts(a[0], texts));
    // Clears the last message, so the text checked below must come from the next call.
    parser.ReportError("");
    // Where a list is wanted, a bare word has to be a define, unlike in ArgText, which accepted
    // this same element.
    EXPECT_FALSE(parser.ArgTexts(a[2], texts));
    EXPECT_EQ("Unable to Dereference \"plain\"", parser.ErrorText());
    EXPECT_FALSE(parser.ArgTexts(a[8], texts));
    EXPECT_EQ("Unable to Dereference \"nothing\"", parser.ErrorText());

    ListDataElement list;
    EXPECT_TRUE(parser.ArgList(a[3], list));
    // ArgList leaves the values as text, so 0x1F is not converted.
    EXPECT_EQ("(10, 0x1F, -3)", DescParser::ElementText(&list));
    EXPECT_TRUE(parser.ArgList(a[4], list));
    EXPECT_EQ("(1, 2.5, 0.5)", DescParser::ElementText(&list));
    EXPECT_FALSE(parser.ArgList(a[0], list));
}

TEST(DescParser, ListsCopyDeeply)
{
    ListDataElement original;
    original.items.push_back(new SingleDataElement("a"));
    ListDataElement* inner = new ListDataElement();
    inner->items.push_back(new SingleDataElement("b"));
    original.items.push_back(inner);

    ListDataElement copy(original);
    ListDataElement assigned;
    assigned.items.push_back(new SingleDataElement("old"));
    assigned = original;
    // Assigning a list to itself must not delete the items before they are copied.
    assigned = assigned;
    // The duplicate belongs to the caller, so a smart pointer frees it.
    std::unique_ptr<DataElement> duplicate(original.Duplicate());
    // The change is made in the inner list, so a copy that duplicated only the outer level would
    // show it.
    static_cast<SingleDataElement*>(inner->items[0])->value = "changed";
    EXPECT_EQ("(a, (b))", DescParser::ElementText(&copy));
    EXPECT_EQ("(a, (b))", DescParser::ElementText(&assigned));
    EXPECT_EQ("(a, (b))", DescParser::ElementText(duplicate.get()));
}

TEST(DescParser, DeepNestingIsRefused)
{
    RecordingParser parser;
    // With recursion for each level, this many open lists could exhaust the stack, so the depth
    // has to be checked on the way down.
    std::string deep(100000, '(');
    EXPECT_EQ("error: List Nesting Too Deep", SplitText(parser, "X " + deep));

    // Nesting of exactly the maximum depth is still accepted.
    std::string fine =
        std::string(DescParser::kMaxListDepth, '(') + std::string(DescParser::kMaxListDepth, ')');
    EXPECT_NE(std::string::npos, SplitText(parser, "X " + fine).find("(((("));

    // Nesting built up through defines is bounded as well.
    std::string defines = "Define D0 (x);";
    // Each command nests only one level in its own text, but its value is one level deeper than
    // the last: D0 is (1), D1 is ((1)), and D99 would be 100 deep.
    for (int i = 1; i < 100; ++i)
        defines += " Define D" + std::to_string(i) + " (D" + std::to_string(i - 1) + ");";
    ASSERT_TRUE(parser.ParseCommand("Define X 1"));
    // Without a define for x, D0 would already fail on the bare word and the depth limit would
    // never be reached.
    DescFile file("Define x 1;" + defines);
    EXPECT_FALSE(parser.LoadDescriptorFile(file.Path()));
    EXPECT_EQ("List Nesting Too Deep", parser.ErrorText());
}

TEST(DescParser, DefinesThatDoubleEachTimeAreRefused)
{
    std::string text = "Define A0 (1 2);";
    // Every list holds the one before it twice: A0 has 2 values, A1 has 4, and A39 would have 2 to
    // the power 40. The text stays short, so the limit must count evaluated elements.
    for (int i = 1; i < 40; ++i)
        text += " Define A" + std::to_string(i) + " (A" + std::to_string(i - 1) + " A" +
                std::to_string(i - 1) + ");";
    DescFile file(text);
    RecordingParser parser;
    EXPECT_FALSE(parser.LoadDescriptorFile(file.Path()));
    EXPECT_EQ("Too Many Elements", parser.ErrorText());
}

TEST(DescParser, ArbitraryBytesNeverCrash)
{
    // The fixed seed gives the same 300 files on every run, so a failure can be repeated.
    uint32_t seed = 99;
    const char alphabet[] = "();,'\"\\# \n\tabcDefine0x1-+.";
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int i = 0; i < 200; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of such a generator repeat after short cycles, so higher ones choose
            // the character. The minus one leaves out the string's closing zero.
            text.push_back(alphabet[(seed >> 16) % (sizeof alphabet - 1)]);
        }
        DescFile file(text);
        RecordingParser parser;
        // Either result is fine; the load only has to return.
        parser.LoadDescriptorFile(file.Path());
    }
}
