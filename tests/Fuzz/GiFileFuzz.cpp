// Reads arbitrary bytes as a map GI data file; the first byte chooses the reader (0 light,
// 1 atlas, 2 point cloud, modulo 3) and the rest is the file. A refused file keeps nothing; an
// accepted one answers every record, name, sample and query from inside the bytes it holds, and
// an accepted light file becomes an area's lights and environment-light records.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Draw/System/SceneLightRecord.h"
#include "Title/Source/Game/Map/Environment/GIEngineData.h"
#include "Title/Source/Game/Map/Environment/MapAreaLightCtrl.h"
#include "Title/Source/Game/Map/Environment/MapAreaPointCloudCtrl.h"
#include "Title/Source/Graphics/Light/GXLightManager.h"

namespace GiFileFuzz {

volatile zk_uint32 g_sink;

void Touch(const zk_uint8* p, zk_size_t length) {
    if (p == nullptr) std::abort();
    g_sink = p[0];
    g_sink = p[length - 1];
}

void Light(const zk_uint8* data, zk_size_t size) {
    GIEngineLightData lights(nullptr);
    if (!lights.Load(data, size)) {
        if (!lights.IsEmpty()) std::abort();
        return;
    }
    for (zk_int32 i = 0; i < lights.GetRecordCount(); ++i) {
        Touch(lights.GetRecord(i), lights.GetRecordStride());
        g_sink = static_cast<zk_uint32>(lights.GetName(i).size()) + lights.IsShadowPriority(i);
    }
    lights.AddRef();  // this frame's reference: the control's release never reaches 0
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    GXLightManager scene(heap);
    MapAreaLightCtrl area(heap);
    area.SetLightManager(&scene);
    area.CreateFromFile(&lights, nullptr);
    if (area.GetLightCount() > lights.GetRecordCount()) std::abort();
    SceneLightRecordTable records;
    if (records.Create(heap)) {
        records.Bind();
        area.ApplyEnvironmentLights(&records);
    }
    area.Update(0.5f);
    area.Release();
    if (lights.GetRefCount() != 1 || scene.GetLightCount() != 0) std::abort();
}

void Atlas(const zk_uint8* data, zk_size_t size) {
    GIEngineAtlasInfoData atlas(nullptr);
    if (!atlas.Load(data, size)) {
        if (!atlas.IsEmpty()) std::abort();
        return;
    }
    for (zk_int32 i = 0; i < atlas.GetRecordCount(); ++i) {
        const std::u16string part = atlas.GetPartName(i);
        const zk_int32 found = atlas.FindRecord(part.c_str(), 0);
        if (found < 0 || found > i) std::abort();
        zk_float32 placement[4];
        if (!atlas.GetPlacement(i, placement)) std::abort();
        g_sink = static_cast<zk_uint32>(atlas.GetMaterialName(i).size() + atlas.GetAtlasNumber(i));
    }
}

void PointCloud(const zk_uint8* data, zk_size_t size) {
    auto* cloud = new (ZKKR::GetDefaultHeap()) GIEnginePointCloudData(nullptr);
    cloud->AddRef();
    if (!cloud->Load(data, size)) {
        if (!cloud->GetGrids().empty() || !cloud->IsEmpty()) std::abort();
        cloud->Unref();
        return;
    }
    MapAreaPointCloudCtrl ctrl;
    ctrl.Attach(cloud, Vector4{0.0f, 0.0f, 0.0f, 1.0f}, nullptr);
    for (const GIEnginePointCloudGrid& grid : cloud->GetGrids()) {
        if (grid.sampleCount > 0)
            Touch(grid.GetSample(grid.sampleCount - 1), GIEnginePointCloudData::kSampleSize);
        // Ask at the box's corners and centre, as receivers and effects would.
        const Vector4 points[] = {
            Vector4{grid.boxMin[0], grid.boxMin[1], grid.boxMin[2], 1.0f},
            Vector4{grid.boxMax[0], grid.boxMax[1], grid.boxMax[2], 1.0f},
            Vector4{(grid.boxMin[0] + grid.boxMax[0]) * 0.5f, (grid.boxMin[1] + grid.boxMax[1]) * 0.5f,
                    (grid.boxMin[2] + grid.boxMax[2]) * 0.5f, 1.0f}};
        for (const Vector4& p : points) {
            Vector4 where{};
            const GIEnginePointCloudGrid* record = nullptr;
            if (const zk_uint8* s = ctrl.FindSample(p, 5, &where, &record))
                Touch(s, GIEnginePointCloudData::kSampleSize);
            if (const zk_uint8* s = ctrl.FindBoxSample(p, &where, &record))
                Touch(s, GIEnginePointCloudData::kSampleSize);
            g_sink = static_cast<zk_uint32>(ctrl.FindAmbientColor(p).x);
        }
    }
    ctrl.Detach();
    cloud->Unref();
}

}  // namespace GiFileFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace GiFileFuzz;
    if (size == 0 || size > (1u << 16)) return 0;
    // A copy of exactly the file's bytes, so reads past it are caught.
    std::vector<zk_uint8> file(data + 1, data + size);
    const zk_uint8* bytes = file.empty() ? nullptr : file.data();
    switch (data[0] % 3) {
        case 0:
            Light(bytes, file.size());
            break;
        case 1:
            Atlas(bytes, file.size());
            break;
        default:
            PointCloud(bytes, file.size());
            break;
    }
    return 0;
}
