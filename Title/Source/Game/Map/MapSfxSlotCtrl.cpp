/*
 * Works out where effects attached to a map object are placed. Initialize binds the object's model
 * component, and the placement queries read its world matrix and dummy polygons each time they are
 * asked, so no matrix is cached here. ModelMatrix does the shared work for the slot and model
 * placements and falls back to the object's own matrix when there is no usable polygon.
 */
#include "Title/Source/Game/Map/MapSfxSlotCtrl.h"

#include "Title/Source/Game/Character/Model/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Map/MapEntityComponentClasses.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

MapSfxSlotCtrl::~MapSfxSlotCtrl() { Clear(); }

bool MapSfxSlotCtrl::Initialize(MapModelComponent* model) {
    // The slot lists come first: if they fail, m_model keeps the value it had.
    if (!SfxSlotCtrl::Initialize(0)) return false;
    m_model = model;
    return true;
}

Matrix44 MapSfxSlotCtrl::ObjectWorld() const {
    Matrix44 world = Matrix44::Identity();
    if (m_model != nullptr) m_model->GetWorldMatrix(&world);
    return world;
}

Matrix44 MapSfxSlotCtrl::ModelMatrix(zk_int32 dummyId, bool turned) const {
    const Matrix44 world = ObjectWorld();
    // The model component does not report a bounding box yet, so the centre is the object's
    // own position.
    if (dummyId == kObjectId || dummyId == kObjectCentreId || dummyId < 0 || m_model == nullptr) return world;
    DummyPolyMatrixQuery query;
    m_model->GetDummyPolyInfo(dummyId, &query, world);
    if (query.IsEmpty()) return world;
    const Vector4 position = query.GetPosition();
    Matrix44 m = world;
    // Without turning, the object's rotation stays and just the position row is replaced.
    if (turned) {
        const Vector4 v = query.GetForward();
        const Vector4 forward{v.x, v.y, v.z, 0.0f};
        const Vector4 u = query.GetUpward();
        const Vector4 up{u.x, u.y, u.z, 0.0f};
        // The operand order sets the handedness: up (0,1,0) crossed with forward (0,0,1) gives
        // (1,0,0), while swapping them would give (-1,0,0) and mirror the effect.
        m.row[0] = CharacterSfxSlotCtrl::Cross(up, forward);
        m.row[1] = up;
        m.row[2] = forward;
    }
    m.row[3] = {position.x, position.y, position.z, 1.0f};
    return m;
}

PosQuat MapSfxSlotCtrl::GetSlotPlacement(zk_int32 dummyId) {
    return CharacterSfxSlotCtrl::ToPlacement(ModelMatrix(dummyId, false));
}

PosQuat MapSfxSlotCtrl::GetDefaultPlacement(zk_int32 index) {
    // The model component reports no bones yet: every index lies beyond its bone count.
    (void)index;
    return EmptyPlacement();
}

PosQuat MapSfxSlotCtrl::GetModelPlacement(zk_int32 dummyId) {
    return CharacterSfxSlotCtrl::ToPlacement(ModelMatrix(dummyId, true));
}

void MapSfxSlotCtrl::CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) {
    if (id == kObjectId || id == kObjectCentreId || m_model == nullptr || collector == nullptr) return;
    DummyPolyMatrixQuery query;
    m_model->GetDummyPolyInfo(id, &query, ObjectWorld());
    // No fallback to the object's matrix here: an id without a polygon adds nothing to the
    // collector.
    if (!query.IsEmpty()) collector->Add(query);
}
