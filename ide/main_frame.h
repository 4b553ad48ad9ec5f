// The IDE's main frame: the editor as its client pane, the toolbar in a rebar, the
// status bar, the floating output window, the Find and Replace dialog, the script files,
// the editing commands and the Run and Halt commands. It is the view of its run
// controller: printed text, run reports and the error marker arrive through IRunView.
#pragma once

#include <windows.h>

#include <string>

#include "host/run_controller.h"
#include "ide/editor.h"
#include "ide/find_dialog.h"
#include "ide/framework/frame_window.h"
#include "ide/framework/user_dialogs.h"
#include "ide/output_bar.h"

struct SCNotification;

class CMainFrame : public CFrameWindow, public IRunView, public IFindListener {
public:
    explicit CMainFrame(IUserDialogs& dialogs);
    ~CMainFrame() override;

    bool PreTranslateMessage(MSG& msg) override;

    // Opens the script at `path` the way the Open command does once its dialog closed:
    // the save prompt first, then the file's text.
    bool OpenDocument(const std::string& path);

    HWND GetEditor() const { return m_editor.GetSafeHwnd(); }
    CEditor& GetEditorControl() { return m_editor; }
    CFindDialog& GetFindDialog() { return m_find; }
    COutputBar& GetOutput() { return m_output; }
    CRunController& GetRunController() { return m_run; }
    const std::string& GetDocumentPath() const { return m_path; }
    bool IsModified() const { return m_modified; }

    // IRunView.
    void AppendText(const std::string& text, Text kind) override;
    void ClearText() override;
    void SetErrorMarker(int line) override;
    void OnRunEnded(bool finished, const std::string& report) override;
    bool EndProgramForStuckRun() override;

    // IFindListener: the Find and Replace dialog's buttons.
    void OnFindAction(FindAction action) override;

private:
    static const CommandEntry<CMainFrame> kCommands[];

    // Command handlers, reached through the command table.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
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
    void OnScriptRun();
    void OnScriptHalt();
    void OnUpdateScriptHalt(CCmdUI& ui);
    void OnBreakpointCommand();
    void OnAppAbout();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(const CREATESTRUCTA& create) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnSize(UINT type, int width, int height) override;
    bool OnCommandId(UINT id) override;
    void UpdateCommandUI(CCmdUI& ui) override;

    bool CreateBars();
    void PlaceOutputWindow();
    void OnTimer(UINT_PTR id);
    void OnEditorNotify(const SCNotification& notification);
    LRESULT SendEditor(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // Script files.
    bool NewDocument();
    bool SaveDocument();
    bool SaveDocumentAs();
    void ResetDocument(const std::string& path, const std::string& title, const std::string& text);
    void UpdateTitle();

    IUserDialogs& m_dialogs;
    CRunController m_run;
    std::string m_path;
    std::string m_title = "Untitled";
    bool m_modified = false;
    EditorSettings m_editorSettings;
    COutputBar m_output;
    CEditor m_editor;
    CFindDialog m_find;
    int m_shownOvertype = -1;  // the overtype state the status bar shows; -1 before the first tick
    bool m_closing = false;
};
