/*
 * Turns emit requests into bullets over time. The manager owns a list of emitters, each stored
 * with a copy of its request, and Update steps them all before it removes those that have
 * finished. A step fires at most one shot when the emitter's timer has run out, and a shot makes
 * one or more bullets whose start transforms are built in a fixed order: origin and aim kind,
 * offset, pattern angles, limited turn to the target, random spread. The parameter rows are looked
 * up again by id at each use, while the emitter keeps its own counters and the last known
 * transforms of owner, parent and target.
 */
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"

#include <cmath>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Model/ChrLookAtCtrl.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletNetPackets.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/Bullet/BulletRows.h"
#include "Title/Source/Game/Character/Action/ChrTargetPrediction.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/World/Entity/ModelDummyPolyMatrix.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Map/MapStandIns.h"

namespace BulletEmitterDetail {

constexpr zk_float32 kZero = 1.1920929e-7f;
// The camera aim of aim kind 1: from one unit in front of the camera along 100 units.
constexpr zk_float32 kCameraRayStart = 1.0f;
constexpr zk_float32 kCameraRayLength = 100.0f;
constexpr zk_uint32 kCameraRayLayer = 27;

BulletManager* Bullets() {
    GameWorld* game = GetGameWorld();
    return game ? game->GetBulletManager() : nullptr;
}

TargetCtrl* FindTarget(zk_uint32 targetId) {
    // An id such as 0x0000FFFF counts as no target and skips the lookup; 0x00010000 is the lowest
    // one that reaches the target manager.
    if ((targetId >> 16) == 0) return nullptr;
    GameWorld* game = GetGameWorld();
    TargetManager* targets = game ? game->GetTargetManager() : nullptr;
    return targets ? targets->GetTarget(targetId) : nullptr;
}

const void* BulletRowOf(zk_int32 id) {
    BulletManager* bullets = Bullets();
    return bullets ? bullets->GetBulletParam(id) : nullptr;
}

// Tests each component on its own and ignores w, so points and directions can both be passed.
bool IsZero(const Vector4& v) {
    return std::fabs(v.x) <= kZero && std::fabs(v.y) <= kZero && std::fabs(v.z) <= kZero;
}

Vector4 Normalize3(const Vector4& v) {
    const zk_float32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Written as a negated comparison so that a NaN length also gives the zero vector. Callers
    // test the result with IsZero or pass it to LookAlong, which ignores it.
    if (!(length > 0.0f)) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return Vector4{v.x / length, v.y / length, v.z / length, 0.0f};
}

zk_float32 Clamp(zk_float32 value, zk_float32 limit) {
    const zk_float32 bound = std::fabs(limit);
    return value < -bound ? -bound : (value > bound ? bound : value);
}

// Rounding can push a normalised component just past 1, for which asin would return NaN.
zk_float32 ArcSine(zk_float32 value) {
    return std::asin(value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value));
}

// The transform looking along the direction from the position (up (0, 1, 0)); unchanged for a zero
// direction.
void LookAlong(Matrix44* transform, const Vector4& position, const Vector4& direction) {
    // The early return skips the position too, so a caller that passes a new position does not get
    // it with a zero direction.
    if (IsZero(direction)) return;
    Matrix44::FromPositionDirection(transform, &position, &direction);
}

// transform := rotation applied in the transform's local frame (rotation first).
void RotateLocal(Matrix44* transform, const Matrix44& rotation) {
    // The product goes to a separate matrix because the transform is also one of its inputs.
    Matrix44 turned;
    rotation.Multiply(&turned, transform);
    *transform = turned;
}

// A random angle in [-spread, spread] from the game manager's generator (0 without one).
zk_float32 RandomAngle(zk_float32 spread) {
    GameWorld* game = GetGameWorld();
    if (!game) return 0.0f;
    const zk_float32 r = game->GetRandom().GetFloat();
    // With a spread of 0.2, a random value of 0.75 gives 0.4 * 0.75 - 0.2 = 0.1, and 0.5 gives no
    // turn.
    return (2.0f * spread) * r - spread;
}

}  // namespace BulletEmitterDetail

