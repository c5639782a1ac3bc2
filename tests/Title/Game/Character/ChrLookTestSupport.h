// What the wetness, wind and phantom appearance tests share: a game in play whose character
// manager holds the rows they read, and a character with its own records, model, assembly and a
// special-effect control (scriptable guard categories) in place, placed where a test puts it. The
// wind level source sets the records a level is read from (still, walking in style 1, walking,
// running, dodging).
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ChrSpEffectCtrlFake.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Fixtures/TestCharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace ChrLookTestSupport {

// Answers the guard category tests give each side (0 left, 1 right).
class GuardEffects : public ChrSpEffectCtrlFake {
public:
    zk_int32 GetGuardCategory(zk_int32 side) const override {
        return side == 0 || side == 1 ? guardCategories[side] : 0;
    }
    zk_int32 guardCategories[2] = {0, 0};
};

class LookCharacter : public CharacterCtrl {
public:
    // A plain enemy (its type takes body effects) with a reference height of 2.
    LookCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 3, 1) {
        SetChrType(14);
        m_attributeRecord = &attributes;
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_requestRecords[0] = &request;
        m_modelCtrl = &model;
        m_appearance = &assembly;
        m_spEffectCtrl = &effects;
        attributes.heightReference = 2.0f;
        SetParamRows(main.data.data(), common.data.data(), nullptr);
    }
    ~LookCharacter() override {
        m_attributeRecord = nullptr;
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_requestRecords[0] = nullptr;
        m_modelCtrl = nullptr;
        m_appearance = nullptr;
        m_spEffectCtrl = nullptr;
    }
    using CharacterCtrl::SetChrType;
    void SetPosition(const Vector4& at) { m_worldMatrix.row[3] = at; }
    void DropSpEffectCtrl() { m_spEffectCtrl = nullptr; }
    void DropAppearance() { m_appearance = nullptr; }

    ChrAttributeRecord attributes;
    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrRequestRecord request;
    ZKTest::TestCharacterModelCtrl model;
    ChrAsmTestCtrl assembly;
    GuardEffects effects;
    ZKTest::ChrParamRow main{1, ZKTest::kChrMainRowSize};
    ZKTest::ChrParamRow common{1, ZKTest::kChrCommonRowSize};
};

// The records of a wind level: 0 standing still, 1 walking in move style 1, 2 walking, 3 running
// (4: dodging, which blows as hard as running).
inline void ScriptWindLevel(LookCharacter& character, zk_int32 level) {
    ChrMotionStateRecord& motion = character.motion;
    ChrStatusRecord& status = character.status;
    motion = ChrMotionStateRecord();
    status.movementVelocity = {};
    status.movementMode = 0;
    status.walkModeByte = 0;
    if (level == 0) return;
    if (level == 4) {
        motion.nodeStates[kNodeSlotDodge] = kNodeStateResolved | kNodeStateActive;
        return;
    }
    motion.nodeStates[kNodeSlotMove] = kNodeStateResolved | kNodeStateActive;
    status.movementVelocity = {1.0f, 0.0f, 2.0f, 0.0f};
    if (level == 1) status.walkModeByte = 1;
    if (level == 3) status.movementMode = 2;
}

// A game in play whose character manager takes the tables a test installs.
class LookTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
    }
    void TearDown() override {
        tables.reset();
        GameTest::TearDown();
    }
    void Install(ChrParamSlot slot, const std::vector<ZKTest::ChrParamRow>& rows) {
        ASSERT_TRUE(tables->Install(slot, ZKTest::WriteChrParamTable(rows)));
    }

    GameManagerImp* game = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
};

}  // namespace ChrLookTestSupport
