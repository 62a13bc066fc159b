// What import takes from its FILE operands: plain files, the streams named
// (standard input, FIFOs), the members of archives and, with -r, the files
// of folders, one source at a time in the order a user would read them.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Messages.h"
#include "platform/ArchiveReader.h"
#include "platform/ForwardingStorage.h"
#include "zonari/ArchiveMembers.h"

namespace zxft::cli {

// One file to import: what opens it, the path it opens, the name that gives
// its kind and BaseName, and how the lines name it ("games.zip:rocket.tap").
struct ImportSource {
    StorageProvider* files = nullptr;
    std::string path;
    std::string name;
    std::string shown;
};

// The streams named on the command line, read block by block before the
// volume is locked, so that nothing waits for a writer while the lock is
// held: "-" and every FIFO (as from <(...)). Each holds at most limit bytes.
// The other paths go to the seam underneath.
class ImportStreams : public ForwardingStorageProvider {
public:
    explicit ImportStreams(StorageProvider& inner) : ForwardingStorageProvider(inner) {}
    // The bytes of standard input, already read.
    void AddStandardInput(std::vector<uint8_t> bytes);
    // Reads the FIFO at path whole. False, told on stderr and in why, when
    // it cannot be read, gives nothing (it had no writer) or is longer than
    // limit.
    bool ReadFifo(const std::string& path, uint64_t limit, const std::string& volume,
                  std::string& why);
    bool IsStream(const std::string& path) const { return read_.count(path) != 0; }
    // The name a stream goes in under: a FIFO's own when it gives a kind,
    // else a tape's, as on standard input (a TZX by its signature).
    std::string NameOf(const std::string& path) const;

    OpenResult Open(const std::string& path, OpenMode mode) override;
    TargetKind KindOf(const std::string& path) override {
        return IsStream(path) ? TargetKind::File : inner_.KindOf(path);
    }
    std::optional<FileIdentity> Identify(const std::string& path) override {
        return IsStream(path) ? std::nullopt : inner_.Identify(path);
    }

private:
    std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> read_;
};

// The sources of the operands, in order: a file as it is; an archive's
// members in the archive's order; with recursive, a folder's entries
// sorted by name, each taken the same way. What is passed over (a name of
// no kind, an archive inside an archive, a device) is told on stderr as it
// is met and makes Failed true.
class ImportSources {
public:
    ImportSources(ImportStreams& files, std::vector<std::string> operands, bool recursive,
                  uint64_t memberLimit, std::string volume);
    // The next source; false when every operand is done.
    bool Next(ImportSource& out);
    bool Failed() const { return failed_; }
    // Told, besides stderr, of each source passed over: how it is shown and why.
    std::function<void(const std::string& shown, const std::string& why)> passedOver;

private:
    struct Path {
        std::string path;
        bool named;  // on the command line, not found in a folder
    };
    bool FromPath(const Path& p, ImportSource& out);
    bool FromArchive(ImportSource& out);
    // A source whose open fails with cause: the import then tells it as a
    // file that could not be read, under shown.
    void Unreadable(ImportSource& out, const std::string& shown, const std::string& cause);
    void Walk(const std::string& folder);
    // Tells a source passed over (why is the line on stderr) and fails the run.
    void Pass(const std::string& shown, const std::string& why, std::optional<Msg> caption = {});

    ImportStreams& files_;
    std::deque<Path> queue_;
    bool recursive_;
    uint64_t memberLimit_;
    std::string volume_;
    bool failed_ = false;
    std::vector<FileIdentity> walked_;
    std::unique_ptr<ArchiveReader> archive_;
    std::string archivePath_;
    std::unique_ptr<StorageProvider> member_;
};

}  // namespace zxft::cli