// True just for a character that has an operator which is not locally driven. Null, an entity of
// another type and a character without an operator all give false.
bool IsOperatorOwnMode(const GameEntity* entity) {
    const CharacterCtrl* character = CharacterCtrl::CastFrom(const_cast<GameEntity*>(entity));
    const CharacterOperator* op = character ? character->GetOperator() : nullptr;
    return op != nullptr && !op->IsLocallyDriven();
}

// ---- BulletEmitterCtrl

BulletEmitterCtrl::~BulletEmitterCtrl() = default;

void BulletEmitterCtrl::Init(const BulletEmitRequest& request, zk_uint32 id, zk_uint8 announce) {
    m_id = id;
    m_owner = request.owner;
    // The world matrix is cached so that the emitter still has a place to fire from after the
    // entity is gone.
    if (GameEntity* owner = m_owner.GetEntity()) GetEntityWorldMatrix(&m_ownerTransform, owner);
    m_parent = m_owner;
    // For an emitter started by a bullet, the parent becomes that bullet's owner, while m_owner
    // stays the bullet itself. If the bullet no longer resolves, the parent remains the owner
    // handle and the emitter is not marked as coming from a bullet.
    if (m_owner.GetKind() == kGameEntityHandleBullet) {
        if (const BulletObject* bullet = m_owner.GetBullet()) {
            m_parent = bullet->GetOwner();
            m_fromBullet = 1;
        }
    }
    if (GameEntity* parent = m_parent.GetEntity())
        GetEntityWorldMatrix(&m_parentTransform, parent);
    else
        m_parentTransform = m_ownerTransform;
    // This entity serves the origin and attachment choices; FireShot looks the target up again by
    // its id when it aims.
    if (TargetCtrl* target = BulletEmitterDetail::FindTarget(request.target)) {
        m_target = GameEntityHandle::FromEntity(target->GetEntity());
        if (GameEntity* entity = target->GetEntity()) GetEntityWorldMatrix(&m_targetTransform, entity);
    }
    m_active = 1;
    m_announce = announce;
    // The dummy polygon index and part come from the damage row, not the bullet row; without that
    // row they keep their initial values.
    if (const void* damage = FindDamageParamRow(request.damageParamId)) {
        m_attachmentBaseIndex = BulletRow::Byte(damage, BulletRow::kAttachmentBaseIndex);
        m_attachmentIndex = m_attachmentBaseIndex;
        m_attachmentPart = BulletRow::Byte(damage, BulletRow::kAttachmentPart);
    }
}

// From here on the origin and aim kind are skipped, but the offset, pattern, target turn and
// spread are still applied on top of this transform.
void BulletEmitterCtrl::SetFixedTransform(const Matrix44& transform) {
    m_fixedTransform = transform;
    m_fixed = 1;
}

// An entity that no longer resolves keeps its last matrix, so a dead shooter or target leaves its
// final place behind.
void BulletEmitterCtrl::RefreshTransforms() {
    if (GameEntity* owner = m_owner.GetEntity()) GetEntityWorldMatrix(&m_ownerTransform, owner);
    if (GameEntity* parent = m_parent.GetEntity()) GetEntityWorldMatrix(&m_parentTransform, parent);
    if (GameEntity* target = m_target.GetEntity()) GetEntityWorldMatrix(&m_targetTransform, target);
}

void BulletEmitterCtrl::Step(const BulletEmitRequest& request, zk_float32 frameTime) {
    using namespace BulletRow;
    if (!m_active) return;
    const void* row = BulletEmitterDetail::BulletRowOf(request.bulletParamId);
    // Without a row the emitter stays active and its timer does not run.
    if (!row) return;
    RefreshTransforms();
    if (m_shotTimer <= 0.0f) {
        // The shot is fired before the count rises, so FireShot sees a shot number that starts at
        // 0; the pattern angles and the launch effect rely on this.
        FireShot(request);
        ++m_shotCount;
        ++m_secondCounter;
        // The wrap value itself is still used: 2 gives the sequence 0, 1, 2, 0.
        if (m_secondCounter > Byte(row, kSecondCounterWrap)) m_secondCounter = 0;
        const zk_uint8 shots = Byte(row, kShots);
        // A shot count of 128 or more means fire without end. With 3, the third shot makes 3 < 3
        // false and ends the emitter; with 0, one shot is still fired because the test comes after
        // it.
        if (m_shotCount < shots || shots >= 128)
            m_shotTimer = Float(row, kShotInterval);
        else
            m_active = 0;
    }
    // The interval replaces the timer instead of being added to it, so overshoot is dropped. An
    // interval of 0.1 with frames of 0.04 leaves 0.06, 0.02 and -0.02, and the next shot comes on
    // the third step after the last.
    m_shotTimer -= frameTime;
}

