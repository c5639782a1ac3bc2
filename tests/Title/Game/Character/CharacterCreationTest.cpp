// The character manager's creators: the kind a row and a phantom type make (name, type, slot),
// the team types, the class from the row, and the failures that leave nothing behind (no row, no
// resource entry, no player slot, a failed initialisation, a refused registration).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/App/GameManagerImp.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Game/Character/CharacterManager.h"
#include "Title/Source/Game/Character/CharacterResourceList.h"
#include "Title/Source/Game/Character/ChrCreateRequests.h"
#include "Title/Source/Game/Character/ChrManagerStandIns.h"
#include "Title/Source/Game/Character/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/ChrStatusRecord.h"

namespace CharacterCreationTest {

using ZKTest::ChrParamRow;

// Widens one char to one UTF-16 unit, which is right for ASCII names only: a multi-byte character
// would come out as several units. The loop stops at the terminator, so text must not be null.
std::u16string Wide(const char* text) {
    std::u16string out;
    for (const char* at = text; *at != 0; ++at) out.push_back(static_cast<char16_t>(*at));
    return out;
}

class CreationTest : public GameTestSupport::GameTest {
protected:
    // The order matters: the modules are registered before the game starts, the character manager
    // is read once CreatePlay has run, and the table installer comes last because it takes that
    // manager.
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        ResetChrStandInControl();
        GetChrPhantomTypeTable().Clear();
        game = Start(0xFFC01FF7);
        ASSERT_NE(game, nullptr);
        game->CreatePlay(GameTestSupport::Frame(0.0f));
        characters = game->GetCharacterManager();
        ASSERT_NE(characters, nullptr);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
    }
    // Runs against the order of SetUp: the characters are finalised and the lists emptied while
    // the parameter tables are still installed, and the base class takes the game down last.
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
        // Bytes 0, 32 and 44 are the same for every row; the tests vary only the body, the kind
        // and the class byte. The row is returned by value, so a caller can still write more
        // fields, as the status test does at byte 20.
        ChrParamRow row(id, ZKTest::kChrMainRowSize);
        row.I32(0, 1).I32(8, body).I32(16, kind).I32(32, 4).F32(44, 400.0f).U8(72, classByte);
        return row;
    }
    // Player rows go to ChrParam and enemy rows to EnemyParam, so the table a test puts an id in
    // decides how the id is found. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void Install(const std::vector<ChrParamRow>& players, const std::vector<ChrParamRow>& enemies) {
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrParam, ZKTest::WriteChrParamTable(players)));
        ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyParam, ZKTest::WriteChrParamTable(enemies)));
        // Each row also gets a resource entry under its own id, because a row without an entry
        // cannot be created. The failure test releases one of these entries to show it.
        for (const auto* rows : {&players, &enemies})
            for (const ChrParamRow& row : *rows)
                characters->GetResourceList()->AddEntry(static_cast<zk_int32>(row.id), 1, 1,
                                                        static_cast<zk_int32>(row.id), nullptr, 0, 0, false);
    }
    // Writes only the three bytes the creators are tested on: the class code at 0, the flag at 1
    // and the team at 6. The rest of the row stays zero.
    static void SetPhantom(zk_int32 index, zk_uint8 classCode, zk_uint8 flag, zk_uint8 team) {
        zk_uint8 row[ChrPhantomTypeTable::kRowSize] = {};
        row[0] = classCode;
        row[1] = flag;
        row[6] = team;
        GetChrPhantomTypeTable().SetRow(index, row);
    }
    // An unchecked downcast, good only for handles of characters made by the manager. A null
    // character stays null through the cast, so the callers assert on the result.
    CharacterCtrl* Character(GameEntityHandle handle) const {
        return static_cast<CharacterCtrl*>(handle.GetCharacter());
    }

    // The fixture deletes neither of these two pointers itself; it owns only the table installer.
    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
};

