// The IDE's main window: the open scripts (a DocumentList of CScriptDocument, one tab
// each in the tab strip above the editor, which shows the active one), the toolbar in a
// rebar, the status bar, the Output and Variables tool windows (floating, or docked beside
// the editor), the Find and Replace dialog, the recent files and recovery copies, the
// settings kept between sessions, the theme. Commands go to the active document or to
// the run: the editing commands, the Run and Halt commands and the debugger's. A run
// belongs to the document it started from (RunSession), a pause to the debug session
// (CDebugSession), which the Variables window reads and which knows the tabs that show its
// arrows. It is the view of its run controller: printed text, run reports and the error
// marker arrive through IRunView. Paths and titles are UTF-8.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "core/wide_text.h"
#include "host/run_controller.h"
#include "ide/debug_session.h"
#include "ide/editor.h"
#include "ide/find_dialog.h"
#include "ide/framework/app_window.h"
#include "ide/framework/user_dialogs.h"
#include "ide/ide_settings.h"
#include "ide/output_window.h"
#include "ide/script_document.h"
#include "ide/syntax_checker.h"
#include "ide/variables_window.h"

struct SCNotification;

class CMainWindow : public CAppWindow, public IRunView, public IFindListener {
public:
    // The File menu's Examples list at most this many.
    static constexpr size_t kMaxExamples = 50;
    // The main window's timer that compiles the text once typing has paused this long (ms).
    static constexpr UINT_PTR kSyntaxTimer = 3;
    static constexpr UINT kSyntaxPause = 500;
    // An error at the end of the text (a block not closed yet) is most often one the user
    // is still typing: it shows once typing has paused this long (ms), and at the line
    // where the block opens.
    static constexpr UINT_PTR kSyntaxEndTimer = 4;
    static constexpr UINT kSyntaxEndPause = 2000;
    // While a script runs, the main window looks this often (ms) whether its windows still get
    // their messages; one that got none for kNotPumpedMs shows a hint.
    static constexpr UINT_PTR kPumpWatchTimer = 5;
    static constexpr UINT kPumpWatchPeriod = 500;
    static constexpr int kNotPumpedMs = 3000;
    // Posted by the syntax checker's thread when its result is in.
    static constexpr UINT WM_SYNTAX_CHECKED = WM_APP + 1;
    // Posted by the tab strip for a middle click; lParam: the point on the screen.
    static constexpr UINT WM_TAB_MIDDLE_CLICK = WM_APP + 2;

    explicit CMainWindow(IUserDialogs& dialogs);
    ~CMainWindow() override;

    bool PreTranslateMessage(MSG& msg) override;

    // Opens the script at `path` the way the Open command does once its dialog closed:
    // in a tab of its own (an untouched Untitled tab's place), or its tab activated when
    // it is open already.
    bool OpenDocument(const std::string& path);
    // Opens the scripts that were open in tabs when Torvale last closed, in their order,
    // and shows the one shown then; once, at start.
    void ReopenFiles();
    // Sets breakpoints on `lines` of the script and enables breakpoints.
    void BreakAt(const std::vector<int>& lines);
    // Offers the recovery copies of the active script that an instance left behind, saying
    // whether each or the file is newer; No deletes it. Only a document without changes
    // takes one in: the IDE asks at start, after Open and after New. Further copies of
    // untitled scripts each come into a tab of their own.
    void OfferRecovery();
    // How the app shows the main window first: as it was left, maximized or not.
    int StartShowCommand() const { return m_startMaximized ? SW_SHOWMAXIMIZED : SW_SHOW; }
    // Shows the window so, then makes its Output window and what else it shows only later
    // (the Examples menu, dropped files): the main window is up the sooner. False when the
    // Output window cannot be made.
    bool ShowAtStart();
    // How often a script with unsaved changes is copied for recovery (a minute unless told).
    void SetRecoveryPeriod(UINT ms);
    // The folder whose docs\ and examples\ the Help and Examples menus show, or else those of
    // the folder above it (a build's programs lie one folder down), and whose players Export
    // as Program copies; the program's own unless told.
    void SetProgramFolder(const std::string& folder);
    // The examples the File menu lists, in its order: full paths.
    const std::vector<std::string>& GetExamples() const { return m_examples; }
    // The folder of the example the untitled document is a copy of, where its run starts;
    // empty for any other document.
    const std::string& GetExampleFolder() const { return Document().exampleFolder; }
    // The user's own folder for scripts, where new scripts are saved and untitled ones
    // run: Documents\Torvale unless told, made when first needed.
    void SetScriptsFolder(const std::string& folder) { m_scriptsFolder = folder; }
    std::string ScriptsFolder();
    // The folder a run of the active document starts in, the current folder while it
    // runs: a saved script's own, an example's copy's example's, else the scripts folder.
    std::string RunFolder();

