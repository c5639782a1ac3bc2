// Stand-in for: map lighting data
// Stand-in for the map's lighting data until the map layer lands: it takes the rows of a lighting
// file's sections, already found in the file, and writes them into the scene light and fog records.
// Delete this file when the real lighting data exists; it keeps the real one's name so callers do
// not change.
//
// Sections: kind 1 holds light rows (the record index in byte 0, 0 to 11), kind 2 the cascaded
// shadow settings (read by the shadow code, not here), kind 3 fog rows (the record index in byte 0,
// 1 to 11). Map light nodes with a record index of 0 to 11 write through their own row.
//
// A section whose rows do not fit its bytes is refused whole, before any record changes; rows
// naming a record outside the range are skipped and counted.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Draw/System/SceneLightRecord.h"

class MapLightingData {
public:
    static constexpr zk_int32 kLightSection = 1;
    static constexpr zk_int32 kCascadeSection = 2;
    static constexpr zk_int32 kFogSection = 3;
    static constexpr zk_size_t kLightRowSize = SceneLightRecord::kMapLightRowSize;
    static constexpr zk_size_t kFogRowSize = 23;

    // A section's rows in place: count rows of stride bytes each from rows, inside size bytes.
    struct Section {
        zk_int32 kind;
        const zk_uint8* rows;
        zk_size_t size;
        zk_size_t stride;
    };

    struct ApplyCounts {
        zk_int32 applied = 0;
        zk_int32 skipped = 0;
    };

    // Writes the section's rows into the records of their index, in row order. False, changing
    // nothing, when the stride is smaller than the kind's row, the size is not a whole number of
    // rows or the kind is unknown; a kind-2 section or a missing table applies nothing and is
    // accepted.
    static bool ApplySection(const Section& section, SceneLightRecordTable* lights, SceneFogRecordTable* fog,
                             ApplyCounts* counts);
    // A light node's row on the light record of its index; false for an index outside 0 to 11, a
    // missing record or a row too short for what the node reads.
    static bool ApplyLightNode(SceneLightRecordTable* lights, zk_int32 recordIndex, const MapLightNodeInfo& node,
                               const zk_uint8* row, zk_size_t size);
    // A fog row's values on a fog record: colour bytes 4 to 7 over 255, distance, height base and
    // height strength the floats at 8, 12 and 16, the attenuate-upward flag byte 20 not 0, alpha
    // byte 21 over 100, contrast byte 22 over 100. False, changing nothing, for a short row.
    static bool SetFogFromRow(SceneFogRecord* fog, const zk_uint8* row, zk_size_t size);
};
