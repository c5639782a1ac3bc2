// Item lots: finding the lot row with its discovery bonus, the chance, weighted and take-all rolls
// with their eight-entry limit, the bonus lot, and the expansion of special items into their own
// lots.
#include "Title/Source/Game/Map/ItemPack/MapItemLot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace MapItemLotTest {

// One slot of a lot row. The defaults describe an empty slot: item 0 with quantity 1, no chance
// and no guarantee, so a test names just the fields it needs.
struct Slot {
    zk_uint32 item = 0;
    zk_uint8 quantity = 1;
    zk_float32 chance = 0.0f;
    zk_uint8 guaranteed = 0;
    zk_uint8 a = 0;
    zk_uint8 b = 0;
};

// Writes a lot row in its binary layout: mode at byte 0, rolls at 1, then ten-byte groups from 4,
// 14, 24 and 34, and four-byte groups from 44 (items) and 84 (chances). Slot 2, for example, has
// its quantity at 6, its item at 52 and its chance at 92. Slots past the tenth are dropped.
std::vector<zk_uint8> Row(zk_uint8 mode, zk_uint8 rolls, const std::vector<Slot>& slots) {
    std::vector<zk_uint8> row(MapItemLotRow::kByteSize, 0);
    row[0] = mode;
    row[1] = rolls;
    for (zk_size_t i = 0; i < slots.size() && i < 10; ++i) {
        row[4 + i] = slots[i].quantity;
        row[14 + i] = slots[i].a;
        row[24 + i] = slots[i].b;
        row[34 + i] = slots[i].guaranteed;
        std::memcpy(&row[44 + 4 * i], &slots[i].item, 4);
        std::memcpy(&row[84 + 4 * i], &slots[i].chance, 4);
    }
    return row;
}

// Stands in for the game behind the item lots. Tests set its public fields as input (rows, random
// words, owned items, flags) and read others back as results (draws, offered, given, masks,
// areaValue).
class FakeLotServices : public MapItemLotServices {
public:
    // The pointer leads into the stored vector, so it is valid until that row is replaced or
    // erased. The byte count lets the code under test refuse a row that is too short.
    const void* FindLotRow(zk_int32 lotType, zk_int32 lotId, zk_size_t* bytes) const override {
        const auto found = rows.find({lotType, lotId});
        if (found == rows.end()) return nullptr;
        if (bytes != nullptr) *bytes = found->second.size();
        return found->second.data();
    }
    bool HasInventory() const override { return inventory; }
    bool PlayerHasItem(zk_uint32 itemId) const override { return owned.count(itemId) != 0; }
    // The value is derived from the id so that a test can predict it: item 5000 gives 5000 % 100 =
    // 0.
    zk_float32 GetItemValue(zk_uint32 itemId) const override { return static_cast<zk_float32>(itemId % 100); }
    // Hands out the scripted words in order and then zeros. Calls are counted even when the script
    // is empty, so a test can prove that no random number was drawn.
    zk_uint32 NextRandom() override {
        ++draws;
        if (words.empty()) return 0;
        const zk_uint32 word = words.front();
        words.pop_front();
        return word;
    }
    // Returns the index itself, so the discovery total shows which index was asked for.
    zk_float32 GetDiscoveryBase(zk_int32 index) const override { return static_cast<zk_float32>(index); }
    void GetEquipmentDiscovery(zk_float32 (&out)[kEquipmentSlots]) const override {
        for (zk_int32 i = 0; i < kEquipmentSlots; ++i) out[i] = equipment;
    }
    void GetEffectDiscovery(zk_float32 (&values)[kEffectBonuses], zk_uint32* flags) const override {
        // The bonuses are 10, 20, 30 and so on. As they differ, the total shows which of them the
        // flags let through.
        for (zk_int32 i = 0; i < kEffectBonuses; ++i) values[i] = static_cast<zk_float32>(i + 1) * 10.0f;
        *flags = effectFlags;
    }
    bool IsGuest() const override { return guest; }
    bool IsSpecialLotSwitchOn() const override { return specialSwitch; }
    zk_int32 GetAreaSpecialValue() const override { return areaValue; }
    void SetAreaSpecialValue(zk_int32 value) override { areaValue = value; }
    // The pointer lets the expansion mark slots as taken in place. Types below 2 and lot indexes
    // outside 0 to 9 have no mask, and the types share one set of masks here.
    zk_uint16* GetSpecialLotMask(zk_int32 specialType, zk_int32 lotIndex) override {
        return lotIndex >= 0 && lotIndex < 10 && specialType >= 2 ? &masks[lotIndex] : nullptr;
    }
    zk_int32 GetEntryValue(zk_int32 entryIndex) const override {
        const auto found = entryValues.find(entryIndex);
        return found != entryValues.end() ? found->second : 0;
    }
    zk_int32 GetCurrentRound() const override { return round; }
    // Accepts a set only while its size is within the room; each set offered is recorded.
    bool GiveItems(const MapItemPackEntry* entries, zk_int32 count) override {
        std::vector<zk_uint32> set;
        for (zk_int32 i = 0; i < count; ++i) set.push_back(entries[i].itemId);
        // Recorded before the decision, so refused offers are counted too.
        offered.push_back(set);
        // Only the first entry is looked up among the refused items; for a set of one, that is the
        // item itself.
        if (count > room || refused.count(entries[0].itemId) != 0) return false;
        given.insert(given.end(), set.begin(), set.end());
        return true;
    }

