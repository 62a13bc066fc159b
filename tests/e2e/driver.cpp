// zxft-e2e-driver: drives the desktop program from outside, for the
// end-to-end tests under wine. It finds a top-level window by its caption
// (exact text) and talks to its controls by id with window messages, which
// the system carries across processes.
//
//   wait-window CAPTION [SECONDS]   exit 0 once the window exists (default 30 s)
//   wait-gone CAPTION [SECONDS]     exit 0 once no such window exists
//   window-exists CAPTION           exit 0 if it exists, 1 if not
//   list-count CAPTION ID           prints the number of items of list box ID
//   list-items CAPTION ID           prints every item of list box ID, one a line
//   select CAPTION ID INDEX         selects item INDEX of list box ID and sends
//                                   LBN_SELCHANGE to the dialog, as a click does
//   choose CAPTION ID INDEX         selects item INDEX of combo box ID and sends
//                                   CBN_SELCHANGE and CBN_SELENDOK to the window,
//                                   as a pick with the mouse does
//   selected CAPTION ID             prints the index of the selected item of list
//                                   box ID, -1 when none is
//   press CAPTION ID                sends the command of control ID (BN_CLICKED /
//                                   STN_CLICKED) to the dialog; returns at once,
//                                   so a command that opens a dialog does not block
//   click CAPTION ID                clicks a button control (BM_CLICK), so that an
//                                   automatic radio button or check box changes
//   centre CAPTION ID               prints "X Y", the middle of control ID in screen
//                                   pixels, for a real mouse click (xdotool)
//   get-text CAPTION ID             prints the text of control ID
//   set-text CAPTION ID TEXT        sets the text of control ID
//   is-checked CAPTION ID           prints 1 when button ID is checked, else 0
//   key CAPTION VK                  posts a key press (decimal virtual-key code,
//                                   e.g. 27 for Escape, 13 for Enter) to the window
//   right-click CAPTION [ID]        posts a right button press to control ID, or
//                                   to the window itself
//   progress CAPTION ID             prints "POS LOW HIGH" of progress bar ID
//   post CAPTION MSG [WPARAM LPARAM] posts a message (decimal numbers) to the
//                                   window, e.g. 537 (WM_DEVICECHANGE)
//   move CAPTION X Y                moves the window to screen pixel X, Y, as a
//                                   drag of its caption bar does
//   rect CAPTION                    prints "X Y WIDTH HEIGHT DESKTOP_WIDTH DESKTOP_HEIGHT",
//                                   the window's rectangle in screen pixels
//   owner CAPTION                   prints the caption of the window's owner, or
//                                   "-" when it has none
//   timed-press CAPTION ID WAIT_CAPTION WAIT_ID SUFFIX [SECONDS]
//                                   sends the command of control ID, then reads
//                                   control WAIT_ID of WAIT_CAPTION every few ms until
//                                   its text ends with SUFFIX; prints the seconds
//                                   that took, then each other text it read there
//   press-then-right-click CAPTION ID WINDOW MS
//                                   sends the command of control ID, waits MS
//                                   milliseconds and posts a right click to the
//                                   window WINDOW, as a user stopping what the
//                                   command started
//   hold-lock PATH shared|exclusive SECONDS
//                                   holds a byte-range lock on the file PATH
//                                   (from 1 TiB on, far past any image's data)
//                                   for SECONDS, as another program that claims
//                                   the file does; prints "held" once it holds
//                                   it, exit 1 when it cannot be had at once
//   controls CAPTION                prints one line per child control:
//                                   id, class, style (hex), x y w h in client
//                                   pixels, "image" when it shows a bitmap, text
//
// Exit status: 0 done, 1 window or control not found (or timeout), 2 usage.
#include <windows.h>
#include <commctrl.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

HWND FindByCaption(const char* caption) { return FindWindowA(nullptr, caption); }

HWND NeedWindow(const char* caption) {
    HWND w = FindByCaption(caption);
    if (!w) std::fprintf(stderr, "no window \"%s\"\n", caption);
    return w;
}

HWND NeedControl(HWND window, int id) {
    HWND c = GetDlgItem(window, id);
    if (!c) std::fprintf(stderr, "no control %d\n", id);
    return c;
}

