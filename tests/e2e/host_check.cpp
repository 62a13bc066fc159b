// zxft-e2e-hostcheck: the Win32 UI host on the real templates, with a small
// controller in place of the program's own, so that the end-to-end test
// (win32_host.sh) can check the host's behaviour from outside with the
// driver: the main window's template with a sorted list, faces, radio
// buttons and the progress bar; message boxes and their default button; the
// open dialog; the modal dialogs 155 and 201; the transfer pump with its
// right-click abort. Each command writes its result into status line 1023.
//
//   1017  in-process checks of texts and lists   -> "checks: ok" or the first failure
//   1004  OK/Cancel question box                 -> "answer: Ok" / "answer: Cancel"
//   1001  error box without owner                -> "error box closed"
//   1003  pump until a right click (at most 60 s) -> "right click after N" / "no right click"
//   1000  open dialog, one file                  -> "open: PATH" / "open: cancelled"
//   1024  open dialog, several files             -> "multi: ITEM|ITEM||" (zeros as |)
//   1027  dialog 155, ended by its control 109   -> "modal 155: RESULT"
//         (a click on its label 117 shows "clicked 117" in its static 110)
//   1025  dialog 201, ended by its control 213   -> "modal 201: RESULT"
//         (a click on its label 217 shows "clicked 217" in its static 209)
//   1040  progress bar: range 0-49, step 1, pos 10, two steps
//   2     (Escape) exit code 0
#include <memory>
#include <string>

#include "platform/win32/Win32Host.h"

namespace {

using zxft::DialogController;
using zxft::UiHost;

std::string Visible(const std::string& raw) {
    std::string shown;
    for (char c : raw) shown.push_back(c == '\0' ? '|' : c);
    return shown;
}

// Dialogs 155 and 201: fill a list on opening, report a click on their
// clickable label in a static of theirs, end with result 7 on their exit
// button.
class ChildCheck : public DialogController {
public:
    ChildCheck(int list, int exitId, bool colours, int label, int status)
        : list_(list), exit_(exitId), colours_(colours), label_(label), status_(status) {}
    bool OnInit(UiHost& host) override {
        host.ListAdd(list_, "B first");
        host.ListAdd(list_, "A second");
        host.ListInsert(list_, 0, "C inserted at 0");
        return true;
    }
    bool OnCommand(UiHost& host, int id, int) override {
        if (id == exit_ || id == zxft::kIdCancel) host.EndDialog(7);
        if (id == label_) host.SetText(status_, "clicked " + std::to_string(id));
        return true;
    }
    bool UsesProgramColours() const override { return colours_; }

private:
    int list_, exit_;
    bool colours_;
    int label_, status_;
};

class MainCheck : public DialogController {
public:
    bool OnInit(UiHost& host) override {
        host.CentreOnDesktop();
        host.SetIcons(100);
        // The sorted drive list orders by text, whatever the order of adding.
        host.ListAdd(1009, "3: three");
        host.ListAdd(1009, "1: one");
        host.ListAdd(1009, "2: two");
        host.SetChecked(1006, true);
        host.SetFace(1003, 2);
        host.SetFace(1008, 10);
        host.SetFace(1008, 9);
        if (!host.CreateProgressBar()) host.SetText(1023, "no progress bar");
        return false;
    }

