// Two characters for the damage fuzz targets: a defender and an attacker wired to their own
// records and rows (common and character rows filled from the input where a target wants), both
// registered with the character manager of the shared game in play.
#pragma once

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/App/GameManagerImp.h"
#include "Title/Source/Game/Character/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Game/Character/CharacterManager.h"
#include "Title/Source/Game/Character/ChrGameParamCalculator.h"

namespace FuzzDamageCharacter {

class Operator : public CharacterOperator {
public:
    using CharacterOperator::SetModeFlags;
};

class Character : public CharacterCtrl {
public:
    Character(zk_uint32 slot, zk_uint32 serial)
        : CharacterCtrl(ZKKR::GetDefaultHeap(), slot, serial),
          action(this),
          main(320, 0),
          common(876, 0),
          move(764, 0) {
        m_statusRecord = &status;
        m_attributeRecord = &attributes;
        m_motionStateRecord = &motionState;
        m_targetRecord = &target;
        m_actionCtrl = &action;
        m_operator = &op;
        m_gameParamCalculator = &calculator;
        op.SetModeFlags(true, true);
        SetParamRows(main.data(), common.data(), move.data());
    }
    // Fresh records, 100 hit points, the rows from the bytes (zero past their end).
    void Reset(const zk_uint8* bytes, zk_size_t size) {
        status = ChrStatusRecord();
        motionState = ChrMotionStateRecord();
        GetGaugeRecord()->SetLimits(100, 100, 0, 0);
        SetVitalValue(100);
        GetGaugeRecord()->stamina.value = 10.0f;
        std::memset(main.data(), 0, main.size());
        std::memset(common.data(), 0, common.size());
        zk_size_t at = 0;
        for (std::vector<zk_uint8>* row : {&common, &main})
            for (zk_size_t i = 0; i < row->size() && at < size; ++i) (*row)[i] = bytes[at++];
    }

    ChrStatusRecord status;
    ChrAttributeRecord attributes;
    ChrMotionStateRecord motionState;
    ChrTargetRecord target;
    CharacterActionCtrl action;
    Operator op;
    ChrGameParamCalculator calculator;
    std::vector<zk_uint8> main;
    std::vector<zk_uint8> common;
    std::vector<zk_uint8> move;
};

// The pair, made and registered once (type 14 defender, type 1 attacker).
struct Pair {
    Character* defender = nullptr;
    Character* attacker = nullptr;
};

inline Pair Make(GameManagerImp* game) {
    CharacterManager* characters = game->GetCharacterManager();
    Pair pair;
    pair.defender = new Character(50, characters->GetNextSerial());
    pair.defender->SetChrType(14);
    pair.defender->AddReference();
    characters->RegisterCharacter(pair.defender);
    pair.attacker = new Character(51, characters->GetNextSerial());
    pair.attacker->SetChrType(1);
    pair.attacker->AddReference();
    characters->RegisterPlayerSlot(pair.attacker, characters->FindFreePlayerSlot());
    return pair;
}

}  // namespace FuzzDamageCharacter
