// Bulk transfers: a drive into a new image, an image onto a drive, an image
// into one of the other kind, zeros into a new image. The desktop program
// moves one sector per step; the command line passes bigger blocks. Each
// returns what happened; the outcome mapping words it for both front ends.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/AppState.h"
#include "drives/SectorRanges.h"
#include "platform/Services.h"

namespace zxft {

// The four bulk transfers.
enum class TransferKind { Read, Write, Convert, Create };

// What a running transfer shows and asks. The desktop passes its UI host,
// the command line its terminal, tests and benchmarks a silent one.
class TransferFeedback {
public:
    virtual ~TransferFeedback() = default;
    // The transfer has checked what it needs and begins to move sectors.
    virtual void Started(TransferKind kind) { (void)kind; }
    virtual void Repaint() {}
    virtual void WaitCursor() {}
    virtual void ProgressSetPos(int pos) { (void)pos; }
    virtual void ProgressStepIt() {}
    // Takes at most one waiting message; true when it was a stop (a right click).
    virtual bool TakeMessageStops() { return false; }
    // A stop that needs no message (Ctrl-C), asked where no messages are taken.
    virtual bool StopWithoutMessages() { return false; }
    // After every step: sectors done of the sectors asked for.
    virtual void Moved(uint64_t done, uint64_t total) { (void)done; (void)total; }
};

// Steps the progress bar once each time the percentage passes the next even
// threshold from 2 to 98: 49 steps for a complete run of 100 steps or more.
class ProgressRule {
public:
    void Start(TransferFeedback& fb) {
        fb.ProgressSetPos(0);
        threshold_ = 2;
    }
    // counter: steps done before this one; computed in 64 bits so that
    // counts past 42 million do not wrap the percentage.
    void After(uint64_t counter, uint64_t total, TransferFeedback& fb) {
        if (total == 0) return;
        if (counter * 100 / total > threshold_) {
            fb.ProgressStepIt();
            threshold_ += 2;
        }
    }

