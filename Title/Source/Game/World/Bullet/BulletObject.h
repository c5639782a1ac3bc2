// A bullet: a game entity that flies or rides along with a motion, carries an attack hit whose
// volume follows it, shows a flying effect through its renderer, reacts when its hit strikes
// something (impact effects, decal, child emissions, passing through or ending) and when it is
// struck itself (ending or bouncing off), and ends after its life time. The bullet manager owns
// every live bullet through one counted reference; the last release destroys it.
//
// Contract: main thread only. Update is O(1) apart from the hit manager's and the effect system's
// own work; a bullet allocates only at Init (its motion and renderer, on the manager's allocator).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "Title/Source/Physics/Body/PXBulletBase.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"

namespace ZKKR {
class ZKAllocator;
}
class BulletObject;
class BulletMotionBase;
class BulletRenderer;
class TargetBulletCtrl;
struct BulletCreateInfo;
struct HitDamageInfo;
struct HitDamageResult;

// The physics user data of a bullet's hit volume: it names the bullet.
class PXUserDataBulletObject : public PXUserDataGameEntity {
public:
    explicit PXUserDataBulletObject(BulletObject* bullet) : m_bullet(bullet) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    ~PXUserDataBulletObject() override;
    GameEntity* GetEntity() const override;

private:
    BulletObject* m_bullet;
};

class BulletObjectBase : public GameEntity {
public:
    BulletObjectBase() : GameEntity(nullptr) {}
    ~BulletObjectBase() override;
};

class BulletObject : public BulletObjectBase {
public:
    enum MotionKind : zk_uint8 { kShotMotion = 0, kAttachMotion = 1 };
    enum ChildState : zk_uint8 { kChildNone = 0, kChildWaiting = 1, kChildArmed = 2, kChildDone = 3 };
    // Bullet rows that get a lock-on target record: the first with its switch on, the second off.
    static constexpr zk_int32 kLockOnBulletOn = 60530010;
    static constexpr zk_int32 kLockOnBulletOff = 31220010;

    // Motion and renderer live on the allocator (the manager's).
    explicit BulletObject(ZKKR::ZKAllocator* allocator);
    // Finalizes.
    ~BulletObject() override;
    // The lock-on record leaves its managers, the hit is unregistered at once, motion and renderer
    // are destroyed, and a trail effect still alive is cleared at once. Safe to run twice.
    void Finalize() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // The bullet is struck by another hit.
    void ReceiveHit(HitDamageResult* result, const HitDamageInfo* info) override;
    // The bullet's hit dealt a damage to target: answers whether the bullet flies on.
    bool ApplyHit(const HitDamageInfo* info, GameEntity* target, HitDamageResult* result) override;

    static BulletObject* CastFrom(GameEntity* entity) { return CastGameEntity<BulletObject>(entity); }
    static const BulletObject* CastFrom(const GameEntity* entity) {
        return CastGameEntity<BulletObject>(const_cast<GameEntity*>(entity));
    }

    // Sets the bullet up from the create info with the id (Finalize runs first). False without a
    // bullet row; the caller then finalises and frees the bullet.
    bool Init(const BulletCreateInfo& info, zk_uint8 announce, zk_uint32 id);
    // One frame: motion, hit, children, trail, end of life. The row is found again first (tables
    // may have been reloaded); without it the bullet ends.
    void Update(zk_float32 frameTime);
    // The lock-on record leaves its managers, the bullet is no longer active, the renderer ends.
    void End();
    // Turns the flight by the row's bounce angles and random ranges, speeds it up by the row's
    // bounce speed and drops the homing target.
    void Bounce();

    // Whether the bullet row's byte 176, 177, 178 or 179 is exactly 2 (false without a row).
    static bool IsCharacterPassMode2(const BulletObject* bullet);
    static bool IsClass2PassMode2(const BulletObject* bullet);
    static bool IsClass1And5PassMode2(const BulletObject* bullet);
    static bool IsPassingObjectMode2(const BulletObject* bullet);
    // The bullet's collision filter: it does not react to a special collision (hit kind 40) when
    // its row passes objects (byte 179), nor to an ordinary one when it passes both collision
    // classes its row names (bytes 177 and 178). False without a row.
    static bool IgnoresSpecialHit(const BulletObject* bullet);
    static bool IgnoresMapHit(const BulletObject* bullet);

    // ---- The bullet record a character the bullet strikes reads of it: the bullet's row while
    // it has one (byte 260 set: it may be blocked; byte 263 of 1: it may be reflected).
    static constexpr zk_int32 kRecordModeFlying = 0;
    static constexpr zk_int32 kRecordModeEnding = 2;
    bool HasRecord() const { return m_row != nullptr; }
    // Ending once the bullet has ended (it stays listed until the manager's update removes it):
    // a hit it still lands is refused. Flying before.
    zk_int32 GetRecordMode() const { return m_active != 0 ? kRecordModeFlying : kRecordModeEnding; }
    // The row's byte at the offset; 0 without a row or outside the row.
    zk_uint8 GetRecordByte(zk_int32 offset) const;

