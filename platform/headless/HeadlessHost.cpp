/*
 * Plays the person and the window for a DialogController, all in memory. Press, PickListItem and
 * Init call into the controller, which calls back through the UiHost methods; these change the map
 * of controls or append to the public records. Questions put to the user take the front of a
 * prepared queue, or a default when it is empty. A modal dialog runs on a child host that borrows
 * some of these queues and hands back what is left.
 */
#include "platform/headless/HeadlessHost.h"

#include <algorithm>

namespace zxft {

bool HeadlessHost::Init() { return controller_ ? controller_->OnInit(*this) : false; }

bool HeadlessHost::Press(int id, int code) {
    return controller_ ? controller_->OnCommand(*this, id, code) : false;
}

// Caret and selection are set before the command goes out, so a controller that reads ListCaret in
// its handler sees the new item.
bool HeadlessHost::PickListItem(int id, int index) {
    Control& c = controls_[id];
    c.caret = index;
    c.selection = index;
    return Press(id, kLbnSelChange);
}

void HeadlessHost::ClickRadio(int id, const std::vector<int>& group) {
    // The group may contain id itself, so everything is cleared first and id is switched on last.
    for (int other : group) controls_[other].checked = false;
    controls_[id].checked = true;
}

void HeadlessHost::SendDeviceChange() {
    if (controller_) controller_->OnDeviceChange(*this);
}

void HeadlessHost::SetText(int id, const std::string& text) { controls_[id].text = text; }

void HeadlessHost::Type(int id, const std::string& text) {
    // With a limit of 3, "abcd" becomes "abc". SetText does not look at the limit.
    const std::size_t limit = controls_[id].limit;
    controls_[id].text = limit == 0 ? text : text.substr(0, limit);
}

std::string HeadlessHost::GetText(int id, std::size_t maxChars) {
    const std::string& t = controls_[id].text;
    return t.substr(0, std::min(t.size(), maxChars));
}

int HeadlessHost::ListAdd(int id, const std::string& item) {
    auto& items = controls_[id].items;
    if (sorted_.count(id)) {
        // A sorted list box compares case-insensitively; the lines here
        // begin with digits and letters, where plain order agrees.
        auto at = std::upper_bound(items.begin(), items.end(), item);
        // upper_bound puts an item after its equals. Adding "20" to {"10", "30"} returns 1.
        return static_cast<int>(items.insert(at, item) - items.begin());
    }
    items.push_back(item);
    return static_cast<int>(items.size()) - 1;
}

int HeadlessHost::ListInsert(int id, int index, const std::string& item) {
    auto& items = controls_[id].items;
    // An index out of range, -1 included, appends; the caller gets the index really used.
    if (index < 0 || index > static_cast<int>(items.size())) index = static_cast<int>(items.size());
    items.insert(items.begin() + index, item);
    return index;
}

void HeadlessHost::ListDelete(int id, int index) {
    auto& items = controls_[id].items;
    if (index >= 0 && index < static_cast<int>(items.size())) items.erase(items.begin() + index);
}

void HeadlessHost::ListReset(int id) {
    Control& c = controls_[id];
    c.items.clear();
    c.caret = 0;
    c.selection = -1;
}

int HeadlessHost::ListCount(int id) { return static_cast<int>(controls_[id].items.size()); }

int HeadlessHost::ListCaret(int id) { return controls_[id].caret; }

std::string HeadlessHost::ListText(int id, int index) {
    auto& items = controls_[id].items;
    if (index < 0 || index >= static_cast<int>(items.size())) return {};
    return items[index];
}

void HeadlessHost::ListSetSelection(int id, int index) {
    Control& c = controls_[id];
    c.selection = index;
    // -1 takes the selection away but leaves the caret where it was.
    if (index >= 0) c.caret = index;
}

bool HeadlessHost::IsChecked(int id) { return controls_[id].checked; }

void HeadlessHost::SetChecked(int id, bool on) { controls_[id].checked = on; }

void HeadlessHost::SetFace(int id, int bitmap) {
    controls_[id].face = bitmap;
    faces.emplace_back(id, bitmap);
}

MbAnswer HeadlessHost::MessageBox(const MessageBoxRequest& request) {
    boxes.push_back(request);
    if (boxAnswers.empty()) return MbAnswer::Ok;
    const MbAnswer a = boxAnswers.front();
    boxAnswers.pop_front();
    return a;
}

int HeadlessHost::ChooseButton(const MessageBoxRequest& request) {
    boxes.push_back(request);
    const int last = static_cast<int>(request.buttons.size()) - 1;
    if (choiceAnswers.empty()) return last;
    const int a = choiceAnswers.front();
    choiceAnswers.pop_front();
    return a;
}

std::optional<std::string> HeadlessHost::FileDialog(const FileDialogRequest& request,
                                                    std::size_t* chosenFilter) {
    dialogs.push_back(request);
    // This return comes before the filter queue is touched, so a dialog without a prepared answer
    // uses up no filter.
    if (dialogAnswers.empty()) return std::nullopt;
    auto a = dialogAnswers.front();
    dialogAnswers.pop_front();
    // A filter is taken with the answer it goes with, also by a cancelled dialog.
    std::size_t filter = 0;
    if (!filterAnswers.empty()) {
        filter = filterAnswers.front();
        filterAnswers.pop_front();
    }
    if (chosenFilter && a) *chosenFilter = filter;
    return a;
}

int HeadlessHost::RunModal(int templateId, DialogController& controller) {
    modals.push_back(templateId);
    HeadlessHost child(&controller);
    // While the dialog runs, the swapped queues here are empty. An onModal that adds answers must
    // add them to child: the swap back replaces whatever was put here meanwhile.
    child.boxAnswers.swap(boxAnswers);
    child.dialogAnswers.swap(dialogAnswers);
    child.filterAnswers.swap(filterAnswers);
    if (onModal) {
        onModal(templateId, child, controller);
    } else {
        child.Init();
        // If OnInit has already ended the dialog, no cancel is sent and its result stands.
        if (!child.endResult) child.Press(kIdCancel);
    }
    // Answers the dialog did not take stay for the window that owns it.
    boxAnswers.swap(child.boxAnswers);
    dialogAnswers.swap(child.dialogAnswers);
    filterAnswers.swap(child.filterAnswers);
    boxes.insert(boxes.end(), child.boxes.begin(), child.boxes.end());
    return child.endResult.value_or(0);
}

void HeadlessHost::EndDialog(int result) { endResult = result; }

bool HeadlessHost::CreateProgressBar() {
    progressCreated = !failProgressBar;
    return progressCreated;
}

void HeadlessHost::ProgressSetPos(int pos) {
    progressPos = pos;
    progressSteps = 0;
}

void HeadlessHost::ProgressStepIt() {
    ++progressSteps;
    progressPos += progressStepSize;
    // Going past the high end wraps round: with range 0 to 100 and step 10, 95 goes to 105 and
    // then 5. Exactly 100 stays.
    if (progressPos > progressHigh) progressPos = progressLow + (progressPos - progressHigh);
}

PumpResult HeadlessHost::PumpOne() {
    // Counted on every call, whatever comes of it. A right click due now goes ahead of waiting
    // commands, which keep their place for the next call.
    const long n = pumps++;
    if (rightClickAtPump && *rightClickAtPump == n) return PumpResult::RightClick;
    if (!commandsDuringPump.empty()) {
        const int id = commandsDuringPump.front();
        // Taken off before Press, as the handler may itself pump and would otherwise get the same
        // command again.
        commandsDuringPump.pop_front();
        Press(id);
        return PumpResult::Dispatched;
    }
    return PumpResult::None;
}

std::string HeadlessHost::MultiSelectBuffer(const std::string& folder,
                                            const std::vector<std::string>& names) {
    std::string b;
    // One name gives a joined path and two NULs. Several give the folder, then each name, every
    // part closed by a NUL, and one more NUL at the end.
    if (names.size() == 1) {
        b = folder + "\\" + names[0];
        b.push_back('\0');
        b.push_back('\0');
        return b;
    }
    b = folder;
    b.push_back('\0');
    for (const auto& n : names) {
        b += n;
        b.push_back('\0');
    }
    b.push_back('\0');
    return b;
}

}  // namespace zxft
