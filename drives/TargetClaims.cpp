#include "drives/TargetClaims.h"

namespace zxft {

std::string WrongKindText(const std::string& path, TargetKind kind) {
    return path + " is " + TargetKindName(kind) + ", not an image file or a drive.";
}

std::string ClaimRefusalText(const std::string& path, const ClaimResult& why) {
    const std::string detail = why.detail.empty() ? std::string() : " (" + why.detail + ")";
    std::string through;
    if (why.through == ClaimThrough::BackingFile)
        through = " through its backing file " + why.throughPath;
    else if (why.through == ClaimThrough::LoopDevice)
        through = " through " + why.throughPath + ", which it backs";
    switch (why.refusal) {
        case ClaimRefusal::InUse: return path + " is in use by another program" + through + ".";
        case ClaimRefusal::Busy:
            if (why.through == ClaimThrough::LoopDevice)
                return path + " backs " + why.throughPath +
                       ", which is busy: a mounted filesystem or another program holds it" +
                       detail + ". Nothing was written.";
            return path + " is busy: a mounted filesystem or another program holds it" + detail +
                   ". Nothing was written.";
        case ClaimRefusal::VolumeLocked:
            return path + ": a volume on the disk could not be locked for writing" + detail +
                   ". Close the programs that use it. Nothing was written.";
        case ClaimRefusal::None:
        case ClaimRefusal::Failed: break;
    }
    return path + " could not be locked" + through + detail + ".";
}

ClaimOutcome ClaimTarget(StorageProvider& storage, const std::string& path, const ClaimRequest& req) {
    ClaimOutcome out;
    const TargetKind kind = storage.KindOf(path);
    if (kind == TargetKind::Missing) return out;
    if (!HoldsSectors(kind)) {
        out.refused = true;
        out.text = WrongKindText(path, kind);
        return out;
    }
    ClaimResult why;
    out.claim = storage.Claim(path, req.mode, req.wait, req.sharedDevice, why);
    if (!out.claim) {
        out.refused = true;
        out.text = ClaimRefusalText(path, why);
    }
    return out;
}

}  // namespace zxft