    // Keyed by lot type and then lot id, so the same id can exist in one table and be absent from
    // another.
    std::map<std::pair<zk_int32, zk_int32>, std::vector<zk_uint8>> rows;
    bool inventory = true;
    std::set<zk_uint32> owned;
    std::deque<zk_uint32> words;
    zk_int32 draws = 0;
    zk_float32 equipment = 0.0f;
    zk_uint32 effectFlags = 0;
    bool guest = false;
    bool specialSwitch = true;
    zk_int32 areaValue = 0;
    zk_uint16 masks[10] = {};
    std::map<zk_int32, zk_int32> entryValues;
    zk_int32 round = 0;
    zk_int32 room = 10;
    std::set<zk_uint32> refused;
    std::vector<std::vector<zk_uint32>> offered;
    std::vector<zk_uint32> given;
};

class LotTest : public ::testing::Test {
protected:
    void SetUp() override { MapItemLot::SetServices(&services); }
    // The services object is a member of this fixture, so the global pointer to it is cleared
    // before the fixture is destroyed.
    void TearDown() override { MapItemLot::SetServices(nullptr); }
    // For rolls that must succeed. Tests that expect a failure, or that set a mask or the bonus
    // flag, build the request themselves.
    MapItemLotRequest Roll(zk_int32 lotId, zk_int32 lotType = kMapItemLotOther) {
        MapItemLotRequest request;
        request.lotType = lotType;
        request.lotId = lotId;
        EXPECT_TRUE(MapItemLot::RollLot(request)) << lotId;
        return request;
    }

    FakeLotServices services;
};

// The word is reduced modulo 10001, giving 0 to 10000, and 25 percent becomes 2500 with the limit
// included. So 2500 wins and 2501 does not; 10001 wraps to 0 and wins, and 10001 + 2501 wraps to
// 2501 and loses.
TEST_F(LotTest, AQuarterChanceGivesItsItemForRollsUpTo2500Of10001) {
    services.rows[{1, 10}] = Row(0, 1, {{}, {}, {5000, 2, 25.0f, 0, 3, 4}});
    struct Case {
        zk_uint32 word;
        bool gives;
    };
    const Case cases[] = {{0, true}, {2500, true}, {2501, false}, {10000, false}, {10001, true}, {10001 + 2501, false}};
    for (const Case& c : cases) {
        services.words = {c.word};
        const MapItemLotRequest request = Roll(10);
        ASSERT_EQ(request.contents.count, c.gives ? 1 : 0) << c.word;
        if (!c.gives) continue;
        // Empty slots before it never take the roll of 0.
        const MapItemPackEntry& entry = request.contents.entries[0];
        EXPECT_EQ(entry.itemId, 5000u);
        EXPECT_EQ(entry.quantity, 2);
        EXPECT_EQ(entry.value, 0.0f);
        EXPECT_EQ(entry.first, 0u);
        EXPECT_EQ(entry.lotByteA, 3);
        EXPECT_EQ(entry.lotByteB, 4);
        // The mask is indexed by slot, not by position in the contents: the first entry came from
        // slot 2, so bit 2 is set.
        EXPECT_EQ(request.pickedMask, 1u << 2);
    }
}

