// The desktop program's entry point: the grey brush, the main window as a
// modeless dialog over the one AppState, run until it quits.
#include <memory>

#include "platform/win32/Win32Host.h"

#include "desktop/MainWindow.h"
#include "common/AppState.h"
#include "platform/win32/Win32Drives.h"
#include "platform/win32/Win32Storage.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The brush comes first: the window paints with it from its first message.
    HBRUSH background = CreateSolidBrush(RGB(0xD9, 0xD9, 0xD9));

    // AppState holds several hundred kilobytes of buffers: not on the stack.
    auto state = std::make_unique<zxft::AppState>();
    zxft::Win32StorageProvider storage;
    zxft::Win32DriveProber drives;
    zxft::Services services{storage, drives};
    zxft::MainWindow controller(*state, services);
    zxft::Win32Host host(instance, controller, background);

    return zxft::RunMainWindow(instance, host);
}