// Creates one character per case and checks name, type and slot together. Phantom row 3 has its
// flag byte set, which is what turns id 10 and id 2002 into NpcPhantom characters. Player ids are
// printed with six digits and enemy ids with four.
TEST_F(CreationTest, TheRowAndPhantomTypeChooseTheNameTypeAndSlot) {
    SetPhantom(3, 0, 1, 9);
    Install({Row(10, 100, 2), Row(11, 100, 4), Row(12, 100, 0)},
            {Row(2000, 0, 0), Row(2001, 0, 3), Row(2002, 0, 2), Row(2003, 0, 4), Row(2004, 0, 2)});
    // The inputs are the id, the phantom index and the online state; the rest is expected.
    // playerSlot says whether the new character must be found in player slot 0.
    struct Case {
        zk_int32 id;
        zk_uint8 phantomType;
        bool online;
        const char* name;
        zk_int8 type;
        bool playerSlot;
    };
    // Read with the rows above: id 11 has kind 4, so it is named Npc and its type is 7 offline and
    // 8 online, and enemy 2003 of the same kind goes from 10 to 11. Id 2001 has kind 3 and stays a
    // Boss of type 15 even with phantom 3. Kind 0 gives a Dummy among the enemies, but a plain
    // c000012 for the player-bodied id 12.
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
        // Set before the creation, since the type is chosen there: the same request for id 11
        // gives 7 or 8 by this flag alone.
        game->GetNetBasicManager()->localPlayerOnline = c.online;
        CharacterCreateRequest request;
        request.characterId = c.id;
        request.phantomType = c.phantomType;
        GameEntityHandle out;
        const GameEntityHandle handle = characters->CreateCharacter(out, request);
        // The creator hands the handle back twice, as the result and through out, and the two must
        // agree.
        EXPECT_EQ(handle, out);
        CharacterCtrl* character = Character(handle);
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(std::u16string(character->GetName()), Wide(c.name));
        EXPECT_EQ(character->GetChrType(), c.type);
        EXPECT_EQ(character->GetParamId(), c.id);
        // Compares both ways: a character that should have no player slot fails the test if it
        // turns up in slot 0.
        EXPECT_EQ(characters->GetPlayer(0) == character, c.playerSlot);
        // The character is deleted and the pending deletes are run twice before the next case,
        // because ids 11, 2003 and 2004 come up again and slot 0 is checked anew each time.
        characters->DeleteCharacter(character);
        characters->ProcessPendingDeletes();
        characters->ProcessPendingDeletes();
    }
}

// Runs two rows with and without a player slot, four creations in all. The status is applied only
// when both conditions hold: the row names a status row and the request asks for a player slot.
TEST_F(CreationTest, APlayerBodiedCharacterInAPlayerSlotTakesItsStatusRowsLoad) {
    SetPhantom(3, 0, 1, 9);
    ChrParamRow status(2, 0x1C);
    // The load is stored as a percentage: 40 at byte 20 of the status row must come out as a load
    // fraction of 0.4.
    status.F32(20, 40.0f);
    ASSERT_TRUE(tables->Install(ChrParamSlot::NpcPlayerStatusParam, ZKTest::WriteChrParamTable({status})));
    ChrParamRow withStatus = Row(10, 100, 2);
    // Byte 20 of the character row holds the id of its status row, here the row 2 installed above.
    // The -1 in the other row names none.
    withStatus.I32(20, 2);
    ChrParamRow withoutStatus = Row(11, 100, 2);
    withoutStatus.I32(20, -1);
    Install({withStatus, withoutStatus}, {});
    for (zk_int32 id : {10, 11}) {
        for (zk_uint8 usePlayerSlot : {0, 1}) {
            CharacterCreateRequest request;
            request.characterId = id;
            request.usePlayerSlot = usePlayerSlot;
            CharacterCtrl* character = characters->CreateCharacterEntity(request);
            ASSERT_NE(character, nullptr);
            ChrAttributeRecord* attributes = character->GetAttributeRecord();
            ASSERT_NE(attributes, nullptr);
            // Only id 10 in a player slot gets 0.4. Id 10 without the slot and id 11 in either
            // case keep a fraction of 0.
            const bool applied = id == 10 && usePlayerSlot == 1;
            EXPECT_FLOAT_EQ(attributes->loadFraction, applied ? 0.4f : 0.0f)
                << id << " " << int(usePlayerSlot);
        }
    }
    // There is no result to compare: the call passes when null arguments are simply ignored.
    CharacterManager::ApplyNpcPlayerStatus(nullptr, nullptr);
}

