// The open and save dialogs, answered by the scripted responder as a user
// would: typed names, list clicks, the overwrite question and the refusals
// the editor's flags ask for.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/comdlg32/CommDlg.h"
#include "platform/dialogs/DialogHooks.h"
#include "platform/kernel32/Files.h"
#include "platform/user32/ScriptedMessageBox.h"
#include "platform/user32/User32.h"
#include "support/TestFolder.h"

namespace {

// A filter is a display text and a pattern, each ended by a NUL, and an empty string ends the
// list. The literal's own terminator supplies that last NUL, so building a std::string from this
// pointer would cut the filter at the first one.
const char kLevelFilter[] = "LevelFile(*.lvq)\0*.lvq\0";
// In Win32 terms this is OFN_EXPLORER, OFN_PATHMUSTEXIST, OFN_HIDEREADONLY and
// OFN_OVERWRITEPROMPT. The last bit brings the replace question, and one test clears it.
const DWORD kSaveFlags = 0x80806;
// OFN_FILEMUSTEXIST and OFN_PATHMUSTEXIST, the flags behind the "not found" refusals when opening.
const DWORD kOpenFlags = 0x1800;
// Both the size of the fixture's buffer and the limit passed as nMaxFile, which must agree or the
// dialog would be told of room that is not there.
const size_t kPathBytes = 260;

std::string CurrentFolder()
{
    // A failed getcwd gives an empty string, and TearDown then reports that it could not go back.
    char buffer[PATH_MAX] = {};
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be taken before the chdir at the end, since TearDown returns the whole process to
        // this folder.
        previousFolder = CurrentFolder();
        VellForceScriptedDialogs(1);
        VellForceScriptedMessageBox(true);
        // Responses and logged boxes are global, so leftovers of an earlier test would answer or
        // be counted in this one.
        VellClearDialogResponses();
        VellClearMessageBoxLog();
        mkdir(folder.Path("sub").c_str(), 0755);
        mkdir(folder.Path("Other").c_str(), 0755);
        folder.WriteText("a.lvq", "a");
        // The upper-case name tests both the matching and the order of the list, while notes.txt
        // and the dot file must stay out of it.
        folder.WriteText("B.LVQ", "b");
        folder.WriteText("notes.txt", "n");
        folder.WriteText(".hidden.lvq", "h");
        folder.WriteText("sub/inner.lvq", "i");
        // The structure names no initial folder, so the dialogs start in the current one, and
        // relative typed names resolve against it.
        ASSERT_EQ(0, chdir(folder.Root().c_str()));
    }
    void TearDown() override
    {
        VellClearDialogResponses();
        VellResetScriptedMessageBoxMode();
        VellForceScriptedDialogs(-1);
        // The working folder belongs to the process. Without this step the next test would start
        // in whichever folder the last accepted dialog made current.
        if (chdir(previousFolder.c_str()) != 0)
            ADD_FAILURE() << "could not go back";
    }

    // The structure as the editor fills it.
    OPENFILENAMEA Structure(DWORD flags)
    {
        // Zeroing leaves every member not set below null or 0. The result lands in the fixture's
        // buffer, whose content on entry is also the name the dialog proposes, so tests that reuse
        // the buffer clear it first.
        OPENFILENAMEA ofn = {};
        ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
        ofn.lpstrFilter = kLevelFilter;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = buffer;
        ofn.nMaxFile = kPathBytes;
        ofn.lpstrDefExt = "lvq";
        ofn.Flags = flags;
        return ofn;
    }

    TestFolder folder{"vell_filedialog"};
    std::string previousFolder;
    char buffer[kPathBytes] = {};
};

