// Characters for the damage reaction tests, fuzz targets and benchmark. ChrRecordsTestCharacter
// holds its own status, attribute, motion-state and target records and a plain action controller
// (not initialised); DamageTestCharacter adds its character, common and move rows, an operator
// whose driving the user sets and a calculator whose weight class the user sets (yaw measured
// from +Z as the character faces): locally driven, 100 hit points, 50 stamina, facing +Z at the
// origin.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"

namespace ZKTest {

class DamageTestCalculator : public ChrGameParamCalculator {
public:
    zk_int32 GetLoadClass() const override { return weightClass; }
    Vector4 GetSignedYawTo(const Vector4& d) const override {
        const zk_float32 yaw = std::atan2(d.x, d.z);
        return {yaw, yaw, yaw, yaw};
    }
    // The guard cut rates answered for any hand, and the hand last asked for (-1: none).
    void GetGuardCutRateBlock(zk_float32 (&out)[kChrDamageTypeCount], zk_int32 hand) const override {
        guardHandAsked = hand;
        for (zk_int32 i = 0; i < kChrDamageTypeCount; ++i) out[i] = guardCutRates[i];
    }
    zk_int32 weightClass = 2;
    zk_float32 guardCutRates[kChrDamageTypeCount] = {};
    mutable zk_int32 guardHandAsked = -1;
};

class DamageTestOperator : public CharacterOperator {
public:
    using CharacterOperator::SetModeFlags;
};

// The records wired in; a derived character wires its operator, calculator and physics control,
// which are taken back here.
class ChrRecordsTestCharacter : public CharacterCtrl {
public:
    ChrRecordsTestCharacter(zk_uint32 slot, zk_uint32 serial)
        : CharacterCtrl(ZKKR::GetDefaultHeap(), slot, serial), action(this) {
        m_statusRecord = &status;
        m_attributeRecord = &attributes;
        m_motionStateRecord = &motionState;
        m_targetRecord = &target;
        m_actionCtrl = &action;
    }
    ~ChrRecordsTestCharacter() override {
        m_statusRecord = nullptr;
        m_attributeRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_actionCtrl = nullptr;
        m_operator = nullptr;
        m_gameParamCalculator = nullptr;
        m_physicsCtrl = nullptr;
    }

    // With recordHits, keeps each damage record handed to the character (its modifier block
    // copied, the pointer cleared) before the character handles it.
    void DeliverHit(HitDamageResult* result, ChrReceivedHitRecord* record) override {
        if (recordHits && record != nullptr) {
            receivedHits.push_back(*record);
            receivedHits.back().damageBlock = nullptr;
            receivedBlocks.push_back(record->damageBlock != nullptr
                                         ? *static_cast<const HitDamageModifiers*>(record->damageBlock)
                                         : HitDamageModifiers());
        }
        CharacterCtrl::DeliverHit(result, record);
    }

    ChrStatusRecord status;
    ChrAttributeRecord attributes;
    ChrMotionStateRecord motionState;
    ChrTargetRecord target;
    CharacterActionCtrl action;
    bool recordHits = false;
    std::vector<ChrReceivedHitRecord> receivedHits;
    std::vector<HitDamageModifiers> receivedBlocks;
};

class DamageTestCharacter : public ChrRecordsTestCharacter {
public:
    DamageTestCharacter(zk_uint32 slot, zk_uint32 serial) : ChrRecordsTestCharacter(slot, serial) {
        m_operator = &op;
        m_gameParamCalculator = &calculator;
        op.SetModeFlags(true, true);
        GetGaugeRecord()->SetLimits(100, 100, 0, 0);
        GetGaugeRecord()->stamina.value = 50.0f;
        SetParams();
    }
    void SetParams() { SetParamRows(main.data.data(), common.data.data(), move.data.data()); }
    // Fresh records, 100 hit points, 10 stamina; the common and then the character row from the
    // bytes (zero past their end).
    void Reset(const zk_uint8* bytes, zk_size_t size) {
        status = ChrStatusRecord();
        motionState = ChrMotionStateRecord();
        GetGaugeRecord()->SetLimits(100, 100, 0, 0);
        SetVitalValue(100);
        GetGaugeRecord()->stamina.value = 10.0f;
        std::memset(main.data.data(), 0, main.data.size());
        std::memset(common.data.data(), 0, common.data.size());
        zk_size_t at = 0;
        for (Bytes* row : {&common.data, &main.data})
            for (zk_size_t i = 0; i < row->size() && at < size; ++i) (*row)[i] = bytes[at++];
    }

    DamageTestOperator op;
    DamageTestCalculator calculator;
    ChrParamRow main{0, kChrMainRowSize};
    ChrParamRow common{0, kChrCommonRowSize};
    ChrParamRow move{0, kChrMoveRowSize};
};

// A defender and an attacker of the types, made and registered with the character manager (a
// player slot for player-class types); the manager's references keep them.
struct DamageTestPair {
    DamageTestCharacter* defender = nullptr;
    DamageTestCharacter* attacker = nullptr;
};

inline DamageTestCharacter* MakeDamageTestCharacter(CharacterManager* characters, zk_uint32 slot,
                                                    zk_int8 type, bool playerSlot) {
    auto* c = new DamageTestCharacter(slot, characters->GetNextSerial());
    c->SetChrType(type);
    c->AddReference();
    if (playerSlot)
        characters->RegisterPlayerSlot(c, characters->FindFreePlayerSlot());
    else
        characters->RegisterCharacter(c);
    return c;
}

inline DamageTestPair MakeDamageTestPair(CharacterManager* characters) {
    DamageTestPair pair;
    pair.defender = MakeDamageTestCharacter(characters, 50, 14, false);
    pair.attacker = MakeDamageTestCharacter(characters, 51, 1, true);
    return pair;
}

}  // namespace ZKTest
