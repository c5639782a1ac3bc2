// The character manager's creators: the kind a row and a phantom type make (name, type, slot,
// class and controllers), the request values the record carries, the status and appearance rows a
// player-bodied character takes, the team types, the class from the row, and the failures that
// leave nothing behind (no row, no resource entry, no player slot, a failed initialisation, a
// refused registration).
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Item2/HeldItemsTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameParamCalculator.h"
#include "Title/Source/Game/Character/Action/Enemy/BossActionCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyEquipBrokenActionCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyQuickTurnCtrl.h"
#include "Title/Source/Game/Character/Damage/EnemyDamageActionCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Operator/BossOperator.h"
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/Character/Input/ChrPadManipulator.h"
#include "Title/Source/Game/Character/Operator/PlayerAiOperator.h"
#include "Title/Source/Game/Character/Operator/PlayerOperator.h"
#include "Title/Source/Game/Character/Operator/PlayerRemoteOperator.h"
#include "Title/Source/Game/Character/Operator/EnemyLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/EnemyOperator.h"
#include "Title/Source/Game/Character/Input/ChrAiManipulator.h"
#include "Title/Source/Game/Character/Physics/EnemyMovementCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Source/Game/Character/Operator/NetworkPlayerLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/PlayerLockTargetCtrl.h"
#include "Title/StandIns/GameObjectCreationControl.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"

namespace CharacterCreationTest {

using ZKTest::ChrParamRow;

// Widens a char at a time, so it holds for plain ASCII such as the expected names. Character names
// are UTF-16, and this gives both sides of a comparison the same type. The text is read at once,
// so it must not be null.
std::u16string Wide(const char* text) {
    std::u16string out;
    for (const char* at = text; *at != 0; ++at) out.push_back(static_cast<char16_t>(*at));
    return out;
}

class CreationTest : public GameTestSupport::GameTest {
protected:
    // The order matters: the modules are registered before the game starts, and the installer
    // comes last because it takes the manager, which exists only once the game does. A fatal
    // assertion here makes gtest skip the test body.
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        ResetChrStandInControl();
        GetChrPhantomTypeTable().Clear();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        characters = game->GetCharacterManager();
        ASSERT_NE(characters, nullptr);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
    }
    // Characters go first, while the rows they were made from are still installed. The installer,
    // which was built on the manager, goes next, and the game itself ends last in the base class.
    void TearDown() override {
        characters->FinalizeAll();
        characters->ClearLists();
        tables.reset();
        GetChrPhantomTypeTable().Clear();
        ResetChrStandInControl();
        GameTest::TearDown();
    }

    // A character row: body value at 8, kind at 16, class byte at 72, and what the character's
    // own set-up reads.
    static ChrParamRow Row(zk_uint32 id, zk_int32 body, zk_int32 kind, zk_uint8 classByte = 0) {
        ChrParamRow row(id, ZKTest::kChrMainRowSize);
        // Body value 100 gives a PlayerCtrl and 0 a plain CharacterCtrl, as the previews of ids
        // 10-style and 12-style rows show in EachKindGetsItsClassAndControllers. The setters
        // chain, so a caller can take the row and overwrite further offsets before installing it.
        row.I32(0, 1).I32(8, body).I32(16, kind).I32(32, 4).F32(44, 400.0f).U8(72, classByte);
        return row;
    }
    // Puts the two lists into their two tables and then gives every row's id a resource entry,
    // because a creation needs both: a row without an entry fails, as does an entry without a row.
    // It returns void since ASSERT_TRUE leaves the function with a plain return.
    void Install(const std::vector<ChrParamRow>& players, const std::vector<ChrParamRow>& enemies) {
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrParam, ZKTest::WriteChrParamTable(players)));
        ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyParam, ZKTest::WriteChrParamTable(enemies)));
        for (const auto* rows : {&players, &enemies})
            for (const ChrParamRow& row : *rows)
                characters->GetResourceList()->AddEntry(static_cast<zk_int32>(row.id), 1, 1,
                                                        static_cast<zk_int32>(row.id), nullptr, 0, 0, false);
    }
    // Fills bytes 0, 1 and 6 of a phantom row and leaves the rest zero. SetPhantom(3, 0, 1, 9)
    // makes index 3 a row with class code 0, its flag set and team 9.
    static void SetPhantom(zk_int32 index, zk_uint8 classCode, zk_uint8 flag, zk_uint8 team) {
        zk_uint8 row[ChrPhantomTypeTable::kRowSize] = {};
        row[0] = classCode;
        row[1] = flag;
        row[6] = team;
        GetChrPhantomTypeTable().SetRow(index, row);
    }
    // The handle yields the base type, and the cast down is unchecked. An empty handle's null
    // stays null through the cast, which is what lets the tests compare a failed creation with
    // nullptr.
    CharacterCtrl* Character(GameEntityHandle handle) const {
        return static_cast<CharacterCtrl*>(handle.GetCharacter());
    }
    // Asks for the deletion and then runs the pending pass twice, so that a test can check the
    // registered count, the slots or the heap straight afterwards. The pointer must not be used
    // after this.
    void Delete(CharacterCtrl* character) {
        characters->DeleteCharacter(character);
        characters->ProcessPendingDeletes();
        characters->ProcessPendingDeletes();
    }
    // Creates through the handle-returning creator and drops the out handle, since the returned
    // one names the same character. A failed creation comes back as nullptr.
    CharacterCtrl* Create(const CharacterCreateRequest& request) {
        GameEntityHandle out;
        return Character(characters->CreateCharacter(out, request));
    }

    // Both raw pointers are set anew by SetUp for each test and are never deleted by the fixture.
    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    // Held by pointer so that TearDown can drop the installer at a chosen point, after the
    // characters and before the game.
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
};

