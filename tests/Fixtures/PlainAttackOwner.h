// An attack owner that answers "nothing": identity transform, empty handle, no dummy polygons,
// bones or pose, nothing disabled, no counters, no lock-on controller. Fuzz targets, benchmarks
// and tests derive from it and answer what they need.
#pragma once

#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"

namespace ZKTest {

class PlainAttackOwner : public ChrAttackOwner {
public:
    CharacterCtrl* GetCharacter() const override { return nullptr; }
    ZKKR::ZKAllocator* GetAllocator() const override { return nullptr; }
    Matrix44 GetWorldMatrix() const override { return Matrix44::Identity(); }
    GameEntityHandle GetEntityHandle() const override { return GameEntityHandle(); }
    zk_int32 GetCollisionGroup() const override { return 0; }
    const ChrAttributeRecord* GetAttributeRecord() const override { return &attributes; }
    zk_int32 GetRequestCounter(zk_int32) const override { return 0; }
    bool GetOwnDummyPoly(zk_int32, Matrix44*) override { return false; }
    bool GetEquipDummyPoly(zk_int32, zk_int32, Matrix44*) override { return false; }
    void CollectOwnDummyPolys(zk_int32, ModelDummyPolyCollector*) override {}
    void CollectEquipDummyPolys(zk_int32, zk_int32, ModelDummyPolyCollector*) override {}
    bool IsDummyPolyDisabled(zk_int32, zk_int32) const override { return false; }
    zk_int32 FindBone(const char*) const override { return -1; }
    bool GetBoneModelMatrix(zk_int32, Matrix44*) const override { return false; }
    bool GetPoseMatrix(zk_int32, Matrix44*) const override { return false; }
    void FillAttackModifiers(zk_int32, HitDamageModifiers*) override {}
    GameEntity* GetAutoAimTarget() const override { return nullptr; }
    bool HasLockOnCtrl() const override { return false; }
    zk_float32 GetLockOnParameter(zk_int32) const override { return -1.0f; }
    const TargetCtrl* GetLockedTarget() const override { return nullptr; }

    ChrAttributeRecord attributes;
};

}  // namespace ZKTest
