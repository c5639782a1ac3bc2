// The status card's preview characters in the game: the character manager's menu previews held
// by handle, another player's looks only on a preview of its own, and deletion through the manager.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/Core/Manager/ModelWorldTest.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmAppearanceBlock.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoGameSources.h"

namespace FeStatusInfoGamePreviewTest {

using ZKTest::ChrParamRow;

class FeStatusInfoGamePreviewWorldTest : public ChrParamTableTestSupport::ModelWorldTest {
protected:
    void SetUp() override {
        ModelWorldTest::SetUp();
        if (HasFatalFailure()) return;
        AppFlverModelData* model = LoadModel("c0100");
        ASSERT_NE(model, nullptr);
        // The resident character (100) and the player's body (10), both with the loaded model.
        std::vector<ChrParamRow> rows;
        for (zk_uint32 id : {100u, 10u}) {
            ChrParamRow row(id, ZKTest::kChrMainRowSize);
            row.I32(0, 1).I32(8, 100).I32(16, 2).I32(20, -1).I32(32, 4).F32(44, 400.0f);
            rows.push_back(row);
        }
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrParam, ZKTest::WriteChrParamTable(rows)));
        ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyParam, ZKTest::WriteChrParamTable({})));
        for (const ChrParamRow& row : rows) {
            const zk_int32 id = static_cast<zk_int32>(row.id);
            characters->GetResourceList()->AddEntry(id, 1, 1, id, nullptr, 0, 0, false);
            characters->GetResourceList()->FindEntry(id)->modelData = model;
        }
        PlayerCreateRequest request;
        request.characterId = 10;
        request.chrType = 1;
        player = characters->CreatePlayerCharacter(request);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(player->GetAppearance(), nullptr);
    }
    void Flush() {
        characters->ProcessPendingDeletes();
        characters->ProcessPendingDeletes();
    }
    static ChrAsmCtrl* AssemblyOf(const FeStatusInfoGamePreview* preview) {
        CharacterCtrlBase* character = preview != nullptr ? preview->GetHandle().GetCharacter() : nullptr;
        return character != nullptr ? character->GetAppearance() : nullptr;
    }

    CharacterCtrl* player = nullptr;
};

TEST_F(FeStatusInfoGamePreviewWorldTest, APreviewIsHeldUntilDeletedAndTakesAnotherPlayersLooksOnlyOnItsOwnAssembly) {
    FeStatusInfoGameSources sources;
    zk_uint8 playerLooks[ChrAsmAppearanceBlock::kSize];
    player->GetAppearance()->GetAppearance(playerLooks);

    // Preview 0 of the local player's card: a copy wearing the player's assembly, answered again
    // while it exists.
    auto* own = static_cast<FeStatusInfoGamePreview*>(sources.GetPreview(0, 2, 256, 364));
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->HasController());
    EXPECT_EQ(sources.GetPreview(0, 2, 256, 364), own);
    EXPECT_EQ(own->GetHandle().GetCharacter(), characters->GetCachedHandle(0).GetCharacter());
    EXPECT_EQ(own->GetPicture(), nullptr);
    zk_uint8 strange[160];
    for (zk_uint8& b : strange) b = 0x5A;
    own->ApplyAppearance(strange, 0x1234);
    zk_uint8 after[ChrAsmAppearanceBlock::kSize];
    player->GetAppearance()->GetAppearance(after);
    EXPECT_TRUE(std::equal(after, after + ChrAsmAppearanceBlock::kSize, playerLooks)) << "the player's looks stay";

    // Preview 0 of another player's card (type 4): an assembly of its own takes the block and the
    // word's low half, and wears the record's items by slot.
    const ChrHandle ownHandle = own->GetHandle();
    auto* other = static_cast<FeStatusInfoGamePreview*>(sources.GetPreview(0, 4, 256, 364));
    ASSERT_NE(other, nullptr);
    Flush();
    EXPECT_EQ(ownHandle.GetCharacter(), nullptr) << "rebinding the number gave the old figure back";
    ASSERT_TRUE(other->Resolves());
    ChrAsmCtrl* assembly = AssemblyOf(other);
    ASSERT_NE(assembly, nullptr);
    ASSERT_FALSE(assembly->IsShared());
    other->ApplyAppearance(strange, 0xBEEF1234u);
    zk_uint8 taken[ChrAsmAppearanceBlock::kSize];
    assembly->GetAppearance(taken);
    EXPECT_EQ(taken[10], 0x5A);
    EXPECT_EQ(taken[159], 0x5A);
    EXPECT_EQ(taken[160], 0x34);
    EXPECT_EQ(taken[161], 0x12);
    player->GetAppearance()->GetAppearance(after);
    EXPECT_TRUE(std::equal(after, after + ChrAsmAppearanceBlock::kSize, playerLooks));
    const zk_size_t applied = assembly->appliedEquipment.size();
    other->SetEquipment(6, 0);
    for (zk_int32 outside : {-1, 52}) other->SetEquipment(outside, 0);
    ASSERT_EQ(assembly->appliedEquipment.size(), applied + 1);
    EXPECT_EQ(assembly->appliedEquipment.back().first, 6);
    EXPECT_EQ(assembly->appliedEquipment.back().second.kind, GetEquipSlotInfo(6).itemType);

    // Deleting goes through the manager: the cached preview is gone, and the next request makes a
    // new one.
    const ChrHandle deleted = other->GetHandle();
    sources.DeletePreview(0);
    Flush();
    EXPECT_EQ(deleted.GetCharacter(), nullptr);
    EXPECT_TRUE(characters->GetCachedHandle(2).IsEmpty());
    sources.DeletePreview(0);  // nothing held: nothing happens
    auto* again = static_cast<FeStatusInfoGamePreview*>(sources.GetPreview(0, 4, 256, 364));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Resolves());
    EXPECT_FALSE(again->GetHandle().Equals(deleted));
    sources.DeletePreview(0);
    Flush();
}

}  // namespace FeStatusInfoGamePreviewTest
