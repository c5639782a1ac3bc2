/*
 * Spawn turns one hit record into an effect and, when the struck entity has a model, keeps it in a
 * slot as an offset and rotation relative to an attachment on that model. Update rebuilds the
 * world placement from those two values and the attachment's current matrix. Used slots fill
 * m_slots from 0 to m_count - 1 without gaps. Remove only frees a slot, so an effect that is still
 * running goes through Stop first.
 */
#include "Title/Source/Game/World/Bullet/BulletHitEffectManager.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletMotionBase.h"
#include "Title/Source/Game/World/Bullet/BulletRows.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"
#include "Title/Source/Graphics/Model/ModelDummyPolyAllCollector.h"
#include "Title/Source/Game/Map/Object/MapBulletSlotComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"

namespace BulletHitEffectManagerDetail {

constexpr zk_float32 kPi = 3.14159265f;

// A zero-length vector gives the zero vector instead of a division by zero, and the negated test
// sends a NaN length the same way.
Vector4 Normalize3(const Vector4& v) {
    const zk_float32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0f)) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return Vector4{v.x / length, v.y / length, v.z / length, 0.0f};
}

// Rows 0-2 normalised with w 0, row 3 with w 1.
Matrix44 NormalizeRows(const Matrix44& m) {
    // Scale from the bone or model is dropped here and does not reach the effect's matrix; a row
    // of (0, 2, 0) becomes (0, 1, 0).
    Matrix44 out = m;
    for (zk_int32 i = 0; i < 3; ++i) out.row[i] = Normalize3(m.row[i]);
    out.row[3].w = 1.0f;
    return out;
}

ZKKR::ZKAllocator* ScratchHeap() {
    ZKKR::ZKAllocator* heap = GetTempHeapAllocator();
    return heap ? heap : GetSystemHeapAllocator();
}

// The first dummy polygon of the kind on the model, else the model's world matrix.
Matrix44 DummyOrWorld(ModelCtrl* model, zk_int32 kind) {
    ModelDummyPolyAllCollector collector(ScratchHeap());
    model->CollectDummyPolys(kind, &collector);
    const DummyPolyMatrixQuery* first = collector.GetFirst();
    if (!first) return model->GetWorldMatrix();
    zk_float32 rows[4][4];
    first->GetMatrix(rows);
    Matrix44 m;
    for (zk_int32 i = 0; i < 4; ++i) m.row[i] = Vector4{rows[i][0], rows[i][1], rows[i][2], rows[i][3]};
    return m;
}

// The bone's model-space transform (rotation rows scaled by the scale, the translation) under the
// model's world matrix; the model's world matrix for a bone the pose does not have.
Matrix44 BoneWorld(ModelCtrl* model, zk_int32 bone) {
    ModelBonePose& pose = model->GetPose();
    if (bone < 0 || static_cast<zk_uint32>(bone) >= pose.GetBoneCount()) return model->GetWorldMatrix();
    const BoneTransform& t = pose.GetWorldMatrix(bone);
    Matrix44 local =
        MakeRigidTransform(BoneTransformMath::QuatNormalizeOrIdentity(t.rotation), t.translation);
    const zk_float32 scale[3] = {t.scale.x, t.scale.y, t.scale.z};
    for (zk_int32 i = 0; i < 3; ++i) {
        local.row[i].x *= scale[i];
        local.row[i].y *= scale[i];
        local.row[i].z *= scale[i];
    }
    const Matrix44& world = model->GetWorldMatrix();
    // Row-vector order: the bone's model-space matrix stands on the left, the model's world matrix
    // on the right.
    return local.Multiply(&world);
}

// Without a game world the row's value is used unchanged. Each call draws from the world's shared
// generator, so adding or reordering calls shifts later draws.
zk_float32 Spread(zk_float32 spread) {
    GameWorld* game = GetGameWorld();
    return game ? game->GetRandom().GetFloatRange(-spread, spread) : 0.0f;
}

}  // namespace BulletHitEffectManagerDetail

// Spawn and Update look the model up anew instead of storing the pointer, so an entity that has
// lost its model gives null and its slot ends.
ModelCtrl* BulletHitEffectManager::ModelOf(GameEntityHandle entity) {
    if (entity.GetKind() == kGameEntityHandleCharacter) {
        CharacterCtrlBase* character = entity.GetActiveCharacter();
        return character ? character->GetModel() : nullptr;
    }
    if (entity.GetKind() == kGameEntityHandleMapEntity) {
        MapEntity* map = entity.GetMapEntity();
        const MapBulletSlotComponent* slot = map ? map->FindComponent<MapBulletSlotComponent>() : nullptr;
        return slot ? slot->GetModel() : nullptr;
    }
    return nullptr;
}

