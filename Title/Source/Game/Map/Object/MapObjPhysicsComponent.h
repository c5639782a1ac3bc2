// The physical presence of a map object: the model bodies built from the physics data of the
// object's streamed-in level, their motion type (fixed, keyframed, dynamic, debris), collision
// layer and material values, their presence in the physics world, the direction in which position
// flows between entity and bodies, an optional carrier (another entity's dummy polygon the object
// rides on), and the contacts its bodies report to the collide-notify components of both entities.
// The object back-read's hit resource of a level is that level's physics data as a
// PXModelPhysicsSource. The bodies stand on the model's skeleton and pose, which the model side
// hands over with SetModelSource. Per-body operations are O(bodies). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/Map/Stream/MapBackreadProxy.h"
#include "Title/Source/Game/Map/MapParamRow.h"
#include "Title/Source/Game/Map/Hit/MapPhysicsComponent.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class GameEntityCollideNotifyInterface;
class MapObjPhysicsComponent;
class MdlSkeleton;
class ModelBonePose;
class PXModelPhysicsSource;
class PXModelRigidBody;
class PXModelRigidBodyContactListener;

// A broken object's entry in its area's break-object data (not owned; the area's data outlives the
// objects it holds): key 1 (the object's model id), key 2, the push strength every piece takes (a
// 32-bit float), n, then n pairs of (part id, that part's own push strength as a 32-bit float).
// Reads never pass the given size: a short entry has no strength and no pairs.
struct MapObjBreakEntry {
    static constexpr zk_size_t kHeaderSize = 16;
    static constexpr zk_size_t kPairSize = 8;
    const zk_uint8* data = nullptr;
    zk_size_t size = 0;

    bool IsValid() const { return data != nullptr && size >= kHeaderSize; }
    zk_float32 GetStrength() const;
    // The pairs that lie wholly inside the entry.
    zk_int32 GetPairCount() const;
    // The part's own strength, else the shared one.
    zk_float32 GetStrengthOfPart(zk_int32 partId) const;
};

// Told when a map object's motion type changes (the object's navigation location, the area's
// debris control).
class MapObjChangeBehaviorListener {
public:
    virtual ~MapObjChangeBehaviorListener() = default;
    virtual void OnChangeBehavior(MapObjPhysicsComponent* physics, zk_int32 oldType, zk_int32 newType) = 0;
    // The component is going away: a listener that keeps it must forget it.
    virtual void OnPhysicsDestroyed(MapObjPhysicsComponent* physics) { (void)physics; }
};

class MapObjPhysicsComponent : public MapPhysicsComponent {
public:
    enum MotionType : zk_int32 { kFixed = 0, kKeyframed = 1, kDynamic = 2, kDebris = 3 };
    // The world and keyframe step runs in group 7, the follow step (the proxy) in group 8.
    static constexpr zk_int32 kWorldGroup = 7;
    static constexpr zk_int32 kFollowGroup = 8;
    // The one object whose bodies report contacts from the start, on its own layer.
    static constexpr zk_int32 kContactObjectId = 171062;
    static constexpr zk_int32 kContactLayer = 17;
    static constexpr zk_int32 kDefaultLayer = 19;
    // Objects of this instance kind move with critical quality when dynamic.
    static constexpr zk_uint8 kCriticalKind = 37;
    // Instance kinds whose keyframed moves are timed over the frame.
    static constexpr zk_uint8 kTimedKindA = 11;
    static constexpr zk_uint8 kTimedKindB = 14;
    // Instance row fields.
    static constexpr zk_size_t kBulletParamAt = 4;
    static constexpr zk_size_t kAttackParamAt = 8;
    static constexpr zk_size_t kInstanceKindAt = 24;

    // Flag bits.
    static constexpr zk_uint16 kInWorld = 0x1;
    static constexpr zk_uint16 kReportContacts = 0x2;
    static constexpr zk_uint16 kProxyAttached = 0x4;
    static constexpr zk_uint16 kOwnGroup = 0x8;
    static constexpr zk_uint16 kTimedMoves = 0x10;
    static constexpr zk_uint16 kBodyFlag = 0x20;
    static constexpr zk_int32 kLayerShift = 6;
    static constexpr zk_uint16 kLayerMask = 0x1F << kLayerShift;

    // heap: where the bodies and the contact listener are made (null: the default heap).
    // objectId: the object's model number. instanceRow: the object's instance row (null: none).
    explicit MapObjPhysicsComponent(ZKKR::ZKAllocator* heap = nullptr, zk_int32 objectId = 0,
                                    const MapParamRow& instanceRow = MapParamRow());
    ~MapObjPhysicsComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Joins the back-read chain; takes a collision group when the object needs its own, finds the
    // collide-notify component and makes the contact listener. False when the base fails.
    bool Initialize() override;
    // The listener goes, the base leaves the chain, the body goes, the group is given back.
    void Finalize() override;
    void OnAttached() override;
    // Takes the proxy off the entity, then the base forgets the entity.
    void OnDetach() override;
    // The world and keyframe step: the world presence follows the enabled bit; a keyframed object
    // without carrier drives its bodies to the entity (over the frame time with timed moves).
    void Update(const GameFrameRecord* frame) override;
    void SetEnabled(bool on) override;
    bool IsEnabled() const override { return (m_flags & kInWorld) != 0; }

    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // The skeleton and pose of the object's model the bodies are made for and follow (not owned;
    // null: no body can be made).
    void SetModelSource(const MdlSkeleton* skeleton, ModelBonePose* pose);