// The output is filled even when the result is false: false means that the dummy polygon was
// missing and an entity transform took its place. CreateEmitter uses this to decide whether to
// send its packet.
bool BulletEmitterCtrl::ComputeEmissionTransform(const BulletEmitRequest& request, Matrix44* out) const {
    using namespace BulletRow;
    const void* row = BulletEmitterDetail::BulletRowOf(request.bulletParamId);
    if (!row || !out) return false;
    bool found = true;
    const zk_uint8 origin = Byte(row, kOriginKind);
    // Origin kind 2 means the parent for an ordinary emitter, but for one started by a bullet it
    // falls to the last branch and uses the bullet's own transform.
    if (origin == 0 || (origin == 2 && !m_fromBullet)) {
        if (!ModelDummyPolyMatrix(out, m_parent.GetEntity(), m_attachmentPart, request.attachmentPointId,
                                  m_attachmentIndex)) {
            *out = m_parentTransform;
            found = false;
        }
    } else if (origin == 1) {
        if (!ModelDummyPolyMatrix(out, m_target.GetEntity(), m_attachmentPart, request.attachmentPointId,
                                  m_attachmentIndex)) {
            *out = m_ownerTransform;
            found = false;
        }
    } else {
        *out = m_ownerTransform;
    }
    ApplyAimKind(Byte(row, kAimKind), out);
    return found;
}

// Replaces the direction of the transform, and for kind 5 possibly its position. Kind 2 changes
// nothing here, because FireShot handles it by attaching the bullet.
void BulletEmitterCtrl::ApplyAimKind(zk_uint8 aimKind, Matrix44* transform) const {
    using namespace BulletEmitterDetail;
    // Copied before any LookAlong call, which overwrites the matrix these are read from.
    const Vector4 position = transform->row[3];
    const Vector4 forward = transform->row[2];
    switch (aimKind) {
        case 1: {
            GameEntity* parent = m_parent.GetEntity();
            if (CharacterCtrl* character = CharacterCtrl::CastFrom(parent)) {
                const CharacterActionCtrl* action = character->GetActionCtrl();
                GameWorld* game = GetGameWorld();
                if (action && action->GetCameraState().active && game && game->GetCameraManager()) {
                    const Vector4 cameraForward = Normalize3(CameraForwardOf(game->GetCameraManager()->GetView(-1)));
                    const zk_float32* camera = game->GetCameraPosition();
                    const Vector4 from{camera[0] + cameraForward.x * kCameraRayStart,
                                       camera[1] + cameraForward.y * kCameraRayStart,
                                       camera[2] + cameraForward.z * kCameraRayStart, 1.0f};
                    const Vector4 along{cameraForward.x * kCameraRayLength,
                                        cameraForward.y * kCameraRayLength,
                                        cameraForward.z * kCameraRayLength, 0.0f};
                    // Stays 1 without a hit or a physics world, which puts the aim point 101 units
                    // from the camera. A hit at fraction 0.25 puts it at 1 + 25 = 26 units.
                    zk_float32 fraction = 1.0f;
                    if (PXWorld* world = game->GetPhysicsWorld()) {
                        PXRayCastInput input;
                        input.Init(from, along, kCameraRayLayer);
                        PXRayCastOutput output;
                        world->CastRay(input, output);
                        if (output.hit) fraction = output.fraction;
                    }
                    const Vector4 aim{from.x + along.x * fraction, from.y + along.y * fraction,
                                      from.z + along.z * fraction, 1.0f};
                    // The direction runs from the emission point to the aim point, not along the
                    // camera axis, so the bullet meets the point under the camera's centre
                    // although it starts elsewhere.
                    LookAlong(transform, position,
                              Vector4{aim.x - position.x, aim.y - position.y, aim.z - position.z, 0.0f});
                } else if (const ChrLookAtCtrl* lookAt = action ? action->GetLookAtCtrl() : nullptr) {
                    Vector4 local = lookAt->GetAimDirection();
                    // With w at 0 the character's world matrix turns the direction without adding
                    // its translation.
                    local.w = 0.0f;
                    Vector4 world;
                    Vector4::Transform(&world, &local, &character->GetWorldMatrix());
                    LookAlong(transform, position, world);
                }
                // Without a look-at control the forward axis is kept.
            } else if (const MapEntity* map = MapEntity::CastFrom(parent)) {
                const Vector4& z = map->GetMatrix().row[2];
                // A map entity fires against its horizontal z axis with the height kept: an axis
                // of (0, 0.6, 0.8) gives (0, 0.6, -0.8).
                LookAlong(transform, position, Vector4{-z.x, z.y, -z.z, 0.0f});
            }
            break;
        }
        case 3:
            // Dropping the height levels the shot. A bullet that flew straight up or down leaves
            // no horizontal direction, and the transform stays as it was.
            if (m_fromBullet) LookAlong(transform, position, Vector4{forward.x, 0.0f, forward.z, 0.0f});
            break;
        case 5:
            if (m_fromBullet) {
                Vector4 from = m_ownerTransform.row[3];
                if (const BulletObject* bullet = m_owner.GetBullet()) {
                    // The recorded impact point is preferred over the bullet's last transform as
                    // the place where the child bullets start.
                    if (bullet->HasImpact()) from = bullet->GetImpactPosition();
                }
                from.w = 1.0f;
                LookAlong(transform, from, Vector4{forward.x, 0.0f, forward.z, 0.0f});
            }
            break;
        case 6:
            LookAlong(transform, position, m_parentTransform.row[2]);
            break;
        default:
            break;
    }
}

