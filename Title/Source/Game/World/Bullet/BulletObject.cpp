/*
 * Runs one bullet from launch to clean-up. Init reads the bullet's table row and builds a motion
 * (attached or flying), an optional flying effect, a trail and, for two special ids, a lock-on
 * target. Update then moves the motion first and lets the hit volume, child emission and trail
 * follow its pose, testing the life time last. Hits arrive from two sides: ApplyHit handles what
 * the bullet struck, ReceiveHit an attack that struck the bullet, and either may bounce or end it.
 * End merely marks the bullet inactive and winds down its looks; Finalize gives back the hit,
 * motion, renderer and trail.
 */
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"

#include <cmath>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Graphics/Draw/AppDecalManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Bullet/BulletAttachMotion.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletRenderer.h"
#include "Title/Source/Game/World/Bullet/BulletRows.h"
#include "Title/Source/Game/World/Bullet/BulletShotMotion.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Map/MapStandIns.h"

namespace BulletObjectDetail {

// Slack for the test that growth has reached its end; the growth ratio is clamped to 1 before it
// is compared.
constexpr zk_float32 kGrowthDone = 1.1920929e-7f;

GameWorld* Game() {
    return GetGameWorld();
}

RaveloSfxSystem* Effects() {
    GameWorld* game = Game();
    return game ? game->GetSfxSystem() : nullptr;
}

// An id whose upper 16 bits are zero names no target and is turned away before the table is asked:
// 0x00000005 gives null at once, 0x00010005 is looked up.
TargetCtrl* FindTarget(zk_uint32 targetId) {
    if ((targetId >> 16) == 0) return nullptr;
    GameWorld* game = Game();
    TargetManager* targets = game ? game->GetTargetManager() : nullptr;
    return targets ? targets->GetTarget(targetId) : nullptr;
}

const void* BulletRowOf(zk_int32 id) {
    GameWorld* game = Game();
    BulletManager* bullets = game ? game->GetBulletManager() : nullptr;
    return bullets ? bullets->GetBulletParam(id) : nullptr;
}

// Null without an allocator or when the allocation fails, so callers must test the result. The
// arguments are passed by value. The object has to go back to the same allocator, as plain delete
// does not match this allocation.
template <class T, class... A>
T* NewOn(ZKKR::ZKAllocator* allocator, A... args) {
    void* block = allocator ? allocator->AllocateAligned(sizeof(T), 16) : nullptr;
    return block ? new (block) T(args...) : nullptr;
}

// The destructor called is that of the pointer's static type, so deleting through a base pointer
// relies on a virtual destructor there. The pointer is cleared, which makes a second call
// harmless.
template <class T>
void DeleteOn(ZKKR::ZKAllocator* allocator, T*& object) {
    if (!object) return;
    object->~T();
    allocator->Free(object);
    object = nullptr;
}

// Uses x, y and z and returns w as 0: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). The
// negated comparison also catches a NaN length, so both that and a zero vector give the zero
// vector.
Vector4 Normalize3(const Vector4& v) {
    const zk_float32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0f)) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return Vector4{v.x / length, v.y / length, v.z / length, 0.0f};
}

// The transform turned by the smallest rotation that brings its y axis onto the direction.
Matrix44 TurnUpOnto(const Matrix44& transform, const Vector4& up) {
    Matrix44 turned = transform;
    Vector4 q;
    // When no rotation is found the axes stay as they were. Row 3, the position, is not turned in
    // either case; callers here set it themselves afterwards.
    if (ShortestRotation(transform.row[1], up, &q))
        for (zk_int32 i = 0; i < 3; ++i) turned.row[i] = RotateByQuaternion(q, transform.row[i]);
    return turned;
}

bool IsCharacter(const GameEntity* entity) {
    return entity != nullptr && entity->IsKindOf<CharacterCtrlBase>();
}

// Whether the owner is a character whose type has column 3 of its traits set.
bool OwnerHasColumn3(GameEntityHandle owner) {
    const CharacterCtrlBase* character = owner.GetCharacter();
    return character != nullptr && ChrType::GetTraits(character->GetChrType()).column3 != 0;
}

}  // namespace BulletObjectDetail

// ---- PXUserDataBulletObject

ZKRF::ZKRuntimeClass* PXUserDataBulletObject::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<PXUserDataBulletObject>();
}
PXUserDataBulletObject::~PXUserDataBulletObject() = default;
GameEntity* PXUserDataBulletObject::GetEntity() const {
    return m_bullet;
}

BulletObjectBase::~BulletObjectBase() = default;

// ---- BulletObject

BulletObject::BulletObject(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

// The call is qualified because a destructor does not dispatch to derived overrides.
BulletObject::~BulletObject() {
    BulletObject::Finalize();
}

ZKRF::ZKRuntimeClass* BulletObject::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<BulletObject>();
}

// Looked up anew on each call instead of being kept in a member, since the tables can be reloaded
// during flight. Null when the id has no row, which every caller has to handle.
const zk_uint8* BulletObject::DamageRow() const {
    return static_cast<const zk_uint8*>(FindDamageParamRow(m_damageParamId));
}

// Identity while there is no motion, that is before a successful Init and after Finalize.
Matrix44 BulletObject::GetMatrix() const {
    return m_motion ? m_motion->GetTransform() : Matrix44::Identity();
}

