// A fixed blood message written on the ground by the map (kinds 12 and 13; the advice messages of
// kind 22 derive from it). The event system creates the messages of a group together: each asks
// the sign manager's message set for a message at the location, and the set's message follows the
// location's enabled flag from then on (kind 12 starts enabled, kinds 13 and 22 disabled).
//
// Contract: main thread only; O(messages of the set) per call.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"

class MapGeneralBloodMsgLocation : public MapGeneralLocation {
public:
    explicit MapGeneralBloodMsgLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // Marks the message created; with the sign manager's message set, asks it for a message at the
    // location (the map, the position, the yaw of the local z axis, 0), with the row's group and
    // the kind parameter as the message id, keeps the id the set gave and gives the set's message
    // the enabled flag.
    void CreateMessage();
    // While created, the set's message (when it still has it) takes the state; the flag is stored
    // always.
    void SetMessageEnabled(bool on);
    // The set dropped the message.
    void ForgetMessage() { m_created = false; }

    bool IsCreated() const { return m_created; }
    bool IsMessageEnabled() const { return m_enabled; }
    // The id the message set gave, 0 before the first creation with a set.
    zk_int32 GetMessageId() const { return m_messageId; }
    zk_int32 GetMapId() const { return m_mapId; }
    zk_int32 GetRowIndex() const { return m_rowIndex; }
    zk_uint8 GetGroup() const { return GetRow().group; }

private:
    zk_int32 m_mapId;
    zk_int32 m_rowIndex;
    zk_int32 m_messageId = 0;
    bool m_created = false;
    bool m_enabled;
};