// Turns the transform towards the aim point without moving it, first in pitch and then in yaw,
// each held within its own limit in radians.
void BulletEmitterCtrl::AimLimited(Matrix44* transform, const Vector4& aimPoint, zk_float32 pitchLimit,
                                   zk_float32 yawLimit) {
    using namespace BulletEmitterDetail;
    const Vector4 position = transform->row[3];
    const Vector4 toAim{aimPoint.x - position.x, aimPoint.y - position.y, aimPoint.z - position.z, 0.0f};
    if (IsZero(toAim)) return;
    const Vector4 direction = Normalize3(toAim);
    // Pitch: the difference of the heights' arc sines, about the local x axis.
    const Vector4 forward = Normalize3(transform->row[2]);
    // For unit vectors y is the sine of the elevation. A level forward axis and a direction with y
    // 0.5 differ by about 0.524; a limit of 0.2 cuts the turn to 0.2.
    const zk_float32 pitch = Clamp(ArcSine(direction.y) - ArcSine(forward.y), pitchLimit);
    if (pitch != 0.0f) {
        // A positive turn about x lowers the forward axis, so raising it by the pitch turns by -pitch.
        Matrix44 rotation;
        MatrixRotationX(&rotation, -pitch);
        RotateLocal(transform, rotation);
        transform->row[3] = position;
    }
    // Yaw: the signed angle between the horizontal projections, about the world up axis.
    const Vector4 along = transform->row[2];
    // Read again after the pitch turn, so that the yaw is measured from the axis as it now stands.
    const Vector4 forwardFlat = Normalize3(Vector4{along.x, 0.0f, along.z, 0.0f});
    const Vector4 aimFlat = Normalize3(Vector4{direction.x, 0.0f, direction.z, 0.0f});
    // A target straight above or below has no heading, so just the pitch is applied.
    if (IsZero(aimFlat) || IsZero(forwardFlat)) return;
    if (IsZero(Vector4{aimFlat.x - forwardFlat.x, 0.0f, aimFlat.z - forwardFlat.z, 0.0f})) return;
    // The sign follows a turn from z towards x: forward (0, 0, 1) and aim (1, 0, 0) give sine 1
    // and cosine 0, a yaw of a quarter turn before the limit.
    const zk_float32 sine = forwardFlat.z * aimFlat.x - forwardFlat.x * aimFlat.z;
    const zk_float32 cosine = forwardFlat.x * aimFlat.x + forwardFlat.z * aimFlat.z;
    const zk_float32 yaw = Clamp(std::atan2(sine, cosine), yawLimit);
    if (yaw == 0.0f) return;
    Matrix44 rotation;
    MatrixRotationY(&rotation, yaw);
    // Each axis is turned in world space, unlike RotateLocal, so the yaw stays about the vertical
    // even when the transform is pitched, and adds no roll.
    for (zk_int32 i = 0; i < 3; ++i) {
        Vector4 turned;
        Vector4::Transform(&turned, &transform->row[i], &rotation);
        transform->row[i] = turned;
    }
    transform->row[3] = position;
}

