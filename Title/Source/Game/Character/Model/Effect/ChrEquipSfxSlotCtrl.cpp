/*
 * Places effects on the part model that currently shows one part slot's equipment. Attach binds
 * the assembly controller and the part slot, and must succeed before placements can follow a part.
 * The equipment slot and the part model are looked up again on each query rather than stored, so
 * placements follow a change of equipment. CreateSfx is gated by IsStale; the placement queries
 * are not.
 */
#include "Title/Source/Game/Character/Model/Effect/ChrEquipSfxSlotCtrl.h"

#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelParts.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

ChrEquipSfxSlotCtrl::~ChrEquipSfxSlotCtrl() {
    Clear();
}

bool ChrEquipSfxSlotCtrl::Attach(zk_int32 partSlot, ChrAsmCtrl* controller, zk_int32 capacity) {
    Clear();
    // The fields are written only after the lists are ready, so a failed call leaves the earlier
    // controller and part slot in place.
    if (!Initialize(capacity)) return false;
    m_controller = controller;
    m_partSlot = partSlot;
    return true;
}

zk_int32 ChrEquipSfxSlotCtrl::ShownEquipSlot() const {
    // The equipment data is read only once the controller has its components; -1 stands for no
    // slot, and callers pass it on to the model look-ups unchanged.
    if (m_controller == nullptr || !m_controller->HasComponents()) return -1;
    return PartSlotToEquipSlot(&m_controller->GetEquipData(), m_partSlot);
}

// Compares what the assembled set holds with what the equipped state asks for: ids 100 and 200 are
// stale, while -1 on both sides is an empty slot that matches. Without a controller or its
// components there is nothing to compare, so the answer is false.
bool ChrEquipSfxSlotCtrl::IsStale() const {
    if (m_controller == nullptr || !m_controller->HasComponents()) return false;
    const EquipData& data = m_controller->GetEquipData();
    // Subtracting 5 turns part slots 5 and 6 into hand indices 0 and 1.
    if ((m_partSlot == 5 || m_partSlot == 6) && data.HasOverrideWeapon(m_partSlot - 5)) return false;
    const zk_int32 slot = PartSlotToEquipSlot(&data, m_partSlot);
    // A slot outside the set has no entry to compare: nothing is waiting to be rebuilt.
    if (slot < 0 || slot >= kEquipSlotCount) return false;
    // An empty set entry counts as -1, as the state keeps an empty slot.
    return GetSetItemId(&data, slot) != data.GetEquipItemId(slot);
}

zk_int32 ChrEquipSfxSlotCtrl::CreateSfx(zk_int32 effectId, zk_int32 dummyPoly, zk_int32 slotId, zk_int32 flags) {
    (void)flags;
    // Only new effects are refused; those already in the slots are left alone.
    if (IsStale()) return -1;
    return CreateSlotSfx(slotId, effectId, dummyPoly, false, 0.0f, 0);
}

void ChrEquipSfxSlotCtrl::GetSlotPlacement(PosQuat* out, zk_int32 dummyId, SfxSlotTargetPoints* targets) {
    (void)targets;
    *out = GetDummyPolyTransform(dummyId);
}

void ChrEquipSfxSlotCtrl::GetDefaultPlacement(PosQuat* out, zk_int32 dummyId, const Matrix44& matrix) {
    (void)dummyId;
    (void)matrix;
    *out = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
}

void ChrEquipSfxSlotCtrl::GetModelPlacement(PosQuat* out, zk_int32 dummyId) {
    *out = GetDummyPolyTransform(dummyId);
}

PosQuat ChrEquipSfxSlotCtrl::GetDummyPolyTransform(zk_int32 dummyId) const {
    const PosQuat identity = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
    const ChrAsmModel* model = m_controller != nullptr ? m_controller->GetModel() : nullptr;
    const ChrAsmModelBase* part = model != nullptr ? model->GetPartModel(ShownEquipSlot()) : nullptr;
    const AppFlverModelCtrl* partModel = part != nullptr ? part->GetModelCtrl() : nullptr;
    // Past this point part is not null either, since partModel can only come from it; the dummy
    // polygon query below relies on that.
    if (partModel == nullptr) return identity;
    Matrix44 world = partModel->GetWorldMatrix();
    DummyPolyMatrixQuery query;
    if (dummyId >= 0 && part->QueryDummyPoly(dummyId, query) && !query.IsEmpty()) {
        // The query's transform already carries the part's world: its matrix is the dummy
        // polygon's in world space.
        zk_float32 rows[4][4];
        query.GetMatrix(rows);
        // The rows replace the part's world instead of being multiplied with it, which would apply
        // that world twice.
        for (zk_int32 r = 0; r < 4; ++r) world.row[r] = {rows[r][0], rows[r][1], rows[r][2], rows[r][3]};
    }
    return CharacterSfxSlotCtrl::ToPlacement(world);
}

bool ChrEquipSfxSlotCtrl::QueryDummyPolyMatrix(zk_int32 value, DummyPolyMatrixQuery& out) const {
    // The flag is tested before masking, so ids that reach the model lie between 0 and 0x7FFF:
    // 0x8005 is refused and 0x10005 asks for 5. An id of -1 has the bit set and is refused too.
    if ((value & kNoModelQuery) != 0) return false;
    const ChrAsmModel* model = m_controller != nullptr ? m_controller->GetModel() : nullptr;
    return model != nullptr && model->GetDummyPolyMatrix(ShownEquipSlot(), value & 0xFFFF, out);
}

void ChrEquipSfxSlotCtrl::CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) {
    // Uses the same flag and mask as QueryDummyPolyMatrix, so both accept the same ids; a refused
    // id leaves the collector as it was.
    if ((id & kNoModelQuery) != 0) return;
    const ChrAsmModel* model = m_controller != nullptr ? m_controller->GetModel() : nullptr;
    if (model != nullptr) model->CollectDummyPolys(ShownEquipSlot(), id & 0xFFFF, collector);
}
