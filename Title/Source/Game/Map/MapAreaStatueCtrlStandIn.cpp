/*
 * Threads an intrusive singly linked list through each statue's own nextStatue, and keeps a
 * program-wide table pairing an area with its list. Because the link lives in the statue, a statue
 * can be in only one list at a time and has to leave before it is destroyed. The table stores bare
 * pointers and owns neither side, so a list must be taken away before it goes out of scope.
 */
#include "Title/Source/Game/Map/MapAreaStatueCtrlStandIn.h"

#include "Title/Source/Game/Map/MapObjStatueComponent.h"

namespace MapAreaStatueCtrlStandInDetail {

std::vector<std::pair<const MapAreaCtrl*, MapAreaStatueCtrl*>>& Lists() {
    static std::vector<std::pair<const MapAreaCtrl*, MapAreaStatueCtrl*>> lists;
    return lists;
}

}  // namespace MapAreaStatueCtrlStandInDetail

void MapAreaStatueCtrl::Enter(MapObjStatueComponent* statue) {
    if (statue == nullptr || Contains(statue)) return;
    statue->nextStatue = m_head;
    m_head = statue;
    ++m_count;
}

void MapAreaStatueCtrl::Leave(MapObjStatueComponent* statue) {
    // Walking the address of each link lets the head and a middle statue be unlinked by the same
    // assignment, with no previous pointer.
    for (MapObjStatueComponent** link = &m_head; *link != nullptr; link = &(*link)->nextStatue) {
        if (*link != statue) continue;
        *link = statue->nextStatue;
        statue->nextStatue = nullptr;
        --m_count;
        return;
    }
}

bool MapAreaStatueCtrl::Contains(const MapObjStatueComponent* statue) const {
    for (const MapObjStatueComponent* at = m_head; at != nullptr; at = at->nextStatue)
        if (at == statue) return true;
    return false;
}

MapAreaStatueCtrl* FindAreaStatueCtrl(const MapAreaCtrl* area) {
    if (area == nullptr) return nullptr;
    for (const auto& entry : MapAreaStatueCtrlStandInDetail::Lists())
        if (entry.first == area) return entry.second;
    return nullptr;
}

void SetAreaStatueCtrl(const MapAreaCtrl* area, MapAreaStatueCtrl* statues) {
    auto& lists = MapAreaStatueCtrlStandInDetail::Lists();
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        if (it->first != area) continue;
        if (statues == nullptr)
            lists.erase(it);
        else
            it->second = statues;
        return;
    }
    if (area != nullptr && statues != nullptr) lists.emplace_back(area, statues);
}
