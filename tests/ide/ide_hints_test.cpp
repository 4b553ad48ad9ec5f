// Mistakes caught before a run and explained after one, on the real frame: the linter's
// warnings as the user types, View > Warnings, a run's error with its hint at its line and
// in the status bar, and the hints of the status bar about windows a script never served.
#include <Scintilla.h>

#include "core/wide_text.h"
#include "ide/resource.h"
#include "tests/ide/ide_fixture.h"

namespace {

const char kNotResponding[] =
    "Hint: the script's window is not responding: it has not had its messages for 3 seconds. A script that keeps a "
    "window open calls `window.pumpmessages()` often, in every round of its loop.";

class IdeHintsTest : public IdeTest {
protected:
    std::string Annotation(int line) {
        LRESULT length = Editor(SCI_ANNOTATIONGETTEXT, static_cast<WPARAM>(line - 1), 0);
        std::string text(static_cast<size_t>(length), '\0');
        if (length > 0) Editor(SCI_ANNOTATIONGETTEXT, static_cast<WPARAM>(line - 1), reinterpret_cast<LPARAM>(&text[0]));
        return text;
    }
    // The text that carries `indicator`, each run of it once: "prnt".
    std::string Marked(int indicator) {
        std::string marked;
        for (LRESULT i = 0, n = Editor(SCI_GETLENGTH); i < n; ++i) {
            LRESULT end = Editor(SCI_INDICATOREND, indicator, i);
            if (Editor(SCI_INDICATORVALUEAT, indicator, i) == 0 || end <= i) continue;
            std::string text(static_cast<size_t>(end - i) + 1, '\0');
            Sci_TextRange range = {{static_cast<Sci_PositionCR>(i), static_cast<Sci_PositionCR>(end)}, &text[0]};
            Editor(SCI_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
            text.pop_back();
            marked += (marked.empty() ? "" : " ") + text;
            i = end - 1;
        }
        return marked;
    }
    std::string Status() { return frame->GetStatusBar().GetPaneText(0); }
    std::string WarningPane() {
        CStatusBar& bar = frame->GetStatusBar();
        return bar.GetPaneText(bar.CommandToIndex(ID_INDICATOR_WARNINGS));
    }
    CEditor& EditorControl() { return frame->GetEditorControl(); }
    bool WaitForWarnings(int count) {
        return PumpUntil([&] { return EditorControl().WarningCount() == count; });
    }
};

// Typed for real: once typing pauses, the misspelt name is underlined in the warning's
// own colour, its sentence stands under its line in the warning's style, and the status
// bar counts it. The script still runs.
TEST_F(IdeHintsTest, AMisspeltNameTypedShowsAWarningAfterThePause) {
    FocusEditor();
    ASSERT_TRUE(TypeReally("prnt(\"x\")"));
    ASSERT_TRUE(WaitForWarnings(1));
    EXPECT_EQ("`prnt` is not defined. Did you mean `print`?", Annotation(1));
    EXPECT_EQ(CEditor::kWarningStyle, Editor(SCI_ANNOTATIONGETSTYLE, 0));
    EXPECT_EQ("prnt", Marked(CEditor::kWarningIndicator));
    EXPECT_EQ("", Marked(CEditor::kSyntaxErrorIndicator)) << "a warning is no error";
    EXPECT_EQ("1 warning", WarningPane());
    EXPECT_EQ("Ready", Status());
    EXPECT_NE(Editor(SCI_STYLEGETBACK, CEditor::kSyntaxErrorStyle), Editor(SCI_STYLEGETBACK, CEditor::kWarningStyle));
    EXPECT_NE(Editor(SCI_INDICGETFORE, CEditor::kSyntaxErrorIndicator),
              Editor(SCI_INDICGETFORE, CEditor::kWarningIndicator));
    // The annotation takes lines of its own, in any DPI: the next line stays in sight.
    ASSERT_TRUE(TypeReally("\nprint(1)"));
    ASSERT_TRUE(PumpUntil([&] { return Editor(SCI_GETLINECOUNT) == 2 && EditorControl().WarningCount() == 1; }));
    LRESULT height = Editor(SCI_TEXTHEIGHT, 0);
    LRESULT below = Editor(SCI_POINTYFROMPOSITION, 0, Editor(SCI_POSITIONFROMLINE, 1)) -
                    Editor(SCI_POINTYFROMPOSITION, 0, Editor(SCI_POSITIONFROMLINE, 0));
    EXPECT_GE(below, height * 2);

    RunScript(EditorText());
    EXPECT_TRUE(EndsWith(Output(), "ERROR: line 1, attempt to call global 'prnt' (a nil value)")) << "it ran";
    // The run's hint says what the warning says: the line shows it once.
    PumpFor(1500);
    ASSERT_EQ(1, EditorControl().WarningCount()) << "the run's text was checked";
    EXPECT_EQ("attempt to call global 'prnt' (a nil value)\n`prnt` is not defined. Did you mean `print`?",
              Annotation(1));
}

// Warnings of several kinds and places, as the checker finds them in the text; a name
// after letters of another script is found by its characters, not its bytes.
TEST_F(IdeHintsTest, EachWarningStandsUnderItsOwnLine) {
    SetEditorText("print(\"\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\") prnt(1)\n"
                  "local function f(a)\n  return 1\nend\nprint = f\n");
    ASSERT_TRUE(WaitForWarnings(3)) << EditorControl().WarningCount();
    EXPECT_EQ("`prnt` is not defined. Did you mean `print`?", Annotation(1));
    EXPECT_EQ("The argument `a` is never used: name it `_` if it must stay.", Annotation(2));
    EXPECT_EQ("`print` is a library name: assigning to it replaces the library's `print` for the rest of the run.",
              Annotation(5));
    EXPECT_EQ("prnt a print", Marked(CEditor::kWarningIndicator));
    EXPECT_EQ("3 warnings", WarningPane());

    // A syntax error takes their place; mended, they come back.
    Editor(SCI_DOCUMENTEND);
    Editor(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("x = = 1\n"));
    ASSERT_TRUE(PumpUntil([&] { return EditorControl().SyntaxErrorLine() == 6; }));
    EXPECT_EQ(0, EditorControl().WarningCount());
    EXPECT_EQ("", WarningPane());
    Editor(SCI_UNDO);
    ASSERT_TRUE(WaitForWarnings(3));
}

// View > Warnings is a checked command: off, the editor and the status bar show none and
// the next session keeps it off.
TEST_F(IdeHintsTest, ViewWarningsOffHidesThemAndIsRemembered) {
    SetEditorText("prnt(1)\n");
    ASSERT_TRUE(WaitForWarnings(1));
    EXPECT_TRUE(MenuItemChecked(ID_VIEW_WARNINGS));
    Command(ID_VIEW_WARNINGS);
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_WARNINGS));
    EXPECT_EQ(0, EditorControl().WarningCount());
    EXPECT_EQ("", Annotation(1));
    EXPECT_EQ("", Marked(CEditor::kWarningIndicator));
    EXPECT_EQ("", WarningPane());