    // The steps of a complete run of total steps, made at once (a blank
    // image that needs no writing of zeros).
    void CompleteRun(uint64_t total, TransferFeedback& fb) {
        // Jumps from one step of the bar to the next: at most 49 of them.
        uint64_t counter = 0;
        while (total > 0 && threshold_ < 100) {
            const uint64_t first = ((threshold_ + 1) * total + 99) / 100;  // p > threshold from here
            counter = std::max(counter, first);
            if (counter >= total) break;
            fb.ProgressStepIt();
            threshold_ += 2;
            ++counter;
        }
    }

private:
    uint64_t threshold_ = 2;
};

enum class StepOutcome { Moved, End };

// The per-step loop shared by read, write and convert: one message taken
// between two steps (a stop ends the loop), the wait cursor, the step, the
// progress rule. Returns the steps moved; a step that ends the loop is not
// counted.
uint32_t TransferLoop(uint32_t total, TransferFeedback& fb,
                      const std::function<StepOutcome()>& step);

// Why a transfer ended.
enum class TransferEnd {
    Complete,          // every sector asked for was moved
    Stopped,           // right click or Ctrl-C between two steps
    SourceEnded,       // the source has no more data (its end by its size)
    ReadFailed,        // a read came short before the source's end
    TargetShort,       // a file target accepted fewer bytes than it was given
    DriveOpenFailed,   // no drive selected, or it could not be opened
    ImageOpenFailed,   // the image to read from could not be opened or sized
    ImageHeaderRefused,// its header puts the data inside itself or past its end
    ImageCreateFailed, // the new image could not be created
    GeometryTooLarge,  // cylinders x heads x sectors does not fit 32 bits
    GeometryUnusable,  // a field 0 or wider than the header holds: nothing created
    DoesNotFit,        // the sectors to write reach past the drive's end: nothing written
    SameFile,          // the target is the source itself: nothing was opened for writing
    StartPastEnd,      // the first sector lies past the source's end: nothing created
};

struct TransferResult {
    TransferEnd end = TransferEnd::Complete;
    uint32_t sectors = 0;      // sectors handled: what the end text counts
    uint32_t requested = 0;    // sectors the transfer set out to move
    uint64_t bytes = 0;        // bytes the target accepted, header not included
    uint32_t headerBytes = 0;  // header bytes the target accepted
    // A drive refused a write (or its flush) and the writing went on past
    // it: end stays what stopped the transfer. A file that takes no more
    // ends the transfer instead (TargetShort).
    bool wentOnPastRefusal = false;
    // DoesNotFit: the first drive sector written and the drive's length.
    uint64_t firstSector = 0;
    uint64_t targetSectors = 0;
    // StartPastEnd: the first sector asked for (firstSector) and what the
    // source holds, in its own sectors and in bytes.
    uint64_t sourceSectors = 0;
    uint64_t sourceBytes = 0;
    std::string refusal;       // why the image's header was refused (ImageHeaderRefused)
    uint64_t failedSector = 0; // ReadFailed: the drive (or source image) sector that did not read
    // The system's words for the read or write that ended the transfer or
    // came short ("No space left on device"); empty when none did.
    std::string cause;
    // Only the sectors of TransferOptions::only were moved: requested counts
    // those, span the sectors of the whole range they lie in.
    bool usedOnly = false;
    uint64_t span = 0;
    // Some bytes were refused by the target.
    bool TargetShort() const { return end == TransferEnd::TargetShort || wentOnPastRefusal; }
    // The transfer ran (its files were open and it has an end text).
    bool Ran() const {
        return end == TransferEnd::Complete || end == TransferEnd::Stopped ||
               end == TransferEnd::SourceEnded || end == TransferEnd::ReadFailed ||
               end == TransferEnd::TargetShort;
    }
};

struct TransferOptions {
    // Sectors moved per step: 1 on the desktop (its progress and right click
    // work per sector), big blocks on the command line.
    uint32_t blockSectors = 1;
    // Only these sectors of the source (its own sectors from its first, as
    // its volume counts them) are moved; the rest of a new image is left a
    // hole, or zeros where a file cannot have one, and a drive keeps what
    // it held there. Nothing: every sector of the range.
    const SectorRanges* only = nullptr;
    // For a write onto a drive: the same sectors in phases, each phase's on
    // the drive (flushed) before the next begins, so that a write cut short
    // leaves what a reader trusts last (a catalogue's header, the table)
    // as it was until all it points at has been written.
    const std::vector<SectorRanges>* phases = nullptr;
};

// Each operation takes the drive, range, format and geometry from AppState,
// reports its start text and progress through fb, and closes every file and
// drive it opened before it returns. None of them changes the source: a
// target that is the source file itself, under whatever name, is refused
// before it is opened.
TransferResult ReadDriveToImage(AppState& s, Services& svc, const std::string& imagePath,
                                TransferFeedback& fb, const TransferOptions& opt = {});
TransferResult WriteImageToDrive(AppState& s, Services& svc, const std::string& imagePath,
                                 TransferFeedback& fb, const TransferOptions& opt = {});
// SourcePath into targetPath; the kind of the source is ImageFormat.
TransferResult ConvertImage(AppState& s, Services& svc, const std::string& targetPath,
                            TransferFeedback& fb, const TransferOptions& opt = {});
TransferResult CreateBlankImage(AppState& s, Services& svc, const std::string& imagePath,
                                TransferFeedback& fb, const TransferOptions& opt = {});

// Heads x SectorsPerTrack x Cylinders in 32-bit unsigned arithmetic, wrapping
// as the count field does.
uint32_t SizeFromChs(const AppState& s);
// The same product in full; more than 0xFFFFFFFF sectors cannot be counted.
uint64_t ChsProduct(const AppState& s);
inline bool ChsProductFits(const AppState& s) { return ChsProduct(s) <= 0xFFFFFFFFu; }


// Reads back the sectors a write put on the drive and compares them with
// the image (packed as the write packed them).
struct VerifyResult {
    bool ok = false;
    bool readFailed = false;         // a read came short
    std::string cause;               // the system's words for it, where it gave any
    std::string failedPath;          // the drive or the image that could not be read
    uint32_t sectorsVerified = 0;
    uint64_t firstDifferentSector = 0;  // drive sector number, when !ok
    uint64_t failedSector = 0;          // drive sector of the read that came short
};
VerifyResult VerifyImageOnDrive(AppState& s, Services& svc, const std::string& imagePath,
                                uint32_t sectors, TransferFeedback& fb,
                                const TransferOptions& opt = {});

}  // namespace zxft
