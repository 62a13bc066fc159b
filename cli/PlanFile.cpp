#include "cli/PlanFile.h"

#include "cli/Cli.h"
#include "platform/SmallFile.h"

namespace zxft::cli {

bool ReadPlanFile(StorageProvider& storage, const std::string& path, std::string& text) {
    const std::string cannot = "cannot read the plan " + path + ": ";
    const TargetKind kind = storage.KindOf(path);
    // A device gives bytes without end, or sectors: neither is rows of text.
    if (kind != TargetKind::File && kind != TargetKind::Fifo && kind != TargetKind::Missing) {
        Failed(cannot + "it is " + TargetKindName(kind) + ", not a file of plan rows");
        return false;
    }
    const SmallFileResult r = ReadSmallFile(path, kPlanFileLimit, kPlanWriterWaitMs);
    switch (r.status) {
        case SmallFileRead::Whole: break;
        case SmallFileRead::Failed: Failed(cannot + r.cause); return false;
        case SmallFileRead::TooLong:
            Failed(cannot + "it is longer than " + std::to_string(kPlanFileLimit) +
                   " bytes, more than any plan of 36 rows");
            return false;
        case SmallFileRead::NoWriter:
            Failed(cannot + "it is a FIFO that no program opened for writing within " +
                   std::to_string(kPlanWriterWaitMs / 1000) + " seconds");
            return false;
    }
    if (r.bytes.empty()) {
        Failed(cannot + "it is empty");
        return false;
    }
    text.assign(r.bytes.begin(), r.bytes.end());
    return true;
}

}  // namespace zxft::cli