std::string TextOf(HWND control) {
    const LRESULT n = SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
    const LRESULT got = SendMessageA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

std::string ItemOf(HWND list, int index) {
    // Asked in UTF-16: wine hands LB_GETTEXT across processes in wide
    // characters even to an ANSI caller.
    const LRESULT n = SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (n == LB_ERR || n < 0) return {};
    std::wstring wide(static_cast<std::size_t>(n) + 1, L'\0');
    const LRESULT got = SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(wide.data()));
    if (got == LB_ERR) return {};
    wide.resize(wcsnlen(wide.c_str(), wide.size()));
    if (wide.empty()) return {};
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), bytes, nullptr,
                        nullptr);
    return text;
}

bool WaitFor(const char* caption, bool present, double seconds) {
    const DWORD until = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    for (;;) {
        if ((FindByCaption(caption) != nullptr) == present) return true;
        if (static_cast<LONG>(GetTickCount() - until) >= 0) return false;
        Sleep(100);
    }
}

BOOL CALLBACK PrintControl(HWND control, LPARAM parent) {
    if (GetParent(control) != reinterpret_cast<HWND>(parent)) return TRUE;
    char cls[64] = {};
    GetClassNameA(control, cls, sizeof cls);
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, reinterpret_cast<HWND>(parent), reinterpret_cast<POINT*>(&r), 2);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    const bool image = SendMessageA(control, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0 &&
                       lstrcmpiA(cls, "Static") == 0;
    std::printf("%d\t%s\t%08lx\t%ld %ld %ld %ld\t%s\t%s\n", GetDlgCtrlID(control), cls,
                static_cast<unsigned long>(style), r.left, r.top, r.right - r.left, r.bottom - r.top,
                image ? "image" : "-", image ? "" : TextOf(control).c_str());
    return TRUE;
}

