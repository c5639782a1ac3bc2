// Feeds arbitrary bytes to the decal texture archive as its file: entries with ids become textures
// when their containers build, everything else is skipped, and every look-up stays in bounds.
#include <cstdint>
#include <vector>

#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/GX/AppDecalResourceObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    std::vector<std::uint8_t> copy(data, data + size);
    ZKGR::ZKDrawDevice* device = ZKTest::ProcessDrawDevice();
    AppDecalResourceObject decals(u"gamedata:/Decal/DecalResource.dclbnd", GetSystemHeapAllocator(), device);
    if (!decals.OnFileRead(copy.data(), zk_uint32(copy.size()))) __builtin_trap();
    for (zk_int32 id = 0; id < 8; ++id) (void)decals.FindTexture(id);
    (void)decals.GetMemorySize(2);
    decals.DoUnload();
    return 0;
}
