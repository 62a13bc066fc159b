// What import tells beyond a line a stored file: the table of room per
// zonari (always in a rehearsal, else when files were refused for want of
// room), or with --json the files and that table as one object. A
// rehearsal runs the import itself over a volume whose writes stay in
// memory, so what it tells is what the import would do.
#pragma once
#include <cstddef>
#include <sstream>
#include <string>

#include "outcomes/Outcomes.h"
#include "zonari/Import.h"
#include "zonari/ImportPlan.h"
#include "zonari/Volume.h"

namespace zxft::cli {

struct Context;

// From here on the writes and flushes of the command's volume (opened for
// reading) stay in memory; it reads them back as if they were on the
// medium. A medium the import could not change in place (a compressed
// image) is refused as the import refuses it: false, the failure told.
bool StartRehearsal(Context& ctx);

class ImportReport {
public:
    ImportReport(bool json, bool dryRun) : json_(json), dryRun_(dryRun) {}
    // Whether the line of each stored file is printed as it goes.
    bool Lines() const { return !json_; }
    // A named file that was not read: its kind is none the import takes.
    void Passed(const std::string& path, const std::string& why);
    // One PC file as the import left it, and the words its outcome has.
    void File(const std::string& path, const ImportResult& r, const Outcome& o);
    // The table or the object, at the end, with the volume still open.
    void Finish(Volume& v, const CylinderGeometry& g);

private:
    bool json_;
    bool dryRun_;
    ImportPlan plan_;
    std::ostringstream files_;
    std::size_t fileCount_ = 0;  // the PC files told of, passed over or imported
};

}  // namespace zxft::cli
