// A message of the program's table shown as a box, for the three dialog
// controllers: the table's text, caption, icon and buttons.
#pragma once
#include <string>

#include "common/Messages.h"
#include "platform/UiHost.h"

namespace zxft {

// The box of a message of the table: its text, caption, icon and buttons,
// with a text or caption of the moment (a path, a name) in place of the
// table's where given. Every box the desktop shows is built here.
inline MessageBoxRequest BoxFor(Msg code, const std::string& text = {},
                                const std::string& caption = {}) {
    const MsgText& m = MessageFor(code);
    MessageBoxRequest r;
    r.text = text.empty() ? m.text : text;
    r.caption = caption.empty() ? m.caption : caption;
    r.icon = m.icon;
    r.okCancel = m.okCancel;
    return r;
}

// A message box from the table; caption replaces the table's where given.
inline MbAnswer ShowMessage(UiHost& host, Msg code, const std::string& caption = {},
                            bool ownerless = false) {
    MessageBoxRequest r = BoxFor(code, {}, caption);
    r.ownerless = ownerless;
    return host.MessageBox(r);
}

// A box of the table with a text of the moment in place of the table's
// (a path, a size): caption, icon and buttons stay the table's.
inline MbAnswer ShowMessageText(UiHost& host, Msg code, const std::string& text) {
    return host.MessageBox(BoxFor(code, text));
}

// A box of the program's own making, for a refusal whose text names what
// was wrong: caption and icon of "File open failed.".
inline void ShowRefusal(UiHost& host, const std::string& text) {
    host.MessageBox(BoxFor(Msg::FileOpenFailed, text));
}

}  // namespace zxft