TEST_F(CreationTest, TheRowAndPhantomTypeChooseTheNameTypeAndSlot) {
    // Phantom row 3 has class code 0 and its flag set. Cases that name phantom type 3 should
    // become phantoms, unless the character's own row makes it a dummy or a boss.
    SetPhantom(3, 0, 1, 9);
    // Ids 10 to 12 come from the player table and print with six digits (c000010); the 2000s come
    // from the enemy table and print with four (c2000).
    Install({Row(10, 100, 2), Row(11, 100, 4), Row(12, 100, 0)},
            {Row(2000, 0, 0), Row(2001, 0, 3), Row(2002, 0, 2), Row(2003, 0, 4), Row(2004, 0, 2)});
    // One creation and what it must give: the inputs are the id, the phantom type and the login
    // state, and playerSlot says whether the character has to sit in player slot 0.
    struct Case {
        zk_int32 id;
        zk_uint8 phantomType;
        bool online;
        const char* name;
        zk_int8 type;
        bool playerSlot;
    };
    // Several ids appear twice with one input changed, which shows what that input decides: 2003
    // is type 10 offline and 11 when logged in, and 11 goes from type 7 to 8 in the same way.
    const Case cases[] = {
        {10, 3, false, "NpcPhantom_c000010", 5, true},
        {11, 0, false, "Npc_c000011", 7, false},
        {11, 0, true, "Npc_c000011", 8, false},
        {12, 0, false, "c000012", 6, false},
        // A dummy and a boss win over a phantom row.
        {2000, 3, false, "Dummy_c2000", 9, false},
        {2001, 3, false, "Boss_c2001", 15, false},
        {2002, 3, false, "NpcPhantom_c2002", 12, false},
        {2003, 0, false, "NPC_c2003", 10, false},
        {2003, 0, true, "NPC_c2003", 11, false},
        {2004, 0, false, "c2004", 14, false},
        // A received index beyond the table names no phantom row.
        {2004, 200, false, "c2004", 14, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the creation because the type depends on it, and set in every case so that an
        // online case does not carry over into the next one.
        game->GetNetBasicManager()->SetGameServerLoggedIn(c.online);
        CharacterCreateRequest request;
        request.characterId = c.id;
        request.phantomType = c.phantomType;
        GameEntityHandle out;
        const GameEntityHandle handle = characters->CreateCharacter(out, request);
        // The creator reports its character twice, by return value and through the out parameter,
        // and the two must agree.
        EXPECT_EQ(handle, out);
        CharacterCtrl* character = Character(handle);
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(std::u16string(character->GetName()), Wide(c.name));
        EXPECT_EQ(character->GetChrType(), c.type);
        EXPECT_EQ(character->GetParamId(), c.id);
        // Compares two truths, so it checks both directions: the phantom of id 10 must hold slot
        // 0, and every other character must not.
        EXPECT_EQ(characters->GetPlayer(0) == character, c.playerSlot);
        // Removes the character inside the loop so that the next case starts with an empty slot 0
        // and no earlier character registered.
        characters->DeleteCharacter(character);
        characters->ProcessPendingDeletes();
        characters->ProcessPendingDeletes();
    }
}

TEST_F(CreationTest, APlayerBodiedCharacterInAPlayerSlotTakesItsStatusRowsLoad) {
    SetPhantom(3, 0, 1, 9);
    ChrParamRow status(2, GetChrParamRequiredRowSize(ChrParamSlot::NpcPlayerStatusParam));
    // Offset 20 of the status row is a percentage: 40 must arrive in the attribute record as a
    // load fraction of 0.4.
    status.F32(20, 40.0f);
    ASSERT_TRUE(tables->Install(ChrParamSlot::NpcPlayerStatusParam, ZKTest::WriteChrParamTable({status})));
    ChrParamRow withStatus = Row(10, 100, 2);
    // Offset 20 of the character row names the status row to use. Id 10 names row 2, installed
    // above, while id 11 has -1 and so names none.
    withStatus.I32(20, 2);
    ChrParamRow withoutStatus = Row(11, 100, 2);
    withoutStatus.I32(20, -1);
    Install({withStatus, withoutStatus}, {});
    // Runs all four combinations of row and slot. Only id 10 with a player slot meets both
    // conditions and gets 0.4; the other three must keep 0.
    for (zk_int32 id : {10, 11}) {
        for (zk_uint8 usePlayerSlot : {0, 1}) {
            CharacterCreateRequest request;
            request.characterId = id;
            request.usePlayerSlot = usePlayerSlot;
            CharacterCtrl* character = characters->CreateCharacterEntity(request);
            ASSERT_NE(character, nullptr);
            ChrAttributeRecord* attributes = character->GetAttributeRecord();
            ASSERT_NE(attributes, nullptr);
            const bool applied = id == 10 && usePlayerSlot == 1;
            EXPECT_FLOAT_EQ(attributes->loadFraction, applied ? 0.4f : 0.0f)
                << id << " " << int(usePlayerSlot);
        }
    }
    // With neither a character nor a row the call must simply return. Reaching the end of the test
    // is the check.
    CharacterManager::ApplyNpcPlayerStatus(nullptr, nullptr);
}

TEST_F(CreationTest, FailuresGiveTheNullHandleAndLeaveNothingRegistered) {
    Install({Row(10, 100, 2)}, {Row(2000, 0, 2)});
    // No row, an id past the range, no resource entry.
    characters->GetResourceList()->AddEntry(2500, 1, 1, 2500, nullptr, 0, 0, false);
    // Id 2500 has just been given a resource entry but has no row, so it fails on the row alone.
    // The other ids have neither.
    for (zk_int32 id : {5, 1000000, -1, 2500}) {
        CharacterCreateRequest request;
        request.characterId = id;
        // The out handle is given a value before the call and checked after it, so a failing
        // creator must leave this one empty as well as the handle it returns.
        GameEntityHandle out = GameEntityHandle::FromEntity(nullptr);
        EXPECT_TRUE(characters->CreateCharacter(out, request).IsEmpty()) << id;
        EXPECT_TRUE(out.IsEmpty()) << id;
    }
    // Id 2000 has its row from Install. Taking away its entry leaves the missing resource as the
    // sole reason for the failure.
    characters->GetResourceList()->ReleaseEntry(2000);
    CharacterCreateRequest enemy;
    enemy.characterId = 2000;
    GameEntityHandle out;
    EXPECT_TRUE(characters->CreateCharacter(out, enemy).IsEmpty());
    EXPECT_EQ(characters->GetRegisteredCount(), 0);

    // Four player-bodied network players fill the player slots; a fifth finds none.
    NetworkPlayerCreateRequest player;
    player.characterId = 10;
    player.chrType = 2;
    // All four stay alive, which is what uses up the player slots for the fifth request below.
    for (zk_int32 i = 0; i < 4; ++i)
        EXPECT_NE(characters->CreateNetworkPlayerCharacter(player), nullptr) << i;
    EXPECT_EQ(characters->GetPlayerCount(), 4);
    // Taken after the fourth creation and compared after the refused fifth: a refusal must not use
    // up a serial, and the registered count must stay at 4.
    const zk_uint32 serial = characters->GetNextSerial();
    EXPECT_EQ(characters->CreateNetworkPlayerCharacter(player), nullptr);
    EXPECT_EQ(characters->GetRegisteredCount(), 4);
    EXPECT_EQ(characters->GetNextSerial(), serial);
}

// A peer names the network player's type: one outside the player-body class still takes a player
// slot, and its deletion must give the slot back rather than leave it naming the freed character.
TEST_F(CreationTest, ADeletedNetworkPlayerOfAnyTypeGivesBackItsPlayerSlot) {
    Install({Row(10, 100, 2)}, {});
    // Type 0 lies outside the player class and type 2 inside it, as the last two checks confirm.
    // Both must pass through the same slot release.
    for (const zk_int8 type : {zk_int8{0}, zk_int8{2}}) {
        NetworkPlayerCreateRequest player;
        player.characterId = 10;
        player.chrType = type;
        GameEntityHandle out;
        CharacterCtrlBase* character = characters->CreateNetworkPlayer(out, player).GetCharacter();
        ASSERT_NE(character, nullptr) << int{type};
        // The precondition for the rest: without first seeing the character in slot 0, finding the
        // slot empty later would prove nothing.
        ASSERT_EQ(characters->GetPlayer(0), character);
        characters->DeleteCharacter(character);
        characters->ProcessPendingDeletes();
        characters->ProcessPendingDeletes();
        // The slot, the player count and the local player lookup must all have forgotten the
        // character. The second pass also needs slot 0 to be free again, as it expects its own
        // character there.
        EXPECT_EQ(characters->GetPlayer(0), nullptr) << int{type};
        EXPECT_EQ(characters->GetPlayerCount(), 0) << int{type};
        EXPECT_EQ(characters->FindLocalPlayer(), nullptr) << int{type};
    }
    EXPECT_FALSE(ChrType::IsPlayerClass(0));
    EXPECT_TRUE(ChrType::IsPlayerClass(2));
}

TEST_F(CreationTest, ThePlayerCreatorsNameTheirCharactersByRole) {
    Install({Row(10, 100, 2)}, {});
    // The request's type picks the name prefix for a network player: 3 gives GhostPlayer and 2
    // gives NetworkPlayer, followed by the id in six digits. The three characters made here live
    // side by side in the player slots.
    NetworkPlayerCreateRequest ghost;
    ghost.characterId = 10;
    ghost.chrType = 3;
    CharacterCtrl* character = characters->CreateNetworkPlayerCharacter(ghost);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(std::u16string(character->GetName()), Wide("GhostPlayer_000010"));
    NetworkPlayerCreateRequest phantom = ghost;
    phantom.chrType = 2;
    character = characters->CreateNetworkPlayerCharacter(phantom);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(std::u16string(character->GetName()), Wide("NetworkPlayer_000010"));
    PlayerCreateRequest local;
    local.characterId = 10;
    local.chrType = 1;
    character = characters->CreatePlayerCharacter(local);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(std::u16string(character->GetName()), Wide("Player_000010"));
}

// The local player is driven by the pad: its manipulator holds the attack command resolver and the
// press gate for it, and a pad nobody touches asks for no attack in 300 frames.
TEST_F(CreationTest, TheLocalPlayersPadManipulatorHoldsTheResolverAndThePressGate) {
    Install({Row(10, 100, 2)}, {});
    PlayerCreateRequest local;
    local.characterId = 10;
    local.chrType = 1;
    CharacterCtrl* player = characters->CreatePlayerCharacter(local);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->GetOperator(), nullptr);
    // The cast doubles as the check that the operator made a pad manipulator and not another kind.
    auto* pad = dynamic_cast<ChrPadManipulator*>(player->GetOperator()->GetManipulator());
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->IsAttached());
    EXPECT_EQ(pad->GetResolver().GetCharacter(), player);
    EXPECT_EQ(pad->GetPressGate().GetCharacter(), player);
    // Counts every sign of an attack over 300 frames and two hands, 600 looks in all, so that one
    // stray command in any frame fails the test.
    zk_int32 commands = 0;
    for (zk_int32 frame = 0; frame < 300; ++frame) {
        // The operator's update has to run first in each frame, since the commands and bits read
        // below are those after that update.
        player->GetOperator()->Update(GameTestSupport::Frame(1.0f / 60.0f));
        AttackCommand command;
        for (zk_int32 hand = 0; hand < 2; ++hand) {
            pad->GetAttackCommand(hand, &command);
            // A kind other than 0 counts as a command. The hand also has its own bit, 8 for hand 0
            // and 9 for hand 1, and either sign alone is enough.
            if (command.kind != 0 || pad->TestBit0(8 + hand)) ++commands;
        }
    }
    EXPECT_EQ(commands, 0);
}