TEST_F(LotTest, ChancesAboveAHundredPercentAlwaysGiveOneItemPerRoll) {
    // The two weights are 6000 + 6000 = 12000, more than the usual 10000, so no part of the range
    // is left in which nothing wins.
    services.rows[{1, 11}] = Row(0, 1, {{101, 1, 60.0f}, {102, 1, 60.0f}});
    for (zk_uint32 word : {0u, 6000u, 6001u, 12000u, 0xFFFFFFFFu}) {
        services.words = {word};
        EXPECT_EQ(Roll(11).contents.count, 1) << word;
    }
}

// Mode 1 has two ways to go. When the player owns all the unguaranteed chance items, the
// guaranteed slots are given together, once, despite the three rolls; otherwise the remaining
// chance slots are drawn by weight and the guaranteed ones are not given.
TEST_F(LotTest, AWeightedLotWithOnlyOwnedChanceItemsGivesItsGuaranteedSlotsOnTheFirstRoll) {
    services.rows[{1, 12}] =
        Row(1, 3, {{201, 1, 50.0f, 1}, {202, 1, 40.0f}, {203, 1, 0.0f, 1}, {204, 1, 30.0f}, {205, 0, 10.0f, 1}});
    services.owned = {202, 204};
    const MapItemLotRequest request = Roll(12);
    ASSERT_EQ(request.contents.count, 2);
    EXPECT_EQ(request.contents.entries[0].itemId, 201u);
    EXPECT_EQ(request.contents.entries[1].itemId, 203u);
    // Bits 0 and 2 are 201 and 203. Slot 4 is guaranteed as well, but its quantity of 0 keeps it
    // out.
    EXPECT_EQ(request.pickedMask, 0b101);
    // This path is decided without chance, so it must not use up random numbers.
    EXPECT_EQ(services.draws, 0);

    // With a chance slot left, each roll picks by weight.
    services.owned = {204};
    services.words = {0, 0, 0};
    const MapItemLotRequest rolled = Roll(12);
    // Item 202 is the one slot left to draw, and three rolls still give it once.
    ASSERT_EQ(rolled.contents.count, 1);
    EXPECT_EQ(rolled.contents.entries[0].itemId, 202u);
}

// The two lots reach the limit by different routes: 13 takes all ten guaranteed slots in one go,
// and 14 rolls ten times over nine slots. Both stop with slots 0 to 7 picked, hence the mask 0xFF.
TEST_F(LotTest, NineOrTenEntriesStopAtEight) {
    std::vector<Slot> ten;
    for (zk_uint32 i = 0; i < 10; ++i) ten.push_back({300 + i, 1, 10.0f, 1});
    services.rows[{1, 13}] = Row(3, 1, ten);
    std::vector<Slot> nine(ten.begin(), ten.begin() + 9);
    for (Slot& slot : nine) slot.guaranteed = 0;
    services.rows[{1, 14}] = Row(0, 10, nine);
    for (zk_int32 lot : {13, 14}) {
        // Refilled for each lot with more zeros than ten rolls need, so that lot 14 always draws
        // 0.
        services.words.assign(20, 0);
        const MapItemLotRequest request = Roll(lot);
        EXPECT_EQ(request.contents.count, 8) << lot;
        EXPECT_EQ(request.pickedMask, 0xFF) << lot;
    }
}

// The mask excludes slots 0 and 1, but 402 is guaranteed and stays. 403 is not excluded and is
// taken, 404 is owned, and 405 has quantity 0, which leaves 402 and 403.
TEST_F(LotTest, TakeAllSkipsExcludedUnguaranteedAndOwnedSlots) {
    services.rows[{1, 15}] = Row(3, 1, {{401}, {402, 1, 0.0f, 1}, {403}, {404}, {405, 0}});
    services.owned = {404};
    MapItemLotRequest request;
    request.lotType = 1;
    request.lotId = 15;
    request.excludedMask = 0b0011;
    ASSERT_TRUE(MapItemLot::RollLot(request));
    ASSERT_EQ(request.contents.count, 2);
    EXPECT_EQ(request.contents.entries[0].itemId, 402u);
    EXPECT_EQ(request.contents.entries[1].itemId, 403u);
}