void BulletEmitterCtrl::FireShot(const BulletEmitRequest& request) {
    using namespace BulletRow;
    using namespace BulletEmitterDetail;
    const void* row = BulletRowOf(request.bulletParamId);
    BulletManager* bullets = Bullets();
    if (!row) return;
    const zk_uint8 count = Byte(row, kBulletsPerShot);
    for (zk_int32 i = 0; i < count; ++i) {
        BulletCreateInfo info;
        Matrix44 transform = m_fixedTransform;
        // Must be set before ComputeEmissionTransform, which reads it to choose the dummy polygon.
        // A base of 10 with counters 1 and 2 picks index 13, so successive bullets can leave from
        // different points.
        m_attachmentIndex = m_attachmentBaseIndex + m_secondCounter + m_firstCounter;
        if (!m_fixed) {
            ComputeEmissionTransform(request, &transform);
            info.attachmentIndex = m_attachmentIndex;
            info.attachmentPart = m_attachmentPart;
            info.attachmentPointId = request.attachmentPointId;
        }
        // Start offset: x along the first axis, y along the second, z along the third.
        const zk_float32 ox = Float(row, kOffsetX);
        const zk_float32 oy = Float(row, kOffsetY);
        const zk_float32 oz = Float(row, kOffsetZ);
        // The offset is applied while the axes still have their emission direction, so pattern,
        // aim and spread turn the bullet about the shifted start and do not swing that start
        // around.
        Vector4& p = transform.row[3];
        for (zk_int32 axis = 0; axis < 3; ++axis) {
            const zk_float32 amount = axis == 0 ? ox : (axis == 1 ? oy : oz);
            const Vector4& a = transform.row[axis];
            p.x += a.x * amount;
            p.y += a.y * amount;
            p.z += a.z * amount;
        }
        // The pattern angles, in the transform's local frame.
        const zk_float32 shots = static_cast<zk_float32>(m_shotCount);
        const zk_float32 index = static_cast<zk_float32>(i);
        // With a bullet step of 0.1, a base of -0.1 and no shot step, three bullets get -0.1, 0
        // and 0.1, a fan centred on the emission direction.
        const zk_float32 first =
            index * Float(row, kBulletStep1) + shots * Float(row, kShotStep1) + Float(row, kBaseAngle1);
        const zk_float32 second =
            shots * Float(row, kShotStep2) + index * Float(row, kBulletStep2) + Float(row, kBaseAngle2);
        Matrix44 euler;
        MatrixFromEulerAngles(Vector4{first, second, 0.0f, 0.0f}, &euler);
        const Vector4 position = transform.row[3];
        RotateLocal(&transform, euler);
        transform.row[3] = position;
        // Aim at the target within the turn limits.
        if (TargetCtrl* target = FindTarget(request.target)) {
            Vector4 aim;
            target->GetTargetPoint(&aim);
            Vector4 predicted = aim;
            // The lead time is stretched by the request's second scale. Height and horizontal
            // place are then taken from the prediction separately, as the row allows, and
            // otherwise stay at the present target point.
            PredictTargetPoint(&predicted, target->GetEntity(), transform.row[3],
                               Float(row, kLeadTime) * request.scales[1]);
            if (Byte(row, kPredictHeight)) aim.y = predicted.y;
            if (Byte(row, kPredictHorizontal)) {
                aim.x = predicted.x;
                aim.z = predicted.z;
            }
            // Since this follows the pattern, generous limits pull all bullets onto the target,
            // while limits of 0 leave the pattern untouched.
            AimLimited(&transform, aim, Float(row, kPitchLimit), Float(row, kYawLimit));
        }
        // Random spread about the local x axis, then the local y axis.
        const zk_float32 spreadX = RandomAngle(Float(row, kSpread1));
        const zk_float32 spreadY = RandomAngle(Float(row, kSpread2));
        Matrix44 rotation;
        MatrixRotationX(&rotation, spreadX);
        RotateLocal(&transform, rotation);
        MatrixRotationY(&rotation, spreadY);
        RotateLocal(&transform, rotation);

        info.startTransform = transform;
        info.bulletParamId = request.bulletParamId;
        info.damageParamId = request.damageParamId;
        info.targetId = request.target;
        info.motionFloat = request.shotFloat;
        info.systemGroup = request.systemGroup;
        info.attribute = request.attribute;
        info.suspension = request.keep;
        info.lifeScale = request.scales[0];
        info.secondScale = request.scales[1];
        info.thirdScale = request.scales[2];
        info.modifiers = request.modifiers;
        info.emitterId = m_id;
        // The parent and not m_owner, so a bullet born from another bullet belongs to the original
        // shooter.
        info.owner = m_parent.GetEntity();
        // For two shots of three bullets, the effect plays once with both flags clear, twice with
        // only the shot flag, three times with only the bullet flag and six times with both.
        info.launchEffect = static_cast<zk_uint8>((m_shotCount == 0 || Byte(row, kLaunchEveryShot)) &&
                                                  (i == 0 || Byte(row, kLaunchEveryBullet)));
        // Aim kind 2 attaches the bullet to the entity that its origin kind names; if that entity
        // is gone the pointer is null and the bullet flies.
        if (Byte(row, kAimKind) == 2)
            info.attachEntity = Byte(row, kOriginKind) == 1 ? m_target.GetEntity() : m_parent.GetEntity();
        if (bullets) bullets->CreateBullet(info, m_announce);
        // Not reset between shots, so the sequence runs on: with three bullets a shot and a wrap
        // of 3, the first shot uses 0, 1, 2 and the second starts at 3.
        ++m_firstCounter;
        if (m_firstCounter > Byte(row, kFirstCounterWrap)) m_firstCounter = 0;
    }
}