    Restart();
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_WARNINGS));
    SetEditorText("prnt(1)\nx = = 1\n");
    ASSERT_TRUE(PumpUntil([&] { return EditorControl().SyntaxErrorLine() == 2; })) << "the syntax check goes on";
    Editor(SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("prnt(1)\n"));
    ASSERT_TRUE(PumpUntil([&] { return EditorControl().SyntaxErrorLine() == 0; }));
    PumpFor(300);
    EXPECT_EQ(0, EditorControl().WarningCount());

    Command(ID_VIEW_WARNINGS);
    ASSERT_TRUE(WaitForWarnings(1)) << "on again, the text is linted at once";
    EXPECT_EQ("1 warning", WarningPane());
}

// Each hint case on the real run path: Lua's message, then the hint, under the failing
// line in the syntax error's style, and the hint in the status bar; the Output window
// keeps the report alone.
TEST_F(IdeHintsTest, ARunsErrorIsExplainedAtItsLine) {
    const struct {
        const char* script;
        int line;
        const char* message;
        const char* hint;  // empty for none
        const char* why;
    } cases[] = {
        {"prnt(\"Done\")", 1, "attempt to call global 'prnt' (a nil value)",
         "`prnt` is not defined. Did you mean `print`?", "a misspelt global"},
        {"\nwindow.craete(\"x\")", 2, "attempt to call field 'craete' (a nil value)",
         "`window.craete` is not defined. Did you mean `window.create`?", "a misspelt member of a module"},
        {"frobnicate()", 1, "attempt to call global 'frobnicate' (a nil value)", "", "nothing close: no guess"},
        {"local w = window.create(\"x\")\nw:createButton{}", 2, "attempt to call method 'createButton' (a nil value)",
         "the library's names are all lower case: `w:createbutton`.", "a method in the wrong case"},
        {"print(input.getkey(input.key.Left))", 1, "bad argument #1 to 'getkey' (expecting virtual key or character)",
         "key names are upper case: `input.key.LEFT`.", "a key name in the wrong case"},
        {"print(input.getkey(input.key.SHIFTT))", 1,
         "bad argument #1 to 'getkey' (expecting virtual key or character)",
         "`input.key.SHIFTT` is no key name; near ones: `input.key.SHIFT`, `input.key.LSHIFT`, `input.key.RSHIFT`.",
         "no such key: the near ones"},
        {"local w = window.create(\"x\")\nw:destroy()\nw:invalidate()", 3,
         "calling 'invalidate' on bad self (expecting object of type \"window\")",
         "the window was closed before this call: check `w:isvalid()` before using it.", "a destroyed window"},
        {"local pic = image.load(\"hosue.png\")\nlocal function f() return pic:getpixel(1, 1) end\nprint(f())", 2,
         "attempt to index upvalue 'pic' (a nil value)",
         "`image.load(\"hosue.png\")` on line 1 returned nil: no such file in FOLDER.", "the nil of a failed load"},
        {"local snd = assert(sound.load(\"boing.wav\"))", 1, "file not found",
         "`sound.load(\"boing.wav\")` on line 1 returned nil: no such file in FOLDER.", "a failed load asserted"},
        {"local \xd0\xbf\xd1\x80\xd0\xb8 = 1", 1, "'<name>' expected near '\xd0'",
         "`\xd0\xbf\xd1\x80\xd0\xb8` is not a name: names may use only Latin letters, digits and `_`.",
         "a Cyrillic name"},
        {"x = 1\nfor i = 1, 3 do\n  print(i)\n", 4, "'end' expected (to close 'for' at line 2) near '<eof>'",
         "on line 2, this 'for' needs an 'end'.", "an unclosed block"},
    };
    std::string folder = frame->RunFolder();
    for (const auto& c : cases) {
        std::string hint = c.hint;
        size_t at = hint.find("FOLDER");
        if (at != std::string::npos) hint.replace(at, 6, folder);
        RunScript(c.script);
        std::string report = "ERROR: line " + std::to_string(c.line) + ", " + c.message;
        EXPECT_TRUE(EndsWith(Output(), "\r\n" + report)) << c.why << ": " << Output();
        EXPECT_EQ(std::string::npos, Output().find("Did you mean")) << c.why;
        EXPECT_EQ(c.line, EditorControl().RunErrorLine()) << c.why;
        EXPECT_EQ(std::string(c.message) + (hint.empty() ? "" : "\n" + hint), Annotation(c.line)) << c.why;
        EXPECT_EQ(CEditor::kSyntaxErrorStyle, Editor(SCI_ANNOTATIONGETSTYLE, static_cast<WPARAM>(c.line - 1)))
            << c.why;
        EXPECT_EQ(hint.empty() ? "Ready" : "Line " + std::to_string(c.line) + ": " + hint, Status()) << c.why;
    }
}