// One reason per lot: 0 is no lot, 16 has an unknown mode, 17 has a row cut to 100 bytes, inside
// the chances that start at 84, and 99 has no row. The contents must stay empty on failure.
TEST_F(LotTest, RollingFailsWithoutLotInventoryRowOrKnownMode) {
    services.rows[{1, 16}] = Row(5, 1, {{1, 1, 100.0f}});
    std::vector<zk_uint8> shortRow = Row(3, 1, {{1, 1, 0.0f, 1}});
    shortRow.resize(100);
    services.rows[{1, 17}] = shortRow;
    for (zk_int32 lot : {0, 16, 17, 99}) {
        MapItemLotRequest request;
        request.lotType = 1;
        request.lotId = lot;
        EXPECT_FALSE(MapItemLot::RollLot(request)) << lot;
        EXPECT_EQ(request.contents.count, 0);
    }
    // Lot 18 is valid in itself, so the missing inventory is the one reason left to fail.
    services.inventory = false;
    services.rows[{1, 18}] = Row(3, 1, {{1, 1, 0.0f, 1}});
    MapItemLotRequest request;
    request.lotType = 1;
    request.lotId = 18;
    EXPECT_FALSE(MapItemLot::RollLot(request));
}

TEST_F(LotTest, TheBonusLotIsAddedOnlyWhenItsOwnRollGivesSomething) {
    services.rows[{1, 19}] = Row(3, 1, {{501, 1, 0.0f, 1}});
    // The bonus lot lives in table 0, while the requested lot is in table 1.
    services.rows[{0, MapItemLot::kBonusLotId}] = Row(3, 1, {{601, 1, 0.0f, 1}, {602, 2, 0.0f, 1}});
    MapItemLotRequest request;
    request.lotType = 1;
    request.lotId = 19;
    request.bonusFlag = 1;
    ASSERT_TRUE(MapItemLot::RollLot(request));
    ASSERT_EQ(request.contents.count, 3);
    EXPECT_EQ(request.contents.entries[2].itemId, 602u);
    // The flag asks for the bonus on the way in and reports on the way out whether it was given,
    // so it stays 1 here and drops to 0 below.
    EXPECT_EQ(request.bonusFlag, 1);

    services.owned = {601, 602};
    MapItemLotRequest refused = request;
    // The copy carries the earlier result, so its contents and picked slots are cleared before it
    // is rolled again.
    refused.contents.Reset();
    refused.pickedMask = 0;
    ASSERT_TRUE(MapItemLot::RollLot(refused));
    EXPECT_EQ(refused.contents.count, 1);
    EXPECT_EQ(refused.bonusFlag, 0);
}

// A count of 3 probes 1002, 1001 and then 1000 and stops at the first row found. The discovery
// index depends on the probe: 1 for the first, 3 for the second.
TEST_F(LotTest, FindItemLotProbesDownFromTheHighestId) {
    services.equipment = 100.0f;  // eight slots of 100 add 8
    services.effectFlags = 0x100000 | 0x400000;  // 20 + 40
    services.rows[{1, 1001}] = Row(3, 1, {});
    MapItemLotChoice choice;
    MapItemLot::FindItemLot(&choice, 1, 1000, 3);
    EXPECT_EQ(choice.lotId, 1001);
    EXPECT_FLOAT_EQ(choice.bonus, MapItemLot::GetItemDiscovery(3));
    // Index 3 gives a base of 3; the equipment and effect parts are the 8 and 60 set up above.
    EXPECT_FLOAT_EQ(choice.bonus, 3.0f + 8.0f + 60.0f);

    services.rows[{1, 1002}] = Row(3, 1, {});
    MapItemLot::FindItemLot(&choice, 1, 1000, 3);
    EXPECT_EQ(choice.lotId, 1002);
    EXPECT_FLOAT_EQ(choice.bonus, MapItemLot::GetItemDiscovery(1));

    // A small count does not reach the rows at 1001 and 1002, and 1000 itself has none. The choice
    // still holds the last success, so the search must reset both the id and the bonus.
    for (zk_int32 count : {0, 1}) {
        MapItemLot::FindItemLot(&choice, 1, 1000, count);
        EXPECT_EQ(choice.lotId, 0) << count;
        EXPECT_EQ(choice.bonus, 0.0f);
    }
    MapItemLot::FindItemLot(&choice, 2, 1000, 3);
    EXPECT_EQ(choice.lotId, 0);
}