// Reached from both End and Finalize; the cleared pointer turns the second call into a no-op. The
// AI manager is told first, while the target still points at this bullet.
void BulletObject::ReleaseLockOnTarget() {
    if (!m_lockOnTarget) return;
    GameWorld* game = BulletObjectDetail::Game();
    if (game && game->GetAiManager()) game->GetAiManager()->OnBulletRemoved(m_lockOnTarget);
    // The table may keep the target until its next update: it must not point at a freed bullet.
    m_lockOnTarget->SetEntity(nullptr);
    TargetManager::ReleaseTarget(m_lockOnTarget);
    // Gives back the reference taken with AddReference in Init.
    GameObject::ReleaseReference(m_lockOnTarget);
    m_lockOnTarget = nullptr;
}

// Release comes before the destructor, while the motion is still a whole object. Both objects were
// allocated from m_allocator and must be freed there.
void BulletObject::DestroyMotionAndRenderer() {
    if (m_motion) m_motion->Release();
    BulletObjectDetail::DeleteOn(m_allocator, m_motion);
    if (m_renderer) {
        m_renderer->~BulletRenderer();
        m_allocator->Free(m_renderer);
        m_renderer = nullptr;
    }
}

// Can be called repeatedly, as each part checks whether it still has something to release. The hit
// goes early because the hit manager was given the address of m_userData, which lies inside this
// bullet. m_active, the ids and the modifiers keep their values.
void BulletObject::Finalize() {
    ReleaseLockOnTarget();
    UnregisterHit();
    DestroyMotionAndRenderer();
    if (!m_trail.IsEmpty()) {
        m_trail.SetStatusFlag(false, FX4CG::FXCGSfxCtrl::kEmittingBit);
        m_trail.DeleteAll();
    }
}

// Fails when the bullet id has no row or the motion cannot be allocated. m_active is already 1 by
// then, so the return value, not the flag, tells whether the bullet can be used. The hit is not
// registered here; that waits for the first Update.
bool BulletObject::Init(const BulletCreateInfo& info, zk_uint8 announce, zk_uint32 id) {
    using namespace BulletRow;
    // Drops whatever an earlier use of this object still holds, before the members below are
    // overwritten.
    BulletObject::Finalize();
    m_bulletId = id;
    m_emitterId = info.emitterId;
    m_attribute = info.attribute;
    m_bulletParamId = info.bulletParamId;
    m_damageParamId = info.damageParamId;
    m_systemGroup = info.systemGroup;
    m_suspension = info.suspension;
    m_attachmentPointId = info.attachmentPointId;
    m_announce = announce;
    m_owner = GameEntityHandle::FromEntity(info.owner);
    m_elapsed = 0.0f;
    m_childTimer = 0.0f;
    m_active = 1;
    m_growth = 0;
    m_childState = kChildNone;
    m_hasImpact = 0;
    m_struck = 0;
    m_impactEntity = GameEntityHandle();
    m_row = static_cast<const zk_uint8*>(BulletObjectDetail::BulletRowOf(m_bulletParamId));
    if (!m_row) return false;
    m_modifiers = info.modifiers;
    // A row life of 4 with a scale of 0.5 gives 2 seconds. A negative row life stays negative
    // under a positive scale and means that time never ends the bullet.
    m_lifeTime = Float(m_row, kLifeTime) * info.lifeScale;
    // Children need a bullet id in the first slot and at least one trigger; otherwise the state
    // stays kChildNone and UpdateChildren never emits. With a delay above 0 they wait until it has
    // passed, else they are armed from launch.
    if (Int(m_row, kChildren) != 0 && (Byte(m_row, kChildOnImpact) || Byte(m_row, kChildAtEnd) ||
                                       Byte(m_row, kChildNearTarget) || Byte(m_row, kChildPeriodic)))
        m_childState = Float(m_row, kChildDelay) > 0.0f ? kChildWaiting : kChildArmed;

    RaveloSfxSystem* effects = BulletObjectDetail::Effects();
    const zk_int32 launch = Int(m_row, kLaunchEffect);
    if (launch != 0 && info.launchEffect && effects && effects->GetSwitchByte() == 1)
        effects->CreateSfxAtMatrix(nullptr, launch, info.startTransform, 2, 4, false);

    // The attach entity decides the kind of motion. m_motionKind must be set together with
    // m_motion, because Update and MakeCreateInfo choose their static_cast by it.
    if (info.attachEntity) {
        BulletAttachMotion* motion = BulletObjectDetail::NewOn<BulletAttachMotion>(m_allocator);
        if (!motion) return false;
        BulletAttachMotionSetup setup;
        setup.startTransform = info.startTransform;
        setup.attachEntity = GameEntityHandle::FromEntity(info.attachEntity);
        setup.attachmentIndex = info.attachmentIndex;
        setup.attachmentPart = info.attachmentPart;
        setup.attachmentPointId = info.attachmentPointId;
        setup.targetId = info.targetId;
        motion->Initialize(setup);
        m_motion = motion;
        m_motionKind = kAttachMotion;
    } else {
        BulletShotMotion* motion = BulletObjectDetail::NewOn<BulletShotMotion>(m_allocator, m_allocator);
        if (!motion) return false;
        BulletShotMotionSetup setup;
        setup.startTransform = info.startTransform;
        // The motion gets the row itself, which is why Update hands it the fresh pointer every
        // frame.
        setup.bulletRow = m_row;
        setup.targetId = info.targetId;
        setup.homingRange = info.motionFloat;
        setup.speedScale = info.secondScale;
        setup.gravityStartScale = info.thirdScale;
        setup.damageParamId = info.damageParamId;
        motion->Initialize(setup);
        m_motion = motion;
        m_motionKind = kShotMotion;
    }

    const zk_int32 flying = Int(m_row, kFlyingEffect);
    if (flying != 0) {
        // The flying effect is optional: if this allocation fails the bullet flies without one and
        // Init still succeeds.
        m_renderer = BulletObjectDetail::NewOn<BulletRenderer>(m_allocator, m_allocator);
        if (m_renderer) {
            m_renderer->Start(flying, info.startTransform);
            m_renderer->SetEndAtOnce(Byte(m_row, kEndAtOnce));
        }
    }

    // Without a damage row, or with the effect switch not at 1, m_trail stays empty and Update
    // skips it.
    if (const zk_uint8* damage = DamageRow()) {
        const zk_int32 trail = Int(damage, kTrailEffect);
        if (trail > 0 && effects && effects->GetSwitchByte() == 1) {
            PosQuat placement;
            placement.FromMatrix(&placement, &info.startTransform);
            effects->CreateSfx(&m_trail, trail, placement, 0, 255, false);
        }
    }

    if (m_bulletParamId == kLockOnBulletOn || m_bulletParamId == kLockOnBulletOff) {
        // The target lives on the table's heap: the table may drop it after the bullet's heap
        // has let the bullet go. The bullet holds one reference, the table another.
        GameWorld* game = BulletObjectDetail::Game();
        TargetManager* targets = game ? game->GetTargetManager() : nullptr;
        ZKKR::ZKAllocator* heap = targets && targets->GetAllocator() ? targets->GetAllocator() : m_allocator;
        void* block = heap ? heap->AllocateAligned(sizeof(TargetBulletCtrl), 16) : nullptr;
        if (block) {
            m_lockOnTarget = new (block) TargetBulletCtrl(m_bulletParamId == kLockOnBulletOn ? 1 : 0);
            // This is the bullet's own reference; it is taken before the target is shown to the
            // table or the AI manager.
            m_lockOnTarget->AddReference();
            // The target enters the table when it accepts this bullet as its entity. The AI
            // manager is told in either case, matching the unconditional notice in
            // ReleaseLockOnTarget.
            if (m_lockOnTarget->SetEntity(this) && targets) targets->AddTarget(m_lockOnTarget);
            if (game && game->GetAiManager()) game->GetAiManager()->OnBulletCreated(m_lockOnTarget);
        }
    }
    return true;
}