// ---- BulletEmitterManager

BulletEmitterManager::BulletEmitterManager(ZKKR::ZKAllocator* allocator)
    : m_entries(allocator), m_allocator(allocator) {}

BulletEmitterManager::~BulletEmitterManager() {
    Finalize();
}

// Returns the new emitter's id, or 0 when the row, the memory or the right to announce is missing.
// The request is copied into the list, so the caller's record may be discarded.
zk_uint32 BulletEmitterManager::CreateEmitter(const BulletEmitRequest& request, zk_uint8 announce) {
    using namespace BulletRow;
    const void* row = BulletEmitterDetail::BulletRowOf(request.bulletParamId);
    if (!row) return 0;
    const zk_uint8 network = Byte(row, kNetworkKind);
    // An announced emitter with a network kind is refused when its owner is a character that is
    // not locally driven.
    if (announce && network != 0 && IsOperatorOwnMode(request.owner.GetEntity())) return 0;
    void* block = m_allocator ? m_allocator->AllocateAligned(sizeof(BulletEmitterCtrl), 16) : nullptr;
    if (!block) return 0;
    BulletEmitterCtrl* emitter = new (block) BulletEmitterCtrl(m_allocator);
    const zk_uint32 id = m_nextId;
    // The id after 0xFFFFFFFF is 1, because 0 is the failure result.
    m_nextId = id == 0xFFFFFFFFu ? 1u : id + 1u;
    emitter->Init(request, id, announce);
    Entry entry{id, emitter, request};
    m_entries.push_back(entry);
    if (announce) {
        if (network == 1) {
            SendEmitterPacket(request);
        } else if (network == 3) {
            Matrix44 transform;
            // Kind 3 also sends the start transform, and sends nothing when the dummy polygon was
            // not found. The owner in the packet is replaced by the parent, so a bullet's child
            // names the shooter.
            if (emitter->ComputeEmissionTransform(request, &transform)) {
                BulletEmitRequest sent = request;
                sent.owner = emitter->GetParent();
                SendAttachedEmitterPacket(sent, transform);
            }
        }
    }
    return id;
}

BulletEmitterCtrl* BulletEmitterManager::FindEmitter(zk_uint32 id) const {
    for (const Entry& entry : m_entries)
        if (entry.id == id) return entry.emitter;
    return nullptr;
}

