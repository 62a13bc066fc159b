#include "outcomes/Outcomes.h"

#include "common/Letters.h"

namespace zxft {

namespace {

std::string Sectors(const TransferResult& r) {
    return std::to_string(r.sectors) + " of " + std::to_string(r.requested) + " sectors";
}

std::string EndText(TransferKind kind, const TransferResult& r) {
    switch (kind) {
        case TransferKind::Read: return ReadEndText(r);
        case TransferKind::Write: return WriteEndText(r);
        case TransferKind::Convert: return ConvertEndText(r);
        case TransferKind::Create: return CreateEndText(r);
    }
    return {};
}

// The words for a volume operation's failed read or write.
std::string VolumeDetail(const AppState& s, const char* verb) {
    return CannotText(verb, s.SourcePath, s.Volume.FailureCause);
}

}  // namespace

Outcome& Outcome::Add(Msg code, std::string caption, std::string detail) {
    notices.push_back(Notice{code, std::move(caption), {}, std::move(detail), false});
    if (MessageFor(code).icon != MbIcon::None) failed = true;
    return *this;
}

std::string CannotText(const std::string& verb, const std::string& subject,
                       const std::string& cause) {
    std::string t = "cannot " + verb + " " + subject;
    if (!cause.empty()) t += ": " + cause;
    return t;
}

Outcome TransferOutcome(TransferKind kind, const TransferResult& r, const std::string& source,
                        const std::string& target) {
    Outcome o;
    const Msg targetFailed = kind == TransferKind::Write ? Msg::WriteToDriveFailed
                                                         : Msg::SaveFileFailed;
    switch (r.end) {
        case TransferEnd::DriveOpenFailed:
            o.Add(Msg::AccessDeniedError, {},
                  CannotText("open", kind == TransferKind::Write ? target : source, r.cause));
            o.Add(targetFailed);
            return o;
        case TransferEnd::ImageOpenFailed:
            o.Add(kind == TransferKind::Convert ? Msg::FileOpenError : Msg::WriteToDriveFailed, {},
                  CannotText("open", source, r.cause));
            return o;
        case TransferEnd::ImageCreateFailed:
            o.Add(Msg::SaveFileFailed, {}, CannotText("create", target, r.cause));
            // The desktop program's convert and create end here in silence.
            o.notices.back().lineOnly = kind != TransferKind::Read;
            return o;
        case TransferEnd::GeometryTooLarge:
            o.Add(Msg::GeometryTooLarge);
            return o;
        case TransferEnd::GeometryUnusable:
            o.Add(Msg::GeometryUnusable);
            return o;
        case TransferEnd::DoesNotFit:
            o.Add(Msg::ImageDoesNotFit);
            o.notices.back().text = DoesNotFitText(r);
            return o;
        case TransferEnd::ImageHeaderRefused:
            // The image read from: the source of a convert and of a write.
            o.Add(Msg::FileOpenFailed);
            o.notices.back().text = source + ": " + r.refusal;
            return o;
        case TransferEnd::SameFile:
            o.Add(Msg::SameSourceAndTarget, {}, source + " and " + target + " are one file");
            return o;
        case TransferEnd::StartPastEnd:
            o.Add(Msg::StartPastSourceEnd);
            o.notices.back().text =
                MessageText(Msg::StartPastSourceEnd,
                            {std::to_string(r.firstSector), source, std::to_string(r.sourceSectors),
                             std::to_string(r.sourceBytes)});
            return o;
        default: break;
    }
    o.status = EndText(kind, r);
    if (r.targetShort) {
        o.Add(targetFailed, {}, CannotText("write", target, r.cause));
    } else if (r.end == TransferEnd::ReadFailed) {
        o.Add(Msg::TransferReadFailed, {}, CannotText("read", source, r.cause));
    } else if (r.end == TransferEnd::Stopped) {
        o.remarks.push_back("interrupted after " + Sectors(r));
        o.failed = true;
    } else if (r.end == TransferEnd::SourceEnded && kind != TransferKind::Convert) {
        // A convert copies the image to its end; a read was asked for more.
        o.remarks.push_back("the source ended after " + Sectors(r));
        o.failed = true;
    }
    // A new image that did not get all it was to hold is no copy to trust.
    if (o.failed && kind != TransferKind::Write)
        o.remarks.push_back(target + " is incomplete: it holds " + Sectors(r));
    return o;
}

Outcome FormatOverruledOutcome(const std::string& path, int32_t headerKind) {
    // The file's own name, as the user picked it: the folder says nothing here.
    const std::size_t cut = path.find_last_of("\\/");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    // The kind as the button that shows it is labelled.
    const std::string kind = headerKind == kFormatHdf256 ? "HDF 256" : "HDF";
    Outcome o;
    o.Add(Msg::FormatNamedByHeader);
    o.notices.back().text = MessageText(Msg::FormatNamedByHeader, {name, kind});
    return o;
}

std::vector<Msg> DataLossQuestions(const AppState& s, DataLossRisk risk) {
    std::vector<Msg> q;
    if (risk == DataLossRisk::MediumWrite) q.push_back(Msg::AreYouSure);
    if (IsProbablyPcDisk(s, s.SourceIndex)) q.push_back(Msg::ProbablyPcDisk);
    return q;
}

Outcome EraseStepOutcome(const AppState& s, const EraseStep& step, const SelectionItem& pick) {
    Outcome o;
    switch (step.outcome) {
        case EraseOutcome::Erased: break;
        case EraseOutcome::NotLast: o.Add(Msg::NotLastFile, step.name); break;
        case EraseOutcome::ReadFailed: o.Add(Msg::VolumeReadFailed, {}, VolumeDetail(s, "read")); break;
        case EraseOutcome::WriteFailed:
            o.Add(Msg::VolumeWriteFailed, {}, VolumeDetail(s, "write"));
            break;
        case EraseOutcome::Damaged: o.Add(Msg::ZonariDamaged).notices.back().text = step.fault; break;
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
    if (r.readFailed) o.Add(Msg::VolumeReadFailed, {}, VolumeDetail(s, "read"));
    return o;
}

Outcome ExportOutcome(const AppState& s, const ExportResult& r) {
    Outcome o;
    o.status = ExportStatusText(r);
    for (const std::string& text : r.outside) o.Add(Msg::ZonariDamaged).notices.back().text = text;
    if (!r.failure) return o;
    if (*r.failure == Msg::PcFileWriteFailed)
        o.Add(*r.failure, {}, CannotText("write", r.failedPath, r.cause));
    else
        o.Add(*r.failure, {}, VolumeDetail(s, "read"));
    return o;
}

Outcome ExportCreateFailed(const ExportResult& r) {
    Outcome o;
    // A box in the desktop program, which then ends its browser; a line here.
    o.Add(Msg::SaveFileFailed).notices.back().text = CannotText("create", r.failedPath, r.cause);
    o.status = ExportStatusText(r);
    o.failed = true;
    return o;
}

Outcome ImportOutcome(const AppState& s, const ImportResult& r, const std::string& path) {
    Outcome o;
    o.status = r.status;
    // The blocks of a tape passed over: one notice under the file's name,
    // a line for each block.
    if (!r.notStored.empty()) {
        std::string lines;
        for (const std::string& line : r.notStored) lines += (lines.empty() ? "" : "\n") + line;
        o.Add(Msg::TzxBlockNotStored, path.substr(path.find_last_of("/\\") + 1));
        o.notices.back().text = lines;
    }
    if (!r.refusal) return o;
    std::string detail;
    if (*r.refusal == Msg::VolumeWriteFailed) detail = VolumeDetail(s, "write");
    else if (*r.refusal == Msg::VolumeReadFailed) detail = VolumeDetail(s, "read");
    else if (*r.refusal == Msg::FileLoadError) detail = CannotText("read", path, r.cause);
    // The box names the stored name or nothing; the line names the PC file.
    else detail = path + " was not imported";
    o.Add(*r.refusal, r.caption, std::move(detail));
    o.notices.back().text = r.text;
    return o;
}

Outcome VolumeFlushFailed(const AppState& s, const IoResult& flushed) {
    Outcome o;
    o.Add(Msg::VolumeWriteFailed, {}, CannotText("write", s.SourcePath, CauseOf(flushed)));
    return o;
}

Outcome PlanOutcome(PlanCheck check, bool image) {
    Outcome o;
    if (check == PlanCheck::CylinderOverflow) o.Add(Msg::PlanCylinderOverflow);
    if (check == PlanCheck::PastEnd) o.Add(image ? Msg::PlanPastImageEnd : Msg::PlanPastEnd);
    return o;
}

Outcome InitOutcome(const AppState& s, const InitWriteReport& r) {
    Outcome o;
    if (r.Complete()) {
        o.Add(Msg::InitWritten);
        return o;
    }
    // How many sectors failed and the first of them, in the box as on the line.
    o.Add(Msg::InitWriteFailed, {}, CannotText("write", s.SourcePath, r.cause));
    o.notices.back().text = InitFailureText(r);
    return o;
}

}  // namespace zxft
