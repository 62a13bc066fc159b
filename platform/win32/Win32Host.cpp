// The UI host on a real dialog: controls by id, bitmap faces, the progress
// bar, the message pump of a running transfer, and the window itself.
#include "platform/win32/Win32Host.h"
#include "platform/win32/Win32Texts.h"

#include <commctrl.h>

#include <algorithm>
#include <map>

namespace zxft {

namespace {

std::map<int, HBITMAP>& Faces() {
    static std::map<int, HBITMAP> faces;
    return faces;
}

bool IsFace(HANDLE h) {
    for (const auto& [id, bitmap] : Faces())
        if (bitmap == h) return true;
    return false;
}

constexpr int kProgressBarId = 1034;

}  // namespace

HBITMAP FaceBitmap(HINSTANCE instance, int bitmap) {
    auto& faces = Faces();
    auto it = faces.find(bitmap);
    if (it != faces.end()) return it->second;
    HBITMAP loaded = LoadBitmapA(instance, MAKEINTRESOURCEA(bitmap));
    if (loaded) faces[bitmap] = loaded;
    return loaded;
}

void LoadSwappedFaces(HINSTANCE instance) {
    for (int bitmap : {1, 2, 3, 4, 5, 6, 9, 10, 11, 12}) FaceBitmap(instance, bitmap);
}

Win32Host::Win32Host(HINSTANCE instance, DialogController& controller, HBRUSH background)
    : instance_(instance), controller_(controller), background_(background) {}

LRESULT Win32Host::SendItem(int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessageA(dialog_, id, message, wParam, lParam);
}

void Win32Host::SetText(int id, const std::string& text) {
    SetDlgItemTextA(dialog_, id, text.c_str());
}

void Win32Host::LimitText(int id, std::size_t maxChars) {
    SendItem(id, EM_LIMITTEXT, static_cast<WPARAM>(maxChars));
}

std::string Win32Host::GetText(int id, std::size_t maxChars) {
    HWND item = GetDlgItem(dialog_, id);
    if (!item) return {};
    const int length = GetWindowTextLengthA(item);
    if (length <= 0 || maxChars == 0) return {};
    // GetDlgItemTextA counts the closing zero in its limit.
    const std::size_t want = std::min<std::size_t>(static_cast<std::size_t>(length), maxChars);
    std::string text(want + 1, '\0');
    const UINT got = GetDlgItemTextA(dialog_, id, text.data(), static_cast<int>(want + 1));
    text.resize(std::min<std::size_t>(got, want));
    return text;
}

int Win32Host::ListAdd(int id, const std::string& item) {
    return static_cast<int>(SendItem(id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str())));
}

int Win32Host::ListInsert(int id, int index, const std::string& item) {
    // An index past the end appends, as -1 does for the list box.
    const int count = ListCount(id);
    if (index < 0 || index > count) index = -1;
    return static_cast<int>(SendItem(id, LB_INSERTSTRING, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(item.c_str())));
}

void Win32Host::ListDelete(int id, int index) {
    if (index >= 0) SendItem(id, LB_DELETESTRING, static_cast<WPARAM>(index));
}

void Win32Host::ListReset(int id) { SendItem(id, LB_RESETCONTENT); }

int Win32Host::ListCount(int id) {
    const LRESULT n = SendItem(id, LB_GETCOUNT);
    return n == LB_ERR ? 0 : static_cast<int>(n);
}

int Win32Host::ListCaret(int id) { return static_cast<int>(SendItem(id, LB_GETCARETINDEX)); }

