/*
 * Holds a character model's culling inputs and moves its centre into world space on each update.
 */
#include "Title/Source/Game/Character/Model/ChrModelLodCtrl.h"

#include "Framework/Source/Draw/GX/GXTestVolume.h"

void ChrModelLodCtrl::Setup(CharacterCtrlBase* owner, const Vector4& centre, void* mapManager) {
    // Level and bounds are not reset here, so they keep their earlier values until Update and
    // SetBounds write them.
    m_owner = owner;
    m_mapManager = mapManager;
    m_centre = centre;
    m_worldCentre = centre;
    m_updates = 0;
}

void ChrModelLodCtrl::Update(zk_float32 dt, const Matrix44& matrix, zk_int32 level) {
    (void)dt;
    m_worldCentre = GXVolumeMath::TransformPoint(m_centre, matrix);
    m_level = level;
    ++m_updates;
}

void ChrModelLodCtrl::SetBounds(const SGBox& box) {
    m_bounds = box;
}

void ChrModelLodCtrl::Clear() {
    m_owner = nullptr;
    m_mapManager = nullptr;
}
