/*
 * Places and steps the effects attached to a map object. Initialize binds the slot control to the
 * entity's model component and registers for streaming events; those events put the component into
 * its task slot or take it out, and Update then follows the area groups and steps the slots. The
 * slot control's placement overrides answer from the model, falling back to the object's matrix
 * or, for world slots, to the origin. Two flag bits mirror the task slot and the effect switch,
 * and each is changed together with what it mirrors.
 */
#include "Title/Source/Game/Map/Object/MapSfxSlotComponent.h"

#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"

namespace MapSfxSlotCtrlDetail {

// Keeps the world position of the first dummy polygon collected and the offsets from it of up to
// four further ones.
class TargetPointCollector : public ModelDummyPolyCollector {
public:
    explicit TargetPointCollector(SfxSlotTargetPoints* targets) : m_targets(targets) {}
    void Add(const DummyPolyMatrixQuery& query) override {
        // An empty query is passed over, so it can't become the reference point the later offsets
        // are taken from.
        if (query.IsEmpty()) return;
        const Vector4 position = query.GetPosition();
        if (!m_hasFirst) {
            m_first = position;
            m_hasFirst = true;
            return;
        }
        // The count must start at 0; GetSlotPlacement resets the targets before collecting.
        if (m_targets->count >= 4) return;
        m_targets->points[m_targets->count++] =
            Vector4{position.x - m_first.x, position.y - m_first.y, position.z - m_first.z, 0.0f};
    }

private:
    SfxSlotTargetPoints* m_targets;
    Vector4 m_first{};
    bool m_hasFirst = false;
};

}  // namespace MapSfxSlotCtrlDetail

MapSfxSlotCtrl::MapSfxSlotCtrl(ZKKR::ZKAllocator* heap)
    : RaveloSfxSlotCtrl(heap != nullptr ? heap : ZKKR::GetDefaultHeap()) {}

bool MapSfxSlotCtrl::Bind(MapModelComponent* model) {
    if (!Initialize(0)) return false;
    m_model = model;
    return true;
}

Matrix44 MapSfxSlotCtrl::GetObjectMatrix() const {
    const MapEntity* entity = m_model != nullptr ? MapEntity::CastFrom(m_model->GetOwner()) : nullptr;
    return entity != nullptr ? entity->GetMatrix() : Matrix44::Identity();
}

void MapSfxSlotCtrl::GetModelPlacement(PosQuat* out, zk_int32 dummyId) {
    // Starting from the object's matrix makes it the fallback for an empty box, a missing dummy
    // polygon or an absent model.
    Matrix44 matrix = GetObjectMatrix();
    MapFlverModelCtrl* model = m_model != nullptr ? m_model->GetModel() : nullptr;
    if (dummyId == kModelCentre && model != nullptr) {
        // The box is already in world space, so only the position row is replaced and the object's
        // rotation stays.
        const AppModelBox box = model->GetWorldBox();
        if (!box.IsEmpty())
            matrix.row[3] = Vector4{(box.minimum.x + box.maximum.x) * 0.5f, (box.minimum.y + box.maximum.y) * 0.5f,
                                    (box.minimum.z + box.maximum.z) * 0.5f, 1.0f};
    } else if (dummyId != kObjectMatrix && dummyId != kModelCentre && m_model != nullptr) {
        DummyPolyMatrixQuery query;
        m_model->FindDummyPoly(&query, dummyId);
        if (!query.IsEmpty()) {
            zk_float32 rows[4][4];
            query.GetMatrix(rows);
            for (zk_int32 r = 0; r < 4; ++r) matrix.row[r] = Vector4{rows[r][0], rows[r][1], rows[r][2], rows[r][3]};
        }
    }
    PosQuat placement;
    placement.FromMatrix(out, &matrix);
}

void MapSfxSlotCtrl::GetSlotPlacement(PosQuat* out, zk_int32 dummyId, SfxSlotTargetPoints* targets) {
    GetModelPlacement(out, dummyId);
    if (targets == nullptr) return;
    *targets = SfxSlotTargetPoints{};
    // The targets are emptied before this return, so the caller doesn't read a count left from an
    // earlier call.
    if (dummyId == kObjectMatrix || dummyId == kModelCentre || m_model == nullptr) return;
    MapSfxSlotCtrlDetail::TargetPointCollector collector(targets);
    m_model->CollectDummyPolys(dummyId, &collector);
}

