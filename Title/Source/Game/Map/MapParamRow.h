// MapParamRow: the view of one parameter row that the map object code reads (not owned): its bytes
// and how many of them belong to the row, up to the next row's data (0: every field reads as
// absent). A field the row is too short for reads as its fallback, so a short row never reads its
// neighbour's fields.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

class ParamTable;

struct MapParamRow {
    const zk_uint8* data = nullptr;
    zk_size_t size = 0;

    bool Exists() const { return data != nullptr; }
    // Whether the row holds width bytes at the offset.
    bool Holds(zk_size_t at, zk_size_t width) const { return data != nullptr && at <= size && width <= size - at; }

    // Little-endian fields; the fallback (0 unless given) when the row does not hold the field.
    zk_uint8 U8(zk_size_t at, zk_uint8 fallback = 0) const { return Holds(at, 1) ? data[at] : fallback; }
    zk_int16 S16(zk_size_t at, zk_int16 fallback = 0) const {
        return Holds(at, 2) ? static_cast<zk_int16>(ZKUT::LoadLittleEndian16(data + at)) : fallback;
    }
    zk_uint32 U32(zk_size_t at, zk_uint32 fallback = 0) const {
        return Holds(at, 4) ? ZKUT::LoadLittleEndian32(data + at) : fallback;
    }
    zk_float32 F32(zk_size_t at, zk_float32 fallback = 0.0f) const;

    // The row of the id in the table with the bytes it owns there; the absent row when the table
    // has no such row.
    static MapParamRow Find(const ParamTable& table, zk_uint32 id);
    // The same, falling back to the table's row 0 when the id has no row.
    static MapParamRow FindOrDefault(const ParamTable& table, zk_uint32 id);
};
