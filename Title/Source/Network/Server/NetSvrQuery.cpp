#include "Title/Source/Network/Server/NetSvrQuery.h"

#include <cmath>

namespace NetSvrQuery {

namespace NetSvrQueryDetail {
constexpr zk_int32 kPhantomTypeOfCharacterType[20] = {0, 2, 4, 1, 3, 11, 12, 5, 5, 6, 6, 14, 15, 10, 9, 7, 13, 8, -1, -1};
constexpr zk_int32 kLanguageCodes[11] = {0, 1, 2, 4, 3, 5, 7, 6, 8, 9, 10};
constexpr zk_int32 kRegions[4] = {1, 4, 2, 3};
// Signed ranges of the three packed fields.
constexpr zk_int32 kXzLimit = 512;
constexpr zk_int32 kYLimit = 2048;

INetSvrGameReader g_emptyReader;
INetSvrGameReader* g_reader = nullptr;
XorShift128 g_ownGenerator;

zk_int32 SignExtend(zk_uint32 value, zk_int32 bits) {
    const zk_uint32 sign = 1u << (bits - 1);
    value &= (1u << bits) - 1;
    return static_cast<zk_int32>((value ^ sign)) - static_cast<zk_int32>(sign);
}

void AppendIfInRange(zk_int32 x, zk_int32 y, zk_int32 z, std::vector<zk_uint32>& out) {
    zk_uint32 cell;
    if (PackCell(x, y, z, &cell)) out.push_back(cell);
}
}  // namespace NetSvrQueryDetail

zk_uint32 XorShift128::Next() {
    const zk_uint32 t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

void SetGameReader(INetSvrGameReader* reader) { NetSvrQueryDetail::g_reader = reader; }

INetSvrGameReader& GameReader() {
    return NetSvrQueryDetail::g_reader != nullptr ? *NetSvrQueryDetail::g_reader : NetSvrQueryDetail::g_emptyReader;
}

zk_int32 PhantomType(zk_int32 characterType) {
    if (characterType < 0 || characterType >= 20) return kNoPhantomType;
    return NetSvrQueryDetail::kPhantomTypeOfCharacterType[characterType];
}

zk_int32 LanguageCodeOf(zk_int32 setting) {
    if (setting < 0 || setting > 10) return -1;
    return NetSvrQueryDetail::kLanguageCodes[setting];
}

zk_int32 LanguageCode() { return LanguageCodeOf(GameReader().GetLanguageSetting()); }

zk_int32 RegionOf(zk_int32 setting) {
    if (setting < 0 || setting > 3) return 0;
    return NetSvrQueryDetail::kRegions[setting];
}

zk_int32 Region() { return RegionOf(GameReader().GetRegionSetting()); }

zk_int32 MapNumber(zk_uint32 mapId) {
    return static_cast<zk_int32>((mapId >> 24) & 0xFF) * 1000000 + static_cast<zk_int32>((mapId >> 16) & 0xFF) * 10000 +
           static_cast<zk_int32>((mapId >> 8) & 0xFF) * 100 + static_cast<zk_int32>(mapId & 0xFF);
}

zk_uint32 MapIdFromNumber(zk_int32 number) {
    const zk_uint32 n = static_cast<zk_uint32>(number);
    return ((n / 1000000) & 0xFF) << 24 | (((n / 10000) % 100) << 16) | (((n / 100) % 100) << 8) | (n % 100);
}

zk_int32 OwnMapNumber() {
    zk_uint32 mapId = 0;
    zk_int32 areaId = 0;
    return GameReader().GetOwnLocation(&mapId, &areaId) ? MapNumber(mapId) : 0;
}

zk_int32 OwnAreaId() {
    zk_uint32 mapId = 0;
    zk_int32 areaId = 0;
    return GameReader().GetOwnLocation(&mapId, &areaId) ? areaId : 0;
}

bool PackCell(zk_int32 x, zk_int32 y, zk_int32 z, zk_uint32* cell) {
    using namespace NetSvrQueryDetail;
    if (x < -kXzLimit || x >= kXzLimit || z < -kXzLimit || z >= kXzLimit || y < -kYLimit || y >= kYLimit) return false;
    *cell = (static_cast<zk_uint32>(x) & 0x3FFu) | ((static_cast<zk_uint32>(y) & 0xFFFu) << 10) |
            ((static_cast<zk_uint32>(z) & 0x3FFu) << 22);
    return true;
}

void UnpackCell(zk_uint32 cell, zk_int32* x, zk_int32* y, zk_int32* z) {
    *x = NetSvrQueryDetail::SignExtend(cell, 10);
    *y = NetSvrQueryDetail::SignExtend(cell >> 10, 12);
    *z = NetSvrQueryDetail::SignExtend(cell >> 22, 10);
}

zk_uint32 CellOf(zk_uint32 mapId, const zk_float32 (&position)[3]) {
    zk_float32 origin[3];
    zk_float32 size[3];
    if (!GameReader().GetMapGrid(mapId, origin, size)) return 0;
    zk_int32 fields[3];
    for (int axis = 0; axis < 3; ++axis) {
        if (!(size[axis] > 0.0f)) return 0;
        const double cell = std::floor((static_cast<double>(position[axis]) - origin[axis]) / size[axis]);
        // Far outside every range (and NaN) before the conversion, which could not hold it.
        if (!(cell > -1.0e6 && cell < 1.0e6)) return 0;
        fields[axis] = static_cast<zk_int32>(cell);
    }
    zk_uint32 packed = 0;
    return PackCell(fields[0], fields[1], fields[2], &packed) ? packed : 0;
}

zk_uint32 OwnCell() {
    zk_uint32 mapId = 0;
    zk_int32 areaId = 0;
    zk_float32 position[3];
    if (!GameReader().GetOwnLocation(&mapId, &areaId) || !GameReader().GetPlayerPosition(position)) return 0;
    return CellOf(mapId, position);
}

void NeighbourCellsOf(zk_uint32 cell, zk_int32 radius, zk_int32 above, zk_int32 below, std::vector<zk_uint32>& out) {
    out.clear();
    if (radius < 0) radius = 0;
    if (above < 0) above = 0;
    if (below < 0) below = 0;
    const zk_int32 side = 2 * radius + 1;
    out.reserve(static_cast<zk_size_t>(above + below + 1) * static_cast<zk_size_t>(side * side));
    out.push_back(cell);
    zk_int32 cx, cy, cz;
    UnpackCell(cell, &cx, &cy, &cz);
    for (zk_int32 dx = -radius; dx <= radius; ++dx)
        for (zk_int32 dz = -radius; dz <= radius; ++dz)
            if (dx != 0 || dz != 0) NetSvrQueryDetail::AppendIfInRange(cx + dx, cy, cz + dz, out);
    for (zk_int32 y = cy - below; y <= cy - 1; ++y)
        for (zk_int32 dx = -radius; dx <= radius; ++dx)
            for (zk_int32 dz = -radius; dz <= radius; ++dz) NetSvrQueryDetail::AppendIfInRange(cx + dx, y, cz + dz, out);
    for (zk_int32 y = cy + 1; y <= cy + above; ++y)
        for (zk_int32 dx = -radius; dx <= radius; ++dx)
            for (zk_int32 dz = -radius; dz <= radius; ++dz) NetSvrQueryDetail::AppendIfInRange(cx + dx, y, cz + dz, out);
}

void NeighbourCells(zk_int32 radius, zk_int32 above, zk_int32 below, std::vector<zk_uint32>& out) {
    NeighbourCellsOf(OwnCell(), radius, above, below, out);
}

void MapNumbersWithFlag(zk_uint8 flag, std::vector<zk_int32>& out) {
    out.clear();
    std::vector<INetSvrGameReader::MapRecord> records;
    GameReader().GetMapRecords(records);
    for (const INetSvrGameReader::MapRecord& record : records)
        if ((record.flags & flag) != 0) out.push_back(MapNumber(record.mapId));
}

void AllMapNumbers(std::vector<zk_int32>& out) {
    out.clear();
    std::vector<INetSvrGameReader::MapRecord> records;
    GameReader().GetMapRecords(records);
    for (const INetSvrGameReader::MapRecord& record : records) out.push_back(MapNumber(record.mapId));
}

zk_int32 RandomMapNumber(zk_uint8 flag) {
    std::vector<zk_int32> maps;
    MapNumbersWithFlag(flag, maps);
    if (maps.empty()) return OwnMapNumber();
    return maps[GameReader().NextRandom() % maps.size()];
}

zk_int32 RandomLocationId(zk_int32 mapNumber, zk_uint8 bit) {
    std::vector<INetSvrGameReader::LocationRow> rows;
    GameReader().GetLocationRows(rows);
    std::vector<zk_int32> ids;
    for (const INetSvrGameReader::LocationRow& row : rows)
        if (row.id / 100 == mapNumber / 10000 && (row.flags & bit) != 0) ids.push_back(row.id);
    if (ids.empty()) return 0;
    return ids[GameReader().NextRandom() % ids.size()];
}

bool Chance(zk_uint8 percent) { return GameReader().NextRandom() % 101u < percent; }

void NatType(zk_int32* type, bool* flag) {
    *type = 1;
    *flag = true;
    std::vector<INetSvrGameReader::NatEntry> entries;
    GameReader().GetNatEntries(entries);
    zk_int32 heaviest = 0;
    for (const INetSvrGameReader::NatEntry& entry : entries) {
        if (entry.type == 1) continue;
        const zk_int32 weight = entry.type == 2 ? (entry.second == 0 ? 2 : 1) : 3;
        if (weight > heaviest) {
            heaviest = weight;
            *type = entry.type;
            *flag = entry.second != 0;
        }
    }
}

NetSvrMatchingNat MatchingNat() {
    NetSvrMatchingNat nat = {1, false};
    if (!GameReader().IsSessionLayerUp()) return nat;
    NatType(&nat.natType, &nat.natFlag);
    return nat;
}

}  // namespace NetSvrQuery

zk_uint32 INetSvrGameReader::NextRandom() { return NetSvrQuery::NetSvrQueryDetail::g_ownGenerator.Next(); }
