// The UI host in memory, for tests and for running a controller without a
// window. Controls hold texts and items; message boxes and file dialogs
// answer from queues the test fills; everything shown is recorded.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/UiHost.h"

namespace zxft {

class HeadlessHost : public UiHost {
public:
    struct Control {
        std::string text;
        std::vector<std::string> items;
        int caret = 0;
        int selection = -1;
        bool checked = false;
        int face = 0;
        std::size_t limit = 0;   // LimitText's; 0 while none was set
    };

    explicit HeadlessHost(DialogController* controller = nullptr) : controller_(controller) {}

    // --- driving the controller as a person would
    void Attach(DialogController* controller) { controller_ = controller; }
    bool Init();
    bool Press(int id, int code = 0);
    // Selects item index of a list box and sends LBN_SELCHANGE.
    bool PickListItem(int id, int index);
    // An automatic radio button: this one on, the others of its group off.
    void ClickRadio(int id, const std::vector<int>& group);
    void SendDeviceChange();
    // Text typed into an edit: what its limit lets in.
    void Type(int id, const std::string& text);

    // --- what the test prepares
    void MarkSorted(int id) { sorted_.insert(id); }
    std::deque<MbAnswer> boxAnswers;                      // default: Ok
    std::deque<int> choiceAnswers;                        // default: the last button
    std::deque<std::optional<std::string>> dialogAnswers; // default: cancelled
    std::deque<std::size_t> filterAnswers;                // default: the first filter
    bool failProgressBar = false;
    bool shellFails = false;  // ShellOpen finds no program for what it opens
    // Called for each modal dialog with a host of its own. When unset, the
    // dialog is initialised and closed with IDCANCEL.
    std::function<void(int templateId, HeadlessHost& child, DialogController& c)> onModal;
    // Right click taken by the PumpOne call of this number (0 = the first).
    std::optional<long> rightClickAtPump;
    // Commands that arrive while a pump runs (a click on another button).
    std::deque<int> commandsDuringPump;
    // The clock: each reading moves it on by clockStepMs, so that by default
    // a few milliseconds pass between two steps of a transfer, as on a slow
    // machine, and every step may take a message.
    uint64_t clockMs = 0;
    uint64_t clockStepMs = 10;

    // --- what the test reads
    Control& control(int id) { return controls_[id]; }
    const std::string& text(int id) { return controls_[id].text; }
    std::vector<std::string>& items(int id) { return controls_[id].items; }
    std::vector<MessageBoxRequest> boxes;
    std::vector<FileDialogRequest> dialogs;
    std::vector<std::pair<int, int>> faces;  // (control, bitmap) in order
    std::vector<int> modals;                 // template ids run
    std::vector<std::string> shellOpened;
    std::string programFolder;   // what ProgramFolder answers ("" : the current folder)
    std::optional<int> endResult;
    std::optional<int> exitCode;
    bool progressCreated = false;
    int progressLow = 0, progressHigh = 100, progressStepSize = 10;
    int progressPos = 0;
    int progressSteps = 0;   // PBM_STEPIT calls since the last SetPos
    int waitCursors = 0;
    int repaints = 0;
    long pumps = 0;
    unsigned sleptMs = 0;
    bool centred = false;
    int iconId = 0;

    // --- UiHost
    void SetText(int id, const std::string& text) override;
    std::string GetText(int id, std::size_t maxChars) override;
    void LimitText(int id, std::size_t maxChars) override { controls_[id].limit = maxChars; }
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
    void SetWaitCursor() override { ++waitCursors; }
    bool CreateProgressBar() override;
    void ProgressSetRange(int low, int high) override { progressLow = low; progressHigh = high; }
    void ProgressSetStep(int step) override { progressStepSize = step; }
    void ProgressSetPos(int pos) override;
    void ProgressStepIt() override;
    void Repaint() override { ++repaints; }
    PumpResult PumpOne() override;
    uint64_t Milliseconds() override {
        const uint64_t now = clockMs;
        clockMs += clockStepMs;
        return now;
    }
    void CentreOnDesktop() override { centred = true; }
    void SetIcons(int id) override { iconId = id; }
    void Sleep(unsigned ms) override { sleptMs += ms; }
    bool ShellOpen(const std::string& target) override {
        shellOpened.push_back(target);
        return !shellFails;
    }
    std::string ProgramFolder() override { return programFolder; }
    void ExitProcess(int code) override { exitCode = code; }

    // The buffer an explorer-style multi-select dialog returns.
    static std::string MultiSelectBuffer(const std::string& folder,
                                         const std::vector<std::string>& names);

private:
    DialogController* controller_ = nullptr;
    std::map<int, Control> controls_;
    std::set<int> sorted_;
};

}  // namespace zxft
