#include "drives/Transfer.h"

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

}  // namespace zxft
