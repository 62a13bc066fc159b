// The UI host on a real Win32 dialog, and the one dialog procedure that
// serves the three templates by handing their messages to a controller.
#pragma once
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// <windows.h> renames MessageBox to MessageBoxA; the host's own method keeps
// its portable name.
#undef MessageBox

#include "platform/UiHost.h"

namespace zxft {

class Win32Host : public UiHost {
public:
    // background: the program's grey brush, used by every dialog whose
    // controller paints in the program's colours. The host does not own it.
    Win32Host(HINSTANCE instance, DialogController& controller, HBRUSH background);

    // The dialog procedure of every template; the lParam of the dialog's
    // creation is the Win32Host that serves it.
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    HWND Window() const { return dialog_; }
    DialogController& Controller() { return controller_; }

    // --- UiHost
    void SetText(int id, const std::string& text) override;
    std::string GetText(int id, std::size_t maxChars) override;
    void LimitText(int id, std::size_t maxChars) override;
    int ListAdd(int id, const std::string& item) override;
    int ListInsert(int id, int index, const std::string& item) override;
    void ListDelete(int id, int index) override;
    void ListReset(int id) override;
    int ListCount(int id) override;
    int ListCaret(int id) override;
    std::string ListText(int id, int index) override;
    void ListSetSelection(int id, int index) override;
    bool IsChecked(int id) override;
    void SetChecked(int id, bool on) override;
    void SetFace(int id, int bitmap) override;
    MbAnswer MessageBox(const MessageBoxRequest& request) override;
    int ChooseButton(const MessageBoxRequest& request) override;
    std::optional<std::string> FileDialog(const FileDialogRequest& request,
                                          std::size_t* chosenFilter = nullptr) override;
    int RunModal(int templateId, DialogController& controller) override;
    void EndDialog(int result) override;
    void SetWaitCursor() override;
    bool CreateProgressBar() override;
    void ProgressSetRange(int low, int high) override;
    void ProgressSetStep(int step) override;
    void ProgressSetPos(int pos) override;
    void ProgressStepIt() override;
    void Repaint() override;
    PumpResult PumpOne() override;
    uint64_t Milliseconds() override;
    void CentreOnDesktop() override;
    void SetIcons(int iconId) override;
    void Sleep(unsigned milliseconds) override;
    bool ShellOpen(const std::string& target) override;
    std::string ProgramFolder() override;
    void ExitProcess(int code) override;

private:
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT SendItem(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    HINSTANCE instance_;
    DialogController& controller_;
    HBRUSH background_;
    HWND dialog_ = nullptr;
    HWND progress_ = nullptr;
    // Set by SetWaitCursor for the rest of the command that set it: the
    // window answers WM_SETCURSOR with the wait cursor meanwhile, so the
    // cursor is not switched to the arrow and back for every message.
    bool waitCursor_ = false;
    int commandDepth_ = 0;   // WM_COMMANDs running (one may come in a pump)
};

// The face bitmaps, loaded once and kept for the life of the process.
HBITMAP FaceBitmap(HINSTANCE instance, int bitmap);
// Loads the faces that the main window swaps at run time (1 to 6, 9 to 12).
void LoadSwappedFaces(HINSTANCE instance);

// The main window (template DIALOG_NAME) as a modeless dialog served by
// host, with its faces loaded, and the message loop until it quits: the
// program's exit code, or 1 when the window could not be made.
int RunMainWindow(HINSTANCE instance, Win32Host& host);

}  // namespace zxft