// An ordinary enemy in a game in play: CreateCharacter gives it the enemy operator, action,
// movement and lock-on controls, and through 300 in-game frames its AI drives it, while nothing
// makes it move or lock on.
// The event manager hears of a character during its creation: a generator's character must carry
// its generator's packed origin by then, or its generator's event tasks never learn it appeared.
TEST_F(CreationTest, AGeneratorsCharacterCarriesItsOriginFromItsCreationOn) {
    Install({}, {Row(2002, 0, 2)});
    CharacterCreateRequest request;
    request.characterId = 2002;
    request.value5 = (5 << 8) | 2;  // generator 5 of block slot 2
    CharacterCtrl* enemy = Create(request);
    ASSERT_NE(enemy, nullptr);
    // The packed value is 5 * 256 + 2 = 1282 and must come through unchanged.
    EXPECT_EQ(enemy->generatorOrigin, request.value5);
    Delete(enemy);
    // A character that no generator made has none.
    request.value5 = -1;
    // The same request is used again with only value5 changed, so the origin of -1 can come from
    // nothing else.
    enemy = Create(request);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->generatorOrigin, -1);
    Delete(enemy);
}

TEST_F(CreationTest, AnEnemyInPlayRunsItsOwnControlsEveryFrame) {
    Install({}, {Row(2002, 0, 2)});
    CharacterCreateRequest request;
    request.characterId = 2002;
    request.position = {3.0f, 0.0f, -4.0f, 1.0f};
    CharacterCtrl* enemy = Create(request);
    ASSERT_NE(enemy, nullptr);
    auto* op = dynamic_cast<EnemyOperator*>(enemy->GetOperator());
    ASSERT_NE(op, nullptr);
    // The cast above would also accept a class derived from EnemyOperator. The reflection class
    // has to be exactly this one, so the two checks together cover both type systems.
    EXPECT_EQ(op->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<EnemyOperator>());
    ASSERT_NE(op->GetEnemyAiManipulator(), nullptr);
    // The manipulator that drives the operator must be its AI one, not merely exist beside it.
    EXPECT_EQ(op->GetManipulator(), op->GetAiManipulator());
    auto* action = dynamic_cast<EnemyActionCtrl*>(enemy->GetActionCtrl());
    ASSERT_NE(action, nullptr);
    ASSERT_NE(action->GetMovementCtrl(), nullptr);
    // typeid compares the exact class, where a dynamic_cast would let a derived one pass. It
    // throws on a dereferenced null pointer, so each of these checks follows an ASSERT_NE.
    EXPECT_EQ(typeid(*action->GetMovementCtrl()), typeid(EnemyMovementCtrl));
    ASSERT_NE(action->GetDamageActionCtrl(), nullptr);
    EXPECT_EQ(typeid(*action->GetDamageActionCtrl()), typeid(EnemyDamageActionCtrl));
    ASSERT_NE(action->GetDodgeCtrl(), nullptr);
    EXPECT_EQ(typeid(*action->GetDodgeCtrl()), typeid(EnemyDodgeCtrl));
    ASSERT_NE(action->GetQuickTurnCtrl(), nullptr);
    EXPECT_EQ(action->GetQuickTurnCtrl()->GetCharacter(), enemy);
    EXPECT_NE(action->GetPartsModelCtrl(), nullptr);
    ASSERT_NE(action->GetEquipBrokenActionCtrl(), nullptr);
    EXPECT_EQ(typeid(*action->GetEquipBrokenActionCtrl()), typeid(EnemyEquipBrokenActionCtrl));
    auto* lock = dynamic_cast<EnemyLockTargetCtrl*>(enemy->GetLockTargetCtrl());
    ASSERT_NE(lock, nullptr);
    const ChrAi* ai = op->GetEnemyAiManipulator()->GetAi();
    ASSERT_NE(ai, nullptr);
    // Row 3 of the world matrix is the translation. It is copied before the first frame so that
    // later frames are compared with the starting place and not with the frame before, where a
    // slow drift could hide.
    const Vector4 start = enemy->GetWorldMatrix().row[3];
    for (zk_int32 frame = 0; frame < 300; ++frame) {
        SCOPED_TRACE(frame);
        // Updates the whole game rather than the operator alone, so the enemy is reached the way
        // it is in play. 300 frames of 1/60 s make five seconds.
        game->UpdateInGame(GameTestSupport::Frame(1.0f / 60.0f));
        ASSERT_TRUE(ai->IsAiDriven());
        ASSERT_FALSE(lock->HasTarget());
        const Vector4 at = enemy->GetWorldMatrix().row[3];
        // Only x and z are compared; the height is left out of the check. The assertions are
        // fatal, so the first bad frame ends the loop, and the trace gives its number.
        ASSERT_FLOAT_EQ(at.x, start.x);
        ASSERT_FLOAT_EQ(at.z, start.z);
    }
    EXPECT_EQ(characters->GetRegisteredCount(), 1);
    Delete(enemy);
    EXPECT_EQ(characters->GetRegisteredCount(), 0);
}

