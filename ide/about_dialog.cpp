/*
 * Loads the About picture when the dialog opens and again on each DPI change, swapping it into the
 * control and keeping the handle in m_picture for the destructor to free.
 */
#include "ide/about_dialog.h"

#include "ide/framework/dpi.h"
#include "ide/framework/resources.h"

namespace {

// The pictures, by the scaling they were drawn for.
const struct {
    int percent;
    UINT bitmap;
} kPictures[] = {{100, IDB_ABOUT_100}, {150, IDB_ABOUT_150}, {200, IDB_ABOUT_200}};

}  // namespace

CAboutDlg::~CAboutDlg() {
    if (m_picture != nullptr) DeleteObject(m_picture);
}

bool CAboutDlg::OnInitDialog() {
    ShowPicture();
    return true;
}

void CAboutDlg::OnDpiChanged(UINT, UINT) { ShowPicture(); }

// The control takes the picture's size, keeping its top.
void CAboutDlg::ShowPicture() {
    std::vector<int> percents;
    for (const auto& picture : kPictures) percents.push_back(picture.percent);
    int percent = ArtSizeForDpi(percents, WindowDpi(GetSafeHwnd()));
    // Stays the 100 percent picture when no entry matches the chosen percentage.
    UINT id = kPictures[0].bitmap;
    for (const auto& picture : kPictures)
        if (picture.percent == percent) id = picture.bitmap;
    HBITMAP picture = static_cast<HBITMAP>(
        LoadImageW(ResourceInstance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    // A failed load leaves the earlier picture shown and still owned.
    if (picture == nullptr) return;
    HWND control = GetDlgItem(IDC_ABOUT_PICTURE);
    SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
    // Freed only after the control has the new bitmap, so it never draws a deleted one.
    if (m_picture != nullptr) DeleteObject(m_picture);
    m_picture = picture;
    BITMAP size = {};
    GetObjectW(picture, sizeof size, &size);
    RECT client, box;
    GetClientRect(GetSafeHwnd(), &client);
    GetWindowRect(control, &box);
    // GetWindowRect answers in screen coordinates, but SetWindowPos places a child in its parent's
    // client coordinates.
    MapWindowPoints(nullptr, GetSafeHwnd(), reinterpret_cast<POINT*>(&box), 2);
    SetWindowPos(control, nullptr, (client.right - size.bmWidth) / 2, box.top, size.bmWidth, size.bmHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}
