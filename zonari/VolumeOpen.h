// Opening the current source as a zonari volume: the one way the browser,
// the initialisation and the command line open a drive or an image file.
#pragma once
#include <string>

#include "common/AppState.h"
#include "platform/Services.h"
#include "zonari/Volume.h"

namespace zxft {

struct VolumeOpenRequest {
    // For reading and writing, as the browser and init open it; for reading
    // only, for a front end that only looks (a write-protected card can then
    // still be listed).
    OpenMode mode = OpenMode::ReadWrite;
    // Set to whether the table read (and the header's) brought every byte.
    bool* tableComplete = nullptr;
    // Set, when the source is refused for where its header puts the data, to why.
    std::string* refusal = nullptr;
    // Set to what came of reading an HDF image's header (Taken for a drive
    // or a RAW image): a writer that lays out a volume needs the data offset.
    DataStartRead* dataStart = nullptr;
    // A drive or an image must be selected; otherwise the browser opens
    // whatever SourcePath names, as a RAW image.
    bool sourceRequired = false;
    // Set, when given and the medium is no zonari volume, to what it holds
    // instead (MediumFound's words); nothing is then left open. Init, which
    // makes a volume, passes none.
    std::string* notVolume = nullptr;
    // The zonari table is read into SectorBuffer; a writer that lays out a
    // new one has no use for the old.
    bool readTable = true;
};

// Opens the source of SourceIndex into v: the drive of SourceIndex, whose
// path is copied into SourcePath, or the image in SourcePath; addresses it
// for SourceIndex and ImageFormat (an HDF image's data starts where its
// header says) and reads the zonari table into SectorBuffer (unless the
// request says not). False, with
// nothing open, when the source cannot be opened (or none is selected and
// the request requires one), its header puts the data where there can be
// none, or (when the request asks) what its table holds is no zonari table;
// FailureCause then holds the system's words for a source that could not
// be opened (empty where it gave none).
bool OpenVolume(Volume& v, AppState& s, Services& svc, const VolumeOpenRequest& request = {});

}  // namespace zxft
