// Archives of PC files (.zip, .tar, .tar.gz, .tgz) read member by member,
// in the archive's own order, from a storage of the seam. Collections of
// tapes and snapshots come so; a member is only ever a name and bytes here:
// nothing of an archive is written on the PC, so a member named
// "../../x.tap" or "C:\x.tap" cannot reach a folder.
//
// The reader is implemented over libarchive in platform/archive; a build
// without it refuses every archive (ArchivesBuiltIn).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Storage.h"

namespace zxft {

enum class ArchiveMemberKind {
    File,    // a regular file: bytes to read
    Folder,  // a folder entry, which holds nothing itself
    Link,    // a symbolic or hard link
    Other,   // a device, a FIFO, or what the archive does not say
};

struct ArchiveMember {
    std::string name;  // as the archive spells it (UTF-8 where it says so)
    ArchiveMemberKind kind = ArchiveMemberKind::File;
    std::optional<uint64_t> size;  // what its header declares, when it does
};

class ArchiveReader {
public:
    virtual ~ArchiveReader() = default;
    enum class Step { Member, End, Failed };
    // The next member's header. Failed: the archive is damaged or cut
    // there (Cause says how); nothing after it can be had.
    virtual Step Next(ArchiveMember& member) = 0;
    // Up to n more bytes of the current member: Done when all n came,
    // Ended with fewer at the member's end, Failed when its data is
    // damaged (a bad CRC, a cut stream) with the words why.
    virtual IoResult Read(void* buffer, std::size_t n) = 0;
    // Why the last Next failed.
    virtual std::string Cause() const = 0;
};

// Whether this build reads archives.
bool ArchivesBuiltIn();

// The archive in file, read from its first byte; nullptr with why filled in
// when it is none this build reads or cannot be begun.
std::unique_ptr<ArchiveReader> OpenArchive(std::unique_ptr<Storage> file, std::string& why);

}  // namespace zxft
