#include "outcomes/Outcomes.h"

#include "common/Letters.h"
#include "common/SizeText.h"

namespace zxft {

namespace {

std::string Sectors(const TransferResult& r) {
    return std::to_string(r.sectors) + " of " + std::to_string(r.requested) + " sectors";
}

// A transfer of the used sectors only counts what it really moved, of the
// range those lie in.
std::string UsedEndText(const char* verb, const TransferResult& r) {
    return std::string(verb) + " " + SizeText(uint64_t{r.sectors} * 512) + " of " +
           SizeText(r.span * 512) + ": the used sectors";
}

std::string EndText(TransferKind kind, const TransferResult& r) {
    if (r.usedOnly) {
        switch (kind) {
            case TransferKind::Read: return UsedEndText("Read", r);
            case TransferKind::Write: return UsedEndText("Wrote", r);
            case TransferKind::Convert: return UsedEndText("Converted", r);
            case TransferKind::Create: break;
        }
    }
    switch (kind) {
        case TransferKind::Read: return ReadEndText(r);
        case TransferKind::Write: return WriteEndText(r);
        case TransferKind::Convert: return ConvertEndText(r);
        case TransferKind::Create: return CreateEndText(r);
    }
    return {};
}

// The words for a volume operation's failed read or write.
std::string VolumeDetail(const AppState& s, const char* verb, const std::string& cause) {
    return CannotText(verb, s.SourcePath, cause);
}

}  // namespace

Outcome& Outcome::Add(Notice notice) {
    if (MessageFor(notice.code).icon != MbIcon::None) failed = true;
    notices.push_back(std::move(notice));
    return *this;
}

std::string CannotText(const std::string& verb, const std::string& subject,
                       const std::string& cause) {
    std::string t = "cannot " + verb + " " + subject;
    if (!cause.empty()) t += ": " + cause;
    return t;
}

Outcome UsedRefusalOutcome(const std::string& refusal) {
    Outcome o;
    o.Add({.code = Msg::UsedNeedsVolume, .text = MessageText(Msg::UsedNeedsVolume, {refusal})});
    return o;
}

Outcome TransferOutcome(TransferKind kind, const TransferResult& r, const std::string& source,
                        const std::string& target) {
    Outcome o;
    const Msg targetFailed = kind == TransferKind::Write ? Msg::WriteToDriveFailed
                                                         : Msg::SaveFileFailed;
    switch (r.end) {
        case TransferEnd::DriveOpenFailed:
            o.Add({.code = Msg::AccessDeniedError,
                   .detail = CannotText("open", kind == TransferKind::Write ? target : source,
                                        r.cause)});
            o.Add({targetFailed});
            return o;
        case TransferEnd::ImageOpenFailed:
            o.Add({.code = kind == TransferKind::Convert ? Msg::FileOpenError
                                                         : Msg::WriteToDriveFailed,
                   .detail = CannotText("open", source, r.cause)});
            return o;
        case TransferEnd::ImageCreateFailed:
            // The desktop program's convert and create end here in silence.
            o.Add({.code = Msg::SaveFileFailed,
                   .detail = CannotText("create", target, r.cause),
                   .lineOnly = kind != TransferKind::Read});
            return o;
        case TransferEnd::GeometryTooLarge:
            o.Add({Msg::GeometryTooLarge});
            return o;
        case TransferEnd::GeometryUnusable:
            o.Add({Msg::GeometryUnusable});
            return o;
        case TransferEnd::DoesNotFit:
            o.Add({.code = Msg::ImageDoesNotFit, .text = DoesNotFitText(r)});
            return o;
        case TransferEnd::ImageHeaderRefused:
            // The image read from: the source of a convert and of a write.
            o.Add({.code = Msg::FileOpenFailed, .text = source + ": " + r.refusal});
            return o;
        case TransferEnd::SameFile:
            o.Add({.code = Msg::SameSourceAndTarget,
                   .detail = source + " and " + target + " are one file"});
            return o;
        case TransferEnd::StartPastEnd:
            o.Add({.code = Msg::StartPastSourceEnd,
                   .text = MessageText(Msg::StartPastSourceEnd,
                                       {std::to_string(r.firstSector), source,
                                        std::to_string(r.sourceSectors),
                                        std::to_string(r.sourceBytes)})});
            return o;
        default: break;
    }
    o.status = EndText(kind, r);
    if (r.TargetShort()) {
        o.Add({.code = targetFailed, .detail = CannotText("write", target, r.cause)});
    } else if (r.end == TransferEnd::ReadFailed) {
        // Where the read stopped, and how to read past it.
        const std::string at = " at sector " + std::to_string(r.failedSector);
        o.Add({.code = Msg::TransferReadFailed,
               .text = "Read failed" + at + ": the transfer ended early.",
               .detail = CannotText("read", source + at, r.cause)});
        if (kind == TransferKind::Read)
            o.remarks.push_back("zxft read --rescue MAPFILE reads past sectors that cannot be read");
    } else if (r.end == TransferEnd::Stopped) {
        o.remarks.push_back("interrupted after " + Sectors(r));
        o.failed = true;
    } else if (r.end == TransferEnd::SourceEnded && kind != TransferKind::Convert) {
        // A convert copies the image to its end; a read was asked for more.
        o.remarks.push_back("the source ended after " + Sectors(r));
        o.failed = true;
    }
    // A new image that did not get all it was to hold is no copy to trust:
    // one cut by a failure is not kept at all (a file it was to replace
    // stays as it was), one the user stopped or whose source ended is.
    if (o.failed && kind != TransferKind::Write) {
        if (r.end == TransferEnd::ReadFailed || r.TargetShort())
            o.remarks.push_back(target + " was not written: it would hold only " + Sectors(r));
        else
            o.remarks.push_back(target + " is incomplete: it holds " + Sectors(r));
    }
    return o;
}

std::string LostLine(const LostItem& item) {
    const std::string zonari(1, item.letter ? item.letter : ZonariLetter(item.zonari));
    switch (item.kind) {
        case LostItem::Kind::Table:
            return "zonari table unreadable: no zonari can be found";
        case LostItem::Kind::Catalogue:
            return "zonari " + zonari + ": catalogue sector " + std::to_string(item.sector) +
                   " unreadable: its files cannot be listed";
        case LostItem::Kind::File: break;
    }
    const char* kind = item.snapshot ? "snapshot"
                       : item.type == 0 ? "program"
                       : item.type == 1 ? "number array"
                       : item.type == 2 ? "character array"
                                        : "bytes";
    return zonari + ":" + item.name + " (" + kind + "): " + std::to_string(item.badSectors) + " of " +
           std::to_string(item.sectors) + " sectors unreadable";
}

Outcome RescueOutcome(const RescueResult& r, const std::vector<LostItem>& lost,
                      const std::string& source, const std::string& image, const std::string& map) {
    switch (r.mapProblem) {
        case RescueMapProblem::None: break;
        case RescueMapProblem::Unreadable:
        case RescueMapProblem::NotAMap:
            return Outcome{}.Add({.code = Msg::RescueMapRefused,
                                  .detail = CannotText("read the map", map, r.mapCause)});
        case RescueMapProblem::NoImage:
            return Outcome{}.Add({.code = Msg::RescueMapRefused,
                                  .detail = map + " belongs to an image, but " + image +
                                            " is not there: give the image it was made with"});
        case RescueMapProblem::WriteFailed: {
            Outcome o;
            o.status = ReadEndText(r.transfer);
            o.Add({.code = Msg::RescueMapRefused, .detail = CannotText("write", map, r.mapCause)});
            return o;
        }
    }
    if (r.transfer.end != TransferEnd::Complete && r.transfer.end != TransferEnd::Stopped)
        return TransferOutcome(TransferKind::Read, r.transfer, source, image);
    Outcome o;
    o.status = ReadEndText(r.transfer);
    if (r.transfer.end == TransferEnd::Stopped) {
        o.remarks.push_back("interrupted: run the same command again to go on from " + map);
        o.failed = true;
        return o;
    }
    const uint64_t bad = r.BadSectors();
    if (bad == 0) return o;
    std::string report;
    for (const auto& item : lost) report += LostLine(item) + "\n";
    report += std::to_string(bad) + " sectors unreadable (zeros in " + image + "), marked bad in " + map;
    o.Add({.code = Msg::RescueSectorsBad, .text = report});
    return o;
}

std::string TransferStartText(TransferKind kind) {
    switch (kind) {
        case TransferKind::Read: return "Reading from drive... Right click to abort";
        case TransferKind::Write: return "Writing to drive... Right click to abort ";
        case TransferKind::Convert: return "File conversion... Right click to abort";
        case TransferKind::Create: return "Creating image file...";
    }
    return {};
}

std::string ReadEndText(const TransferResult& r) {
    return std::to_string(r.sectors) + " sectors copied from drive into file of " +
           std::to_string(r.bytes + r.headerBytes) + " bytes.";
}

std::string WriteEndText(const TransferResult& r) {
    return std::to_string(r.bytes) + " bytes (" + std::to_string(r.sectors) +
           " sectors ) written to drive.";
}

std::string ConvertEndText(const TransferResult& r) {
    return std::to_string(r.sectors) + " sectors copied from img. file into file of " +
           std::to_string(r.bytes + r.headerBytes) + " bytes.";
}

std::string ProgressText(uint64_t doneSectors, uint64_t totalSectors, uint64_t elapsedMs) {
    const uint64_t percent = totalSectors == 0 ? 100 : doneSectors * 100 / totalSectors;
    const uint64_t done = doneSectors * 512, total = totalSectors * 512;
    // Below 10 MB a count of MB would say little.
    const bool kb = total < 10'000'000;
    const uint64_t unit = kb ? 1000 : 1'000'000;
    std::string text = std::to_string(percent) + "% - " + std::to_string(done / unit) + " of " +
                       std::to_string(total / unit) + (kb ? " KB" : " MB");
    // Over less than a quarter of a second a rate says little.
    if (elapsedMs >= 250) {
        const uint64_t perSecond = done * 1000 / elapsedMs;
        text += perSecond >= 1'000'000 ? ", " + std::to_string(perSecond / 1'000'000) + " MB/s"
                                       : ", " + std::to_string(perSecond / 1000) + " KB/s";
    }
    return text;
}

std::string CreateEndText(const TransferResult& r) {
    return "Image file of " + std::to_string(r.bytes + r.headerBytes) + " bytes created.";
}

std::string DoesNotFitText(const TransferResult& r) {
    const uint64_t end = r.firstSector + r.requested;
    std::string text = "The image does not fit the drive: writing " + std::to_string(r.requested) +
                       " sectors";
    if (r.firstSector) text += " from sector " + std::to_string(r.firstSector);
    return text + " needs " + std::to_string(end) + " sectors (" + std::to_string(end * 512) +
           " bytes), the drive holds " + std::to_string(r.targetSectors) + " sectors (" +
           std::to_string(r.targetSectors * 512) + " bytes). Nothing was written.";
}

Outcome FormatOverruledOutcome(const std::string& path, int32_t headerKind) {
    // The file's own name, as the user picked it: the folder says nothing here.
    const std::size_t cut = path.find_last_of("\\/");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    // The kind as the button that shows it is labelled.
    const std::string kind = headerKind == kFormatHdf256 ? "HDF 256" : "HDF";
    Outcome o;
    o.Add({.code = Msg::FormatNamedByHeader,
           .text = MessageText(Msg::FormatNamedByHeader, {name, kind})});
    return o;
}

std::vector<Msg> DataLossQuestions(const AppState& s, DataLossRisk risk) {
    std::vector<Msg> q;
    if (risk == DataLossRisk::MediumWrite) q.push_back(Msg::AreYouSure);
    if (IsProbablyPcDisk(s, s.SourceIndex)) q.push_back(Msg::ProbablyPcDisk);
    return q;
}

namespace {
std::string Printed(const std::string& name);
}  // namespace

Outcome EraseStepOutcome(const AppState& s, const EraseStep& step, const SelectionItem& pick) {
    Outcome o;
    switch (step.outcome) {
        case EraseOutcome::Erased: break;
        case EraseOutcome::NotLast: o.Add({.code = Msg::NotLastFile, .caption = step.name}); break;
        case EraseOutcome::ReadFailed:
            o.Add({.code = Msg::VolumeReadFailed, .detail = VolumeDetail(s, "read", step.cause)});
            break;
        case EraseOutcome::WriteFailed:
            o.Add({.code = Msg::VolumeWriteFailed, .detail = VolumeDetail(s, "write", step.cause)});
            break;
        case EraseOutcome::Damaged: o.Add({.code = Msg::ZonariDamaged, .text = step.fault}); break;
        case EraseOutcome::NoRoom: {
            // The files after it pass through the free room on their way down.
            const uint32_t per = s.ImageFormat == kFormatHdf256 ? 4 : 2;
            const auto kb = [per](uint32_t n) { return std::to_string((n + per - 1) / per) + " KB"; };
            o.Add({.code = Msg::NoRoomToCompact,
                   .text = std::string("zonari ") + ZonariLetter(pick.zonari) + ": moving the files after " +
                           Printed(step.name.substr(0, step.name.find_last_not_of(' ') + 1)) + " down needs " + kb(step.neededSectors) +
                           " of free room, the zonari has " + kb(step.freeSectors) + "; nothing was written"});
            break;
        }
        case EraseOutcome::NotInCatalogue:
            o.remarks.push_back("slot " + std::to_string(pick.slot) + " of zonari " +
                                ZonariLetter(pick.zonari) + " holds no file");
            o.failed = true;
            break;
    }
    return o;
}

bool EraseGoesOn(const EraseStep& step) {
    return step.outcome != EraseOutcome::ReadFailed && step.outcome != EraseOutcome::WriteFailed;
}

Outcome GuessOutcome(const AppState& s, const GuessResult& r) {
    Outcome o;
    if (r.found) {
        o.status = GuessedStatusText(r.product);
        return o;
    }
    o.status = kNotGuessedText;
    o.failed = true;
    if (r.readFailed) o.Add({.code = Msg::VolumeReadFailed, .detail = VolumeDetail(s, "read", r.cause)});
    return o;
}

Outcome ExportOutcome(const AppState& s, const ExportResult& r) {
    Outcome o;
    o.status = ExportStatusText(r);
    for (const std::string& text : OutsideLines(r)) o.Add({.code = Msg::ZonariDamaged, .text = text});
    for (const ExportResult::Cut& c : r.cut)
        o.Add({.code = Msg::ZonariDamaged,
               .text = std::string("zonari ") + ZonariLetter(c.zonari) + ": file " + c.name +
                       " is " + std::to_string(c.length) + " bytes long but its sectors hold " +
                       std::to_string(c.held) + ": the last " + std::to_string(c.length - c.held) +
                       " bytes are missing"});
    if (!r.failure) return o;
    if (*r.failure == Msg::PcFileWriteFailed)
        o.Add({.code = *r.failure, .detail = CannotText("write", r.failedPath, r.cause)});
    else
        o.Add({.code = *r.failure, .detail = VolumeDetail(s, "read", r.cause)});
    return o;
}

Outcome ExportCreateFailed(const ExportResult& r) {
    Outcome o;
    // A box in the desktop program, which then ends its browser; a line here.
    o.Add({.code = Msg::SaveFileFailed, .text = CannotText("create", r.failedPath, r.cause)});
    o.status = ExportStatusText(r);
    o.failed = true;
    return o;
}

std::vector<std::string> OutsideLines(const ExportResult& r) {
    std::vector<std::string> lines;
    for (const ExportResult::Outside& f : r.outside)
        lines.push_back(std::string("zonari ") + ZonariLetter(f.zonari) + ": file " + f.name +
                        " lies outside the zonari (sectors " + std::to_string(f.firstSector) +
                        " to " + std::to_string(f.lastSector) + " of " +
                        std::to_string(f.zonariSectors) + ")");
    return lines;
}

std::vector<std::string> NotStoredLines(const ImportResult& r) {
    std::vector<std::string> lines;
    for (const TzxReader::PassedOver& p : r.passedOver)
        lines.push_back(MessageText(Msg::TzxBlockNotStored, {std::to_string(p.block), p.kind}));
    return lines;
}

Outcome ImportOutcome(const AppState& s, const ImportResult& r, const std::string& path) {
    Outcome o;
    // A name that is taken is shown on the status line and as the caption.
    const bool clash = r.refusal == Msg::NameExists;
    if (clash) o.status = r.existingName;
    // The blocks of a tape passed over: one notice under the file's name,
    // a line for each block.
    if (!r.passedOver.empty()) {
        std::string lines;
        for (const std::string& line : NotStoredLines(r)) lines += (lines.empty() ? "" : "\n") + line;
        o.Add({.code = Msg::TzxBlockNotStored,
               .caption = path.substr(path.find_last_of("/\\") + 1),
               .text = lines});
    }
    if (!r.refusal) return o;
    std::string detail;
    if (*r.refusal == Msg::VolumeWriteFailed) detail = VolumeDetail(s, "write", r.volumeCause);
    else if (*r.refusal == Msg::VolumeReadFailed) detail = VolumeDetail(s, "read", r.volumeCause);
    else if (*r.refusal == Msg::FileLoadError) detail = CannotText("read", path, r.cause);
    // A tape of which some files were stored says how far it got.
    // (A TAP, counted by its lengths; a TZX names its own block in its fault.)
    else if (r.refusedBlock > 0 && r.blocksStored > 0 && r.tapeBlocks > 0) {
        const Msg code = *r.refusal;
        const bool faulty = code == Msg::FaultyTap || code == Msg::InvalidTape;
        detail = path + ": " + std::to_string(r.blocksStored) + " of " +
                 std::to_string(r.tapeBlocks) + " blocks stored, block " +
                 std::to_string(r.refusedBlock) + (faulty ? " is faulty: " : " is not stored: ") +
                 (r.fault.empty() ? MessageFor(code).text : r.fault);
    }
    // The box names the stored name or nothing; the line names the PC file.
    else detail = path + " was not imported";
    o.Add({.code = *r.refusal, .caption = clash ? r.existingName : std::string(), .text = r.fault,
           .detail = std::move(detail)});
    return o;
}

Outcome VolumeFlushFailed(const AppState& s, const IoResult& flushed) {
    Outcome o;
    o.Add({.code = Msg::VolumeWriteFailed,
           .detail = CannotText("write", s.SourcePath, CauseOf(flushed))});
    return o;
}

Outcome PlanOutcome(PlanCheck check, bool image) {
    Outcome o;
    if (check == PlanCheck::CylinderOverflow) o.Add({Msg::PlanCylinderOverflow});
    if (check == PlanCheck::PastEnd) o.Add({image ? Msg::PlanPastImageEnd : Msg::PlanPastEnd});
    return o;
}

Outcome InitOutcome(const AppState& s, const InitWriteReport& r) {
    Outcome o;
    if (r.Complete()) {
        o.Add({Msg::InitWritten});
        return o;
    }
    // How many sectors failed and the first of them, in the box as on the line.
    o.Add({.code = Msg::InitWriteFailed,
           .text = InitFailureText(r),
           .detail = CannotText("write", s.SourcePath, r.cause)});
    return o;
}

std::string InitFailureText(const InitWriteReport& r) {
    if (r.headerRefused)
        return "The image's header gives no usable data offset: nothing was written.";
    if (r.failedWrites == 0)
        return "The written sectors could not be flushed to the medium: the new layout is "
               "incomplete.";
    return std::to_string(r.failedWrites) + (r.failedWrites == 1 ? " sector" : " sectors") +
           " could not be written, the first being sector " + std::to_string(r.firstFailedSector) +
           ": the new layout is incomplete" +
           (r.tableWithheld ? "; the zonari table was not written." : ".");
}

Outcome NotAVolumeOutcome(const std::string& found) {
    Outcome o;
    o.Add({.code = Msg::NotAVolume, .text = MessageText(Msg::NotAVolume, {found})});
    return o;
}

std::string NotAVolumeLine(const std::string& found) {
    return "not a Zonari DoS volume: found " + found;
}

std::string ReadOnlyStatusText() { return "Opened read-only: files can only be exported."; }

namespace {

std::string Num(uint64_t n) { return std::to_string(n); }

// A name from the medium as a line may show it.
std::string Printed(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F) c = '?';
    }
    return out;
}

