// A fixed blood message written on the ground by the map (kinds 12 and 13; the advice messages of
// kind 22 derive from it). The event system creates the messages of a group together: each asks
// the blood-message controller for a developer message at the location, and that message follows
// the location's enabled flag from then on (kind 12 starts enabled, kinds 13 and 22 disabled).
//
// Contract: main thread only; O(messages of the set) per call.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"

class MapGeneralBloodMsgLocation : public MapGeneralLocation {
public:
    explicit MapGeneralBloodMsgLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // Marks the message created; with the game's blood-message controller, asks it for a developer
    // message at the location (the map, the position relative to the map's area, the yaw of the
    // local z axis), with the row's group and the kind parameter as the message id, keeps the
    // sign's handle and gives the message the enabled flag.
    void CreateMessage();
    // While created, the controller's message (when it still has it) takes the state; the flag is
    // stored always.
    void SetMessageEnabled(bool on);
    // The controller dropped the message.
    void ForgetMessage() { m_created = false; }

    bool IsCreated() const { return m_created; }
    bool IsMessageEnabled() const { return m_enabled; }
    // The handle of the developer message, 0 before the first creation with a controller (or
    // when the controller's set was full).
    zk_uint32 GetSignHandle() const { return m_signHandle; }
    zk_int32 GetMessageId() const { return static_cast<zk_int32>(m_signHandle); }
    zk_int32 GetMapId() const { return m_mapId; }
    zk_int32 GetRowIndex() const { return m_rowIndex; }
    zk_uint8 GetGroup() const { return GetRow().group; }

private:
    zk_int32 m_mapId;
    zk_int32 m_rowIndex;
    zk_uint32 m_signHandle = 0;
    bool m_created = false;
    bool m_enabled;
};
