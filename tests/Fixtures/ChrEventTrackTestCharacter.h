// A character for the event-track action tests, fuzz target and benchmark: its records, a common,
// character and move row (as long as their tables require), a physics control and an action
// control that lends a stamina, jump-attack, jump, ladder and fall control, all its own (stamina 100 of
// 100). With bodies, the physics
// control makes its proxy and its ragdoll control (without a ragdoll resource).
#pragma once

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpAttackCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrRagdollCtrl.h"
#include "Title/Source/Game/Character/Action/ChrStaminaCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace ZKTest {

class ChrEventTrackActionCtrl : public CharacterActionCtrl {
public:
    explicit ChrEventTrackActionCtrl(CharacterCtrl* character) : CharacterActionCtrl(character) {
        m_staminaCtrl = &stamina;
        m_jumpAttackCtrl = &jump;
        m_ladderCtrl = &ladder;
    }
    ~ChrEventTrackActionCtrl() override {
        stamina.Finalize();
        m_staminaCtrl = nullptr;
        m_jumpAttackCtrl = nullptr;
        m_ladderCtrl = nullptr;
    }
    ChrFallCtrl* GetFallCtrl() const override { return const_cast<ChrFallCtrl*>(&fall); }
    ChrJumpCtrl* GetJumpCtrl() const override { return const_cast<ChrJumpCtrl*>(&takeOff); }
    ChrStaminaCtrl stamina;
    ChrJumpAttackCtrl jump;
    ChrLadderCtrl ladder;
    ChrFallCtrl fall;
    ChrJumpCtrl takeOff;
};

// Made before the character, which counts itself a user of the entry.
struct ChrEventTrackEntryHolder {
    CharacterResourceEntry entry;
};

class ChrEventTrackTestCharacter : private ChrEventTrackEntryHolder, public CharacterCtrl {
public:
    explicit ChrEventTrackTestCharacter(zk_int8 type = 1, bool bodies = false)
        : CharacterCtrl(ZKKR::GetDefaultHeap(), &entry, 3, 1),
          commonRow(GetChrParamRequiredRowSize(ChrParamSlot::ChrCommonParam), 0),
          mainRow(GetChrParamRequiredRowSize(ChrParamSlot::ChrParam), 0),
          moveRow(GetChrParamRequiredRowSize(ChrParamSlot::ChrMoveParam), 0),
          physics(this),
          action(this) {
        SetChrType(type);
        m_statusRecord = &status;
        m_attributeRecord = &attributes;
        m_motionStateRecord = &motionState;
        SetParamRows(mainRow.data(), commonRow.data(), moveRow.data());
        if (bodies) physics.Initialise(-1, false);
        m_physicsCtrl = &physics;
        m_actionCtrl = &action;
        GetGaugeRecord()->SetLimits(500, 100, 0, 0);
        action.stamina.Initialize(this);
    }
    ~ChrEventTrackTestCharacter() override {
        m_physicsCtrl = nullptr;
        m_actionCtrl = nullptr;
        physics.Finalise();
        m_statusRecord = nullptr;
        m_attributeRecord = nullptr;
        m_motionStateRecord = nullptr;
    }
    void SetCommon(zk_size_t offset, zk_float32 value) {
        std::memcpy(commonRow.data() + offset, &value, sizeof value);
    }
    void SetMove(zk_size_t offset, zk_float32 value) {
        std::memcpy(moveRow.data() + offset, &value, sizeof value);
    }
    // Only with bodies.
    ChrRagdollCtrl& Ragdoll() { return *physics.GetRagdollCtrl(); }

    ChrStatusRecord status;
    ChrAttributeRecord attributes;
    ChrMotionStateRecord motionState;
    std::vector<zk_uint8> commonRow;
    std::vector<zk_uint8> mainRow;
    std::vector<zk_uint8> moveRow;
    ChrPhysicsCtrl physics;
    ChrEventTrackActionCtrl action;
};

}  // namespace ZKTest
