#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "desktop/ShowOutcome.h"
#include "desktop/Browser.h"
#include "desktop/ShowMessage.h"
#include "desktop/BrowserIds.h"
#include "outcomes/ImportRoom.h"
#include "zonari/Import.h"
#include "zonari/ImportPlan.h"

namespace zxft {

using namespace browser;

namespace {

constexpr std::size_t kImportDialogChars = 1500;

}  // namespace

void Browser::ImportFiles(UiHost& host) {
    if (RefusedReadOnly(host)) return;
    s_.Names.HeaderlessPrefix = host.GetText(kHeaderlessPrefix, 64).substr(0, 2);
    s_.Names.RenamePrefix = host.GetText(kRenamePrefix, 64).substr(0, 2);

    FileDialogRequest req;
    req.kind = FileDialogRequest::Kind::OpenMulti;
    req.filters = {{"ZX Files (*.scr;*.sna;*.tap;*.tzx;*.z80) *.bin",
                    "*.scr;*.sna;*.tap;*.tzx;*.z80;*.bin"},
                   {"All Files (*.*)", "*.*"}};
    req.mustExist = true;
    req.hideReadOnly = true;
    req.bufferChars = kImportDialogChars;
    const std::optional<std::string> answer = host.FileDialog(req);
    if (!answer) return;
    BrowserWriteClaim writing(*this, host);
    if (!writing.Held()) return;

    host.Repaint();
    host.ListReset(kSelectedList);
    s_.Browser.SelectionCount = 0;
    s_.Browser.ClearOnNextPick = true;

    // The buffer: one full path and two zeros, or the folder, a zero, each
    // name and a zero, and one more zero. The walk never passes the
    // dialog's buffer, whatever the host hands back.
    const std::string buffer = answer->substr(0, std::min(answer->size(), kImportDialogChars));
    auto field = [&](std::size_t from) {
        const std::size_t zero = buffer.find('\0', from);
        return buffer.substr(from, zero == std::string::npos ? std::string::npos : zero - from);
    };
    std::vector<std::pair<std::string, std::string>> files;  // (full path, name)
    const std::string first = field(0);
    std::size_t pos = first.size() + 1;
    if (pos >= buffer.size() || buffer[pos] == '\0') {
        const std::size_t slash = first.find_last_of('\\');
        files.emplace_back(first, slash == std::string::npos ? first : first.substr(slash + 1));
    } else {
        while (pos < buffer.size() && buffer[pos] != '\0') {
            const std::string name = field(pos);
            files.emplace_back(first + "\\" + name, name);
            pos += name.size() + 1;
        }
    }

    ImportPlan plan;
    for (const auto& [path, name] : files) {
        host.SetText(kStatusLine, name);
        const ImportResult r = ImportOneFile(volume_, GeometryOf(s_), s_.Names, svc_.storage, path, name);
        for (const std::string& stored : r.stored) host.ListAdd(kSelectedList, stored);
        ShowOutcome(host, ImportOutcome(s_, r, path), kStatusLine);
        plan.Add(r);
        if (r.mediumFailed) break;
    }
    // Files of a collection refused one by one for room: the end box says
    // by how much each zonari fell short.
    if (files.size() > 1 && plan.RefusedForRoom()) {
        std::string lines;
        for (const ZonariRoom& row : plan.Table(volume_, GeometryOf(s_)))
            lines += (lines.empty() ? "" : "\n") + ImportRoomLine(row, volume_.Traits->SectorsPerKb);
        ShowMessageText(host, Msg::ImportRoomShort, MessageText(Msg::ImportRoomShort, {lines}));
    }
    RefreshCatalogue(host);
}

}  // namespace zxft
