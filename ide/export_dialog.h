// The Export as Program dialog: the program's name and folder, the files it carries with a
// check box each and their total, its icon, its architecture and whether its Output window
// may show. Export writes the program and the dialog stays open, with the reason, when it
// cannot; the choices and checks themselves are the export's (export/export_plan.h).
#pragma once

#include <string>
#include <vector>

#include "exporter/program_export.h"
#include "ide/export_dialog_ids.h"
#include "ide/framework/dialog.h"
#include "ide/framework/user_dialogs.h"

class CExportDialog : public CDialog {
public:
    // Offers `offered` (OfferedFiles) for `request`'s script, its program named `name` in
    // `folder`; the player is found from `programFolder`. Questions go through `dialogs`.
    CExportDialog(IUserDialogs& dialogs, const ProgramExport& request, std::vector<OfferedFile> offered,
                  const std::string& name, const std::string& folder, const std::string& programFolder);
    // The program written, once the dialog ended with IDOK.
    const std::string& WrittenProgram() const { return m_request.out; }

protected:
    bool OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    void OnOK() override;

private:
    HWND Files() const { return GetDlgItem(IDC_EXPORT_FILES); }
    std::string Text(int id) const;
    void SetText(int id, const std::string& text);
    void FillFiles();
    void FileChecked(int row);
    void ShowTotal();
    void BrowseProgram();
    void BrowseIcon();

    IUserDialogs& m_dialogs;
    ProgramExport m_request;
    std::vector<OfferedFile> m_offered;
    std::string m_name, m_folder, m_programFolder;
    bool m_filling = false;  // the list is being filled: its changes are not the user's
};
