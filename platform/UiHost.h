// The UI host: what a dialog controller may ask of the window it runs in,
// by control id. platform/win32 does it with the real dialog; platform/headless
// does it in memory for tests. Controllers never see a window handle.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/MessageIcon.h"

namespace zxft {

inline constexpr int kIdOk = 1;       // the Enter key
inline constexpr int kIdCancel = 2;   // Escape and the close box
inline constexpr int kLbnSelChange = 1;

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    MbIcon icon = MbIcon::None;
    bool okCancel = false;   // OK and Cancel, Cancel the default button
    bool ownerless = false;  // no owner window
    // A box of three buttons of its own (ChooseButton); empty for the others.
    std::vector<std::string> buttons;
};

enum class MbAnswer { Ok, Cancel };

struct FileDialogRequest {
    enum class Kind { Open, Save, OpenMulti };
    Kind kind = Kind::Open;
    // (description, pattern) pairs, the first in force when the dialog opens.
    std::vector<std::pair<std::string, std::string>> filters;
    std::string defaultExt;      // without the dot; empty for none
    bool mustExist = false;      // OFN_FILEMUSTEXIST
    bool pathMustExist = false;  // OFN_PATHMUSTEXIST
    bool overwritePrompt = false;
    bool hideReadOnly = false;
    std::size_t bufferChars = 260;
    // What the file name field holds when the dialog opens; empty for nothing.
    std::string initialName;
};

enum class PumpResult { None, Dispatched, RightClick };

class UiHost;

class DialogController {
public:
    virtual ~DialogController() = default;
    // WM_INITDIALOG; the return value is the dialog procedure's.
    virtual bool OnInit(UiHost& host) = 0;
    // WM_COMMAND with the control id (low word) and notification code (high word).
    virtual bool OnCommand(UiHost& host, int id, int code) = 0;
    virtual bool OnDeviceChange(UiHost& host) { (void)host; return false; }
    // Whether the dialog paints its background and static texts in the
    // program's colours (grey brush, black transparent text).
    virtual bool UsesProgramColours() const { return true; }
};

class UiHost {
public:
    virtual ~UiHost() = default;

    // Texts of edits, labels and buttons.
    virtual void SetText(int id, const std::string& text) = 0;
    virtual std::string GetText(int id, std::size_t maxChars) = 0;
    // The most characters the user can type into edit id (EM_LIMITTEXT);
    // texts the program sets are not cut.
    virtual void LimitText(int id, std::size_t maxChars) = 0;

    // List boxes. A sorted list box places an added item by its text.
    virtual int ListAdd(int id, const std::string& item) = 0;
    virtual int ListInsert(int id, int index, const std::string& item) = 0;
    virtual void ListDelete(int id, int index) = 0;
    virtual void ListReset(int id) = 0;
    virtual int ListCount(int id) = 0;
    virtual int ListCaret(int id) = 0;
    virtual std::string ListText(int id, int index) = 0;
    virtual void ListSetSelection(int id, int index) = 0;  // -1 clears it

    // Check boxes, radio buttons and bitmap buttons.
    virtual bool IsChecked(int id) = 0;
    virtual void SetChecked(int id, bool on) = 0;
    virtual void SetFace(int id, int bitmap) = 0;

    // Boxes and dialogs, owned by this dialog.
    virtual MbAnswer MessageBox(const MessageBoxRequest& request) = 0;
    // A box with the three buttons of request.buttons, the last the default
    // and the answer to Escape or the close box; the index of the one pressed.
    virtual int ChooseButton(const MessageBoxRequest& request) = 0;
    // A path; for OpenMulti the dialog's buffer as it fills it (folder, zero,
    // names each ended by a zero, one more zero), at most bufferChars long.
    // With chosenFilter, the index in request.filters of the filter in force
    // when the user pressed OK.
    virtual std::optional<std::string> FileDialog(const FileDialogRequest& request,
                                                  std::size_t* chosenFilter = nullptr) = 0;
    virtual int RunModal(int templateId, DialogController& controller) = 0;
    virtual void EndDialog(int result) = 0;

    // Feedback of long work.
    virtual void SetWaitCursor() = 0;
    virtual bool CreateProgressBar() = 0;  // control 1034, 10,260 400 x 14 pixels
    virtual void ProgressSetRange(int low, int high) = 0;
    virtual void ProgressSetStep(int step) = 0;
    virtual void ProgressSetPos(int pos) = 0;
    virtual void ProgressStepIt() = 0;
    virtual void Repaint() = 0;
    // Takes at most one waiting message for this window; a right click is
    // consumed and reported, anything else is dispatched.
    virtual PumpResult PumpOne() = 0;
    // A clock in milliseconds, for pacing the pump and the rate shown while
    // a transfer runs; only differences between two readings mean anything.
    virtual uint64_t Milliseconds() = 0;

    // The window and the process.
    virtual void CentreOnDesktop() = 0;
    virtual void SetIcons(int iconId) = 0;
    virtual void Sleep(unsigned milliseconds) = 0;
    // False when the shell could not open it (no program for its kind).
    virtual bool ShellOpen(const std::string& target) = 0;
    // The folder the program's own file lies in, with its separator at the
    // end: files shipped beside the program are found there whatever the
    // current folder is.
    virtual std::string ProgramFolder() = 0;
    virtual void ExitProcess(int code) = 0;
};

}  // namespace zxft
