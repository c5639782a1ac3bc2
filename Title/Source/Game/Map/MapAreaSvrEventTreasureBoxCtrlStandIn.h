// Stand-in for: area statue and gate lists
// The server-event treasure-box list of a loaded area (MapAreaSvrEventTreasureBoxCtrl), as the
// boxes enter and leave it, until the area's control lands: a recording list of the box components
// linked through their own link, head first, and the registry by which a test or the area gives an
// area its list. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct MapAreaCtrl;
class MapObjSvrEventTreasureBoxComponent;

class MapAreaSvrEventTreasureBoxCtrl {
public:
    // Enters the box at the head; a box already listed is left where it is.
    void Enter(MapObjSvrEventTreasureBoxComponent* box);
    // Unlinks the box; one not listed is ignored.
    void Leave(MapObjSvrEventTreasureBoxComponent* box);
    bool Contains(const MapObjSvrEventTreasureBoxComponent* box) const;
    // Set-up step 12: every listed box stamped below the server's current event number is reset
    // (its reaction, then its pack). True.
    bool ResetOldBoxes();
    MapObjSvrEventTreasureBoxComponent* GetHead() const { return m_head; }
    zk_int32 GetCount() const { return m_count; }

private:
    MapObjSvrEventTreasureBoxComponent* m_head = nullptr;
    zk_int32 m_count = 0;
};

// The server-event box list of the area (null: the area has none).
MapAreaSvrEventTreasureBoxCtrl* FindAreaSvrEventTreasureBoxCtrl(const MapAreaCtrl* area);
// Gives the area its list (null takes it away); the list is the caller's.
void SetAreaSvrEventTreasureBoxCtrl(const MapAreaCtrl* area, MapAreaSvrEventTreasureBoxCtrl* boxes);