// A failed step of a creation leaves the heaps, the slots and the resource entry as they were,
// with the kind's controllers made before the failure gone too.
TEST_F(CreationTest, AFailedSetUpOrRegistrationLeavesNothingBehind) {
    Install({Row(10, 100, 2)}, {Row(2000, 0, 2)});
    // failingCreation names a class whose creation is refused and failingSetup one whose set-up
    // reports failure. The player flag picks the creator, the id and the heap to watch.
    struct Case {
        bool player;
        const char* failingCreation;
        const char* failingSetup;
    };
    const Case cases[] = {
        // Without its operator the character's default one has no manipulator to drive it.
        {true, "PlayerOperator", ""},
        {true, "ChrAttributeRecord", ""},
        {true, "", "ChrVitals"},
        {false, "EnemyOperator", ""},
        // Without its AI manipulator the enemy the local AI was to drive has nothing to drive it.
        {false, "ChrAiManipulator", ""},
        {false, "ChrAttributeRecord", ""},
        {false, "", "ChrVitals"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failingCreation) + c.failingSetup);
        // The local player is made from the heap of player slot 0, while an enemy comes from the
        // manager's own allocator. Watching the wrong one would see no change whatever leaked.
        ZKKR::ZKAllocator* heap = c.player ? characters->GetPlayerHeap(0) : characters->GetAllocator();
        // The block count and the entry's usage count are read before the failure is switched on
        // and compared after it. Equal numbers mean that whatever was made or taken before the
        // failing step was given back.
        const zk_uint32 blocks = heap->GetAllocatedBlockCount();
        const zk_int32 users = characters->GetResourceList()->FindEntry(c.player ? 10 : 2000)->usageCount;
        // Each assignment replaces the whole list, so the previous case's failure is gone before
        // this one runs.
        GetGameObjectCreationControl().failCreation = {c.failingCreation};
        GetChrStandInControl().failingSetups = {c.failingSetup};
        GameEntityHandle out;
        if (c.player) {
            PlayerCreateRequest local;
            local.characterId = 10;
            local.chrType = 1;
            EXPECT_TRUE(characters->CreatePlayer(out, local).IsEmpty());
        } else {
            CharacterCreateRequest enemy;
            enemy.characterId = 2000;
            EXPECT_TRUE(characters->CreateCharacter(out, enemy).IsEmpty());
        }
        EXPECT_EQ(heap->GetAllocatedBlockCount(), blocks);
        EXPECT_EQ(characters->GetRegisteredCount(), 0);
        EXPECT_EQ(characters->GetResourceList()->FindEntry(c.player ? 10 : 2000)->usageCount, users);
    }
    // Both failure lists must be empty again here, as the second half needs its creations to
    // succeed up to the registration.
    GetGameObjectCreationControl().failCreation.clear();
    GetChrStandInControl().failingSetups.clear();

    // With every slot taken the registration refuses the character, which goes again.
    CharacterCreateRequest enemy;
    enemy.characterId = 2000;
    // Starts at 4 because the first four slots are the player slots, which an ordinary enemy does
    // not take. That leaves room for kSlotCount - 4 enemies.
    for (zk_uint32 slot = 4; slot < CharacterManager::kSlotCount; ++slot)
        ASSERT_NE(Create(enemy), nullptr) << slot;
    // Read after the slots are full, so the baseline includes the registered enemies and only the
    // refused one can change it.
    ZKKR::ZKAllocator* heap = characters->GetAllocator();
    const zk_uint32 blocks = heap->GetAllocatedBlockCount();
    const zk_int32 users = characters->GetResourceList()->FindEntry(2000)->usageCount;
    // Here every controller is made and set up without trouble, and the refusal comes at the very
    // end. The finished character must then be taken apart and its resource use given back.
    EXPECT_EQ(Create(enemy), nullptr);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), blocks);
    EXPECT_EQ(characters->GetResourceList()->FindEntry(2000)->usageCount, users);
    EXPECT_EQ(characters->GetRegisteredCount(), CharacterManager::kSlotCount - 4);
}

TEST_F(CreationTest, EachKindGetsItsClassAndControllers) {
    // Id 100 is the one the preview creator asks for by itself, as the name NetPreview_000100
    // shows in the preview test. Id 12 is in the same table with body 0, for the preview that is
    // not player-bodied.
    Install({Row(100, 100, 2), Row(10, 100, 2), Row(12, 0, 2)},
            {Row(2000, 0, 0), Row(2001, 0, 3), Row(2002, 0, 2)});
    // Without a controller of its own the character keeps its default one.
    const std::type_info& baseCalculator = typeid(ChrGameParamCalculator);
    const std::type_info& baseLockOn = typeid(CharacterLockTargetCtrl);
    // One way to create a character and the exact classes expected from it. The type_info objects
    // live as long as the program and cannot be copied, so pointers to them are kept.
    struct Case {
        const char* what;
        std::function<CharacterCtrl*()> create;
        const std::type_info* type;
        const std::type_info* op;
        const std::type_info* action;
        const char* morpheme;
        const std::type_info* calculator;
        const std::type_info* lockOn;
    };
    // Returns a function and creates nothing yet, so each character is made inside the loop, after
    // the creation log has been cleared. The id is captured by value because the inner function
    // outlives this call.
    const auto character = [this](zk_int32 id) {
        return [this, id]() {
            CharacterCreateRequest request;
            request.characterId = id;
            // Gives 11, 22, 33 and 44. As all four differ, a controller that took a value from the
            // wrong place would show.
            for (zk_int32 i = 0; i < 4; ++i) request.aiValues[i] = 11 * (i + 1);
            request.lockOnValue = 55;
            return Create(request);
        };
    };
    const Case cases[] = {
        {"player",
         [this]() {
             PlayerCreateRequest request;
             request.characterId = 10;
             request.chrType = 1;
             return characters->CreatePlayerCharacter(request);
         },
         &typeid(PlayerCtrl), &typeid(PlayerOperator), &typeid(PlayerActionCtrl), "PlayerMorphemeCtrl",
         &typeid(PlayerGameParamCalculator), &typeid(PlayerLockTargetCtrl)},
        {"network player",
         [this]() {
             NetworkPlayerCreateRequest request;
             request.characterId = 10;
             request.chrType = 2;
             // Bytes 1 to 8 differ from one another, so the two words read back below also show
             // the byte order.
             for (zk_uint8 i = 0; i < 8; ++i) request.lockOnBytes[i] = static_cast<zk_uint8>(i + 1);
             request.lockOnValue = 77;
             return characters->CreateNetworkPlayerCharacter(request);
         },
         &typeid(PlayerCtrl), &typeid(PlayerRemoteOperator), &typeid(PlayerActionCtrl), "PlayerMorphemeCtrl",
         &typeid(PlayerGameParamCalculator), &typeid(NetworkPlayerLockTargetCtrl)},
        {"player-bodied character", character(10), &typeid(PlayerCtrl), &typeid(PlayerAiOperator),
         &typeid(PlayerActionCtrl), "PlayerMorphemeCtrl", &typeid(AiPlayerGameParamCalculator),
         &typeid(EnemyLockTargetCtrl)},
        {"boss", character(2001), &typeid(CharacterCtrl), &typeid(BossOperator), &typeid(BossActionCtrl),
         "BossMorphemeCtrl", &baseCalculator, &typeid(EnemyLockTargetCtrl)},
        {"dummy", character(2000), &typeid(CharacterCtrl), &typeid(EnemyOperator), &typeid(EnemyActionCtrl),
         "EnemyMorphemeCtrl", &baseCalculator, &typeid(EnemyLockTargetCtrl)},
        {"enemy", character(2002), &typeid(CharacterCtrl), &typeid(EnemyOperator), &typeid(EnemyActionCtrl),
         "EnemyMorphemeCtrl", &baseCalculator, &typeid(EnemyLockTargetCtrl)},
        {"player-bodied preview",
         [this]() {
             return characters->CreateNetPreviewAt({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 0, 0);
         },
         &typeid(PlayerCtrl), &typeid(ChrNullOperator), &typeid(PlayerActionCtrl), "PlayerMorphemeCtrl",
         &typeid(PlayerGameParamCalculator), &baseLockOn},
        {"other preview",
         [this]() {
             NetPreviewRequest request;
             request.characterId = 12;
             return characters->CreateNetPreviewCharacter(request);
         },
         &typeid(CharacterCtrl), &typeid(ChrNullOperator), &typeid(EnemyActionCtrl), "EnemyMorphemeCtrl",
         &baseCalculator, &baseLockOn},
    };
    const char* const morphemes[] = {"PlayerMorphemeCtrl", "EnemyMorphemeCtrl", "BossMorphemeCtrl"};
    GameObjectCreationControl& control = GetGameObjectCreationControl();
    // The log of requested creations is what reveals the morpheme control, so recording is on for
    // the whole loop and cleared before each case.
    control.recordCreations = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        control.askedCreations.clear();
        CharacterCtrl* made = c.create();
        ASSERT_NE(made, nullptr);
        // The class must match exactly. PlayerCtrl where a plain CharacterCtrl is expected would
        // pass a cast but fails here.
        EXPECT_EQ(typeid(*made), *c.type);
        ASSERT_NE(made->GetOperator(), nullptr);
        EXPECT_EQ(typeid(*made->GetOperator()), *c.op);
        ASSERT_NE(made->GetActionCtrl(), nullptr);
        EXPECT_EQ(typeid(*made->GetActionCtrl()), *c.action);
        ASSERT_NE(made->GetGameParamCalculator(), nullptr);
        EXPECT_EQ(typeid(*made->GetGameParamCalculator()), *c.calculator);
        ASSERT_NE(made->GetLockTargetCtrl(), nullptr);
        EXPECT_EQ(typeid(*made->GetLockTargetCtrl()), *c.lockOn);
        // The morpheme control goes with a resource that has no network; its making shows.
        for (const char* morpheme : morphemes)
            EXPECT_EQ(std::count(control.askedCreations.begin(), control.askedCreations.end(), morpheme),
                      std::string(morpheme) == c.morpheme ? 1 : 0)
                << morpheme;
        // What the request handed the controllers.
        if (auto* enemy = dynamic_cast<EnemyOperator*>(made->GetOperator())) {
            // Index 3 holds 11 * (3 + 1) = 44. The branches below work the same way, and each runs
            // only when the character has that controller, so the previews skip them all.
            EXPECT_EQ(enemy->aiValues.values[3], 44);
        }
        if (auto* boss = dynamic_cast<BossOperator*>(made->GetOperator())) {
            EXPECT_EQ(boss->aiValues.values[0], 11);
        }
        if (auto* ai = dynamic_cast<PlayerAiOperator*>(made->GetOperator())) {
            EXPECT_EQ(ai->aiValues.values[2], 33);
        }
        if (auto* lockOn = dynamic_cast<EnemyLockTargetCtrl*>(made->GetLockTargetCtrl())) {
            EXPECT_EQ(lockOn->GetPendingTargetId(), 55);
        }
        if (auto* lockOn = dynamic_cast<NetworkPlayerLockTargetCtrl*>(made->GetLockTargetCtrl())) {
            // Bytes 1..8 as two little-endian words: the request's kind and network id.
            EXPECT_EQ(lockOn->GetPendingKind(), 0x04030201);
            EXPECT_EQ(lockOn->GetPendingId(), 0x08070605);
            EXPECT_EQ(lockOn->GetPendingExtra(), 77);
        }
        // Deleted in each case so that the player-bodied ones do not use up the four player slots
        // before the last case.
        Delete(made);
    }
    // The control is shared with other tests, so recording is switched off again.
    control.recordCreations = false;
}