// The order matters: the motion moves first, so that the hit, children and trail use this frame's
// pose, and the life test comes last, so that children due at the end are still emitted in the
// final frame.
void BulletObject::Update(zk_float32 frameTime) {
    using namespace BulletRow;
    // The tables can be reloaded while bullets fly (the server's regulation changes): the row is
    // found again every frame, and a bullet whose row is gone ends.
    m_row = static_cast<const zk_uint8*>(BulletObjectDetail::BulletRowOf(m_bulletParamId));
    if (!m_row) {
        End();
        return;
    }
    m_elapsed += frameTime;
    if (m_motion) {
        // Must come before the motion's own Update, which could otherwise read a row that a table
        // reload has replaced.
        if (m_motionKind == kShotMotion) static_cast<BulletShotMotion*>(m_motion)->SetParameterRow(m_row);
        m_motion->Update(frameTime);
        if (m_renderer) m_renderer->Update(frameTime, m_motion->GetTransform());
    }
    // A damage id of 0 means the bullet never has a hit. While m_hitId is 0 registration is tried
    // again each frame, so a missing manager or a refused pose merely delays it. Moving and
    // growing begin the frame after registration.
    if (m_damageParamId != 0 && m_motion) {
        if (m_hitId == 0) {
            RegisterHit();
        } else {
            MoveHit();
            if (m_growth) GrowHitShape();
        }
    }
    UpdateChildren(frameTime);
    const zk_uint8* damage = DamageRow();
    if (!m_trail.IsEmpty() && damage && m_motion) {
        // The trail sits at the rear end of the hit capsule, one row length behind the bullet
        // along its z axis. A bullet at z = 10 flying towards +z with length 2 has its trail at z
        // = 8.
        const Vector4& p = m_motion->GetPosition();
        const Vector4 z = m_motion->GetTransform().row[2];
        const zk_float32 back = Float(damage, kCapsuleLength);
        m_trail.SetPosQuat(PosQuat{Vector4{p.x - z.x * back, p.y - z.y * back, p.z - z.z * back, 1.0f},
                                   Vector4{0.0f, 0.0f, 0.0f, 1.0f}});
        m_trail.SetDirection(Vector4{z.x, z.y, z.z, 0.0f});
    }
    // A life of 0 ends the bullet in its first update; a negative one never does.
    if (m_lifeTime >= 0.0f && m_elapsed >= m_lifeTime) End();
}

// The motion, hit and trail stay until Finalize, so code running after End, such as the effects in
// ReceiveHit, can still read the position. Calling it twice in one frame is possible when a bullet
// nears its target as its life runs out.
void BulletObject::End() {
    ReleaseLockOnTarget();
    m_active = 0;
    if (m_renderer) m_renderer->End();
}

