// Dialog templates are read and scaled by their font, and a dialog's buttons,
// edit fields and list boxes answer keys, clicks and messages, notify the
// procedure and paint themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TemplateBuilder.h"
#include "platform/dialogs/DialogTemplateReader.h"
#include "platform/dialogs/DialogWindow.h"
#include "platform/dialogs/EditControl.h"
#include "platform/dialogs/ListBoxControl.h"

namespace {

// The procedure is a plain callback with no way to the fixture, so its commands go through this
// pointer. Build aims it at the fixture's own vector and TearDown sets it back to null.
std::vector<std::pair<int, int>>* gCommands = nullptr;

// Records the id and notification code of each WM_COMMAND, in order of arrival, and otherwise
// leaves messages unanswered, so the tests see the controls' own behaviour.
INT_PTR CALLBACK RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    // The null check matters at the end of a test: commands_ is declared after dialog_ and so is
    // destroyed before it, and a command sent that late must not be pushed into it.
    if (message == WM_COMMAND && gCommands)
        gCommands->push_back({LOWORD(wParam), HIWORD(wParam)});
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class DialogFixture : public ::testing::Test {
protected:
    // Returns void because ASSERT_TRUE can only be used in a function without a result. Each test
    // calls it once, before touching dialog_.
    void Build(TemplateBuilder& t)
    {
        std::string error;
        ASSERT_TRUE(DialogTemplateReader::Read(t.Get(), description_, error)) << error;
        dialog_.reset(new DialogWindow(description_, RecordingProc, 0, nullptr));
        // Set before Initialize, so that commands sent while the dialog is being initialized are
        // recorded too.
        gCommands = &commands_;
        dialog_->Initialize();
    }
    void TearDown() override { gCommands = nullptr; }
    // Sends the characters one at a time through the dialog, which hands them to the control with
    // the focus; a test therefore sets the focus first.
    void Type(const std::string& text)
    {
        for (char c : text)
            dialog_->Char(c);
    }
    // Find's result is used unchecked, so the id must belong to an item of the template.
    std::string Text(int id) { return dialog_->Find(id)->Text(); }
    // Counts exact pairs: the same id with another notification code is not included.
    int CountOf(int id, int code) const
    {
        int n = 0;
        for (auto& c : commands_)
            n += (c.first == id && c.second == code) ? 1 : 0;
        return n;
    }

    DialogDescription description_;
    std::unique_ptr<DialogWindow> dialog_;
    std::vector<std::pair<int, int>> commands_;
};

TEST(DialogTemplate, ReaderFindsCaptionFontAndItems)
{
    TemplateBuilder t = JumpToTimeTemplate();
    // The template already has three items, so this one becomes items[3]. Its class is given by
    // name, and the reader is expected to turn "Static" into the same ordinal that a numeric class
    // would have.
    t.NamedItem("Static", 7, 0x50000000, 1, 2, 3, 4, "Label");
    DialogDescription d;
    std::string error;
    ASSERT_TRUE(DialogTemplateReader::Read(t.Get(), d, error));
    EXPECT_EQ("Jump To Time", d.caption);
    EXPECT_EQ(8, d.fontPoints);
    EXPECT_EQ("Tahoma", d.fontName);
    // Still in dialog units as written in the template; pixels first appear in DialogWindow.
    EXPECT_EQ(200, d.units.right);
    ASSERT_EQ(4u, d.items.size());
    EXPECT_EQ(VELL_DLG_CLASS_EDIT, d.items[0].classOrdinal);
    EXPECT_EQ(0x200u, d.items[0].exStyle);
    EXPECT_EQ(1, d.items[1].id);
    EXPECT_EQ("Ok", d.items[1].text);
    EXPECT_EQ("Cancel", d.items[2].text);
    EXPECT_EQ(100, d.items[2].units.left);
    EXPECT_EQ(VELL_DLG_CLASS_STATIC, d.items[3].classOrdinal);
    EXPECT_EQ("Label", d.items[3].text);
}

TEST(DialogTemplate, DialogUnitsScaleWithTheFont)
{
    TemplateBuilder t = JumpToTimeTemplate();
    DialogDescription d;
    std::string error;
    ASSERT_TRUE(DialogTemplateReader::Read(t.Get(), d, error));
    // No procedure and no Initialize call: sizes and item rectangles must be ready once the
    // constructor is done.
    DialogWindow dialog(d, nullptr, 0, nullptr);
    EXPECT_GT(dialog.ClientWidth(), 200);  // a base unit is wider than 4 pixels
    // A horizontal unit is a quarter of the base unit, so 200 units make 800 pixels when the base
    // is 16 wide. The two bounds together keep the base between 4 and 16 without tying the test to
    // one font rendering.
    EXPECT_LT(dialog.ClientWidth(), 800);
    EXPECT_GT(dialog.ClientHeight(), 50);
    const RECT ok = dialog.Find(IDOK)->Rect();
    const RECT cancel = dialog.Find(IDCANCEL)->Rect();
    EXPECT_EQ(ok.top, cancel.top);
    EXPECT_EQ(ok.right - ok.left, cancel.right - cancel.left);
    EXPECT_LT(ok.right, cancel.left);
    // Four units across and eight down are exactly one base unit each way. MapDialogRect
    // overwrites the rectangle with pixels, which must agree with the dialog's own MapUnits.
    RECT units{0, 0, 4, 8};
    EXPECT_TRUE(MapDialogRect(dialog.Handle(), &units));
    EXPECT_EQ(dialog.MapUnits(RECT{0, 0, 4, 8}).right, units.right);
}

// All steps work on one field, so each starts from the text and caret that the one before left
// behind; reordering them changes what is expected.
TEST_F(DialogFixture, EditFieldTypingCaretAndDeletion)
{
    TemplateBuilder t = JumpToTimeTemplate();
    Build(t);
    dialog_->SetFocus(dialog_->Find(100));
    struct Step {
        std::vector<int> keys;  // virtual keys pressed first
        std::string typed;      // then characters typed
        std::string expect;
    };
    // Left puts the caret between 1 and 2, so x gives "1x2" and Backspace takes x away again. Home
    // and Delete remove the 1, and End appends ":30" after the 2. The last step presses Backspace
    // five times on four characters, so the fifth meets an empty field and must do nothing.
    const Step steps[] = {
        {{}, "12", "12"},          {{VK_LEFT}, "x", "1x2"},
        {{VK_BACK}, "", "12"},     {{VK_HOME, VK_DELETE}, "", "2"},
        {{VK_END}, ":30", "2:30"}, {{VK_BACK, VK_BACK, VK_BACK, VK_BACK, VK_BACK}, "", ""},
    };
    for (const Step& s : steps) {
        for (int key : s.keys)
            dialog_->KeyDown(key, false, false);
        Type(s.typed);
        EXPECT_EQ(s.expect, Text(100));
    }
    // The text changes 2 + 1 + 1 + 1 + 3 + 4 = 12 times over the steps. The lower bound checks
    // that notifications keep coming without demanding exactly one for each change.
    EXPECT_GE(CountOf(100, EN_CHANGE), 7);
}

TEST_F(DialogFixture, TypingReplacesASelection)
{
    TemplateBuilder t = JumpToTimeTemplate();
    Build(t);
    SetDlgItemTextA(dialog_->Handle(), 100, "1:30");
    // From 0 to -1 selects the whole text.
    SendDlgItemMessageA(dialog_->Handle(), 100, EM_SETSEL, 0, -1);
    dialog_->SetFocus(dialog_->Find(100));
    // Home without Shift drops that selection and puts the caret at 0; only then does Shift+Right
    // cover just the first character. KeyDown's second argument is Shift and its third is Ctrl.
    dialog_->KeyDown(VK_HOME, false, false);
    dialog_->KeyDown(VK_RIGHT, true, false);  // select "1"
    Type("9");
    EXPECT_EQ("9:30", Text(100));
    // Ctrl+A selects all of "9:30", so the next character replaces the whole text rather than
    // joining it.
    dialog_->KeyDown('A', false, true);
    Type("0");
    EXPECT_EQ("0", Text(100));
    // Started at 9, a position the one-character text cannot have, so the check proves both values
    // were written. Equal ends mean an empty selection, with the caret behind the "0".
    DWORD start = 9, end = 9;
    SendDlgItemMessageA(dialog_->Handle(), 100, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(1u, start);
    EXPECT_EQ(1u, end);
}

TEST_F(DialogFixture, EditFieldStylesAndLimits)
{
    TemplateBuilder t("Styles", 200, 80);
    t.Item(VELL_DLG_CLASS_EDIT, 10, 0x50000000 | ES_NUMBER, 5, 5, 190, 15);
    t.Item(VELL_DLG_CLASS_EDIT, 11, 0x50000000 | ES_READONLY, 5, 25, 190, 15, "fixed");
    t.Item(VELL_DLG_CLASS_EDIT, 12, 0x50000000, 5, 45, 190, 15);
    Build(t);
    dialog_->SetFocus(dialog_->Find(10));
    // ES_NUMBER drops the letter and the minus sign one by one and keeps the digits around them.
    Type("1a2-3");
    EXPECT_EQ("123", Text(10));
    dialog_->SetFocus(dialog_->Find(11));
    Type("x");
    // Read-only has to stop deletion as well as typing, so both are tried.
    dialog_->KeyDown(VK_BACK, false, false);
    EXPECT_EQ("fixed", Text(11));
    // The limit applies to typing: after "abc" the remaining three characters are refused.
    SendDlgItemMessageA(dialog_->Handle(), 12, EM_LIMITTEXT, 3, 0);
    dialog_->SetFocus(dialog_->Find(12));
    Type("abcdef");
    EXPECT_EQ("abc", Text(12));
    // Room for two characters and the terminator, so "abc" is cut to "ab". The returned length is
    // 2, without the terminator.
    char buffer[3];
    EXPECT_EQ(2u, GetDlgItemTextA(dialog_->Handle(), 12, buffer, sizeof buffer));
    EXPECT_STREQ("ab", buffer);
    BOOL ok = TRUE;
    EXPECT_EQ(123u, GetDlgItemInt(dialog_->Handle(), 10, &ok, FALSE));
    EXPECT_TRUE(ok);
    // ok is still TRUE from the call before, so the FALSE checked next can only come from this
    // one, where "abc" is no number.
    GetDlgItemInt(dialog_->Handle(), 12, &ok, FALSE);
    EXPECT_FALSE(ok);
}

TEST_F(DialogFixture, EnterEscapeAndTabRouteThroughTheDialog)
{
    TemplateBuilder t = JumpToTimeTemplate();
    Build(t);
    dialog_->SetFocus(dialog_->Find(100));
    // The field itself does not use Enter or Escape; the dialog turns them into the IDOK and
    // IDCANCEL commands with notification code 0.
    dialog_->KeyDown(VK_RETURN, false, false);
    dialog_->KeyDown(VK_ESCAPE, false, false);
    ASSERT_GE(commands_.size(), 2u);
    // Counted from the end because the focus change may have recorded commands of its own earlier.
    EXPECT_EQ(std::make_pair(IDOK, 0), commands_[commands_.size() - 2]);
    EXPECT_EQ(std::make_pair(IDCANCEL, 0), commands_.back());
    // Tab follows the order of items in the template: field, Ok, Cancel. With Shift it goes back.
    dialog_->KeyDown(VK_TAB, false, false);
    EXPECT_EQ(dialog_->Find(IDOK), dialog_->Focus());
    dialog_->KeyDown(VK_TAB, false, false);
    EXPECT_EQ(dialog_->Find(IDCANCEL), dialog_->Focus());
    dialog_->KeyDown(VK_RETURN, false, false);  // a focused button answers Enter itself
    EXPECT_EQ(std::make_pair(IDCANCEL, 0), commands_.back());
    dialog_->KeyDown(VK_TAB, true, false);
    EXPECT_EQ(dialog_->Find(IDOK), dialog_->Focus());
}

TEST_F(DialogFixture, MouseClicksPressButtonsOnlyWhenReleasedInside)
{
    TemplateBuilder t = JumpToTimeTemplate();
    Build(t);
    const RECT ok = dialog_->Find(IDOK)->Rect();
    dialog_->MouseDown(ok.left + 2, ok.top + 2, 1);
    // The button was pressed but the pointer has left it, so the release outside must cancel the
    // click.
    dialog_->MouseMove(ok.right + 50, ok.top + 2);
    dialog_->MouseUp(ok.right + 50, ok.top + 2);
    EXPECT_EQ(0, CountOf(IDOK, BN_CLICKED));
    dialog_->MouseDown(ok.left + 2, ok.top + 2, 1);
    // Released on another pixel than it was pressed on, yet still inside, which is enough for a
    // click.
    dialog_->MouseUp(ok.left + 3, ok.top + 3);
    EXPECT_EQ(1, CountOf(IDOK, BN_CLICKED));
}

TEST_F(DialogFixture, ListBoxMessagesKeepLinesDataAndSelection)
{
    TemplateBuilder t = MarkerListTemplate();
    Build(t);
    HWND d = dialog_->Handle();
    auto add = [&](const char* s) {
        return SendDlgItemMessageA(d, 100, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    };
    EXPECT_EQ(0, add("alpha"));
    EXPECT_EQ(1, add("beta"));
    EXPECT_EQ(2, add("gamma"));
    // Goes in before "beta", giving alpha, inserted, beta, gamma; the indexes below refer to this
    // order.
    EXPECT_EQ(
        1, SendDlgItemMessageA(d, 100, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("inserted")));
    EXPECT_EQ(4, SendDlgItemMessageA(d, 100, LB_GETCOUNT, 0, 0));
    // Adding lines selects none of them.
    EXPECT_EQ(LB_ERR, SendDlgItemMessageA(d, 100, LB_GETCURSEL, 0, 0));
    EXPECT_EQ(0, SendDlgItemMessageA(d, 100, LB_SETITEMDATA, 2, 42));
    EXPECT_EQ(42, SendDlgItemMessageA(d, 100, LB_GETITEMDATA, 2, 0));
    // Past the last line, 3, and in the next check below the first: both must be refused. The -3
    // travels as a huge unsigned WPARAM, so the range check has to cope with it.
    EXPECT_EQ(LB_ERR, SendDlgItemMessageA(d, 100, LB_GETITEMDATA, 9, 0));
    EXPECT_EQ(LB_ERR, SendDlgItemMessageA(d, 100, LB_SETITEMDATA, static_cast<WPARAM>(-3), 1));
    // A start of -1 searches from the top. LB_FINDSTRING accepts a beginning of the line in either
    // case, so "GAM" finds "gamma"; the exact search needs the whole line and refuses "gam".
    EXPECT_EQ(3, SendDlgItemMessageA(d, 100, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>("GAM")));
    EXPECT_EQ(LB_ERR, SendDlgItemMessageA(d, 100, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>("gam")));
    EXPECT_EQ(3, SendDlgItemMessageA(d, 100, LB_SETCURSEL, 3, 0));
    EXPECT_EQ(5, SendDlgItemMessageA(d, 100, LB_GETTEXTLEN, 3, 0));
    // LB_GETTEXT is told no buffer size, so the caller must provide the text length plus one, here
    // at least 6.
    char line[16];
    EXPECT_EQ(5, SendDlgItemMessageA(d, 100, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(line)));
    EXPECT_STREQ("gamma", line);
    // Answers with the number of lines left, 4 - 1 = 3. The selected "gamma" moves from index 3 to
    // 2, and the selection must move with it.
    EXPECT_EQ(3, SendDlgItemMessageA(d, 100, LB_DELETESTRING, 0, 0));
    EXPECT_EQ(2,
              SendDlgItemMessageA(d, 100, LB_GETCURSEL, 0, 0));  // the selection follows its line
    EXPECT_EQ(0, SendDlgItemMessageA(d, 100, LB_SETHORIZONTALEXTENT, 300, 0));
    EXPECT_EQ(300, SendDlgItemMessageA(d, 100, LB_GETHORIZONTALEXTENT, 0, 0));
    SendDlgItemMessageA(d, 100, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(0, SendDlgItemMessageA(d, 100, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(LB_ERR, SendDlgItemMessageA(d, 100, LB_GETCURSEL, 0, 0));
}

TEST_F(DialogFixture, ListBoxKeysAndClicksSelectAndNotify)
{
    TemplateBuilder t = MarkerListTemplate();
    Build(t);
    HWND d = dialog_->Handle();
    // More lines than the box shows at once, so that End has to scroll.
    for (int i = 0; i < 40; ++i) {
        const std::string s = "line " + std::to_string(i);
        SendDlgItemMessageA(d, 100, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    }
    // The cast is unchecked and relies on item 100 of this template being a list box.
    ListBoxControl* list = static_cast<ListBoxControl*>(dialog_->Find(100));
    dialog_->SetFocus(list);
    dialog_->KeyDown(VK_DOWN, false, false);
    EXPECT_EQ(0, list->Selection());
    dialog_->KeyDown(VK_DOWN, false, false);
    dialog_->KeyDown(VK_END, false, false);
    EXPECT_EQ(39, list->Selection());
    EXPECT_GT(SendDlgItemMessageA(d, 100, LB_GETTOPINDEX, 0, 0), 0);  // scrolled into view
    dialog_->KeyDown(VK_HOME, false, false);
    EXPECT_EQ(0, SendDlgItemMessageA(d, 100, LB_GETTOPINDEX, 0, 0));
    // The keys Down, Down, End and Home select 0, 1, 39 and 0, one notification for each change.
    EXPECT_EQ(4, CountOf(100, LBN_SELCHANGE));
    const RECT r = list->Rect();
    const int lineHeight = static_cast<int>(SendDlgItemMessageA(d, 100, LB_GETITEMHEIGHT, 0, 0));
    // Two pixels for the edge, two whole lines and one pixel more land in the third line. That is
    // index 2 only because Home scrolled the list back to the top.
    dialog_->MouseDown(r.left + 10, r.top + 2 + lineHeight * 2 + 1, 1);
    dialog_->MouseUp(r.left + 10, r.top + 2 + lineHeight * 2 + 1);
    EXPECT_EQ(2, list->Selection());
    // The last argument is the click count; 2 makes this press a double-click on the line already
    // selected.
    dialog_->MouseDown(r.left + 10, r.top + 2 + lineHeight * 2 + 1, 2);
    EXPECT_EQ(1, CountOf(100, LBN_DBLCLK));
}

TEST_F(DialogFixture, ControlsPaintIntoTheBackBuffer)
{
    TemplateBuilder t = JumpToTimeTemplate();
    Build(t);
    SetDlgItemTextA(dialog_->Handle(), 100, "1:30");
    DialogCanvas canvas(dialog_->ClientWidth(), dialog_->ClientHeight());
    dialog_->Paint(canvas);
    // Painting must clear the dirty mark.
    EXPECT_FALSE(dialog_->Dirty());
    // The edit field is white with dark text in it; the button face is grey.
    const RECT edit = dialog_->Find(100)->Rect();
    int dark = 0, white = 0;
    // Two pixels are left out on each side so that the border is not counted as text or
    // background.
    for (int y = edit.top + 2; y < edit.bottom - 2; ++y) {
        for (int x = edit.left + 2; x < edit.right - 2; ++x) {
            // Pixels lie row by row, and the mask removes the top byte so that only the colour is
            // compared.
            const uint32_t p = canvas.Pixels()[y * canvas.Width() + x] & 0xFFFFFF;
            dark += p < 0x404040;
            white += p == 0xFFFFFF;
        }
    }
    EXPECT_GT(dark, 5);
    EXPECT_GT(white, 100);
    const RECT ok = dialog_->Find(IDOK)->Rect();
    // Three pixels in from the corner falls on the button's face, past its frame.
    EXPECT_EQ(0xF0F0F0u, canvas.Pixels()[(ok.top + 3) * canvas.Width() + ok.left + 3] & 0xFFFFFF);
}

}  // namespace