TEST_F(CreationTest, TheRecordCarriesEachCreatorsRequestValues) {
    ChrParamRow enemyRow = Row(2000, 0, 2);
    // Offset 12 of the row is where an enemy's value1 comes from: 321 must appear in its record
    // although the request never mentions it.
    enemyRow.I32(12, 321);
    Install({Row(100, 100, 2), Row(10, 100, 2)}, {enemyRow});
    // The flags are brought up to date first, so that the value read on the next line is the one
    // the creators will see.
    characters->UpdateQualityFlags();
    const zk_uint8 medium = characters->IsMediumQuality() ? 1 : 0;

    // Only the address of this variable matters. The request carries it as a pointer and the
    // record keeps it as an integer in value3.
    int extra = 0;
    PlayerCreateRequest local;
    local.characterId = 10;
    local.chrType = 1;
    local.phantomType = 6;
    local.paramBytes[0] = 1;
    local.paramBytes[2] = 3;
    local.extra = &extra;
    CharacterCtrl* player = characters->CreatePlayerCharacter(local);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(GetLocalPlayerGameData(), PlayerCtrl::GameDataOf(player));
    const ChrCreationValues& values = player->GetCreationValues();
    EXPECT_EQ(values.value3, reinterpret_cast<zk_uintptr>(&extra));
    EXPECT_EQ(values.paramBytes[0], 1);
    EXPECT_EQ(values.paramBytes[2], 3);
    EXPECT_EQ(values.phantomType, 6);
    EXPECT_EQ(values.playerSlot, 1);
    EXPECT_EQ(values.mediumQuality, medium);
    // The request set neither this value nor the byte checked next, so -1 and 255 are what the
    // local player's creator fills in.
    EXPECT_EQ(values.value1, -1);
    EXPECT_EQ(values.requestBytes[1], 255);

    // A network player carries the playthrough round (the progress record's), at most 8.
    NetworkPlayerCreateRequest remote;
    remote.characterId = 10;
    remote.chrType = 2;
    remote.paramByte4 = 4;
    remote.value6 = 6;
    remote.value7 = 7;
    // Each pair is the round set and the round carried. 8 still passes unchanged, while 12 is cut
    // to 8.
    for (const auto& [round, carried] :
         {std::pair{0, 0}, std::pair{3, 3}, std::pair{8, 8}, std::pair{12, 8}}) {
        game->GetGameDataManager()->GetPlayerStatus()->SetRound(round);
        CharacterCtrl* network = characters->CreateNetworkPlayerCharacter(remote);
        ASSERT_NE(network, nullptr) << round;
        EXPECT_EQ(network->GetCreationValues().fiveBytes[3], carried) << round;
        // The request's single paramByte4 lands at index 3 of the record's parameter bytes.
        EXPECT_EQ(network->GetCreationValues().paramBytes[3], 4);
        EXPECT_EQ(network->GetCreationValues().value6, 6);
        EXPECT_EQ(network->GetCreationValues().value7, 7);
        // The local player made above still holds a player slot. Four network players left alive
        // beside it would need five of the four slots, so each one goes before the next.
        Delete(network);
    }

    CharacterCreateRequest request;
    request.characterId = 2000;
    request.value2 = 2;
    request.value3 = 3;
    request.value4 = 4;
    request.value5 = 5;
    request.phantomType = 9;
    // Seven bytes, 10 to 16. The record has an eighth that the request does not fill, which is why
    // index 6 is checked for 16 and index 7 for 0.
    for (zk_uint8 i = 0; i < 7; ++i) request.paramBytes[i] = static_cast<zk_uint8>(10 + i);
    CharacterCtrl* enemy = Create(request);
    ASSERT_NE(enemy, nullptr);
    const ChrCreationValues& enemyValues = enemy->GetCreationValues();
    EXPECT_EQ(enemyValues.value1, 321);
    EXPECT_EQ(enemyValues.value2, 2);
    EXPECT_EQ(enemyValues.value3, 3u);
    EXPECT_EQ(enemyValues.value4, 4);
    EXPECT_EQ(enemyValues.value5, 5);
    EXPECT_EQ(enemyValues.paramBytes[6], 16);
    EXPECT_EQ(enemyValues.paramBytes[7], 0);
    EXPECT_EQ(enemyValues.phantomType, 9);
    EXPECT_EQ(enemyValues.playerSlot, 0);
    EXPECT_EQ(enemyValues.mediumQuality, medium);

    // A preview never asks for medium quality.
    CharacterCtrl* preview =
        characters->CreateNetPreviewAt({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 2, 33);
    ASSERT_NE(preview, nullptr);
    // The creator's last two arguments, 2 and 33, arrive as the phantom type and value3.
    EXPECT_EQ(preview->GetCreationValues().value3, 33u);
    EXPECT_EQ(preview->GetCreationValues().value5, -1);
    EXPECT_EQ(preview->GetCreationValues().phantomType, 2);
    EXPECT_EQ(preview->GetCreationValues().mediumQuality, 0);
}

// The status row's half that needs game data: the stats in their order, and the progress set
// before the affiliation, so it is kept only for the affiliation the character already has.
TEST_F(CreationTest, TheStatusRowGivesGameDataItsStatsThenProgressThenAffiliation) {
    ChrParamRow vow(3, 6);
    // The length is given because the literal contains zero bytes, at which a string function
    // would stop.
    vow.Put(0, "\x0A\x00\x14\x00\x1E\x00", 6);
    ASSERT_TRUE(tables->Install(ChrParamSlot::VowParam, ZKTest::WriteChrParamTable({vow})));
    Install({Row(10, 100, 2)}, {});
    // The lambda is called on the spot, just to build the request inside the expression.
    CharacterCtrl* character = Create([] {
        CharacterCreateRequest request;
        request.characterId = 10;
        return request;
    }());
    ASSERT_NE(character, nullptr);
    zk_uint8 status[0x1C] = {};
    // Byte 6 is the affiliation and byte 7 the level of its progress: affiliation 3 at level 2.
    status[6] = 3;
    status[7] = 2;
    // Each stat byte holds its own offset, so a stat's value tells which byte it was read from.
    for (zk_uint8 i = 8; i <= 18; ++i) status[i] = i;
    const zk_float32 percent = 25.0f;
    // Copied as bytes because offset 20 lies in a byte array, where writing through a float
    // pointer would break the aliasing rules.
    std::memcpy(status + 20, &percent, sizeof(percent));

    // Without game data only the load values change.
    static_cast<PlayerCtrl*>(character)->SetGameData(nullptr);
    CharacterManager::ApplyNpcPlayerStatus(character, status);
    EXPECT_FLOAT_EQ(character->GetAttributeRecord()->loadFraction, 0.25f);

    PlayerGameData data;
    static_cast<PlayerCtrl*>(character)->SetGameData(&data);
    CharacterManager::ApplyNpcPlayerStatus(character, status);
    // The order is not plain: bytes 10 and 11 change places, so attribute 2 is 11 and attribute 3
    // is 10.
    const zk_int16 stats[] = {8, 9, 11, 10, 12, 13, 14, 15, 16, 17, 18};
    for (zk_int32 i = 0; i < PlayerGameData::kAttributeCount; ++i) EXPECT_EQ(data.GetBaseAttribute(i), stats[i]) << i;
    // The level is the sum of the first nine stats less 53: 108 - 53 = 55. The last two, 17 and
    // 18, do not count towards it.
    EXPECT_EQ(data.GetLevel(), 8 + 9 + 11 + 10 + 12 + 13 + 14 + 15 + 16 - 53);
    EXPECT_EQ(data.GetAffiliation(), 3);
    // The progress was written while the character did not yet have affiliation 3, so it was not
    // kept. The affiliation itself was set right after.
    EXPECT_EQ(data.GetAffiliationCounter(3), 0);
    // Already of affiliation 3: the progress of level 2 is kept.
    CharacterManager::ApplyNpcPlayerStatus(character, status);
    EXPECT_EQ(data.GetAffiliationCounter(3), 20);
    // The game data is a local of this test, while the character lives until TearDown, so the link
    // is cut before the data goes out of scope.
    static_cast<PlayerCtrl*>(character)->SetGameData(nullptr);
}

// The status row's item list goes into the assembly's set: weapons, armour, ammunition and
// spells by equipment id; rings, items and gestures by item id (without item rows: id 0).
TEST_F(CreationTest, TheStatusRowsItemListFillsTheAssemblysSet) {
    Install({Row(10, 100, 2)}, {});
    PlayerCreateRequest local;
    local.characterId = 10;
    local.chrType = 1;
    CharacterCtrl* character = characters->CreatePlayerCharacter(local);
    ASSERT_NE(character, nullptr);
    ASSERT_NE(character->GetAppearance(), nullptr);
    ChrParamRow status(1, GetChrParamRequiredRowSize(ChrParamSlot::NpcPlayerStatusParam));
    // The offsets follow the order of the checks below: 120 fills slot 0, 108 slot 1, 132 slot 6,
    // 176 slot 15, 104 slot 39 and 148 slot 16. The scattered places catch a list read in
    // sequence.
    status.I32(120, 100000).I32(108, 100100).I32(132, 200000).I32(176, 400).I32(104, 3000).I32(148, 77);
    EquipSet set;
    set.Reset();
    EquipData equipment(&set);
    // The character's own equipment is put back at the end. The set and the data wrapped around it
    // are locals here and must not stay attached to a character that outlives them.
    EquipData* own = character->GetEquipData();
    character->SetEquipData(&equipment);
    // A precondition, not a result: the row is applied to a character that has game data, unlike
    // the first half of the status row test.
    ASSERT_NE(static_cast<PlayerCtrl*>(character)->GetGameData(), nullptr);
    CharacterManager::ApplyNpcPlayerStatus(character, status.data.data());
    EXPECT_EQ(set.GetSlotParamId(0), 100000);
    EXPECT_EQ(set.GetSlotParamId(1), 100100);
    EXPECT_EQ(set.GetSlotParamId(6), 200000);
    EXPECT_EQ(set.GetSlotParamId(15), 400);
    EXPECT_EQ(set.GetEntry(15).quantity, 1);
    EXPECT_EQ(set.GetSlotParamId(39), 3000);
    // An item goes in by reference, so its id of 77 shows in the entry, while the slot's parameter
    // id is looked up through the item's row and stays 0.
    EXPECT_EQ(set.GetEntry(16).ref.itemId, 77u);
    EXPECT_EQ(set.GetSlotParamId(16), 0);
    EXPECT_TRUE(set.IsDirty());
    character->SetEquipData(own);
}

// The player's appearance row: class value, stats, criminal state, the affiliation before its
// progress, and the item sets into the inventory.
TEST_F(CreationTest, TheAppearanceRowGivesThePlayerItsStatusAndItsItemSets) {
    ChrParamRow vow(3, 6);
    vow.Put(0, "\x0A\x00\x14\x00\x1E\x00", 6);
    ASSERT_TRUE(tables->Install(ChrParamSlot::VowParam, ZKTest::WriteChrParamTable({vow})));
    ChrParamRow criminal(0, 10);
    criminal.U8(7, 10).U8(8, 40);
    ASSERT_TRUE(
        tables->Install(ChrParamSlot::CriminalAndDeceasedParam, ZKTest::WriteChrParamTable({criminal})));
    // Criminal bytes 0-3 in rows 1-4; row 1 names item sets 500, none and 700. Rows 1 and 3 show
    // the assembly; rows 1-4 name body-scale rows 5-8, of which only 5 and 7 exist.
    std::vector<ChrParamRow> appearance;
    // Builds rows 1 to 4, which differ in bytes 0 to 2 only. Whatever changes between the passes
    // below therefore comes from the display byte, the criminal code or the body-scale id.
    for (zk_uint8 code = 0; code < 4; ++code) {
        ChrParamRow row(1u + code, GetChrParamRequiredRowSize(ChrParamSlot::PlayerStatusParam));
        row.U8(0, code % 2 == 0 ? 2 : 0).U8(1, code).U8(2, 5 + code).U8(3, 3).U8(4, 1).I32(8, 7);
        // Eleven stats of two bytes each, from offset 12 to 33. Each must read as 256, a value no
        // single byte can hold, so this row's stats are seen to be wider than the status row's.
        for (zk_int32 i = 0; i < 11; ++i) row.Put(12 + 2 * i, "\x00\x01", 2);
        row.I32(36, 500).I32(40, 0).I32(44, 700);
        appearance.push_back(row);
    }
    ASSERT_TRUE(tables->Install(ChrParamSlot::PlayerStatusParam, ZKTest::WriteChrParamTable(appearance)));
    // A row of 160 bytes holds twenty pairs of item id and count, eight bytes a pair. Pairs not
    // given here stay as the row was created.
    auto items = [](zk_uint32 id, std::vector<std::pair<zk_int32, zk_int32>> pairs) {
        ChrParamRow row(id, 160);
        for (zk_size_t i = 0; i < pairs.size(); ++i)
            row.I32(8 * i, pairs[i].first).I32(8 * i + 4, pairs[i].second);
        return row;
    };
    // Row 510 is past set 500's ten rows; set 700 skips pairs without a positive id or a count.
    ASSERT_TRUE(tables->Install(
        ChrParamSlot::PlayerStatusItemParam,
        ZKTest::WriteChrParamTable({items(500, {{1, 2}}), items(503, {{3, 4}, {5, 6}}), items(509, {{7, 1}}),
                                    items(510, {{99, 1}}), items(700, {{0, 5}, {-4, 1}, {8, 0}, {9, -1}})})));
    // Five floats rising by one: a first value of 0.5 ends at 4.5 and one of 2.0 at 6.0. These are
    // exact in binary, so the checks below can use plain equality.
    auto scale = [](zk_uint32 id, zk_float32 first) {
        ChrParamRow row(id, 20);
        for (zk_int32 i = 0; i < 5; ++i) row.F32(4 * i, first + static_cast<zk_float32>(i));
        return row;
    };
    ASSERT_TRUE(tables->Install(ChrParamSlot::ChrEditParamBodyScale,
                                ZKTest::WriteChrParamTable({scale(5, 0.5f), scale(7, 2.0f)})));
    Install({Row(10, 100, 2)}, {});
    PlayerCreateRequest local;
    local.characterId = 10;
    local.chrType = 1;
    // Made before the first player, so that the inventory is ready when the item sets arrive. Item
    // 99 is listed too, although it must not be given, so its count of 0 can be put down to row
    // 510 staying unread.
    HeldItemsTestSupport::HeldItems held(game->GetGameDataManager(), {1, 3, 5, 7, 8, 9, 99});
    ASSERT_TRUE(held.IsReady());
    ItemInventory2* inventory = held.GetInventory();

    const zk_uint8 states[] = {0, 1, 12, 0};
    // Without its body-scale row the assembly keeps the values it had (none: 0, no scaling), but
    // takes the id.
    const zk_float32 firstScales[] = {0.5f, 0.0f, 2.0f, 0.0f};
    const zk_float32 lastScales[] = {4.5f, 0.0f, 6.0f, 0.0f};
    for (zk_int32 code = 0; code < 4; ++code) {
        SCOPED_TRACE(code);
        // The id is read while the player is being created, so it has to be set first. Ids 1 to 4
        // stand for codes 0 to 3.
        characters->SetPlayerAppearanceId(1 + code);
        CharacterCtrl* player = characters->CreatePlayerCharacter(local);
        ASSERT_NE(player, nullptr);
        // The row goes to the player's own game data; the item sets to the inventory.
        const PlayerGameData* own = static_cast<PlayerCtrl*>(player)->GetGameData();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->GetFlagByte(), states[code]);
        EXPECT_EQ(own->classValue, 7);
        // Index 10 is the last of the eleven stats, so a list that ended too soon would show here.
        EXPECT_EQ(own->GetBaseAttribute(10), 256);
        // Nine stats of 256 make 2304, and taking off 53 gives 2251.
        EXPECT_EQ(own->GetLevel(), 9 * 256 - 53);
        // Affiliation first, so its progress is kept.
        EXPECT_EQ(own->GetAffiliation(), 3);
        EXPECT_EQ(own->GetAffiliationCounter(3), 10);
        const ChrAsmCtrl* assembly = player->GetAppearance();
        ASSERT_NE(assembly, nullptr);
        EXPECT_EQ(assembly->displayFlag, code % 2 == 0 ? 1 : 0);
        // Code 0 names body-scale row 5, which exists, and gets 0.5. Code 1 names row 6, which
        // does not, and keeps 0, yet the type checked below is 6 all the same.
        EXPECT_EQ(assembly->GetBodyScale().GetValue(0), firstScales[code]);
        EXPECT_EQ(assembly->GetBodyScale().GetValue(4), lastScales[code]);
        EXPECT_EQ(assembly->GetBodyScale().GetType(), 5 + code);
        // The item sets go into the game's item inventory; a negative count takes nothing away.
        const zk_int32 counts[][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 1}, {8, 0}, {9, 0}, {99, 0}};
        for (const auto& pair : counts) EXPECT_EQ(inventory->CountHeld(pair[0], 3), pair[1]) << pair[0];
        Delete(player);
        // Every appearance row names the same item sets, so without this the next pass would add
        // to the counts and find four of item 1 instead of two.
        inventory->Reset();
    }

    // Without an appearance id nothing of it is taken.
    characters->SetPlayerAppearanceId(0);
    CharacterCtrl* plain = characters->CreatePlayerCharacter(local);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(inventory->GetEntryCount(), 0);
}