// The pointer leads into the list itself, so it must not be kept across a call that adds or
// removes an emitter.
const BulletEmitRequest* BulletEmitterManager::FindRequest(zk_uint32 id) const {
    for (const Entry& entry : m_entries)
        if (entry.id == id) return &entry.request;
    return nullptr;
}

void BulletEmitterManager::SetFixedTransform(zk_uint32 id, const Matrix44& transform) {
    if (BulletEmitterCtrl* emitter = FindEmitter(id)) emitter->SetFixedTransform(transform);
}

// An unknown id reads as inactive, the same answer as for an emitter that has finished and been
// removed.
bool BulletEmitterManager::IsActive(zk_uint32 id) const {
    const BulletEmitterCtrl* emitter = FindEmitter(id);
    return emitter && emitter->IsActive();
}

// The index must be in range. The entry leaves the list before the emitter is destroyed, so no
// lookup can reach a dead emitter; later entries move down by one.
void BulletEmitterManager::DestroyEntry(zk_uint32 index) {
    BulletEmitterCtrl* emitter = m_entries[index].emitter;
    m_entries.erase(m_entries.begin() + index);
    if (emitter) {
        emitter->~BulletEmitterCtrl();
        m_allocator->Free(emitter);
    }
}

void BulletEmitterManager::ReleaseEmitter(zk_uint32 id) {
    for (zk_uint32 i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id != id) continue;
        DestroyEntry(i);
        return;
    }
}

void BulletEmitterManager::Update(zk_float32 frameTime) {
    // While suspended no timer runs and no finished emitter is removed.
    if (m_suspend) return;
    // Emitters made while stepping (a bullet's children) join the list behind and step from the
    // next frame on; each step reads its entry afresh because the list may grow under it.
    const zk_uint32 count = static_cast<zk_uint32>(m_entries.size());
    for (zk_uint32 i = 0; i < count && i < m_entries.size(); ++i) {
        // A copy, because a reference into the list would dangle if the step made an emitter and
        // the list had to grow.
        const BulletEmitRequest request = m_entries[i].request;
        m_entries[i].emitter->Step(request, frameTime);
    }
    // Removal waits until all steps are done, so indices stay stable above; here the index
    // advances just when the entry stays.
    for (zk_uint32 i = 0; i < m_entries.size();) {
        if (m_entries[i].emitter->IsActive())
            ++i;
        else
            DestroyEntry(i);
    }
}

// Suspending destroys the emitters without the keep byte for good; the kept ones pause and go on
// with their timers when it is called with 0.
void BulletEmitterManager::Suspend(zk_uint8 suspend) {
    m_suspend = suspend;
    if (!suspend) return;
    for (zk_uint32 i = 0; i < m_entries.size();) {
        if (m_entries[i].request.keep)
            ++i;
        else
            DestroyEntry(i);
    }
}

// Works from the back, so no remaining entry has to move.
void BulletEmitterManager::Clear() {
    while (!m_entries.empty()) DestroyEntry(static_cast<zk_uint32>(m_entries.size() - 1));
}

void BulletEmitterManager::SetUp() {
    // A repeated call replaces the receiver: the old one is unregistered before it is destroyed,
    // so that no registration points at freed memory.
    if (m_packetReceiver) {
        m_packetReceiver->Unregister();
        m_packetReceiver->~BulletEmitterPacketReceiver();
        m_allocator->Free(m_packetReceiver);
        m_packetReceiver = nullptr;
    }
    void* block =
        m_allocator ? m_allocator->AllocateAligned(sizeof(BulletEmitterPacketReceiver), 16) : nullptr;
    if (block) {
        m_packetReceiver = new (block) BulletEmitterPacketReceiver();
        m_packetReceiver->Register();
    }
}

// Also run by the destructor, so it must bear a second call: the receiver pointer is cleared and
// the list is left empty.
void BulletEmitterManager::Finalize() {
    if (m_packetReceiver) {
        m_packetReceiver->Unregister();
        m_packetReceiver->~BulletEmitterPacketReceiver();
        m_allocator->Free(m_packetReceiver);
        m_packetReceiver = nullptr;
    }
    Clear();
    m_entries.Deallocate();
}
