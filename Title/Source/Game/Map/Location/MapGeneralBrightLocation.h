// A region lit by a map object (kind 18). Its parameter is the event id of the object in the
// location's area (looked up once, when the location is made). On every inside check the region
// takes its lit state from the object's gimmick (a burning torch or a lit bonfire gives light)
// while the object and its gimmick are there, and keeps its last state while they are not; when
// lit it marks the character as standing in light. Event scripts may switch the state too.
//
// Contract: main thread only, as MapGeneralPhantomLocation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Location/MapGeneralPhantomLocation.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class MapGeneralBrightLocation : public MapGeneralPhantomLocation {
public:
    // The in-light mark a lit region gives a character inside.
    static constexpr zk_uint8 kInLight = 1;

    explicit MapGeneralBrightLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    const GameEntityHandle& GetLinkedObject() const { return m_object; }
    bool IsLit() const { return m_lit; }
    void SetLit(bool on) { m_lit = on; }

    using EventPointChrInsideCheckListener::OnStay;
    void OnStay(CharacterCtrlBase* character) override;

private:
    GameEntityHandle m_object;
    bool m_lit = false;
};