    // The create info of the bullet as it is now (transform, ids, motion values, owner, modifiers)
    // and its remaining life as a fraction of the row's life time (0 when none remains).
    void MakeCreateInfo(BulletCreateInfo* out, zk_float32* remainingLife) const;

    zk_uint32 GetBulletId() const { return m_bulletId; }
    zk_uint32 GetEmitterId() const { return m_emitterId; }
    zk_uint8 GetAttribute() const { return m_attribute; }
    zk_int32 GetBulletParamId() const { return m_bulletParamId; }
    zk_int32 GetDamageParamId() const { return m_damageParamId; }
    zk_int32 GetSystemGroup() const { return m_systemGroup; }
    zk_float32 GetElapsed() const { return m_elapsed; }
    zk_float32 GetLifeTime() const { return m_lifeTime; }
    zk_float32 GetChildTimer() const { return m_childTimer; }
    bool IsActive() const { return m_active != 0; }
    zk_uint8 GetSuspension() const { return m_suspension; }
    zk_uint8 GetAnnounce() const { return m_announce; }
    bool IsGrowing() const { return m_growth != 0; }
    zk_uint8 GetChildState() const { return m_childState; }
    zk_int32 GetDamageRowValue() const { return m_damageRowValue; }
    zk_int32 GetAttachmentPointId() const { return m_attachmentPointId; }
    const zk_uint8* GetRow() const { return m_row; }
    BulletMotionBase* GetMotion() const { return m_motion; }
    zk_uint8 GetMotionKind() const { return m_motionKind; }
    BulletRenderer* GetRenderer() const { return m_renderer; }
    GameEntityHandle GetOwner() const { return m_owner; }
    zk_uint32 GetHitId() const { return m_hitId; }
    const HitDamageModifiers& GetModifiers() const { return m_modifiers; }
    PXUserDataBulletObject* GetUserData() { return &m_userData; }
    const FX4CG::FXCGSfxCtrl& GetTrailEffect() const { return m_trail; }
    TargetBulletCtrl* GetTargetCtrl() const { return m_lockOnTarget; }
    const Vector4& GetImpactPosition() const { return m_impactPosition; }
    const Vector4& GetImpactNormal() const { return m_impactNormal; }
    GameEntityHandle GetImpactEntity() const { return m_impactEntity; }
    // Whether an impact was recorded.
    bool HasImpact() const { return m_hasImpact != 0; }
    bool WasStruck() const { return m_struck != 0; }
    const PXShapeDesc& GetHitShape() const { return m_hitShape; }
    // The motion's transform (the identity without a motion).
    Matrix44 GetMatrix() const;

private:
    void RegisterHit();
    void MoveHit();
    void GrowHitShape();
    void UnregisterHit();
    void UpdateChildren(zk_float32 frameTime);
    void EmitChildren();
    bool IsNearTarget() const;
    void PlayImpactEffects(const HitDamageInfo& info, GameEntity* target, const HitDamageResult& result);
    bool FliesOnAfter(GameEntity* target, const HitDamageInfo& info) const;
    void ReleaseLockOnTarget();
    void DestroyMotionAndRenderer();
    const zk_uint8* DamageRow() const;

    zk_uint32 m_bulletId = 0;
    zk_uint32 m_emitterId = 0;
    zk_uint8 m_attribute = 0;
    zk_int32 m_bulletParamId = 0;
    zk_int32 m_damageParamId = 0;
    zk_int32 m_systemGroup = 0;
    zk_float32 m_elapsed = 0.0f;
    zk_float32 m_lifeTime = 0.0f;
    zk_float32 m_childTimer = 0.0f;
    zk_uint8 m_active = 1;
    zk_uint8 m_suspension = 0;
    zk_uint8 m_announce = 0;
    zk_uint8 m_growth = 0;
    zk_uint8 m_childState = kChildNone;
    zk_int32 m_damageRowValue = 0;
    zk_int32 m_attachmentPointId = 0;
    const zk_uint8* m_row = nullptr;
    BulletMotionBase* m_motion = nullptr;
    zk_uint8 m_motionKind = kShotMotion;
    BulletRenderer* m_renderer = nullptr;
    GameEntityHandle m_owner;
    zk_uint32 m_hitId = 0;
    HitDamageModifiers m_modifiers;
    PXUserDataBulletObject m_userData{this};
    ZKKR::ZKAllocator* m_allocator;
    FX4CG::FXCGSfxCtrl m_trail;
    TargetBulletCtrl* m_lockOnTarget = nullptr;
    Vector4 m_impactPosition{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_impactNormal{0.0f, 0.0f, 0.0f, 0.0f};
    GameEntityHandle m_impactEntity;
    zk_uint8 m_hasImpact = 0;
    zk_uint8 m_struck = 0;
    // The hit's shape as registered (the start of a growth) and as it is now.
    PXShapeDesc m_startShape;
    PXShapeDesc m_hitShape;
};