// The caller must have checked m_motion and m_row. The target has to be closer than the row's
// distance and within both row angles, so the smaller angle decides. The angles are in radians, as
// they are compared with the result of acos.
bool BulletObject::IsNearTarget() const {
    using namespace BulletRow;
    const TargetCtrl* target = BulletObjectDetail::FindTarget(m_motion->GetTargetHandle());
    if (!target) return false;
    Vector4 aim;
    target->GetTargetPoint(&aim);
    const Vector4& p = m_motion->GetPosition();
    const Vector4 toTarget{aim.x - p.x, aim.y - p.y, aim.z - p.z, 0.0f};
    const zk_float32 distance =
        std::sqrt(toTarget.x * toTarget.x + toTarget.y * toTarget.y + toTarget.z * toTarget.z);
    // Written as a negation so that a NaN distance also counts as not near.
    if (!(distance < Float(m_row, kNearDistance))) return false;
    // The angle between the bullet's flight axis and the line to the target's aim point; a
    // target at the bullet's own position counts as straight ahead.
    zk_float32 angle = 0.0f;
    if (distance > 0.0f) {
        const Vector4 z = BulletObjectDetail::Normalize3(m_motion->GetTransform().row[2]);
        zk_float32 cosine = (z.x * toTarget.x + z.y * toTarget.y + z.z * toTarget.z) / distance;
        // Rounding can push the cosine slightly past 1, where acos returns NaN and a target
        // straight ahead would fail both comparisons below.
        cosine = cosine > 1.0f ? 1.0f : (cosine < -1.0f ? -1.0f : cosine);
        angle = std::acos(cosine);
    }
    return angle < Float(m_row, kNearAngle1) && angle < Float(m_row, kNearAngle2);
}

// Several triggers can fire in one frame, yet the children are emitted at most once in it.
// Periodic emission leaves the state armed; nearing the target sets it to done and ends the
// bullet.
void BulletObject::UpdateChildren(zk_float32 frameTime) {
    using namespace BulletRow;
    if (!m_motion || !m_row) return;
    if (m_childState == kChildWaiting && m_elapsed >= Float(m_row, kChildDelay)) m_childState = kChildArmed;
    if (m_childState != kChildArmed) return;
    // The same condition as the life test at the end of Update, so it becomes true in exactly the
    // frame that ends the bullet.
    bool due = Byte(m_row, kChildAtEnd) && m_lifeTime >= 0.0f && m_elapsed >= m_lifeTime;
    // Kept apart from due because nearing the target also ends the bullet below, even when the
    // periodic branch has already emitted.
    const bool near = Byte(m_row, kChildNearTarget) && IsNearTarget();
    due = due || near;
    bool emitted = false;
    if (Byte(m_row, kChildPeriodic)) {
        // The timer starts at 0, so the first emission falls in the first armed frame. It is then
        // set to the interval, not increased by it, so overshoot is lost: with an interval of 0.5
        // and frames of 0.2 it runs 0.3, 0.1, -0.1 and emits every 0.6 seconds.
        m_childTimer -= frameTime;
        if (m_childTimer <= 0.0f) {
            m_childTimer = Float(m_row, kChildInterval);
            EmitChildren();
            emitted = true;
        }
    }
    if (!emitted && due) EmitChildren();
    if (near) {
        m_childState = kChildDone;
        End();
    }
}

// Does not touch m_childState; the callers decide whether the children may be emitted again. A
// slot with a missing id or row is skipped without stopping the others.
void BulletObject::EmitChildren() {
    using namespace BulletRow;
    GameWorld* game = BulletObjectDetail::Game();
    BulletEmitterManager* emitters = game ? game->GetBulletEmitterManager() : nullptr;
    if (!emitters || !m_row) return;
    const bool column3 = BulletObjectDetail::OwnerHasColumn3(m_owner);
    for (zk_uint32 child = 0; child < 3; ++child) {
        // Each slot is 8 bytes, the bullet id followed by the damage id: slot 2 has them at
        // kChildren + 16 and kChildren + 20.
        const zk_int32 bulletId = Int(m_row, kChildren + 8 * child);
        const zk_int32 damageId = Int(m_row, kChildren + 8 * child + 4);
        if (bulletId == 0 || damageId == 0) continue;
        const void* childRow = BulletObjectDetail::BulletRowOf(bulletId);
        const void* childDamage = FindDamageParamRow(damageId);
        if (!childRow || !childDamage) continue;
        // A child with a non-zero network kind is left to the bullet that announces. A copy made
        // without announcing skips it, while children of kind 0 are made by each copy for itself.
        if (Byte(childRow, kNetworkKind) != 0 && !m_announce) continue;
        BulletEmitRequest request;
        request.bulletParamId = bulletId;
        request.damageParamId = damageId;
        request.systemGroup = m_systemGroup;
        // The child's owner is this bullet, not the bullet's own owner, although the column-3 test
        // above looks at the latter.
        request.owner = GameEntityHandle::FromBullet(this);
        request.attachmentPointId = m_attachmentPointId;
        request.target = m_motion ? m_motion->GetTargetHandle() : 0;
        request.shotFloat = -1.0f;
        request.unusedFloat = 0.0f;
        request.attribute = m_attribute;
        request.keep = m_suspension;
        request.modifiers = m_modifiers;
        // The child's additive values are the child damage row's (kind, value) pairs; a column-3
        // owner's children change only value 5, to the sum of the row's kind-5 values.
        double sums[HitDamageModifiers::kDamageKindCount] = {};
        // Kinds outside the array are ignored. The pairs (0, 30), (0, 20) and (5, 10) give value 0
        // = 50, value 5 = 10 and 0 for the rest; for a column-3 owner value 5 becomes 10 and the
        // others keep what this bullet had. Outside the additive values the modifiers are
        // inherited unchanged.
        for (zk_uint32 pair = 0; pair < 3; ++pair) {
            const zk_uint8 kind = Byte(childDamage, kDamageKinds + pair);
            if (kind < HitDamageModifiers::kDamageKindCount)
                sums[kind] += Int(childDamage, kDamageValues + 4 * pair);
        }
        if (column3) {
            request.modifiers.additive[5] = static_cast<zk_float32>(sums[5]);
        } else {
            for (zk_int32 kind = 0; kind < HitDamageModifiers::kDamageKindCount; ++kind)
                request.modifiers.additive[kind] = static_cast<zk_float32>(sums[kind]);
        }
        emitters->CreateEmitter(request, m_announce);
    }
}

