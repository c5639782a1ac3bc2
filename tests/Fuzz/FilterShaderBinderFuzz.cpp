// Reads arbitrary bytes as the filter program binder: the fixed slots and every named program, on the headless device. Whatever the bytes, loading ends by
// itself and leaves only what it could build.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/HeadlessDrawDevice.h"
#include "Fixtures/MemoryFilterManager.h"
#include "Framework/Source/Draw/Filter/FilterManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ZKGR::SetCurrentDrawDevice(ZKTest::ProcessDrawDevice());
    // A copy of exactly the input's length, so reading past it is caught by the tools.
    std::vector<std::uint8_t> image(data, data + size);
    ZKTest::MemoryFilterManager manager;
    manager.files[u"title:/shader/Filter.bnd"] = std::move(image);
    manager.LoadShaderPrograms();
    for (zk_int32 slot = 0; slot < kFilterShaderSlotCount; ++slot) manager.GetSlotShader(slot);
    manager.FindShader(u"Fog.fpo");
    return 0;
}