// Each failure is set up so that one cause is at work, and the manager's counts are then read to
// see that nothing of the attempt remains.
TEST_F(CreationTest, FailuresGiveTheNullHandleAndLeaveNothingRegistered) {
    Install({Row(10, 100, 2)}, {Row(2000, 0, 2)});
    // No row, an id past the range, no resource entry.
    characters->GetResourceList()->AddEntry(2500, 1, 1, 2500, nullptr, 0, 0, false);
    // Id 2500 has a resource entry but no row, so the entry alone is not enough. Ids 1000000 and
    // -1 lie outside the range at either end, and 5 has neither row nor entry.
    for (zk_int32 id : {5, 1000000, -1, 2500}) {
        CharacterCreateRequest request;
        request.characterId = id;
        // The creator must leave out empty as well as return an empty handle, so a caller may test
        // either one.
        GameEntityHandle out = GameEntityHandle::FromEntity(nullptr);
        EXPECT_TRUE(characters->CreateCharacter(out, request).IsEmpty()) << id;
        EXPECT_TRUE(out.IsEmpty()) << id;
    }
    // Id 2000 keeps its row and loses only its entry, the opposite of id 2500 above.
    characters->GetResourceList()->ReleaseEntry(2000);
    CharacterCreateRequest enemy;
    enemy.characterId = 2000;
    GameEntityHandle out;
    EXPECT_TRUE(characters->CreateCharacter(out, enemy).IsEmpty());
    // Five attempts have failed by now, and none may have left a registered character.
    EXPECT_EQ(characters->GetRegisteredCount(), 0);

    // Four player-bodied network players fill the player slots; a fifth finds none.
    NetworkPlayerCreateRequest player;
    player.characterId = 10;
    player.chrType = 2;
    for (zk_int32 i = 0; i < 4; ++i)
        EXPECT_NE(characters->CreateNetworkPlayerCharacter(player), nullptr) << i;
    EXPECT_EQ(characters->GetPlayerCount(), 4);
    // Read after the fourth success and before the refused fifth: a creation that finds no free
    // slot must not use up a serial number.
    const zk_uint32 serial = characters->GetNextSerial();
    EXPECT_EQ(characters->CreateNetworkPlayerCharacter(player), nullptr);
    EXPECT_EQ(characters->GetRegisteredCount(), 4);
    EXPECT_EQ(characters->GetNextSerial(), serial);
}

// Three creations from the same row 10 differ only in type and creator, so the name prefix follows
// the role and not the row. A fourth is then made to fail part of the way through.
TEST_F(CreationTest, NetworkPlayersAreNamedByRoleAndAFailedSetUpIsDestroyed) {
    Install({Row(10, 100, 2)}, {});
    NetworkPlayerCreateRequest ghost;
    ghost.characterId = 10;
    ghost.chrType = 3;
    CharacterCtrl* character = characters->CreateNetworkPlayerCharacter(ghost);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(std::u16string(character->GetName()), Wide("GhostPlayer_000010"));
    // Copies the ghost request and changes the type alone: 3 gives GhostPlayer, 2 gives
    // NetworkPlayer.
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

    // Taken while three living characters use entry 10. The failed creation must bring the count
    // back to this value, or the entry would keep a user that no longer exists.
    const zk_int32 entryUsers = characters->GetResourceList()->FindEntry(10)->usageCount;
    // Makes the creation of the operator fail, so the request that succeeded a few lines above now
    // returns null. The player count must stay at 3.
    GetGameStandInControl().failCreation = {"ChrNullOperator"};
    EXPECT_EQ(characters->CreatePlayerCharacter(local), nullptr);
    EXPECT_EQ(characters->GetPlayerCount(), 3);
    EXPECT_EQ(characters->GetResourceList()->FindEntry(10)->usageCount, entryUsers);
}