// Counting up to base + count - 1 would overflow a signed 32-bit id here: the largest id less 1,
// with a count of 8, would reach 6 past the end.
TEST_F(LotTest, FindItemLotProbesNoIdPastTheLargest) {
    constexpr zk_int32 kLargest = std::numeric_limits<zk_int32>::max();
    services.rows[{1, kLargest}] = Row(3, 1, {});
    MapItemLotChoice choice;
    // The probes that would pass the largest id are left out; the ones below it still run.
    MapItemLot::FindItemLot(&choice, 1, kLargest - 1, 8);
    EXPECT_EQ(choice.lotId, kLargest);
    MapItemLot::FindItemLot(&choice, 1, kLargest, 8);
    EXPECT_EQ(choice.lotId, kLargest);
    // With the top row gone, the walk has to go on down to the base id itself.
    services.rows.erase({1, kLargest});
    services.rows[{1, kLargest - 2}] = Row(3, 1, {});
    MapItemLot::FindItemLot(&choice, 1, kLargest - 2, 8);
    EXPECT_EQ(choice.lotId, kLargest - 2);
}

// An instance row naming the lot base at its lot-id offset.
struct InstanceRow {
    // The lot id takes bytes 36 to 39, so the row needs all 40; the 38-byte view used later cuts
    // through it. Row returns a view of these bytes, so the instance must outlive it.
    explicit InstanceRow(zk_uint32 base) : bytes(40, 0) { std::memcpy(&bytes[36], &base, 4); }
    MapParamRow Row() const { return {bytes.data(), bytes.size()}; }
    std::vector<zk_uint8> bytes;
};

TEST_F(LotTest, ObjectAndCharacterLotsSearchTheirTablesAndAGuestTakesOnlyTheOnlineLot) {
    services.rows[{kMapItemLotOther, 2001}] = Row(3, 1, {});
    services.rows[{kMapItemLotSvrEvent, 2000}] = Row(3, 1, {});
    const InstanceRow instance(2000);
    MapItemLotChoice choice;
    // A count of 0 counts as 1; the event-box flag chooses the table.
    MapItemLot::MakeItemLot(&choice, instance.Row(), 0, true);
    EXPECT_EQ(choice.lotId, 2000);
    MapItemLot::MakeItemLot(&choice, instance.Row(), 0, false);
    EXPECT_EQ(choice.lotId, 0);
    MapItemLot::MakeItemLot(&choice, instance.Row(), 2, false);
    EXPECT_EQ(choice.lotId, 2001);
    // A row too short for the lot id names none.
    MapItemLot::MakeItemLot(&choice, MapParamRow{instance.bytes.data(), 38}, 2, false);
    EXPECT_EQ(choice.lotId, 0);

    // Rows 0 and 1 exist as a trap: a generator lot of 0 with a count of 2 would find row 1 if 0
    // were searched like any other base.
    services.rows[{kMapItemLotChr, 0}] = Row(3, 1, {});
    services.rows[{kMapItemLotChr, 1}] = Row(3, 1, {});
    services.rows[{kMapItemLotChr, 300}] = Row(3, 1, {});
    services.rows[{kMapItemLotChr, 400}] = Row(3, 1, {});
    services.rows[{kMapItemLotChr, 501}] = Row(3, 1, {});
    struct Case {
        MapCharacterLotIds ids;
        zk_int32 count;
        zk_int32 lot;
    };
    const Case cases[] = {
        {{300, 400, 500}, 2, 501},  // the generator's lot first
        {{300, 400, 500}, 0, 400},  // 500 alone is no lot: the offline lot
        {{300, 999, 0}, 1, 0},
        // A generator naming no lot (0) never takes the table's first rows.
        {{300, 400, 0}, 2, 400},
    };
    // With a count of 2, base 500 reaches row 501; with 0 it probes 500 alone, finds nothing and
    // falls back to 400. In the third case 999 has no row, and the result is 0 because a non-guest
    // never gets the online lot 300.
    for (const Case& c : cases) {
        MapItemLot::MakeCharacterLot(&choice, c.ids, c.count);
        EXPECT_EQ(choice.lotId, c.lot) << c.ids.generatorLotId << " " << c.count;
    }

    // The same rows and ids as before, so the guest flag alone explains the change: no object lot,
    // and 300 although 501 exists.
    services.guest = true;
    MapItemLot::MakeItemLot(&choice, instance.Row(), 2, false);
    EXPECT_EQ(choice.lotId, 0);
    MapItemLot::MakeCharacterLot(&choice, {300, 400, 500}, 2);
    EXPECT_EQ(choice.lotId, 300);
}

