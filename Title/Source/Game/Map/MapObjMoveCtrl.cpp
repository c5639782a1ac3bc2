/*
 * Owns the list of pushes on a map object; Apply empties it, so no entry outlives that call.
 */
#include "Title/Source/Game/Map/MapObjMoveCtrl.h"

#include "Title/Source/Game/Map/MapEntity.h"
#include "Title/Source/Game/Map/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/MapObjReactionCommon.h"

// Reserving sets capacity, not size or a limit: the list starts empty and a sixth push would still
// fit, at the cost of growing.
MapObjMoveCtrl::MapObjMoveCtrl() { m_pushes.reserve(5); }

bool MapObjMoveCtrl::Initialize(MapEntity* entity, MapObjStatus* status, const void* instanceTypeRow,
                                MapObjTouchCtrl* touchCtrl, bool pushesBodies) {
    (void)entity;
    (void)status;
    (void)instanceTypeRow;
    (void)touchCtrl;
    (void)pushesBodies;
    return false;
}

void MapObjMoveCtrl::AddPush(GameEntity* entity, const Vector4& vector) {
    (void)entity;
    (void)vector;
}

void MapObjMoveCtrl::Apply() { m_pushes.clear(); }
void MapObjMoveCtrl::TakeFloorDrawMask(GameEntity* other) { (void)other; }
void MapObjMoveCtrl::RefreshDrawMask() {}
