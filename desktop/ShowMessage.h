// A message of the program's table shown as a box, for the three dialog
// controllers: the table's text, caption, icon and buttons.
#pragma once
#include <string>

#include "common/Messages.h"
#include "platform/UiHost.h"

namespace zxft {

// A message box from the table; caption replaces the table's where given.
inline MbAnswer ShowMessage(UiHost& host, Msg code, const std::string& caption = {},
                            bool ownerless = false) {
    const MsgText& m = MessageFor(code);
    MessageBoxRequest r;
    r.text = m.text;
    r.caption = caption.empty() ? m.caption : caption;
    r.icon = m.icon;
    r.okCancel = m.okCancel;
    r.ownerless = ownerless;
    return host.MessageBox(r);
}

// A box of the table with a text of the moment in place of the table's
// (a path, a size): caption, icon and buttons stay the table's.
inline MbAnswer ShowMessageText(UiHost& host, Msg code, const std::string& text) {
    const MsgText& m = MessageFor(code);
    MessageBoxRequest r;
    r.text = text;
    r.caption = m.caption;
    r.icon = m.icon;
    r.okCancel = m.okCancel;
    return host.MessageBox(r);
}

// A box of the program's own making, for a refusal whose text names what
// was wrong: caption and icon of "File open failed.".
inline void ShowRefusal(UiHost& host, const std::string& text) {
    const MsgText& m = MessageFor(Msg::FileOpenFailed);
    MessageBoxRequest r;
    r.text = text;
    r.caption = m.caption;
    r.icon = m.icon;
    host.MessageBox(r);
}

}  // namespace zxft
