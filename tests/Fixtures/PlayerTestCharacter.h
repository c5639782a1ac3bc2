// A player character over parts the test owns, without a game: its status record, assembly
// controller, equipment data, special-effect controller and game data are members, and an action
// control can be attached. What the save, restore and equipment-change operations reach is all
// here for a test to set and read. Header only; main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "tests/Fixtures/ChrSpEffectCtrlFake.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace ZKTest {

class PlayerTestCharacter : public PlayerCtrl {
public:
    explicit PlayerTestCharacter(zk_int8 type = 1) : PlayerCtrl(ZKKR::GetDefaultHeap(), 0, 1) {
        SetChrType(type);
        m_statusRecord = &status;
        m_appearance = &appearance;
        m_spEffectCtrl = &effects;
        SetEquipData(&equip);
        SetGameData(&gameData);
    }
    ~PlayerTestCharacter() override {
        m_statusRecord = nullptr;
        m_appearance = nullptr;
        m_spEffectCtrl = nullptr;
        m_playerActionCtrl = nullptr;
        SetEquipData(nullptr);
        SetGameData(nullptr);
    }
    void SetPlayerActionCtrl(PlayerActionCtrl* action) { m_playerActionCtrl = action; }
    void SetVitals(zk_int32 current, zk_int32 limit) {
        m_gauge.maxHitPoints = limit;
        m_gauge.baseMaxHitPoints = limit;
        m_vitalEffectiveMaximum = limit;
        m_gauge.hitPoints = current;
    }

    ChrStatusRecord status;
    ChrAsmTestCtrl appearance;
    // A state of its own over the assembly's set.
    EquipData equip{&appearance.GetEquipSet()};
    ChrSpEffectCtrlFake effects;
    PlayerGameData gameData{nullptr, static_cast<PlayerCtrl*>(this)};
};

}  // namespace ZKTest
