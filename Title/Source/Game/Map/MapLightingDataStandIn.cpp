/*
 * Copies the rows of a lighting file section into the scene's light and fog records. ApplySection
 * checks the section's shape as a whole, then takes byte 0 of each row as the record index and
 * passes the row to the light record or to SetFogFromRow. ApplyLightNode does the same for a
 * single map light node. No state is kept between calls: the results are in the caller's tables
 * and counts.
 */
#include "Title/Source/Game/Map/MapLightingDataStandIn.h"

#include <cstring>

namespace MapLightingDataDetail {

zk_float32 ReadFloat(const zk_uint8* at) {
    zk_float32 value;
    // Copied bytewise because a float inside a row may lie at an unaligned address.
    std::memcpy(&value, at, sizeof(value));
    return value;
}

}  // namespace MapLightingDataDetail

bool MapLightingData::ApplySection(const Section& section, SceneLightRecordTable* lights, SceneFogRecordTable* fog,
                                   ApplyCounts* counts) {
    ApplyCounts local;
    ApplyCounts& out = counts != nullptr ? *counts : local;
    // Cleared before the early returns, so a refused section reports 0 applied and 0 skipped.
    out = ApplyCounts{};
    zk_size_t rowSize = 0;
    if (section.kind == kLightSection) rowSize = kLightRowSize;
    else if (section.kind == kFogSection) rowSize = kFogRowSize;
    else if (section.kind == kCascadeSection) return true;
    else return false;
    if (section.size == 0) return true;
    // A stride above the row size is accepted. For fog, 46 bytes at stride 23 give 2 rows, while
    // 47 bytes are refused.
    if (section.rows == nullptr || section.stride < rowSize || section.size % section.stride != 0) return false;
    const zk_size_t count = section.size / section.stride;
    for (zk_size_t i = 0; i < count; ++i) {
        const zk_uint8* row = section.rows + i * section.stride;
        const zk_int32 index = row[0];
        if (section.kind == kLightSection) {
            SceneLightRecord* record = lights != nullptr && index <= 11 ? lights->Get(index) : nullptr;
            if (record != nullptr && record->SetFromMapLightRow(row, section.stride)) ++out.applied;
            else ++out.skipped;
        } else {
            // Fog index 0 is skipped and counted, although index 0 is valid for a light row.
            SceneFogRecord* record = fog != nullptr && index >= 1 && index <= 11 ? fog->Get(index) : nullptr;
            if (record != nullptr && SetFogFromRow(record, row, section.stride)) ++out.applied;
            else ++out.skipped;
        }
    }
    return true;
}

bool MapLightingData::ApplyLightNode(SceneLightRecordTable* lights, zk_int32 recordIndex,
                                     const MapLightNodeInfo& node, const zk_uint8* row, zk_size_t size) {
    if (lights == nullptr || recordIndex < 0 || recordIndex > 11) return false;
    SceneLightRecord* record = lights->Get(recordIndex);
    return record != nullptr && record->SetFromMapLightNode(node, row, size);
}

bool MapLightingData::SetFogFromRow(SceneFogRecord* fog, const zk_uint8* row, zk_size_t size) {
    using MapLightingDataDetail::ReadFloat;
    if (fog == nullptr || row == nullptr || size < kFogRowSize) return false;
    fog->colour = Vector4{row[4] / 255.0f, row[5] / 255.0f, row[6] / 255.0f, row[7] / 255.0f};
    fog->distance = ReadFloat(row + 8);
    fog->heightBase = ReadFloat(row + 12);
    fog->heightStrength = ReadFloat(row + 16);
    fog->attenuateUpward = row[20] != 0 ? 1 : 0;
    fog->alpha = row[21] / 100.0f;
    fog->contrast = row[22] / 100.0f;
    return true;
}
