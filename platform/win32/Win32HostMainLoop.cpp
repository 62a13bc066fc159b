// The main window's life: made as a modeless dialog, then the message loop
// that hands it its keyboard messages (Tab, Enter) until it quits.
#include "platform/win32/Win32Host.h"

namespace zxft {

int RunMainWindow(HINSTANCE instance, Win32Host& host) {
    LoadSwappedFaces(instance);
    HWND window = CreateDialogParamA(instance, "DIALOG_NAME", nullptr, &Win32Host::DialogProc,
                                     reinterpret_cast<LPARAM>(&host));
    // Without its window the program could never be ended: the loop below
    // would wait for ever on an invisible process.
    if (!window) return 1;

    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) == 1) {
        if (IsDialogMessageA(window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace zxft
