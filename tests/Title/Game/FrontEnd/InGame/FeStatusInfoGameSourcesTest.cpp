// The status card's game answers: the live local player's level, attributes and name, and the
// card reading them when no sources are set.
#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoGameSources.h"

#include <gtest/gtest.h>

#include <string>

#include "Title/Game/Character/LocalPlayerWorldTest.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeStatusInfoGameSourcesTest {

TEST(FeStatusInfoGameSources, WithoutAGameEveryAnswerIsEmpty) {
    const FeStatusInfoGameSources sources;
    EXPECT_EQ(sources.GetPlayerName(), u"");
    EXPECT_EQ(sources.GetPlayerLevel(), 0);
    EXPECT_EQ(sources.GetPlayerAttribute(-1), 0);
    EXPECT_EQ(sources.GetPlayerAttribute(10), 0);
}

class FeStatusInfoGameSourcesWorldTest : public ChrParamTableTestSupport::LocalPlayerWorldTest {};

TEST_F(FeStatusInfoGameSourcesWorldTest, InPlayTheCardReadsTheLivePlayer) {
    SetFeStatusInfoSources(nullptr);
    FeStatusInfoSources& sources = GetFeStatusInfoSources();
    PlayerGameData* data = player->GetGameData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(sources.GetPlayerLevel(), data->GetLevel());
    EXPECT_EQ(sources.GetPlayerAttribute(4), data->GetEffectiveAttribute(4));
    EXPECT_EQ(sources.GetPlayerAttribute(10), 0);  // the card shows ten
    GameDataManager* gameData = GetGameWorld() != nullptr ? GetGameWorld()->GetGameDataManager() : nullptr;
    PlayerStatusRecord* progress = gameData != nullptr ? gameData->GetPlayerStatus() : nullptr;
    ASSERT_NE(progress, nullptr);
    progress->SetName(u"Ash");
    EXPECT_EQ(sources.GetPlayerName(), u"Ash");

    // The saved equipment is the current save slot's entry, read little-endian; slots outside
    // 0-51 give none.
    SaveSlotSummaryTable* slots = gameData->GetSaveSlotSummaries();
    ASSERT_NE(slots, nullptr);
    slots->SetCurrentSlot(2);
    zk_uint8* entry = slots->GetEntry(2);
    ASSERT_NE(entry, nullptr);
    zk_uint8* item = entry + SaveSlotSummaryTable::kEquipAt + 4 * 51;
    item[0] = 0x40;
    item[1] = 0x42;
    item[2] = 0x0F;
    item[3] = 0x00;
    EXPECT_EQ(sources.GetSavedEquipmentItem(51), 1000000);
    EXPECT_EQ(sources.GetSavedEquipmentItem(52), 0);
    EXPECT_EQ(sources.GetSavedEquipmentItem(-1), 0);
    slots->SetCurrentSlot(12);  // no such slot: no entry
    EXPECT_EQ(sources.GetSavedEquipmentItem(51), 0);
}

}  // namespace FeStatusInfoGameSourcesTest
