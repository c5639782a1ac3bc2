// What a character's attack components (the hit volumes, the bullet emitter list and the request
// control over both) ask of the character that owns them: its transform, dummy polygons and bones,
// the dummy polygons it has disabled, its identity for the hit and bullet managers, its status
// counters, and its lock-on and aim targets. CharacterAttackOwner answers for a CharacterCtrl;
// tests answer through their own implementation.
//
// Contract: main thread only; every query is cheap (no allocation) except the dummy-polygon
// collection, which costs what the model's collection costs.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
class GameEntity;
class ModelDummyPolyCollector;
class TargetCtrl;
struct ChrAttributeRecord;
struct HitDamageModifiers;

// The character's team type byte, passed through the first column of the team remap table when
// the record's first remap flag is set, else through the second when the second flag is set.
zk_int32 GetChrTypeRemapped(const ChrAttributeRecord& attributes);

class ChrAttackOwner {
public:
    // Keys of the disabled dummy-polygon set.
    static constexpr zk_int32 kDisabledForAttacks = 0;
    static constexpr zk_int32 kDisabledForEffects = 1;

    virtual ~ChrAttackOwner();

    // The character itself (null for owners that are not characters, such as tests' owners).
    virtual CharacterCtrl* GetCharacter() const = 0;
    // The allocator the character's components live on.
    virtual ZKKR::ZKAllocator* GetAllocator() const = 0;
    virtual Matrix44 GetWorldMatrix() const = 0;
    virtual GameEntityHandle GetEntityHandle() const = 0;
    // The physics system group of the character's collision.
    virtual zk_int32 GetCollisionGroup() const = 0;
    // Null without one.
    virtual const ChrAttributeRecord* GetAttributeRecord() const = 0;
    // Request counter n of the status record (0 without one).
    virtual zk_int32 GetRequestCounter(zk_int32 n) const = 0;

    // ---- Dummy polygons, in world space.
    // The character model's dummy polygon of the id; false when it has none.
    virtual bool GetOwnDummyPoly(zk_int32 id, Matrix44* out) = 0;
    // The dummy polygon of the equipment model of the slot; false when any link is missing.
    virtual bool GetEquipDummyPoly(zk_int32 id, zk_int32 slot, Matrix44* out) = 0;
    // Every dummy polygon of the id on the character model, or on the equipment model of the slot.
    virtual void CollectOwnDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) = 0;
    virtual void CollectEquipDummyPolys(zk_int32 id, zk_int32 slot, ModelDummyPolyCollector* collector) = 0;
    // Whether the disabled dummy-polygon set holds the dummy polygon under the key.
    virtual bool IsDummyPolyDisabled(zk_int32 key, zk_int32 dummyPolyId) const = 0;

    // ---- Bones and pose.
    // The skeleton's bone of the name (case-insensitive), or -1 (no skeleton or no such bone).
    virtual zk_int32 FindBone(const char* name) const = 0;
    // The bone's model-space matrix; false for an index the model does not have.
    virtual bool GetBoneModelMatrix(zk_int32 index, Matrix44* out) const = 0;
    // Entry index of the model's world pose array (a 3x4 matrix as rows 0-2, row 3 the translation);
    // false without a pose array or outside it.
    virtual bool GetPoseMatrix(zk_int32 index, Matrix44* out) const = 0;

    // ---- The action controller and the lock-on controller.
    // Fills the additive values of an attack's modifier block for the damage row (after they were
    // cleared); nothing for players.
    virtual void FillAttackModifiers(zk_int32 damageParamId, HitDamageModifiers* modifiers) = 0;
    // The target of bullets fired without a lock (players only), or null.
    virtual GameEntity* GetAutoAimTarget() const = 0;
    virtual bool HasLockOnCtrl() const = 0;
    // Lock-on parameter index (0 to 7) of the lock-on controller.
    virtual zk_float32 GetLockOnParameter(zk_int32 index) const = 0;
    // The locked entry's target while it still resolves, or null.
    virtual const TargetCtrl* GetLockedTarget() const = 0;
};

// The owner view of a CharacterCtrl. While the character's model pieces are missing it answers that
// no dummy polygon is disabled and no bone or pose entry is found.
class CharacterAttackOwner : public ChrAttackOwner {
public:
    explicit CharacterAttackOwner(CharacterCtrl* character = nullptr) : m_character(character) {}
    void SetCharacter(CharacterCtrl* character) { m_character = character; }

    CharacterCtrl* GetCharacter() const override { return m_character; }
    ZKKR::ZKAllocator* GetAllocator() const override;
    Matrix44 GetWorldMatrix() const override;
    GameEntityHandle GetEntityHandle() const override;
    zk_int32 GetCollisionGroup() const override;
    const ChrAttributeRecord* GetAttributeRecord() const override;
    zk_int32 GetRequestCounter(zk_int32 n) const override;
    bool GetOwnDummyPoly(zk_int32 id, Matrix44* out) override;
    bool GetEquipDummyPoly(zk_int32 id, zk_int32 slot, Matrix44* out) override;
    void CollectOwnDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) override;
    void CollectEquipDummyPolys(zk_int32 id, zk_int32 slot, ModelDummyPolyCollector* collector) override;
    bool IsDummyPolyDisabled(zk_int32 /*key*/, zk_int32 /*dummyPolyId*/) const override { return false; }
    zk_int32 FindBone(const char* /*name*/) const override { return -1; }
    bool GetBoneModelMatrix(zk_int32 /*index*/, Matrix44* /*out*/) const override { return false; }
    bool GetPoseMatrix(zk_int32 /*index*/, Matrix44* /*out*/) const override { return false; }
    void FillAttackModifiers(zk_int32 damageParamId, HitDamageModifiers* modifiers) override;
    GameEntity* GetAutoAimTarget() const override;
    bool HasLockOnCtrl() const override;
    zk_float32 GetLockOnParameter(zk_int32 index) const override;
    const TargetCtrl* GetLockedTarget() const override;

private:
    CharacterCtrl* m_character;
};
