#include "cli/MountedVolume.h"

#include <iostream>

#include "cli/BufferStorage.h"
#include "common/Letters.h"
#include "zonari/Catalogue.h"
#include "zonari/CompactErase.h"
#include "zonari/Erase.h"
#include "zonari/Import.h"
#include "zonari/VolumeTree.h"

namespace zxft::cli {

namespace {

constexpr const char* kImportFolder = "import";
constexpr const char* kFreeAttribute = "user.zxft.free";

// The refusals of import that mean the file does not fit.
bool NoRoom(const std::optional<Msg>& m) {
    return m && (*m == Msg::NoPlaceInZonari || *m == Msg::NoPlaceInCat);
}

class VolumeFolder : public MountedFolder {
public:
    VolumeFolder(Context& ctx, bool writable) : ctx_(ctx), writable_(writable) {}

    bool Load() { return tree_.Build(ctx_.volume, GeometryOf(ctx_.state), ctx_.state.ImageFormat, ctx_.args.bin); }

    MountAnswer Look(const std::string& path, MountEntry& out) override {
        const auto [folder, name] = Split(path);
        if (path.empty() || (writable_ && path == kImportFolder)) {
            out = MountEntry{path, true, 0, writable_};
            return MountAnswer::Ok;
        }
        if (name.empty()) {
            if (!tree_.Folder(folder)) return MountAnswer::NotFound;
            out = MountEntry{folder, true, 0, writable_};
            return MountAnswer::Ok;
        }
        const TreeFile* f = tree_.File(folder, name);
        if (!f) return MountAnswer::NotFound;
        out = MountEntry{name, false, f->size, false};
        return MountAnswer::Ok;
    }

    MountAnswer List(const std::string& path, std::vector<MountEntry>& out) override {
        out.clear();
        if (path.empty()) {
            for (const TreeFolder& d : tree_.Folders()) out.push_back(MountEntry{d.name, true, 0, writable_});
            if (writable_) out.push_back(MountEntry{kImportFolder, true, 0, true});
            return MountAnswer::Ok;
        }
        if (writable_ && path == kImportFolder) return MountAnswer::Ok;
        const TreeFolder* d = tree_.Folder(path);
        if (!d) return MountAnswer::NotFound;
        for (const TreeFile& f : d->files) out.push_back(MountEntry{f.name, false, f.size, false});
        return MountAnswer::Ok;
    }

    MountAnswer Read(const std::string& path, uint64_t offset, uint8_t* dst, std::size_t n,
                     std::size_t& got) override {
        const auto [folder, name] = Split(path);
        const TreeFile* f = tree_.File(folder, name);
        if (!f) return MountAnswer::NotFound;
        const auto read = tree_.Read(ctx_.volume, *f, offset, dst, n);
        if (!read) {
            Log("cannot read " + path + ": " + ctx_.volume.FailureCause);
            return MountAnswer::Failed;
        }
        got = *read;
        return MountAnswer::Ok;
    }

    MountAnswer Attribute(const std::string& path, const std::string& name, std::string& value) override {
        const TreeFolder* d = tree_.Folder(path);
        if (!d || name != kFreeAttribute) return MountAnswer::NoAttribute;
        value = d->freeText;
        return MountAnswer::Ok;
    }

    MountAnswer AttributeNames(const std::string& path, std::vector<std::string>& names) override {
        names.clear();
        if (tree_.Folder(path)) names.push_back(kFreeAttribute);
        return MountAnswer::Ok;
    }

    MountSpace Space() override {
        const TreeSpace t = tree_.Space();
        return MountSpace{t.blockSize, t.blocks, t.freeBlocks, t.files};
    }

    MountAnswer MayCreate(const std::string& path) override {
        if (!writable_) return MountAnswer::ReadOnly;
        const auto [folder, name] = Split(path);
        if (folder != kImportFolder || name.empty() || name.find('/') != std::string::npos)
            return MountAnswer::NotPermitted;
        return MountAnswer::Ok;
    }

