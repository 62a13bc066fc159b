// The members of an archive as the import takes them: which it would
// import from a folder (a kind by the name's last character), each read
// into memory with a bound, and the rest told by why it is passed over.
// Member names are never paths on this PC: only the part after the last
// slash, backslash or drive colon names the file, as the name it would
// have in a folder.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ArchiveReader.h"
#include "platform/Storage.h"

namespace zxft {

// Whether a name is of an archive the import opens: .zip, .tar, .tar.gz
// or .tgz, in either case. (The last character alone would make a .zip a
// tape and a .tar a screen.)
bool IsArchiveName(const std::string& name);

// The file name of a member: its name after the last '/', '\' or drive
// colon; "" for a folder's own entry.
std::string MemberFileName(const std::string& memberName);

// One member as the import meets it.
struct ArchiveMemberRead {
    enum class Verdict {
        Import,    // bytes holds it whole
        Folder,    // a folder's entry: nothing to say
        NoKind,    // its name gives no kind the import takes
        Archive,   // an archive inside the archive: not opened
        NotFile,   // a link or a device, which has no bytes of its own here
        TooLong,   // longer than limit: not read on
        Damaged,   // its data failed a check or was cut (cause); the archive ends
    };
    Verdict verdict = Verdict::Import;
    std::string name;      // as the archive spells it
    std::string fileName;  // MemberFileName(name)
    std::shared_ptr<std::vector<uint8_t>> bytes;
    std::string cause;
};

// Reads the next member of reader: false at the archive's end, or with
// failed set (and cause) when the archive is damaged or cut before the
// next member could be had. A member longer than limit bytes is read no
// further than that.
bool ReadNextMember(ArchiveReader& reader, uint64_t limit, ArchiveMemberRead& out, bool& failed,
                    std::string& cause);

// The most bytes a member may have to be read at all: the longest tape a
// volume of volumeBytes could hold (its data, and the framing of one tape
// file per sector at most); 0 bytes (not known) gives 256 MiB.
uint64_t LongestMemberFor(uint64_t volumeBytes);

// One path that stands for bytes in memory: the member being imported.
class MemberStorageProvider : public StorageProvider {
public:
    MemberStorageProvider(std::string path, std::shared_ptr<std::vector<uint8_t>> bytes)
        : path_(std::move(path)), bytes_(std::move(bytes)) {}
    OpenResult Open(const std::string& path, OpenMode mode) override;

private:
    std::string path_;
    std::shared_ptr<std::vector<uint8_t>> bytes_;
};

}  // namespace zxft