// A script that does not compile, run once the check has shown its error: the run's
// error and its hint take the syntax error's place under the line rather than repeat it.
TEST_F(IdeHintsTest, ARunOfASyntaxErrorSaysItOnce) {
    SetEditorText("local \xd0\xbf\xd1\x80\xd0\xb8 = 1\n");
    ASSERT_TRUE(PumpUntil([&] { return EditorControl().SyntaxErrorLine() == 1; }));
    EXPECT_EQ("'<name>' expected near '\xd0'", Annotation(1));
    Command(ID_SCRIPT_RUN);
    WaitUntilIdle();
    EXPECT_EQ("'<name>' expected near '\xd0'\n`\xd0\xbf\xd1\x80\xd0\xb8` is not a name: names may use only Latin "
              "letters, digits and `_`.",
              Annotation(1));
}

// Typed for real: a change on another line keeps the explanation, one on its own line
// takes the annotation and the status bar's hint away; the marker stays until the next run.
TEST_F(IdeHintsTest, TheExplanationGoesWhenItsLineChanges) {
    RunScript("print(1)\nprnt(\"x\")\nprint(2)\n");
    ASSERT_EQ(2, EditorControl().RunErrorLine());
    std::string status = "Line 2: `prnt` is not defined. Did you mean `print`?";
    EXPECT_EQ(status, Status());
    FocusEditor();
    Editor(SCI_GOTOPOS, Editor(SCI_GETLINEENDPOSITION, 0));
    ASSERT_TRUE(PressReally("Return"));
    ASSERT_TRUE(PumpUntil([&] { return Editor(SCI_GETLINECOUNT) == 5; }));
    EXPECT_EQ(3, EditorControl().RunErrorLine()) << "the line moved down; it did not change";
    EXPECT_EQ("attempt to call global 'prnt' (a nil value)\n`prnt` is not defined. Did you mean `print`?",
              Annotation(3));
    EXPECT_EQ(status, Status());

    Editor(SCI_GOTOPOS, Editor(SCI_POSITIONFROMLINE, 2) + 2);
    ASSERT_TRUE(TypeReally("i"));
    ASSERT_TRUE(PumpUntil([&] { return EditorControl().RunErrorLine() == 0; }));
    EXPECT_EQ("", Annotation(3));
    EXPECT_EQ("Ready", Status());
    EXPECT_NE(0, Editor(SCI_MARKERGET, 2) & 1) << "the error marker stays until the next run";
}

