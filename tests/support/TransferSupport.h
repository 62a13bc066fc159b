// Fixtures for the transfer tests: storage that counts the handles still
// open, a feedback that records what a transfer showed, patterned sectors.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/AppState.h"
#include "outcomes/Outcomes.h"
#include "drives/Transfer.h"
#include "platform/ForwardingStorage.h"
#include "platform/Services.h"
#include "platform/headless/MemoryStorage.h"

namespace zxft::test {

// Wraps the in-memory provider and counts the handles that are still open,
// so that a test can tell every file and drive was closed.
class CountingStorageProvider : public ForwardingStorageProvider {
public:
    explicit CountingStorageProvider(MemoryStorageProvider& inner) : ForwardingStorageProvider(inner) {}
    OpenResult Open(const std::string& path, OpenMode mode) override;
    int open = 0;
    std::vector<std::pair<std::string, OpenMode>> opens;
    std::vector<std::pair<std::string, std::size_t>> writes;  // path, bytes asked
    struct Read {
        std::string path;
        uint64_t offset;
        std::size_t bytes;
    };
    std::vector<Read> reads;
    // The bytes named ahead (ReadSoon), each with how many reads had been
    // asked of any file or drive before it.
    struct Named {
        std::string path;
        uint64_t offset;
        uint64_t bytes;
        std::size_t readsBefore;
    };
    std::vector<Named> named;
};

// What a transfer test runs against: files and drives in memory, seen
// through a provider that counts the open handles, and the AppState.
struct TransferWorld {
    TransferWorld() : counted(mem), svc{counted, drives} {}
    // A file's bytes; none when there is no such file.
    std::vector<uint8_t> File(const std::string& path);

    MemoryStorageProvider mem;
    CountingStorageProvider counted;
    MemoryDriveProber drives;
    Services svc;
    AppState s;
};

// Records what a transfer showed; stops when asked before step stopAtPump.
class RecordingFeedback : public TransferFeedback {
public:
    void Started(TransferKind kind) override { statuses.push_back(TransferStartText(kind)); }
    void Repaint() override { ++repaints; }
    void WaitCursor() override { ++waitCursors; }
    void ProgressSetPos(int pos) override { positions.push_back(pos); steps = 0; }
    void ProgressStepIt() override { ++steps; }
    bool TakeMessageStops() override { return stopAtPump && pumps++ == *stopAtPump; }
    bool StopWithoutMessages() override { return stopAtPump && quietChecks++ == *stopAtPump; }

    std::optional<long> stopAtPump;
    long pumps = 0, quietChecks = 0;
    std::vector<std::string> statuses;
    std::vector<int> positions;
    int steps = 0, waitCursors = 0, repaints = 0;
};

// An HDF image of data (its header's geometry 1/1/1, which no transfer of
// the image reads), with 256-byte sectors or 512-byte ones.
std::vector<uint8_t> HdfImageOf(bool sectors256, const std::vector<uint8_t>& data);

// n bytes of b from byte `from` on.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& b, std::size_t from, std::size_t n);

// Sector k of a test drive: every byte tells its sector and offset.
std::vector<uint8_t> PatternedSectors(uint32_t count, uint32_t sectorSize = 512, uint8_t seed = 0);
// The 256-byte image sector that device sector k packs to, and back.
std::vector<uint8_t> EvenBytes(const std::vector<uint8_t>& device);
std::vector<uint8_t> Spread(const std::vector<uint8_t>& image256);

}  // namespace zxft::test
