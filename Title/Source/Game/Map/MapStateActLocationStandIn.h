// Stand-in for: map state acts
// The trigger volume a state's location action places: it keeps the request and its owner, so
// callers can see what was placed. It has no phantom and sets no signal. Delete when the map state-act manager, its locations and their sync land.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/MapStateActLocationRequest.h"

class MapStateActLocation {
public:
    MapStateActLocation(MapEntity* owner, const MapStateActLocationRequest& request);
    ~MapStateActLocation() {}
    MapStateActLocation(const MapStateActLocation&) = delete;
    MapStateActLocation& operator=(const MapStateActLocation&) = delete;

    MapEntity* GetOwner() const { return m_owner; }
    const MapStateActLocationRequest& GetRequest() const { return m_request; }

private:
    MapEntity* m_owner;
    MapStateActLocationRequest m_request;
};
