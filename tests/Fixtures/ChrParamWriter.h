// Writes the characters' parameter rows (ChrParam and EnemyParam, the common and move rows, the
// mode rows) as tables for tests, fuzz corpora and benchmarks: a row is a run of bytes of the
// table's row size with values placed at the offsets the character code reads.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/ParamTableWriter.h"
#include "Title/Source/Game/World/ParamRowField.h"

namespace ZKTest {

// Row sizes the character manager requires.
constexpr zk_uint32 kChrMainRowSize = 355;
constexpr zk_uint32 kChrCommonRowSize = 888;
constexpr zk_uint32 kChrMoveRowSize = 764;
constexpr zk_uint32 kChrModeRowSize = 12;
constexpr zk_uint32 kPlayerCommonRowSize = 312;
constexpr zk_uint32 kChrEquipLoadRowSize = 20;

// One row: id and bytes (zeros) with typed setters; a value that does not fit is not written.
struct ChrParamRow {
    ChrParamRow(zk_uint32 rowId, zk_uint32 size) : id(rowId), data(size, 0) {}
    ChrParamRow& I32(zk_uint32 offset, zk_int32 value) { return Put(offset, &value, sizeof(value)); }
    ChrParamRow& F32(zk_uint32 offset, zk_float32 value) { return Put(offset, &value, sizeof(value)); }
    ChrParamRow& U8(zk_uint32 offset, zk_uint8 value) { return Put(offset, &value, sizeof(value)); }
    // A named field (ChrParamRowFields.h), in the row's little-endian layout.
    template <typename T>
    ChrParamRow& Set(ParamRowField<T> field, T value) {
        return Put(field.offset, &value, sizeof(value));
    }
    ChrParamRow& Put(zk_uint32 offset, const void* value, zk_uint32 size) {
        if (offset + size <= data.size()) std::memcpy(data.data() + offset, value, size);
        return *this;
    }

    zk_uint32 id;
    Bytes data;
};

// Rows of the sizes the character manager keeps: a move row (ChrMoveParam), a common row
// (ChrCommonParam), the player row (PlayerCommonParam) and an equipment-load row.
inline ChrParamRow ChrMoveRow(zk_uint32 id = 0) { return ChrParamRow(id, kChrMoveRowSize); }
inline ChrParamRow ChrCommonRow(zk_uint32 id = 0) { return ChrParamRow(id, kChrCommonRowSize); }
inline ChrParamRow PlayerCommonRow(zk_uint32 id = 0) { return ChrParamRow(id, kPlayerCommonRowSize); }
inline ChrParamRow ChrEquipLoadRow(zk_uint32 id = 0) { return ChrParamRow(id, kChrEquipLoadRowSize); }

// The rows the wetness, wind and phantom appearance controls read (ChrParamTables.h sizes).
constexpr zk_uint32 kChrWetRowSize = 10;
constexpr zk_uint32 kChrPointWindRowSize = 28;
constexpr zk_uint32 kChrNetworkPhantomRowSize = 80;

// A ChrWetParam row (rows 0..2, one per liquid): its liquid id and curve type.
inline ChrParamRow ChrWetRow(zk_uint32 row, zk_uint8 liquidId, zk_uint8 curveType) {
    return ChrParamRow(row, kChrWetRowSize).U8(8, liquidId).U8(9, curveType);
}

// A ChrPointWindParam row's seven values, in row order.
struct ChrPointWindValues {
    zk_float32 strength = 1.0f;
    zk_float32 radius = 1.0f;
    zk_float32 falloffA = 1.0f;
    zk_float32 falloffB = 1.0f;
    zk_float32 period = 1.0f;
    zk_float32 secondStrength = 1.0f;
    zk_float32 phase = 0.0f;
};
inline ChrParamRow ChrPointWindRow(zk_uint32 id, const ChrPointWindValues& v) {
    return ChrParamRow(id, kChrPointWindRowSize)
        .F32(0, v.strength)
        .F32(4, v.radius)
        .F32(8, v.falloffA)
        .F32(12, v.falloffB)
        .F32(16, v.period)
        .F32(20, v.secondStrength)
        .F32(24, v.phase);
}

// A ChrNetworkPhantomParam row (by mode) with the phantom appearance's far and near distances.
inline ChrParamRow ChrNetworkPhantomRow(zk_uint32 mode, zk_float32 farDistance, zk_float32 nearDistance) {
    return ChrParamRow(mode, kChrNetworkPhantomRowSize).F32(72, farDistance).F32(76, nearDistance);
}

// The rows as a table with named rows ("Row<id>"), sorted by id.
Bytes WriteChrParamTable(const std::vector<ChrParamRow>& rows);
// Named seed images for the character rows' fuzz target.
std::vector<std::pair<std::string, Bytes>> ChrParamSeedImages();
// Named seed images for the derived values' row reads (the game-parameter calculator's fuzz
// target): rows holding values at the offsets read, rows at and one byte short of each table's
// required size, extreme floats.
std::vector<std::pair<std::string, Bytes>> ChrRowReadsSeedImages();
// Named seed images for the character manager's parameter-file fuzz target: rows at the edges of
// the accessors' id ranges in both descriptor widths, long enough for every reader, and files
// truncated, with a row count past the index and with descriptors past the end.
std::vector<std::pair<std::string, Bytes>> ChrParamFileSeedImages();

}  // namespace ZKTest
