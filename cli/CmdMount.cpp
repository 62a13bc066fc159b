// zxft mount: the volume as a folder of zonari folders, served through the
// folder-mount seam. What the folder shows comes from the core's view of the
// volume (VolumeTree); what a change does is what import and erase do.
#include <iostream>

#include "cli/Cli.h"
#include "cli/MountedVolume.h"
#include "common/Letters.h"
#include "platform/FolderMount.h"
#include "zonari/Catalogue.h"
#include "zonari/CatalogueMatch.h"
#include "zonari/ZonariBounds.h"

namespace zxft::cli {

namespace {

// What the volume looks like before it is shown: how many catalogues name
// their own zonari, and the first fault of any.
struct VolumeCheck {
    int catalogues = 0;
    std::string fault;
};

VolumeCheck CheckVolume(Volume& v, const CylinderGeometry& g) {
    VolumeCheck c;
    for (int z = 0; z < kZonariCount; ++z) {
        if (TableEntry(v, z).CatSectors == 0) continue;
        if (!LoadCatalogue(v, g, z)) {
            if (c.fault.empty())
                c.fault = std::string("zonari ") + ZonariLetter(z) + ": its catalogue cannot be read";
            continue;
        }
        if (const auto m = CheckCatalogueHeader(v, z)) {
            if (c.fault.empty()) c.fault = CatalogueMismatchText(*m);
            continue;
        }
        ++c.catalogues;
        auto fault = TableFault(v, g, z);
        if (!fault) fault = CatalogueFault(v, z);
        if (fault && TableEntry(v, z).SizeSectors != 0 && c.fault.empty()) c.fault = *fault;
    }
    return c;
}

}  // namespace

int CmdMount(Context& ctx) {
    if (!FolderMountBuiltIn()) return Failed("this build cannot mount");
    const auto& pos = ctx.args.operands;
    bool writable = ctx.args.rw;
    if (!OpenVolumeTarget(ctx, pos[0], writable)) return ctx.targetFailure;
    const VolumeCheck check = CheckVolume(ctx.volume, GeometryOf(ctx.state));
    if (check.catalogues == 0)
        return Failed(pos[0] + " holds no zonari volume" + (check.fault.empty() ? "" : ": " + check.fault));
    if (!check.fault.empty()) {
        Failed("warning: " + check.fault + "; the volume is mounted read-only");
        writable = false;
    }
    bool whole = true;
    const std::unique_ptr<MountedFolder> folder = VolumeFolderOf(ctx, writable, &whole);
    if (!whole) Failed("warning: a catalogue could not be read; its zonari is not shown");
    MountRequest request;
    request.folder = pos[1];
    request.source = ctx.state.SourcePath;
    request.foreground = ctx.args.foreground;
    request.writable = writable;
    // The background process keeps nothing of what this one has not written yet.
    std::cout.flush();
    std::cerr.flush();
    const MountRun run = ServeFolder(*folder, request);
    ctx.volume.Close();
    if (!run.served) return Failed(run.error);
    return kExitOk;
}

}  // namespace zxft::cli
