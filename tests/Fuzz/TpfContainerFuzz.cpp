// Drives the TPF builder over arbitrary bytes (plain, encoded and DCX-compressed entries): walks
// every entry the count admits, reading its record, type, format, name, image range and extra
// records, builds it on a headless draw device (inflating and decoding its image), and fills a
// texture container whose 2D textures "build" by touching their image. Whatever the bytes, nothing
// reads outside the input, a failed build leaves no texture, and the walk stays bounded by the
// input's size.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainer.h"

namespace TpfContainerFuzz {

void Touch(const void* data, zk_uint64 size) {
    if (data == nullptr || size == 0) return;
    const volatile zk_uint8* bytes = static_cast<const zk_uint8*>(data);
    (void)bytes[0];
    (void)bytes[size - 1];
}

class TouchingTexture : public Texture2D {
public:
    TouchingTexture() : Texture2D(nullptr) {}
    bool Build(ZKGR::ZKTextureBuilder_TPF& builder) override {
        const zk_uint8* image = nullptr;
        zk_uint32 size = 0;
        if (!builder.GetEntryImage(image, size)) return false;
        Touch(image, size);
        SetMemorySize(size);
        return true;
    }
};

class TouchingDrawSystem : public DrawSystemBase {
public:
    Texture2D* CreateTexture(ZKKR::ZKAllocator*) override { return new TouchingTexture(); }
};

// One small windowed headless draw device for the whole run, on the system heap.
ZKGR::ZKDrawDevice* Device() {
    ZKGR::ZKDrawDeviceCreationParams params = ZKTest::SmallWindowedParams();
    params.width = 16;
    params.height = 16;
    return ZKTest::ProcessDrawDevice(params);
}

}  // namespace TpfContainerFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace TpfContainerFuzz;
    if (size > 0xFFFFFFFFu) return 0;
    const zk_uint32 length = static_cast<zk_uint32>(size);
    ZKGR::ZKTextureBuilder_TPF builder(data, length);
    const zk_uint32 count = builder.GetTextureCount();
    for (zk_uint32 i = 0; i < count; ++i) {
        if (!builder.SelectEntry(i)) break;
        (void)builder.GetTextureType();
        (void)builder.GetFormatByte();
        if (const char* name = builder.GetEntryName()) Touch(name, std::strlen(name) + 1);
        const zk_uint8* bytes = nullptr;
        zk_uint32 bytesSize = 0;
        if (builder.GetEntryImage(bytes, bytesSize)) Touch(bytes, bytesSize);
        for (zk_uint32 e = 0; e < 4 && builder.GetExtraRecord(e, bytes, bytesSize); ++e) Touch(bytes, bytesSize);
        if (const zk_uint8* entry = builder.FindEntry(data, i)) Touch(entry, ZKGR::ZKTextureBuilder_TPF::kEntrySize);
        const bool built = builder.BuildTextureDefault(Device());
        IDirect3DBaseTexture9* texture = nullptr;
        zk_uint32 word = 1;
        const bool held = builder.GetResult(&texture, &word);
        if (word != 0 || held != (texture != nullptr) || (!built && texture != nullptr)) std::abort();
        if (texture != nullptr && texture->GetLevelCount() == 0) std::abort();
    }
    TouchingDrawSystem draw;
    SetDrawSystem(&draw);
    {
        TextureContainer container(GetSystemHeapAllocator());
        container.LoadFromTpf(data, length);
        (void)container.GetMemorySize();
    }
    SetDrawSystem(nullptr);
    return 0;
}