// Sends the bullet off in a new direction built from the row's angles, each with a random spread.
// ApplyHit uses it for result kind 5 and ReceiveHit for struck reaction 2.
void BulletObject::Bounce() {
    using namespace BulletRow;
    if (!m_motion || !m_row) return;
    GameWorld* game = BulletObjectDetail::Game();
    zk_float32 angles[3];
    for (zk_uint32 i = 0; i < 3; ++i) {
        const zk_float32 range = Float(m_row, kBounceRanges + 4 * i);
        const zk_float32 r = game ? game->GetRandom().GetFloat() : 0.5f;
        // The spread runs from minus to plus the range: angle 0.5, range 0.2 and r = 0.75 give 0.5
        // + (0.3 - 0.2) = 0.6. Without a world r is 0.5, which leaves the row's angle as it is.
        angles[i] = Float(m_row, kBounceAngles + 4 * i) + ((2.0f * range) * r - range);
    }
    Matrix44 euler;
    MatrixFromEulerAngles(Vector4{angles[0], angles[1], angles[2], 0.0f}, &euler);
    // The turn is taken in the flight's own frame: the new direction is the turned local z axis.
    const Matrix44 turned = euler.Multiply(&m_motion->GetTransform());
    const Vector4 direction = BulletObjectDetail::Normalize3(turned.row[2]);
    const Vector4 velocity = m_motion->GetVelocity();
    // The row's value is added to the present speed, not multiplied: 30 with -10 leaves 20. The
    // speed has to be read before the motion is turned and given its new velocity.
    const zk_float32 speed =
        std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z) +
        Float(m_row, kBounceSpeed);
    m_motion->TurnTo(direction);
    m_motion->SetVelocity(Vector4{direction.x * speed, direction.y * speed, direction.z * speed, 0.0f});
    // With the target dropped, the motion has nothing left to home on after the bounce.
    m_motion->SetTarget(nullptr);
}

// The mode-2 tests ask for exactly 2, whereas FliesOnAfter lets the bullet pass on any non-zero
// value of the same bytes.
bool BulletObject::IsCharacterPassMode2(const BulletObject* bullet) {
    return bullet && bullet->m_row && BulletRow::Byte(bullet->m_row, BulletRow::kPassCharacter) == 2;
}
bool BulletObject::IsClass2PassMode2(const BulletObject* bullet) {
    return bullet && bullet->m_row && BulletRow::Byte(bullet->m_row, BulletRow::kPassClass2) == 2;
}
bool BulletObject::IsClass1And5PassMode2(const BulletObject* bullet) {
    return bullet && bullet->m_row && BulletRow::Byte(bullet->m_row, BulletRow::kPassClass1And5) == 2;
}
// A result of 0 can mean a missing row, an offset outside the row or a byte that really is 0.
zk_uint8 BulletObject::GetRecordByte(zk_int32 offset) const {
    // The tables refuse rows shorter than the bullet row size, so every offset below it lies in
    // the row.
    if (m_row == nullptr || offset < 0 || static_cast<zk_size_t>(offset) >= BulletManager::kBulletRowSize) return 0;
    return BulletRow::Byte(m_row, static_cast<zk_uint32>(offset));
}

bool BulletObject::IsPassingObjectMode2(const BulletObject* bullet) {
    return bullet && bullet->m_row && BulletRow::Byte(bullet->m_row, BulletRow::kPassObject) == 2;
}
bool BulletObject::IgnoresSpecialHit(const BulletObject* bullet) {
    return bullet && bullet->m_row && BulletRow::Byte(bullet->m_row, BulletRow::kPassObject) != 0;
}
// Both pass bytes must be set; a bullet that passes just one of the two groups still takes map
// hits.
bool BulletObject::IgnoresMapHit(const BulletObject* bullet) {
    return bullet && bullet->m_row && BulletRow::Byte(bullet->m_row, BulletRow::kPassClass2) != 0 &&
           BulletRow::Byte(bullet->m_row, BulletRow::kPassClass1And5) != 0;
}

