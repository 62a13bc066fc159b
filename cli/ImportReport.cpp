#include "cli/ImportReport.h"

#include <iostream>
#include <memory>

#include "cli/Cli.h"
#include "cli/Json.h"
#include "cli/OpenFailure.h"
#include "common/Letters.h"
#include "common/ZxCharset.h"
#include "outcomes/ImportRoom.h"
#include "platform/CompressedStorage.h"
#include "platform/OverlayStorage.h"

namespace zxft::cli {

namespace {

// The words of each notice of an outcome, as its line on stderr gives them.
std::vector<std::string> NoticeTexts(const Outcome& o) {
    std::vector<std::string> texts;
    for (const Notice& n : o.notices) {
        const MsgText& m = MessageFor(n.code);
        const std::string text = n.text.empty() ? m.text : n.text;
        const std::string caption = n.caption.empty() ? m.caption : n.caption;
        const std::string box = caption + ": " + text.substr(0, text.find('\n'));
        texts.push_back(n.detail.empty() ? box : n.detail + " (" + box + ")");
    }
    return texts;
}

std::string Letter(int zonari) { return JsonString(std::string(1, ZonariLetter(zonari))); }

}  // namespace

bool StartRehearsal(Context& ctx) {
    Volume& v = ctx.volume;
    const std::string& path = ctx.state.SourcePath;
    if (!CompressedRefusal(path, OpenMode::ReadWrite).empty()) {
        ctx.targetFailure = VolumeOpenFailed(path, OpenMode::ReadWrite, "");
        v.Close();
        return false;
    }
    // A drive's end is fixed; an image file would grow under a write past it.
    // Its pages are the volume's sectors as they lie in the file or on the
    // drive, so a sector written whole is kept without a read.
    if (v.VolumeHandle)
        v.VolumeHandle = std::make_unique<OverlayStorage>(std::move(v.VolumeHandle), v.OnDrive, v.ImageOffset,
                                                          v.Traits->StoredSectorSize);
    return true;
}

void ImportReport::Passed(const std::string& path, const std::string& why) {
    ++fileCount_;
    if (!json_) return;
    files_ << (files_.tellp() > 0 ? "," : "") << "\n  {\"path\":" << JsonString(path, Spaces::Kept)
           << ",\"stored\":[],\"refused\":true,\"notes\":[" << JsonString(why) << "]}";
}

void ImportReport::File(const std::string& path, const ImportResult& r, const Outcome& o) {
    ++fileCount_;
    plan_.Add(r);
    if (!json_) return;
    std::string notes;
    for (const std::string& t : NoticeTexts(o)) notes += (notes.empty() ? "" : ",") + JsonString(t);
    files_ << (files_.tellp() > 0 ? "," : "") << "\n  {\"path\":" << JsonString(path, Spaces::Kept)
           << ",\"stored\":[";
    for (std::size_t i = 0; i < r.placed.size(); ++i) {
        const PlacedFile& f = r.placed[i];
        files_ << (i ? "," : "") << "{\"zonari\":" << Letter(f.zonari)
               << ",\"name\":" << JsonString(ZxToUtf8(f.name))
               << ",\"cameAs\":" << JsonString(ZxToUtf8(f.cameAs)) << ",\"type\":" << int{f.type}
               << ",\"sectors\":" << f.sectors << "}";
    }
    files_ << "],\"refused\":" << (r.refusal ? "true" : "false") << ",\"notes\":[" << notes << "]}";
}

void ImportReport::Finish(Volume& v, const CylinderGeometry& g) {
    const uint32_t perKb = v.Traits->SectorsPerKb;
    if (!json_) {
        // One file refused tells its cause on its own; a collection is
        // told by zonari, and a rehearsal always is.
        if (!dryRun_ && !(fileCount_ > 1 && plan_.RefusedForRoom())) return;
        if (!v.IsOpen()) return;
        const std::vector<ZonariRoom> rows = plan_.Table(v, g);
        if (rows.empty()) return;
        for (const std::string& line : ImportRoomTable(rows, perKb)) std::cout << line << "\n";
        std::cout.flush();
        return;
    }
    const std::vector<ZonariRoom> rows = v.IsOpen() ? plan_.Table(v, g) : std::vector<ZonariRoom>{};
    std::cout << "{\"dryRun\":" << (dryRun_ ? "true" : "false") << ",\"files\":[" << files_.str()
              << "],\n \"zonaris\":[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ZonariRoom& z = rows[i];
        const auto known = [&](uint64_t n) { return z.unknown ? std::string("null") : std::to_string(n); };
        std::cout << (i ? "," : "") << "\n  {\"zonari\":" << Letter(z.zonari) << ",\"files\":" << z.files
                  << ",\"refused\":" << z.refused << ",\"sectorsNeeded\":" << z.sectorsNeeded
                  << ",\"sectorsFree\":" << known(z.sectorsFree) << ",\"slotsFree\":" << known(z.slotsFree)
                  << ",\"fits\":" << (z.Fits() ? "true" : "false")
                  << ",\"shortKB\":" << KbRoundedUp(z.SectorsShort(), perKb)
                  << ",\"shortSlots\":" << z.SlotsShort()
                  << ",\"verdict\":" << JsonString(RoomVerdict(z, perKb)) << "}";
    }
    std::cout << "]}" << std::endl;
}

}  // namespace zxft::cli
