#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "desktop/ShowOutcome.h"
#include "desktop/Browser.h"
#include "desktop/ShowMessage.h"
#include "desktop/BrowserIds.h"
#include "outcomes/ImportRoom.h"
#include "platform/ArchiveReader.h"
#include "zonari/ArchiveMembers.h"
#include "zonari/Import.h"
#include "zonari/ImportPlan.h"

namespace zxft {

using namespace browser;

namespace {

constexpr std::size_t kImportDialogChars = 1500;

// A member of an archive that cannot be had, as the box of a PC file that
// cannot be read (or is too long), under the member's name.
ImportResult RefusedMember(Msg why, const std::string& cause) {
    ImportResult r;
    r.refusal = why;
    r.cause = cause;
    return r;
}

}  // namespace

// The members of the archive at path that the import takes from a folder,
// in the archive's order, each as a picked file named "games.zip:rocket.tap";
// the rest is passed over without a word, as names of no kind are. Damage
// ends the archive with a box; the members before it stay. False when the
// volume failed. Each member imported goes into plan and counts in sources.
bool Browser::ImportArchive(UiHost& host, const std::string& path, const std::string& name,
                            ImportPlan& plan, std::size_t& sources) {
    auto show = [&](const ImportResult& r, const std::string& shown) {
        for (const std::string& stored : r.stored) host.ListAdd(kSelectedList, stored);
        ShowOutcome(host, ImportOutcome(s_, r, shown), kStatusLine);
        return !r.mediumFailed;
    };
    host.SetText(kStatusLine, name);
    OpenResult file = svc_.storage.Open(path, OpenMode::Read);
    std::string why = file.Cause();
    std::unique_ptr<ArchiveReader> archive = file ? OpenArchive(file.Take(), why) : nullptr;
    if (!archive) return show(RefusedMember(Msg::FileLoadError, why), path);
    const IoResult size = volume_.VolumeHandle ? volume_.VolumeHandle->Size() : IoResult::Refused(0, "");
    const uint64_t limit = LongestMemberFor(size.Ok() ? size.bytes : 0);
    using Verdict = ArchiveMemberRead::Verdict;
    ArchiveMemberRead m;
    bool broken = false;
    std::string cause;
    while (ReadNextMember(*archive, limit, m, broken, cause)) {
        const std::string shown = name + ":" + m.name;
        if (m.verdict == Verdict::TooLong) {
            if (!show(RefusedMember(Msg::TooLongFile, {}), shown)) return false;
            continue;
        }
        if (m.verdict == Verdict::Damaged) return show(RefusedMember(Msg::FileLoadError, m.cause), shown);
        if (m.verdict != Verdict::Import) continue;
        host.SetText(kStatusLine, m.fileName);
        MemberStorageProvider member(m.name, m.bytes);
        const ImportResult r = ImportOneFile(volume_, GeometryOf(s_), s_.Names, member, m.name, m.fileName);
        plan.Add(r);
        ++sources;
        if (!show(r, shown)) return false;
    }
    if (broken) return show(RefusedMember(Msg::FileLoadError, cause), path);
    return true;
}

void Browser::ImportFiles(UiHost& host) {
    if (RefusedReadOnly(host)) return;
    s_.Names.HeaderlessPrefix = host.GetText(kHeaderlessPrefix, 64).substr(0, 2);
    s_.Names.RenamePrefix = host.GetText(kRenamePrefix, 64).substr(0, 2);

    FileDialogRequest req;
    req.kind = FileDialogRequest::Kind::OpenMulti;
    req.filters = {{"ZX Files (*.scr;*.sna;*.tap;*.tzx;*.z80) *.bin",
                    "*.scr;*.sna;*.tap;*.tzx;*.z80;*.bin"},
                   {"All Files (*.*)", "*.*"},
                   {"Archives (*.zip;*.tar;*.tar.gz;*.tgz)", "*.zip;*.tar;*.tar.gz;*.tgz"}};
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
    std::size_t sources = 0;   // the files imported, an archive's members each one
    for (const auto& [path, name] : files) {
        if (IsArchiveName(name)) {
            if (!ImportArchive(host, path, name, plan, sources)) break;
            continue;
        }
        ++sources;
        host.SetText(kStatusLine, name);
        const ImportResult r = ImportOneFile(volume_, GeometryOf(s_), s_.Names, svc_.storage, path, name);
        for (const std::string& stored : r.stored) host.ListAdd(kSelectedList, stored);
        ShowOutcome(host, ImportOutcome(s_, r, path), kStatusLine);
        plan.Add(r);
        if (r.mediumFailed) break;
    }
    // Files of a collection refused one by one for room: the end box says
    // by how much each zonari fell short.
    if (sources > 1 && plan.RefusedForRoom()) {
        std::string lines;
        for (const ZonariRoom& row : plan.Table(volume_, GeometryOf(s_)))
            lines += (lines.empty() ? "" : "\n") + ImportRoomLine(row, volume_.Traits->SectorsPerKb);
        ShowMessageText(host, Msg::ImportRoomShort, MessageText(Msg::ImportRoomShort, {lines}));
    }
    RefreshCatalogue(host);
}

}  // namespace zxft
