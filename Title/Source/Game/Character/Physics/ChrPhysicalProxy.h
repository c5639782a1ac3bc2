// A character's body in the physics world: a capsule character body that the physics step moves
// towards the position the animation asks for, and, with a common row, a fixed capsule that makes
// the character a solid obstacle while it is pinned. Around the physics step the proxy turns the
// animated position into a target for the body, picks the collision filter from the character's
// state, probes and snaps to the ground with its own sphere casts, and tracks the entity it stands
// on (moving supports carry it), the entity it touches and the map hits that kill, damage or
// throw it.
//
// Owned by the character's physics control. Every operation runs on the main thread (PostStep runs
// inside the character manager's post-physics task list, one character after another); nothing is
// locked. Without a physics world the queries leave the position unchanged and report no ground.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrl;
class GameEntity;
class PXCharacterRigidBody;
class PXEntity;
class PXFixedRigidBody;
class PXWorld;

class ChrPhysicalProxy {
public:
    // Body defaults without a common row.
    static constexpr zk_float32 kDefaultHeight = 1.7f;
    static constexpr zk_float32 kDefaultRadius = 0.5f;
    static constexpr zk_float32 kDefaultMaxSpeed = 20.0f;
    static constexpr zk_float32 kMaxSlope = 0.7853982f;
    static constexpr zk_float32 kSupportDistance = 0.1f;
    static constexpr zk_float32 kHighSpeed = 200.0f;
    static constexpr zk_float32 kDefaultVerticalOffset = 0.05f;
    // Ground accepted up to this far below the feet, at most 45 degrees from +Y.
    static constexpr zk_float32 kGroundDistance = 0.1f;
    static constexpr zk_float32 kGroundAngle = 0.785398185f;
    // Body gravity modes.
    static constexpr zk_int32 kGravityFree = 2;
    static constexpr zk_int32 kGravityHeld = 1;
    static constexpr zk_int32 kGravityGrounded = 0;
    // Request counters the proxy reads or writes.
    static constexpr zk_int32 kCounterDeathBlock = 75;
    static constexpr zk_int32 kCounterOverrideB = 86;
    static constexpr zk_int32 kCounterOverrideA = 87;

    // The body and probe layers of each collision type.
    struct Layers {
        zk_uint32 body;
        zk_uint32 probe;
    };
    static Layers GetLayers(zk_uint8 collisionType);

    explicit ChrPhysicalProxy(CharacterCtrl* character);
    virtual ~ChrPhysicalProxy();
    ChrPhysicalProxy(const ChrPhysicalProxy&) = delete;
    ChrPhysicalProxy& operator=(const ChrPhysicalProxy&) = delete;

    // Creates the bodies; false, after releasing what was made, when either fails.
    bool Initialise();
    // Adds the body to the physics world (when not in one) and, unless the collision type is 4,
    // registers it as a collider of the cloth world.
    void EnterWorld();
    void LeaveWorld();
    // Places the fixed body at the position and adds it to the world / takes it out, each only when
    // not already so.
    void AddFixedBody(const Vector4& position);
    void RemoveFixedBody();
    // Ends the contact, takes the fixed body out and destroys it, leaves the world and destroys the
    // character body.
    void Finalise();

    void SampleVelocity(zk_float32 stepTime);
    // Before the physics step: filter, pin, speed, teleport, target.
    void PreStep(zk_float32 stepTime);
    // After the physics step: position, ground, snap, supports, contacts, map hits.
    void PostStep(zk_float32 stepTime);
    // Ends the contact entity (support-end notice) and clears it and the last map hit.
    void ClearContact();

    // The collision type the character's state selects now (0-9).
    zk_uint8 ComputeCollisionType() const;
    // The filter info of a layer: layer | the character's system group << 16.
    zk_uint32 MakeFilterInfo(zk_uint32 layer) const;

    // Ground probe from p: true with the ground point and normal, else p and (0, 1, 0).
    bool ProbeGround(const Vector4& p, Vector4* outPoint, Vector4* outNormal, bool allowed) const;
    bool ShouldSnap() const;
    // p lowered onto the ground below it; p itself without ground or world.
    Vector4 SnapToGround(const Vector4& p) const;

    void SetGravityFactor(zk_float32 factor);
    bool IsGroundedForMotion() const;
    bool IsGroundedOrHeld() const;
    bool IsOnSupport() const { return m_onSupport; }
    bool IsGrounded() const { return m_grounded; }
    bool IsGroundFound() const { return m_groundFound; }
    // The ground material row of the floor part (of id -1 without a floor part).
    const void* GetFloorMaterialParam() const;

    // The character body's contact points (since the last step).
    zk_int32 GetContactCount() const;
    bool IsContactValid(zk_int32 index) const;
    Vector4 GetContactPoint(zk_int32 index) const;
    Vector4 GetContactNormal(zk_int32 index) const;
    GameEntity* GetContactEntity(zk_int32 index) const;

    void RaiseTeleportCounter() { ++m_teleportCounter; }
    void LowerTeleportCounter() {
        if (m_teleportCounter > 0) --m_teleportCounter;
    }
    void RaiseSuspendCounter() { ++m_suspendCounter; }
    void LowerSuspendCounter() {
        if (m_suspendCounter > 0) --m_suspendCounter;
    }
    bool IsSuspended() const { return m_suspendCounter != 0; }
    void RaisePinCounter() { ++m_pinCounter; }
    void LowerPinCounter() {
        if (m_pinCounter > 0) --m_pinCounter;
    }
    zk_int32 GetTeleportCounter() const { return m_teleportCounter; }
    // A placement the next PreStep applies by warping the body: the teleport counter is raised or
    // the target record asks for a position.
    bool IsPlacementPending() const;
    zk_int32 GetSuspendCounter() const { return m_suspendCounter; }
    zk_int32 GetPinCounter() const { return m_pinCounter; }
    // True while the pin counter is nonzero or the motion state record's pinned bit is set.
    bool IsPinned() const;

