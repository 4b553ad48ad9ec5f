// The IDE's main frame: the editor as its client pane, the toolbar in a rebar, the
// status bar, the floating output window, the Find and Replace dialog, the script files
// with their recent list and recovery copies, the settings kept between sessions, the
// editing commands and the Run and Halt commands. It is the view of its run controller:
// printed text, run reports and the error marker arrive through IRunView. Paths and the
// title are UTF-8.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "core/wide_text.h"
#include "host/run_controller.h"
#include "ide/editor.h"
#include "ide/find_dialog.h"
#include "ide/framework/frame_window.h"
#include "ide/framework/user_dialogs.h"
#include "ide/ide_settings.h"
#include "ide/output_bar.h"
#include "ide/recovery_file.h"
#include "ide/syntax_checker.h"
#include "ide/variables_bar.h"

struct SCNotification;

class CMainFrame : public CFrameWindow, public IRunView, public IFindListener, public IDebugSource {
public:
    // The File menu's Examples list at most this many.
    static constexpr size_t kMaxExamples = 50;
    // The frame's timer that compiles the text once typing has paused this long (ms).
    static constexpr UINT_PTR kSyntaxTimer = 3;
    static constexpr UINT kSyntaxPause = 500;
    // An error at the end of the text (a block not closed yet) is most often one the user
    // is still typing: it shows once typing has paused this long (ms), and at the line
    // where the block opens.
    static constexpr UINT_PTR kSyntaxEndTimer = 4;
    static constexpr UINT kSyntaxEndPause = 2000;
    // Posted by the syntax checker's thread when its result is in.
    static constexpr UINT WM_SYNTAX_CHECKED = WM_APP + 1;

    explicit CMainFrame(IUserDialogs& dialogs);
    ~CMainFrame() override;

    bool PreTranslateMessage(MSG& msg) override;

    // Opens the script at `path` the way the Open command does once its dialog closed:
    // the save prompt first, then the file's text.
    bool OpenDocument(const std::string& path);
    // Sets breakpoints on `lines` of the script and enables breakpoints.
    void BreakAt(const std::vector<int>& lines);
    // Offers a recovery copy of the current script that an instance left behind, saying
    // whether it or the file is newer; No deletes it. Only a document without changes takes
    // one in: the IDE asks at start, after Open and after New.
    void OfferRecovery();
    // How the app shows the frame first: as it was left, maximized or not.
    int StartShowCommand() const { return m_startMaximized ? SW_SHOWMAXIMIZED : SW_SHOW; }
    // Shows the frame so, then makes its Output window and what else the frame shows
    // only later (the Examples menu, dropped files): the main window is up the sooner.
    // False when the Output window cannot be made.
    bool ShowAtStart();
    // How often a script with unsaved changes is copied for recovery (a minute unless told).
    void SetRecoveryPeriod(UINT ms);
    // The folder whose docs\ and examples\ the Help and Examples menus show, or else those of
    // the folder above it (a build's programs lie one folder down); the program's own
    // unless told.
    void SetProgramFolder(const std::string& folder);
    // The examples the File menu lists, in its order: full paths.
    const std::vector<std::string>& GetExamples() const { return m_examples; }
    // The folder of the example the untitled document is a copy of, where its run starts;
    // empty for any other document.
    const std::string& GetExampleFolder() const { return m_exampleFolder; }
    // The user's own folder for scripts, where new scripts are saved and untitled ones
    // run: Documents\Torvale unless told, made when first needed.
    void SetScriptsFolder(const std::string& folder) { m_scriptsFolder = folder; }
    std::string ScriptsFolder();
    // The folder a run of the document starts in, the current folder while it runs: a
    // saved script's own, an example's copy's example's, else the scripts folder.
    std::string RunFolder();

    HWND GetEditor() const { return m_editor.GetSafeHwnd(); }
    CEditor& GetEditorControl() { return m_editor; }
    CFindDialog& GetFindDialog() { return m_find; }
    COutputBar& GetOutput() { return m_output; }
    CVariablesBar& GetVariables() { return VariablesWindow(); }
    CRunController& GetRunController() { return m_run; }
    const std::string& GetDocumentPath() const { return m_path; }
    bool IsModified() const { return m_modified; }
    const std::vector<std::string>& GetRecentFiles() const { return m_recentFiles; }

    // IRunView.
    void AppendText(const std::string& text, Text kind) override;
    void ClearText() override;
    void SetErrorMarker(int line) override;
    void OnRunEnded(bool finished, const std::string& report) override;
    bool EndProgramForStuckRun() override;
    void OnPaused(int line) override;

    // IDebugSource: what the Variables window shows, read from the paused script.
    std::vector<DebugFrame> CallStack() override;
    std::vector<DebugValue> Variables(int level) override;
    DebugEntries Entries(DebugNode node, size_t first) override;
    void OnLevelChosen(int level, const DebugFrame& frame) override;
    int EditorLine(int line) override;

    // IFindListener: the Find and Replace dialog's buttons.
    void OnFindAction(FindAction action) override;

private:
    static const CommandEntry<CMainFrame> kCommands[];

