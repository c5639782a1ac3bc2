// A damage region (kind 17). Its parameter is the damage region id. A character stepping in gets
// the id as the region it entered (its target record's character value, request bit 15), one
// stepping out as the region it left (the second value, request bit 16). Event scripts switch the
// region off and on: switching off tells every character inside that it left, switching on that
// it entered, and a region switched off tells nobody anything until it is on again. A region that
// goes away switches off first, so the characters inside are told they left.
//
// Contract: main thread only, as MapGeneralPhantomLocation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Location/MapGeneralPhantomLocation.h"

class CharacterCtrl;

class MapGeneralDamageLocation : public MapGeneralPhantomLocation {
public:
    explicit MapGeneralDamageLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    ~MapGeneralDamageLocation() override;

    zk_int32 GetRegionId() const { return GetRow().parameter; }
    bool IsDisabled() const { return m_disabled; }
    // No change does nothing. Otherwise, with the game's character manager, every character of its
    // active list that the region holds (its inside mask, or without a phantom the exact test of
    // the character's position) is told it left (off) or entered (on).
    void SetDisabled(bool on);

    using EventPointChrInsideCheckListener::OnEnter;
    using EventPointChrInsideCheckListener::OnLeave;
    void OnEnter(CharacterCtrlBase* character) override;
    void OnLeave(CharacterCtrlBase* character) override;

private:
    void ReportEntered(CharacterCtrl* character) const;
    void ReportLeft(CharacterCtrl* character) const;

    bool m_disabled = false;
};