// Makes a preview of each body kind, then an ordinary character from the same row, so that the
// difference in physics can only come from the way it was created.
TEST_F(CreationTest, ANetPreviewLeavesThePhysicsWorldAndBecomesCachedHandle4) {
    Install({Row(100, 100, 2), Row(12, 0, 2)}, {});
    // The call names no character id. With these arguments the preview is character 100, which is
    // why row 100 has to be installed.
    CharacterCtrl* preview =
        characters->CreateNetPreviewAt({1.0f, 2.0f, 3.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 0, 7);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(std::u16string(preview->GetName()), Wide("NetPreview_000100"));
    // A player-bodied preview has type 4 and takes player slot 0; the one from row 12, with body
    // value 0, has type 13.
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
    // The cached handle follows the latest preview: it held the first one above and now holds this
    // one, though both still exist.
    EXPECT_EQ(characters->GetCachedHandle(CharacterManager::kLastNetPreviewHandle).GetCharacter(), enemy);
    EXPECT_FALSE(enemy->GetPhysicsCtrl()->GetProxy()->IsInWorld());

    // Any other creation stays in the physics world.
    CharacterCreateRequest plain;
    // Same id 12 as the preview before it, so the row is not what keeps a character out of the
    // physics world.
    plain.characterId = 12;
    CharacterCtrl* character = characters->CreateCharacterEntity(plain);
    ASSERT_NE(character, nullptr);
    EXPECT_TRUE(character->GetPhysicsCtrl()->GetProxy()->IsInWorld());
}

// Reads one value per level from vow row 3. Levels count from 1: level 1 gives the first value,
// 10, and level 3 the last, 32767.
TEST_F(CreationTest, AffiliationProgressIsTheVowRowsValueOfTheLevel) {
    ChrParamRow vow(3, 6);
    // The length is passed because the data contains zero bytes, which would end it early if it
    // were read as a string.
    vow.Put(0, "\x0A\x00\x14\x00\xFF\x7F", 6);
    ASSERT_TRUE(tables->Install(ChrParamSlot::VowParam, ZKTest::WriteChrParamTable({vow})));
    // Indexed by level. Levels 0 and 4 lie on either side of the three stored values and give 0
    // instead of reading outside the row.
    const zk_int32 expected[] = {0, 10, 20, 32767, 0};
    for (zk_int32 level = 0; level <= 4; ++level)
        EXPECT_EQ(VowProgressValue(characters, 3, level), expected[level]) << level;
    // A vow without a row and a missing manager both give 0, so callers need no check of their
    // own.
    EXPECT_EQ(VowProgressValue(characters, 4, 1), 0);
    EXPECT_EQ(VowProgressValue(nullptr, 3, 1), 0);
}

// Goes through the sources an assembly can be built from and checks the kind recorded for each:
// the generate row, the force flag alone, the player's equipment and the three forms of a status
// row.
TEST_F(CreationTest, TheGenerateRowGivesTheAssemblyItsSourceAndItsTenEquipmentIds) {
    ChrParamRow generated(2000, 68), noGenerate(2001, 68), forcedOnly(2002, 68);
    generated.U8(0, 9).Put(4, "\xFF\xFF", 2).I32(16, 31).I32(20, 32).I32(24, 33);
    // Ten ids of four bytes from byte 28 on: 101 at 28 up to 110 at 64, which ends exactly at the
    // row size of 68.
    for (zk_int32 i = 0; i < 10; ++i) generated.I32(28 + 4 * i, 101 + i);
    // This row differs from the next only in byte 8. With byte 7 alone no assembly is made; with
    // byte 8 set as well, an empty one is.
    noGenerate.U8(7, 1);
    forcedOnly.U8(7, 1).U8(8, 1);
    ASSERT_TRUE(tables->Install(ChrParamSlot::NPCGenerateParam,
                                ZKTest::WriteChrParamTable({generated, noGenerate, forcedOnly})));
    ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
    // Builds a request from the three inputs that vary. The caller owns the assembly returned and
    // must delete it through the same heap.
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
    EXPECT_EQ(assembly->initRecord.sourceKind, 2);
    EXPECT_EQ(assembly->initRecord.face, 9);
    EXPECT_EQ(assembly->initRecord.hairAndColour[2], 33);
    EXPECT_TRUE(assembly->initRecord.variant);
    // The slot for each id in row order, which is not the slot order: the fourth id, 104, goes to
    // slot 1, and the second, 102, to slot 2.
    const zk_int32 positions[] = {0, 2, 4, 1, 3, 5, 6, 7, 8, 9};
    for (zk_int32 i = 0; i < 10; ++i) {
        EXPECT_EQ(assembly->equipSlots[positions[i]].itemId, 101 + i) << i;
        EXPECT_TRUE(assembly->equipSlots[positions[i]].initial) << i;
    }
    DeleteGameObject(heap, assembly);

    // No equipment from anywhere: no assembly. Forced by the row alone: kind 5, nothing put in.
    EXPECT_EQ(make(2001, 0), nullptr);
    // Id 5 has no generate row at all and ends like the row that switches generation off.
    EXPECT_EQ(make(5, 0), nullptr);
    assembly = make(2002, 0);
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(assembly->initRecord.sourceKind, 5);
    EXPECT_EQ(assembly->equipSlots[0].itemId, 0);
    DeleteGameObject(heap, assembly);
    // The player's equipment without rows: kind 4; a status row decides by its flag and value.
    assembly = make(5, 1);
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(assembly->initRecord.sourceKind, 4);
    DeleteGameObject(heap, assembly);
    // All three use character 2000 with the player's equipment, so the status row alone decides.
    // Byte 3 set gives kind 4; with it clear, 0xFF in bytes 4 and 5 gives kind 2 and the value 5
    // gives kind 3.
    const zk_uint8 statusRows[3][8] = {{0, 0, 0, 1, 5, 0}, {0, 0, 0, 0, 0xFF, 0xFF}, {0, 0, 0, 0, 5, 0}};
    const zk_int32 kinds[] = {4, 2, 3};
    for (zk_int32 i = 0; i < 3; ++i) {
        assembly = make(2000, 1, statusRows[i]);
        ASSERT_NE(assembly, nullptr);
        EXPECT_EQ(assembly->initRecord.sourceKind, kinds[i]) << i;
        // Row 2000 would put 101 here, so a 0 shows that its ids are not put in on this path, not
        // even for kind 2.
        EXPECT_EQ(assembly->equipSlots[0].itemId, 0) << i;
        DeleteGameObject(heap, assembly);
    }
    // A failed initialisation frees the assembly.
    GetChrStandInControl().failingSetups = {"ChrAsmCtrl"};
    // The same arguments gave an assembly earlier in this test, so the null comes from the failed
    // set-up alone.
    EXPECT_EQ(make(2000, 0), nullptr);
}

// The functions under test are static and need no running game, so there is no fixture; the test
// clears the global phantom table itself at both ends.
TEST(CharacterTeamTypeTest, TeamTypesFollowTheRoleThePhantomRowAndTheFlag) {
    GetChrPhantomTypeTable().Clear();
    // One array is changed and passed again for rows 1, 2 and 4, which works only if SetRow copies
    // it.
    zk_uint8 row[ChrPhantomTypeTable::kRowSize] = {};
    row[0] = 3;
    GetChrPhantomTypeTable().SetRow(1, row);
    row[0] = 5;
    GetChrPhantomTypeTable().SetRow(2, row);
    // Row 4 has its flag byte set and names team 42 itself, while rows 1 and 2 are told apart by
    // their class codes 3 and 5.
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
    // For type 7 and class 1, phantom row 1 gives 19, row 2 gives 20 and no row gives 17; class 2
    // gives 18. For type 14 the row's own team 42 wins over the flag, which gives 23 without a
    // row. Index 25 has no row and falls back to 22.
    for (const Case& c : cases)
        EXPECT_EQ(CharacterManager::ComputeTeamType(c.classValue, c.type, c.phantom, c.flag), c.team)
            << c.classValue << " " << static_cast<int>(c.type) << " " << static_cast<int>(c.phantom);
    GetChrPhantomTypeTable().Clear();

    zk_uint8 classRow[80] = {};
    // Indexed by the class byte at 72. The mapping is not in order: 2 gives class 4, and both 3
    // and 4 give class 3.
    const zk_int32 classes[] = {1, 2, 4, 3, 3};
    for (zk_uint8 value = 0; value < 5; ++value) {
        classRow[72] = value;
        EXPECT_EQ(CharacterManager::ClassFromRow(classRow), classes[value]) << static_cast<int>(value);
    }
    // Drops the last six digits and keeps two of what is left: 123456789 becomes 123, then 23. The
    // sign is kept, and an id below one million gives 0.
    EXPECT_EQ(CharacterManager::IdMillionsDigits(123456789), 23);
    EXPECT_EQ(CharacterManager::IdMillionsDigits(-123456789), -23);
    EXPECT_EQ(CharacterManager::IdMillionsDigits(999999), 0);
}

}  // namespace CharacterCreationTest
