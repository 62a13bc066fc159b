// The TZX walk and the storing of its data blocks, on a small volume in
// memory (zonaris of 16 sectors, so that full zonaris occur). Whatever the
// tape holds: no read asks for a byte past the end of the PC file, every
// name reported stored is in a catalogue and nothing else is, and no
// zonari's next free sector passes its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/support/FilesFixture.h"
#include "zonari/Catalogue.h"
#include "zonari/Import.h"

namespace {

using namespace zxft;

void Check(bool ok) {
    if (!ok) std::abort();
}

// The PC file, with every read checked against its length.
class BoundedFile : public Storage {
public:
    BoundedFile(std::unique_ptr<Storage> inner, uint64_t size) : inner_(std::move(inner)), size_(size) {}
    IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) override {
        Check(offset <= size_ && n <= size_ - offset);
        return inner_->ReadAt(offset, buffer, n);
    }
    IoResult WriteAt(uint64_t, const void*, std::size_t) override {
        Check(false);   // import never writes to the PC file
        return IoResult::Refused(0, "");
    }
    IoResult Size() override { return inner_->Size(); }

private:
    std::unique_ptr<Storage> inner_;
    uint64_t size_;
};

class BoundedFiles : public StorageProvider {
public:
    explicit BoundedFiles(MemoryStorageProvider& inner) : inner_(inner) {}
    OpenResult Open(const std::string& path, OpenMode mode) override {
        OpenResult s = inner_.Open(path, mode);
        const IoResult size = s ? s->Size() : IoResult::Refused(0, "");
        if (!size.Ok()) return s;
        return std::make_unique<BoundedFile>(s.Take(), size.bytes);
    }

private:
    MemoryStorageProvider& inner_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static test::FilesWorld* world = nullptr;
    if (!world) world = new test::FilesWorld(test::Layout::Raw, 1, 2, 16);
    world->Open();   // a fresh volume for every input
    world->storage.Put("t.tzx", std::vector<uint8_t>(data, data + size));
    BoundedFiles files(world->storage);
    const ImportResult r = ImportOneFile(world->volume, world->Geometry(), world->state->Names, files, "t.tzx", "t.tzx");

    std::size_t named = 0;
    for (int z = 0; z < 36; ++z) {
        const CatHeader h = world->Header(z);
        Check(h.NextFree <= h.SizeSectors);
        const uint8_t* cat = world->volume.CatBuffer.data();
        const uint32_t end = CatalogueBytes(world->volume, z);
        for (uint32_t p = world->volume.SectorSize(); p + kCatEntrySize <= end; p += kCatEntrySize)
            if (cat[p + cat_entry::Name] != 0) ++named;
    }
    Check(named == r.stored.size());
    // A refusal, or something passed over, is always said; a tape that
    // stored nothing without a word would be a silent loss.
    Check(!r.stored.empty() || r.refusal || !r.passedOver.empty());
    return 0;
}