std::string Kb(uint64_t sectors, bool eightBit) { return Num(sectors / (eightBit ? 4 : 2)) + " KB"; }

std::string FaultWhat(const CheckFault& f, bool onDrive, bool eightBit) {
    using K = CheckFaultKind;
    const std::string cause = f.cause.empty() ? "" : ": " + f.cause;
    switch (f.kind) {
        case K::TableUnreadable: return "sector 0 cannot be read" + cause;
        case K::TableCopyUnreadable: return "its copy in sector 2 cannot be read" + cause;
        case K::TableCopyDiffers: return "its copy in sector 2 differs from sector 0";
        case K::WrongLetter:
            return "the table entry holds the letter " +
                   (f.a >= 0x20 && f.a < 0x7F ? "'" + std::string(1, static_cast<char>(f.a)) + "'"
                                              : "byte " + Num(f.a));
        case K::NoCatalogueSector: return "the table gives it no catalogue sector";
        case K::CatalogueLargerThanZonari:
            return "its catalogue of " + Num(f.a) + " sectors is larger than the zonari (" + Num(f.b) +
                   " sectors)";
        case K::OnTable: return "its catalogue lies on the zonari table (start cylinder " + Num(f.a) + ")";
        case K::PastMediumEnd:
            return std::string("it reaches past the end of the ") + (onDrive ? "drive" : "image") +
                   " (sector " + Num(f.a) + " of " + Num(f.b) + ")";
        case K::OutOfOrder: return std::string("it starts before zonari ") + ZonariLetter(f.other);
        case K::OverlapsZonari: return std::string("it overlaps zonari ") + ZonariLetter(f.other);
        case K::CatalogueUnreadable: return "the catalogue cannot be read" + cause;
        case K::HeaderElsewhere:
            return "the catalogue header names zonari " +
                   std::string(1, f.a >= 0x20 && f.a < 0x7F ? static_cast<char>(f.a) : '?') +
                   " at cylinder " + Num(f.b) + " (wrong geometry?)";
        case K::HeaderSizeDiffers:
            return "the catalogue header gives " + Num(f.a) + " sectors, the table " + Num(f.b);
        case K::HeaderCatDiffers:
            return "the catalogue header gives " + Num(f.a) + " catalogue sectors, the table " + Num(f.b);
        case K::NextFreeInCatalogue: return "next free sector " + Num(f.a) + " lies in the catalogue";
        case K::NextFreePastEnd:
            return "next free sector " + Num(f.a) + " lies past the end of the zonari (" + Num(f.b) +
                   " sectors)";
        case K::NextFreeBelowFile:
            return "it reaches past the next free sector " + Num(f.a) + " (to sector " + Num(f.b) + ")";
        case K::FileInCatalogue: return "it lies in the catalogue (sector " + Num(f.a) + ")";
        case K::FileOutsideZonari:
            return "it reaches past the end of the zonari (sector " + Num(f.a - 1) + " of " + Num(f.b) + ")";
        case K::FilesOverlap: return "it overlaps file " + Printed(f.otherFile);
        case K::LengthPastSectors:
            return "its length " + Num(f.a) + " is more than its sectors hold (" + Num(f.b) + " bytes)";
        case K::UnknownKind: return "type " + Num(f.a) + " is no kind of file the DOS knows";
        case K::FileUnreadable: return "its data cannot be read" + cause;
        case K::LeftoverSlots:
            return "leftover bytes in " + Num(f.b) + (f.b == 1 ? " slot" : " slots") +
                   " behind the last entry (from slot " + Num(f.a) + ")";
        case K::Leaked:
            return Kb(f.a, eightBit) + " leaked: sectors " + Num(f.b) + " to " + Num(f.b + f.a - 1) +
                   " hold no file";
    }
    return {};
}

}  // namespace