    HWND GetEditor() const { return m_editor.GetSafeHwnd(); }
    CEditor& GetEditorControl() { return m_editor; }
    CFindDialog& GetFindDialog() { return m_find; }
    COutputWindow& GetOutput() { return m_output; }
    CVariablesWindow& GetVariables() { return VariablesWindow(); }
    CRunController& GetRunController() { return m_run; }
    IUserDialogs& Dialogs() { return m_dialogs; }
    const std::string& GetDocumentPath() const { return Document().path; }
    bool IsModified() const { return Document().modified; }
    // The open scripts in tab order, the active one, and the tab strip that shows them.
    const DocumentList<CScriptDocument>& Documents() const { return m_documents; }
    const CScriptDocument& Document() const { return *m_documents.Active(); }
    HWND GetTabs() const { return m_tabs; }
    void ActivateDocument(size_t index);
    const std::vector<std::string>& GetRecentFiles() const { return m_recentFiles; }

    // IRunView.
    void AppendText(const std::string& text, Text kind) override;
    void ClearText() override;
    void SetErrorMarker(int line) override;
    void OnRunEnded(bool finished, const std::string& report) override;
    bool EndProgramForStuckRun() override;
    void OnPaused(const std::string& file, int line) override;


    // IFindListener: the Find and Replace dialog's buttons.
    void OnFindAction(FindAction action) override;

private:
    static const CommandEntry<CMainWindow> kCommands[];

    // Command handlers, reached through the command table.
    void OnFileNew();
    void OnFileOpen();
    void OnFileClose();
    void OnNextTab();
    void OnPreviousTab();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileExportProgram();  // main_window_export.cpp
    void OnFileRecent();
    void OnUpdateFileRecent(CCmdUI& ui);
    void OnEditUndo();
    void OnEditRedo();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnUpdateEditUndo(CCmdUI& ui);
    void OnUpdateEditRedo(CCmdUI& ui);
    void OnUpdateEditPaste(CCmdUI& ui);
    void OnEditSelectAll();
    void OnEditFind();
    void OnEditFindNext();
    void OnEditFindPrevious();
    void OnEditReplace();
    void OnEditGoToLine();
    void OnEditToggleComment();
    void OnViewZoomIn();
    void OnViewZoomOut();
    void OnViewZoomNormal();
    void OnViewOutput();
    void OnUpdateViewOutput(CCmdUI& ui);
    void OnViewVariables();
    void OnUpdateViewVariables(CCmdUI& ui);
    void OnViewDarkTheme();
    void OnUpdateViewDarkTheme(CCmdUI& ui);
    void OnViewWarnings();
    void OnUpdateViewWarnings(CCmdUI& ui);
    void OnScriptRun();
    void OnScriptHalt();
    void OnUpdateScriptHalt(CCmdUI& ui);
    void OnDebugContinue();
    void OnDebugStepOver();
    void OnDebugStepInto();
    void OnDebugStepOut();
    void OnUpdateDebugPaused(CCmdUI& ui);
    void OnBreakpointsEnable();
    void OnUpdateBreakpointsEnable(CCmdUI& ui);
    void OnBreakpointToggle();
    void OnBreakpointsRemoveAll();
    void OnAppAbout();
    void OnHelpGuide();
    void OnHelpReference();
    void OnHelpWord();
    void OnFileExample();
    void OnUpdateFileExample(CCmdUI& ui);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(const CREATESTRUCTW& create) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnSize(UINT type, int width, int height) override;
    void OnDpiChanged(UINT before, UINT dpi) override;
    bool OnCommandId(UINT id) override;
    void UpdateCommandUI(CCmdUI& ui) override;

