// A character's body scale: the five values of its ChrEditParamBodyScale row, kept when a later
// type has no row.
#include "Title/Source/Game/Character/Model/Asm/ChrBodyScale.h"

#include <gtest/gtest.h>

#include <memory>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ChrStandInControl.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/WorldModule.h"

namespace ChrBodyScaleTest {

// With no character manager there is no table to look in: Init still returns true but leaves the
// type at 0, while SetType reports the failure.
TEST(ChrBodyScaleAlone, WithoutACharacterManagerOnlyInitSucceedsAndNothingIsStored) {
    ChrBodyScale scale;
    EXPECT_TRUE(scale.Init(4));
    EXPECT_EQ(scale.GetType(), 0);
    EXPECT_FALSE(scale.SetType(5));
    EXPECT_EQ(scale.GetType(), 0);
    for (zk_int32 i = 0; i < ChrBodyScale::kValueCount; ++i) EXPECT_EQ(scale.GetValue(i), 0.0f);
    // Index 5 is one past the last of the five values and reads as 0.
    EXPECT_EQ(scale.GetValue(5), 0.0f);
}

class ChrBodyScaleRowsTest : public GameTestSupport::GameTest {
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
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        ZKTest::ChrParamRow row(3, 20);
        // Value i is a float at byte 4 * i, which fills the 20-byte row exactly: 0.25, 0.5, 0.75,
        // 1.0 and 1.25.
        for (zk_int32 i = 0; i < 5; ++i) row.F32(4 * i, 0.25f * (i + 1));
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrEditParamBodyScale, ZKTest::WriteChrParamTable({row})));
    }
    void TearDown() override {
        // The installer was built on the running game's character manager, so it goes before the
        // base fixture takes the game down.
        tables.reset();
        ResetChrStandInControl();
        GameTest::TearDown();
    }
    GameManagerImp* game = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
};

TEST_F(ChrBodyScaleRowsTest, ARowlessTypeKeepsTheValuesButTakesTheId) {
    ChrBodyScale scale;
    // Once a manager exists, Init takes even an id that has no row, here 9, and the values stay at
    // zero.
    EXPECT_TRUE(scale.Init(9));
    EXPECT_EQ(scale.GetType(), 9);
    EXPECT_EQ(scale.GetValue(0), 0.0f);
    EXPECT_TRUE(scale.SetType(3));
    EXPECT_EQ(scale.GetValue(0), 0.25f);
    EXPECT_EQ(scale.GetValue(4), 1.25f);
    // False reports only the missing row. The type has already moved to 8, while the values are
    // still those of row 3, so a caller cannot take the type as proof of where the values came
    // from.
    EXPECT_FALSE(scale.SetType(8));
    EXPECT_EQ(scale.GetType(), 8);
    EXPECT_EQ(scale.GetValue(4), 1.25f);
    // Init starts again from zero.
    EXPECT_TRUE(scale.Init(8));
    EXPECT_EQ(scale.GetValue(4), 0.0f);
}

}  // namespace ChrBodyScaleTest
