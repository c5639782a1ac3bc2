// A character's model as its resource entry brings it: a model that failed to load leaves the
// character without one, playing on; a model bound after the character's set-up goes to its model
// controller at the next update, and the manager counts the loaded models; a character deleted
// while its model still loads leaves nothing holding the model's files once its entry goes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/FlverModelLoader.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/Core/Manager/ModelWorldTest.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"
#include "Title/Source/Game/Character/Core/Manager/ChrResObjectTable.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace CharacterModelLoadTest {

using ZKTest::ChrParamRow;

class ModelLoadTest : public ChrParamTableTestSupport::ModelWorldTest {
protected:
    static constexpr zk_int32 kEnemyId = 2002;
    static constexpr zk_int32 kModelId = 7;

    void SetUp() override {
        ModelWorldTest::SetUp();
        if (HasFatalFailure()) return;
        ChrParamRow row(kEnemyId, ZKTest::kChrMainRowSize);
        row.I32(0, kModelId).I32(16, 2).I32(32, 4).F32(44, 400.0f);
        ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyParam, ZKTest::WriteChrParamTable({row})));
        // Requested, not loaded: the model's files have not finished.
        entry = characters->GetResourceList()->AddEntry(kEnemyId, kModelId, 1, kEnemyId, nullptr, 0, 0, false);
        ASSERT_NE(entry, nullptr);
        model = LoadModel("c0007");
        ASSERT_NE(model, nullptr);
    }
    CharacterCtrl* CreateEnemy() {
        CharacterCreateRequest request;
        request.characterId = kEnemyId;
        GameEntityHandle out;
        return static_cast<CharacterCtrl*>(characters->CreateCharacter(out, request).GetCharacter());
    }
    void Frames(zk_int32 count) {
        for (zk_int32 i = 0; i < count; ++i) game->UpdateInGame(GameTestSupport::Frame(1.0f / 60.0f));
    }
    // What the entry's binding does once the model's files have loaded.
    void BindModel() {
        entry->modelData = model;
        entry->skeleton = model->GetFlver(0)->GetSkeleton();
    }
    static const AppFlverModelData* ModelOf(const CharacterCtrl* character) {
        return static_cast<const CharacterModelCtrl&>(*character->GetModelCtrl()).GetModel().GetModelData();
    }

    CharacterResourceEntry* entry = nullptr;
    AppFlverModelData* model = nullptr;
};

TEST_F(ModelLoadTest, ACharacterWhoseModelFailedStaysWithoutOneAndPlaysOn) {
    CharacterCtrl* enemy = CreateEnemy();
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(enemy->GetModelCtrl(), nullptr);
    // The model's load failed: the entry binds no model.
    Frames(30);
    EXPECT_FALSE(enemy->HasLoadedModel());
    EXPECT_EQ(ModelOf(enemy), nullptr);
    EXPECT_EQ(enemy->GetPosedBoneCount(), 0u);
    EXPECT_EQ(characters->GetRegisteredCount(), 1);
    EXPECT_EQ(characters->GetMostModelsLoaded(), 0);
    EXPECT_EQ(characters->GetPosedBoneRecordCount(), 0);
}

TEST_F(ModelLoadTest, AModelThatArrivesAfterTheSetUpIsTakenAtTheNextUpdate) {
    CharacterCtrl* enemy = CreateEnemy();
    ASSERT_NE(enemy, nullptr);
    Frames(2);
    EXPECT_FALSE(enemy->HasLoadedModel());
    BindModel();
    Frames(1);
    EXPECT_TRUE(enemy->HasLoadedModel());
    EXPECT_EQ(ModelOf(enemy), model);
    EXPECT_EQ(characters->GetMostModelsLoaded(), 1);
    // Taken once: later updates keep the same model.
    Frames(5);
    EXPECT_EQ(ModelOf(enemy), model);
    // The manager keeps the most loaded at once after the character is gone.
    characters->DeleteCharacter(enemy);
    characters->ProcessPendingDeletes();
    characters->ProcessPendingDeletes();
    Frames(1);
    EXPECT_EQ(characters->GetRegisteredCount(), 0);
    EXPECT_EQ(characters->GetMostModelsLoaded(), 1);
}

TEST_F(ModelLoadTest, ACharacterDeletedWhileItsModelLoadsReleasesIt) {
    CharacterCtrl* enemy = CreateEnemy();
    ASSERT_NE(enemy, nullptr);
    Frames(1);
    ChrResObjectTable* table = characters->GetResourceList()->GetLoader();
    ASSERT_NE(table->Find(kChrResModel, kModelId), nullptr);
    EXPECT_EQ(entry->usageCount, 1);
    characters->DeleteCharacter(enemy);
    characters->ProcessPendingDeletes();
    characters->ProcessPendingDeletes();
    EXPECT_EQ(entry->usageCount, 0);
    // Its requests go with the entry's last reference; the next update unloads the model.
    characters->ReleaseCharacterResources(kEnemyId);
    Frames(2);
    EXPECT_EQ(characters->GetResourceList()->FindEntry(kEnemyId), nullptr);
    EXPECT_EQ(table->Find(kChrResModel, kModelId), nullptr);
    EXPECT_EQ(characters->GetMostModelsLoaded(), 0);
}

}  // namespace CharacterModelLoadTest