int Usage() {
    std::fprintf(stderr, "usage: zxft-e2e-driver COMMAND CAPTION [ARGS] (see the top of driver.cpp)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Lines end in \n only, so that the shell scripts need not strip \r.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    const char* caption = argv[2];
    auto arg = [&](int i) { return i < argc ? std::atoi(argv[i]) : 0; };

    if (command == "wait-window" || command == "wait-gone") {
        const double seconds = argc > 3 ? std::atof(argv[3]) : 30.0;
        return WaitFor(caption, command == "wait-window", seconds) ? 0 : 1;
    }
    if (command == "window-exists") return FindByCaption(caption) ? 0 : 1;
    if (command == "hold-lock") {
        if (argc < 5) return Usage();
        HANDLE file = CreateFileA(argv[2], GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            std::fprintf(stderr, "cannot open %s\n", argv[2]);
            return 1;
        }
        OVERLAPPED at{};
        at.OffsetHigh = 0x100;
        const DWORD flags = (std::string(argv[3]) == "exclusive" ? LOCKFILE_EXCLUSIVE_LOCK : 0) |
                            LOCKFILE_FAIL_IMMEDIATELY;
        if (!LockFileEx(file, flags, 0, 0, 0x7FFFFF00, &at)) {
            std::fprintf(stderr, "cannot lock %s\n", argv[2]);
            return 1;
        }
        std::printf("held\n");
        std::fflush(stdout);
        Sleep(static_cast<DWORD>(std::atof(argv[4]) * 1000));
        return 0;
    }

    HWND window = NeedWindow(caption);
    if (!window) return 1;

    if (command == "controls") {
        EnumChildWindows(window, PrintControl, reinterpret_cast<LPARAM>(window));
        return 0;
    }
    if (command == "key") {
        if (argc < 4) return Usage();
        const WPARAM vk = static_cast<WPARAM>(arg(3));
        HWND target = window;
        PostMessageA(target, WM_KEYDOWN, vk, 1);
        PostMessageA(target, WM_KEYUP, vk, 1 | (1u << 30) | (1u << 31));
        return 0;
    }

    if (command == "post") {
        if (argc < 4) return Usage();
        const auto number = [&](int i) { return i < argc ? std::strtoull(argv[i], nullptr, 10) : 0ull; };
        PostMessageA(window, static_cast<UINT>(number(3)), static_cast<WPARAM>(number(4)),
                     static_cast<LPARAM>(number(5)));
        return 0;
    }
    if (command == "move") {
        if (argc < 5) return Usage();
        SetWindowPos(window, nullptr, arg(3), arg(4), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    if (command == "rect") {
        RECT w, d;
        GetWindowRect(window, &w);
        GetWindowRect(GetDesktopWindow(), &d);
        std::printf("%ld %ld %ld %ld %ld %ld\n", w.left, w.top, w.right - w.left, w.bottom - w.top,
                    d.right - d.left, d.bottom - d.top);
        return 0;
    }
    if (command == "owner") {
        HWND owner = GetWindow(window, GW_OWNER);
        std::printf("%s\n", owner ? TextOf(owner).c_str() : "-");
        return 0;
    }
    if (command == "right-click" && argc < 4) {
        PostMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
        PostMessageA(window, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
        return 0;
    }

    if (argc < 4) return Usage();
    const int id = arg(3);
    HWND control = NeedControl(window, id);
    if (!control) return 1;

    if (command == "press-then-right-click") {
        if (argc < 6) return Usage();
        HWND target = NeedWindow(argv[4]);
        if (!target) return 1;
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
        Sleep(static_cast<DWORD>(arg(5)));
        PostMessageA(target, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
        PostMessageA(target, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
        return 0;
    }
    if (command == "timed-press") {
        if (argc < 7) return Usage();
        HWND watched = NeedWindow(argv[4]);
        HWND line = watched ? NeedControl(watched, arg(5)) : nullptr;
        if (!line) return 1;
        const std::string suffix = argv[6];
        const double seconds = argc > 7 ? std::atof(argv[7]) : 60.0;
        const auto endsWell = [&](const std::string& t) {
            return t.size() >= suffix.size() && t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0;
        };
        LARGE_INTEGER freq, t0, t;
        QueryPerformanceFrequency(&freq);
        const std::string before = TextOf(line);
        std::string seen[64];
        int kinds = 0;
        QueryPerformanceCounter(&t0);
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
        for (;;) {
            // A buffer of its own: the text may change between asking its
            // length and asking it, and a short buffer would cut it.
            char buffer[1024] = {};
            SendMessageA(line, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
            const std::string text = buffer;
            QueryPerformanceCounter(&t);
            const double elapsed = static_cast<double>(t.QuadPart - t0.QuadPart) / freq.QuadPart;
            if (text != before && endsWell(text)) {
                std::printf("%.3f\n", elapsed);
                for (int k = 0; k < kinds; ++k) std::printf("%s\n", seen[k].c_str());
                std::fflush(stdout);
                return 0;
            }
            if (kinds < 64 && text != before && (kinds == 0 || seen[kinds - 1] != text)) seen[kinds++] = text;
            if (elapsed > seconds) return 1;
            Sleep(2);
        }
    }

    if (command == "list-count") {
        std::printf("%ld\n", static_cast<long>(SendMessageA(control, LB_GETCOUNT, 0, 0)));
    } else if (command == "list-items") {
        const LRESULT n = SendMessageA(control, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) std::printf("%s\n", ItemOf(control, i).c_str());
    } else if (command == "select") {
        if (argc < 5) return Usage();
        SendMessageA(control, LB_SETCURSEL, arg(4), 0);
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
    } else if (command == "choose") {
        if (argc < 5) return Usage();
        SendMessageA(control, CB_SETCURSEL, arg(4), 0);
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(control));
    } else if (command == "selected") {
        std::printf("%ld\n", static_cast<long>(SendMessageA(control, LB_GETCURSEL, 0, 0)));
    } else if (command == "press") {
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
    } else if (command == "click") {
        PostMessageA(control, BM_CLICK, 0, 0);
    } else if (command == "centre") {
        RECT r;
        GetWindowRect(control, &r);
        std::printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    } else if (command == "get-text") {
        std::printf("%s\n", TextOf(control).c_str());
    } else if (command == "set-text") {
        if (argc < 5) return Usage();
        SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[4]));
    } else if (command == "right-click") {
        PostMessageA(control, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
        PostMessageA(control, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    } else if (command == "progress") {
        // The limits come back as results: no pointer has to cross processes.
        std::printf("%ld %ld %ld\n", static_cast<long>(SendMessageA(control, PBM_GETPOS, 0, 0)),
                    static_cast<long>(SendMessageA(control, PBM_GETRANGE, TRUE, 0)),
                    static_cast<long>(SendMessageA(control, PBM_GETRANGE, FALSE, 0)));
    } else if (command == "is-checked") {
        std::printf("%d\n", SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
    } else {
        return Usage();
    }
    std::fflush(stdout);
    return 0;
}
