#include "drives/Transfer.h"

#include "common/FormatTraits.h"

namespace zxft {

uint32_t TransferLoop(uint32_t total, TransferFeedback& fb,
                      const std::function<StepOutcome()>& step) {
    ProgressRule progress;
    progress.Start(fb);
    uint32_t counter = 0;
    // Once per transfer: the front end keeps it while the command runs.
    if (total > 0) fb.WaitCursor();
    while (counter < total) {
        // At most one message between two steps keeps the window painted; a
        // right click is the user's way to stop, and it is consumed here.
        if (fb.TakeMessageStops()) break;
        if (step() == StepOutcome::End) break;
        progress.After(counter, total, fb);
        ++counter;
    }
    return counter;
}

uint64_t ChsProduct(const AppState& s) {
    return static_cast<uint64_t>(s.Heads) * s.SectorsPerTrack * s.Cylinders;
}

uint32_t SizeFromChs(const AppState& s) { return s.Heads * s.SectorsPerTrack * s.Cylinders; }

namespace {
uint64_t DataStart(int32_t format) { return ImageTraits(format).HeaderLength; }
uint64_t SectorSizeOf(int32_t format) { return ImageTraits(format).StoredSectorSize; }
}  // namespace

uint32_t ImageSectorsOfSize(int32_t format, uint64_t n) {
    const uint64_t start = DataStart(format);
    if (n <= start) return 0;
    const uint64_t sectors = (n - start) / SectorSizeOf(format);
    return sectors > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(sectors);
}

uint64_t ImageTailBytes(int32_t format, uint64_t n) {
    const uint64_t start = DataStart(format);
    if (n <= start) return 0;
    return (n - start) % SectorSizeOf(format);
}

std::string ReadStartText() { return "Reading from drive... Right click to abort"; }
std::string WriteStartText() { return "Writing to drive... Right click to abort "; }
std::string ConvertStartText() { return "File conversion... Right click to abort"; }
std::string CreateStartText() { return "Creating image file..."; }

std::string ReadEndText(const TransferResult& r) {
    return std::to_string(r.sectors) + " sectors copied from drive into file of " +
           std::to_string(r.bytes + r.headerBytes) + " bytes.";
}

std::string WriteEndText(const TransferResult& r) {
    return std::to_string(r.bytes) + " bytes (" + std::to_string(r.sectors) +
           " sectors ) written to drive.";
}

std::string ConvertEndText(const TransferResult& r) {
    return std::to_string(r.sectors) + " sectors copied from img. file into file of " +
           std::to_string(r.bytes + r.headerBytes) + " bytes.";
}

std::string ProgressText(uint64_t doneSectors, uint64_t totalSectors, uint64_t elapsedMs) {
    const uint64_t percent = totalSectors == 0 ? 100 : doneSectors * 100 / totalSectors;
    const uint64_t done = doneSectors * 512, total = totalSectors * 512;
    // Below 10 MB a count of MB would say little.
    const bool kb = total < 10'000'000;
    const uint64_t unit = kb ? 1000 : 1'000'000;
    std::string text = std::to_string(percent) + "% - " + std::to_string(done / unit) + " of " +
                       std::to_string(total / unit) + (kb ? " KB" : " MB");
    // Over less than a quarter of a second a rate says little.
    if (elapsedMs >= 250) {
        const uint64_t perSecond = done * 1000 / elapsedMs;
        text += perSecond >= 1'000'000 ? ", " + std::to_string(perSecond / 1'000'000) + " MB/s"
                                       : ", " + std::to_string(perSecond / 1000) + " KB/s";
    }
    return text;
}

std::string CreateEndText(const TransferResult& r) {
    return "Image file of " + std::to_string(r.bytes + r.headerBytes) + " bytes created.";
}

std::string DoesNotFitText(const TransferResult& r) {
    const uint64_t end = r.firstSector + r.requested;
    std::string text = "The image does not fit the drive: writing " + std::to_string(r.requested) +
                       " sectors";
    if (r.firstSector) text += " from sector " + std::to_string(r.firstSector);
    return text + " needs " + std::to_string(end) + " sectors (" + std::to_string(end * 512) +
           " bytes), the drive holds " + std::to_string(r.targetSectors) + " sectors (" +
           std::to_string(r.targetSectors * 512) + " bytes). Nothing was written.";
}

}  // namespace zxft
