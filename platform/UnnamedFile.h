// A file of the run's own that no name reaches, for bytes that are read once
// from a stream and then looked at again (an image piped in on standard
// input): memory would have to hold all of it, this file holds it on disk.
//
// It lies in the system's folder for temporary files (TMPDIR, else /tmp; on
// Windows the folder GetTempPath names) and is gone once it is closed,
// however the process ends, killed or interrupted: on Linux and macOS it has
// no name from the start (O_TMPFILE) or loses it at once (unlinked after
// mkstemp), on Windows the system deletes it as its handle closes.
//
// The C library's tmpfile() would do on Linux but names no folder for a
// message, ignores TMPDIR, seeks with a long (32 bits on Windows), and on
// Windows makes its file in the root of the current drive, where a user
// without administrator rights may not write.
#pragma once
#include <memory>
#include <string>

#include "platform/Storage.h"

namespace zxft {

struct UnnamedFile {
    std::unique_ptr<Storage> storage;  // read and written; nullptr when none could be made
    std::string folder;                // the temporary folder, for the messages
    std::string cause;                 // the system's words when no file could be made
};

UnnamedFile MakeUnnamedFile();

}  // namespace zxft
