// The serialize-light loader over arbitrary bytes, with the sample scene's types registered: a load
// answers null or a block in which every pointer of the root resolves inside the block. Blocks come
// from the C heap behind a face, so the sanitizer sees each block's bounds.
//
// Two loaders: one at version 2 that converts older files (leaf of 12 bytes), one at version 1
// (leaf of 8 bytes) that loads version-1 files as they are.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/Serialize/Light/ZKSerializeLightLoader.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/MallocFace.h"
#include "Fixtures/SerializeLightSample.h"

namespace {

void Touch(const void* address) {
    if (address != nullptr) {
        volatile zk_uint8 byte = *static_cast<const zk_uint8*>(address);
        (void)byte;
    }
}

void LoadWith(const uint8_t* data, size_t size, zk_uint32 version, zk_uint32 leafSize) {
    ZKTest::BufferHeap backing(64 * 1024);
    ZKTest::MallocFace caller(backing.get());
    ZKTest::MallocFace own(backing.get());
    {
        ZKSL::ZKSerializeLightLoader loader(&own, version, 1, 0);
        ZKTest::RegisterLightSample(loader, leafSize, version == 2);
        const int registered = own.live;
        ZKIO::ZKMemoryInputStream stream(data, static_cast<zk_uint32>(size));
        void* block = loader.Load(&caller, &ZKTest::kLightRootKey, &stream);
        if (own.live != registered) std::abort();
        if (block == nullptr) {
            if (caller.live != 0) std::abort();
        } else {
            if (caller.live != 1) std::abort();
            const ZKTest::LightRoot* root = static_cast<const ZKTest::LightRoot*>(block);
            Touch(root->leaves.Get(block));
            Touch(root->single.Get(block));
            Touch(root->pair[0].Get(block));
            Touch(root->pair[1].Get(block));
            Touch(root->shorts.Get(block));
            const auto* table = root->table.Get(block);
            Touch(table);
            caller.Free(block);
        }
    }
    if (own.live != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    LoadWith(data, size, 2, 12);
    LoadWith(data, size, 1, 8);
    return 0;
}
