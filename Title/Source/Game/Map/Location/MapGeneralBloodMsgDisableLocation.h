// A region where players may not write messages (kinds 19 and 20): while enabled it is listed in
// the sign manager's message-free regions, from its construction on.
//
// Contract: main thread only; O(regions listed) per change.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"

class MapGeneralBloodMsgDisableLocation : public MapGeneralLocation {
public:
    // Joins the sign manager's list when there is one.
    explicit MapGeneralBloodMsgDisableLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Leaves the list when still enabled.
    ~MapGeneralBloodMsgDisableLocation() override;

    // No change does nothing; otherwise the flag is stored and the region joins the sign manager's
    // list (on) or its entry for the map and event id goes (off).
    void SetEnabled(bool on);
    bool IsEnabled() const { return m_enabled; }
    zk_int32 GetMapId() const { return m_mapId; }

private:
    zk_int32 m_mapId;
    bool m_enabled = true;
};