TEST_F(FileDialogTest, TypedNamesGetTheDefaultExtensionUnlessTheyHaveOne)
{
    // A name counts as having an extension as soon as it holds a final dot, so "dotted." gains
    // nothing. A backslash separates folders as a slash does, and "sub/../up" is reduced to "up"
    // before ".lvq" is added.
    struct Case {
        const char* typed;
        const char* expected;  // relative to the test folder
    } cases[] = {
        {"level", "level.lvq"},  {"  spaced  ", "spaced.lvq"},     {"level.dat", "level.dat"},
        {"dotted.", "dotted."},  {"sub/deeper", "sub/deeper.lvq"}, {"sub\\back", "sub/back.lvq"},
        {"sub/../up", "up.lvq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::memset(buffer, 0, sizeof buffer);
        // An accepted save makes its folder current, so after "sub/deeper" the next name would
        // otherwise be resolved inside sub.
        ASSERT_EQ(0, chdir(folder.Root().c_str()));
        VellQueueDialogResponse("Save As",
                                VellDialogResponse().Type(VELL_FILEDLG_NAME, c.typed).Press(IDOK));
        OPENFILENAMEA ofn = Structure(kSaveFlags);
        EXPECT_EQ(TRUE, GetSaveFileNameA(&ofn));
        EXPECT_EQ(folder.Path(c.expected), std::string(buffer));
        EXPECT_EQ(0u, CommDlgExtendedError());
    }
}

TEST_F(FileDialogTest, AcceptedSaveReportsNameAndExtensionOffsetsAndMakesItsFolderCurrent)
{
    VellQueueDialogResponse("Save As",
                            VellDialogResponse().Type(VELL_FILEDLG_NAME, "sub/level").Press(IDOK));
    OPENFILENAMEA ofn = Structure(kSaveFlags);
    ASSERT_EQ(TRUE, GetSaveFileNameA(&ofn));
    const std::string path = buffer;
    // Both offsets count from the start of the returned path: the first points at the file name,
    // the second just after the last dot, which is why the extension reads "lvq" without it.
    EXPECT_EQ("level.lvq", path.substr(ofn.nFileOffset));
    EXPECT_EQ("lvq", path.substr(ofn.nFileExtension));
    EXPECT_EQ(folder.Path("sub"), CurrentFolder());
}

TEST_F(FileDialogTest, TheListsShowFoldersAndOnlyMatchingFilesWhateverTheirCase)
{
    // The dialog is cancelled at once, because what the test needs is the record of its contents
    // on show.
    VellQueueDialogResponse("Open", VellDialogResponse().Press(IDCANCEL));
    OPENFILENAMEA ofn = Structure(kOpenFlags);
    EXPECT_EQ(FALSE, GetOpenFileNameA(&ofn));
    // A cancel also returns FALSE, so the extended error of 0 is what tells it from a failure.
    EXPECT_EQ(0u, CommDlgExtendedError());
    std::vector<VellDialogRecord> records = VellTakeDialogRecords();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("Open", records[0].caption);
    std::map<int, VellDialogRecord::Item> items;
    for (const VellDialogRecord::Item& item : records[0].items)
        items[item.id] = item;
    // The order ignores case. By plain byte values "B.LVQ" (B is 0x42) would come before "a.lvq"
    // (a is 0x61).
    EXPECT_EQ((std::vector<std::string>{"a.lvq", "B.LVQ"}), items[VELL_FILEDLG_FILES].lines);
    EXPECT_EQ((std::vector<std::string>{"..", "Other", "sub"}), items[VELL_FILEDLG_FOLDERS].lines);
    EXPECT_EQ(folder.Root(), items[VELL_FILEDLG_FOLDER_TEXT].text);
    EXPECT_EQ("LevelFile(*.lvq)", items[VELL_FILEDLG_FILTER_TEXT].text);
    EXPECT_EQ('\0', buffer[0]);
}

TEST_F(FileDialogTest, ClicksInTheListsChooseFilesAndEnterFolders)
{
    // Folders: "..", "Other", "sub"; a double click on "sub" enters it, and a
    // double click on its only file opens that file.
    VellQueueDialogResponse("Open", VellDialogResponse()
                                        .DoubleClick(VELL_FILEDLG_FOLDERS, 2)
                                        .DoubleClick(VELL_FILEDLG_FILES, 0));
    OPENFILENAMEA ofn = Structure(kOpenFlags);
    ASSERT_EQ(TRUE, GetOpenFileNameA(&ofn));
    EXPECT_EQ(folder.Path("sub/inner.lvq"), std::string(buffer));

    // A single click puts the name in the field; OK opens it.
    VellQueueDialogResponse("Open", VellDialogResponse().Select(VELL_FILEDLG_FILES, 1).Press(IDOK));
    ofn = Structure(kOpenFlags);
    ASSERT_EQ(TRUE, GetOpenFileNameA(&ofn));
    EXPECT_EQ(folder.Path("sub/inner.lvq"), std::string(buffer))
        << "the folder browsed to stays current";
}

TEST_F(FileDialogTest, TypingAFolderNameEntersIt)
{
    // One response scripts a single dialog. The first OK finds that "Other" is a folder and enters
    // it instead of saving "Other.lvq", and the second one, in the same dialog, accepts "x" there.
    VellQueueDialogResponse("Save As", VellDialogResponse()
                                           .Type(VELL_FILEDLG_NAME, "Other")
                                           .Press(IDOK)
                                           .Type(VELL_FILEDLG_NAME, "x")
                                           .Press(IDOK));
    OPENFILENAMEA ofn = Structure(kSaveFlags);
    ASSERT_EQ(TRUE, GetSaveFileNameA(&ofn));
    EXPECT_EQ(folder.Path("Other/x.lvq"), std::string(buffer));
}

TEST_F(FileDialogTest, RefusedNamesKeepTheDialogOpenWithAReason)
{
    struct Case {
        bool save;
        const char* typed;
        const char* reason;
    } cases[] = {
        {true, "nofolder/level", "Path does not exist"},
        {false, "missing", "File not found"},
        {false, "nofolder/a", "Path does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared for each case so that the count of one box below belongs to this name alone.
        VellClearMessageBoxLog();
        const std::string caption = c.save ? "Save As" : "Open";
        // After the refusal the user gives up.
        VellQueueDialogResponse(
            caption,
            VellDialogResponse().Type(VELL_FILEDLG_NAME, c.typed).Press(IDOK).Press(IDCANCEL));
        OPENFILENAMEA ofn = Structure(c.save ? kSaveFlags : kOpenFlags);
        EXPECT_EQ(FALSE, c.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn));
        std::vector<VellMessageBoxRecord> boxes = VellMessageBoxLog();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_NE(std::string::npos, boxes[0].text.find(c.reason)) << boxes[0].text;
        EXPECT_EQ(caption, boxes[0].caption);
        // Nothing is written on a refusal followed by a cancel, so the buffer stays empty from
        // case to case without being cleared.
        EXPECT_EQ('\0', buffer[0]);
    }
}

TEST_F(FileDialogTest, ReplacingAnExistingFileAsksFirst)
{
    struct Case {
        int answer;
        BOOL result;
    } cases[] = {{IDYES, TRUE}, {IDNO, FALSE}};
    for (const Case& c : cases) {
        VellClearMessageBoxLog();
        std::memset(buffer, 0, sizeof buffer);
        VellQueueMessageBoxAnswer("Save As", c.answer);
        // The trailing cancel matters for IDNO, which leaves the dialog open. After IDYES the
        // dialog has already closed at OK, so that step is not needed.
        VellQueueDialogResponse(
            "Save As",
            VellDialogResponse().Type(VELL_FILEDLG_NAME, "a").Press(IDOK).Press(IDCANCEL));
        OPENFILENAMEA ofn = Structure(kSaveFlags);
        EXPECT_EQ(c.result, GetSaveFileNameA(&ofn));
        std::vector<VellMessageBoxRecord> boxes = VellMessageBoxLog();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ("a.lvq already exists.\nDo you want to replace it?", boxes[0].text);
        // The low four bits of the type hold the button set. Masking leaves any icon or
        // default-button bits out of the comparison.
        EXPECT_EQ(UINT(MB_YESNO), boxes[0].type & 0xF);
        EXPECT_EQ(c.result ? folder.Path("a.lvq") : std::string(), std::string(buffer));
    }
    // Without the flag nothing is asked.
    VellClearMessageBoxLog();
    VellQueueDialogResponse("Save As",
                            VellDialogResponse().Type(VELL_FILEDLG_NAME, "a").Press(IDOK));
    // Clearing the one bit leaves the other save flags as they were, so the silence comes from
    // that flag alone.
    OPENFILENAMEA ofn = Structure(kSaveFlags & ~OFN_OVERWRITEPROMPT);
    EXPECT_EQ(TRUE, GetSaveFileNameA(&ofn));
    EXPECT_TRUE(VellMessageBoxLog().empty());
}

// Names on disk are UTF-8; the chooser shows them in the ANSI code page
// (Windows-1252) as the game's file list does, '?' where a character has
// none, and a file picked under such a name opens.
TEST_F(FileDialogTest, NonAsciiNamesShowInTheAnsiCodePageAndStillOpen)
{
    // The bytes C3 A9 are UTF-8 for the accented e, which Windows-1252 writes as the single byte
    // E9, as the expected lists below show.
    mkdir(folder.Path("dossier \xc3\xa9t\xc3\xa9").c_str(), 0755);
    folder.WriteText("sauv\xc3\xa9.lvq", "accented");
    folder.WriteText("\xe5\x85\xb3\xe5\x8d\xa1.lvq", "cjk");
    VellQueueDialogResponse("Open", VellDialogResponse().Press(IDCANCEL));
    OPENFILENAMEA ofn = Structure(kOpenFlags);
    EXPECT_EQ(FALSE, GetOpenFileNameA(&ofn));
    std::vector<VellDialogRecord> records = VellTakeDialogRecords();
    ASSERT_EQ(1u, records.size());
    std::map<int, VellDialogRecord::Item> items;
    for (const VellDialogRecord::Item& item : records[0].items)
        items[item.id] = item;
    EXPECT_EQ((std::vector<std::string>{"??.lvq", "a.lvq", "B.LVQ", "sauv\xe9.lvq"}),
              items[VELL_FILEDLG_FILES].lines);
    EXPECT_EQ((std::vector<std::string>{"..", "dossier \xe9t\xe9", "Other", "sub"}),
              items[VELL_FILEDLG_FOLDERS].lines);

    struct Case {
        int line;
        const char* content;
    } cases[] = {{0, "cjk"}, {3, "accented"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        std::memset(buffer, 0, sizeof buffer);
        VellQueueDialogResponse("Open",
                                VellDialogResponse().DoubleClick(VELL_FILEDLG_FILES, c.line));
        ofn = Structure(kOpenFlags);
        ASSERT_EQ(TRUE, GetOpenFileNameA(&ofn));
        // The returned path is opened through VellFileOpen, and the content read proves that the
        // click reached the intended file and not one with a similar shown name.
        FILE* file = VellFileOpen(buffer, "rb");
        ASSERT_NE(nullptr, file) << buffer;
        char read[16] = {};
        EXPECT_EQ(std::strlen(c.content), std::fread(read, 1, sizeof read, file));
        std::fclose(file);
        EXPECT_STREQ(c.content, read);
    }
}

TEST_F(FileDialogTest, APathLongerThanTheBufferIsRefusedAndNothingIsWrittenPastIt)
{
    char small[24];
    std::memset(small, 'x', sizeof small);  // no terminator: the proposed name is cut at the end
    // The typed name has 24 characters. With ".lvq" and a terminator it needs 29 bytes, more than
    // the 24 offered even before its folder is put in front.
    VellQueueDialogResponse(
        "Save As",
        VellDialogResponse().Type(VELL_FILEDLG_NAME, "a-rather-long-level-name").Press(IDOK));
    OPENFILENAMEA ofn = Structure(kSaveFlags);
    ofn.lpstrFile = small;
    ofn.nMaxFile = sizeof small;
    EXPECT_EQ(FALSE, GetSaveFileNameA(&ofn));
    std::vector<VellMessageBoxRecord> boxes = VellMessageBoxLog();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].text.find("too long"));
    // The array has no terminator, so its length is given explicitly and all 24 bytes are
    // compared.
    EXPECT_EQ(std::string(sizeof small, 'x'), std::string(small, sizeof small))
        << "a refused name writes nothing";
}