    bool CreateBars();
    bool CreateTabs();
    void UpdateTabFont();
    // The tabs are drawn in the theme's colours, the strip's fill behind them too.
    void DrawTab(const DRAWITEMSTRUCT& item);
    static LRESULT CALLBACK TabsProc(HWND tabs, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR data);
    // The client area below the bars, `area`: the tab strip along its top, the editor
    // under it.
    void PlaceClient(const RECT& area) override;
    void PlaceToolWindows();
    // The screen rectangles of the floating windows that are shown, which may lie over
    // the editor (docked ones never do); and a line brought into view where none of them
    // hides it.
    std::vector<RECT> ToolWindowRects() const;
    void ShowLineInSight(int line);
    // The Variables window, made when first asked for: most sessions never pause, and
    // making it would slow every start.
    CVariablesWindow& VariablesWindow();
    void OnTimer(UINT_PTR id);
    void OnEditorNotify(const SCNotification& notification);
    // The syntax check: the text goes to be compiled (never run) on the checker's thread;
    // once its result is in, a syntax error is underlined at its line, with Lua's message
    // under it and in the status bar, until the text compiles. A result for a text changed
    // since is dropped: the check of the newer text follows.
    void StartSyntaxCheck();
    // `waited`: the pause for an error at the end of the text is over.
    void ShowSyntaxResult(bool waited = false);
    void ShowLoadedFileError(const std::string& report);
    // Warnings and hints (main_window_hints.cpp).
    // The linter's warnings of the current text in the editor and their count in the
    // status bar, while View > Warnings is on.
    void ShowWarnings(const std::vector<LintWarning>& warnings);
    // The end of a run explained: its error under its line (Lua's message, then the
    // hint where one is known), the hint in the status bar; both go when the text changes
    // at that line, a hint of no line when the text changes at all.
    void ShowRunEnd(const std::string& report);
    void ForgetRunHintOnChange();
    // While a run goes on: the hint that its windows get no messages, or the running
    // message again once they do.
    void WatchPumping();
    // Puts the caret on the script line a double-clicked output line names, if any.
    void GoToOutputLine(const std::string& line);
    LRESULT SendEditor(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // The debugger (main_window_debug.cpp).
    // The breakpoints as the editor keeps them go to the run controller, during a run
    // as lines of the running text, those of the other open scripts as the files' a run
    // may load; BreakpointLines gives a document's.
    void HandBreakpoints();
    std::vector<int> BreakpointLines(CScriptDocument& document, const RunLineMap* running);
    // Enable Breakpoints: the run and the editor's markers follow it.
    void SetBreakpointsEnabled(bool enabled);
    // Says in the status bar how to turn breakpoints on when one was just set on `line`
    // while they are off.
    void HintBreakpointsOff(int line);
    void ResumeScript(CScriptDebugger::Step step);
    void ShowPauseMessage();
    // Takes away the arrows, the values and the pause message.
    void ClearPause();
    void OnDebugEditorNotify(const SCNotification& notification);
    // Where running line `line` of the run now is in its document; 0 where it is gone or
    // its document is not shown.
    int EditorLine(int line);
    // The Variables window chose call stack `level`, at `frame`.
    void ShowLevel(int level, const DebugFrame& frame);
    void ShowValueTip(LRESULT position);

    // Script files and their tabs (main_window_files.cpp, main_window_tabs.cpp).
    CScriptDocument& Document() { return *m_documents.Active(); }
    // A new Untitled document in a tab of its own, shown.
    CScriptDocument& AddDocument();
    // The tab that takes a script opened or an example's copy: the active one while it is
    // an untouched Untitled, else a new one.
    CScriptDocument& TabForScript();
    void ShowActiveDocument();
    void UpdateTab(size_t index);
    // Closes tab `index` after its save prompt; the last tab closed leaves an Untitled
    // one. False when the user cancelled or the script could not be saved.
    bool CloseDocument(size_t index);
    // The close of every tab (the program's): asks once for all the modified scripts
    // (ide_logic/close_prompt.h); false when they are to stay.
    bool AskBeforeClosingAll();
    // The save prompt of one document, which is shown while it asks.
    bool AskToSave(size_t index);
    void OnTabsNotify(const NMHDR& header);
    void CloseTabAt(POINT screen);
    // Opens the script at `path` in its tab, or shows its tab when it is open.
    bool ShowScript(const std::string& path);
    bool SaveDocument();
    bool SaveDocumentAs();
    // The file name of the example the untitled document is a copy of; empty when it is none.
    std::string ExampleCopyName() const;
    void ResetDocument(const std::string& path, const std::string& title, const std::string& text);
    // Shows a file the last run loaded in its tab, opened when it is not open yet, named
    // as Lua shows it; false when it is not to be found or was not opened.
    bool OpenLoadedFile(const std::string& name);
    // The run's document is shown, where its lines are.
    bool ShowRunDocument();
    int ShowPlace(const std::string& file, int line, CScriptDocument*& document);
    void ShowLegacyFileMessage(const ScriptFileText& file);
    void UpdateTitle();
    void OnDropFiles(HDROP drop);
    // The recent files: the list, its menu items and opening one of them.
    int RecentFileIndex(UINT id) const;
    void RememberFile(const std::string& path);
    void UpdateRecentMenu();
    void OpenRecentFile(size_t index);

    // Help and examples (main_window_help.cpp).
    // `name` in the program's folder or the one above it; empty when in neither.
    std::string ShippedPath(const std::string& name) const;
    std::string ProgramFolder() const;
    // Opens docs\`file` at `anchor` in the browser, or says that it is not there.
    void OpenHelpPage(const std::string& file, const std::string& what, const std::string& anchor);
    void UpdateExamplesMenu();
    int ExampleIndex(UINT id) const;
    void OpenExample(size_t index);

    // Settings (main_window_settings.cpp): applied when the main window is made, kept when it closes.
    void ApplySettings(const IdeSettings& settings);
    void PlaceOutputWindow(const IdeSettings& settings);
    IdeSettings CurrentSettings();

    // The theme (main_window_theme.cpp): the user's choice, or the system's app setting
    // until there is one, on the editor, the tool windows and the title bars.
    const ThemePalette& CurrentTheme() const;
    // The theme the windows show now.
    const ThemePalette& ShownTheme() const { return m_shownTheme != nullptr ? *m_shownTheme : LightTheme(); }
    void ApplyTheme();

    // Recovery copies (main_window_recovery.cpp), each document's own.
    void WriteRecovery();
    void WriteRecovery(CScriptDocument& document, const std::string& text);
    void DropRecovery(CScriptDocument& document);
    std::string RecoveryQuestion(const CScriptDocument& document, const std::string& copy) const;

    IUserDialogs& m_dialogs;
    CRunController m_run;
    std::vector<std::string> m_recentFiles;
    // The tabs of the last session, and which was shown, until ReopenFiles opens them.
    std::vector<std::string> m_reopenFiles;
    size_t m_reopenShown = 0;
    std::wstring m_recentPlaceholder;  // the menu text of the first recent item while the list is empty
    std::string m_lastFolder;          // where the file dialogs start
    bool m_breakpointsEnabled = false;
    // The memory limit kept in the settings; a command line may override it for a session.
    DWORD m_memoryLimitMegabytes = IdeSettings().memoryLimitMegabytes;
    bool m_startMaximized = false;
    // What the window was made with, for the Output window made after it shows.
    IdeSettings m_startSettings;
    std::string m_programFolder;
    std::vector<std::string> m_examples;
    std::wstring m_examplesPlaceholder;  // the menu text of the first example item while there is none
    std::string m_scriptsFolder;
    UINT m_recoveryPeriod = 60000;
    EditorSettings m_editorSettings;
    ThemeChoice m_themeChoice = ThemeChoice::kFollowSystem;
    // The theme the windows show: the light one, as they are made, until another applies.
    const ThemePalette* m_shownTheme = &LightTheme();
    COutputWindow m_output;
    CVariablesWindow m_variables;
    // What the status bar says while a run goes on; empty between runs.
    std::string m_runningMessage;
    RunSession m_runSession;
    CDebugSession m_debug;
    // The files whose breakpoints were handed to the run as those of loaded files.
    std::vector<std::string> m_handedFiles;
    CEditor m_editor;
    // After the editor, which the documents are made and released through.
    DocumentList<CScriptDocument> m_documents;
    HWND m_tabs = nullptr;
    HFONT m_tabFont = nullptr;
    CFindDialog m_find;
    int m_shownOvertype = -1;  // the overtype state the status bar shows; -1 before the first tick
    bool m_syntaxErrorShown = false;  // the status bar shows the active text's syntax error
    unsigned m_lastTextVersion = 0;   // the last version given to a document's text
    bool m_warningsShown = true;      // View > Warnings
    // The hint the status bar shows for the last run's end, and the editor line it is of
    // (0 for the run as a whole); empty when none.
    std::string m_runHint;
    int m_runHintLine = 0;
    // The text the last run started with, which its hints read.
    std::string m_runText;
    bool m_notPumpedShown = false;  // the status bar shows that the run's windows get no messages
    CSyntaxChecker m_syntaxChecker;
    bool m_closing = false;
};