// The low byte of 0x102 is 2, so round 3 gives 2 + 3 = 5, and round 7 gives 9, held to 8. Entry 8
// has no value and counts as 0, which leaves the round, 7.
TEST_F(LotTest, TheLotTierIsTheEntrysLowByteAndThePlaythroughAtMostEight) {
    services.entryValues[7] = 0x102;  // only the low 8 bits count
    services.round = 3;
    EXPECT_EQ(MapItemLot::GetLotTier(7), 5);
    services.round = 7;
    EXPECT_EQ(MapItemLot::GetLotTier(7), 8);
    EXPECT_EQ(MapItemLot::GetLotTier(8), 7);

    services.round = 1;
    services.rows[{kMapItemLotOther, 3002}] = Row(3, 1, {});
    MapItemLotChoice choice;
    // The tier serves as the probe count: 2 + 1 = 3, so the search starts at 3000 + 3 - 1. The
    // first probe hits, which is why the bonus uses index 1.
    MapItemLot::MakeEventEntryLot(&choice, 3000, 7);  // tier 3 probes 3002 first
    EXPECT_EQ(choice.lotId, 3002);
    EXPECT_FLOAT_EQ(choice.bonus, MapItemLot::GetItemDiscovery(1));
}

// The return value says whether anything was given, and the flag whether the whole lot was. The
// set is offered first and single items follow only after a refusal, so a full inventory still
// gets one item.
TEST_F(LotTest, ATakeAllLotGoesInWholeOrItsFirstAcceptedItemAlone) {
    // Ten slots with a quantity, one empty one between: more than a pack holds.
    std::vector<Slot> slots;
    for (zk_uint32 i = 0; i < 10; ++i) slots.push_back({100 + i, static_cast<zk_uint8>(i == 4 ? 0 : 1)});
    services.rows[{kMapItemLotChr, 40}] = Row(3, 1, slots);
    bool all = false;
    EXPECT_TRUE(MapItemLot::GiveTakeAllLot(&all, kMapItemLotChr, 40));
    EXPECT_TRUE(all);
    // Nine items pass although a rolled pack stops at eight. Item 104 had quantity 0 and was
    // skipped, so 105 follows 103.
    ASSERT_EQ(services.given.size(), 9u);
    EXPECT_EQ(services.given[4], 105u);
    EXPECT_EQ(services.given[8], 109u);

    // Refused as a set: offered one at a time until one goes in.
    services.given.clear();
    services.offered.clear();
    services.room = 1;
    services.refused = {100, 101};
    EXPECT_TRUE(MapItemLot::GiveTakeAllLot(&all, kMapItemLotChr, 40));
    EXPECT_FALSE(all);
    // The four offers are the whole set, then 100, 101 and 102 alone; after 102 goes in, the rest
    // are not tried.
    EXPECT_EQ(services.offered.size(), 4u);
    EXPECT_EQ(services.given, std::vector<zk_uint32>{102});

    // Nothing accepted, another mode, or no row: false and not all given.
    services.refused = {100, 101, 102, 103, 105, 106, 107, 108, 109};
    services.given.clear();
    EXPECT_FALSE(MapItemLot::GiveTakeAllLot(&all, kMapItemLotChr, 40));
    EXPECT_TRUE(services.given.empty());
    services.rows[{kMapItemLotChr, 41}] = Row(1, 1, slots);
    services.offered.clear();
    EXPECT_FALSE(MapItemLot::GiveTakeAllLot(&all, kMapItemLotChr, 41));
    EXPECT_FALSE(MapItemLot::GiveTakeAllLot(&all, kMapItemLotChr, 42));
    // A lot of another mode and a lot without a row are turned down before anything is offered.
    EXPECT_TRUE(services.offered.empty());
    EXPECT_FALSE(all);
}

