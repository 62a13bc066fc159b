#include "cli/VolumeUseLine.h"

#include "cli/Cli.h"
#include "common/Letters.h"
#include "common/SizeText.h"

namespace zxft::cli {

std::string UsedByVolumeLine(const VolumeUse& use) {
    if (use.refusal) return "Used by the volume: not known, " + *use.refusal;
    return "Used by the volume: " + SizeText(use.UsedBytes()) + " of " + SizeText(use.MediumBytes());
}

std::string UsedByVolumeJson(const VolumeUse& use) {
    if (use.refusal) return ",\"usedBytes\":null,\"volumeBytes\":null";
    return ",\"usedBytes\":" + std::to_string(use.UsedBytes()) +
           ",\"volumeBytes\":" + std::to_string(use.MediumBytes());
}

int FailedUseRead(const AppState& s, const VolumeUse& use) {
    Report(Msg::VolumeReadFailed);
    std::string t = use.lengthUnread ? "cannot read the length of " + s.SourcePath
                    : use.unreadZonari == kNoZonari
                        ? "cannot read the zonari table of " + s.SourcePath
                        : std::string("cannot read the catalogue of zonari ") +
                              ZonariLetter(use.unreadZonari) + " in " + s.SourcePath;
    if (!use.readCause.empty()) t += ": " + use.readCause;
    return Failed(t);
}

}  // namespace zxft::cli