std::string CheckFaultText(const CheckFault& f, bool onDrive, bool eightBit) {
    std::string line = f.zonari == kNoZonari ? std::string("table: ")
                                             : std::string("zonari ") + ZonariLetter(f.zonari) + ": ";
    if (f.slot >= 0) line += "file " + Printed(f.file) + ": ";
    return line + FaultWhat(f, onDrive, eightBit);
}

std::string CheckSummaryText(const VolumeCheckResult& r, bool eightBit) {
    const int n = r.DamageCount();
    return Num(static_cast<uint64_t>(n)) + (n == 1 ? " fault, " : " faults, ") +
           Kb(r.leakedSectors, eightBit) + " leaked.";
}

std::string RepairText(const Repair& r, bool eightBit) {
    switch (r.kind) {
        case RepairKind::CopyFromTable: return "repaired: table: its copy in sector 2 rewritten from sector 0";
        case RepairKind::TableFromCopy: return "repaired: table: sector 0 rewritten from its copy in sector 2";
        case RepairKind::EntryDropped:
            return std::string("repaired: zonari ") + ZonariLetter(r.zonari) + ": file " + Printed(r.file) +
                   " dropped from the catalogue";
        case RepairKind::TableRebuilt:
            return "repaired: table: sector 0 and its copy in sector 2 rebuilt from the catalogue headers";
        case RepairKind::LeakGivenBack:
            return std::string("repaired: zonari ") + ZonariLetter(r.zonari) + ": next free sector " + Num(r.a) +
                   " set to " + Num(r.b) + " (" + Kb(r.a - r.b, eightBit) + " given back)";
    }
    return {};
}

}  // namespace zxft