// Builds contents with quantity 1 throughout, the quantity at which a special item can be
// expanded.
MapItemPackRecord Contents(std::initializer_list<zk_uint32> items) {
    MapItemPackRecord record;
    for (zk_uint32 item : items) {
        MapItemPackEntry entry;
        entry.itemId = item;
        entry.quantity = 1;
        record.Append(entry);
    }
    return record;
}

// Contents with nothing to expand still succeed and are marked 1, and the same number is stored as
// the area's value.
TEST_F(LotTest, ContentsWithoutSpecialItemsAreMarkedOne) {
    MapItemPackRecord contents = Contents({1, 2});
    contents.entries[1].itemId = 50885000;
    contents.entries[1].quantity = 2;  // a stack of a special item is an ordinary entry
    ASSERT_TRUE(MapItemLot::ExpandSpecialItems(contents));
    EXPECT_EQ(contents.expansionMark, 1);
    EXPECT_EQ(contents.count, 2);
    EXPECT_EQ(services.areaValue, 1);
}

TEST_F(LotTest, ASpecialItemTakesASlotOfItsLotsOrDisappearsWhenAllAreTaken) {
    // Type 3 (50880000): two of its ten lots exist.
    services.rows[{1, 50000100}] = Row(0, 1, {{700, 1, 10.0f}, {701, 1, 10.0f}});
    services.rows[{1, 50000105}] = Row(0, 1, {{710, 1, 10.0f}});
    services.words = {2201};  // past the first lot's 2 x (1000 + 100): into the second
    MapItemPackRecord contents = Contents({1, 50880000, 2});
    // Each open slot weighs its chance of 1000 plus 100, so the first lot covers 2200 and a roll
    // of 2201 falls to lot 50000105. Its item replaces the special one in place, and the entries
    // around it keep their order.
    ASSERT_TRUE(MapItemLot::ExpandSpecialItems(contents));
    ASSERT_EQ(contents.count, 3);
    EXPECT_EQ(contents.entries[1].itemId, 710u);
    EXPECT_EQ(contents.entries[2].itemId, 2u);
    EXPECT_EQ(contents.expansionMark, 3);
    // The second lot is index 5 of the ten, and its slot 0 is now marked as taken.
    EXPECT_EQ(services.masks[5], 1u);
    EXPECT_EQ(services.areaValue, 3);

    // Every slot taken: the special item is left out.
    services.masks[0] = 0b11;
    MapItemPackRecord again = Contents({50880000, 3});
    ASSERT_TRUE(MapItemLot::ExpandSpecialItems(again));
    ASSERT_EQ(again.count, 1);
    EXPECT_EQ(again.entries[0].itemId, 3u);
    EXPECT_EQ(again.expansionMark, 3);
}

TEST_F(LotTest, ExpansionDoesNothingForAGuestOrWithTheSwitchOff) {
    for (bool guest : {true, false}) {
        services.guest = guest;
        // Exactly one condition blocks in each pass: first the guest with the switch on, then a
        // non-guest with the switch off. The mark stays 0, which tells untouched contents from
        // those marked 1.
        services.specialSwitch = guest;
        MapItemPackRecord contents = Contents({50880000});
        EXPECT_FALSE(MapItemLot::ExpandSpecialItems(contents));
        EXPECT_EQ(contents.expansionMark, 0);
    }
}

}  // namespace MapItemLotTest
