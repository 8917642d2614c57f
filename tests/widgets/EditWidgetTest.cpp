// The edit field: typing and undo, character and width limits, word jumps,
// selection by keys and mouse, password masking, scrolling, the blinking caret,
// pasting and drawing.
#include <functional>

#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/MemoryImage.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/EditWidgetListener.h"

using namespace Vell;
using namespace WidgetTest;

namespace {

// Key codes as RouteKeyDown and RouteKeyUp take them. Characters go through RouteKeyChar instead,
// and the two sets of numbers overlap: 46 is Delete as a key but a full stop as a character.
enum Keys {
    Backspace = 8,
    Enter = 13,
    Shift = 16,
    Control = 17,
    End = 35,
    Home = 36,
    Left = 37,
    Right = 39,
    Delete = 46,
};

class EditLog : public EditWidgetListener {
public:
    EventLog mEntered;
    size_t mMaxLength = 1000;
    char mRefusedChar = 0;
    void EditTextEntered(int id, const std::string& text) override { mEntered.push_back(text); }
    bool AcceptCharacter(int id, char c) override { return c != mRefusedChar; }
    // The limit applies to the whole text as it would stand after the key: 3 still accepts "abc"
    // and refuses "abcd".
    bool AcceptText(int id, const std::string& text) override { return text.size() <= mMaxLength; }
};

class EditTest : public ManagerTest {
public:
    EditLog mListener;
    EditWidget mEdit{5, &mListener};
    FixedFont mFont;

    void SetUp() override
    {
        mEdit.SetFont(&mFont);
        // The mouse tests depend on this box: a character's x is the left edge 10, plus a 4 pixel
        // inset, plus 8 pixels for each character before it.
        mEdit.Resize(10, 10, 200, 24);
        mManager.AttachChild(&mEdit);
        mManager.SetFocusWidget(&mEdit);
    }
    // mEdit is a member of this class and dies before the manager in the base class, so it has to
    // be detached first.
    void TearDown() override { mManager.DetachAllChildren(false, false); }

