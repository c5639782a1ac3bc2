/*
 * Walks an area's linked lists of gates and treasure boxes and finds the list controllers among
 * the area's parts. The gate list is passed over until the area reaches its first running build
 * step, while the box list is walked whenever asked.
 */
#include "Title/Source/Game/Map/MapAreaGimmickLists.h"

#include "Title/Source/Game/Map/MapEntity.h"

void MapAreaWhiteDoorCtrl::Update(zk_float32 frame, zk_int32 pass) {
    (void)pass;
    if (m_area == nullptr || m_area->buildStep < kFirstRunningStep) return;
    // A pass update never changes the list, but the next link is read first regardless.
    for (MapObjWhiteDoorComponent* gate = GetHead(); gate != nullptr;) {
        MapObjWhiteDoorComponent* next = gate->nextGate;
        gate->UpdatePass(frame);
        gate = next;
    }
}

bool MapAreaSvrEventTreasureBoxCtrl::ResetOldBoxes() {
    // A box stamped 3 resets when the event number is 4, but not when it is 3. The link is read
    // after ResetBox, so a reset must leave the box in the list.
    for (MapObjSvrEventTreasureBoxComponent* box = GetHead(); box != nullptr; box = box->nextBox)
        if (box->GetStamp() < box->GetServerEventNumber()) box->ResetBox();
    return true;
}

void MapAreaStatueCtrl::Update(MapEntity* previous, MapEntity* current) {
    (void)previous;
    (void)current;
}

MapAreaStatueCtrl* FindAreaStatueCtrl(const MapAreaCtrl* area) {
    // The cast also answers null for a part of another type.
    return area != nullptr ? dynamic_cast<MapAreaStatueCtrl*>(area->GetPart(MapAreaPart::StatueCtrl)) : nullptr;
}

MapAreaWhiteDoorCtrl* FindAreaWhiteDoorCtrl(const MapAreaCtrl* area) {
    return area != nullptr ? dynamic_cast<MapAreaWhiteDoorCtrl*>(area->GetPart(MapAreaPart::WhiteDoorCtrl)) : nullptr;
}

MapAreaSvrEventTreasureBoxCtrl* FindAreaSvrEventTreasureBoxCtrl(const MapAreaCtrl* area) {
    return area != nullptr
               ? dynamic_cast<MapAreaSvrEventTreasureBoxCtrl*>(area->GetPart(MapAreaPart::SvrEventTreasureBoxCtrl))
               : nullptr;
}
