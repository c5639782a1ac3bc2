#include "Fixtures/MapVolumeFogSeeds.h"

#include <cstring>

#include "Fixtures/MsbWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace ZKTest {

namespace MapVolumeFogSeedsDetail {

Bytes RegionData(zk_int32 rowId, zk_int32 kind) {
    Bytes bytes(8, 0);
    std::memcpy(bytes.data(), &rowId, 4);
    std::memcpy(bytes.data() + 4, &kind, 4);
    return bytes;
}

Bytes Row(zk_size_t size) {
    Bytes row(size, 0);
    const zk_uint8 colour[4] = {0x10, 0x20, 0x30, 0x80};
    const zk_float32 values[2] = {0.5f, 3.0f};
    std::memcpy(row.data(), colour, size < 4 ? size : 4);
    if (size >= 12) std::memcpy(row.data() + 4, values, 8);
    return row;
}

Bytes Table() {
    ParamTableDescription table;
    table.namedRows = false;
    table.rows = {{5, Row(12)}, {6, Row(8)}, {7, Row(16)}};
    return WriteParamTable(table).bytes;
}

MsbPointSpec Region(zk_int16 index, zk_int8 shape, const Bytes& data) {
    MsbPointSpec region =
        MsbPoint(u"fog", static_cast<zk_int8>(MsbPointEntry::kVolumeFogPoint), shape, index, {2.0f, 4.0f, 6.0f});
    region.rotation[0] = 30.0f;
    region.rotation[2] = 90.0f;
    region.kindData = data;
    return region;
}

MsbLayoutSpec Layout() {
    MsbLayoutSpec spec;
    MsbPartSpec part = MsbPart(u"h0000", 3, 0, 0);
    part.typeData = MsbCollisionData({});
    part.filterId = 2;
    spec.parts = {part};
    spec.points = {Region(0, MsbPointEntry::kBox, RegionData(5, 0)),
                   Region(1, MsbPointEntry::kBox, RegionData(7, 2)),
                   Region(2, MsbPointEntry::kBox, RegionData(5, 3)),
                   Region(3, MsbPointEntry::kSphere, RegionData(5, 1)),
                   Region(4, MsbPointEntry::kBox, RegionData(6, 1)),
                   Region(5, MsbPointEntry::kBox, RegionData(9, 1)),
                   Region(6, MsbPointEntry::kBox, {})};
    return spec;
}

}  // namespace MapVolumeFogSeedsDetail

Bytes MapVolumeFogInput(const Bytes& table, const Bytes& layout) {
    const zk_size_t size = table.size() < 0xFFFF ? table.size() : 0xFFFF;
    Bytes input = {static_cast<zk_uint8>(size & 0xFF), static_cast<zk_uint8>(size >> 8)};
    input.insert(input.end(), table.begin(), table.begin() + static_cast<std::ptrdiff_t>(size));
    input.insert(input.end(), layout.begin(), layout.end());
    return input;
}

std::vector<std::pair<std::string, Bytes>> MapVolumeFogSeeds() {
    using namespace MapVolumeFogSeedsDetail;
    const MsbImage full = WriteMsb(Layout());
    // The last region's data offset moved to four bytes before the end of the file.
    MsbImage cut = full;
    const zk_uint32 last = cut.entryAt[3].back();
    PatchU32(cut.bytes, last + 0x58, static_cast<zk_uint32>(cut.bytes.size() - 4 - last));
    return {
        {"regions", MapVolumeFogInput(Table(), full.bytes)},
        {"region-data-at-the-end", MapVolumeFogInput(Table(), cut.bytes)},
        {"no-table", MapVolumeFogInput({}, full.bytes)},
        {"no-layout", MapVolumeFogInput(Table(), {})},
    };
}

}  // namespace ZKTest