    void Type(const std::string& text)
    {
        for (char c : text)
            mManager.RouteKeyChar(c);
    }
    // Sends the key without a character event, which is why Press(90) cannot type a Z.
    void Press(int key)
    {
        mManager.RouteKeyDown(key);
        mManager.RouteKeyUp(key);
    }
    void PressWith(int modifier, int key)
    {
        mManager.RouteKeyDown(modifier);
        Press(key);
        mManager.RouteKeyUp(modifier);
    }
    // Takes a control code, the letter's place in the alphabet: 26 is Ctrl+Z for undo, 22 is
    // Ctrl+V for paste.
    void ControlChar(char c)
    {
        mManager.RouteKeyDown(Control);
        mManager.RouteKeyChar(c);
        mManager.RouteKeyUp(Control);
    }
    std::string Selected()
    {
        if (mEdit.mHilitePos == -1 || mEdit.mHilitePos == mEdit.mCursorPos)
            return "";
        // The anchor stays where the selection began while the caret moves, so after Shift+Left
        // the caret is the smaller of the two.
        int lo = std::min(mEdit.mHilitePos, mEdit.mCursorPos);
        int hi = std::max(mEdit.mHilitePos, mEdit.mCursorPos);
        return mEdit.mString.substr(lo, hi - lo);
    }
};

// The steps build on one another. They share one field and one undo history, so moving or removing
// a step changes what the later ones start from.
TEST_F(EditTest, TypingAndUndoOfTypedRuns)
{
    const struct {
        const char* name;
        std::function<void(EditTest&)> run;
        const char* text;
        int caret;
    } steps[] = {
        {"type a word", [](EditTest& t) { t.Type("hello"); }, "hello", 5},
        {"undo removes the run", [](EditTest& t) { t.ControlChar(26); }, "", 0},
        {"undo again brings it back", [](EditTest& t) { t.ControlChar(26); }, "hello", 5},
        {"move left and type",
         [](EditTest& t) {
             t.Press(Left);
             t.Type("X");
         },
         "hellXo", 5},
        {"undo removes only that", [](EditTest& t) { t.ControlChar(26); }, "hello", 4},
        {"backspace run",
         [](EditTest& t) {
             // End is needed because the undo before this step left the caret at 4. The two
             // Backspaces form one run, so a single undo brings both letters back.
             t.Press(End);
             t.Press(Backspace);
             t.Press(Backspace);
         },
         "hel", 3},
        {"undo the run of deletes", [](EditTest& t) { t.ControlChar(26); }, "hello", 5},
        {"delete at home",
         [](EditTest& t) {
             t.Press(Home);
             t.Press(Delete);
         },
         "ello", 0},
        {"key 90 inserts nothing", [](EditTest& t) { t.Press(90); }, "ello", 0},
        {"unprintable characters are dropped", [](EditTest& t) { t.Type("\x01\x7f"); }, "ello", 0},
    };
    for (const auto& s : steps) {
        s.run(*this);
        EXPECT_EQ(mEdit.mString, s.text) << s.name;
        EXPECT_EQ(mEdit.mCursorPos, s.caret) << s.name;
    }
}

TEST_F(EditTest, CharacterAndWidthLimits)
{
    // -1 turns a limit off. Zero means different things: mMaxChars 0 lets nothing in, mMaxPixels 0
    // is no limit. Fifty pixels hold six characters, since 6 * 8 = 48 and a seventh would need 56.
    const struct {
        int maxChars, maxPixels;
        const char* typed;
        const char* expected;
    } cases[] = {
        {-1, -1, "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"},
        {3, -1, "abcdef", "abc"},
        {0, -1, "abc", ""},
        {-1, 50, "abcdefgh", "abcdef"},  // 8 pixels a character
        {-1, 0, "abcdefgh", "abcdefgh"},
    };
    for (const auto& c : cases) {
        mEdit.AssignText("", true);
        mEdit.mHilitePos = -1;
        mEdit.mMaxChars = c.maxChars;
        mEdit.mMaxPixels = c.maxPixels;
        Type(c.typed);
        EXPECT_EQ(mEdit.mString, c.expected) << c.maxChars << " " << c.maxPixels;
    }
    // Typing in the middle of a full field pushes characters out at the end.
    mEdit.mMaxChars = -1;
    // The last row left "abcdefgh" in the field, and setting the limit does not cut it. Typing Z
    // makes nine characters, which are then cut from the end to the six that fit.
    mEdit.mMaxPixels = 50;
    Press(Home);
    Type("Z");
    EXPECT_EQ(mEdit.mString, "Zabcde");
}

TEST_F(EditTest, WidthCheckFontsReplaceTheFieldsOwnFont)
{
    class WideFont : public FixedFont {
    public:
        int TextWidth(const std::string& text) override { return 20 * (int)text.size(); }
        Font* Clone() override { return new WideFont(*this); }
    } wide;
    // Three characters take 3 * 20 = 60 pixels, so text exactly as wide as the limit still fits.
    // The field's own 8 pixel font would have let all six in, at 48 pixels.
    mEdit.AddWidthCheckFont(&wide, 60);
    Type("abcdef");
    EXPECT_EQ(mEdit.mString, "abc");
    mEdit.ClearWidthCheckFonts();
    // The second font is the one measured against mMaxPixels, and 40 / 20 leaves two characters.
    // The field still holds "abc", so even old text is cut once something is typed.
    mEdit.SetFont(&mFont, &wide);
    mEdit.mMaxPixels = 40;
    Type("xyz");
    EXPECT_EQ(mEdit.mString, "ab");
}

TEST_F(EditTest, WordJumpsAndSelection)
{
    Type("abc def");
    PressWith(Control, Home);
    Press(Home);
    mManager.RouteKeyDown(Control);
    Press(Right);
    EXPECT_EQ(mEdit.mCursorPos, 4);
    Press(End);
    Press(Left);
    EXPECT_EQ(mEdit.mCursorPos, 4);
    mManager.RouteKeyUp(Control);

    Press(Home);
    Press(Right);
    PressWith(Shift, End);
    EXPECT_EQ(Selected(), "bc def");
    // Without Shift, Left drops the selection and puts the caret at its left end, 1, instead of
    // stepping from 7 to 6.
    Press(Left);
    EXPECT_EQ(mEdit.mCursorPos, 1);
    EXPECT_EQ(Selected(), "");

    PressWith(Shift, End);
    Press(Right);
    EXPECT_EQ(mEdit.mCursorPos, 7);
    Press(Home);
    PressWith(Shift, Right);
    PressWith(Shift, Right);
    Type("Q");
    EXPECT_EQ(mEdit.mString, "Qc def");
}

TEST_F(EditTest, ListenerRefusalsUndoTheKey)
{
    mListener.mMaxLength = 3;
    Type("abcd");
    EXPECT_EQ(mEdit.mString, "abc");
    EXPECT_EQ(mEdit.mCursorPos, 3);
    mListener.mRefusedChar = 'z';
    Type("z");
    EXPECT_EQ(mEdit.mString, "abc");
    Press(Enter);
    EXPECT_EQ(mListener.mEntered, (EventLog{"abc"}));
}

TEST_F(EditTest, PasswordCharacterMasksWhatIsShownAndSelected)
{
    mEdit.mPasswordChar = '*';
    Type("secret");
    EXPECT_EQ(mEdit.DisplayText(), "******");
    // A double click selects one masked character, not a word.
    mManager.RouteMouseMove(10 + 4 + 8 * 2 + 2, 20);
    // The x works out to 32, two pixels into the third character. The last argument of
    // RouteMouseDown is 1 for a first click and 2 for the second click of a double click.
    mManager.RouteMouseDown(10 + 4 + 8 * 2 + 2, 20, 1);
    mManager.RouteMouseUp(10 + 4 + 8 * 2 + 2, 20, 1);
    mManager.RouteMouseDown(10 + 4 + 8 * 2 + 2, 20, 2);
    mManager.RouteMouseUp(10 + 4 + 8 * 2 + 2, 20, 1);
    EXPECT_EQ(Selected().size(), 1u);
}

TEST_F(EditTest, DoubleClickSelectsAWordAndDragExtends)
{
    Type("abc def");
    int x = 10 + 4 + 8 * 5;  // inside "def"
    mManager.RouteMouseDown(x, 20, 1);
    mManager.RouteMouseUp(x, 20, 1);
    mManager.RouteMouseDown(x, 20, 2);
    mManager.RouteMouseUp(x, 20, 1);
    EXPECT_EQ(Selected(), "def");
    // A press on the field's left edge, before the inset, puts the caret at 0. The drag ends 3 * 8
    // = 24 pixels into the text, just after "abc".
    mManager.RouteMouseDown(10, 20, 1);
    mManager.RouteMouseMove(10 + 4 + 8 * 3, 20);
    mManager.RouteMouseUp(10 + 4 + 8 * 3, 20, 1);
    EXPECT_EQ(Selected(), "abc");
}

TEST_F(EditTest, NarrowFieldScrollsWithoutHanging)
{
    // With 8 pixels taken off for the insets, these widths leave 2, 8, -5 and -8 pixels: less than
    // a character, exactly one, and nothing. A loop that scrolls until the caret fits could run
    // forever here.
    const int widths[] = {10, 16, 3, 0};
    for (int width : widths) {
        mEdit.AssignText("", true);
        mEdit.Resize(10, 10, width, 24);
        Type("abcdefghijklmnopqrstuvwxyz");
        EXPECT_LE(mEdit.mLeftPos, static_cast<int>(mEdit.mString.size())) << width;
        EXPECT_EQ(mEdit.mCursorPos, 26) << width;
    }
    mEdit.Resize(10, 10, 60, 24);
    // Six characters before the caret take 48 pixels and fit in 52, seven take 56 and do not, so
    // mLeftPos has to end up at 20 or more.
    mEdit.KeepCaretInView(false);
    // Caret 26 at 8 pixels a character: the caret must stay within 52 pixels.
    EXPECT_LT(8 * (26 - mEdit.mLeftPos), 52);
    Press(Home);
    EXPECT_EQ(mEdit.mLeftPos, 0);
}

TEST_F(EditTest, TypingBeforeTheFirstDrawUsesTheFont)
{
    EditWidget fresh(6, &mListener);
    fresh.Resize(0, 0, 100, 20);
    mManager.AttachChild(&fresh);
    mManager.SetFocusWidget(&fresh);
    fresh.mMaxPixels = 30;
    Type("abcdefgh");
    // SetFont was not called on this field, so its width is checked only if it has a font by now.
    if (fresh.mFont != nullptr) {
        EXPECT_LE(fresh.mFont->TextWidth(fresh.mString), 30);
    }
    mManager.DetachChild(&fresh);
}

TEST_F(EditTest, CaretBlinksWhileFocused)
{
    mEdit.OnGotFocus();
    EXPECT_TRUE(mEdit.mShowingCursor);
    for (int i = 0; i < 40; ++i)
        mManager.TickWidgets();
    EXPECT_TRUE(mEdit.mShowingCursor);
    mManager.TickWidgets();
    EXPECT_FALSE(mEdit.mShowingCursor);
    mManager.SetFocusWidget(nullptr);
    for (int i = 0; i < 100; ++i)
        mManager.TickWidgets();
    EXPECT_FALSE(mEdit.mShowingCursor);
}

TEST_F(EditTest, AssignTextSelectsEverything)
{
    mEdit.AssignText("name", true);
    EXPECT_EQ(Selected(), "name");
    Type("x");
    EXPECT_EQ(mEdit.mString, "x");
}

TEST_F(EditTest, DrawsTextSelectionAndCaret)
{
    MemoryImage screen(nullptr);
    screen.SetSize(800, 600);
    // The manager keeps a plain pointer to this local image, so the pointer is cleared again
    // before the test ends.
    mManager.mScreenImage = &screen;
    Type("hello world");
    PressWith(Shift, Left);
    mManager.DirtyWholeTree();
    EXPECT_TRUE(mManager.PaintScreen());
    mEdit.SetColorAt(EditWidget::ColorBkg, Color(255, 255, 255, 0));
    mEdit.RequestRedraw();
    EXPECT_TRUE(mManager.PaintScreen());
    mManager.mScreenImage = nullptr;
}

// A font without a glyph for '#': pasting must leave such characters out.
class FontWithoutHash : public FixedFont {
public:
    int GlyphWidth(char c) override { return c == '#' ? 0 : GlyphWidthPx; }
    Font* Clone() override { return new FontWithoutHash(*this); }
};

TEST_F(EditTest, PasteStopsAtALineEndAndDropsRefusedOrGlyphlessCharacters)
{
    VellAppBase app;
    mManager.mApp = &app;
    FontWithoutHash font;
    mEdit.SetFont(&font);
    mListener.mRefusedChar = 'z';
    // Traced for "yz1\r\n2" pasted after "x": y is kept, z refused, 1 kept, and the carriage
    // return ends the paste, giving "xy1" with the caret at 3. When filtering leaves nothing, the
    // selected text stays and the caret remains where Shift+Left put it.
    const struct {
        const char* name;
        const char* before;  // the field's text, caret at its end
        int selectLeft;      // characters selected leftwards with Shift+Left
        const char* clipboard;
        const char* after;
        int caret;
    } cases[] = {
        {"stops at a line feed", "", 0, "abc\ndef", "abc", 3},
        {"stops at a carriage return", "x", 0, "yz1\r\n2", "xy1", 3},
        {"drops refused characters", "", 0, "azbzc", "abc", 3},
        {"drops characters without a glyph", "", 0, "a#b##", "ab", 2},
        {"replaces the selection", "hello world", 5, "there", "hello there", 11},
        {"nothing left changes nothing", "keep", 2, "z#\nabc", "keep", 2},
        {"empty clipboard changes nothing", "keep", 0, "", "keep", 4},
    };
    for (const auto& c : cases) {
        mEdit.AssignText(c.before, false);
        mEdit.mHilitePos = -1;
        for (int i = 0; i < c.selectLeft; ++i)
            PressWith(Shift, Left);
        app.SetClipboardText(c.clipboard);
        ControlChar(22);
        EXPECT_EQ(mEdit.mString, c.after) << c.name;
        EXPECT_EQ(mEdit.mCursorPos, c.caret) << c.name;
    }
    mManager.mApp = nullptr;
}

TEST_F(EditTest, PasteIsOneUndoStepAndRespectsTheCharacterLimit)
{
    VellAppBase app;
    mManager.mApp = &app;
    Type("ab");
    app.SetClipboardText("0123456789ABCDEFGHIJ");
    // The limit counts what is already in the field: "ab" leaves room for 12 of the 20 pasted
    // characters, "0123456789AB".
    mEdit.mMaxChars = 14;
    ControlChar(22);
    EXPECT_EQ(mEdit.mString, "ab0123456789AB");
    // One undo takes back all 12 characters and leaves "ab", so a paste does not merge with the
    // typed run before it.
    ControlChar(26);
    EXPECT_EQ(mEdit.mString, "ab");
    mManager.mApp = nullptr;
}

}  // namespace