TEST_F(CreationTest, ANetPreviewLeavesThePhysicsWorldAndBecomesCachedHandle4) {
    Install({Row(100, 100, 2), Row(12, 0, 2)}, {});
    CharacterCtrl* preview =
        characters->CreateNetPreviewAt({1.0f, 2.0f, 3.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 0, 7);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(std::u16string(preview->GetName()), Wide("NetPreview_000100"));
    // A preview has its own types, 4 for a player body and 13 for any other, unlike the types the
    // ordinary creators give.
    EXPECT_EQ(preview->GetChrType(), 4);
    EXPECT_EQ(characters->GetPlayer(0), preview);
    EXPECT_EQ(characters->GetCachedHandle(CharacterManager::kLastNetPreviewHandle).GetCharacter(), preview);
    EXPECT_EQ(preview->GetStatusRecord()->requestCounters[74], 1);
    EXPECT_FALSE(preview->GetPhysicsCtrl()->GetProxy()->IsInWorld());

    NetPreviewRequest other;
    other.characterId = 12;
    CharacterCtrl* enemy = characters->CreateNetPreviewCharacter(other);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->GetChrType(), 13);
    // The second preview replaces the first in the cached handle, although the first is still
    // alive.
    EXPECT_EQ(characters->GetCachedHandle(CharacterManager::kLastNetPreviewHandle).GetCharacter(), enemy);
    EXPECT_FALSE(enemy->GetPhysicsCtrl()->GetProxy()->IsInWorld());

    // Any other creation stays in the physics world.
    CharacterCreateRequest plain;
    plain.characterId = 12;
    CharacterCtrl* character = characters->CreateCharacterEntity(plain);
    ASSERT_NE(character, nullptr);
    // This character comes from the same row 12 as the second preview, so it is the way of
    // creating it, not the row, that decides whether its body stays in the world.
    EXPECT_TRUE(character->GetPhysicsCtrl()->GetProxy()->IsInWorld());
}

