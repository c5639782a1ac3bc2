// What the appearance controller stand-ins were told, by controller: the record each was
// initialised with, the rebuilds asked for, the network byte a peer's notice set (and that it
// changed), what the model object was told (drawn, each weapon display, the camera value, the two
// proxy values). The first GetChrAsmStandInControl installs the control as the stand-ins'
// recorder (a test calls it before the controller is used); a controller's record goes with it.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"

struct ChrAsmCtrlStandInRecord {
    ChrAsmCtrl::InitRecord initRecord;
    zk_int32 rebuildRequests = 0;
    zk_uint8 networkByte = 0;
    bool networkByteChanged = false;
    std::vector<std::pair<zk_int32, zk_int32>> weaponDisplays;
    zk_int32 cameraValue = -1;
    zk_uint16 proxyValues[2] = {0, 0};
};

struct ChrAsmStandInControl final : ChrAsmCtrlStandInRecorder {
    std::map<const ChrAsmCtrl*, ChrAsmCtrlStandInRecord> records;

    void OnInitialize(const ChrAsmCtrl* a, const ChrAsmCtrl::InitRecord& record) override {
        records[a].initRecord = record;
    }
    void OnRebuildRequest(const ChrAsmCtrl* a) override { ++records[a].rebuildRequests; }
    void OnNetworkByte(const ChrAsmCtrl* a, zk_uint8 value) override {
        records[a].networkByte = value;
        records[a].networkByteChanged = true;
    }
    void OnWeaponDisplay(const ChrAsmCtrl* a, zk_int32 side, zk_int32 shown) override {
        records[a].weaponDisplays.emplace_back(side, shown);
    }
    void OnCameraValue(const ChrAsmCtrl* a, zk_int32 value) override { records[a].cameraValue = value; }
    void OnProxyValues(const ChrAsmCtrl* a, zk_uint16 first, zk_uint16 second) override {
        records[a].proxyValues[0] = first;
        records[a].proxyValues[1] = second;
    }
    void OnDestroyed(const ChrAsmCtrl* a) override { records.erase(a); }
};

inline ChrAsmStandInControl& GetChrAsmStandInControl() {
    static ChrAsmStandInControl control;
    static const bool registered = (SetChrAsmCtrlStandInRecorder(&control), true);
    (void)registered;
    return control;
}

// The record of the appearance controller (empty until it is told something).
inline ChrAsmCtrlStandInRecord& ChrAsmCtrlStandInRecordOf(const ChrAsmCtrl* appearance) {
    return GetChrAsmStandInControl().records[appearance];
}
