// The motion of a bullet that rides on an entity instead of flying: a trail's hit volume, a breath
// that follows a hand or a weapon, a bullet fixed to a map object. At initialisation it records
// where the bullet sits relative to the attachment point (a dummy polygon of the entity's own
// model, kind 0, or of a character's equipment part, kind 1); each update it places the bullet at
// the same relative place under the point's current transform. It has no velocity of its own.
//
// Contract: main thread only. Initialize and Update each collect the entity's dummy polygons of
// the id once on the temporary heap (O(dummy polygons of the model)); no resources are held.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/Bullet/BulletMotionBase.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class GameEntity;

class BulletAttachMotion : public BulletMotionBase {
public:
    enum AttachKind : zk_uint8 { kOwnModel = 0, kEquipmentPart = 1 };

    BulletAttachMotion() = default;
    // The launch transform, then SetAttachment with the record's entity, dummy-polygon id
    // (attachmentIndex), kind (attachmentPart, low byte) and part id (attachmentPointId); the
    // target from the record. Always true.
    bool Initialize(const BulletAttachMotionSetup& setup);
    // Stores the attachment; with a dummy-polygon id above 0 and an entity that resolves, the
    // offset becomes the current transform relative to the attachment point.
    void SetAttachment(GameEntityHandle entity, zk_int32 dummyPolyId, zk_uint8 kind, zk_int32 partId);
    // The frame time is not used: the transform becomes offset x attachment point while the
    // entity resolves, and stays where it was once it is gone.
    void Update(zk_float32 frameTime) override;
    zk_uint32 GetTargetHandle() const override { return m_targetHandle; }
    // The target manager's handle of the entity (0 for none).
    void SetTarget(GameEntity* entity) override;

    // The world transform of the entity's attachment point: the first dummy polygon of the id
    // (kind 0: the entity's model; kind 1: the character's equipment part), else the entity's own
    // world transform. Identity for null.
    static Matrix44 GetAttachTransform(GameEntity* entity, zk_uint8 kind, zk_int32 partId,
                                       zk_int32 dummyPolyId);

    GameEntityHandle GetAttachEntity() const { return m_attachEntity; }
    zk_int32 GetDummyPolyId() const { return m_dummyPolyId; }
    zk_uint8 GetAttachKind() const { return m_attachKind; }
    zk_int32 GetPartId() const { return m_partId; }
    const Matrix44& GetOffset() const { return m_offset; }

private:
    GameEntityHandle m_attachEntity;
    zk_int32 m_dummyPolyId = -1;
    zk_uint8 m_attachKind = kOwnModel;
    zk_int32 m_partId = 0;
    Matrix44 m_offset = Matrix44::Identity();
    zk_uint32 m_targetHandle = 0;
};
