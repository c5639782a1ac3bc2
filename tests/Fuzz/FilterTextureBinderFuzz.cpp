// Reads arbitrary bytes as the filter texture binder: ids from entry names and the first buildable texture of each container, on the headless device. Whatever the bytes, loading ends by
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
    manager.files[u"gamedata:/Filter/FilterResource.fltbnd"] = std::move(image);
    manager.LoadFilterTextures();
    manager.FindFilterTexture(800001);
    return 0;
}
