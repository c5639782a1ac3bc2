// Reads arbitrary bytes as the filter program binder: the fixed slots and every named program, on the headless device. Whatever the bytes, loading ends by
// itself and leaves only what it could build.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/Filter/FilterManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/Texture.h"

namespace FilterShaderBinderFuzz {

class InputManager : public FilterManager {
public:
    InputManager(const std::uint8_t* data, std::size_t size) : FilterManager(nullptr), m_data(data), m_size(size) {}
    ~InputManager() override { Finalize(); }

protected:
    bool ReadWholeFile(Memory& memory, const zk_wchar* path) override {
        return std::u16string(path) == u"title:/shader/Filter.bnd" && memory.CopyFrom(m_data, m_size);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

}  // namespace FilterShaderBinderFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ZKGR::SetCurrentDrawDevice(ZKTest::ProcessDrawDevice());
    // A copy of exactly the input's length, so reading past it is caught by the tools.
    std::vector<std::uint8_t> image(data, data + size);
    FilterShaderBinderFuzz::InputManager manager(image.data(), image.size());
    manager.LoadShaderPrograms();
    for (zk_int32 slot = 0; slot < kFilterShaderSlotCount; ++slot) manager.GetSlotShader(slot);
    manager.FindShader(u"Fog.fpo");
    return 0;
}
