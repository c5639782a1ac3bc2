// A region characters may not enter (kind 11). Its parameter says whom it holds back: 10000 or
// more every character; otherwise the characters whose generator fails the zone test of the two
// numbers parameter / 100 and parameter % 100, the characters without a generator (or whose
// generator is gone), and the characters whose generator names this region among its no-entry
// regions. A character it applies to counts it in its no-entry counter, which stops at 6 going
// up and at 0 coming down.
//
// Contract: main thread only, as MapGeneralPhantomLocation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Location/MapGeneralPhantomLocation.h"

class CharacterCtrl;

class MapGeneralLogicNoEntryLocation : public MapGeneralPhantomLocation {
public:
    // A parameter from this value up holds back every character.
    static constexpr zk_int32 kEveryCharacter = 10000;

    explicit MapGeneralLogicNoEntryLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // Whether the region holds the character back; false for null unless it holds back everyone.
    bool AppliesTo(const CharacterCtrl* character) const;

    using EventPointChrInsideCheckListener::OnEnter;
    using EventPointChrInsideCheckListener::OnLeave;
    void OnEnter(CharacterCtrlBase* character) override;
    void OnLeave(CharacterCtrlBase* character) override;
};
