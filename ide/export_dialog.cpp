#include "ide/export_dialog.h"

#include <commctrl.h>

#include "core/script_file.h"
#include "core/wide_text.h"

namespace {

const char kProgramFilter[] = "Programs (*.exe)|*.exe||";
const char kIconFilter[] = "Icons and pictures (*.ico, *.png)|*.ico;*.png||";

void InsertColumn(HWND list, int column, const wchar_t* title, int width, int format) {
    LVCOLUMNW info = {};
    info.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    info.fmt = format;
    info.cx = width;
    info.pszText = const_cast<wchar_t*>(title);
    SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&info));
}

bool IsChecked(HWND list, int row) {
    UINT state = static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK));
    return (state >> 12) == 2;
}

void SetChecked(HWND list, int row, bool checked) {
    LVITEMW item = {};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

}  // namespace

CExportDialog::CExportDialog(IUserDialogs& dialogs, const ProgramExport& request, std::vector<OfferedFile> offered,
                             const std::string& name, const std::string& folder, const std::string& programFolder)
    : CDialog(IDD_EXPORT_PROGRAM), m_dialogs(dialogs), m_request(request), m_offered(std::move(offered)),
      m_name(name), m_folder(folder), m_programFolder(programFolder) {}

std::string CExportDialog::Text(int id) const {
    HWND control = GetDlgItem(id);
    std::wstring text(GetWindowTextLengthW(control) + 1, L'\0');
    text.resize(GetWindowTextW(control, &text[0], static_cast<int>(text.size())));
    return Utf8FromWide(text);
}

void CExportDialog::SetText(int id, const std::string& text) { SetWindowTextW(GetDlgItem(id), WideFromUtf8(text).c_str()); }

bool CExportDialog::OnInitDialog() {
    SetText(IDC_EXPORT_NAME, m_name);
    SetText(IDC_EXPORT_FOLDER, m_folder);
    SetText(IDC_EXPORT_ICON, m_request.icon);
    CheckRadioButton(GetSafeHwnd(), IDC_EXPORT_WIN64, IDC_EXPORT_WIN32,
                     m_request.arch == "win32" ? IDC_EXPORT_WIN32 : IDC_EXPORT_WIN64);
    CheckDlgButton(GetSafeHwnd(), IDC_EXPORT_SHOW_OUTPUT, m_request.hideOutput ? BST_UNCHECKED : BST_CHECKED);
    FillFiles();
    return true;
}

// The size column takes what its widest entry needs; the names the rest.
void CExportDialog::FillFiles() {
    HWND list = Files();
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                 LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    RECT client;
    GetClientRect(list, &client);
    int sizeWidth = static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(L"0000.0 MB"))) +
                    GetSystemMetrics(SM_CXVSCROLL);
    InsertColumn(list, 0, L"File", client.right - sizeWidth - GetSystemMetrics(SM_CXVSCROLL), LVCFMT_LEFT);
    InsertColumn(list, 1, L"Size", sizeWidth, LVCFMT_RIGHT);
    m_filling = true;
    for (size_t i = 0; i < m_offered.size(); ++i) {
        std::wstring name = WideFromUtf8(m_offered[i].name), size = WideFromUtf8(SizeText(m_offered[i].size));
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = &name[0];
        int row = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        item.iItem = row;
        item.iSubItem = 1;
        item.pszText = &size[0];
        SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        SetChecked(list, row, m_offered[i].chosen);
    }
    m_filling = false;
    ShowTotal();
}

// The script is always carried: a click on its box puts the mark back.
void CExportDialog::FileChecked(int row) {
    if (m_filling || row < 0 || static_cast<size_t>(row) >= m_offered.size()) return;
    bool checked = IsChecked(Files(), row);
    if (row == 0 && !checked) {
        SetChecked(Files(), row, true);
        return;
    }
    if (m_offered[row].chosen == checked) return;
    m_offered[row].chosen = checked;
    ShowTotal();
}

void CExportDialog::ShowTotal() {
    uint64_t total = ChosenBytes(m_offered);
    std::string problem = ExportSizeProblem(total);
    SetText(IDC_EXPORT_TOTAL, "Total: " + ChosenSizeText(total) + (problem.empty() ? "" : ": too much"));
}

// The save dialog names the program and its folder at once.
void CExportDialog::BrowseProgram() {
    FileDialogRequest request;
    request.save = true;
    request.filter = kProgramFilter;
    request.defaultExtension = "exe";
    request.initialName = Text(IDC_EXPORT_NAME);
    request.initialFolder = Text(IDC_EXPORT_FOLDER);
    request.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    std::string path;
    if (!m_dialogs.ChooseFile(GetSafeHwnd(), request, path)) return;
    SetText(IDC_EXPORT_FOLDER, FolderPart(path));
    SetText(IDC_EXPORT_NAME, path.substr(path.find_last_of("\\/") + 1));
}

void CExportDialog::BrowseIcon() {
    FileDialogRequest request;
    request.filter = kIconFilter;
    request.initialFolder = m_request.folder;
    request.flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    std::string path;
    if (m_dialogs.ChooseFile(GetSafeHwnd(), request, path)) SetText(IDC_EXPORT_ICON, path);
}

bool CExportDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR&) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_EXPORT_BROWSE) {
        BrowseProgram();
        return true;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_EXPORT_ICON_BROWSE) {
        BrowseIcon();
        return true;
    }
    if (message == WM_NOTIFY) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (change->hdr.idFrom == IDC_EXPORT_FILES && change->hdr.code == LVN_ITEMCHANGED &&
            (change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK))
            FileChecked(change->iItem);
    }
    return false;
}

// What the export refuses is said and the dialog stays, so the user can mend it.
void CExportDialog::OnOK() {
    std::string problem;
    ProgramExport request = m_request;
    request.out = ProgramPathFrom(Text(IDC_EXPORT_FOLDER), Text(IDC_EXPORT_NAME), problem);
    if (problem.empty()) problem = ExportSizeProblem(ChosenBytes(m_offered));
    bool written = false;
    if (problem.empty()) {
        request.files.clear();
        for (size_t i = 1; i < m_offered.size(); ++i)
            if (m_offered[i].chosen) request.files.push_back(m_offered[i].name);
        request.icon = Text(IDC_EXPORT_ICON);
        request.arch = IsDlgButtonChecked(GetSafeHwnd(), IDC_EXPORT_WIN32) == BST_CHECKED ? "win32" : "win64";
        request.hideOutput = IsDlgButtonChecked(GetSafeHwnd(), IDC_EXPORT_SHOW_OUTPUT) != BST_CHECKED;
        HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        written = ExportProgram(request, m_programFolder, problem);
        SetCursor(before);
    }
    if (!written) {
        m_dialogs.ShowMessage(GetSafeHwnd(), problem, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_request = request;
    EndDialog(IDOK);
}