// Describes the bullet as it is now, so that a copy can be launched from its present pose. The
// owner and attach entity go out as raw pointers, so the info must not outlive them. With a null
// out nothing is written, remainingLife included.
void BulletObject::MakeCreateInfo(BulletCreateInfo* out, zk_float32* remainingLife) const {
    if (!out) return;
    BulletCreateInfo info;
    info.startTransform = GetMatrix();
    info.bulletParamId = m_bulletParamId;
    info.damageParamId = m_damageParamId;
    info.systemGroup = m_systemGroup;
    info.attribute = m_attribute;
    info.suspension = m_suspension;
    info.owner = m_owner.GetEntity();
    info.emitterId = m_emitterId;
    info.modifiers = m_modifiers;
    // The launch effect has already been shown at the start; a copy made in mid-flight must not
    // play it again.
    info.launchEffect = 0;
    info.attachmentPointId = m_attachmentPointId;
    if (m_motion) info.targetId = m_motion->GetTargetHandle();
    if (m_motionKind == kShotMotion && m_motion) {
        // The launch scales are spent on the launch: a copy starts at the defaults.
        info.motionFloat = static_cast<const BulletShotMotion*>(m_motion)->GetHomingRange();
    } else if (m_motion) {
        const BulletAttachMotion* motion = static_cast<const BulletAttachMotion*>(m_motion);
        info.attachEntity = motion->GetAttachEntity().GetEntity();
        info.attachmentIndex = motion->GetDummyPolyId();
        info.attachmentPart = motion->GetAttachKind();
    }
    *out = info;
    if (remainingLife) {
        const zk_float32 rowLife = m_row ? BulletRow::Float(m_row, BulletRow::kLifeTime) : 0.0f;
        if (rowLife < 0.0f) {
            *remainingLife = 1.0f;  // no end by time: the copy has none either
        } else {
            // The result is a fraction of the row's life, because Init multiplies the two again.
            // With a row life of 4, a life of 2 and 1 second elapsed, 1 / 4 = 0.25, and a copy
            // scaled by it lives 1 second more. An expired bullet or a row life of 0 gives 0.
            const zk_float32 left = m_lifeTime - m_elapsed;
            *remainingLife = rowLife > 0.0f && left > 0.0f ? left / rowLife : 0.0f;
        }
    }
}

// ---- The hit (registered with the attack-hit manager)

