#include "Title/Source/Game/Map/MapObjReactionCommon.h"

MapObjStatus::~MapObjStatus() = default;

MapObjInstanceTypeFields MapObjInstanceTypeFields::Read(const void* row) {
    (void)row;
    return MapObjInstanceTypeFields();
}

MapObjInstanceFields MapObjInstanceFields::Read(const void* row) {
    (void)row;
    return MapObjInstanceFields();
}

const MapParamContainer* MapObjReactionCommon::GetParamContainer() const { return nullptr; }
const void* MapObjReactionCommon::GetInstanceTypeRow() const { return nullptr; }
Vector4 MapObjReactionCommon::GetObjectCenter() const { return Vector4(0.0f, 0.0f, 0.0f, 1.0f); }
zk_uint8 MapObjReactionCommon::GetInstanceKind() const { return 0; }
zk_float32 MapObjReactionCommon::GetWeightFactor() const { return 0.0f; }

namespace MapObjReactionRows {
zk_float32 WeightFactor(const MapParamContainer* params, zk_uint32 weightClass) {
    (void)params;
    (void)weightClass;
    return 0.0f;
}
zk_float32 SpeedFactor(const MapParamContainer* params, zk_int32 sizeClass) {
    (void)params;
    (void)sizeClass;
    return 0.0f;
}
zk_float32 MomentumFactor(const MapParamContainer* params, zk_uint32 rowId, zk_int32 set, zk_uint32 weightClass) {
    (void)params;
    (void)rowId;
    (void)set;
    (void)weightClass;
    return 0.0f;
}
bool BreakActionAllows(const MapParamContainer* params, zk_int32 rowId, zk_int32 collideClass) {
    (void)params;
    (void)rowId;
    (void)collideClass;
    return false;
}
zk_int32 BreakActionRowId(zk_int32 sturdiness, zk_int32 sizeClass) {
    (void)sizeClass;
    return sturdiness;
}
}  // namespace MapObjReactionRows

zk_int32 MapObjChrCollideInputs::CollideClass() const { return 0; }
