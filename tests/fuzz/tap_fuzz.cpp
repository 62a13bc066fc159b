// The TAP walk and the storing of its blocks, on a small volume in memory
// (zonaris of 16 sectors, so that both full zonaris and stored files occur).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/FilesFixture.h"
#include "zonari/Import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static zxft::test::FilesWorld* world = nullptr;
    if (!world) world = new zxft::test::FilesWorld(zxft::test::Layout::Raw, 1, 2, 16);
    world->Open();   // a fresh volume for every input
    world->storage.Put("t.tap", std::vector<uint8_t>(data, data + size));
    const zxft::ImportResult r = zxft::ImportOneFile(world->volume, world->Geometry(), world->state->Names, world->storage, "t.tap", "t.tap");
    (void)r;
    return 0;
}