TEST_F(CreationTest, AffiliationProgressIsTheVowRowsValueOfTheLevel) {
    ChrParamRow vow(3, 6);
    vow.Put(0, "\x0A\x00\x14\x00\xFF\x7F", 6);
    ASSERT_TRUE(tables->Install(ChrParamSlot::VowParam, ZKTest::WriteChrParamTable({vow})));
    // The row holds values for levels 1 to 3. Levels 0 and 4 lie on either side of them and must
    // give 0 instead of reading outside the row. 32767 is the largest signed 16-bit value and must
    // not turn negative.
    const zk_int32 expected[] = {0, 10, 20, 32767, 0};
    for (zk_int32 level = 0; level <= 4; ++level)
        EXPECT_EQ(VowProgressValue(characters, 3, level), expected[level]) << level;
    // Affiliation 4 has no row, and the last call has no manager to look one up. Both must answer
    // 0.
    EXPECT_EQ(VowProgressValue(characters, 4, 1), 0);
    EXPECT_EQ(VowProgressValue(nullptr, 3, 1), 0);
}

TEST_F(CreationTest, TheGenerateRowGivesTheAssemblyItsSourceAndItsTenEquipmentIds) {
    ChrParamRow generated(2000, 68), noGenerate(2001, 68), forcedOnly(2002, 68);
    generated.U8(0, 9).Put(4, "\xFF\xFF", 2).I32(16, 31).I32(20, 32).I32(24, 33);
    // The ten ids take offsets 28 to 67, which fill the 68-byte row exactly. They run from 101 to
    // 110, so each can be followed to its place.
    for (zk_int32 i = 0; i < 10; ++i) generated.I32(28 + 4 * i, 101 + i);
    // Byte 7 set on its own stops the assembly from being made. Row 2002 sets byte 8 as well, and
    // that brings the assembly back, but without equipment.
    noGenerate.U8(7, 1);
    forcedOnly.U8(7, 1).U8(8, 1);
    ASSERT_TRUE(tables->Install(ChrParamSlot::NPCGenerateParam,
                                ZKTest::WriteChrParamTable({generated, noGenerate, forcedOnly})));
    ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
    // Wraps the creator so that each case names only the id, the player-equipment flag and the
    // status row. The heap is the global one, and each assembly made must be given back to it by
    // the test.
    auto make = [&](zk_int32 id, zk_uint8 usePlayer, const void* status = nullptr) {
        ChrAsmCreateRequest request;
        request.characterId = id;
        request.usePlayerEquipment = usePlayer;
        request.valueA = 2;
        request.statusRow = status;
        return characters->CreateEquipmentAssembly(heap, nullptr, nullptr, request);
    };

    ChrAsmCtrl* assembly = make(2000, 0);
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(assembly->GetEquipData().GetAppearanceType(), 2);
    EXPECT_EQ(assembly->GetModel()->GetModelVariant(), 1);
    // The row's order is not the set's: the second id, 102, goes to position 2 and the fourth,
    // 104, to position 1, while the last four keep their places.
    const zk_int32 positions[] = {0, 2, 4, 1, 3, 5, 6, 7, 8, 9};
    for (zk_int32 i = 0; i < 10; ++i) EXPECT_EQ(assembly->GetEquipSet().GetMirrorId(positions[i]), 101 + i) << i;
    DeleteGameObject(heap, assembly);

    // No equipment from anywhere: no assembly. Forced by the row alone: kind 5, nothing put in.
    EXPECT_EQ(make(2001, 0), nullptr);
    EXPECT_EQ(make(5, 0), nullptr);
    assembly = make(2002, 0);
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(assembly->GetEquipData().GetAppearanceType(), 5);
    EXPECT_EQ(assembly->GetEquipSet().GetMirrorId(0), -1);
    DeleteGameObject(heap, assembly);
    // The player's equipment without rows: kind 4; a status row decides by its flag and value.
    assembly = make(5, 1);
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(assembly->GetEquipData().GetAppearanceType(), 4);
    DeleteGameObject(heap, assembly);
    // Byte 3 is the flag and bytes 4 and 5 the value. With the flag set the kind is 4; with it
    // clear, 0xFF in both value bytes gives 2 and a value of 5 gives 3.
    const zk_uint8 statusRows[3][8] = {{0, 0, 0, 1, 5, 0}, {0, 0, 0, 0, 0xFF, 0xFF}, {0, 0, 0, 0, 5, 0}};
    const zk_int32 kinds[] = {4, 2, 3};
    for (zk_int32 i = 0; i < 3; ++i) {
        assembly = make(2000, 1, statusRows[i]);
        ASSERT_NE(assembly, nullptr);
        EXPECT_EQ(assembly->GetEquipData().GetAppearanceType(), kinds[i]) << i;
        // Row 2000 has ten ids to offer, but with the player's equipment in use none of them is
        // put in, so the first position stays at -1.
        EXPECT_EQ(assembly->GetEquipSet().GetMirrorId(0), -1) << i;
        DeleteGameObject(heap, assembly);
    }
    // A failed initialisation frees the assembly.
    // A component that gets no memory fails the initialisation.
    GetGameObjectCreationControl().failCreation = {"ChrAsmModel"};
    EXPECT_EQ(make(2000, 0), nullptr);
    // Puts back the whole control, so that the refused model does not reach the tests that run
    // after this one.
    ResetGameObjectCreationControl();
}

