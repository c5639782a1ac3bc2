// The display ghosts of the summon-sign previews: the character manager's two creators and its
// count of live display characters, and the online preview's game side that goes through them.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/Online/NetSvrGamePreviewChr.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace CharacterDisplayGhostTest {

using ZKTest::ChrParamRow;

// Each test gets a running game, with parameter rows and resource entries for ids 100 and 2000 put
// in place first. The game and manager pointers are borrowed; only the table installer is owned
// here.
class DisplayGhostTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        ResetChrStandInControl();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        characters = game->GetCharacterManager();
        ASSERT_NE(characters, nullptr);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        // The resident player body and an enemy row for the non-player ghost.
        const std::vector<ChrParamRow> players = {Row(100, 100, 2)};
        // Id 2000 belongs in this table because the manager looks up ids below 1000 in ChrParam
        // and ids from 1000 to 999999 in EnemyParam.
        const std::vector<ChrParamRow> enemies = {Row(2000, 0, 2)};
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrParam, ZKTest::WriteChrParamTable(players)));
        ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyParam, ZKTest::WriteChrParamTable(enemies)));
        for (zk_int32 id : {100, 2000}) characters->GetResourceList()->AddEntry(id, 1, 1, id, nullptr, 0, 0, false);
    }
    void TearDown() override {
        // Characters go first, while their parameter tables are still installed. The installer
        // goes next, before the base TearDown, because it works on the game's character manager.
        characters->FinalizeAll();
        characters->ClearLists();
        tables.reset();
        ResetChrStandInControl();
        GameTest::TearDown();
    }
    static ChrParamRow Row(zk_uint32 id, zk_int32 body, zk_int32 kind) {
        ChrParamRow row(id, ZKTest::kChrMainRowSize);
        // The first argument of each write is a byte offset into the row, so Row(100, 100, 2)
        // stores 100 at byte 8 and 2 at byte 16.
        row.I32(0, 1).I32(8, body).I32(16, kind).I32(32, 4).F32(44, 400.0f);
        return row;
    }
    // Deletion is deferred: the request is followed by two passes over the pending deletes, and
    // callers check the count only after both. The pointer must not be used afterwards.
    void Delete(CharacterCtrlBase* character) {
        characters->DeleteCharacter(character);
        characters->ProcessPendingDeletes();
        characters->ProcessPendingDeletes();
    }

    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
};

TEST_F(DisplayGhostTest, DisplayCharactersCountWhileTheyLive) {
    EXPECT_EQ(characters->GetDisplayCharacterCount(), 0);
    CharacterCtrl* ghost = characters->CreateDisplayGhost({1.0f, 2.0f, 3.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 2, 1.5f);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->GetCreationValues().phantomType, 2);
    NpcDisplayGhostRequest npc;
    // Must match the enemy row and resource entry installed by SetUp.
    npc.characterId = 2000;
    CharacterCtrl* other = characters->CreateNpcDisplayGhost(npc);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetParamId(), 2000);
    EXPECT_EQ(characters->GetDisplayCharacterCount(), 2);
    // Characters made otherwise are not display characters.
    ASSERT_NE(characters->CreateNetPreviewAt({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 0, 0), nullptr);
    EXPECT_EQ(characters->GetDisplayCharacterCount(), 2);

    Delete(ghost);
    // Two ghosts minus the deleted one leaves the non-player ghost.
    EXPECT_EQ(characters->GetDisplayCharacterCount(), 1);
    npc.characterId = 4242;  // no row
    EXPECT_EQ(characters->CreateNpcDisplayGhost(npc), nullptr);
    // A failed creation must leave the count as it was.
    EXPECT_EQ(characters->GetDisplayCharacterCount(), 1);
}

TEST_F(DisplayGhostTest, ThePreviewGameSideMakesFindsAndRemovesDisplayGhosts) {
    NetSvrGamePreviewChr& side = NetSvrGamePreviewChr::Instance();
    ASSERT_TRUE(side.HasCharacterManager());
    EXPECT_FALSE(side.IsDemoPlaying());
    const zk_float32 position[3] = {1.0f, 0.0f, 2.0f};
    const zk_float32 rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    CharacterCtrl* ghost = side.CreateDisplayGhost(position, rotation, 0, 1.5f);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(side.CountDisplayCharacters(), 1);
    // The reference is kept as a plain number so that the lookup can be repeated once the ghost is
    // gone.
    const zk_uint32 reference = side.ReferenceOf(ghost);
    ASSERT_NE(reference, 0u);
    EXPECT_EQ(side.FindCharacter(reference), ghost);
    side.SetModelVisible(ghost, false);
    EXPECT_FALSE(ghost->IsVisible());
    // A null block is refused even when the stated size is right.
    EXPECT_FALSE(side.ReadAppearance(ghost, nullptr, 208));
    // The appearance block is the equipment id block: id 777 at slot 6; a short block is refused.
    zk_uint8 block[208] = {};
    // Slot 6 of four-byte ids starts at byte 24, and the low byte comes first: 0x09 + 0x03 * 256 =
    // 777.
    block[24] = 0x09;
    block[25] = 0x03;
    ASSERT_NE(ghost->GetAppearance(), nullptr);
    // One byte short of the 208-byte block.
    EXPECT_FALSE(side.ReadAppearance(ghost, block, 207));
    EXPECT_TRUE(side.ReadAppearance(ghost, block, sizeof block));
    EXPECT_EQ(ghost->GetAppearance()->GetEquipSet().GetMirrorId(6), 777);
    const zk_uint8 dirtyBefore = ghost->GetAppearance()->displayFlag;
    // Passes whichever of 0 and 1 differs from the current value, so the next check can't succeed
    // without a real change.
    side.SetDisplayFlag(ghost, dirtyBefore == 0 ? 1 : 0);
    EXPECT_NE(ghost->GetAppearance()->displayFlag, dirtyBefore);
    EXPECT_TRUE(ghost->GetAppearance()->GetEquipSet().IsDirty());

    side.DeleteCharacter(ghost);
    characters->ProcessPendingDeletes();
    characters->ProcessPendingDeletes();
    // Looks up by the saved number, since the ghost pointer is no longer valid to follow.
    EXPECT_EQ(side.FindCharacter(reference), nullptr);
    EXPECT_EQ(side.CountDisplayCharacters(), 0);
}

}  // namespace CharacterDisplayGhostTest
