// The status card's game answers: the live local player's level, attributes and name, and the
// card reading them when no sources are set.
#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoGameSources.h"

#include <gtest/gtest.h>

#include <string>

#include "Title/Game/Character/LocalPlayerWorldTest.h"
#include "Title/Game/Item2/HeldItemsTestSupport.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuStatusInfo.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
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
    EXPECT_EQ(sources.GetPlayerTextNumber(), 0);
    EXPECT_EQ(sources.GetPlayerOriginByte(), 0);
    EXPECT_EQ(sources.GetLiveEquipmentIcon(0), 0);
    EXPECT_FALSE(sources.IsKnownItem(70, 6));
    EXPECT_EQ(sources.GetItemIcon(70, 6), 0);
    EXPECT_FALSE(sources.IsPlayerModelReady());
}

// Only previews 0 and 1 exist; without a character manager there is none to hand out, and
// deleting one that was never made does nothing.
TEST(FeStatusInfoGameSources, PreviewsOutsideTheTwoOrWithoutAGameAreNone) {
    FeStatusInfoGameSources sources;
    for (zk_int32 number : {-1, 0, 1, 2}) {
        EXPECT_EQ(sources.GetPreview(number, 2, 256, 364), nullptr) << number;
        sources.DeletePreview(number);
    }
    FeStatusInfoGamePreview unbound;
    EXPECT_FALSE(unbound.Resolves());
    EXPECT_FALSE(unbound.HasController());
    EXPECT_FALSE(unbound.IsLoading());
    EXPECT_EQ(unbound.GetPicture(), nullptr);
    const zk_uint8 block[160] = {};
    unbound.ApplyAppearance(block, 0);
    unbound.SetEquipment(0, 70);
    unbound.SetMotion(10);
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

    // Row 1's text number is the progress record's 16-bit value, row 2's the affiliation.
    progress->SetCharacterValue(7);
    data->SetAffiliation(3);
    EXPECT_EQ(sources.GetPlayerTextNumber(), 7);
    EXPECT_EQ(sources.GetPlayerOriginByte(), 3);
}

// The item tables know an item only in the category of its class; the live slot answers the icon
// of the entry the item store has equipped there.
TEST_F(FeStatusInfoGameSourcesWorldTest, InPlayItemsAreKnownByTheirCategoryAndShownByTheirSlot) {
    SetFeStatusInfoSources(nullptr);
    FeStatusInfoSources& sources = GetFeStatusInfoSources();
    HeldItemsTestSupport::HeldItems held(game->GetGameDataManager(), {70, 71});
    ASSERT_TRUE(held.IsReady());
    struct Case {
        zk_int32 item;
        zk_int32 category;
        bool known;
    };
    // The catalogue's items are of class 8: category 6 (items) only.
    const Case cases[] = {{70, 6, true}, {71, 6, true}, {70, 1, false}, {70, 2, false}, {70, 3, false},
                          {70, 5, false}, {70, 7, false}, {70, 0, false}, {70, 99, false}, {72, 6, false},
                          {0, 6, false},  {-70, 6, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(sources.IsKnownItem(c.item, c.category), c.known) << c.item << " " << c.category;
        EXPECT_EQ(sources.GetItemIcon(c.item, c.category), c.known ? c.item : 0) << c.item << " " << c.category;
    }

    FeItemMenuContext context{nullptr, nullptr};
    SetFeItemMenuContext(&context);
    ASSERT_TRUE(held.Hold(70, 2));
    FeItemSlotKey key;
    key.kind = FeItemContent::kInventory;
    key.slot = FeItemReference::OpenList(&context, 700).GetSlot();
    zk_int32 slot = -1;
    for (zk_int32 s = 0; s < kEquipSlotCount; ++s)
        if (ConvertEquipSlotOrder(s) == 18) slot = s;
    ASSERT_GE(slot, 0);
    EXPECT_EQ(sources.GetLiveEquipmentIcon(slot), 0);  // nothing equipped yet
    ASSERT_TRUE(FeItemReference::FromSlot(key).Equip(18));
    EXPECT_EQ(sources.GetLiveEquipmentIcon(slot), 70);
    for (zk_int32 outside : {-1, 52}) EXPECT_EQ(sources.GetLiveEquipmentIcon(outside), 0) << outside;

    // The card built over the game: the live card's row of that slot carries the icon; another
    // player's record keeps the known item and loses the ones the tables do not know, or that
    // sit in a slot of another category.
    zk_int32 row = -1;
    for (zk_int32 i = 0; i < 42; ++i)
        if (FeStatusInfoSnapshot::SlotOfEquipmentRow(i) == slot) row = 15 + i;
    ASSERT_GE(row, 15);
    EXPECT_EQ(FeStatusInfoSnapshot::MakeLive().FindRow(row).value, 70);
    zk_uint8 record[FeStatusInfoSnapshot::kRecordSize] = {};
    auto put = [&](zk_int32 at, zk_int32 item) {
        for (zk_int32 b = 0; b < 4; ++b)
            record[FeStatusInfoSnapshot::kItemsAt + 4 * at + b] = static_cast<zk_uint8>(item >> (8 * b));
    };
    put(slot, 70);
    put(slot + 1, 72);  // not in the tables
    put(0, 71);         // an item in a weapon slot
    FeStatusInfoSnapshot other;
    ASSERT_TRUE(FeStatusInfoSnapshot::ForOtherPlayer(record, sizeof(record), u"B#b", other));
    EXPECT_EQ(other.GetRecordItem(slot), 70);
    EXPECT_EQ(other.GetRecordItem(slot + 1), 0);
    EXPECT_EQ(other.GetRecordItem(0), 0);
    EXPECT_EQ(other.FindRow(row).value, 70);

    FeItemUnequipSlot(18);
    EXPECT_EQ(sources.GetLiveEquipmentIcon(slot), 0);
    SetFeItemMenuContext(nullptr);
}

}  // namespace FeStatusInfoGameSourcesTest
