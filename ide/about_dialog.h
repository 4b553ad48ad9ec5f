// The About box: the program's name, icon, credits and picture, all from template 100. The
// picture is the one drawn for the box's scaling (ArtSizeForDpi), in the middle of the box.
#pragma once

#include "ide/framework/dialog.h"
#include "ide/resource.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
    ~CAboutDlg() override;

protected:
    bool OnInitDialog() override;
    void OnDpiChanged(UINT before, UINT dpi) override;

private:
    void ShowPicture();

    HBITMAP m_picture = nullptr;
};