// The generate row's ids are written before the character has its type; once it has it, a
// player-bodied character's empty armour is its bare armour and its weapons stay.
TEST_F(CreationTest, AGeneratedPlayerBodiedNpcWearsTheBareArmourOfItsType) {
    Install({Row(11, 100, 4)}, {});
    ChrParamRow generate(11, 68);
    // Only the first id is given; the other nine are -1, which leaves the armour places empty for
    // the bare armour to fill.
    for (zk_int32 i = 0; i < 10; ++i) generate.I32(28 + 4 * i, i == 0 ? 101 : -1);
    ASSERT_TRUE(tables->Install(ChrParamSlot::NPCGenerateParam, ZKTest::WriteChrParamTable({generate})));
    CharacterCreateRequest request;
    request.characterId = 11;
    CharacterCtrl* npc = Create(request);
    ASSERT_NE(npc, nullptr);
    ASSERT_NE(npc->GetAppearance(), nullptr);
    const EquipSet& set = npc->GetAppearance()->GetEquipSet();
    // The weapon from the row must survive the filling of the empty armour places, which the loop
    // below checks for all four as base id plus index.
    EXPECT_EQ(set.GetSlotParamId(0), 101);
    for (zk_int32 i = 0; i < 4; ++i) EXPECT_EQ(set.GetSlotParamId(kEquipSlotArmour + i), kEquipBareArmourBaseId + i) << i;
    Delete(npc);
}

// The functions checked here are static and need no game, so this is a plain TEST. The phantom
// table is still shared, which is why it is cleared before and after its use.
TEST(CharacterTeamTypeTest, TeamTypesFollowTheRoleThePhantomRowAndTheFlag) {
    GetChrPhantomTypeTable().Clear();
    zk_uint8 row[ChrPhantomTypeTable::kRowSize] = {};
    // One buffer serves all three rows. Rows 1 and 2 are stored while the flag and team bytes are
    // still zero, so their class codes 3 and 5 decide alone: with type 7 they give teams 19 and
    // 20.
    row[0] = 3;
    GetChrPhantomTypeTable().SetRow(1, row);
    row[0] = 5;
    GetChrPhantomTypeTable().SetRow(2, row);
    // Row 4 is the opposite case: class code 0 with the flag set and a team of its own. That 42
    // wins whatever the type or the boolean flag, as types 14 and 0 show.
    row[0] = 0;
    row[1] = 1;
    row[6] = 42;
    GetChrPhantomTypeTable().SetRow(4, row);
    struct Case {
        zk_int32 classValue;
        zk_int8 type;
        zk_uint8 phantom;
        bool flag;
        zk_uint8 team;
    };
    // Types 7 (role 3), 14 (role 4), 15 (role 5), 0 (role 4) and 1 (role 0).
    const Case cases[] = {
        {1, 7, 1, false, 19},   {1, 7, 2, false, 20},  {2, 7, 0, false, 18},  {1, 7, 0, false, 17},
        {1, 14, 4, true, 42},   {1, 0, 4, false, 42},  {1, 1, 0, false, 0},   {1, 0, 0, false, 22},
        {1, 14, 0, true, 23},   {4, 14, 0, false, 24}, {1, 14, 0, false, 22}, {1, 15, 0, false, 22},
        {1, 14, 25, false, 22},
    };
    // The case with phantom 25 lies past the rows set here and must give 22, the same as type 14
    // with no phantom at all.
    for (const Case& c : cases)
        EXPECT_EQ(CharacterManager::ComputeTeamType(c.classValue, c.type, c.phantom, c.flag), c.team)
            << c.classValue << " " << static_cast<int>(c.type) << " " << static_cast<int>(c.phantom);
    GetChrPhantomTypeTable().Clear();

    zk_uint8 classRow[80] = {};
    // The class byte at offset 72 is not the class itself: 0, 1, 2 and 3 become 1, 2, 4 and 3, and
    // 4 also becomes 3.
    const zk_int32 classes[] = {1, 2, 4, 3, 3};
    for (zk_uint8 value = 0; value < 5; ++value) {
        classRow[72] = value;
        EXPECT_EQ(CharacterManager::ClassFromRow(classRow), classes[value]) << static_cast<int>(value);
    }
    // The two digits above the lower six: 123456789 / 1000000 is 123, and its remainder by 100 is
    // 23. Integer division truncates towards zero, so a negative id gives the same digits with a
    // minus sign, and an id below one million gives 0.
    EXPECT_EQ(CharacterManager::IdMillionsDigits(123456789), 23);
    EXPECT_EQ(CharacterManager::IdMillionsDigits(-123456789), -23);
    EXPECT_EQ(CharacterManager::IdMillionsDigits(999999), 0);
}

}  // namespace CharacterCreationTest
