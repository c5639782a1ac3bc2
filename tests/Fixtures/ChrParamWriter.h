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
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace ZKTest {

// Row sizes the character manager requires.
constexpr zk_uint32 kChrMainRowSize = 868;
constexpr zk_uint32 kChrCommonRowSize = 896;
constexpr zk_uint32 kChrMoveRowSize = 764;
constexpr zk_uint32 kChrModeRowSize = 12;
constexpr zk_uint32 kPlayerCommonRowSize = 340;
constexpr zk_uint32 kChrEquipLoadRowSize = 20;

// One row: id and bytes (zeros) with typed setters; a value that does not fit is not written.
struct ChrParamRow {
    ChrParamRow(zk_uint32 rowId, zk_uint32 size) : id(rowId), data(size, 0) {}
    ChrParamRow& I32(zk_uint32 offset, zk_int32 value) { return Put(offset, &value, sizeof(value)); }
    ChrParamRow& F32(zk_uint32 offset, zk_float32 value) { return Put(offset, &value, sizeof(value)); }
    ChrParamRow& U8(zk_uint32 offset, zk_uint8 value) { return Put(offset, &value, sizeof(value)); }
    ChrParamRow& U16(zk_uint32 offset, zk_uint16 value) { return Put(offset, &value, sizeof(value)); }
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

// The torch's rows and the player's light row: TorchCtrlParam (effect id, PlayerLight row),
// TorchOffCtrlParam (off effects after torches 1, 2 and 3, effect fade time) and the 60-byte
// PlayerLight row (offsets, colour, colour intensity and strength with its on byte; the rest
// through the setters).
constexpr zk_uint32 kTorchCtrlRowSize = 8;
constexpr zk_uint32 kTorchOffCtrlRowSize = 16;
constexpr zk_uint32 kPlayerLightRowSize = 60;
inline ChrParamRow TorchCtrlRow(zk_uint32 id, zk_int32 effectId, zk_int32 lightRow) {
    return ChrParamRow(id, kTorchCtrlRowSize).I32(0, effectId).I32(4, lightRow);
}
inline ChrParamRow TorchOffCtrlRow(zk_uint32 id, zk_int32 off1, zk_int32 off2, zk_int32 off3, zk_float32 fade) {
    return ChrParamRow(id, kTorchOffCtrlRowSize).I32(0, off1).I32(4, off2).I32(8, off3).F32(12, fade);
}
inline ChrParamRow PlayerLightRow(zk_uint32 id, zk_float32 offsetX, zk_uint8 red, zk_uint16 intensity,
                                  zk_float32 strength, bool on) {
    return ChrParamRow(id, kPlayerLightRowSize)
        .F32(0, offsetX)
        .U8(12, red)
        .U16(20, intensity)
        .F32(32, strength)
        .U8(56, on ? 1 : 0);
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

// An enemy's behaviour rows: ten 88-byte attack entries per single-attack row
// (EnemyBehaviorParam and its second and third tables), 216-byte combo entries per combo row; the
// attack-move, shot-effect and equip-weapon rows the attack controller reads.
constexpr zk_uint32 kEnemyAttackEntrySize = 88;
constexpr zk_uint32 kEnemyBehaviorRowSize = 880;
constexpr zk_uint32 kEnemyComboEntrySize = 216;
constexpr zk_uint32 kEnemyAttackMoveRowSize = 56;
constexpr zk_uint32 kEnemyShotSfxRowSize = 8;
constexpr zk_uint32 kChrEquipWeaponRowSize = 4;

// One attack entry; ids -1 (none) unless set.
struct EnemyAttackEntry {
    zk_int32 hitDamageIds[3] = {-1, -1, -1};
    zk_int32 grabDamageIds[3] = {-1, -1, -1};
    zk_int32 attackParamId = 0;
    zk_uint8 stepValue = 0;
    zk_uint8 markerFlag = 0;
    zk_uint8 specialCheck = 0;
    zk_uint8 kind = 0;
    zk_int32 bulletIds[3] = {-1, -1, -1};
    // Hold threshold, approach range, swing speeds A and B, move value, turn angle, blend far and
    // near, in row order.
    zk_float32 values[8] = {};
    zk_int32 shotEffectId = 0;
    zk_float32 cooldownLo = 0.0f;
    zk_float32 cooldownHi = 0.0f;
};
inline ChrParamRow& PutEnemyAttackEntry(ChrParamRow& row, zk_uint32 entry, const EnemyAttackEntry& e) {
    const zk_uint32 at = entry * kEnemyAttackEntrySize;
    for (zk_uint32 n = 0; n < 3; ++n) {
        row.I32(at + 4 * n, e.hitDamageIds[n]).I32(at + 12 + 4 * n, e.grabDamageIds[n]);
        row.I32(at + 32 + 4 * n, e.bulletIds[n]);
    }
    row.I32(at + 24, e.attackParamId).U8(at + 28, e.stepValue).U8(at + 29, e.markerFlag);
    row.U8(at + 30, e.specialCheck).U8(at + 31, e.kind);
    for (zk_uint32 k = 0; k < 8; ++k) row.F32(at + 44 + 4 * k, e.values[k]);
    return row.I32(at + 76, e.shotEffectId).F32(at + 80, e.cooldownLo).F32(at + 84, e.cooldownHi);
}
inline ChrParamRow EnemyBehaviorRow(zk_uint32 id) { return ChrParamRow(id, kEnemyBehaviorRowSize); }

// One combo step and one combo entry; ids -1 unless set.
struct EnemyComboStep {
    zk_int32 hitDamageId = -1;
    zk_int32 bulletId = -1;
    zk_float32 valueA = 0.0f;
    zk_uint8 stepByte = 0;
    zk_int32 attackParamId = 0;
    zk_uint8 flag = 0;
    // Hold threshold, approach range, swing speeds A and B, turn angle (degrees), blend far and
    // near: the seven per-step arrays in row order.
    zk_float32 floats[7] = {};
    zk_uint8 markerFlag = 0;
};
struct EnemyComboEntry {
    zk_int32 category = 0;
    zk_uint8 routes[3] = {0, 0, 0};
    zk_uint8 kind = 0;
    EnemyComboStep steps[4];
    zk_float32 cooldown = 0.0f;
    zk_int32 shotEffectId = 0;
};
inline ChrParamRow& PutEnemyComboEntry(ChrParamRow& row, zk_uint32 combo, const EnemyComboEntry& e) {
    const zk_uint32 at = combo * kEnemyComboEntrySize;
    row.I32(at, e.category).U8(at + 7, e.kind);
    for (zk_uint32 n = 0; n < 3; ++n) row.U8(at + 4 + n, e.routes[n]);
    for (zk_uint32 s = 0; s < 4; ++s) {
        const EnemyComboStep& step = e.steps[s];
        row.I32(at + 8 + 4 * s, step.hitDamageId).I32(at + 24 + 4 * s, step.bulletId);
        row.F32(at + 40 + 4 * s, step.valueA).U8(at + 56 + s, step.stepByte);
        row.I32(at + 60 + 4 * s, step.attackParamId).U8(at + 76 + s, step.flag);
        for (zk_uint32 k = 0; k < 7; ++k) row.F32(at + 80 + 16 * k + 4 * s, step.floats[k]);
        row.U8(at + 192 + s, step.markerFlag);
    }
    return row.F32(at + 200, e.cooldown).I32(at + 204, e.shotEffectId);
}
// A combo row with room for the number of entries.
inline ChrParamRow EnemyComboRow(zk_uint32 id, zk_uint32 entries) {
    return ChrParamRow(id, entries * kEnemyComboEntrySize);
}
// An EnemyAttackMoveParam row: approach time, no-sight-check and cancel-instead bytes.
inline ChrParamRow EnemyAttackMoveRow(zk_uint32 id, zk_float32 approachTime, zk_uint8 noSightCheck = 0,
                                      zk_uint8 cancelInstead = 0) {
    return ChrParamRow(id, kEnemyAttackMoveRowSize).F32(40, approachTime).U8(53, noSightCheck).U8(54, cancelInstead);
}
inline ChrParamRow EnemyShotSfxRow(zk_uint32 id, zk_int32 first, zk_int32 second) {
    return ChrParamRow(id, kEnemyShotSfxRowSize).I32(0, first).I32(4, second);
}
// An equip-weapon row naming its behaviour id.
inline ChrParamRow ChrEquipWeaponRow(zk_uint32 id, zk_int32 behaviourId) {
    return ChrParamRow(id, kChrEquipWeaponRowSize).I32(0, behaviourId);
}

// An enemy weapon slot's equip-weapon row: its durability (word 3), stance type (byte 30) and what
// its breaking spawns and plays (effects at 20 and 24 on dummy polygons 28 and 29, sound kind 32).
constexpr zk_uint32 kEnemyEquipWeaponRowSize = 36;
inline ChrParamRow EnemyEquipWeaponRow(zk_uint32 id, zk_int32 durability, zk_uint8 stanceType) {
    return ChrParamRow(id, kEnemyEquipWeaponRowSize).I32(12, durability).U8(30, stanceType);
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
