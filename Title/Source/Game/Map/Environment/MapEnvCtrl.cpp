/*
 * Walks the layout's events in entry order, copies each supported event's bytes into a local row
 * and writes them to the light or fog record named by the first byte. When two events name the
 * same record, the later one is applied over the earlier.
 */
#include "Title/Source/Game/Map/Environment/MapEnvCtrl.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Framework/Source/Draw/System/SceneLightRecord.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace MapEnvCtrlDetail {

// Builds the value from little-endian bytes, so the result depends on neither the host's byte
// order nor the alignment of p.
zk_float32 F32(const zk_uint8* p) {
    const zk_uint32 bits = static_cast<zk_uint32>(p[0]) | static_cast<zk_uint32>(p[1]) << 8 |
                           static_cast<zk_uint32>(p[2]) << 16 | static_cast<zk_uint32>(p[3]) << 24;
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

}  // namespace MapEnvCtrlDetail

bool MapEnvCtrl::Apply(const MapAreaLayout& layout, SceneLightRecordTable* lights, SceneFogRecordTable* fog) {
    // Reset before the early return, so a layout without data reports 0 rather than the previous
    // count.
    m_applied = 0;
    const MsbData* msb = layout.GetMsbData();
    if (msb == nullptr) return true;
    for (zk_int32 i = 0; i < msb->GetEntryCount(kMsbEvents); ++i) {
        const MsbEventEntry event = msb->GetEvent(i);
        const zk_int32 type = event.GetEventType();
        const zk_uint32 at = event.GetTypeDataOffset();
        const zk_uint32 size = type == kEnvironmentLightEvent ? static_cast<zk_uint32>(SceneLightRecord::kMapLightRowSize)
                               : type == kFogEvent            ? kFogRowBytes
                                                              : 0;
        // Environment settings (type 2) have no record in this renderer; other types mean nothing here.
        if (size == 0) continue;
        if (at == 0 || !msb->Contains(at, size)) {
            ZKKR::TraceWithCategory("Map", "environment event %d without its %u bytes of data skipped", i, size);
            continue;
        }
        // Sized for the light row but also filled with the 23 fog bytes, so kMapLightRowSize must
        // not fall below kFogRowBytes.
        zk_uint8 row[SceneLightRecord::kMapLightRowSize];
        for (zk_uint32 b = 0; b < size; ++b) row[b] = msb->ReadU8(at + b);
        if (type == kEnvironmentLightEvent) {
            SceneLightRecord* record = lights != nullptr && row[0] < 12 ? lights->Get(row[0]) : nullptr;
            if (record != nullptr && record->SetFromMapLightRow(row, size)) ++m_applied;
        } else {
            SceneFogRecord* record = fog != nullptr && row[0] != 0 ? fog->Get(row[0]) : nullptr;
            if (record == nullptr) continue;
            // Colour bytes map to 0 to 1, so 51 becomes 0.2.
            record->colour = {row[4] / 255.0f, row[5] / 255.0f, row[6] / 255.0f, row[7] / 255.0f};
            record->distance = MapEnvCtrlDetail::F32(row + 0x08);
            record->heightBase = MapEnvCtrlDetail::F32(row + 0x0C);
            record->heightStrength = MapEnvCtrlDetail::F32(row + 0x10);
            record->attenuateUpward = row[0x14] != 0 ? 1 : 0;
            // Alpha and contrast are stored in hundredths: 50 gives 0.5, and 255 gives 2.55
            // because nothing is clamped here.
            record->alpha = row[0x15] * 0.01f;
            record->contrast = row[0x16] * 0.01f;
            ++m_applied;
        }
    }
    return true;
}
