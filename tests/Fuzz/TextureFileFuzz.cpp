// Drives whole texture files and texture binders through the draw system's texture side on a
// headless draw device: the shape and the texture made from the bytes as a file of every kind,
// a container filled from them as a TPF, and, when they open as a binder, a container filled from
// its ".tpf", ".tpf.dcx" and ".dds" entries. Whatever the bytes, nothing reads outside the input
// and every texture made goes back.
#include <cstdint>
#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Fixtures/HolderDrawSystem.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Framework/Source/Resource/TextureFileUtility.h"

namespace TextureFileFuzz {

// One small windowed headless draw device for the whole run, current on this thread.
void UseDevice() {
    ZKGR::ZKDrawDeviceCreationParams params = ZKTest::SmallWindowedParams();
    params.width = 16;
    params.height = 16;
    ZKGR::SetCurrentDrawDevice(ZKTest::ProcessDrawDevice(params));
}

void CheckMade(Texture* texture) {
    if (texture == nullptr) return;
    if (texture->GetGraphicsTexture() == nullptr || texture->GetReferenceCount() != 1) std::abort();
    texture->Release();
}

}  // namespace TextureFileFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace TextureFileFuzz;
    if (size > 0xFFFFFFFFu) return 0;
    const zk_uint32 length = static_cast<zk_uint32>(size);
    UseDevice();
    ZKTest::HolderDrawSystem draw;
    SetDrawSystem(&draw);
    for (zk_int32 kind = kTextureFileDetect; kind <= kTextureFileGtf; ++kind) {
        const zk_int32 shape = GetTextureShape(data, length, kind);
        if (shape < kTextureShapeNone || shape > kTextureShapeCube) std::abort();
        CheckMade(CreateTextureFromFileData(nullptr, data, length, kind));
    }
    {
        TextureContainer container(GetSystemHeapAllocator());
        container.SetStripPrefix(true);
        container.LoadFromTpf(data, length);
        (void)container.GetMemorySize();
        BinderMemoryReader reader(GetSystemHeapAllocator());
        if (reader.Open(data, length)) container.LoadFromBinder(reader);
        for (zk_uint32 i = 0; i < container.GetTextureCount(); ++i) {
            if (container.GetTexture(i)->GetGraphicsTexture() == nullptr) std::abort();
        }
    }
    SetDrawSystem(nullptr);
    return 0;
}
