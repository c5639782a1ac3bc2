// The menus' local player accessor: the defaults without a player, the value objects over a
// player's data, the clamped count and the status-icon entries with their stable sort.
#include "Title/Source/Game/FrontEnd/FeLocalPlayerAccessor.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Game/Character/LocalPlayerWorldTest.h"
#include "Title/Source/Game/FrontEnd/FeLocalPlayerMenuSource.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"

namespace FeLocalPlayerAccessorTest {

// This runs without a world fixture, so the default constructor finds no player either. Numeric
// answers fall back to zero and yes-or-no answers to false, and a menu can query the accessor
// without testing for a player first.
TEST(FeLocalPlayerAccessor, WithoutAPlayerEveryAnswerIsItsDefaultAndTheBlockIsRefilled) {
    EXPECT_EQ(FeLocalPlayerAccessor().GetPlayerCtrl(), nullptr);  // no game: no player
    // Null is passed explicitly here, so the checks below do not depend on what the default
    // constructor finds.
    const FeLocalPlayerAccessor none(nullptr);
    EXPECT_EQ(none.GetPlayerGameData(), nullptr);
    EXPECT_EQ(none.GetLoadAmount(), 0.0f);
    EXPECT_EQ(none.GetValueA(), 0);
    EXPECT_EQ(none.GetValueB(), 0);
    EXPECT_FALSE(none.CanChangeEquipment());
    EXPECT_EQ(none.GetCurrency(), 0u);
    EXPECT_EQ(none.GetLevelCost(), 0u);
    EXPECT_EQ(none.GetFlagByte(), 0);
    EXPECT_EQ(none.GetCharacterFlag(), 0);
    EXPECT_FALSE(none.QueryControlState1() || none.QueryControlState2() || none.QueryControlState3());
    EXPECT_TRUE(none.BuildStatusIconList().empty());

    const FeStatusSource source = none.GetStatusSource();
    EXPECT_EQ(source.GetGameData(), nullptr);
    // Position -2 is the one MakeHandRef gives for hand value 0, so a negative position must also
    // get id 0 when there is no equipment to look in.
    EXPECT_EQ(source.GetEquippedItemId(-2), 0);
    EXPECT_FALSE(source.HoldsOverrideItem());

    // A menu that scribbled on the default block sees it whole again on the next look.
    const PlayerGameData::StatusBlock& block = none.GetStatusBlock();
    // The writes go through the const reference into the default block itself. The next
    // GetStatusBlock call refills that block in place: its address stays the same, so a reference
    // kept by a menu sees the defaults again.
    const_cast<PlayerGameData::StatusBlock&>(block).level = 77;
    const_cast<PlayerGameData::StatusBlock&>(block).effectiveAttributes[3] = 40;
    EXPECT_EQ(&none.GetStatusBlock(), &block);
    EXPECT_EQ(none.GetLevel(), 0);
    // The default block is not all zeros: attribute 3 reads 1 while attribute 11 and the level
    // read 0. Since attribute 3 was just set to 40, reading 1 proves that the refill restores the
    // value; clearing the block to zero would fail here.
    EXPECT_EQ(FeShortArrayRef(none.GetStatusBlock()).Get(3), 1);
    EXPECT_EQ(FeShortArrayRef(none.GetStatusBlock()).Get(11), 0);

    const FeWeaponPositionRef weapon = none.MakeWeaponPositionRef(-2);
    // With no equipment at all the used fraction is 0, unlike a weapon that is looked up but has
    // no maximum, which counts as 1.
    EXPECT_EQ(weapon.GetUsedFraction(), 0.0f);
    const FeWeaponEntryRecord record = weapon.GetEntryRecord();
    // The OR of the three words is zero exactly when each of them is zero, so one check covers the
    // whole record.
    EXPECT_EQ(record.words[0] | record.words[1] | record.words[2], 0);
    const FeHandRef hand = none.MakeHandRef(1);
    EXPECT_FALSE(hand.HasWeaponValue() || hand.IsWeaponValueEmpty() || hand.IsHoldModeOfHand());
}

// Without a record the current id counts as 0, yet id 0 is not joined and has no value. A caller
// must not take being current as proof of having joined.
TEST(FeLocalPlayerAccessor, AffiliationWithoutARecordHasOnlyIdZeroCurrent) {
    const FeAffiliationRef none(nullptr);
    EXPECT_TRUE(none.IsCurrent(0));
    EXPECT_FALSE(none.IsCurrent(3));
    EXPECT_EQ(none.GetCurrent(), 0);
    EXPECT_FALSE(none.IsJoined(0));
    EXPECT_FALSE(none.GetValue(0));

    PlayerGameData data;
    data.SetAffiliation(3);
    // The value is given to id 4, which is neither current nor joined, to show that values are
    // kept apart from the current affiliation. The stored 2 reads back as true, and id 5, which
    // was given nothing, reads as false.
    data.SetAffiliationValue(4, 2);
    const FeAffiliationRef ref(&data);
    EXPECT_TRUE(ref.IsCurrent(3));
    EXPECT_FALSE(ref.IsCurrent(0));
    EXPECT_EQ(ref.GetCurrent(), 3);
    EXPECT_TRUE(ref.IsJoined(3));
    EXPECT_FALSE(ref.IsJoined(5));
    EXPECT_TRUE(ref.GetValue(4));
    EXPECT_FALSE(ref.GetValue(5));
}

TEST(FeLocalPlayerAccessor, APlayersDataAnswersThroughTheAccessor) {
    PlayerCtrl player(ZKKR::GetDefaultHeap(), 7, 1);
    PlayerGameData data;
    // The checks below compare against this record, so the test stops here if the record cannot be
    // set up.
    ASSERT_TRUE(data.Setup(10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10));
    data.AddCurrency(1234);
    data.SetFlagByte(6);
    data.SetAffiliation(2);
    player.SetGameData(&data);

    const FeLocalPlayerAccessor accessor(&player);
    EXPECT_EQ(accessor.GetPlayerGameData(), &data);
    EXPECT_EQ(&accessor.GetStatusBlock(), &data.GetStatusBlock());
    // The level is compared with the record's own answer and not with a number, so the test holds
    // whatever level eleven tens amount to.
    EXPECT_EQ(accessor.GetLevel(), data.GetLevel());
    EXPECT_EQ(FeShortArrayRef(accessor.GetStatusBlock()).GetLevel(), data.GetLevel());
    EXPECT_EQ(FeShortArrayRef(accessor.GetStatusBlock()).Get(4), data.GetEffectiveAttribute(4));
    EXPECT_EQ(accessor.GetCurrency(), 1234u);
    EXPECT_EQ(accessor.GetFlagByte(), 6);
    EXPECT_TRUE(accessor.GetAffiliationRef().IsCurrent(2));
    EXPECT_EQ(accessor.GetStatusSource().GetGameData(), &data);
    // The player holds a plain pointer to data, and data is destroyed first because it is declared
    // later. Taking the pointer back keeps the player from outliving the record it points to.
    player.SetGameData(nullptr);
}

// Hand value 0 maps to position -2 and the other value tried, 5, to position -1. The reference
// keeps the value it was made with, so 5 stays readable beside the position.
TEST(FeLocalPlayerAccessor, HandReferencesTakeTheLeftHandOnlyForValueZero) {
    const FeLocalPlayerAccessor none(nullptr);
    const FeHandRef five = none.MakeHandRef(5);
    EXPECT_EQ(five.GetPosition(), -1);
    EXPECT_EQ(five.GetHandValue(), 5);
    EXPECT_EQ(none.MakeHandRef(0).GetPosition(), -2);
    // A weapon position reference takes its position as given, with no hand mapping.
    EXPECT_EQ(none.MakeWeaponPositionRef(3).GetPosition(), 3);
}

// An empty equipment set gives no maximum to divide by, so the fraction is fixed at 1. A slot
// position and a negative hand position must agree on that.
TEST(FeLocalPlayerAccessor, AWeaponWithoutAMaximumCountsAsFullyUsed) {
    EquipSet set;
    EquipData equip(&set);
    EXPECT_EQ(FeWeaponPositionRef(&equip, 0).GetUsedFraction(), 1.0f);
    EXPECT_EQ(FeWeaponPositionRef(&equip, -1).GetUsedFraction(), 1.0f);
}

TEST(FeLocalPlayerAccessor, TheCountStaysInOneTo99) {
    const struct {
        zk_int32 value;
        // The cases sit on both sides of each limit: 1 and 99 are kept, 0 and -5 rise to 1, and
        // 100 and 150 drop to 99. The lower limit is 1, so a count of zero cannot be stored.
        zk_int32 stored;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {42, 42}, {99, 99}, {100, 99}, {150, 99}};
    for (const auto& c : cases) {
        // A fresh record per case keeps an earlier count from passing for the stored one.
        PlayerGameData data;
        data.SetClampedCount(c.value);
        EXPECT_EQ(data.GetClampedCount(), c.stored) << c.value;
    }
}

TEST(FeLocalPlayerAccessor, EquipmentIconKeysFollowStat79TheModeAndTheGroupOneSlot) {
    // The key is a sum of a stat 79 part, a mode part and, in group 1 with stat 5 at 5, a slot
    // part. For entry {1, 1, 1} with stats 9 and 5 that is 128 + 0x80000 + 32 = 0x800A0. The slot
    // parts for indices 0 to 3 are 4, 32, 8 and 16, so they do not rise with the index. Modes 0
    // and 2 make the whole key 0, whatever the stats are.
    const struct {
        FeEquipEffectEntry entry;
        zk_int32 stat79;
        zk_int32 stat5;
        zk_int32 key;
    } cases[] = {
        {{0, 0, 1}, 4, 0, 1024 + 0x80000},
        {{0, 0, 1}, 3, 0, 512 + 0x80000},
        {{0, 0, 3}, 6, 0, 256 + 0x100000},
        {{0, 0, 7}, 9, 0, 128 + 0x100000},
        {{1, 0, 1}, 9, 5, 128 + 0x80000 + 4},
        {{1, 1, 1}, 9, 5, 128 + 0x80000 + 32},
        {{1, 2, 1}, 9, 5, 128 + 0x80000 + 8},
        {{1, 3, 1}, 9, 5, 128 + 0x80000 + 16},
        {{2, 0, 1}, 9, 5, 128 + 0x80000},  // stat 5 adds only in group 1
        {{1, 0, 1}, 9, 4, 128 + 0x80000},
        {{0, 0, 0}, 4, 5, 0},
        {{1, 0, 2}, 4, 5, 0},
    };
    for (const auto& c : cases) {
        const FeStatusIconEntry icon = FeMakeEquipIconEntry(c.entry, c.stat79, c.stat5, u"Ring");
        EXPECT_EQ(icon.key, c.key) << int(c.entry.group) << "/" << int(c.entry.index) << "/" << int(c.entry.mode);
        // An entry with key 0 drops the text it was given, so "Ring" must be gone there, while the
        // encoding stays 1 in both cases.
        EXPECT_EQ(icon.text.empty(), c.key == 0);
        EXPECT_EQ(icon.encoding, 1);
    }
}

TEST(FeLocalPlayerAccessor, AilmentsAndEmptyEntriesSortStablyWithTheEmptyOnesFirst) {
    // For kinds 0 to 3 the key is 0x40000 shifted right by the kind: kind 3 gives 0x8000. Kinds
    // outside that range give the empty key 0. All of these lie below 0x80000, the smallest mode
    // part of an equipment key, so ailments sort ahead of equipment.
    EXPECT_EQ(FeMakeAilmentIconEntry(0).key, 0x40000);
    EXPECT_EQ(FeMakeAilmentIconEntry(1).key, 0x20000);
    EXPECT_EQ(FeMakeAilmentIconEntry(2).key, 0x10000);
    EXPECT_EQ(FeMakeAilmentIconEntry(3).key, 0x8000);
    EXPECT_EQ(FeMakeAilmentIconEntry(4).key, 0);
    EXPECT_EQ(FeMakeAilmentIconEntry(-1).key, 0);

    // Entries a and c share the key 1024 + 0x80000, and b and the ailment of kind 9 share key 0.
    // The two pairs show that sorting by rising key keeps the order of insertion among equals.
    std::vector<FeStatusIconEntry> list = {
        FeMakeEquipIconEntry({0, 0, 1}, 4, 0, u"a"), FeMakeEquipIconEntry({0, 0, 0}, 4, 0, u"b"),
        FeMakeEquipIconEntry({0, 1, 1}, 4, 0, u"c"), FeMakeAilmentIconEntry(3), FeMakeAilmentIconEntry(9),
        FeMakeAilmentIconEntry(0)};
    list[4].text = u"second empty";  // marks the order among equal keys
    FeSortStatusIcons(list);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].key, 0);
    // Entry b lost its text when it was made, so an empty text in front of the marked one shows
    // that b kept its place.
    EXPECT_TRUE(list[0].text.empty());
    EXPECT_EQ(list[1].text, u"second empty");
    EXPECT_EQ(list[2].key, 0x8000);
    EXPECT_EQ(list[3].key, 0x40000);
    EXPECT_EQ(list[4].text, u"a");
    EXPECT_EQ(list[5].text, u"c");
}

