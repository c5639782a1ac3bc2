// The preview set over the game in play: its characters are the character manager's menu
// previews of the local player, a candidate's looks stay off the player it copies, and finishing
// deletes every one of them.
#include <gtest/gtest.h>

#include "Title/Game/Character/Core/Manager/ModelWorldTest.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyModel.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingGamePreviewWorld.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPreview.h"

namespace FeCharaMakingGamePreviewWorldTest {

using ZKTest::ChrParamRow;

// Gives each test a local player, character 10, made by the character manager over one loaded
// model, so that the real preview world has somebody to copy. SetUp installs the parameter rows
// and the resource entries before it creates the player, and each step asserts what the next one
// dereferences. Settle carries out the deletes that a test has left pending.
class GamePreviewTest : public ChrParamTableTestSupport::ModelWorldTest {
protected:
    void SetUp() override {
        ModelWorldTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the set-up would go on with pointers that may not be there.
        if (HasFatalFailure()) return;
        AppFlverModelData* model = LoadModel("c0100");
        ASSERT_NE(model, nullptr);
        ChrParamRow resident(100, ZKTest::kChrMainRowSize);
        resident.I32(0, 1).I32(8, 100).I32(16, 2).I32(20, -1).I32(32, 4).F32(44, 400.0f);
        ChrParamRow player(10, ZKTest::kChrMainRowSize);
        player.I32(0, 1).I32(8, 100).I32(16, 2).I32(20, -1).I32(32, 4).F32(44, 400.0f);
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrParam, ZKTest::WriteChrParamTable({resident, player})));
        // Both ids point at the same model object, set on the entry directly.
        for (zk_int32 id : {100, 10}) {
            characters->GetResourceList()->AddEntry(id, 1, 1, id, nullptr, 0, 0, false);
            characters->GetResourceList()->FindEntry(id)->modelData = model;
        }
        PlayerCreateRequest request;
        request.characterId = 10;
        request.chrType = 1;
        localPlayer = characters->CreatePlayerCharacter(request);
        ASSERT_NE(localPlayer, nullptr);
        ASSERT_NE(localPlayer->GetAppearance(), nullptr);
    }
    void Settle() {
        characters->ProcessPendingDeletes();
        characters->ProcessPendingDeletes();
    }

    CharacterCtrl* localPlayer = nullptr;
};

TEST_F(GamePreviewTest, StartMakesSevenPreviewsAndFinishDeletesThemAll) {
    FeCharaMakingGamePreviewWorld world;
    FeCharaMakingPreview preview(&world);
    preview.Initialise();
    // Index 1 has no character, which is why the loop skips it: 0 and 2 to 7 make the seven.
    EXPECT_FALSE(preview.GetHandle(1).IsSet());
    for (zk_int32 i : {0, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(i);
        CharacterCtrlBase* character = preview.GetHandle(i).GetCharacter();
        ASSERT_NE(character, nullptr);
        EXPECT_TRUE(world.Exists(preview.GetHandle(i)));
        // The static_cast to ChrAsmCopyCtrl further down relies on this check having passed for
        // index 3.
        ASSERT_NE(dynamic_cast<ChrAsmCopyCtrl*>(character->GetAppearance()), nullptr) << "a copy of the player";
    }
    EXPECT_NE(preview.GetHandle(2).GetWord(), preview.GetHandle(3).GetWord()) << "each candidate its own";
    // The player's look is a generated face (type 4) that no face generation has built here.
    ASSERT_EQ(localPlayer->GetAppearance()->GetEquipData().GetAppearanceType(), 4);
    EXPECT_FALSE(preview.IsReadyToFinish());

    // A candidate with a face of its own takes its looks there; the player's block stays.
    zk_uint8 before[ChrAsmAppearanceBlock::kSize];
    localPlayer->GetAppearance()->GetAppearance(before);
    auto* candidate = static_cast<ChrAsmCopyCtrl*>(preview.GetHandle(3).GetCharacter()->GetAppearance());
    ASSERT_NE(candidate->GetCopyModel(), nullptr);
    // The comparison that follows is about a copy with its own face, so that condition is asserted
    // before the looks are applied.
    ASSERT_TRUE(candidate->GetCopyModel()->HasOwnFace());
    FeCharaMakingFaceData record;
    record.bytes[FeCharaMakingFaceData::kBodyScaleAt] = 9;
    // The looks are built in place with nothing but the face data set; their other fields keep
    // their defaults.
    world.ApplyLooks(preview.GetHandle(3), [&] {
        FeCharaMakingLooks looks;
        looks.faceData = record;
        return looks;
    }());
    zk_uint8 after[ChrAsmAppearanceBlock::kSize];
    localPlayer->GetAppearance()->GetAppearance(after);
    for (zk_uint32 i = 0; i < ChrAsmAppearanceBlock::kSize; ++i) ASSERT_EQ(after[i], before[i]) << i;

    // The handles are copied out before the commit, so the last check asks about the same
    // characters whatever the preview holds by then. The unset handle of index 1 is among them and
    // has to resolve to null as well.
    ChrHandle handles[FeCharaMakingPreview::kCharacterCount];
    for (zk_int32 i = 0; i < FeCharaMakingPreview::kCharacterCount; ++i) handles[i] = preview.GetHandle(i);
    preview.CommitToPlayer();
    // The characters are looked up after the pending deletes have been processed, not straight
    // after the commit.
    Settle();
    for (const ChrHandle& handle : handles) EXPECT_EQ(handle.GetCharacter(), nullptr);
}

TEST_F(GamePreviewTest, EmptyHandlesMissingRowsAndPresetsAnswerNone) {
    FeCharaMakingGamePreviewWorld world;
    const ChrHandle none;
    EXPECT_FALSE(world.Exists(none));
    EXPECT_FALSE(world.IsLoaded(none));
    // No expectation follows: the point is that deleting an empty handle returns normally.
    world.DestroyCharacter(none);
    EXPECT_EQ(world.FindItemParamId(0, true), -1);
    FeCharaMakingFaceData record;
    EXPECT_FALSE(world.FindFacePreset(9, record));
    EXPECT_FALSE(world.FindFacePreset(-1, record));
    // Each call answers with the override it replaces: 0 before the first, then the 5 that the
    // first one set.
    EXPECT_EQ(world.SetMapOverride(5, 16), 0u);
    EXPECT_EQ(world.SetMapOverride(6, 16), 5u);
}

}  // namespace FeCharaMakingGamePreviewWorldTest