void BulletHitEffectManager::Stop(FX4CG::FXCGSfxCtrl& effect) {
    if (effect.IsEmpty()) return;
    effect.SetStatusFlag(false, FX4CG::FXCGSfxCtrl::kEmittingBit);
    effect.DeleteAll();
}

// The last slot fills the hole, so order is not kept and a loop must look at the same index again.
// With 3 slots, removing 0 moves slot 2 to 0 and leaves a count of 2. The index must be below
// m_count.
void BulletHitEffectManager::Remove(zk_int32 index) {
    const zk_int32 last = m_count - 1;
    if (index != last) m_slots[index] = m_slots[last];
    m_slots[last].effect = FX4CG::FXCGSfxCtrl();
    m_slots[last].entity = GameEntityHandle();
    m_count = last;
}

Matrix44 BulletHitEffectManager::BaseMatrix(ModelCtrl* model, zk_uint8 mode, zk_int32 boneIndex) {
    using namespace BulletHitEffectManagerDetail;
    if (mode != 0) return DummyOrWorld(model, mode);
    return boneIndex >= 0 ? BoneWorld(model, boneIndex) : model->GetWorldMatrix();
}

void BulletHitEffectManager::Spawn(const BulletHitEffectRecord& hit) {
    using namespace BulletHitEffectManagerDetail;
    using namespace BulletRow;
    const void* row = m_bullets ? m_bullets->GetBulletParam(hit.bulletParamId) : nullptr;
    if (!row) return;
    GameWorld* game = GetGameWorld();
    if (const CharacterManager* characters = game ? game->GetCharacterManager() : nullptr) {
        const void* material = characters->GetMaterialParam(hit.materialId);
        // A material id without a row does not block the effect; only a row found with bit 0x02
        // clear does.
        if (material && (Byte(material, 0) & 0x02) == 0) return;
    }
    RaveloSfxSystem* effects = game ? game->GetSfxSystem() : nullptr;
    const zk_int32 effectId = Int(row, kRowEffect);
    if (!effects || effects->GetSwitchByte() != 1 || effectId == 0) return;
    const zk_float32 duration = Float(row, kRowDuration);
    const zk_float32 push = Float(row, kRowPush);

    // The variant's placement, drawn within its spreads.
    zk_float32 o[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 a[3] = {0.0f, 0.0f, 0.0f};
    zk_uint8 mode = 0;
    const void* attach = m_bullets->FindBulletAttachParam(Int(row, kRowAttachParam));
    // A missing row or a variant outside 0 to 3 leaves mode 0 and zero offsets. Variant 2 starts
    // at byte 104: offsets at 108, their spreads at 120, angles at 132, their spreads at 144, up
    // to 156 where variant 3 starts.
    if (attach && hit.variantIndex >= 0 && hit.variantIndex < 4) {
        const zk_uint32 v = kVariantSize * static_cast<zk_uint32>(hit.variantIndex);
        mode = Byte(attach, v);
        for (zk_uint32 i = 0; i < 3; ++i)
            o[i] = Float(attach, v + 4 + 4 * i) + Spread(Float(attach, v + 16 + 4 * i));
        for (zk_uint32 i = 0; i < 3; ++i)
            a[i] = Float(attach, v + 28 + 4 * i) + Spread(Float(attach, v + 40 + 4 * i));
    }
    // This push runs along the attachment's local z and counts only in the dummy-polygon modes; p
    // below carries the same push along the flight direction for mode 0.
    o[2] += push;

    // Mode 0 places the effect at the hit, facing along the bullet.
    Vector4 d = hit.direction;
    // A bullet falling straight down has nothing left once y is cleared, so d becomes zero and p
    // stays at the hit.
    if (Byte(row, kRowHorizontal)) d.y = 0.0f;
    d = Normalize3(d);
    const Vector4 p{hit.position.x + d.x * push, hit.position.y + d.y * push, hit.position.z + d.z * push,
                    1.0f};
    Matrix44 atHit;
    Matrix44::FromPositionDirection(&atHit, &p, &d);

    ModelCtrl* model = ModelOf(hit.entity);
    if (!model) {
        // No slot counts this effect down, so its end is scheduled before the local handle goes
        // out of scope.
        FX4CG::FXCGSfxCtrl handle;
        effects->CreateSfxAtMatrix(&handle, effectId, atHit, 0, 255, false);
        handle.ScheduleEnd(duration, 0);
        return;
    }

    Slot slot;
    slot.entity = hit.entity;
    slot.remaining = duration;
    if (mode != 0) {
        const Matrix44 base = DummyOrWorld(model, mode);
        // A hit from behind the attachment mirrors the placement to face the bullet.
        const Vector4 along = Normalize3(Vector4{d.x, 0.0f, d.z, 0.0f});
        // Only headings are compared, with y dropped. For along (0, 0, 1) and facing (0, 0, -1)
        // the dot product is -1, so an offset of (1, 2, 3) becomes (-1, 2, -3) and the yaw gains
        // half a turn.
        const Vector4 facing = Normalize3(Vector4{base.row[2].x, 0.0f, base.row[2].z, 0.0f});
        if (along.x * facing.x + along.z * facing.z < 0.0f) {
            o[0] = -o[0];
            o[2] = -o[2];
            a[1] += kPi;
        }
        Matrix44 local;
        MatrixFromEulerAngles(Vector4{a[0], a[1], a[2], 0.0f}, &local);
        local.row[3] = Vector4{o[0], o[1], o[2], 1.0f};
        const Matrix44 world = NormalizeRows(local.Multiply(&base));
        effects->CreateSfxAtMatrix(&slot.effect, effectId, world, 0, 255, false);
        // The local placement is stored after any mirroring, so Update keeps the side chosen at
        // the hit.
        slot.offset = Vector4{o[0], o[1], o[2], 0.0f};
        Matrix44::ToUnitQuaternion(&slot.rotation, &local);
        slot.mode = mode;
    } else {
        effects->CreateSfxAtMatrix(&slot.effect, effectId, atHit, 0, 255, false);
        if (hit.boneIndex >= 0) {
            const Matrix44 bone = BoneWorld(model, hit.boneIndex);
            // Undoing the bone's matrix gives the placement for which relative times bone equals
            // atHit, so the effect starts where it struck and then moves with the bone.
            const Matrix44 inverse = Matrix44::Inverse(&bone);
            const Matrix44 relative = atHit.Multiply(&inverse);
            slot.offset = Vector4{relative.row[3].x, relative.row[3].y, relative.row[3].z, 0.0f};
            Matrix44::ToUnitQuaternion(&slot.rotation, &relative);
            slot.boneIndex = hit.boneIndex;
        } else {
            const Vector4& at = model->GetWorldMatrix().row[3];
            slot.offset = Vector4{p.x - at.x, p.y - at.y, p.z - at.z, 0.0f};
            slot.boneIndex = -1;
        }
    }

    // Remove brings a full table down to 63 slots, so the new slot lands at index 63, inside the
    // array.
    if (m_count == kSlotCount) {
        // The first slot whose effect ended, else the one with the least time left (the earlier
        // of equals).
        zk_int32 victim = -1;
        for (zk_int32 i = 0; i < m_count && victim < 0; ++i)
            if (m_slots[i].effect.IsEmpty()) victim = i;
        if (victim < 0) {
            victim = 0;
            for (zk_int32 i = 1; i < m_count; ++i)
                if (m_slots[i].remaining < m_slots[victim].remaining) victim = i;
        }
        Stop(m_slots[victim].effect);
        Remove(victim);
    }
    m_slots[m_count++] = slot;
}

void BulletHitEffectManager::Update(zk_float32 frameTime) {
    using namespace BulletHitEffectManagerDetail;
    for (zk_int32 i = 0; i < m_count;) {
        Slot& slot = m_slots[i];
        if (slot.effect.IsEmpty()) {
            Remove(i);
            continue;
        }
        slot.remaining -= frameTime;
        // The test is strict, so a slot at exactly 0 still follows once more: 0.5 left with steps
        // of 0.25 ends on the third step.
        ModelCtrl* model = slot.remaining < 0.0f ? nullptr : ModelOf(slot.entity);
        if (!model) {
            Stop(slot.effect);
            Remove(i);
            continue;
        }
        const Matrix44 base = BaseMatrix(model, slot.mode, slot.boneIndex);
        const Matrix44 local = MakeRigidTransform(slot.rotation, slot.offset);
        const Matrix44 world = NormalizeRows(local.Multiply(&base));
        Vector4 rotation;
        Matrix44::ToUnitQuaternion(&rotation, &world);
        slot.effect.SetPosQuat(PosQuat{world.row[3], rotation});
        ++i;
    }
}

void BulletHitEffectManager::RemoveOwner(GameEntityHandle entity) {
    for (zk_int32 i = 0; i < m_count;) {
        if (m_slots[i].entity != entity) {
            ++i;
            continue;
        }
        Stop(m_slots[i].effect);
        Remove(i);
    }
}

void BulletHitEffectManager::Clear() {
    // Taking slots from the end means Remove never has to copy one.
    while (m_count > 0) {
        Stop(m_slots[m_count - 1].effect);
        Remove(m_count - 1);
    }
}
