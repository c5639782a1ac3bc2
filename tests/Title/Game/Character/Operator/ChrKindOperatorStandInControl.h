// What the stand-in manipulator of network-driven enemies was handed, by manipulator: its updates,
// the short packets, attack records and network states it received. The first GetChrManipulatorStandInControl
// installs the control as the manipulators' recorder; a manipulator's log goes with it.
#pragma once

#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Operator/ChrNetAiManipulatorStandIn.h"

// What a stand-in manipulator was handed.
struct ChrManipulatorStandInLog {
    zk_int32 updates = 0;
    std::vector<std::vector<zk_uint8>> shortActionPackets;
    std::vector<const void*> attackRecords;
    zk_int32 networkStates = 0;
};

struct ChrManipulatorStandInControl final : ChrManipulatorStandInRecorder {
    std::map<const ChrManipulator*, ChrManipulatorStandInLog> logs;

    static std::vector<zk_uint8> Bytes(const void* data, zk_uint32 size) {
        const zk_uint8* p = static_cast<const zk_uint8*>(data);
        return p != nullptr ? std::vector<zk_uint8>(p, p + size) : std::vector<zk_uint8>();
    }
    void OnUpdate(const ChrManipulator* m) override { ++logs[m].updates; }
    void OnShortActionPacket(const ChrManipulator* m, const void* data, zk_uint32 size) override {
        logs[m].shortActionPackets.push_back(Bytes(data, size));
    }
    void OnAttackRecord(const ChrManipulator* m, const void* record) override {
        logs[m].attackRecords.push_back(record);
    }
    void OnNetworkState(const ChrManipulator* m) override { ++logs[m].networkStates; }
    void OnDestroyed(const ChrManipulator* m) override { logs.erase(m); }
};

inline ChrManipulatorStandInControl& GetChrManipulatorStandInControl() {
    static ChrManipulatorStandInControl control;
    static const bool registered = (SetChrManipulatorStandInRecorder(&control), true);
    (void)registered;
    return control;
}

// The log of the manipulator (empty until it is handed something).
inline ChrManipulatorStandInLog& ChrManipulatorStandInLogOf(const ChrManipulator* manipulator) {
    return GetChrManipulatorStandInControl().logs[manipulator];
}
