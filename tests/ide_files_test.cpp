// Script files in the IDE: New, Open, Save and Save As, the save prompt, and the title.
#include <Scintilla.h>

#include "ide/resource.h"
#include "tests/ide_fixture.h"

namespace {

// Descriptions and patterns alternate between the bars, and a double bar ends the list. The whole
// text is compared with what the dialogs were given, so the order of the two pairs matters too.
const char kFilter[] = "Lua Scripts (*.lua)|*.lua|All Files (*.*)|*.*||";

using IdeFilesTest = IdeTest;

// The star follows the distance from the last save and not whether an edit was ever made: undoing
// back to the save point clears it, and undoing past that point sets it again.
TEST_F(IdeFilesTest, TitleMarksChangesUntilTheSavePoint) {
    EXPECT_EQ("Torvale - Untitled", Title());
    // SCI_ADDTEXT takes the byte count in wParam, so the number must match the text: 5 for "x =
    // 1", and 2 for the line break below.
    Editor(SCI_ADDTEXT, 5, reinterpret_cast<LPARAM>("x = 1"));
    EXPECT_EQ("Torvale - Untitled *", Title());
    std::string path = TempFile("marks.lua");
    // The document has no path yet, so Save has to ask for one and takes this.
    dialogs.paths = {path};
    Command(ID_FILE_SAVE);
    EXPECT_EQ("Torvale - marks.lua", Title());
    EXPECT_FALSE(frame->IsModified());
    Editor(SCI_ADDTEXT, 2, reinterpret_cast<LPARAM>("\r\n"));
    EXPECT_EQ("Torvale - marks.lua *", Title());
    Command(ID_EDIT_UNDO);
    EXPECT_EQ("Torvale - marks.lua", Title());
    // This takes back the "x = 1" that is already on disk. The document now lags behind its file,
    // which counts as a change just as an addition does.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ("Torvale - marks.lua *", Title());
    Command(ID_EDIT_REDO);
    EXPECT_EQ("Torvale - marks.lua", Title());
}

TEST_F(IdeFilesTest, OpenAndSaveKeepTheBytesExactly) {
    // CR LF, lone LF and CR, a zero byte and bytes above 127 all survive the round trip.
    const char raw[] = "-- mixed\r\nprint(1)\nprint(2)\r\r\nx = '\0'\r\n\xE9\xFF\r\n";
    // The explicit length keeps the zero byte in the middle and drops only the terminator.
    // Building the string from the pointer alone would stop at that zero.
    const std::string bytes(raw, sizeof raw - 1);
    std::string original = TempFile("original.lua");
    std::string copy = TempFile("copy.lua");
    WriteFile(original, bytes);

    dialogs.paths = {original};
    Command(ID_FILE_OPEN);
    EXPECT_EQ(bytes, EditorText());
    EXPECT_EQ("Torvale - original.lua", Title());
    EXPECT_EQ(original, frame->GetDocumentPath());
    // Loading must not be an undo step, or the first Undo after Open would take the file's text
    // away.
    EXPECT_EQ(0, Editor(SCI_CANUNDO));

    // Save As moves the document to the new path, so the plain Save further down writes to the
    // copy without a dialog and leaves the original as it was.
    dialogs.paths = {copy};
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(bytes, ReadFile(copy));
    EXPECT_EQ("Torvale - copy.lua", Title());

    // SCI_ADDTEXT inserts at the caret, so the caret goes to the end first. The 6 bytes then end
    // in a lone CR, which Save must not complete to CR LF.
    Editor(SCI_DOCUMENTEND);
    Editor(SCI_ADDTEXT, 6, reinterpret_cast<LPARAM>("end\r\n\r"));
    Command(ID_FILE_SAVE);
    EXPECT_EQ(bytes + "end\r\n\r", ReadFile(copy));
    EXPECT_EQ(bytes, ReadFile(original));
    EXPECT_EQ("Torvale - copy.lua", Title());
    EXPECT_TRUE(dialogs.messages.empty());
}

// No paths are queued, so both dialogs count as cancelled. Their requests are recorded all the
// same, and the document stays untitled.
TEST_F(IdeFilesTest, FileDialogsAskAsExpected) {
    Command(ID_FILE_OPEN);
    Command(ID_FILE_SAVE_AS);
    const struct {
        bool save;
        const char* defaultExtension;
        const char* initialName;
        DWORD flags;
    } expected[] = {
        {false, "", "", OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST},
        {true, "lua", "Untitled", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT},
    };
    // An assertion that ends the test here, because the loop indexes both requests.
    ASSERT_EQ(2u, dialogs.requests.size());
    for (size_t i = 0; i < 2; ++i) {
        const FileDialogRequest& request = dialogs.requests[i];
        EXPECT_EQ(expected[i].save, request.save);
        EXPECT_EQ(kFilter, request.filter);
        EXPECT_EQ(expected[i].defaultExtension, request.defaultExtension);
        EXPECT_EQ(expected[i].initialName, request.initialName);
        EXPECT_EQ(expected[i].flags, request.flags);
    }
    EXPECT_EQ("Torvale - Untitled", Title());
}

TEST_F(IdeFilesTest, NewAsksOnlyWhenThereAreChanges) {
    Command(ID_FILE_NEW);
    EXPECT_TRUE(dialogs.messages.empty());

    SetEditorText("keep me");
    dialogs.answers = {IDCANCEL};
    Command(ID_FILE_NEW);
    EXPECT_EQ(std::vector<std::string>{"Save changes to Untitled?"}, dialogs.messages);
    EXPECT_EQ("keep me", EditorText());
    EXPECT_EQ("Torvale - Untitled *", Title());

    // Answering No drops the text. The undo history has to go with it, or Undo could bring "keep
    // me" into the new document.
    dialogs.answers = {IDNO};
    Command(ID_FILE_NEW);
    EXPECT_EQ("", EditorText());
    EXPECT_EQ("Torvale - Untitled", Title());
    EXPECT_EQ(0, Editor(SCI_CANUNDO));
}

TEST_F(IdeFilesTest, YesOnAnUntitledDocumentAsksForANameAndCancellingKeepsEverything) {
    SetEditorText("unsaved");
    dialogs.answers = {IDYES};
    std::string other = TempFile("other.lua");
    WriteFile(other, "other");
    dialogs.paths = {other};  // the Open dialog's answer; the Save As dialog is cancelled
    Command(ID_FILE_OPEN);
    ASSERT_EQ(2u, dialogs.requests.size());
    // Request 0 is the Open dialog and request 1 the Save As dialog, so the file to open is chosen
    // before the save prompt appears.
    EXPECT_TRUE(dialogs.requests[1].save);
    EXPECT_EQ("unsaved", EditorText());
    EXPECT_TRUE(frame->IsModified());

    std::string saved = TempFile("saved.lua");
    dialogs.answers = {IDYES};
    // Paths are used up in the order the dialogs appear: Open takes the first and Save As the
    // second. The old text must reach saved.lua before other.lua replaces it in the editor.
    dialogs.paths = {other, saved};
    Command(ID_FILE_OPEN);
    EXPECT_EQ("unsaved", ReadFile(saved));
    EXPECT_EQ("other", EditorText());
    EXPECT_EQ("Torvale - other.lua", Title());
}

TEST_F(IdeFilesTest, CancellingTheSavePromptKeepsTheFrameOpen) {
    SetEditorText("precious");
    dialogs.answers = {IDCANCEL};
    // SendMessageA returns only after the window has handled the message, so the checks can follow
    // at once.
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ("precious", EditorText());
    EXPECT_EQ(std::vector<std::string>{"Save changes to Untitled?"}, dialogs.messages);

    // Saving fails: still open, still modified.
    dialogs.answers = {IDYES};
    dialogs.paths = {"Z:\\no-such-folder-for-torvale\\x.lua"};
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(frame->IsModified());
}

TEST_F(IdeFilesTest, WriteFailureKeepsTheChangesMarked) {
    SetEditorText("data");
    std::string path = "Z:\\no-such-folder-for-torvale\\x.lua";
    dialogs.paths = {path};
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(std::vector<std::string>{"Error writing to file " + path}, dialogs.messages);
    EXPECT_TRUE(frame->IsModified());
    // The document takes the chosen name even though the write failed. The star is what shows that
    // the text is not on disk.
    EXPECT_EQ("Torvale - x.lua *", Title());
}

TEST_F(IdeFilesTest, ASaveThatCannotReplaceTheFileLeavesItAndSaysSo) {
    std::string path = TempFile("kept.lua");
    WriteFile(path, "previous");
    ASSERT_TRUE(frame->OpenDocument(path));
    Editor(SCI_ADDTEXT, 4, reinterpret_cast<LPARAM>("new "));
    // Another program holds the file and lets no one delete or replace it; writing into
    // it would still be allowed.
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    Command(ID_FILE_SAVE);
    // The handle has to stay open for the whole save, since its share mode, which lacks
    // FILE_SHARE_DELETE, is what blocks the replacement.
    CloseHandle(holder);
    EXPECT_EQ(std::vector<std::string>{"Error writing to file " + path}, dialogs.messages);
    EXPECT_EQ("previous", ReadFile(path));
    EXPECT_TRUE(frame->IsModified());
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(TempFile("*.*").c_str(), &found);
    std::vector<std::string> names;
    do {
        // The pattern also finds the "." and ".." entries, so directories are left out and only
        // real files are compared.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    EXPECT_EQ(std::vector<std::string>{"kept.lua"}, names) << "the new text was left beside it";
}

TEST_F(IdeFilesTest, UnreadableFileLeavesAnUntitledDocument) {
    SetEditorText("old text");
    std::string path = TempFile("missing.lua");
    dialogs.answers = {IDNO};
    dialogs.paths = {path};
    Command(ID_FILE_OPEN);
    // The first message is the save prompt, answered No, and the second is the read error. The old
    // text is already given up by then, so the failure leaves an empty document instead of
    // bringing it back.
    ASSERT_EQ(2u, dialogs.messages.size());
    EXPECT_EQ("Error reading from file " + path, dialogs.messages[1]);
    EXPECT_EQ("", EditorText());
    EXPECT_EQ("", frame->GetDocumentPath());
    EXPECT_EQ("Torvale - Untitled", Title());
}

}  // namespace