TEST_F(FileDialogTest, BadStructuresAreRefusedWithAnExtendedError)
{
    OPENFILENAMEA ofn = Structure(kOpenFlags);
    // A size that fits no version of the structure is refused before any other member matters. The
    // next case restores a valid size, so its error comes from the null buffer.
    ofn.lStructSize = 12;
    EXPECT_EQ(FALSE, GetOpenFileNameA(&ofn));
    EXPECT_EQ(DWORD(CDERR_STRUCTSIZE), CommDlgExtendedError());
    ofn = Structure(kOpenFlags);
    ofn.lpstrFile = nullptr;
    EXPECT_EQ(FALSE, GetOpenFileNameA(&ofn));
    EXPECT_EQ(DWORD(FNERR_INVALIDFILENAME), CommDlgExtendedError());
    // Neither refusal put a dialog on show, since a shown one would have left a record.
    EXPECT_TRUE(VellTakeDialogRecords().empty());
}

TEST_F(FileDialogTest, ClosingTheDialogCancelsAndKeepsTheBuffer)
{
    std::strcpy(buffer, "proposed");
    VellQueueDialogResponse("Open", VellDialogResponse().Close());
    OPENFILENAMEA ofn = Structure(kOpenFlags);
    EXPECT_EQ(FALSE, GetOpenFileNameA(&ofn));
    EXPECT_STREQ("proposed", buffer);
    EXPECT_EQ(folder.Root(), CurrentFolder());
    std::vector<VellDialogRecord> records = VellTakeDialogRecords();
    ASSERT_EQ(1u, records.size());
    // The placeholder tells a dialog without a name field from one whose field is empty.
    std::string shownName = "(no name field)";
    for (const VellDialogRecord::Item& item : records[0].items) {
        if (item.id == VELL_FILEDLG_NAME)
            shownName = item.text;
    }
    EXPECT_EQ("proposed", shownName);
}

}  // namespace
