/*
 * Keeps a bullet at a constant place relative to a point on an entity. SetAttachment solves the
 * offset once from the bullet's transform and the point's transform, and Update multiplies that
 * offset onto the point's present transform. Both get the point from GetAttachTransform, so they
 * share its fallbacks. The bullet's transform must be set before the attachment, as Initialize
 * does, because the offset is measured from it.
 */
#include "Title/Source/Game/World/Bullet/BulletAttachMotion.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Model/ModelDummyPolyAllCollector.h"

namespace BulletAttachMotionDetail {

// The temporary heap, or the system heap in a program that has none.
ZKKR::ZKAllocator* ScratchHeap() {
    ZKKR::ZKAllocator* heap = GetTempHeapAllocator();
    return heap ? heap : GetSystemHeapAllocator();
}

}  // namespace BulletAttachMotionDetail

Matrix44 BulletAttachMotion::GetAttachTransform(GameEntity* entity, zk_uint8 kind, zk_int32 partId,
                                                zk_int32 dummyPolyId) {
    Matrix44 result = Matrix44::Identity();
    if (!entity) return result;
    ModelDummyPolyAllCollector collector(BulletAttachMotionDetail::ScratchHeap());
    if (kind == kEquipmentPart) {
        if (CharacterCtrl* character = CharacterCtrl::CastFrom(entity))
            character->CollectPartDummyPolys(dummyPolyId, partId, &collector);
    } else if (kind == kOwnModel) {
        entity->CollectDummyPolys(dummyPolyId, &collector);
    }
    // Only the first match counts when several dummy polygons share the id. An empty collector,
    // which is also what an unknown kind or a kind 1 entity that is no character gives, falls
    // through to the entity's world matrix.
    if (const DummyPolyMatrixQuery* first = collector.GetFirst()) {
        zk_float32 rows[4][4];
        first->GetMatrix(rows);
        for (zk_int32 i = 0; i < 4; ++i)
            result.row[i] = Vector4{rows[i][0], rows[i][1], rows[i][2], rows[i][3]};
        return result;
    }
    GetEntityWorldMatrix(&result, entity);
    return result;
}

bool BulletAttachMotion::Initialize(const BulletAttachMotionSetup& setup) {
    SetTransform(setup.startTransform);
    SetAttachment(setup.attachEntity, setup.attachmentIndex,
                  static_cast<zk_uint8>(setup.attachmentPart & 0xFF), setup.attachmentPointId);
    m_targetHandle = setup.targetId;
    return true;
}

void BulletAttachMotion::SetAttachment(GameEntityHandle entity, zk_int32 dummyPolyId, zk_uint8 kind,
                                       zk_int32 partId) {
    m_attachEntity = entity;
    m_dummyPolyId = dummyPolyId;
    m_attachKind = kind;
    m_partId = partId;
    // Reset before the early returns, so a new attachment never keeps the offset of the previous
    // one.
    m_offset = Matrix44::Identity();
    // Without a dummy polygon the bullet sits exactly on the attachment transform.
    if (dummyPolyId <= 0) return;
    GameEntity* attached = entity.GetEntity();
    if (!attached) return;
    const Matrix44 point = GetAttachTransform(attached, kind, partId, dummyPolyId);
    const Matrix44 inverse = Matrix44::Inverse(&point);
    // Without rotation, a bullet at x 5 and a point at x 3 give an offset of 2; once the point is
    // at x 10, Update puts the bullet at x 12.
    m_offset = m_transform.Multiply(&inverse);
}

void BulletAttachMotion::Update(zk_float32) {
    GameEntity* attached = m_attachEntity.GetEntity();
    if (!attached) return;
    const Matrix44 point = GetAttachTransform(attached, m_attachKind, m_partId, m_dummyPolyId);
    SetTransform(m_offset.Multiply(&point));
}

void BulletAttachMotion::SetTarget(GameEntity* entity) {
    GameWorld* game = GetGameWorld();
    TargetManager* targets = game ? game->GetTargetManager() : nullptr;
    m_targetHandle = targets ? targets->MakeHandle(GetEntityTargetCtrl(entity)) : 0;
}
