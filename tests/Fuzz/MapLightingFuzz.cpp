// Feeds arbitrary bytes to the scene light and fog records as a map's lighting data would: light
// and fog sections of any stride, cascade sections and light nodes with or without a lighting-data
// header (chunk layout: Fixtures/MapLightRowWriter.h). Every chunk is copied into its own buffer
// so a read past it is caught; the tables keep their twelve records bound to their indices, and
// latching and recording them afterwards stays in bounds.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/System/SceneLightRecord.h"
#include "Title/Source/Game/Map/MapLightingDataStandIn.h"

namespace MapLightingFuzz {

// Runs each recorded callback at once, without a device.
class RunningContext : public IDrawContext {
public:
    void CallWithDeviceContext(DeviceContextFunction function, void* block, void* data) override {
        const DrawDeviceRecord record{nullptr, data};
        function(&record, block);
    }
    void* AllocScratch(zk_uint32 size, zk_uint32) override {
        m_scratch.assign((size + 15) / 16, Vector4{});
        return m_scratch.data();
    }

private:
    std::vector<Vector4> m_scratch;
};

}  // namespace MapLightingFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SceneLightRecordTable lights;
    SceneFogRecordTable fog;
    if (!lights.Create(GetSystemHeapAllocator())) return 0;
    lights.Bind();
    fog.Init(GetSystemHeapAllocator());
    if (!fog.Create()) return 0;

    std::size_t at = 0;
    while (size - at >= 4) {
        const std::uint8_t operation = data[at] % 4;
        const std::uint8_t argument = data[at + 1];
        std::size_t length = static_cast<std::size_t>(data[at + 2]) | (static_cast<std::size_t>(data[at + 3]) << 8);
        at += 4;
        if (length > size - at) length = size - at;
        const std::vector<zk_uint8> chunk(data + at, data + at + length);
        at += length;
        if (operation <= 2) {
            const zk_int32 kinds[3] = {MapLightingData::kLightSection, MapLightingData::kFogSection,
                                       MapLightingData::kCascadeSection};
            MapLightingData::ApplyCounts counts;
            const MapLightingData::Section section{kinds[operation], chunk.empty() ? nullptr : chunk.data(),
                                                   chunk.size(), argument};
            if (MapLightingData::ApplySection(section, &lights, &fog, &counts) && argument != 0 &&
                counts.applied + counts.skipped > static_cast<zk_int32>(chunk.size() / argument))
                std::abort();
        } else {
            const zk_int32 index = (argument & 0x0F) - 2;
            MapLightNodeInfo node;
            std::size_t rowAt = 0;
            std::vector<zk_uint8> header;
            if ((argument & 0x10) != 0 && chunk.size() >= 4) {
                header.assign(chunk.begin(), chunk.begin() + 4);
                node.lightingHeader = header.data();
                node.lightingHeaderSize = header.size();
                rowAt = 4;
            }
            const std::vector<zk_uint8> row(chunk.begin() + static_cast<std::ptrdiff_t>(rowAt), chunk.end());
            MapLightingData::ApplyLightNode(&lights, index, node, row.empty() ? nullptr : row.data(), row.size());
        }
    }

    if (lights.GetCount() != SceneLightRecordTable::kRecordCount || fog.GetCount() != SceneFogRecordTable::kRecordCount)
        std::abort();
    for (zk_int32 i = 0; i < lights.GetCount(); ++i)
        if (lights.Get(i)->owner != &lights || lights.Get(i)->index != i) std::abort();
    lights.LatchAll();
    fog.LatchAll();
    MapLightingFuzz::RunningContext context;
    Matrix44 camera{};
    for (zk_int32 i = 0; i < 12; ++i) {
        lights.Get(i)->Apply(&context, camera);
        fog.Get(i)->Record(&context, camera);
        lights.Get(i)->GetPointCloudScale(0);
        SceneFogValues(fog.Get(i)->latched, 0.0f);
    }
    return 0;
}
