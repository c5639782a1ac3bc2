/*
 * Turns raw parameter rows into the numbers and decisions that a map object's reaction controls
 * work with. The record's methods first settle which container and which instance type row apply,
 * then pass the row to the Read functions, which pick fields at fixed byte offsets. The free
 * functions fetch one row by id and read one value from it, so a missing container, table or row
 * runs through as an absent row and ends as 0 or false. The size, collide and break-row
 * classifiers touch no table; they produce the indexes that those lookups take.
 */
#include "Title/Source/Game/Map/Object/MapObjReactionCommon.h"

#include "Title/Source/Game/Character/Core/ChrMapObjCollideState.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Object/MapObjTouchCtrl.h"
#include "Title/Source/Game/Map/MapParamContainer.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapObjReactionCommonDetail {
// The row of the id in the container's table; absent without the container.
MapParamRow Find(const MapParamContainer* params, zk_int32 table, zk_uint32 id) {
    return params != nullptr ? MapParamRow::Find(params->GetTable(table), id) : MapParamRow();
}
}  // namespace MapObjReactionCommonDetail

MapObjStatus::~MapObjStatus() = default;

MapObjInstanceTypeFields MapObjInstanceTypeFields::Read(const MapParamRow& row) {
    MapObjInstanceTypeFields fields;
    fields.weightClass = row.U8(1);
    fields.sturdiness = row.U8(2);
    fields.riderSizeLimit = row.U8(3);
    // The fallback of -1 keeps an absent or short row at "never reacts to impacts"; a fallback of
    // 0 would read as a real threshold.
    fields.impactThreshold = row.F32(8, -1.0f);
    fields.damageResistanceId = static_cast<zk_int32>(row.U32(24));
    fields.hitRumbleA = row.F32(28);
    fields.hitRumbleB = row.F32(32);
    return fields;
}

MapObjInstanceFields MapObjInstanceFields::Read(const MapParamRow& row) {
    MapObjInstanceFields fields;
    fields.instanceTypeId = row.U32(20);
    fields.kind = row.U8(24);
    fields.flags28 = row.U8(28);
    return fields;
}

const MapParamContainer* MapObjReactionCommon::GetParamContainer() const {
    if (params != nullptr) return params;
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? &maps->GetParams() : nullptr;
}

MapParamRow MapObjReactionCommon::GetInstanceTypeRow() const {
    if (typeRow.Exists()) return typeRow;
    // A short row would read its type id as 0, and the lookup would then return row 0 as if the
    // instance had named it.
    if (!instanceRow.Holds(MapObjInstanceFields::kTypeIdAt, 4)) return MapParamRow();
    return MapObjReactionCommonDetail::Find(GetParamContainer(), MapParamContainer::kMapObjectInstanceTypeParam,
                                            GetInstanceFields().instanceTypeId);
}

MapObjInstanceTypeFields MapObjReactionCommon::GetInstanceTypeFields() const {
    return MapObjInstanceTypeFields::Read(GetInstanceTypeRow());
}

MapObjInstanceFields MapObjReactionCommon::GetInstanceFields() const { return MapObjInstanceFields::Read(instanceRow); }

Vector4 MapObjReactionCommon::GetObjectCenter() const {
    if (entity == nullptr) return {0.0f, 0.0f, 0.0f, 1.0f};
    // The model box is centred on the model's bounding box once the model has one.
    const MapObjOrientedBox box = MapObjTouch::MakeModelBox(entity);
    // A negative half extent means there is no model box to use, so the entity's translation row
    // stands in.
    Vector4 centre = box.halfExtents.x >= 0.0f ? box.matrix.row[3] : entity->GetMatrix().row[3];
    centre.w = 1.0f;
    return centre;
}

zk_uint8 MapObjReactionCommon::GetInstanceKind() const { return GetInstanceFields().kind; }

zk_float32 MapObjReactionCommon::GetWeightFactor() const {
    const MapParamRow row = GetInstanceTypeRow();
    // Without this test an absent row would read as weight class 0 and return that class's factor
    // instead of 0.
    if (!row.Exists()) return 0.0f;
    return MapObjReactionRows::WeightFactor(GetParamContainer(), MapObjInstanceTypeFields::Read(row).weightClass);
}

namespace MapObjReactionRows {
zk_float32 WeightFactor(const MapParamContainer* params, zk_uint32 weightClass) {
    return MapObjReactionCommonDetail::Find(params, MapParamContainer::kMapObjectWeightParam, weightClass).F32(0);
}

zk_float32 SpeedFactor(const MapParamContainer* params, zk_int32 sizeClass) {
    if (sizeClass < 1 || sizeClass > 7) return 0.0f;
    return MapObjReactionCommonDetail::Find(params, MapParamContainer::kMapObjectChrSpeedScaleParam,
                                            static_cast<zk_uint32>(sizeClass))
        .F32(0);
}

zk_float32 MomentumFactor(const MapParamContainer* params, zk_uint32 rowId, zk_int32 set, zk_uint32 weightClass) {
    // The row holds two runs of eight floats, so set 1 with class 3 reads byte 32 + 12 = 44. Class
    // 8 of set 0 would land on class 0 of set 1, hence the upper bound.
    if (set < 0 || set > 1 || weightClass > 7) return 0.0f;
    return MapObjReactionCommonDetail::Find(params, MapParamContainer::kMapObjectDamageMomentumScaleParam, rowId)
        .F32(static_cast<zk_size_t>(set) * 32 + weightClass * 4);
}

bool BreakActionAllows(const MapParamContainer* params, zk_int32 rowId, zk_int32 collideClass) {
    if (rowId < 0 || collideClass < 0 || collideClass > 8) return false;
    return MapObjReactionCommonDetail::Find(params, MapParamContainer::kMapObjectBreakActionParam,
                                            static_cast<zk_uint32>(rowId))
               .U8(static_cast<zk_size_t>(collideClass)) != 0;
}

zk_int32 BreakActionRowId(zk_int32 sturdiness, zk_int32 sizeClass) {
    // Values outside 1 to 9 pass through unchanged; a negative one is later refused by
    // BreakActionAllows.
    if (sturdiness <= 0 || sturdiness >= 10) return sturdiness;
    if (sizeClass == 7) return 1;
    // Sturdiness 5 against size 2 gives row 6; 9 against 1 gives 11, cut to 9; 1 against 6 gives
    // -2, raised to 1.
    const zk_int32 row = sturdiness - sizeClass + 3;
    return row < 1 ? 1 : (row > 9 ? 9 : row);
}

zk_int32 CharacterCollideClass(const ChrMapObjCollideState& state) {
    const bool* f = state.actionFlags;
    // The first match wins, so the order of the tests matters. With f[0] set and f[1] clear, a
    // stateByte other than 0 or 1 still falls through to the later tests.
    if (f[0] && !f[1] && state.stateByte == 1) return 0;
    if (f[0] && !f[1] && state.stateByte == 0) return state.kind == 4 ? 2 : 1;
    if (f[2] || f[3]) return 3;
    if (f[4]) return 4;
    if (state.stateBit) return 5;
    // Class 6 is left only for f[5] or f[6] set with f[7] clear.
    if ((!f[5] && !f[6]) || f[7]) return state.actionWord != 0 ? 7 : 0;
    return 6;
}

zk_int32 SizeClassOf(zk_int32 sizeValue) { return sizeValue >= 1 && sizeValue <= 7 ? sizeValue : 1; }
}  // namespace MapObjReactionRows
