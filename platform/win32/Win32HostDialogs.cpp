// The dialog procedure shared by the three templates, and the boxes and
// dialogs a controller opens: message boxes, the common file dialogs and the
// modal dialogs 155 and 201.
#include "platform/win32/Win32Host.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "platform/win32/Win32Texts.h"

namespace zxft {

INT_PTR CALLBACK Win32Host::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32Host* host = nullptr;
    if (message == WM_INITDIALOG) {
        host = reinterpret_cast<Win32Host*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(host));
        if (host) host->dialog_ = dialog;
    } else {
        host = reinterpret_cast<Win32Host*>(GetWindowLongPtrA(dialog, DWLP_USER));
    }
    // Messages before WM_INITDIALOG (WM_SETFONT) have no host yet.
    if (!host) return FALSE;
    return host->Handle(message, wParam, lParam);
}

INT_PTR Win32Host::Handle(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return controller_.OnInit(*this) ? TRUE : FALSE;
        case WM_COMMAND: {
            ++commandDepth_;
            const bool handled = controller_.OnCommand(*this, LOWORD(wParam), HIWORD(wParam));
            if (--commandDepth_ == 0) waitCursor_ = false;
            return handled ? TRUE : FALSE;
        }
        case WM_SETCURSOR:
            if (!waitCursor_) return FALSE;
            SetWaitCursor();
            SetWindowLongPtrA(dialog_, DWLP_MSGRESULT, TRUE);
            return TRUE;
        case WM_DEVICECHANGE:
            return controller_.OnDeviceChange(*this) ? TRUE : FALSE;
        case WM_CTLCOLORSTATIC:
            if (!controller_.UsesProgramColours()) return FALSE;
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<INT_PTR>(background_);
        case WM_CTLCOLORDLG:
            if (!controller_.UsesProgramColours()) return FALSE;
            return reinterpret_cast<INT_PTR>(background_);
        default:
            return FALSE;
    }
}

MbAnswer Win32Host::MessageBox(const MessageBoxRequest& request) {
    UINT flags = request.okCancel ? (MB_OKCANCEL | MB_DEFBUTTON2) : MB_OK;
    switch (request.icon) {
        case MbIcon::Error: flags |= MB_ICONERROR; break;
        case MbIcon::Warning: flags |= MB_ICONWARNING; break;
        case MbIcon::Question: flags |= MB_ICONQUESTION; break;
        case MbIcon::None: break;
    }
    const int answer = MessageBoxA(request.ownerless ? nullptr : dialog_, request.text.c_str(),
                                   request.caption.c_str(), flags);
    // A box that could not be shown confirmed nothing.
    return answer == IDOK ? MbAnswer::Ok : MbAnswer::Cancel;
}

namespace {

// The button texts of the next box: a yes/no/cancel box is given its own
// words by a hook that renames its buttons as it is activated.
thread_local const std::vector<std::string>* gButtonTexts = nullptr;
thread_local HHOOK gButtonHook = nullptr;

LRESULT CALLBACK RenameButtons(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && gButtonTexts) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        const int ids[] = {IDYES, IDNO, IDCANCEL};
        for (std::size_t i = 0; i < 3 && i < gButtonTexts->size(); ++i)
            SetDlgItemTextA(box, ids[i], (*gButtonTexts)[i].c_str());
        gButtonTexts = nullptr;
    }
    return CallNextHookEx(gButtonHook, code, wParam, lParam);
}

}  // namespace

int Win32Host::ChooseButton(const MessageBoxRequest& request) {
    UINT flags = MB_YESNOCANCEL | MB_DEFBUTTON3;
    switch (request.icon) {
        case MbIcon::Error: flags |= MB_ICONERROR; break;
        case MbIcon::Warning: flags |= MB_ICONWARNING; break;
        case MbIcon::Question: flags |= MB_ICONQUESTION; break;
        case MbIcon::None: break;
    }
    gButtonTexts = &request.buttons;
    gButtonHook = SetWindowsHookExA(WH_CBT, RenameButtons, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxA(request.ownerless ? nullptr : dialog_, request.text.c_str(),
                                   request.caption.c_str(), flags);
    if (gButtonHook) UnhookWindowsHookEx(gButtonHook);
    gButtonHook = nullptr;
    gButtonTexts = nullptr;
    // Escape, the close box and a box that could not be shown: the last.
    if (answer == IDYES) return 0;
    if (answer == IDNO) return 1;
    return 2;
}

std::optional<std::string> Win32Host::FileDialog(const FileDialogRequest& request,
                                                 std::size_t* chosenFilter) {
    const std::string filters = win32::FilterList(request.filters);
    // Room for a path and its zero at the least, also for a careless request.
    // The "A" dialog counts bytes, and in UTF-8 a character of a name takes
    // up to three of them (four for a pair of UTF-16 units, which is two
    // characters to the dialog).
    std::vector<char> buffer(std::max<std::size_t>(request.bufferChars * 3, 2), '\0');
    // A name too long for the buffer is not offered rather than offered cut.
    if (request.initialName.size() < buffer.size())
        std::copy(request.initialName.begin(), request.initialName.end(), buffer.begin());

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog_;
    ofn.hInstance = instance_;
    ofn.lpstrFilter = request.filters.empty() ? nullptr : filters.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrDefExt = request.defaultExt.empty() ? nullptr : request.defaultExt.c_str();
    ofn.Flags = OFN_EXPLORER;
    if (request.mustExist) ofn.Flags |= OFN_FILEMUSTEXIST;
    if (request.pathMustExist) ofn.Flags |= OFN_PATHMUSTEXIST;
    if (request.overwritePrompt) ofn.Flags |= OFN_OVERWRITEPROMPT;
    if (request.hideReadOnly) ofn.Flags |= OFN_HIDEREADONLY;
    if (request.kind == FileDialogRequest::Kind::OpenMulti) ofn.Flags |= OFN_ALLOWMULTISELECT;

    const BOOL chosen = request.kind == FileDialogRequest::Kind::Save ? GetSaveFileNameA(&ofn)
                                                                      : GetOpenFileNameA(&ofn);
    if (!chosen) return std::nullopt;
    if (chosenFilter) *chosenFilter = ofn.nFilterIndex > 0 ? ofn.nFilterIndex - 1 : 0;
    if (request.kind == FileDialogRequest::Kind::OpenMulti)
        return win32::TakeMultiSelectBuffer(buffer.data(), buffer.size());
    buffer.back() = '\0';
    return std::string(buffer.data());
}

int Win32Host::RunModal(int templateId, DialogController& controller) {
    Win32Host child(instance_, controller, background_);
    return static_cast<int>(DialogBoxParamA(instance_, MAKEINTRESOURCEA(templateId), dialog_,
                                            &Win32Host::DialogProc, reinterpret_cast<LPARAM>(&child)));
}

void Win32Host::EndDialog(int result) { ::EndDialog(dialog_, result); }

}  // namespace zxft
