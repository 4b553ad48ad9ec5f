// The About box: the program's name, icon, credits and picture, all from template 100.
#pragma once

#include "ide/framework/dialog.h"
#include "ide/resource.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
};
