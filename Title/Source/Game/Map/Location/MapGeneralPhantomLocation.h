// A general location that watches the characters inside it: a physics phantom of the location's
// shape reports the characters whose bodies overlap it, and the location's exact inside test
// confirms them. The kinds that watch characters derive from it and override the listener's
// OnEnter, OnLeave and OnStay (CharacterCtrlBase) handlers; the categories their phantom reports
// are their class's (MapGeneralLocationPhantomMask of the row's kind).
//
// Contract: main thread only, as MapGeneralLocation.
#pragma once

#include "Title/Source/Game/Event/Point/EventPointChrInsideCheck.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"

class MapGeneralPhantomLocation : public MapGeneralLocation, public EventPointChrInsideCheckListener {
public:
    // The category masks of the kinds: the local player only, and every category but bit 5.
    static constexpr zk_uint32 kMaskLocalPlayer = 1u;
    static constexpr zk_uint32 kMaskAllButBit5 = 0xFFFFFFDFu;

    explicit MapGeneralPhantomLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // The listener part removes a phantom still registered.
    ~MapGeneralPhantomLocation() override;
    // With a category mask for the row's kind: ActivateWithPhantom with it; with none (the event
    // judgment regions, whose conditions use the exact test), the base activation only.
    bool Activate() override;
    // Unregisters the phantom, then the base deactivation.
    void Deactivate() override;

    // Registers a phantom of the location's shape reporting the given character categories; true at
    // once when registered already. False without a physics world or the event points' inside
    // checks, or when the phantom cannot be made.
    bool RegisterPhantom(zk_uint32 mask);
    void UnregisterPhantom();
    // Registered and still tracking (the inside checks going away ends a registration).
    bool IsPhantomRegistered() const;

    // The listener's inside test is the location's exact test.
    bool IsInside(const Vector4& position) const override { return IsPointInside(position); }

protected:
    // The base activation, then the phantom with the mask; when the phantom cannot be registered
    // the location is deactivated and the answer is false.
    bool ActivateWithPhantom(zk_uint32 mask);

private:
    bool m_registered = false;
};
