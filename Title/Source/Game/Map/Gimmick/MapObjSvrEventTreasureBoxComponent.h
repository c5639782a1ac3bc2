// A treasure box (instance kind 36) whose item lot is renewed when the game server's event number
// moves on. The box keeps, in the item-pack store's stamp table, the event number it last saw; a
// newer number places a fresh lot from the server-event lot table, a box never stamped places its
// lot from the ordinary table, and a stamp ahead of the server's number (an old server) places
// nothing and keeps the stamp. While set up the box is listed with its area's server-event box
// list. Main thread only; O(1) apart from the list and the lot roll.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Gimmick/MapObjTreasureBoxComponent.h"

class MapAreaSvrEventTreasureBoxCtrl;

class MapObjSvrEventTreasureBoxComponent : public MapObjTreasureBoxComponent {
public:
    MapObjSvrEventTreasureBoxComponent(const MapParamRow& treasureRow = MapParamRow(),
                                       const MapParamRow& instanceRow = MapParamRow());
    ~MapObjSvrEventTreasureBoxComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The treasure box's set-up, then the box enters its area's list.
    bool Initialize() override;
    // Leaves the list; the base teardown.
    void Finalize() override;
    void SpawnItemLot() override;

    // The server's event number (0 without a parameter container) and the box's stamp (0 for none
    // or when the box is no object part).
    zk_uint16 GetServerEventNumber() const;
    zk_uint16 GetStamp() const;

    // The area's list went before the component.
    void ForgetList() { m_list = nullptr; }
    // The link of the area's list of these boxes (null until listed).
    MapObjSvrEventTreasureBoxComponent* nextBox = nullptr;

private:
    zk_uint32 GetObjectId() const;

    MapAreaSvrEventTreasureBoxCtrl* m_list = nullptr;
};

// Names the server-event box class and links its base.
void RegisterMapObjSvrEventTreasureBoxComponent();