std::string Win32Host::ListText(int id, int index) {
    if (index < 0) return {};
    const LRESULT length = SendItem(id, LB_GETTEXTLEN, static_cast<WPARAM>(index));
    if (length == LB_ERR || length < 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT got = SendItem(id, LB_GETTEXT, static_cast<WPARAM>(index),
                                 reinterpret_cast<LPARAM>(text.data()));
    if (got == LB_ERR || got < 0) return {};
    text.resize(std::min<std::size_t>(static_cast<std::size_t>(got), static_cast<std::size_t>(length)));
    return text;
}

void Win32Host::ListSetSelection(int id, int index) {
    SendItem(id, LB_SETCURSEL, static_cast<WPARAM>(index));
}

bool Win32Host::IsChecked(int id) { return SendItem(id, BM_GETCHECK) == BST_CHECKED; }

void Win32Host::SetChecked(int id, bool on) {
    SendItem(id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED);
}

void Win32Host::SetFace(int id, int bitmap) {
    HBITMAP face = FaceBitmap(instance_, bitmap);
    if (!face) return;
    const LRESULT previous = SendItem(id, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(face));
    // The picture the control loaded from the template is handed back to us
    // the first time it is replaced; the faces themselves stay loaded.
    HANDLE old = reinterpret_cast<HANDLE>(previous);
    if (old && !IsFace(old)) DeleteObject(old);
}

void Win32Host::SetWaitCursor() {
    static HCURSOR wait = LoadCursorA(nullptr, MAKEINTRESOURCEA(32514));  // IDC_WAIT
    // The system does nothing for the cursor already shown.
    if (GetCursor() != wait) SetCursor(wait);
    waitCursor_ = commandDepth_ > 0;
}

bool Win32Host::CreateProgressBar() {
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof icc;
    icc.dwICC = ICC_PROGRESS_CLASS;
    InitCommonControlsEx(&icc);
    progress_ = CreateWindowExA(0, PROGRESS_CLASSA, nullptr, WS_CHILD | WS_VISIBLE, 10, 260, 400, 14,
                                dialog_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProgressBarId)),
                                instance_, nullptr);
    return progress_ != nullptr;
}

// Without a progress bar (its creation failed) the messages go to no window.
void Win32Host::ProgressSetRange(int low, int high) {
    if (progress_) SendMessageA(progress_, PBM_SETRANGE, 0, MAKELPARAM(low, high));
}

void Win32Host::ProgressSetStep(int step) {
    if (progress_) SendMessageA(progress_, PBM_SETSTEP, static_cast<WPARAM>(step), 0);
}

void Win32Host::ProgressSetPos(int pos) {
    if (progress_) SendMessageA(progress_, PBM_SETPOS, static_cast<WPARAM>(pos), 0);
}

void Win32Host::ProgressStepIt() {
    if (progress_) SendMessageA(progress_, PBM_STEPIT, 0, 0);
}

void Win32Host::Repaint() { UpdateWindow(dialog_); }

PumpResult Win32Host::PumpOne() {
    MSG msg;
    if (!PeekMessageA(&msg, dialog_, 0, 0, PM_REMOVE)) return PumpResult::None;
    // A right click anywhere on the window stops the transfer; it is taken
    // here and never reaches the window.
    if (msg.message == WM_RBUTTONDOWN) return PumpResult::RightClick;
    if (!IsDialogMessageA(dialog_, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return PumpResult::Dispatched;
}

uint64_t Win32Host::Milliseconds() { return GetTickCount64(); }

void Win32Host::CentreOnDesktop() {
    // The template places the window at 0,0, so its right and bottom edges
    // are its width and height.
    RECT desktop, window;
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetWindowRect(dialog_, &window);
    SetWindowPos(dialog_, nullptr, (desktop.right - window.right) / 2,
                 (desktop.bottom - window.bottom) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Host::SetIcons(int iconId) {
    // (No variable is called "small": the Windows SDK defines it as a macro.)
    HICON bigIcon = LoadIconA(instance_, MAKEINTRESOURCEA(iconId));
    HICON smallIcon = static_cast<HICON>(LoadImageA(instance_, MAKEINTRESOURCEA(iconId), IMAGE_ICON,
                                                    GetSystemMetrics(SM_CXSMICON),
                                                    GetSystemMetrics(SM_CYSMICON), 0));
    if (!smallIcon) smallIcon = bigIcon;
    SendMessageA(dialog_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    SendMessageA(dialog_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
}

void Win32Host::Sleep(unsigned milliseconds) { ::Sleep(milliseconds); }

bool Win32Host::ShellOpen(const std::string& target) {
    // Values up to 32 are the shell's errors (SE_ERR_NOASSOC, file not found...).
    const HINSTANCE r = ShellExecuteA(dialog_, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(r) > 32;
}

std::string Win32Host::ProgramFolder() {
    // Room for the longest path Windows has, in UTF-8 bytes.
    std::vector<char> path(win32::kLongestPathBytes);
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path that does not fit or no path at all: the current folder, as before.
    if (n == 0 || n >= path.size()) return {};
    const std::string p(path.data(), n);
    const std::size_t slash = p.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

void Win32Host::ExitProcess(int code) { ::ExitProcess(static_cast<UINT>(code)); }

}  // namespace zxft
