/*
 * Turns raw parameter rows into the values that decide how a map object reacts to contact. The
 * object's instance row names an instance type row, whose weight class in turn names a weight row;
 * each step tolerates a missing row and ends in a default. The functions in MapObjReactionRows
 * need no object, only the container or plain values. For breaking, a sturdiness and a size class
 * give a row id, and that row says which collide classes are allowed.
 */
#include "Title/Source/Game/Map/MapObjReactionCommon.h"

#include <cstring>

#include "Title/Source/Game/Character/Core/ChrMapObjCollideStandIn.h"
#include "Title/Source/Game/Map/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapParamContainer.h"
#include "Title/Source/Game/World/GameManager.h"

namespace MapObjReactionCommonDetail {
// Rows are read byte-wise: table rows carry no alignment promise.
zk_uint8 U8(const zk_uint8* row, zk_size_t size, zk_size_t at) { return row != nullptr && at < size ? row[at] : 0; }
zk_uint32 U32(const zk_uint8* row, zk_size_t size, zk_size_t at) {
    zk_uint32 value = 0;
    // All four bytes must lie inside the row: at offset 24 a row of 27 bytes reads as 0, not as a
    // partly filled value.
    if (row != nullptr && at + 4 <= size) std::memcpy(&value, row + at, 4);
    return value;
}
zk_float32 F32(const zk_uint8* row, zk_size_t size, zk_size_t at, zk_float32 fallback = 0.0f) {
    zk_float32 value = fallback;
    // The fallback stands in only for a field the row does not hold; a stored 0 is returned as 0.
    if (row != nullptr && at + 4 <= size) std::memcpy(&value, row + at, 4);
    return value;
}
// The row of the id in the table with the bytes it holds; null when absent.
const zk_uint8* Find(const MapParamContainer* params, zk_int32 table, zk_uint32 id, zk_size_t* size) {
    *size = 0;
    // The size is already 0 here, so each null return comes with a size of 0.
    if (params == nullptr) return nullptr;
    const ParamTable view = params->GetTable(table);
    const void* row = view.FindRow(id);
    if (row == nullptr) return nullptr;
    *size = view.BytesFrom(row);
    return static_cast<const zk_uint8*>(row);
}
}  // namespace MapObjReactionCommonDetail

MapObjStatus::~MapObjStatus() = default;

MapObjInstanceTypeFields MapObjInstanceTypeFields::Read(const zk_uint8* row, zk_size_t size) {
    namespace D = MapObjReactionCommonDetail;
    MapObjInstanceTypeFields fields;
    // A missing row keeps the struct's own member defaults, whereas a row that is merely short
    // falls back field by field: 0 for most, -1 for the impact threshold.
    if (row == nullptr) return fields;
    fields.weightClass = D::U8(row, size, 1);
    fields.sturdiness = D::U8(row, size, 2);
    fields.riderSizeLimit = D::U8(row, size, 3);
    fields.impactThreshold = D::F32(row, size, 8, -1.0f);
    fields.damageResistanceId = static_cast<zk_int32>(D::U32(row, size, 24));
    fields.hitRumbleA = D::F32(row, size, 28);
    fields.hitRumbleB = D::F32(row, size, 32);
    return fields;
}

MapObjInstanceFields MapObjInstanceFields::Read(const zk_uint8* row, zk_size_t size) {
    namespace D = MapObjReactionCommonDetail;
    MapObjInstanceFields fields;
    // No null check is needed: the readers answer 0 for a null row, so every field set here
    // becomes 0.
    fields.instanceTypeId = D::U32(row, size, 20);
    fields.kind = D::U8(row, size, 24);
    fields.flags28 = D::U8(row, size, 28);
    return fields;
}

const MapParamContainer* MapObjReactionCommon::GetParamContainer() const {
    // A container set on the record wins over the game's. Without one the look-up goes through the
    // game manager, and a missing link gives null, which the row look-ups accept.
    if (params != nullptr) return params;
    GameManager* game = GetGameManager();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? &maps->GetParams() : nullptr;
}

const zk_uint8* MapObjReactionCommon::GetInstanceTypeRow(zk_size_t* size) const {
    zk_size_t bytes = 0;
    const zk_uint8* row = nullptr;
    // The type id fills bytes 20 to 23, hence the 24. A shorter row would read its id as 0 and
    // could pick up the type table's row 0 by mistake.
    if (instanceRow != nullptr && instanceRowSize >= 24)
        row = MapObjReactionCommonDetail::Find(GetParamContainer(), MapParamContainer::kMapObjectInstanceTypeParam,
                                               GetInstanceFields().instanceTypeId, &bytes);
    // Written on failure too, as 0, so a caller can pass the pair straight to a field reader.
    if (size != nullptr) *size = bytes;
    return row;
}

MapObjInstanceTypeFields MapObjReactionCommon::GetInstanceTypeFields() const {
    zk_size_t size = 0;
    const zk_uint8* row = GetInstanceTypeRow(&size);
    return MapObjInstanceTypeFields::Read(row, size);
}

MapObjInstanceFields MapObjReactionCommon::GetInstanceFields() const {
    return MapObjInstanceFields::Read(instanceRow, instanceRowSize);
}