void MapSfxSlotCtrl::GetDefaultPlacement(PosQuat* out, zk_int32 dummyId, const Matrix44& matrix) {
    // The world slot's id is a bone index of the object's model: the local matrix rides on that
    // bone and on the object. No such bone: the origin, unrotated.
    MapFlverModelCtrl* model = m_model != nullptr ? m_model->GetModel() : nullptr;
    if (model == nullptr || dummyId < 0 || static_cast<zk_uint32>(dummyId) >= model->GetPose().GetBoneCount()) {
        *out = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
        return;
    }
    const Matrix34 bone = ModelMatrixMath::FromBoneTransform(model->GetPose().GetWorldMatrix(dummyId));
    Matrix44 boneRows = Matrix44::Identity();
    // The 3x4 bone matrix keeps each axis in a column, while Matrix44 keeps it in a row, so the
    // loop transposes; axis 3 is the translation and gets w 1.
    for (int axis = 0; axis < 4; ++axis) {
        boneRows.row[axis] = Vector4{ModelMatrixMath::At(bone, 0, axis), ModelMatrixMath::At(bone, 1, axis),
                                     ModelMatrixMath::At(bone, 2, axis), axis == 3 ? 1.0f : 0.0f};
    }
    const Matrix44 object = GetObjectMatrix();
    // The order matters: local matrix first, then the bone, then the object, so the effect follows
    // both the bone's pose and the object's movement.
    const Matrix44 onBone = matrix.Multiply(&boneRows);
    const Matrix44 placed = onBone.Multiply(&object);
    PosQuat placement;
    placement.FromMatrix(out, &placed);
}

void MapSfxSlotCtrl::CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) {
    if (id == kObjectMatrix || id == kModelCentre || m_model == nullptr) return;
    m_model->CollectDummyPolys(id, collector);
}

MapSfxSlotComponent::MapSfxSlotComponent(ZKKR::ZKAllocator* heap)
    : MapEntityComponent(-1), m_slots(heap), m_heap(heap) {}

// Keeps the listener chain from holding a pointer to a destroyed component.
MapSfxSlotComponent::~MapSfxSlotComponent() { LeaveBackread(); }

ZKRF::ZKRuntimeClass* MapSfxSlotComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapSfxSlotComponent>();
}

bool MapSfxSlotComponent::Initialize() {
    const MapEntity* entity = MapEntity::CastFrom(GetOwner());
    m_slots.Bind(entity != nullptr ? GetMapModelComponent(entity) : nullptr);
    // Leaving first keeps a repeated Initialize from registering the listener twice.
    LeaveBackread();
    GameEntity* owner = GetOwner();
    MapBackreadComponent* backread = owner != nullptr ? owner->FindComponent<MapBackreadComponent>() : nullptr;
    if (backread != nullptr) backread->AddListener(this);
    return true;
}

void MapSfxSlotComponent::Finalize() {
    m_slots.Clear();
    LeaveBackread();
}

void MapSfxSlotComponent::LeaveBackread() {
    // A null chain means there is nothing to leave, which lets Initialize, Finalize and the
    // destructor call this without checking first.
    if (backreadChain != nullptr) backreadChain->RemoveListener(this);
}

void MapSfxSlotComponent::OnDetach() { JoinTaskSlot(false); }

void MapSfxSlotComponent::JoinTaskSlot(bool join) {
    // Group -1, also passed to the base class by the constructor, takes the component out of task
    // slot 8.
    SetUpdateGroup(join ? kTaskSlot : -1);
    flags = join ? (flags | kFlagInTaskSlot) : (flags & ~kFlagInTaskSlot);
}

void MapSfxSlotComponent::OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
    (void)component;
    (void)level;
    if (streaming == 1) JoinTaskSlot(true);
}

void MapSfxSlotComponent::OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
    (void)component;
    (void)level;
    if (streaming == 1) JoinTaskSlot(false);
}

void MapSfxSlotComponent::SetEffectsActive(bool on) {
    m_slots.SetActive(on);
    flags = on ? (flags | kFlagEffectsActive) : (flags & ~kFlagEffectsActive);
}

void MapSfxSlotComponent::Update(const GameFrameRecord* frame) {
    const MapEntity* entity = MapEntity::CastFrom(GetOwner());
    // An owner that isn't a map entity counts as outside the groups, so its effects go off.
    const bool inGroups = entity != nullptr && entity->IsInAreaGroups();
    // Comparing with the flag switches the slots only on a change. A value set from outside lasts
    // until the next update finds it at odds with the area groups.
    const bool active = (flags & kFlagEffectsActive) != 0;
    if (inGroups && !active)
        SetEffectsActive(true);
    else if (!inGroups && active)
        SetEffectsActive(false);
    if (frame != nullptr) m_slots.Update(frame->frameTime);
}
