// Why the source could not be opened, in the box that names the real cause:
// no source picked, an empty drive slot, a drive that refuses (a matter of
// rights), or an image file and the system's words for it.
#pragma once
#include <string>

#include "common/AppState.h"
#include "desktop/ShowMessage.h"
#include "drives/DriveDiscovery.h"
#include "outcomes/Outcomes.h"
#include "platform/UiHost.h"

namespace zxft {

inline void ShowSourceOpenFailure(UiHost& host, const AppState& s, const std::string& cause) {
    if (IsDriveSource(s.SourceIndex) && !SlotHasDrive(s, s.SourceIndex))
        ShowMessage(host, Msg::NoDriveInSlot);
    else if (IsDriveSource(s.SourceIndex))
        ShowMessage(host, Msg::AccessDeniedWarning);
    else if (s.SourceIndex == kSourceNone && (s.SourcePath.empty() || cause.empty()))
        ShowMessage(host, Msg::NothingSelected);
    else
        ShowRefusal(host, CannotText("open", s.SourcePath, cause));
}

}  // namespace zxft