    // 0 to 3 (larger values are ignored): the bodies take the physics kind of the type and the
    // listeners hear of a change, in order. Stored also without a body.
    void SetMotionType(zk_int32 type);
    zk_int32 GetMotionType() const { return m_motionType; }
    void SetCollisionLayer(zk_int32 layer);
    zk_int32 GetCollisionLayer() const { return (m_flags & kLayerMask) >> kLayerShift; }
    // Whether the contact listener filters by contact kind (layer 17) or accepts every contact.
    bool IsContactFiltering() const { return m_contactFiltering; }
    void SetBodyFlags(zk_uint8 value);
    zk_uint8 GetBodyFlags() const { return m_bodyFlags; }
    void SetMass(zk_float32 total);
    void SetFriction(zk_float32 value);
    void SetRestitution(zk_float32 value);
    void SetGravityFactor(zk_float32 value);
    void SetContactReporting(bool on);
    bool IsContactReporting() const { return (m_flags & kReportContacts) != 0; }
    // Debris only (-1 otherwise): the active parts in the world, and those at rest taken out.
    zk_int32 CountActiveParts() const;
    zk_int32 RemoveRestingParts();
    // Part ids are the bodies' indices in the physics data. The part leaves the world when it is
    // in one; an unknown id changes nothing.
    void RemovePart(zk_int32 partId);
    // The part's transform; the identity without a body or such a part.
    void GetPartMatrix(Matrix44* out, zk_int32 partId) const;
    // The object rides on the carrier's dummy polygon of the id (a null handle: no carrier).
    void SetCarrier(const GameEntityHandle& carrier, zk_int32 dummyPolyId);
    const GameEntityHandle& GetCarrier() const { return m_carrier; }
    zk_int32 GetCarrierDummyPoly() const { return m_carrierDummyPoly; }
    // The bodies at the entity's matrix and the model's pose at once; false without a body.
    bool SyncBodyToEntity();
    // Enabled again, every velocity zero.
    void Stop();
    // The broken-state entry the break control binds from the area's break-object data (an entry
    // without data clears it).
    void SetBreakEntry(const MapObjBreakEntry& entry) { m_breakEntry = entry.IsValid() ? entry : MapObjBreakEntry{}; }
    const MapObjBreakEntry& GetBreakEntry() const { return m_breakEntry; }
    bool HasBreakEntry() const { return m_breakEntry.IsValid(); }
    // With a body, the model and a broken-state entry: every piece is pushed away from the model
    // box's centre at the layout by the entry's strengths, the pieces at rest leave the world and
    // the model takes the bodies' pose.
    void ApplyBreak();
    // With the model: the entity and its bodies go back to the layout matrix and the model takes
    // the bodies' pose; then the moving pieces leave the world when some piece is fixed, else the
    // component is disabled.
    void PlaceAtLayout();
    // The first body's transform (unit scale); the entity's world matrix without a body.
    void GetBodyMatrix(Matrix44* out) const;
    // Told of motion type changes; a third stops the program with "out of memory.".
    void AddChangeBehaviorListener(MapObjChangeBehaviorListener* listener) { m_listeners.push_back(listener); }
    // Erased keeping the order of the rest; one not present changes nothing.
    void RemoveChangeBehaviorListener(MapObjChangeBehaviorListener* listener);
    const ZKUT::ZKFixedVector<MapObjChangeBehaviorListener*, 2>& GetChangeBehaviorListeners() const {
        return m_listeners;
    }

    zk_int32 GetObjectId() const { return m_objectId; }
    // The instance row's kind byte (34: a chameleon object).
    zk_uint8 GetInstanceKind() const { return m_instanceKind; }
    PXModelRigidBody* GetBody() const { return m_body; }
    PXModelRigidBodyContactListener* GetContactListener() const { return m_contactListener; }
    zk_uint16 GetFlags() const { return m_flags; }
    zk_uint16 GetCollisionGroup() const { return m_collisionGroup; }
    MapProxyComponent<MapObjPhysicsComponent>* GetProxy() { return &m_proxy; }

    // The shared velocity limits every new body takes (50 and 50 at start).
    static zk_float32& MaxLinearVelocity();
    static zk_float32& MaxAngularVelocity();

private:
    // The proxy's update: the entity or model follows the bodies, or the object follows its carrier.
    void Follow(const GameFrameRecord* frame);
    void ContactStep();
    void CreateBody(const PXModelPhysicsSource* physics);
    // The body slot of the part id, or -1.
    zk_int32 FindPart(zk_int32 partId) const;
    void DestroyBody();
    // The model's pose when it stands on the skeleton the bodies were made for, else null.
    ModelBonePose* BodyPose() const;
    void ApplyFilterInfo();
    void DriveBodies(const Matrix44& matrix, zk_float32 frameTime);
    void JoinGroups();
    void LeaveGroups();

    PXModelRigidBody* m_body = nullptr;
    zk_int32 m_motionType = kFixed;
    ZKUT::ZKFixedVector<MapObjChangeBehaviorListener*, 2> m_listeners;
    PXModelRigidBodyContactListener* m_contactListener = nullptr;
    GameEntityCollideNotifyInterface* m_collideNotify = nullptr;
    MapProxyComponent<MapObjPhysicsComponent> m_proxy;
    zk_uint16 m_flags = kInWorld | kBodyFlag;
    zk_uint16 m_collisionGroup = 0;
    bool m_groupTaken = false;
    bool m_contactFiltering = false;
    zk_uint8 m_bodyFlags = 0;
    zk_uint8 m_instanceKind = 0;
    zk_int32 m_objectId = 0;
    GameEntityHandle m_carrier;
    zk_int32 m_carrierDummyPoly = 0;
    const MdlSkeleton* m_skeleton = nullptr;
    ModelBonePose* m_pose = nullptr;
    const MdlSkeleton* m_bodySkeleton = nullptr;
    MapObjBreakEntry m_breakEntry;
};