    // One PC file into the volume, by import's rules; a refusal leaves the
    // volume as it was, so what failed can be copied again once room is made.
    MountAnswer Store(const std::string& path, const std::vector<uint8_t>& bytes) override {
        const auto [folder, name] = Split(path);
        if (ImportKindOf(name) == ImportKind::None) {
            Failed(SkippedKindText(name));
            return MountAnswer::Failed;
        }
        AppState& s = ctx_.state;
        // Named as a copy beside the user would name it to zxft import, so
        // the refusals read the same.
        StdinProvider file(ctx_.services->storage, name, bytes);
        const ImportResult r = ImportOneFile(ctx_.volume, GeometryOf(s), s.Names, file, name, name);
        for (const PlacedFile& f : r.placed)
            Log("imported " + path + " -> " + ZonariLetter(f.zonari) + ":" + Trimmed(f.name));
        Outcome o = ImportOutcome(s, r, name);
        o.status.reset();
        const bool refused = Show(o) != kExitOk || r.refusal.has_value();
        if (refused && !r.mediumFailed) Undo(r);
        const bool flushed = FlushVolume(ctx_.volume);
        if (!flushed) Log("cannot flush the volume: " + ctx_.volume.FailureCause);
        Load();
        if (!refused && flushed) return MountAnswer::Ok;
        return NoRoom(r.refusal) ? MountAnswer::NoSpace : MountAnswer::Failed;
    }

    MountAnswer Remove(const std::string& path) override {
        if (!writable_) return MountAnswer::ReadOnly;
        const auto [folder, name] = Split(path);
        const TreeFile* f = tree_.File(folder, name);
        if (!f) return MountAnswer::NotFound;
        const SelectionItem pick{static_cast<int32_t>(f->slot), static_cast<uint8_t>(f->zonari)};
        // A file that is not its catalogue's last goes with the files after
        // it moved down, in the crash order erase --compact keeps.
        const EraseStep step = CompactErase(ctx_.volume, GeometryOf(ctx_.state), pick);
        MountAnswer answer = MountAnswer::Ok;
        switch (step.outcome) {
            case EraseOutcome::Erased: Log("erased " + path); break;
            case EraseOutcome::NotLast: answer = MountAnswer::NotPermitted; break;
            case EraseOutcome::NoRoom: answer = MountAnswer::NoSpace; break;
            case EraseOutcome::NotInCatalogue: answer = MountAnswer::NotFound; break;
            default:
                Show(EraseStepOutcome(ctx_.state, step, pick));
                answer = MountAnswer::Failed;
                break;
        }
        if (answer == MountAnswer::NotPermitted) Log("not erased " + path + ": it is not the last file of its zonari");
        if (answer == MountAnswer::NoSpace)
            Log("not erased " + path + ": " + step.fault);
        if (!FlushVolume(ctx_.volume)) answer = MountAnswer::Failed;
        Load();
        return answer;
    }

    void Flush() override {
        if (writable_ && !FlushVolume(ctx_.volume)) Log("cannot flush the volume: " + ctx_.volume.FailureCause);
    }

private:
    // The one way a file leaves the volume through the folder.
    EraseStep EraseFile(const SelectionItem& pick) {
        return EraseCatalogueFile(ctx_.volume, GeometryOf(ctx_.state), pick);
    }

    // The files a refused tape stored before its refusal go again, last
    // first, as each is then its catalogue's last.
    void Undo(const ImportResult& r) {
        for (auto it = r.placed.rbegin(); it != r.placed.rend(); ++it) {
            if (!LoadCatalogue(ctx_.volume, GeometryOf(ctx_.state), it->zonari)) return;
            const uint32_t used = LoadedSlots(ctx_.volume, it->zonari).Used();
            if (used == 0) return;
            const SelectionItem pick{static_cast<int32_t>(used - 1), static_cast<uint8_t>(it->zonari)};
            if (EraseFile(pick).outcome != EraseOutcome::Erased) return;
        }
    }

    static std::pair<std::string, std::string> Split(const std::string& path) {
        const std::size_t slash = path.find('/');
        if (slash == std::string::npos) return {path, ""};
        return {path.substr(0, slash), path.substr(slash + 1)};
    }
    static std::string Trimmed(std::string name) {
        while (!name.empty() && name.back() == ' ') name.pop_back();
        return name;
    }
    void Log(const std::string& line) { std::cerr << CommandPrefix() << ": " << line << std::endl; }

    Context& ctx_;
    bool writable_;
    VolumeTree tree_;
};

}  // namespace

std::unique_ptr<MountedFolder> VolumeFolderOf(Context& ctx, bool writable, bool* whole) {
    auto folder = std::make_unique<VolumeFolder>(ctx, writable);
    const bool built = folder->Load();
    if (whole) *whole = built;
    return folder;
}

}  // namespace zxft::cli
