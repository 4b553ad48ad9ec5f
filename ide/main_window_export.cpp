// The main window's Export as Program: the script offered to the Export dialog with the
// files of its folder, and the program it wrote announced with a way to its folder. A
// script is exported from the editor's text, as a run takes it. A saved script with
// changes is offered the save prompt first; an untitled one must be saved (answering No
// exports nothing, since it has no folder of its own); an example's copy is exported as it
// stands, with the files of the example's folder, without a question.
#include "core/wide_text.h"
#include "exporter/program_export.h"
#include "ide/export_dialog.h"
#include "ide/main_window.h"

void CMainWindow::OnFileExportProgram() {
    const CScriptDocument& document = Document();
    std::string example = ExampleCopyName();
    if (example.empty() && (document.modified || document.path.empty())) {
        int answer = m_dialogs.ShowMessage(m_hwnd, "Save changes to " + document.title + "?", MB_YESNOCANCEL);
        if (answer == IDCANCEL) return;
        if (answer == IDYES && (!SaveDocument() || document.modified)) return;
        if (document.path.empty()) return;
    }
    ProgramExport request;
    std::string script = example.empty() ? document.path : document.exampleFolder + "\\" + example;
    size_t separator = script.find_last_of("\\/");
    request.folder = script.substr(0, separator);
    request.script = script.substr(separator + 1);
    request.text = GetEditorText(m_editor.GetSafeHwnd());
    std::vector<OfferedFile> offered =
        OfferedFiles(request.script, request.text.size(), ListFolderFiles(request.folder), {});
    CExportDialog dialog(m_dialogs, request, std::move(offered), DefaultProgramName(request.script),
                         DefaultProgramFolder(request.folder, !example.empty(), ScriptsFolder()), ProgramFolder());
    if (dialog.DoModal(m_hwnd) != IDOK) return;
    std::string out = dialog.WrittenProgram();
    std::string folder = out.substr(0, out.find_last_of('\\'));
    int answer = m_dialogs.ShowMessage(
        m_hwnd, "The program " + out + " was written. It runs on computers without Torvale.\n\nOpen its folder?",
        MB_YESNO | MB_ICONINFORMATION);
    if (answer == IDYES && !m_dialogs.OpenFolder(m_hwnd, folder))
        m_dialogs.ShowMessage(m_hwnd, "The folder " + folder + " could not be shown.", MB_OK);
}
