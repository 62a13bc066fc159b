// Bulk transfers: a drive into a new image, an image onto a drive, an image
// into one of the other kind, zeros into a new image. The desktop program
// moves one sector per step; the command line passes bigger blocks. Both get
// the same outcomes and the same end texts.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "common/AppState.h"
#include "platform/Services.h"

namespace zxft {

// What a running transfer shows and asks. The desktop passes its UI host,
// the command line its terminal, tests and benchmarks a silent one.
class TransferFeedback {
public:
    virtual ~TransferFeedback() = default;
    virtual void SetStatus(const std::string& text) { (void)text; }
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
};

struct TransferResult {
    TransferEnd end = TransferEnd::Complete;
    uint32_t sectors = 0;      // sectors handled: what the end text counts
    uint32_t requested = 0;    // sectors the transfer set out to move
    uint64_t bytes = 0;        // bytes the target accepted, header not included
    uint32_t headerBytes = 0;  // header bytes the target accepted
    bool targetShort = false;  // some bytes were refused by the target
    // DoesNotFit: the first drive sector written and the drive's length.
    uint64_t firstSector = 0;
    uint64_t targetSectors = 0;
    std::string refusal;       // why the image's header was refused (ImageHeaderRefused)
    // The system's words for the read or write that ended the transfer or
    // came short ("No space left on device"); empty when none did.
    std::string cause;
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

// Sector count of an image of n bytes in ImageFormat's layout as this
// program writes it (an existing image's own header may place its data
// elsewhere: see ImageLayout); a file shorter than its header holds none.
uint32_t ImageSectorsOfSize(int32_t format, uint64_t n);
// Bytes at the end of the image that make no whole sector.
uint64_t ImageTailBytes(int32_t format, uint64_t n);

// End texts of status line 1023.
std::string ReadStartText();
std::string WriteStartText();
std::string ConvertStartText();
std::string CreateStartText();
std::string ReadEndText(const TransferResult& r);
std::string WriteEndText(const TransferResult& r);
std::string ConvertEndText(const TransferResult& r);
std::string CreateEndText(const TransferResult& r);
// For DoesNotFit: what the write needs and what the drive holds.
std::string DoesNotFitText(const TransferResult& r);
// What status line 1023 shows while a transfer runs: the percentage, the
// amount done of the total and the rate, e.g. "37% - 1480 of 4000 MB,
// 21 MB/s" (ASCII only: the line shows the system's 8-bit code page).
// Sectors of 512 bytes; MB and KB count 1,000,000 and 1,000 bytes.
std::string ProgressText(uint64_t doneSectors, uint64_t totalSectors, uint64_t elapsedMs);

// Reads back the sectors a write put on the drive and compares them with
// the image (packed as the write packed them).
struct VerifyResult {
    bool ok = false;
    bool readFailed = false;         // a read came short
    std::string cause;               // the system's words for it, where it gave any
    std::string failedPath;          // the drive or the image that could not be read
    uint32_t sectorsVerified = 0;
    uint64_t firstDifferentSector = 0;  // drive sector number, when !ok
};
VerifyResult VerifyImageOnDrive(AppState& s, Services& svc, const std::string& imagePath,
                                uint32_t sectors, TransferFeedback& fb,
                                const TransferOptions& opt = {});

}  // namespace zxft
