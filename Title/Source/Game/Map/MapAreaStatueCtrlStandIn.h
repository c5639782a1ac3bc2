// Stand-in for: area statue and gate lists
// The statue list of a loaded area (MapAreaStatueCtrl), as the statue gimmicks enter and leave it,
// until the area's statue and gate control lands: a recording list of the statue components linked
// through their own link, head first, and the registry by which a test gives an area its list.
// Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct MapAreaCtrl;
class MapObjStatueComponent;

class MapAreaStatueCtrl {
public:
    // Enters the statue at the head; a statue already listed is left where it is.
    void Enter(MapObjStatueComponent* statue);
    // Unlinks the statue; one not listed is ignored.
    void Leave(MapObjStatueComponent* statue);
    bool Contains(const MapObjStatueComponent* statue) const;
    MapObjStatueComponent* GetHead() const { return m_head; }
    zk_int32 GetCount() const { return m_count; }

private:
    MapObjStatueComponent* m_head = nullptr;
    zk_int32 m_count = 0;
};

// The statue list of the area (null: the area has none).
MapAreaStatueCtrl* FindAreaStatueCtrl(const MapAreaCtrl* area);
// Gives the area its list (null takes it away); the list is the caller's.
void SetAreaStatueCtrl(const MapAreaCtrl* area, MapAreaStatueCtrl* statues);
