// Drives the face-generation resource readers over arbitrary bytes. Byte 0 picks the reader, the
// rest is the file: 0 the mean-image BMP reader (a read image holds exactly the rows the file
// had room for), 1 the F2TR vertex map (every index and point the tables name is read through the
// accessors, which must stay inside the file; the same bytes loaded from a binder entry must give
// the same answer), 2 a whole face binder interpreted by a resource
// object of the game's resource manager (loaded or not, nothing is left behind on failure).
// Whatever the bytes, nothing reads outside them and nothing panics.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/CappedAllocator.h"
#include "Fixtures/FaceGenResourceWriters.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Fuzz/FuzzImageTextures.h"
#include "Title/Source/Game/FaceGen/FaceGenFlv2Tri.h"
#include "Title/Source/Game/FaceGen/FaceGenImage.h"
#include "Title/Source/Game/FaceGen/FaceGenModule.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace FaceGenResourceFuzz {

void ReadImage(const std::uint8_t* data, std::size_t size) {
    ZKTest::CappedAllocator heap;
    FaceGenImageRGB image(&heap);
    if (!ReadFaceGenMeanImage(data, size, image)) {
        if (image.GetPixels() != nullptr) std::abort();
        return;
    }
    const std::uint64_t row = (static_cast<std::uint64_t>(image.GetWidth()) * 3 + 3) & ~std::uint64_t(3);
    if (image.GetWidth() == 0 || 54 + row * image.GetHeight() > size) std::abort();
    const volatile zk_uint8* pixels = image.GetPixels();
    (void)pixels[image.GetRowSize() * image.GetHeight() - 1];
}

// Load reads the bytes from a binder entry and must agree with Parse over the same bytes.
void LoadVertexMap(const std::uint8_t* data, std::size_t size, bool parsed, zk_uint32 meshes) {
    ZKTest::CappedAllocator heap;
    const ZKTest::Bytes binder = ZKTest::WriteFaceBinder({{"fuzz.flver2tri", ZKTest::Bytes(data, data + size)}});
    BinderMemoryReader reader(&heap);
    if (!reader.Open(binder.data(), static_cast<zk_uint32>(binder.size()))) std::abort();
    FaceGenFlv2Tri map(&heap);
    // An empty entry reads nothing, as Parse refuses no bytes.
    if (map.Load(reader) != parsed || map.IsLoaded() != parsed || map.GetMeshCount() != meshes) std::abort();
}

void ReadVertexMap(const std::uint8_t* data, std::size_t size) {
    ZKTest::CappedAllocator heap;
    FaceGenFlv2Tri map(&heap);
    const bool parsed = map.Parse(data, size);
    LoadVertexMap(data, size, parsed, map.GetMeshCount());
    if (!parsed) {
        if (map.IsLoaded() || map.GetMeshCount() != 0) std::abort();
        return;
    }
    volatile zk_uint32 sum = 0;
    for (zk_uint32 mesh = 0; mesh <= map.GetMeshCount(); ++mesh) {
        for (zk_uint32 v = 0; v <= map.GetMeshVertexCount(mesh); ++v) sum = sum + map.GetIndex(mesh, v);
    }
    FaceGenFlv2Tri::Point point{};
    for (zk_uint32 set = 0; set <= map.GetPointSetCount(); ++set) {
        for (zk_uint32 p = 0; p < map.GetPointCount(set); ++p) {
            if (!map.GetPoint(set, p, point)) std::abort();
        }
        if (map.GetPoint(set, map.GetPointCount(set), point)) std::abort();
    }
}

void InterpretBinder(const std::uint8_t* data, std::size_t size) {
    static AppResourceManager* manager = [] {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        RegisterTitleAppModelModule();
        RegisterTitleFaceGenModule();
        // Texture-only binders build their containers on a draw system that needs no device.
        static FuzzImageTextures::ImageDrawSystem draw;
        SetDrawSystem(&draw);
        return new AppResourceManager(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    }();
    ZKGR::SetCurrentDrawDevice(ZKTest::ProcessDrawDevice());
    static ZKTest::CappedAllocator heap;
    AppFgResourceObject* object = manager->GetAppFgResourceObject(u"parts:/model/parts/Face/fuzz.bnd", &heap, 0);
    if (object == nullptr) std::abort();
    std::vector<std::uint8_t> image(data, data + size);
    const bool loaded = object->Interpret(image.data(), static_cast<zk_uint32>(image.size()));
    if (loaded != object->IsLoaded()) std::abort();
    if (!loaded && (object->GetModelData() != nullptr || object->GetVertexMap() != nullptr ||
                    object->GetControlSet() != nullptr || object->GetFaceModelSet() != nullptr ||
                    object->GetTextureContainer() != nullptr))
        std::abort();
    object->Unload();
}

}  // namespace FaceGenResourceFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    switch (data[0] % 3) {
        case 0:
            FaceGenResourceFuzz::ReadImage(data + 1, size - 1);
            break;
        case 1:
            FaceGenResourceFuzz::ReadVertexMap(data + 1, size - 1);
            break;
        default:
            FaceGenResourceFuzz::InterpretBinder(data + 1, size - 1);
            break;
    }
    return 0;
}
