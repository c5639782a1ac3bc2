// The two sets an area owner drives, as it sees them: the area's resource set (MapAreaResourceSet)
// and its prefab set (MapAreaPrefabSet) implement them; tests put recording sets in their place.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MapAreaLayout;
struct MapAreaResourceView;

// The area's resource set as the owner drives it: updated once a frame before the owner, its
// wish written by the owner; state 8 once every file is in and kept, 0 once released.
class MapAreaFileSetLink {
public:
    static constexpr zk_uint8 kStateHeld = 8;
    static constexpr zk_uint8 kStateIdle = 0;
    virtual ~MapAreaFileSetLink() = default;
    virtual void DeleteSelf() = 0;
    virtual void Update() = 0;
    virtual zk_uint8 GetState() const = 0;
    virtual void SetWanted(bool wanted) = 0;
    // The files as the area reads them (asked for once the set is held).
    virtual void GetView(MapAreaResourceView* out) const = 0;
    // The number of the area's files the set holds.
    virtual zk_int32 CountFilled() const = 0;
};

// The area's prefab set as the owner drives it: collected from the layout, updated once a frame
// after the resource set; state 4 once ready, 0 once released.
class MapAreaPrefabSetLink {
public:
    static constexpr zk_uint8 kStateReady = 4;
    static constexpr zk_uint8 kStateIdle = 0;
    virtual ~MapAreaPrefabSetLink() = default;
    virtual void DeleteSelf() = 0;
    // Fills the entries from the layout (null: no layout); false when it cannot.
    virtual bool Collect(MapAreaLayout* layout) = 0;
    virtual void Update() = 0;
    virtual zk_uint8 GetState() const = 0;
    virtual void SetWanted(bool wanted) = 0;
};