TEST(FeLocalPlayerAccessor, TextAndKindRecordsCarryTheirFixedParts) {
    EXPECT_EQ(FeMakeCommonTextId(25).category, 0);
    // The id is the number given plus 40000000, so 25 becomes 40000025.
    EXPECT_EQ(FeMakeCommonTextId(25).id, 40000025);
    EXPECT_EQ(FeMakeKindValue(9).kind, 16);
    EXPECT_EQ(FeMakeKindValue(9).value, 9);
}

// The accessor a menu makes reads the game's local player, and so does the menus' list source.
class FeLocalPlayerAccessorWorldTest : public ChrParamTableTestSupport::LocalPlayerWorldTest {};

TEST_F(FeLocalPlayerAccessorWorldTest, AMenusAccessorHoldsTheGamesLocalPlayer) {
    const FeLocalPlayerAccessor accessor;
    ASSERT_EQ(accessor.GetPlayerCtrl(), player);
    PlayerGameData* data = player->GetGameData();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(accessor.GetPlayerGameData(), data);
    // The currency is added after the accessor was made, so a matching answer shows that it reads
    // the live record. The comparison is with the record's total, as the player may already hold
    // some.
    data->AddCurrency(250);
    EXPECT_EQ(accessor.GetCurrency(), data->GetCurrency());
    EXPECT_EQ(accessor.GetLevel(), data->GetLevel());

    // The list source is reached through its own getter and is handed no accessor or player, so
    // agreement with the record shows that it finds the same local player by itself.
    FeLocalPlayerMenuSource* source = GetFeLocalPlayerMenuSource();
    EXPECT_TRUE(source->HasStatus());
    EXPECT_EQ(source->GetCurrency(), static_cast<zk_int32>(data->GetCurrency()));
    EXPECT_EQ(source->GetLevel(), data->GetLevel());
    EXPECT_EQ(source->GetStat(4), data->GetEffectiveAttribute(4));
    EXPECT_FALSE(source->HoldsStateQuery(0) || source->HoldsStateQuery(1) || source->HoldsStateQuery(2));
}

}  // namespace FeLocalPlayerAccessorTest
