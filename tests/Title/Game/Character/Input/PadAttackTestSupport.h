// What the pad attack tests share: a game in play with the character tables installable, a
// character with equipment data the test arms, and the rows of the attack tables (an
// action-category row whose every entry is "none" until a test sets one, motion rows by id and
// sub-type, weapon-type and weapon rows).
#pragma once

#include <memory>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"
#include "Title/Source/Game/Character/Input/PadAttackCommandResolver.h"
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Fixtures/TestCamera.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Fixtures/ChrStandInControl.h"

namespace PadAttackTestSupport {

constexpr zk_uint32 kActionCategoryRowSize = 256;
constexpr zk_uint32 kMotionRowSize = 8;
constexpr zk_uint32 kWeaponTypeRowSize = 308;
constexpr zk_uint32 kWeaponRowSize = GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam);

// Every entry 1 (none).
inline ZKTest::ChrParamRow ActionCategoryRow(zk_uint32 id) {
    ZKTest::ChrParamRow row(id, kActionCategoryRowSize);
    for (zk_uint32 at = 0; at < kActionCategoryRowSize; at += 4) row.I32(at, 1);
    return row;
}

inline ZKTest::ChrParamRow& SetEntry(ZKTest::ChrParamRow& row, zk_int32 kind, zk_int32 style, zk_int32 motionId) {
    const zk_int32 at = PadAttackCommandResolver::GetActionCategoryOffset(kind, style);
    if (at >= 0) row.I32(static_cast<zk_uint32>(at), motionId);
    return row;
}

// Its first word is its id.
inline ZKTest::ChrParamRow MotionRow(zk_int32 id, zk_uint8 subType) {
    ZKTest::ChrParamRow row(static_cast<zk_uint32>(id), kMotionRowSize);
    row.I32(0, id).U8(4, subType);
    return row;
}

inline ZKTest::ChrParamRow WeaponTypeRow(zk_uint32 id, zk_uint8 category = 0, zk_uint8 shield = 0) {
    ZKTest::ChrParamRow row(id, kWeaponTypeRowSize);
    row.U8(49, shield).U8(53, category);
    return row;
}

inline ZKTest::ChrParamRow WeaponRow(zk_uint32 id, zk_int32 actionCategoryId, zk_int32 typeId) {
    ZKTest::ChrParamRow row(id, kWeaponRowSize);
    row.I32(12, actionCategoryId).I32(16, typeId);
    return row;
}

class PadAttackTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterTitlePhysicsModule();
        RegisterTitleMapModule();
        RegisterTitleWorldModule();
        RegisterTitleCharacterModule();
        ResetChrStandInControl();
        GameCallLog::SetEnabled(false);
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        heap = GetGlobalHeapAllocator();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        character = MakeCharacter(14);
        ASSERT_NE(character, nullptr);
        // A camera looking along +z with +x to its right.
        ZKTest::UseTestCamera(game->GetCameraManager());
    }
    void TearDown() override {
        for (CharacterCtrl*& made : characters) {
            made->SetEquipData(nullptr);
            made->PreDestroy();
            made->Finalize();
            DeleteGameObject(heap, made);
        }
        tables.reset();
        ResetChrStandInControl();
        GameTest::TearDown();
    }
    // A character (a player) of the type with the test's equipment data.
    template <class T = CharacterCtrl>
    T* MakeCharacter(zk_int8 type) {
        T* made = NewGameObject<T>(heap, "TestCharacter", heap, 0u, 1u);
        ChrInitInfo info;
        info.type = type;
        info.paramId = -1;
        info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
        if (!made->Initialize(info)) return nullptr;
        made->SetEquipData(&equip);
        characters.push_back(made);
        return made;
    }
    bool Install(ChrParamSlot slot, const std::vector<ZKTest::ChrParamRow>& rows) {
        return tables->Install(slot, ZKTest::WriteChrParamTable(rows)) &&
               game->GetCharacterManager()->GetParamTable(slot).IsLoaded();
    }
    CharacterManager* Characters() const { return game->GetCharacterManager(); }
    // Hand 0 holds the weapon as the left one, hand 1 as the right one (-1: none, the bare hand in
    // the equipped state), both in the equipped state (rows as installed now) and in the stand-in's
    // current weapon ids that the attack resolver still reads.
    void Arm(zk_int32 hand, zk_int32 weaponId) {
        equip.SetWeapon(hand == 0 ? 0 : 1, 0, weaponId);
        equip.SetWeapon(hand, 0, weaponId);
    }
    ChrStatusRecord& Status() { return *character->GetStatusRecord(); }
    ChrMotionStateRecord& Motion() { return *character->GetMotionStateRecord(); }

    GameManagerImp* game = nullptr;
    ZKKR::ZKAllocator* heap = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    // The equipped state over a set of its own, which the tests write slot by slot.
    EquipSet set;
    EquipData equip{&set};
    CharacterCtrl* character = nullptr;
    std::vector<CharacterCtrl*> characters;
};

// One frame of logical input: what went down, what is held, the stick.
inline ChrLogicalInput Input(zk_uint32 pressed, zk_uint32 held = 0, zk_float32 x = 0.0f, zk_float32 y = 0.0f) {
    ChrLogicalInput input;
    input.pressed = pressed;
    input.held = held | pressed;
    input.moveX = x;
    input.moveY = y;
    return input;
}

constexpr zk_uint32 Bit(zk_int32 n) {
    return 1u << n;
}

}  // namespace PadAttackTestSupport
