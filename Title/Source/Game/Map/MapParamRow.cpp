/*
 * Finds parameter rows and reads their floats within the bytes each row owns.
 */
#include "Title/Source/Game/Map/MapParamRow.h"

#include <cstring>

#include "Framework/Source/Resource/ParamTable.h"

zk_float32 MapParamRow::F32(zk_size_t at, zk_float32 fallback) const {
    if (!Holds(at, 4)) return fallback;
    // The bits are loaded as a little-endian integer and then copied, which avoids an unaligned or
    // aliased float read.
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(data + at);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

MapParamRow MapParamRow::Find(const ParamTable& table, zk_uint32 id) {
    MapParamRow row;
    row.data = static_cast<const zk_uint8*>(table.FindRow(id));
    row.size = table.GetRowBytes(row.data);
    return row;
}

MapParamRow MapParamRow::FindOrDefault(const ParamTable& table, zk_uint32 id) {
    const MapParamRow row = Find(table, id);
    // Row 0 may be missing as well, so callers still need Exists.
    return row.Exists() ? row : Find(table, 0);
}
