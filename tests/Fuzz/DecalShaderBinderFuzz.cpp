// Feeds arbitrary bytes to the decal manager as its shader binder: the 18 program look-ups either
// find whole programs inside the binder or skip the entry, and nothing reads past the bytes.
#include <cstdint>
#include <vector>

#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/GX/GXDecalManager.h"

namespace DecalShaderBinderFuzz {
class Manager : public GXDecalManager {
public:
    Manager() : GXDecalManager(nullptr) {}
    MemoryResourceObject* RequestShaderBinder(const char*) override { return nullptr; }
};
}  // namespace DecalShaderBinderFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    std::vector<std::uint8_t> copy(data, data + size);
    DecalShaderBinderFuzz::Manager manager;
    manager.Initialize(nullptr, ZKTest::ProcessDrawDevice());
    manager.LoadShaders(copy.data(), zk_uint32(copy.size()));
    if (manager.CountShaderPrograms() > 18) __builtin_trap();
    manager.UnloadShaders();
    return 0;
}
