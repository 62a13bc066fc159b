// The core's outcomes as the desktop program shows them, for the three
// dialog controllers: the status line's new text, then the boxes in order;
// and the data-loss questions, asked in order.
#pragma once
#include <vector>

#include "desktop/ShowMessage.h"
#include "outcomes/Outcomes.h"

namespace zxft {

// One notice as its box: the table's text, or the notice's own under the
// code's caption and icon.
inline void ShowNotice(UiHost& host, const Notice& n) {
    host.MessageBox(BoxFor(n.code, n.text, n.caption));
}

// The boxes alone, for a dialog without a status line.
inline void ShowOutcome(UiHost& host, const Outcome& o) {
    for (const Notice& n : o.notices)
        if (!n.lineOnly) ShowNotice(host, n);
}

inline void ShowOutcome(UiHost& host, const Outcome& o, int statusLine) {
    if (o.status) host.SetText(statusLine, *o.status);
    ShowOutcome(host, o);
}

// True when every question was answered OK; the first Cancel ends the asking.
inline bool AskAll(UiHost& host, const std::vector<Msg>& questions) {
    for (Msg q : questions)
        if (ShowMessage(host, q) != MbAnswer::Ok) return false;
    return true;
}

}  // namespace zxft
