/*
 * Links an area's treasure boxes through their own nextBox, newest first, and looks lists up by
 * area in a table separate from the lists themselves. A box must leave before it is destroyed, and
 * a list must be taken away before it dies, since only bare pointers are held.
 */
#include "Title/Source/Game/Map/MapAreaSvrEventTreasureBoxCtrlStandIn.h"

#include <utility>
#include <vector>

#include "Title/Source/Game/Map/MapObjSvrEventTreasureBoxComponent.h"

namespace MapAreaSvrEventTreasureBoxCtrlStandInDetail {

std::vector<std::pair<const MapAreaCtrl*, MapAreaSvrEventTreasureBoxCtrl*>>& BoxLists() {
    static std::vector<std::pair<const MapAreaCtrl*, MapAreaSvrEventTreasureBoxCtrl*>> lists;
    return lists;
}

}  // namespace MapAreaSvrEventTreasureBoxCtrlStandInDetail

void MapAreaSvrEventTreasureBoxCtrl::Enter(MapObjSvrEventTreasureBoxComponent* box) {
    if (box == nullptr || Contains(box)) return;
    box->nextBox = m_head;
    m_head = box;
    ++m_count;
}

void MapAreaSvrEventTreasureBoxCtrl::Leave(MapObjSvrEventTreasureBoxComponent* box) {
    for (MapObjSvrEventTreasureBoxComponent** link = &m_head; *link != nullptr; link = &(*link)->nextBox) {
        if (*link != box) continue;
        *link = box->nextBox;
        box->nextBox = nullptr;
        --m_count;
        return;
    }
}

bool MapAreaSvrEventTreasureBoxCtrl::Contains(const MapObjSvrEventTreasureBoxComponent* box) const {
    for (const MapObjSvrEventTreasureBoxComponent* at = m_head; at != nullptr; at = at->nextBox)
        if (at == box) return true;
    return false;
}

bool MapAreaSvrEventTreasureBoxCtrl::ResetOldBoxes() {
    // A box stamped 3 is reset when the event number is 4, while one stamped 4 is left alone. The
    // next link is read after ResetBox, so a reset must not make the box leave: Leave nulls
    // nextBox, which would end the walk early.
    for (MapObjSvrEventTreasureBoxComponent* box = m_head; box != nullptr; box = box->nextBox)
        if (box->GetStamp() < box->GetServerEventNumber()) box->ResetBox();
    return true;
}

MapAreaSvrEventTreasureBoxCtrl* FindAreaSvrEventTreasureBoxCtrl(const MapAreaCtrl* area) {
    if (area == nullptr) return nullptr;
    for (const auto& entry : MapAreaSvrEventTreasureBoxCtrlStandInDetail::BoxLists())
        if (entry.first == area) return entry.second;
    return nullptr;
}

void SetAreaSvrEventTreasureBoxCtrl(const MapAreaCtrl* area, MapAreaSvrEventTreasureBoxCtrl* boxes) {
    auto& lists = MapAreaSvrEventTreasureBoxCtrlStandInDetail::BoxLists();
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        if (it->first != area) continue;
        if (boxes == nullptr)
            lists.erase(it);
        else
            it->second = boxes;
        return;
    }
    // Reached only when the area has no entry yet, so an area appears at most once; a null list
    // for an unknown area changes nothing.
    if (area != nullptr && boxes != nullptr) lists.emplace_back(area, boxes);
}