    bool OnCommand(UiHost& host, int id, int) override {
        switch (id) {
            case 1017: host.SetText(1023, "checks: " + Checks(host)); break;
            case 1004: {
                zxft::MessageBoxRequest r{"Are you sure?", "DATA LOSS DANGER!", zxft::MbIcon::Question, true, false, {}};
                host.SetText(1023, host.MessageBox(r) == zxft::MbAnswer::Ok ? "answer: Ok" : "answer: Cancel");
                break;
            }
            case 1001: {
                zxft::MessageBoxRequest r{"Progress Bar Failed.", "Error", zxft::MbIcon::Error, false, true, {}};
                host.MessageBox(r);
                host.SetText(1023, "error box closed");
                break;
            }
            case 1003: {
                host.SetText(1023, "pumping");
                long n = 0;
                for (; n < 600; ++n) {
                    if (host.PumpOne() == zxft::PumpResult::RightClick) break;
                    host.Sleep(100);
                }
                host.SetText(1023, n < 600 ? "right click after " + std::to_string(n) : "no right click");
                break;
            }
            case 1000:
            case 1024: {
                zxft::FileDialogRequest r;
                r.kind = id == 1000 ? zxft::FileDialogRequest::Kind::Open : zxft::FileDialogRequest::Kind::OpenMulti;
                r.filters = {{"Ini Files (*.ini)", "*.ini"}, {"All Files (*.*)", "*.*"}};
                r.mustExist = true;
                r.hideReadOnly = true;
                r.bufferChars = id == 1000 ? 260 : 1500;
                auto got = host.FileDialog(r);
                const char* what = id == 1000 ? "open: " : "multi: ";
                host.SetText(1023, what + (got ? Visible(*got) : std::string("cancelled")));
                break;
            }
            case 1027: {
                ChildCheck browser(101, 109, false, 117, 110);
                host.SetText(1023, "modal 155: " + std::to_string(host.RunModal(155, browser)));
                break;
            }
            case 1025: {
                ChildCheck init(202, 213, true, 217, 209);
                host.SetText(1023, "modal 201: " + std::to_string(host.RunModal(201, init)));
                break;
            }
            case 1040:
                host.ProgressSetRange(0, 49);
                host.ProgressSetStep(1);
                host.ProgressSetPos(10);
                host.ProgressStepIt();
                host.ProgressStepIt();
                host.SetText(1023, "progress set");
                break;
            case 1016:
            case zxft::kIdCancel:
                host.ExitProcess(0);
                break;
            default:
                break;
        }
        return true;
    }

private:
    static std::string Checks(UiHost& host) {
        // Texts: at most maxChars characters come back.
        host.SetText(1010, "123456789");
        if (host.GetText(1010, 63) != "123456789") return "GetText whole";
        if (host.GetText(1010, 4) != "1234") return "GetText cut to 4: " + host.GetText(1010, 4);
        if (host.GetText(1010, 0) != "") return "GetText 0";
        if (host.GetText(4242, 10) != "") return "GetText of no control";
        // Lists: out-of-range reads are empty, inserts past the end append.
        if (host.ListCount(1009) != 3) return "ListCount " + std::to_string(host.ListCount(1009));
        if (host.ListText(1009, 0) != "1: one" || host.ListText(1009, 2) != "3: three") return "sorted order";
        if (host.ListText(1009, 3) != "" || host.ListText(1009, -1) != "") return "ListText out of range";
        const int at = host.ListInsert(1009, 99, "9: appended");
        if (at != 3 || host.ListText(1009, 3) != "9: appended") return "ListInsert past the end";
        host.ListDelete(1009, 3);
        host.ListDelete(1009, 17);
        if (host.ListCount(1009) != 3) return "ListDelete";
        host.ListSetSelection(1009, 1);
        if (host.ListCaret(1009) != 1) return "caret after selection";
        host.ListSetSelection(1009, -1);
        // Radio buttons and check state.
        if (!host.IsChecked(1006) || host.IsChecked(1005)) return "radio state";
        host.SetChecked(1006, false);
        if (host.IsChecked(1006)) return "SetChecked off";
        host.SetChecked(1006, true);
        host.ListReset(1009);
        if (host.ListCount(1009) != 0) return "ListReset";
        host.ListAdd(1009, "2: two");
        host.ListAdd(1009, "1: one");
        host.ListAdd(1009, "3: three");
        host.SetWaitCursor();
        host.Repaint();
        return "ok";
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    HBRUSH background = CreateSolidBrush(RGB(0xD9, 0xD9, 0xD9));
    MainCheck controller;
    zxft::Win32Host host(instance, controller, background);
    return zxft::RunMainWindow(instance, host);
}