    // Command handlers, reached through the command table.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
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
    void PlaceToolWindows();
    // The screen rectangles of the floating windows that are shown, which may lie over
    // the editor; and a line brought into view where none of them hides it.
    std::vector<RECT> ToolWindowRects() const;
    void ShowLineInSight(int line);
    // The Variables window, made when first asked for: most sessions never pause, and
    // making it would slow every start.
    CVariablesBar& VariablesWindow();
    void ShowToolWindow(HWND window, bool show);
    void OnTimer(UINT_PTR id);
    void OnEditorNotify(const SCNotification& notification);
    // The syntax check: the text goes to be compiled (never run) on the checker's thread;
    // once its result is in, a syntax error is underlined at its line, with Lua's message
    // under it and in the status bar, until the text compiles. A result for a text changed
    // since is dropped: the check of the newer text follows.
    void StartSyntaxCheck();
    // `waited`: the pause for an error at the end of the text is over.
    void ShowSyntaxResult(bool waited = false);
    // Puts the caret on the script line a double-clicked output line names, if any.
    void GoToOutputLine(const std::string& line);
    LRESULT SendEditor(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // The debugger (main_frame_debug.cpp).
    // The breakpoints as the editor keeps them go to the run controller, during a run
    // as lines of the running text.
    void HandBreakpoints();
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
    void ShowValueTip(LRESULT position);

    // Script files.
    bool NewDocument();
    bool SaveDocument();
    bool SaveDocumentAs();
    void ResetDocument(const std::string& path, const std::string& title, const std::string& text);
    // Puts a file the last run loaded in the editor, named as Lua shows it; false when it
    // is not to be found or was not opened.
    bool OpenLoadedFile(const std::string& name);
    void ShowLegacyFileMessage(const ScriptFileText& file);
    void UpdateTitle();
    void OnDropFiles(HDROP drop);
    // The recent files: the list, its menu items and opening one of them.
    int RecentFileIndex(UINT id) const;
    void RememberFile(const std::string& path);
    void UpdateRecentMenu();
    void OpenRecentFile(size_t index);

    // Help and examples (main_frame_help.cpp).
    // `name` in the program's folder or the one above it; empty when in neither.
    std::string ShippedPath(const std::string& name) const;
    // Opens docs\`file` at `anchor` in the browser, or says that it is not there.
    void OpenHelpPage(const std::string& file, const std::string& what, const std::string& anchor);
    void UpdateExamplesMenu();
    int ExampleIndex(UINT id) const;
    void OpenExample(size_t index);

    // Settings (main_frame_settings.cpp): applied when the frame is made, the Output
    // window's once it is made, kept when it closes.
    void ApplySettings(const IdeSettings& settings);
    void PlaceOutputWindow(const IdeSettings& settings);
    IdeSettings CurrentSettings();

    // Recovery copies (main_frame_recovery.cpp).
    void WriteRecovery();
    void DropRecovery();
    std::string RecoveryQuestion(const std::string& copy) const;

    IUserDialogs& m_dialogs;
    CRunController m_run;
    std::string m_path;
    std::string m_title = "Untitled";
    // The file began with UTF-8's byte-order mark, which saving keeps.
    bool m_byteOrderMark = false;
    bool m_modified = false;
    std::vector<std::string> m_recentFiles;
    std::wstring m_recentPlaceholder;  // the menu text of the first recent item while the list is empty
    std::string m_lastFolder;          // where the file dialogs start
    bool m_breakpointsEnabled = false;
    // The memory limit kept in the settings; a command line may override it for a session.
    DWORD m_memoryLimitMegabytes = IdeSettings().memoryLimitMegabytes;
    bool m_startMaximized = false;
    // What the frame was made with, for the Output window made after it.
    IdeSettings m_startSettings;
    // The current folder when the last run started, from which it loaded files by
    // relative names.
    std::string m_runFolder;
    std::string m_programFolder;
    std::vector<std::string> m_examples;
    std::wstring m_examplesPlaceholder;  // the menu text of the first example item while there is none
    std::string m_exampleFolder;
    std::string m_scriptsFolder;
    // The recovery copy written or restored for the current script, the lock that keeps it
    // this instance's, and the script path it is a copy of; empty when none.
    std::string m_recoveryFile;
    CRecoveryLock m_recoveryLock;
    std::string m_recoveryScript;
    UINT m_recoveryPeriod = 60000;
    EditorSettings m_editorSettings;
    COutputBar m_output;
    CVariablesBar m_variables;
    // What the status bar says while a run goes on; empty between runs.
    std::string m_runningMessage;
    // The running line the paused script waits at (0 when none).
    int m_pausedLine = 0;
    bool m_valueTipShown = false;
    CEditor m_editor;
    CFindDialog m_find;
    int m_shownOvertype = -1;  // the overtype state the status bar shows; -1 before the first tick
    bool m_syntaxErrorShown = false;  // the status bar shows the text's syntax error
    unsigned m_textVersion = 0;       // counts the changes of the text
    CSyntaxChecker m_syntaxChecker;
    bool m_closing = false;
};