namespace BulletObjectDetail {

AttackHitManager* Hits() {
    GameWorld* game = Game();
    return game ? game->GetAttackHitManager() : nullptr;
}

// Damage row byte 64: bit 2 the hit leaves no system group alone, bits 7 and 6 its layer.
constexpr zk_uint8 kIgnoreGroup = 0x04;
constexpr zk_uint8 kLayer27 = 0x80;
constexpr zk_uint8 kLayer45 = 0x40;
constexpr zk_int32 kShapeSphere = 0;
constexpr zk_int32 kShapeCapsule = 1;
// A growing capsule stops at what a ray along it meets on this layer.
constexpr zk_uint32 kGrowthRayLayer = 32;
// Damage row byte 101, bit 6: the flying effect keeps its size while the hit grows.
constexpr zk_uint8 kKeepEffectSize = 0x40;
// A growing capsule's flying effect is scaled along x by a thirtieth of the length ratio.
constexpr zk_float32 kCapsuleEffectScale = 30.0f;

// Rows are outside data: a pose or shape that is not finite never reaches the physics world.
bool Finite(const Vector4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
bool FiniteShape(const PXShapeDesc& shape) {
    bool finite = std::isfinite(shape.radius);
    for (zk_int32 i = 0; i < 3; ++i)
        finite = finite && std::isfinite(shape.pointA[i]) && std::isfinite(shape.pointB[i]);
    return finite;
}

}  // namespace BulletObjectDetail

// Builds the hit from the damage row and this bullet's modifiers. Each early return leaves m_hitId
// at 0, which makes Update try again next frame.
void BulletObject::RegisterHit() {
    using namespace BulletRow;
    using namespace BulletObjectDetail;
    AttackHitManager* hits = Hits();
    const zk_uint8* damage = DamageRow();
    if (!hits || !damage || !m_motion) return;
    AttackHitRequest request;
    AttackHitDesc& desc = request.desc;
    desc.damageParamId = m_damageParamId;
    const zk_uint8 flags = Byte(damage, kDamageFlags);
    // Bit 7 wins over bit 6: flags 0xC0 give layer 27, 0x40 gives 45, and with neither bit set the
    // layer is 54.
    desc.layer = (flags & kLayer27) ? 27 : ((flags & kLayer45) ? 45 : 54);
    desc.systemGroup = (flags & kIgnoreGroup) ? 0 : m_systemGroup;
    desc.categoryBits = 0x1f;
    desc.owner = GameEntityHandle::FromBullet(this);
    PXShapeDesc shape;
    shape.radius = Float(damage, kRadius);
    if (Byte(damage, kShapeKind) == 1) {
        shape.kind = kShapeCapsule;
        // The capsule reaches backwards from the bullet along its local z axis, hence the minus
        // sign. GrowHitShape turns the sign back to get the length.
        shape.pointB[2] = -Float(damage, kCapsuleLength);
    } else {
        shape.kind = kShapeSphere;
    }
    desc.shape = shape;
    desc.rehitInterval = Float(damage, kRehitInterval);
    desc.groupId = Int(damage, kGroupId);
    desc.attackAttributes[0] = m_attribute;
    request.modifiers = m_modifiers;
    // The manager receives the address of a member, so the hit must be unregistered before this
    // object goes; Finalize sees to that.
    request.userData = &m_userData;
    request.groupOwner = m_owner;
    request.lingeringLockout = m_lifeTime;
    // Set just for hits on layer 27 whose bullet passes neither class 2 nor classes 1 and 5.
    request.alternativeLayer =
        static_cast<zk_uint8>(desc.layer == 27 && !Byte(m_row, kPassClass2) && !Byte(m_row, kPassClass1And5));
    const Vector4 orientation = m_motion->GetOrientation();
    if (!Finite(m_motion->GetPosition()) || !Finite(orientation) || !FiniteShape(shape)) return;
    m_hitId = hits->Register(request, m_motion->GetPosition(), orientation);
    m_damageRowValue = Int(damage, kKeptValue);
    m_growth = static_cast<zk_uint8>(Float(damage, kPhantomTime) > 0.0f);
    // The start shape stays fixed as the base of every growth step; m_hitShape follows the current
    // size.
    m_startShape = shape;
    m_hitShape = shape;
}

// Relies on the caller for a motion and a registered hit; Update checks both.
void BulletObject::MoveHit() {
    using BulletObjectDetail::Finite;
    AttackHitManager* hits = BulletObjectDetail::Hits();
    const Vector4 orientation = m_motion->GetOrientation();
    // A pose that is not finite leaves the hit where it was.
    if (hits && Finite(m_motion->GetPosition()) && Finite(orientation))
        hits->MoveHit(m_hitId, m_motion->GetPosition(), orientation);
}

// Computes the size afresh from the start shape and the elapsed time on every call, so errors do
// not add up over the frames.
void BulletObject::GrowHitShape() {
    using namespace BulletRow;
    using namespace BulletObjectDetail;
    const zk_uint8* damage = DamageRow();
    AttackHitManager* hits = Hits();
    if (!damage || !hits || !m_motion) return;
    const zk_float32 growthTime = Float(damage, kPhantomTime);
    // Time counts from launch, not from registration of the hit. A growth time that is no longer
    // above 0, as after a table reload, jumps straight to the final size.
    zk_float32 e = growthTime > 0.0f ? m_elapsed / growthTime : 1.0f;
    e = e < 0.0f ? 0.0f : (e > 1.0f ? 1.0f : e);
    const zk_float32 final = Float(damage, kFinalSize);
    PXShapeDesc shape = m_startShape;
    Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
    bool scaled = false;
    if (m_startShape.kind == kShapeCapsule) {
        const zk_float32 start = -m_startShape.pointB[2];
        // For a start of 2, a final size of 10 and e = 0.5 the length is 6. If the ray below hits
        // at fraction 0.5 it becomes 3, and the effect's x scale is (3 / 2) / 30 = 0.05.
        zk_float32 length = (final - start) * e + start;
        // Cut where a ray from the bullet along the capsule (towards -z for a positive length)
        // meets something first.
        GameWorld* game = Game();
        const Vector4& p = m_motion->GetPosition();
        const Vector4& z = m_motion->GetTransform().row[2];
        PXWorld* world = game ? game->GetPhysicsWorld() : nullptr;
        if (world && Finite(p) && Finite(z) && std::isfinite(length)) {
            PXRayCastInput input;
            // The ray's vector carries the whole length, so the fraction returned can be
            // multiplied straight onto the length.
            input.Init(Vector4{p.x, p.y, p.z, 1.0f},
                       Vector4{-z.x * length, -z.y * length, -z.z * length, 0.0f}, kGrowthRayLayer);
            PXRayCastOutput output;
            world->CastRay(input, output);
            if (output.hit) length *= output.fraction;
        }
        shape.pointB[2] = -length;
        if (start != 0.0f) {
            scale = Vector4{(length / start) / kCapsuleEffectScale, 1.0f, 1.0f, 0.0f};
            scaled = true;
        }
    } else {
        // With radius 1, final size 3 and e = 0.25 the radius is 2 * 0.25 + 1 = 1.5, and the
        // effect is scaled by 1.5 on all three axes.
        shape.radius = (final - m_startShape.radius) * e + m_startShape.radius;
        if (m_startShape.radius != 0.0f) {
            const zk_float32 ratio = shape.radius / m_startShape.radius;
            scale = Vector4{ratio, ratio, ratio, 0.0f};
            scaled = true;
        }
    }
    // A shape that is not finite stops the growth for good and the hit keeps its last valid shape.
    if (!FiniteShape(shape)) {
        m_growth = 0;
        return;
    }
    m_hitShape = shape;
    hits->SetHitShape(m_hitId, shape);
    // A start size of 0 has no ratio: the effect keeps its size.
    if (scaled && m_renderer && !(Byte(damage, kDamageFlags2) & kKeepEffectSize)) m_renderer->SetScale(scale);
    // Tested after the shape has been set, so the full size is applied once before growth stops.
    // From then on a capsule keeps its last length and is no longer cut by the ray.
    if (e >= 1.0f - kGrowthDone) m_growth = 0;
}

// An id of 0 stands for no hit. The id is cleared even when the manager is already gone.
void BulletObject::UnregisterHit() {
    if (m_hitId == 0) return;
    if (AttackHitManager* hits = BulletObjectDetail::Hits()) hits->Unregister(m_hitId, 0);
    m_hitId = 0;
}

// Handles an attack striking this bullet. Result kind 0 means the attack had no effect on it, 1
// that it counted.
void BulletObject::ReceiveHit(HitDamageResult* result, const HitDamageInfo* info) {
    using namespace BulletRow;
    if (!result) return;
    result->kind = 0;
    if (!info || !m_row || m_struck) return;
    const zk_uint8 reaction = Byte(m_row, kStruckReaction);
    // An attack whose modifier id is below the bullet's own is ignored: against a bullet with 7,
    // an attack with 5 does nothing, while 7 or 9 counts.
    if (reaction == 0 || info->record.modifiers.id < m_modifiers.id) return;
    result->kind = 1;
    result->receiverValue = 0;
    // Reaction 2 bounces and 1 ends the bullet. Any other non-zero value does neither, but still
    // reports the hit and plays its sounds.
    if (reaction == 2)
        Bounce();
    else if (reaction == 1)
        End();
    HitReactionSet set;
    BuildHitEffects(set, DescribeDamageParamHit(info->record.desc.damageParamId, m_damageParamId));
    // The motion still exists after End, so its position serves as the fallback when the contact
    // has none.
    Vector4 position = m_motion ? m_motion->GetPosition() : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    if (info->contact.flags & PXBulletHitEvent::kHasPosition) position = info->contact.position;
    PlayHitSounds(set, position);
    if (reaction == 1) SpawnHitEffects(set, *info);
    // One counted strike per launch: later ones return kind 0 until Init clears the flag.
    m_struck = 1;
}

// Picks the pass byte for what was struck; the caller must have checked m_row. Anything that is
// neither a character nor a map entity leaves the flag at 0, and so does a material class other
// than 1, 2 or 5, and the bullet ends.
bool BulletObject::FliesOnAfter(GameEntity* target, const HitDamageInfo& info) const {
    using namespace BulletRow;
    zk_uint8 flag = 0;
    const GameEntityHandle struck = info.target;
    if (BulletObjectDetail::IsCharacter(target)) {
        flag = Byte(m_row, kPassCharacter);
    } else {
        const MapEntity* map = MapEntity::CastFrom(target);
        // The struck thing may be known just through its handle, when the target pointer does not
        // lead to a map entity.
        if (!map && struck.GetKind() == kGameEntityHandleMapHit) map = struck.GetMapHit();
        // Comes before the material class: an entity that lets bullets pass is judged by
        // kPassObject alone.
        if (map && map->letsBulletsPass) {
            flag = Byte(m_row, kPassObject);
        } else if (map) {
            if (map->materialClass == 1 || map->materialClass == 5)
                flag = Byte(m_row, kPassClass1And5);
            else if (map->materialClass == 2)
                flag = Byte(m_row, kPassClass2);
        }
    }
    return flag != 0;
}

void BulletObject::PlayImpactEffects(const HitDamageInfo& info, GameEntity* target,
                                     const HitDamageResult& result) {
    using namespace BulletRow;
    if (!m_motion) return;
    const bool positionKnown = (info.contact.flags & PXBulletHitEvent::kHasPosition) != 0;
    RaveloSfxSystem* effects = BulletObjectDetail::Effects();
    const Matrix44 transform = m_motion->GetTransform();
    // A second impact replaces the normal effect and the decal altogether; with no effect set for
    // it, nothing is shown.
    if (result.secondImpact) {
        const zk_int32 second = Int(m_row, kSecondImpactEffect);
        if (second == 0 || !effects || effects->GetSwitchByte() != 1) return;
        Matrix44 placed = transform;
        if (positionKnown)
            placed.row[3] =
                Vector4{info.contact.position.x, info.contact.position.y, info.contact.position.z, 1.0f};
        effects->CreateSfxAtMatrix(nullptr, second, placed, 2, 4, false);
        return;
    }
    // The bullet's position, with the contact's y (row byte 186) and x and z (row byte 187).
    Vector4 position = m_motion->GetPosition();
    if (positionKnown) {
        if (Byte(m_row, kImpactY)) position.y = info.contact.position.y;
        if (Byte(m_row, kImpactXZ)) {
            position.x = info.contact.position.x;
            position.z = info.contact.position.z;
        }
    }
    position.w = 1.0f;
    const zk_int32 impact = Int(m_row, kImpactEffect);
    if (impact != 0 && effects && effects->GetSwitchByte() == 1) {
        // The effect's y axis follows the surface normal, on a character the reverse of the flight
        // axis instead. The upright byte overrides both with world up.
        Vector4 up = info.contact.normal;
        if (BulletObjectDetail::IsCharacter(target)) {
            const Vector4& z = transform.row[2];
            up = Vector4{-z.x, -z.y, -z.z, 0.0f};
        }
        if (Byte(m_row, kImpactUpright)) up = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
        Matrix44 placed = BulletObjectDetail::TurnUpOnto(transform, up);
        placed.row[3] = position;
        effects->CreateSfxAtMatrix(nullptr, impact, placed, 2, 4, false);
    }
    const zk_int32 decal = Int(m_row, kDecal);
    GameWorld* game = BulletObjectDetail::Game();
    if (decal != 0 && game && game->GetDecalManager()) {
        // Starts from identity, so the bullet's own orientation does not show in the decal. Unlike
        // the effects, the decal does not depend on the effect switch.
        Matrix44 placed = BulletObjectDetail::TurnUpOnto(Matrix44::Identity(), info.contact.normal);
        placed.row[3] = position;
        game->GetDecalManager()->AddDecal(decal, placed, 1.0f);
    }
}

// Returns true when the hit has no effect or the bullet flies on still active, and false after a
// bounce or when the bullet ends.
bool BulletObject::ApplyHit(const HitDamageInfo* info, GameEntity* target, HitDamageResult* result) {
    using namespace BulletRow;
    if (!info || !result || !m_row) return true;
    if (result->kind == 0) return true;
    // A bounce returns before the impact is recorded, so it brings no impact effects and no
    // children, and m_hasImpact keeps its value.
    if (result->kind == 5) {
        Bounce();
        return false;
    }
    // Also recorded when the bullet flies on, so these members describe the latest impact.
    m_impactEntity = info->target;
    m_impactPosition = info->contact.position;
    m_impactNormal = info->contact.normal;
    m_hasImpact = 1;
    // An impact before the child delay has passed emits nothing. After an emission the state is
    // done, which also stops periodic children on a bullet that flies on.
    if (Byte(m_row, kChildOnImpact) && m_childState == kChildArmed) {
        EmitChildren();
        m_childState = kChildDone;
    }
    PlayImpactEffects(*info, target, *result);
    if (FliesOnAfter(target, *info)) return m_active != 0;
    End();
    return false;
}