// The status bar's hints about windows: one for a script that ended with its windows
// never served, one while a running script leaves its window without messages for 3
// seconds. Neither changes the run's outcome or the Output window's text.
TEST_F(IdeHintsTest, TheStatusBarTellsOfWindowsTheScriptNeverServed) {
    RunScript("local w = window.create(\"x\")");
    EXPECT_TRUE(EndsWith(Output(), "\r\nScript finished."));
    EXPECT_EQ("Hint: the script ended with its windows open, so they closed with it; to keep them open, end it with "
              "`while window.getcount() > 0 do window.pumpmessages() end`.",
              Status());
    EXPECT_EQ(0, EditorControl().RunErrorLine());
    FocusEditor();
    ASSERT_TRUE(TypeReally("\n"));
    ASSERT_TRUE(PumpUntil([&] { return Status() == "Ready"; })) << "a change of the text takes it away";

    RunScript("local w = window.create(\"x\")\nw:close()\nwindow.pumpmessages()");
    EXPECT_EQ("Ready", Status()) << "a script that pumped";

    SetEditorText("local w = window.create(\"x\")\nsleep(4)\nw:close()");
    Command(ID_SCRIPT_RUN);
    WaitUntilRunning();
    EXPECT_EQ("Running Untitled...  Shift+F7 halts it.", Status());
    ASSERT_TRUE(PumpUntil([&] { return Status() == kNotResponding; }, 6000));
    WaitUntilIdle();
    EXPECT_TRUE(EndsWith(Output(), "\r\nScript finished."));
    EXPECT_EQ("Ready", Status());

    // A loop that asks for messages keeps its window served however long it runs.
    SetEditorText("local w = window.create(\"x\")\nfor i = 1, 40 do\n  sleep(0.1)\n"
                  "  if window.hasmessages() then window.pumpmessages() end\nend\nw:close()");
    Command(ID_SCRIPT_RUN);
    WaitUntilRunning();
    bool hinted = false;
    PumpUntil([&] {
        hinted = hinted || Status() == kNotResponding;
        return !frame->GetRunController().IsBusy();
    });
    EXPECT_FALSE(hinted);
    EXPECT_TRUE(EndsWith(Output(), "\r\nScript finished."));
}

}  // namespace