    // Written directly by the death control for a death by falling outside the world.
    void SetManualGravity(bool on) { m_manualGravity = on; }
    bool IsManualGravity() const { return m_manualGravity; }

    CharacterCtrl* GetCharacter() const { return m_character; }
    PXCharacterRigidBody* GetCharacterBody() const { return m_body; }
    // True when the physics body is the character's own proxy body.
    bool OwnsBody(const PXEntity* body) const;
    PXFixedRigidBody* GetFixedBody() const { return m_fixedBody; }
    bool IsFixedBodyInWorld() const { return m_fixedBodyInWorld; }
    bool IsInWorld() const;
    // The character's physics world (null without a game manager or world).
    PXWorld* GetWorld() const;

    zk_float32 GetRadius() const { return m_radius; }
    zk_float32 GetMaxSpeed() const { return m_maxSpeed; }
    zk_uint8 GetCollisionType() const { return m_collisionType; }
    // The character body's position; the last sampled position without a body.
    Vector4 GetBodyPosition() const;
    const Vector4& GetMeasuredVelocity() const { return m_measuredVelocity; }
    const Vector4& GetPreviousMeasuredVelocity() const { return m_previousMeasuredVelocity; }
    const Vector4& GetLastSampledPosition() const { return m_lastSampledPosition; }
    const Vector4& GetDesiredVelocity() const { return m_desiredVelocity; }
    const Vector4& GetGroundPoint() const { return m_groundPoint; }
    const Vector4& GetGroundNormal() const { return m_groundNormal; }
    const Vector4& GetHitPosition() const { return m_hitPosition; }
    bool IsHitPositionValid() const { return m_hitPositionValid; }
    const Vector4& GetSupportPoint() const { return m_supportPoint; }
    const Vector4& GetSupportDisplacement() const { return m_supportDisplacement; }
    zk_uint16 GetFloorMapId() const { return m_floorMapId; }
    zk_int16 GetFloorMaterialId() const { return m_floorMaterialId; }
    zk_float32 GetOffsetX() const { return m_offsetX; }
    zk_float32 GetOffsetZ() const { return m_offsetZ; }
    zk_float32 GetVerticalOffset() const { return m_verticalOffset; }
    // The entity touched (the standing handle), the last map hit, the floor part and the support.
    const GameEntityHandle& GetContactHandle() const { return m_contactEntity; }
    const GameEntityHandle& GetLastMapHit() const { return m_lastMapHit; }
    const GameEntityHandle& GetFloorPart() const { return m_floorPart; }
    const GameEntityHandle& GetSupportEntity() const { return m_supportEntity; }
    zk_uint32 GetContactSubId() const { return m_contactSubId; }
    zk_uint32 GetSupportSubId() const { return m_supportSubId; }
    zk_int32 GetContactPartIndex() const { return m_contactPartIndex; }
    zk_int32 GetFloorPartIndex() const { return m_floorPartIndex; }
    // The map entity or map hit the standing handle names (kind 1 or 7), null when it does not
    // resolve; the floor part's and the last map hit's entities (null when they do not resolve).
    GameEntity* GetStandingMapEntity() const;
    GameEntity* GetFloorPartEntity() const;
    GameEntity* GetLastMapHitEntity() const;

private:
    void SendSupportNotice(const GameEntityHandle& handle, bool begin);
    void UpdateContactEntity();
    void HandleCollisions();
    void HandleMapHit(GameEntity* entity, const Vector4& point);
    void UpdateSupport();

    friend struct ChrPhysicalProxyTestAccess;

    CharacterCtrl* m_character;
    PXCharacterRigidBody* m_body = nullptr;
    PXFixedRigidBody* m_fixedBody = nullptr;
    zk_float32 m_radius = kDefaultRadius;
    zk_float32 m_maxSpeed = kDefaultMaxSpeed;
    zk_uint8 m_collisionType = 0;
    Vector4 m_measuredVelocity{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_previousMeasuredVelocity{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_lastSampledPosition{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_desiredVelocity{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_groundPoint{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_groundNormal{0.0f, 1.0f, 0.0f, 0.0f};
    Vector4 m_hitPosition{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_supportPoint{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_supportDisplacement{0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint16 m_floorMapId = 0;
    zk_int16 m_floorMaterialId = -1;
    bool m_grounded = false;
    bool m_groundFound = false;
    bool m_onSupport = false;
    bool m_hitPositionValid = false;
    bool m_manualGravity = false;
    bool m_fixedBodyInWorld = false;
    zk_float32 m_offsetX = 0.0f;
    zk_float32 m_offsetZ = 0.0f;
    zk_float32 m_verticalOffset = kDefaultVerticalOffset;
    GameEntityHandle m_contactEntity;
    GameEntityHandle m_lastMapHit;
    GameEntityHandle m_floorPart;
    GameEntityHandle m_supportEntity;
    zk_uint32 m_contactSubId = 0;
    zk_uint32 m_supportSubId = 0;
    zk_int32 m_contactPartIndex = -1;
    zk_int32 m_floorPartIndex = -1;
    zk_int32 m_teleportCounter = 0;
    zk_int32 m_suspendCounter = 0;
    zk_int32 m_pinCounter = 0;
    // The maximum speed last given to the body (a changed value is handed on).
    zk_float32 m_bodyMaxSpeed = kDefaultMaxSpeed;
};
