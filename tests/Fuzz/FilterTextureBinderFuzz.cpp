// Reads arbitrary bytes as the filter texture binder: ids from entry names and the first buildable texture of each container, on the headless device. Whatever the bytes, loading ends by
// itself and leaves only what it could build.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/Filter/FilterManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/Texture.h"

namespace FilterTextureBinderFuzz {

class InputManager : public FilterManager {
public:
    InputManager(const std::uint8_t* data, std::size_t size) : FilterManager(nullptr), m_data(data), m_size(size) {}
    ~InputManager() override { Finalize(); }

protected:
    bool ReadWholeFile(Memory& memory, const zk_wchar* path) override {
        return std::u16string(path) == u"gamedata:/Filter/FilterResource.fltbnd" && memory.CopyFrom(m_data, m_size);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

}  // namespace FilterTextureBinderFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ZKGR::SetCurrentDrawDevice(ZKTest::ProcessDrawDevice());
    // A copy of exactly the input's length, so reading past it is caught by the tools.
    std::vector<std::uint8_t> image(data, data + size);
    FilterTextureBinderFuzz::InputManager manager(image.data(), image.size());
    manager.LoadFilterTextures();
    manager.FindFilterTexture(800001);
    return 0;
}
