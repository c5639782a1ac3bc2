// Bullet emitters: each fires the bullets of one request, a number of shots of a number of bullets,
// placed at an attachment point of its owner or target, turned by fixed and stepped angle
// patterns, aimed at a target within turn limits and scattered by a random spread; each bullet
// goes to the bullet manager as a create info. The bullet emitter manager, which the game manager
// owns, steps every emitter once per frame in creation order and removes those that end.
//
// Contract: main thread only. A step is O(bullets of the shot fired, if any); creation allocates
// one emitter on the manager's allocator. Emitter ids are 32-bit and never 0.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ZKKR {
class ZKAllocator;
}
class BulletEmitterPacketReceiver;
class GameEntity;
struct GameFrameRecord;

class BulletEmitterCtrl {
public:
    explicit BulletEmitterCtrl(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    BulletEmitterCtrl(const BulletEmitterCtrl&) = delete;
    BulletEmitterCtrl& operator=(const BulletEmitterCtrl&) = delete;
    virtual ~BulletEmitterCtrl();

    // Owner, parent (a bullet owner's own owner) and target with their last known transforms, and
    // the attachment part and base index from the damage row.
    void Init(const BulletEmitRequest& request, zk_uint32 id, zk_uint8 announce);
    // One frame: refresh the transforms, fire a shot when the shot timer has run out, end after the
    // last shot (row byte 47 of 128 or more never ends).
    void Step(const BulletEmitRequest& request, zk_float32 frameTime);
    // One bullet per bullet index of the shot, each handed to the bullet manager.
    void FireShot(const BulletEmitRequest& request);
    // Where the bullets start before offsets, angles, aim and spread: by the row's origin kind, then
    // turned by its aim kind. False when the origin entity is gone (the stored transform is used).
    bool ComputeEmissionTransform(const BulletEmitRequest& request, Matrix44* out) const;
    // Every bullet starts from the transform from now on.
    void SetFixedTransform(const Matrix44& transform);
    // Turns the transform towards the aim point: the pitch about the local x axis within the pitch
    // limit, then the yaw about the world up axis within the yaw limit; the position stays.
    static void AimLimited(Matrix44* transform, const Vector4& aimPoint, zk_float32 pitchLimit,
                           zk_float32 yawLimit);

    zk_uint32 GetId() const { return m_id; }
    bool IsActive() const { return m_active != 0; }
    GameEntityHandle GetOwner() const { return m_owner; }
    GameEntityHandle GetParent() const { return m_parent; }
    GameEntityHandle GetTarget() const { return m_target; }
    const Matrix44& GetFixedTransform() const { return m_fixedTransform; }
    const Matrix44& GetOwnerTransform() const { return m_ownerTransform; }
    const Matrix44& GetParentTransform() const { return m_parentTransform; }
    const Matrix44& GetTargetTransform() const { return m_targetTransform; }
    zk_int32 GetShotCount() const { return m_shotCount; }
    zk_float32 GetShotTimer() const { return m_shotTimer; }
    zk_uint8 GetAttachmentPart() const { return m_attachmentPart; }
    zk_int32 GetAttachmentBaseIndex() const { return m_attachmentBaseIndex; }
    zk_int32 GetAttachmentIndex() const { return m_attachmentIndex; }
    zk_int32 GetFirstCounter() const { return m_firstCounter; }
    zk_int32 GetSecondCounter() const { return m_secondCounter; }
    bool IsFromBullet() const { return m_fromBullet != 0; }
    bool HasFixedTransform() const { return m_fixed != 0; }
    zk_uint8 GetAnnounce() const { return m_announce; }

private:
    void RefreshTransforms();
    // The aim kind's turn of the emission transform.
    void ApplyAimKind(zk_uint8 aimKind, Matrix44* transform) const;

    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_id = 0;
    GameEntityHandle m_owner;
    GameEntityHandle m_parent;
    GameEntityHandle m_target;
    Matrix44 m_fixedTransform = Matrix44::Identity();
    Matrix44 m_ownerTransform = Matrix44::Identity();
    Matrix44 m_parentTransform = Matrix44::Identity();
    Matrix44 m_targetTransform = Matrix44::Identity();
    zk_int32 m_shotCount = 0;
    zk_float32 m_shotTimer = 0.0f;
    zk_uint8 m_attachmentPart = 0;
    zk_int32 m_attachmentBaseIndex = 0;
    zk_int32 m_secondCounter = 0;
    zk_int32 m_firstCounter = 0;
    zk_int32 m_attachmentIndex = 0;
    zk_uint8 m_fromBullet = 0;
    zk_uint8 m_active = 0;
    zk_uint8 m_fixed = 0;
    zk_uint8 m_announce = 0;
};

class BulletEmitterManager {
public:
    explicit BulletEmitterManager(ZKKR::ZKAllocator* allocator);
    BulletEmitterManager(const BulletEmitterManager&) = delete;
    BulletEmitterManager& operator=(const BulletEmitterManager&) = delete;
    ~BulletEmitterManager();

    // The new emitter's id, or 0: no bullet row, or an announced request of a networked row whose
    // owner is a character its operator does not drive here. Announced networked rows then tell
    // the other players (network kind 1: the request; 3: the request with the emission transform).
    zk_uint32 CreateEmitter(const BulletEmitRequest& request, zk_uint8 announce);
    void SetFixedTransform(zk_uint32 id, const Matrix44& transform);
    bool IsActive(zk_uint32 id) const;
    // Removes the emitter of the id at once (an id that names none is ignored).
    void ReleaseEmitter(zk_uint32 id);
    // Nothing while suspended; else every emitter steps in order and those that ended go.
    void Update(zk_float32 frameTime);
    // Set: every emitter without its request's keep byte goes; the others stay but do not step.
    void Suspend(zk_uint8 suspend);
    bool IsSuspended() const { return m_suspend != 0; }
    void Clear();
    // Makes the emitter packet receiver again.
    void SetUp();
    // Destroys the receiver and every emitter.
    void Finalize();

    // ---- The game manager's hooks: start sets up; the begin-end of a play and the unloading of
    // an area clear every emitter; the clean-up before destruction finalises.
    void Start() { SetUp(); }
    void BeginEnd() { Clear(); }
    void Unload() { Clear(); }
    void CleanUp() { Finalize(); }

    // The emitter of the id, or null.
    BulletEmitterCtrl* FindEmitter(zk_uint32 id) const;
    zk_int32 GetEmitterCount() const { return static_cast<zk_int32>(m_entries.size()); }
    const BulletEmitRequest* FindRequest(zk_uint32 id) const;
    zk_uint32 GetNextId() const { return m_nextId; }
    void SetNextId(zk_uint32 id) { m_nextId = id != 0 ? id : 1; }
    BulletEmitterPacketReceiver* GetPacketReceiver() const { return m_packetReceiver; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    struct Entry {
        zk_uint32 id;
        BulletEmitterCtrl* emitter;
        BulletEmitRequest request;
    };
    void DestroyEntry(zk_uint32 index);

    ZKUT::PODVector<Entry> m_entries;
    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_nextId = 1;
    zk_uint8 m_suspend = 0;
    BulletEmitterPacketReceiver* m_packetReceiver = nullptr;
};

// True when the entity is a character whose operator does not drive it from this machine (the
// operator's first mode flag is clear); false for anything else.
bool IsOperatorOwnMode(const GameEntity* entity);
