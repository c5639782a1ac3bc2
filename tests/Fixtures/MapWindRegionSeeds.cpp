/*
 * Builds wind regions as layout entries and turns them into named whole-file seeds.
 * MapWindRegionData packs one record, Region puts it into a point spec with a fixed position and
 * rotation, and MapWindRegionSeeds hands the specs to WriteMsb. One seed is then patched in its
 * finished bytes, since only there are the offsets known.
 */
#include "Fixtures/MapWindRegionSeeds.h"

#include <cstring>

#include "Fixtures/MsbWriter.h"
#include "Title/Source/Game/Map/Wind/MapAreaWindCtrl.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace ZKTest {

// Bytes 2 and 3 stay zero and the values fill bytes 4 to 27 in host byte order; a seventh value is
// dropped.
Bytes MapWindRegionData(zk_uint8 kind, zk_uint8 type, const std::vector<zk_float32>& values) {
    Bytes data(MapWindRegionData::kSize, 0);
    data[0] = kind;
    data[1] = type;
    for (zk_size_t i = 0; i < values.size() && i < 6; ++i) std::memcpy(data.data() + 4 + 4 * i, &values[i], 4);
    return data;
}

namespace MapWindRegionSeedsDetail {

MsbPointSpec Region(const char16_t* name, zk_int16 index, zk_int8 shape, const std::vector<zk_float32>& sizes,
                    const Bytes& data) {
    MsbPointSpec region = MsbPoint(name, static_cast<zk_int8>(MsbPointEntry::kWindPoint), shape, index, sizes);
    region.position[0] = 12.0f;
    region.rotation[0] = 30.0f;
    region.rotation[2] = 90.0f;
    region.kindData = data;
    return region;
}

}  // namespace MapWindRegionSeedsDetail

std::vector<std::pair<std::string, Bytes>> MapWindRegionSeeds() {
    using namespace MapWindRegionSeedsDetail;
    const std::vector<zk_float32> values = {3.0f, 1.0f, 2.0f, 0.5f, 0.75f, 4.0f};
    MsbLayoutSpec spec;
    spec.points = {Region(u"ball", 0, MsbPointEntry::kSphere, {10.0f}, MapWindRegionData(0, 0, values)),
                   Region(u"gust", 1, MsbPointEntry::kCylinder, {2.0f, 6.0f}, MapWindRegionData(1, 2, values)),
                   Region(u"odd", 2, MsbPointEntry::kBox, {1.0f, 1.0f, 1.0f}, MapWindRegionData(0, 1, values)),
                   Region(u"bare", 3, MsbPointEntry::kSphere, {1.0f}, {})};
    const MsbImage full = WriteMsb(spec);
    // The last region's data offset moved to four bytes before the end of the file.
    MsbImage cut = full;
    const zk_uint32 last = cut.entryAt[3].back();
    // The offset counts from the entry's start: in a 1000-byte file with the entry at 800 it
    // becomes 196, so it lands at byte 996.
    PatchU32(cut.bytes, last + 0x58, static_cast<zk_uint32>(cut.bytes.size() - 4 - last));
    MsbLayoutSpec wild;
    wild.points = {Region(u"huge", 0, MsbPointEntry::kSphere, {1e30f}, MapWindRegionData(0, 3, {1e30f, -5.0f, 1e30f, -1.0f, 1e9f, -2.0f})),
                   Region(u"flat", 1, MsbPointEntry::kCylinder, {-2.0f, 0.0f}, MapWindRegionData(1, 9, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}))};
    return {{"regions", full.bytes}, {"region-data-at-the-end", cut.bytes}, {"wild-values", WriteMsb(wild).bytes}};
}

}  // namespace ZKTest
