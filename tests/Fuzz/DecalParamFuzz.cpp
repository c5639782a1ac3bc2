// Reads arbitrary bytes as "param:/DecalParam.param" and places a decal from every row id the
// table holds (and a few it may not), through the decal manager over an archive with textures 1
// and 2: a table the checks refuse places nothing, every decal made carries a known texture, an
// alpha within its row's, and nothing reads past the end.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/DecalArchiveWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/GX/AppDecalResourceObject.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Graphics/Draw/AppDecalManager.h"

namespace DecalParamFuzzDetail {

// The archive every input shares: textures under ids 1 and 2.
const std::vector<std::uint8_t>& ArchiveBytes() {
    static const std::vector<std::uint8_t>* bytes = new std::vector<std::uint8_t>(ZKTest::WriteDecalResourceBinder({
        {"d0001.tpf", ZKTest::MakeDecalTextureContainer({ZKTest::MakeDecalImage(4, 4, 0xFF0000FFu)})},
        {"d0002.tpf", ZKTest::MakeDecalTextureContainer({ZKTest::MakeDecalImage(4, 4, 0xFF00FF00u)})},
    }));
    return *bytes;
}

}  // namespace DecalParamFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    ZKKR::ZKAllocator* heap = ZKKR::GetFallbackHeap();
    ZKGR::ZKDrawDevice* device = ZKTest::ProcessDrawDevice();
    std::vector<std::uint8_t> archiveBytes = DecalParamFuzzDetail::ArchiveBytes();
    auto* archive = new (heap) AppDecalResourceObject(AppDecalManager::kArchivePath, heap, device);
    archive->OnFileRead(archiveBytes.data(), zk_uint32(archiveBytes.size()));
    auto* table = new (heap) ParamFileResourceObject(AppDecalManager::kParamPath, nullptr, heap);
    std::vector<std::uint8_t> image(data, data + size);
    const bool accepted = table->OnFileRead(image.data(), zk_uint32(image.size()));

    AppDecalManager manager(heap);
    manager.HoldResources(archive, table);
    if (accepted) table->SetLoadState(kResourceLoadLoaded);

    std::vector<zk_uint32> ids = {0u, 1u, 2u, 3u, 0xFFFFFFFFu};
    if (accepted) {
        const ParamTable rows(table->GetMemory().GetData(), table->GetMemory().GetSize());
        for (zk_int32 i = 0; i < rows.GetRowCount() && i < 64; ++i) {
            const ParamRowView row = rows.GetRow(i);
            if (!row.IsEmpty()) ids.push_back(row.id);
        }
    }
    const Matrix44 world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const zk_float32 factors[] = {0.0f, 0.5f, 1.0f, 4.0f, -1.0f};
    zk_uint32 made = 0;
    for (zk_uint32 id : ids) {
        for (zk_float32 factor : factors) {
            const zk_int32 handle = manager.AddDecal(zk_int32(id), world, factor);
            if (handle == -1) continue;
            if (!accepted) std::abort();
            const GXDeferredDecal* decal = manager.FindDecal(handle);
            if (decal == nullptr) std::abort();
            if (decal->GetDecalTexture() != archive->FindTexture(1) &&
                decal->GetDecalTexture() != archive->FindTexture(2))
                std::abort();
            if (factor <= 0.0f && (decal->GetColour() >> 24) != 0) std::abort();
            ++made;
        }
    }
    if (made > 0 && manager.GetDecalCount() == 0) std::abort();
    manager.Clear();
    return 0;
}