Vector4 MapObjReactionCommon::GetObjectCenter() const {
    // The model keeps no bounding box of its own yet, so the centre is the entity's placement.
    if (entity == nullptr) return {0.0f, 0.0f, 0.0f, 1.0f};
    // Row 3 of the matrix is the translation; w is forced to 1 so that the result is a point
    // whatever the matrix holds there.
    Vector4 centre = entity->GetMatrix().row[3];
    centre.w = 1.0f;
    return centre;
}

zk_uint8 MapObjReactionCommon::GetInstanceKind() const { return GetInstanceFields().kind; }

zk_float32 MapObjReactionCommon::GetWeightFactor() const {
    zk_size_t size = 0;
    const zk_uint8* row = GetInstanceTypeRow(&size);
    // Stops here because the default fields would still carry some weight class, and its factor
    // would pass for the object's own.
    if (row == nullptr) return 0.0f;
    return MapObjReactionRows::WeightFactor(GetParamContainer(), MapObjInstanceTypeFields::Read(row, size).weightClass);
}

namespace MapObjReactionRows {
zk_float32 WeightFactor(const MapParamContainer* params, zk_uint32 weightClass) {
    zk_size_t size = 0;
    const zk_uint8* row = MapObjReactionCommonDetail::Find(params, MapParamContainer::kMapObjectWeightParam, weightClass, &size);
    return MapObjReactionCommonDetail::F32(row, size, 0);
}

zk_float32 SpeedFactor(const MapParamContainer* params, zk_int32 sizeClass) {
    // Size classes run from 1 to 7 and serve directly as row ids; others give 0 without a look-up.
    if (sizeClass < 1 || sizeClass > 7) return 0.0f;
    zk_size_t size = 0;
    const zk_uint8* row = MapObjReactionCommonDetail::Find(params, MapParamContainer::kMapObjectChrSpeedScaleParam,
                                                           static_cast<zk_uint32>(sizeClass), &size);
    return MapObjReactionCommonDetail::F32(row, size, 0);
}

zk_float32 MomentumFactor(const MapParamContainer* params, zk_uint32 rowId, zk_int32 set, zk_uint32 weightClass) {
    if (set < 0 || set > 1 || weightClass > 7) return 0.0f;
    zk_size_t size = 0;
    const zk_uint8* row =
        MapObjReactionCommonDetail::Find(params, MapParamContainer::kMapObjectDamageMomentumScaleParam, rowId, &size);
    // The row holds two sets of eight floats, 32 bytes a set: set 1 with weight class 3 reads
    // offset 32 + 12 = 44. The range check above keeps a class of 8 from reaching into the next
    // set.
    return MapObjReactionCommonDetail::F32(row, size, static_cast<zk_size_t>(set) * 32 + weightClass * 4);
}

bool BreakActionAllows(const MapParamContainer* params, zk_int32 rowId, zk_int32 collideClass) {
    // A negative row id is refused before the cast below would turn it into a huge unsigned id.
    // The row has one byte for each collide class from 0 to 8.
    if (rowId < 0 || collideClass < 0 || collideClass > 8) return false;
    zk_size_t size = 0;
    const zk_uint8* row = MapObjReactionCommonDetail::Find(params, MapParamContainer::kMapObjectBreakActionParam,
                                                           static_cast<zk_uint32>(rowId), &size);
    return MapObjReactionCommonDetail::U8(row, size, static_cast<zk_size_t>(collideClass)) != 0;
}

// Sturdiness of 0 or less, or of 10 or more, is itself the row id, and BreakActionAllows then
// refuses the negative ones. From 1 to 9 it is shifted by the size class and held within 1 to 9:
// sturdiness 5 with size 2 gives 6, 9 with size 1 gives 11 and so 9, and 1 with size 6 gives -2
// and so 1. Size class 7 goes straight to row 1.
zk_int32 BreakActionRowId(zk_int32 sturdiness, zk_int32 sizeClass) {
    if (sturdiness <= 0 || sturdiness >= 10) return sturdiness;
    if (sizeClass == 7) return 1;
    const zk_int32 row = sturdiness - sizeClass + 3;
    return row < 1 ? 1 : (row > 9 ? 9 : row);
}

// The first matching test wins, so the order is part of the rule: a state with both f[2] and f[4]
// set is class 3, not 4. When f[0] is set but f[1] is too, or the state byte is neither 0 nor 1,
// the later tests decide.
zk_int32 CharacterCollideClass(const ChrMapObjCollideState& state) {
    const bool* f = state.actionFlags;
    if (f[0] && !f[1] && state.stateByte == 1) return 0;
    if (f[0] && !f[1] && state.stateByte == 0) return state.kind == 4 ? 2 : 1;
    if (f[2] || f[3]) return 3;
    if (f[4]) return 4;
    if (state.stateBit) return 5;
    // Class 6 is left for f[5] or f[6] set while f[7] is clear; otherwise the action word chooses
    // between 7 and 0.
    if ((!f[5] && !f[6]) || f[7]) return state.actionWord != 0 ? 7 : 0;
    return 6;
}

// Out-of-range sizes become class 1, so the result is always one SpeedFactor accepts.
zk_int32 SizeClassOf(zk_int32 sizeValue) { return sizeValue >= 1 && sizeValue <= 7 ? sizeValue : 1; }
}  // namespace MapObjReactionRows
