// zxft ls: the browser's zonari list, or one zonari's catalogue and usage.
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/Cli.h"
#include "cli/VolumeUseLine.h"
#include "cli/OpenFailure.h"
#include "cli/Selection.h"
#include "cli/Json.h"
#include "common/Letters.h"
#include "common/ZxCharset.h"
#include "zonari/Catalogue.h"
#include "zonari/CatalogueListing.h"
#include "zonari/CatalogueMatch.h"
#include "zonari/VolumeFormat.h"
#include "zonari/VolumeOpen.h"
#include "zonari/UsedSectors.h"
#include "zonari/ZonariBounds.h"

namespace zxft::cli {

namespace {

// Names come from the medium and may hold ZX control codes (colours,
// cursor moves) and bytes of the upper half; sent raw they would drive the
// terminal or break its UTF-8. Each byte is shown as the ZX character it
// is, '?' where there is none (the desktop list box shows a box there).
std::string Printable(const std::string& line) { return ZxToUtf8(line); }

std::string Bytes(const uint8_t* p, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(p), n);
}

void PrintZonarisJson(const AppState& s, const Volume& v, const std::optional<VolumeUse>& use) {
    std::cout << "{\"zonaris\":[";
    for (int i = 0; i < kZonariCount; ++i) {
        const ZonariEntry e = TableEntry(v, i);
        const std::string letter(1, static_cast<char>(e.Letter));
        std::cout << (i ? "," : "") << "\n  {\"letter\":" << JsonString(ZxToUtf8(letter))
                  << ",\"sizeKB\":" << e.SizeSectors / KbDivisor(s.ImageFormat)
                  << ",\"startCylinder\":" << e.StartCylinder
                  << ",\"catSectors\":" << static_cast<int>(e.CatSectors)
                  << ",\"sizeSectors\":" << e.SizeSectors << "}";
    }
    std::cout << "\n]" << (use ? UsedByVolumeJson(*use) : "") << "}" << std::endl;
}

void PrintCatalogueJson(const AppState& s, const Volume& v, int zonari) {
    const uint8_t* cat = v.CatBuffer.data();
    const CatalogueSlots slots = LoadedSlots(v, zonari);
    const std::size_t count = slots.Used();
    std::cout << "{\"zonari\":\"" << ZonariLetter(zonari) << "\",\"entries\":[";
    for (std::size_t k = 0; k < count; ++k) {
        const CatEntry e = slots.Entry(k);
        std::cout << (k ? "," : "") << "\n  {\"slot\":" << k
                  << ",\"name\":" << JsonString(ZxToUtf8(Bytes(e.Name.data(), e.Name.size())))
                  << ",\"type\":" << static_cast<int>(e.Type) << ",\"length\":" << e.Length
                  << ",\"param1\":" << e.Param1 << ",\"param2\":" << e.Param2
                  << ",\"fileStart\":" << e.FileStart
                  << ",\"fileSectors\":" << static_cast<int>(e.FileSectors)
                  << ",\"registerAddress\":" << e.RegisterAddress << "}";
    }
    const CatalogueUsage u = UsageOf(cat, s.ImageFormat);
    std::cout << (count ? "\n" : "") << "],\"usage\":{\"usedKB\":" << u.usedKb
              << ",\"freeKB\":" << u.freeKb << ",\"usedSectors\":" << u.usedSectors
              << ",\"freeSectors\":" << u.freeSectors << "}}" << std::endl;
}

}  // namespace

int CmdLs(Context& ctx) {
    const auto& pos = ctx.args.operands;
    int zonari = -1;
    if (pos.size() == 2) {
        char c = pos[1].size() == 1 ? pos[1][0] : '\0';
        zonari = ZonariIndexIgnoringCase(c);
        if (zonari < 0) return Usage("'" + pos[1] + "' is no zonari letter or digit");
    }
    const bool json = ctx.args.json;
    TargetInfo info;
    if (!OpenTarget(ctx, pos[0], &info) || GeometryRefused(ctx, info)) return ctx.targetFailure;
    AppState& s = ctx.state;
    Volume& v = ctx.volume;
    bool whole = true;
    std::string refusal, notVolume;
    VolumeOpenRequest request;
    request.mode = OpenMode::Read;
    request.tableComplete = &whole;
    request.refusal = &refusal;
    request.notVolume = &notVolume;
    if (!OpenVolume(v, s, *ctx.services, request)) {
        if (!notVolume.empty()) return Failed(NotAVolumeLine(notVolume));
        if (!refusal.empty()) return ReportRefusal(s.SourcePath, refusal);
        // The box says nothing of the file: the line names it and why.
        return VolumeOpenFailed(s.SourcePath, OpenMode::Read, v.FailureCause);
    }
    const bool tableWhole = whole;

    if (zonari < 0) {
        // What the volume uses, once its table has come whole.
        std::optional<VolumeUse> use;
        if (tableWhole) use = UsedVolumeSectors(v, GeometryOf(s));
        if (use && use->readFailed) {
            v.Close();
            return FailedUseRead(s, *use);
        }
        if (json) {
            PrintZonarisJson(s, v, use);
        } else {
            for (int i = 0; i < kZonariCount; ++i)
                std::cout << Printable(ZonariLine(v, i, s.ImageFormat)) << "\n";
            if (use) std::cout << UsedByVolumeLine(*use) << "\n";
        }
    } else {
        whole = LoadCatalogue(v, GeometryOf(s), zonari) && whole;
        if (json) {
            PrintCatalogueJson(s, v, zonari);
        } else {
            for (const std::string& line : CatalogueLines(v, zonari)) std::cout << Printable(line) << "\n";
            std::cout << UsageLine(v.CatBuffer.data(), s.ImageFormat) << "\n";
        }
    }
    std::cout.flush();
    v.Close();
    // The browser shows a short read as zeros and says nothing; a script
    // must learn that what it was given is not what the medium holds.
    if (!whole) {
        return FailedWith(zonari < 0 || !tableWhole ? TableUnreadText(s, v) : CatalogueUnreadText(s, v, zonari),
                          Msg::VolumeReadFailed);
    }
    // Sectors that are not the catalogue the table points at: most often a
    // RAW image or a card read with another geometry than it was made with.
    if (zonari >= 0) {
        if (const auto m = CheckCatalogueHeader(v, zonari))
            return Failed(CatalogueMismatchText(*m) + ": the geometry " + std::to_string(s.Cylinders) +
                          "/" + std::to_string(s.Heads) + "/" + std::to_string(s.SectorsPerTrack) +
                          " is probably not the one the volume was made with (try zxft guess " +
                          pos[0] + ", or give --chs C/H/S)");
        // What lies inside the zonari is listed; the damage that makes
        // import and erase refuse it is told, as they tell it.
        // (A zonari of no cylinders holds nothing and is listed as empty.)
        auto fault = TableFault(v, GeometryOf(s), zonari);
        if (!fault) fault = CatalogueFault(v, zonari);
        if (fault && TableEntry(v, zonari).SizeSectors != 0) return ReportText(MessageFor(Msg::ZonariDamaged).caption, *fault);
    }
    return kExitOk;
}

}  // namespace zxft::cli
