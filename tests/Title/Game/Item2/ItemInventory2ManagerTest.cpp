// The inventory manager: the saved block's versions, the discard and drop result words, the
// capacity and holdable checks, the collection-group achievements and the use checks.
#include "Title/Source/Game/Item2/ItemInventory2Manager.h"

#include <algorithm>
#include <functional>

#include "Title/Game/Item2/BagTestCatalogue.h"

namespace ItemInventory2ManagerTest {

using namespace BagTestCatalogue;
namespace R = ItemInventoryResult;

constexpr zk_int32 kUnique = 203;        // kind 8, at most 10, unique
constexpr zk_int32 kStack10 = 204;       // kind 8, at most 10
constexpr zk_int32 kBadArmour = 205;     // armour id 11001102
constexpr zk_int32 kProtected = 62050000;
constexpr zk_int32 kMemberA = 210;       // group 4, kind 8
constexpr zk_int32 kMemberB = 211;       // group 4, kind 8
constexpr zk_int32 kMemberC = 212;       // group 4, kind 1 (the coffer)
constexpr zk_int32 kGroupless = 213;
constexpr zk_int32 kCountdownItem = 214; // kind 11
constexpr zk_int32 kKept = 215;          // kind 8, at most 99, kept in the block
constexpr zk_int32 kKeptUnique = 216;    // kind 8, unique, kept
constexpr zk_int32 kLostSword = 217;     // kind 3, no WeaponParam row
constexpr zk_int32 kSpecialHelm = 21330100;
constexpr zk_int32 kSpecialLeggings = 21330103;
// Bit 3 of an item's flag byte. The rebuild brings back entries whose item has it, and AddOne
// gives nothing for an item without it. Together with bit 0, the unique bit, it makes 9 for
// kKeptUnique.
constexpr zk_uint8 kStorable = 8;

// Stands in for the game around the manager. A test sets the plain fields before a call to choose
// the answers, and reads the vectors afterwards to see what the manager asked for and in which
// order. Nothing is cleared between calls, so an expected vector lists the requests of the whole
// test so far.
struct Services : ItemInventory2Services {
    zk_int32 QuerySessionDrop() const override { return dropQuery; }
    void DropItemPack(const ItemAddRequest* items, zk_int32 count, zk_float32 a, zk_float32 b, zk_float32 c) override {
        // The items are copied out of the caller's array, so a test can still read the pack once
        // the drop has returned.
        packs.push_back({std::vector<ItemAddRequest>(items, items + count), {a, b, c}});
    }
    void RequestSave(SaveRequestCode code) override { saves.push_back(static_cast<zk_int32>(code)); }
    void UnlockTrophy(zk_int32 number) override { trophies.push_back(number); }
    void ApplyPlayerEffect(zk_int32 effectId) override { effects.push_back(effectId); }
    void GetUseSituation(ItemUseSituation& out) const override { out = situation; }
    bool IsEventFlagOn(zk_int32 flagId) const override {
        return std::find(flagsOn.begin(), flagsOn.end(), flagId) != flagsOn.end();
    }
    zk_int32 GetWeaponCategory(zk_int32 weaponParamId) const override {
        // The category belongs to the one weapon the catalogue knows; any other row answers -1, so
        // a wrong weapon id cannot pass by luck.
        return weaponParamId == kDefaultWeapon ? weaponCategory : -1;
    }
    bool GetMultiplayClasses(MultiplayClasses& out) const override {
        // The classes are written even when the answer is false, so the return value alone tells
        // the manager whether there is multiplay to follow.
        out = classes;
        return multiplay;
    }
    ItemUseSituation situation;
    std::vector<zk_int32> flagsOn;
    zk_int32 weaponCategory = 4;
    MultiplayClasses classes;
    bool multiplay = false;
    struct Pack {
        std::vector<ItemAddRequest> items;
        std::vector<zk_float32> parameters;
    };
    zk_int32 dropQuery = 0;
    std::vector<Pack> packs;
    std::vector<zk_int32> saves, trophies, effects;
};

// Gives each test a reset manager over a small set of item tables. The tables are installed before
// the manager is made and reset, and the services are attached before the reset as well.
// ItemUseTest builds on this and swaps some of the tables afterwards.
class InventoryManagerTest : public CatalogueTest {
protected:
    void SetUp() override {
        // The base comes first because the tables below replace whatever it has installed; run the
        // other way round, its own rows could win.
        CatalogueTest::SetUp();
        // The countdown's bound is found once per process: an earlier test's tables must not set it.
        InventoryCountdown::ResetBoundForTesting();
        // Usage 9 may be discarded and dropped, usage 8 only discarded.
        ASSERT_TRUE(itemTables.Install(
            T::kItemUsageParam,
            WriteItemTable({Row(T::kItemUsageParam, 0),
                            Row(T::kItemUsageParam, 8).Set(ItemUsageParamRow::kUseFlags, zk_uint8{12}).Set(ItemUsageParamRow::kDetailFlags, zk_uint8{2}),
                            Row(T::kItemUsageParam, 9).Set(ItemUsageParamRow::kDetailFlags, zk_uint8{6}),
                            Row(T::kItemUsageParam, 10).Set(ItemUsageParamRow::kDetailFlags, zk_uint8{6}),
                            Row(T::kItemUsageParam, 41).Set(ItemUsageParamRow::kDetailFlags, zk_uint8{6})})));
        // The last two numbers given to Item are the item's type and the most one stack holds.
        // Exactly three rows carry collection group 4, so a test can complete that group with
        // three items; adding a fourth row there would break the achievement test.
        ASSERT_TRUE(itemTables.Install(
            T::kItemParam,
            WriteItemTable({Row(T::kItemParam, 0), Item(kGrass, 8, 8, 4), Item(kHerb, 8, 9, 99).Set(ItemParamRow::kFlags, kStorable),
                            Item(kUnique, 8, 9, 10).Set(ItemParamRow::kFlags, zk_uint8{1}), Item(kStack10, 8, 9, 10),
                            Item(kBadArmour, 2, 20, 1).Set(ItemParamRow::kArmorParamId, 11001102),
                            Item(kMemberA, 8, 9, 99).Set(ItemParamRow::kCollectionGroup, zk_uint8{4}),
                            Item(kMemberB, 8, 9, 99).Set(ItemParamRow::kCollectionGroup, zk_uint8{4}),
                            Item(kMemberC, 10, 41, 1).Set(ItemParamRow::kCollectionGroup, zk_uint8{4}),
                            Item(kGroupless, 8, 9, 99),
                            Item(kSword, 0, 10, 1).Set(ItemParamRow::kWeaponParamId, kDefaultWeapon).Set(ItemParamRow::kFlags, kStorable),
                            Item(kGesture, 10, 3000, 1).Set(ItemParamRow::kGestureParamId, kGestureParam).Set(ItemParamRow::kFlags, kStorable),
                            Item(kProtected, 8, 9, 99),
                            Item(kCountdownItem, 8, 11, 99).Set(ItemParamRow::kFlags, kStorable),
                            Item(kKept, 8, 9, 99).Set(ItemParamRow::kFlags, kStorable),
                            Item(kKeptUnique, 8, 9, 10).Set(ItemParamRow::kFlags, zk_uint8{kStorable | 1}),
                            Item(kSpecialHelm, 2, 20, 1).Set(ItemParamRow::kArmorParamId, kDefaultArmor),
                            Item(kSpecialLeggings, 5, 20, 1).Set(ItemParamRow::kArmorParamId, kDefaultArmor + 3),
                            Item(kLostSword, 0, 10, 1).Set(ItemParamRow::kWeaponParamId, 77777).Set(ItemParamRow::kFlags, kStorable)})));
        manager = std::make_unique<ItemInventory2Manager>(ZKKR::GetFallbackHeap(), &cursor);
        manager->SetServices(&services);
        // The reset leaves the manager in state 2, the state in which equipping by slot is
        // allowed. A test that needs another state has to set it or load a block.
        ASSERT_TRUE(manager->Reset());
    }
    // The record index of the item's entry after adding it.
    zk_int32 Add(zk_int32 itemId, zk_int16 count = 1, zk_uint8 origin = 0) {
        // Adds straight to the lists, past the manager's acquisition checks. Tests can therefore
        // hold items that Acquire or AddOne would turn away, such as the unique item without the
        // storable bit, and no save or trophy is requested on the way.
        ItemAddRequest request = Request(itemId, count, origin);
        // Kind 1 lives in the coffer and every other kind in the bag. The record index returned
        // works for both, since the manager's GetEntry looks it up in one shared numbering.
        if (manager->GetBag().KindOf(itemId) == 1) {
            manager->GetCoffer().AddItem(request);
            return manager->GetCoffer().GetLastAdded()->recordIndex;
        }
        manager->GetBag().AddItem(request);
        // Reads the newest entry without a null check, so the item passed in must be one its list
        // accepts.
        return manager->GetBag().GetLastAdded()->recordIndex;
    }
    // Must stay above the manager: members are destroyed in reverse order, so the manager goes
    // first and its pointer to the services stays valid until then.
    Services services;
    std::unique_ptr<ItemInventory2Manager> manager;
};

TEST_F(InventoryManagerTest, SavedBlocksOfVersions105To108AreConvertedAndOthersLeaveTheResetInventory) {
    using Load = InventoryBlockLoad;
    std::vector<zk_uint8> v108(65724);
    // Because 7 is odd, the pattern runs through all 256 byte values before it repeats, so
    // neighbouring bytes differ and a shift by a few places shows up as a mismatch.
    for (size_t i = 0; i < v108.size(); ++i) v108[i] = static_cast<zk_uint8>(i * 7 + 1);
    EXPECT_EQ(manager->Load(v108.data(), v108.size(), 108), Load::kLoaded);
    EXPECT_EQ(manager->GetState(), 1);
    // Version 108 is the current layout and is copied byte for byte. Load only brings in the
    // bytes; entries appear with RebuildFromBlock.
    EXPECT_EQ(std::vector<zk_uint8>(manager->GetBlock(), manager->GetBlock() + 65724), v108);

    EXPECT_EQ(manager->Load(v108.data(), v108.size(), 107), Load::kLoaded);
    // Taken once and read again after the later loads, so the block has to keep its address from
    // one Load to the next.
    const zk_uint8* block = manager->GetBlock();
    // The source held 15 here (61442 mod 256 is 2, and 2 * 7 + 1 = 15), so a zero means the
    // conversion cleared the byte. The byte before it is kept, which pins the clearing to this
    // place.
    EXPECT_EQ(block[61442], 0);
    EXPECT_EQ(block[61441], v108[61441]);
    EXPECT_EQ(block[65657], v108[65657]);
    // The last 66 bytes are cleared as well, right behind the kept byte 65,657. ASSERT stops at
    // the first bad byte instead of printing dozens of failures.
    for (zk_int32 i = 65658; i < 65724; ++i) ASSERT_EQ(block[i], 0) << i;

    // 106: the coffer's records move, its slot indexes are renumbered, the empty one stays.
    std::vector<zk_uint8> v106 = v108;
    // Records are 16 bytes, so in 106 the coffer at 28,676 follows 28,672 / 16 = 1792 bag records
    // and its indexes start at 1792. Now 3840 bag records come first, so coffer indexes rise by
    // 2048: 1800 becomes 3848, while 100 and 1791, the last bag index, stay. 0xFFFF marks an empty
    // slot and must be left out of the shift, although it is larger than 1792.
    ZKUT::StoreLittleEndian16(v106.data() + 65540, 1800);
    ZKUT::StoreLittleEndian16(v106.data() + 65542, 100);
    ZKUT::StoreLittleEndian16(v106.data() + 65544, 1791);
    ZKUT::StoreLittleEndian16(v106.data() + 65546, 0xFFFF);
    EXPECT_EQ(manager->Load(v106.data(), v106.size(), 106), Load::kLoaded);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(block + 65540), 3848);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(block + 65542), 100);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(block + 65544), 1791);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(block + 65546), 0xFFFF);
    // The four bytes in front of the coffer's records move along with it, except that the third is
    // cleared as it is for version 107.
    EXPECT_EQ(block[61440], v106[28672]);
    EXPECT_EQ(block[61441], v106[28673]);
    EXPECT_EQ(block[61442], 0);
    // The coffer's 4096 bytes move up from 28,676 to 61,444 and the 32,768 bytes behind them move
    // down from 32,772 to 28,672. The first and last byte of each range are checked, which catches
    // a length that is off by one. Old and new ranges overlap, so a conversion within one buffer
    // would overwrite bytes it still has to read.
    EXPECT_EQ(block[61444], v106[28676]);
    EXPECT_EQ(block[61444 + 4095], v106[28676 + 4095]);
    EXPECT_EQ(block[28672], v106[32772]);
    EXPECT_EQ(block[28672 + 32767], v106[32772 + 32767]);
    EXPECT_EQ(block[65640], v106[65640]);
    EXPECT_EQ(block[65657], v106[65657]);
    EXPECT_EQ(block[65660], 0);

    // 105: four empty slot indexes at 65,616, the next eight behind them, the countdown at 65,640.
    std::vector<zk_uint8> v105(v108.begin(), v108.begin() + 65716);
    // Each slot holds its own number, so its value tells where it came from. The 46 slots of two
    // bytes end at 65,632, where this version's countdown starts. Four more slots make the block
    // eight bytes longer, 65,716 against 65,724. The values 0 to 45 are also below 1792, out of
    // reach of the coffer's renumbering.
    for (zk_int32 slot = 0; slot < 46; ++slot) ZKUT::StoreLittleEndian16(v105.data() + 65540 + 2 * slot, static_cast<zk_uint16>(slot));
    EXPECT_EQ(manager->Load(v105.data(), v105.size(), 105), Load::kLoaded);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(block + 65540 + 2 * 37), 37);
    for (zk_int32 slot = 38; slot < 42; ++slot) EXPECT_EQ(ZKUT::LoadLittleEndian16(block + 65540 + 2 * slot), 0xFFFF);
    // The new empty slots are 38 to 41, so old slot 38 becomes 42 and old slot 45, the last,
    // becomes 49.
    EXPECT_EQ(ZKUT::LoadLittleEndian16(block + 65540 + 2 * 42), 38);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(block + 65540 + 2 * 49), 45);
    EXPECT_EQ(block[65640], v105[65632]);
    EXPECT_EQ(block[65657], v105[65649]);

    // Other versions and sizes: the reset inventory.
    for (const auto& [version, size, expected] : std::vector<std::tuple<zk_int32, size_t, Load>>{
             {104, 65724, Load::kUnknownVersion}, {109, 65724, Load::kUnknownVersion},
             {108, 65723, Load::kWrongSize}, {105, 65724, Load::kWrongSize}}) {
        // The size has to match the version's own layout: 65,724 bytes are right for 108 but wrong
        // for 105, which is eight bytes shorter. The same buffer is passed each time; only the
        // stated size and version differ.
        EXPECT_EQ(manager->Load(v108.data(), size, version), expected) << version;
        EXPECT_EQ(manager->GetState(), 2) << version;
        // A refused load must not leave the earlier bytes behind. The pattern starts with 1, so a
        // zero here together with an empty slot 0 shows that the block was reset and not half
        // filled.
        EXPECT_EQ(manager->GetBlock()[0], 0) << version;
        EXPECT_EQ(ZKUT::LoadLittleEndian16(manager->GetBlock() + 65540), 0xFFFF) << version;
    }

    // The countdown's value is written before the block is handed out.
    EXPECT_EQ(manager->Load(v108.data(), v108.size(), 108), Load::kLoaded);
    // The loaded pattern has 217 in byte 65,640 (65640 mod 256 is 104, and 104 * 7 + 1 = 729, or
    // 217 in a byte). Reading 0 therefore shows that GetSaveBlock put the countdown's own value
    // over it, so whoever saves must fetch the bytes through this call and not through GetBlock.
    EXPECT_EQ(ZKUT::LoadLittleEndian32(manager->GetSaveBlock() + 65640), 0u);
}

TEST_F(InventoryManagerTest, DiscardAndDropWordsSayWhyTheyRefuse) {
    const zk_int32 herb = Add(kHerb, 5);
    // Origin 1 is what makes this entry stay. kProtected is built with the same type and limit,
    // and at origin 0 another test drops it without trouble.
    const zk_int32 granted = Add(kGroupless, 1, 1);
    const zk_int32 grass = Add(kGrass, 2);
    struct Case {
        zk_int32 recordIndex, count;
        zk_uint32 discard, drop;
    };
    // The reasons are separate bits and several can be set at once: 1000 of a stack of 5 is both
    // above the request limit and more than is held, while 6 is only more than is held. A drop
    // carries every reason a discard has and may add kNotDroppable. An expected word of 0 means
    // the action is allowed.
    for (const Case& c : {Case{herb, 5, 0, 0}, Case{granted, 1, R::kNotDiscardable, R::kNotDiscardable | R::kNotDroppable},
                          Case{1000, 1, R::kNoEntry, R::kNoEntry | R::kNotDroppable},
                          Case{herb, 6, R::kMoreThanHeld, R::kMoreThanHeld},
                          Case{herb, 1000, R::kCountAboveMaximum | R::kMoreThanHeld, R::kCountAboveMaximum | R::kMoreThanHeld},
                          Case{herb, 0, R::kCountBelowOne, R::kCountBelowOne}, Case{grass, 1, 0, R::kNotDroppable}}) {
        EXPECT_EQ(manager->CheckDiscard(c.recordIndex, c.count), c.discard == 0) << c.recordIndex << " " << c.count;
        // Compared as a whole word, with no ClearResult in between. Each of these checks has to
        // start from an empty word, or the reasons of the previous case would show up here.
        EXPECT_EQ(manager->GetResult(), c.discard) << c.recordIndex << " " << c.count;
        EXPECT_EQ(manager->CheckDrop(c.recordIndex, c.count), c.drop == 0) << c.recordIndex << " " << c.count;
        EXPECT_EQ(manager->GetResult(), c.drop) << c.recordIndex << " " << c.count;
    }
    EXPECT_FALSE(manager->Discard(herb, 6));
    // A discard that asks for too much takes nothing, not the 5 that are there.
    EXPECT_EQ(manager->GetHeldQuantity(herb), 5);
    EXPECT_TRUE(manager->Discard(herb, 2));
    EXPECT_EQ(manager->GetHeldQuantity(herb), 3);

    // The many-forms stop at an index with the top bit set.
    const zk_int32 many[] = {herb, static_cast<zk_int16>(0x8000), granted};
    // The granted entry behind the marker would be refused, as the next array shows, so success
    // means the walk ended at the marker and never reached the third index.
    EXPECT_TRUE(manager->CheckDiscardMany(many, 3));
    const zk_int32 withGranted[] = {herb, granted};
    EXPECT_FALSE(manager->CheckDiscardMany(withGranted, 2));
    EXPECT_EQ(manager->GetResult(), R::kNotDiscardable);
}

TEST_F(InventoryManagerTest, DropsHandThePackAndAskForASaveUnlessTheSessionProtectsTheItem) {
    const zk_int32 stone = Add(kProtected, 3);
    // With this answer from the session the drop is refused before anything leaves the bag: no
    // pack is handed over, and the quantity later counts down from the full 3.
    services.dropQuery = 1;
    EXPECT_FALSE(manager->Drop(stone, 1));
    EXPECT_EQ(manager->GetResult(), R::kNotDroppable);
    EXPECT_TRUE(services.packs.empty());
    services.dropQuery = 0;
    EXPECT_TRUE(manager->Drop(stone, 2));
    ASSERT_EQ(services.packs.size(), 1u);
    EXPECT_EQ(services.packs[0].items.size(), 1u);
    EXPECT_EQ(services.packs[0].items[0].itemId, kProtected);
    EXPECT_EQ(services.packs[0].items[0].count, 2);
    EXPECT_EQ(services.packs[0].parameters, (std::vector<zk_float32>{4.0f, 1.8f, 0.5f}));
    // One code for two attempts: the refused drop asked for no save, the successful one asked
    // once, with code 4.
    EXPECT_EQ(services.saves, (std::vector<zk_int32>{4}));
    EXPECT_EQ(manager->GetHeldQuantity(stone), 1);

    const zk_int32 herb = Add(kHerb, 4);
    const zk_int32 both[] = {stone, herb};
    // DropMany takes no counts and drops whole entries: the 1 stone left and the 4 herbs. Both go
    // into one pack, and their entries no longer exist afterwards.
    EXPECT_TRUE(manager->DropMany(both, 2));
    EXPECT_EQ(services.packs.back().items.size(), 2u);
    EXPECT_EQ(manager->GetEntry(stone), nullptr);
    EXPECT_EQ(manager->GetEntry(herb), nullptr);
}

TEST_F(InventoryManagerTest, CapacityChecksGiveTheRoomLeft) {
    // A request of 25 of an item of at most 10: three stacks.
    EXPECT_TRUE(manager->CheckNewItemRoom(Request(kHerb, 25)));
    EXPECT_EQ(manager->GetResult(), R::kFits);
    EXPECT_EQ(manager->GetStacksNeeded(), 1);
    manager->ClearResult();
    // The item would need three stacks (10 + 10 + 5) but is offered the room of one new stack,
    // hence 10. The herb above may stack to 99, so its 25 fit into a single stack.
    EXPECT_FALSE(manager->CheckNewItemRoom(Request(kStack10, 25)));
    EXPECT_EQ(manager->GetResult(), R::kNewItemDoesNotFit);
    EXPECT_EQ(manager->GetRoom(), 10);

    // With type flags bit 2 (weapons): (free capacity + stacks held) x maximum - held.
    Add(kSword);
    Add(kSword);
    manager->ClearResult();
    EXPECT_FALSE(manager->CheckNewItemRoom(Request(kSword, 2000)));
    // With two swords held, 1786 places are free and a stack holds one: (1786 + 2) * 1 - 2 = 1786.
    // The held stacks are counted in and then taken off again because a partly filled stack would
    // still have room.
    EXPECT_EQ(manager->GetRoom(), (1786 + 2) * 1 - 2);
    manager->ClearResult();
    // The stack count is cleared separately from the result word. At one sword per stack, 25
    // swords need 25 stacks.
    manager->ClearStacksNeeded();
    EXPECT_TRUE(manager->CheckNewItemRoom(Request(kSword, 25)));
    EXPECT_EQ(manager->GetStacksNeeded(), 25);

    // A held unique item onto its stack.
    const zk_int32 unique = Add(kUnique, 9);
    manager->ClearResult();
    // Nine of at most ten are held, so by the limit alone one more would fit. The refusal and the
    // room of 0 come from the item being unique.
    EXPECT_FALSE(manager->CheckStackRoom(*manager->GetEntry(unique), Request(kUnique, 1)));
    EXPECT_EQ(manager->GetResult(), R::kUniqueHeld);
    EXPECT_EQ(manager->GetRoom(), 0);
    const ItemAddRequest requests[] = {Request(kHerb), Request(kUnique)};
    EXPECT_TRUE(manager->IsUniqueItemHeld(requests, 2));
    // The count bounds the search: with 1 only the herb is looked at, although the held unique
    // item is next in the array.
    EXPECT_FALSE(manager->IsUniqueItemHeld(requests, 1));

    // Onto an existing stack beyond its maximum.
    const zk_int32 stack = Add(kStack10, 8);
    manager->ClearResult();
    EXPECT_FALSE(manager->CheckStackRoom(*manager->GetEntry(stack), Request(kStack10, 5)));
    EXPECT_EQ(manager->GetResult(), R::kStackDoesNotFit);
    EXPECT_EQ(manager->GetRoom(), 2);
    manager->ClearResult();
    // Filling the stack exactly to 10 is allowed. Unlike CheckNewItemRoom, which reports kFits, a
    // fit on an existing stack leaves the word at 0.
    EXPECT_TRUE(manager->CheckStackRoom(*manager->GetEntry(stack), Request(kStack10, 2)));
    EXPECT_EQ(manager->GetResult(), 0u);

    // A new item whose list refuses it (no item table row names a bag list for it).
    manager->ClearResult();
    EXPECT_FALSE(manager->CheckNewItemRoom(Request(999999, 1)));
    EXPECT_EQ(manager->GetResult(), R::kListRefuses);
    EXPECT_EQ(manager->GetRoom(), 0);

    manager->ClearResult();
    EXPECT_FALSE(manager->CheckHoldable(kBadArmour));
    EXPECT_EQ(manager->GetResult(), R::kNotHoldable);
    // Holdable is a question about the item and its tables, not about the bag's contents: no herb
    // is held in this test.
    EXPECT_TRUE(manager->CheckHoldable(kHerb));

    // A weapon whose type's property code names no bag list (MenuCategoryIconParam byte 0 0xFF).
    ASSERT_TRUE(chrTables->Install(ChrParamSlot::WeaponParam,
                                   ZKTest::WriteChrParamTable({ChrParamRow(kDefaultWeapon, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam)).I32(16, 5)})));
    // The check follows a chain of rows: the weapon's row names type 5 at offset 16, the type's
    // row names code 10 at offset 304, and row 10 of the menu table names the bag list. The sword
    // passes until the byte in that last row becomes 0xFF.
    ASSERT_TRUE(chrTables->Install(ChrParamSlot::WeaponTypeParam, ZKTest::WriteChrParamTable({ChrParamRow(5, GetChrParamRequiredRowSize(ChrParamSlot::WeaponTypeParam)).I32(304, 10)})));
    EXPECT_TRUE(manager->CheckHoldable(kSword));
    ASSERT_TRUE(itemTables.Install(T::kMenuCategoryIconParam,
                                   WriteItemTable({Row(T::kMenuCategoryIconParam, 0),
                                                   Row(T::kMenuCategoryIconParam, 10).Set(MenuCategoryIconRow::kBagList, zk_uint8{0xFF})})));
    manager->ClearResult();
    EXPECT_FALSE(manager->CheckHoldable(kSword));
    EXPECT_EQ(manager->GetResult(), R::kNotHoldable);
    // A type whose code names no weapon list files nothing there.
    ASSERT_TRUE(chrTables->Install(ChrParamSlot::WeaponTypeParam,
                                   ZKTest::WriteChrParamTable({ChrParamRow(5, GetChrParamRequiredRowSize(ChrParamSlot::WeaponTypeParam))})));
    // The menu table still contains the refusing row 10. The sword passes again because its type
    // no longer leads there.
    EXPECT_TRUE(manager->CheckHoldable(kSword));
}

TEST_F(InventoryManagerTest, TheLastMissingMemberOfACollectionGroupUnlocksItsAchievement) {
    Add(kMemberA);
    // The item named in the notice counts as owned even though it was never added. With A held,
    // only C is missing here, so no trophy may appear yet. C goes to the coffer, so the second
    // notice also shows that both lists are searched.
    manager->NotifyAcquired(kMemberB);
    EXPECT_TRUE(services.trophies.empty());
    Add(kMemberC);
    manager->NotifyAcquired(kMemberB);
    EXPECT_EQ(services.trophies, (std::vector<zk_int32>{16}));
    Add(kGroupless);
    manager->NotifyAcquired(kGroupless);
    EXPECT_EQ(services.trophies.size(), 1u);
}

TEST_F(InventoryManagerTest, AcquisitionChecksEverythingFirstThenGivesEachRequest) {
    const auto held = [&](zk_int32 itemId) {
        zk_int32 pieces = 0, stacks = 0;
        // The count comes back through the two reference parameters; both start at zero because an
        // item that is not held has to read as 0.
        manager->GetBag().CountPieces(pieces, stacks, itemId, 3);
        return pieces;
    };
    // Equal ids are merged: 600 + 500 exceeds the per-request limit and nothing is given.
    const ItemAddRequest merged[] = {Request(kKept, 600), Request(kKept, 500)};
    EXPECT_FALSE(manager->Acquire(merged, 2, false));
    // Masked, since the word of an acquisition can carry other reasons and notes besides the one
    // under test.
    EXPECT_EQ(manager->GetResult() & R::kCountAboveMaximum, R::kCountAboveMaximum);
    EXPECT_EQ(held(kKept), 0);
    EXPECT_TRUE(services.saves.empty());

    // 33 requests fail whole, though every notice runs.
    std::vector<ItemAddRequest> many(33, Request(kKept, 1));
    // The special id is put in the 33rd and last request. Trophy 2 can therefore only come from
    // the notices running right to the end, although the acquisition as a whole fails and gives
    // nothing.
    many[32].itemId = 40510000;
    EXPECT_FALSE(manager->Acquire(many.data(), 33, false));
    EXPECT_EQ(held(kKept), 0);
    EXPECT_EQ(services.trophies, (std::vector<zk_int32>{2}));

    // A unique item asked for three times is given once; not silent asks for save 7.
    const ItemAddRequest unique[] = {Request(kKeptUnique, 3)};
    EXPECT_TRUE(manager->Acquire(unique, 1, false));
    EXPECT_EQ(manager->GetResult() & R::kUniqueCountedOnce, R::kUniqueCountedOnce);
    EXPECT_EQ(held(kKeptUnique), 1);
    EXPECT_EQ(services.saves, (std::vector<zk_int32>{7}));
    // The same request now fails instead of being cut to one, because the item is already held.
    // Counting once is a note on a success; already held is a refusal.
    EXPECT_FALSE(manager->Acquire(unique, 1, true));
    EXPECT_EQ(manager->GetResult() & R::kUniqueAlreadyHeld, R::kUniqueAlreadyHeld);

    // Kind 11 goes to the countdown, not the bag; silent asks for no save.
    const ItemAddRequest countdown[] = {Request(kCountdownItem, 2)};
    EXPECT_TRUE(manager->Acquire(countdown, 1, true));
    EXPECT_EQ(manager->GetResult() & R::kToCountdown, R::kToCountdown);
    EXPECT_EQ(held(kCountdownItem), 0);
    // Still the one save from the unique item, so neither the refused nor the silent acquisition
    // asked for another.
    EXPECT_EQ(services.saves.size(), 1u);

    // Origin 1 while an origin-1 entry is held; an item not in the table.
    Add(kKept, 1, 1);
    EXPECT_FALSE(manager->CheckOne(Request(kKept, 1, 1), true));
    EXPECT_EQ(manager->GetResult() & R::kOriginOneHeld, R::kOriginOneHeld);
    EXPECT_FALSE(manager->CheckOne(Request(999999, 1), true));
    // Compared as a whole word: an id without a table row gets this single reason, and nothing is
    // left over from the check before it.
    EXPECT_EQ(manager->GetResult(), R::kNotInItemParam);
    const ItemAddRequest none[] = {Request(kKept, 0)};
    EXPECT_FALSE(manager->CheckAcquire(none, 0));
    EXPECT_EQ(manager->GetResult() & R::kCountBelowOne, R::kCountBelowOne);

    // A weapon without its row; one with it comes at its maximum durability, and only once the
    // play has started when asked for if enabled.
    EXPECT_FALSE(manager->IsKindRowPresent(kLostSword));
    EXPECT_FALSE(manager->CheckOne(Request(kLostSword, 1), true));
    EXPECT_EQ(manager->GetResult() & R::kKindRowMissing, R::kKindRowMissing);
    EXPECT_TRUE(manager->IsKindRowPresent(kSword));
    EXPECT_EQ(manager->GetMaxDurability(kSword), 80.0f);
    EXPECT_EQ(manager->GetMaxDurability(kKept), 0.0f);
    EXPECT_FALSE(manager->AcquireIfEnabled(kSword, 1));
    // The same call is refused before the refresh and succeeds after it, so the order matters.
    // Without the refresh the sword below would not exist and its durability could not be read.
    ASSERT_TRUE(manager->PlayStartRefresh());
    EXPECT_TRUE(manager->AcquireIfEnabled(kSword, 1));
    EXPECT_EQ(manager->GetBag().GetLastAdded()->GetDurability(), 80.0f);

    // AddOne drops an item whose byte 82 bit 3 is clear.
    manager->AddOne(Request(kStack10, 3));
    EXPECT_EQ(held(kStack10), 0);
    manager->AddOne(Request(kKept, 3));
    // The origin-1 piece added earlier plus these three: 1 + 3 = 4. It also shows that the
    // play-start refresh left the bag's entries alone.
    EXPECT_EQ(held(kKept), 4);
}

TEST_F(InventoryManagerTest, AcquiringIntoASlotEquipsTheNewEntryOrTheOneHeld) {
    ItemInventory2BagList& bag = manager->GetBag();
    const zk_int32 held = Add(kSword);
    // A refused acquisition equips the entry already held and answers false.
    EXPECT_FALSE(manager->AcquireIntoSlot(0, Request(kSword, 0), true));
    ASSERT_NE(bag.GetSlot(0), nullptr);
    EXPECT_EQ(bag.GetSlot(0)->recordIndex, held);
    EXPECT_TRUE(manager->AcquireIntoSlot(2, Request(kSword, 1), false));
    ASSERT_NE(bag.GetSlot(2), nullptr);
    EXPECT_NE(bag.GetSlot(2)->recordIndex, held);
    // Exactly one save: the first call was silent and refused, the second was neither.
    EXPECT_EQ(services.saves, (std::vector<zk_int32>{7}));

    // Equipment slot 0 is the inventory's slot 1; item 0 empties it; only in state 2.
    EXPECT_TRUE(manager->EquipSlotAcquire(0, kSword, 1, 0, 0, 0));
    ASSERT_NE(bag.GetSlot(1), nullptr);
    EXPECT_EQ(bag.GetSlot(1)->GetDurability(), 80.0f);
    // Emptying answers false although it does its work, so a caller has to look at the slot and
    // not at the return value.
    EXPECT_FALSE(manager->EquipSlotAcquire(0, 0, 1, 0, 0, 0));
    EXPECT_EQ(bag.GetSlot(1), nullptr);
    manager->SetState(1);
    // The slot was emptied just before, so a sword equipped in the wrong state would be seen.
    EXPECT_FALSE(manager->EquipSlotAcquire(0, kSword, 1, 0, 0, 0));
    EXPECT_EQ(bag.GetSlot(1), nullptr);
}

TEST_F(InventoryManagerTest, AShopPurchaseStaysWithinTheStock) {
    ShopLine line;
    line.shopLineupId = 5;
    line.itemId = kKept;
    // The stock of the line. The refusals below are for no pieces, a count of 1000 and one more
    // than the stock; none of them may use up stock, or the purchase of all 3 would fail.
    line.value = 3;
    EXPECT_FALSE(manager->BuyShopLine(&line, 0));
    EXPECT_FALSE(manager->BuyShopLine(&line, 1000));
    EXPECT_FALSE(manager->BuyShopLine(&line, 4));
    EXPECT_TRUE(manager->BuyShopLine(&line, 3));
    // The line is passed by pointer because the purchase comes off its stock: 3 - 3 = 0, and one
    // more is then refused. Buying asks for no save.
    EXPECT_EQ(line.GetStock(), 0);
    EXPECT_FALSE(manager->BuyShopLine(&line, 1));
    zk_int32 pieces = 0, stacks = 0;
    manager->GetBag().CountPieces(pieces, stacks, kKept, 3);
    EXPECT_EQ(pieces, 3);
    EXPECT_TRUE(services.saves.empty());
}

TEST_F(InventoryManagerTest, TheSpecialArmourSetIsRemovedAndLeavesItsEffect) {
    manager->RemoveSpecialArmorSet();
    EXPECT_TRUE(services.effects.empty());
    const zk_int32 helm = Add(kSpecialHelm);
    manager->EquipEntryInSlot(6, manager->GetEntry(helm));
    ASSERT_NE(manager->GetBag().GetSlot(6), nullptr);
    const zk_int32 leggings = Add(kSpecialLeggings);
    manager->EquipEntryInSlot(9, manager->GetEntry(leggings));
    ASSERT_NE(manager->GetBag().GetSlot(9), nullptr);
    manager->RemoveSpecialArmorSet();
    // One effect for the whole removal, not one per piece. With helm and leggings worn it is
    // 60406030; the second round, with the helm alone, leaves 60405030.
    EXPECT_EQ(services.effects, (std::vector<zk_int32>{60406030}));
    // The pieces are gone from the inventory, not just taken off, which is why the second round
    // has to add a new helm.
    EXPECT_EQ(manager->GetEntry(helm), nullptr);
    EXPECT_EQ(manager->GetEntry(leggings), nullptr);

    manager->EquipEntryInSlot(6, manager->GetEntry(Add(kSpecialHelm)));
    manager->RemoveSpecialArmorSet();
    EXPECT_EQ(services.effects, (std::vector<zk_int32>{60406030, 60405030}));
}

TEST_F(InventoryManagerTest, AnItemIsFoundByItsSubParameterOfAKind) {
    EXPECT_EQ(manager->ItemIdBySubParameter(kDefaultWeapon, 1), kSword);
    EXPECT_EQ(manager->ItemIdBySubParameter(kDefaultArmor + 3, 2), kSpecialLeggings);
    EXPECT_EQ(manager->ItemIdBySubParameter(kGestureParam, 8), kGesture);
    // Kind 6 gives the number back as the item id itself, while kinds 1, 2 and 8 search the item
    // table for the row that names the weapon, armour or gesture. Kinds without such a column, a
    // number of 0 and a number no item uses answer 0.
    EXPECT_EQ(manager->ItemIdBySubParameter(1234, 6), 1234);
    EXPECT_EQ(manager->ItemIdBySubParameter(kDefaultWeapon, 4), 0);
    EXPECT_EQ(manager->ItemIdBySubParameter(kDefaultWeapon, 9), 0);
    EXPECT_EQ(manager->ItemIdBySubParameter(0, 1), 0);
    EXPECT_EQ(manager->ItemIdBySubParameter(555555, 1), 0);
}

TEST_F(InventoryManagerTest, RemovalChecksAnswerThePiecesHeld) {
    Add(kKept, 5);
    EXPECT_EQ(manager->CheckCanRemove(kKept, 5, true), 5);
    // The word can be set on a check that succeeds: taking 5 of 5 is allowed, and the bit only
    // says that the entry will vanish. The return value is the number held, not the number asked
    // for, so 2 of 5 also answers 5.
    EXPECT_EQ(manager->GetResult(), R::kTakesWholeEntry);
    EXPECT_EQ(manager->CheckCanRemove(kKept, 2, true), 5);
    EXPECT_EQ(manager->GetResult(), 0u);
    EXPECT_FALSE(manager->CanRemove(kKept, 6));
    // Asking for 6 of 5 sets both bits, so kTakesWholeEntry on its own must not be read as
    // permission; kMoreThanHeld decides.
    EXPECT_EQ(manager->GetResult(), R::kMoreThanHeld | R::kTakesWholeEntry);
    EXPECT_FALSE(manager->RemoveItem(kKept, 0));
    EXPECT_TRUE(manager->RemoveItem(kKept, 2));
    EXPECT_EQ(manager->CheckCanRemove(kKept, 1, true), 3);
    EXPECT_TRUE(manager->RemoveAllOf(kKept));
    EXPECT_EQ(manager->CheckCanRemove(kKept, 1, true), 0);
    EXPECT_FALSE(manager->RemoveAllOf(kKept));
    // An item that is not held counts as a quantity of 0, so the removal is also for more than is
    // held.
    EXPECT_EQ(manager->GetResult(), R::kNotHeld | R::kMoreThanHeld);
}

TEST_F(InventoryManagerTest, MovesToTheWarehouseAreLimitedByTheMovableCount) {
    const zk_int32 herb = Add(kHerb, 30);
    EXPECT_TRUE(manager->MoveEntry(herb, 10));
    EXPECT_EQ(manager->GetResult(), 0u);
    EXPECT_EQ(manager->GetEntry(herb)->GetQuantity(), 20);

    // 90 stored leave room for 9: asking 15 moves 9 and says so.
    manager->GetBag().AddToWarehouse(manager->GetEntry(herb), 80);
    // The warehouse has 10 + 80 = 90 of at most 99, so 9 move and the answer is still true.
    // AddToWarehouse took nothing from the entry, which goes from 20 to 20 - 9 = 11. A caller that
    // needs the exact count has to look at kMovedFewer.
    EXPECT_TRUE(manager->MoveEntry(herb, 15));
    EXPECT_EQ(manager->GetResult(), R::kMovedFewer);
    EXPECT_EQ(manager->GetEntry(herb)->GetQuantity(), 11);

    // The warehouse's 99 leave no room at all now.
    EXPECT_FALSE(manager->MoveEntry(herb, 0));
    EXPECT_EQ(manager->GetResult(), R::kCountBelowOne | R::kCannotChangeSides);
    EXPECT_FALSE(manager->CheckCanMoveEntry(herb, 12));
    EXPECT_EQ(manager->GetResult() & R::kMoreThanHeld, R::kMoreThanHeld);
    EXPECT_FALSE(manager->CheckCanMoveEntry(Add(kGrass, 2), 1));
    EXPECT_EQ(manager->GetResult(), R::kTypeDoesNotMove);
    // Coffer items have no place in the warehouse, so one is refused even at a count that is held.
    EXPECT_FALSE(manager->CheckCanMoveEntry(Add(kMemberC), 1));
    EXPECT_EQ(manager->GetResult(), R::kCannotChangeSides);
    EXPECT_FALSE(manager->MoveEntry(4000, 1));
}

TEST_F(InventoryManagerTest, TheRebuildRestoresStorableEntriesAndOnlySlotsThatNameThem) {
    const zk_int32 herb = Add(kHerb, 5);
    const zk_int32 sword = Add(kSword);
    const zk_int32 unique = Add(kUnique, 2);
    const zk_int32 gesture = Add(kGesture);
    manager->GetBag().EquipEntry(0, kSword, sword);
    manager->GetCoffer().EquipGesture(42, kGesture, gesture);
    // The bytes are copied, so the damage done below does not touch the manager's own block until
    // it is loaded.
    std::vector<zk_uint8> saved(manager->GetSaveBlock(), manager->GetSaveBlock() + 65724);
    auto slot = [](std::vector<zk_uint8>& block, zk_int32 s) { return block.data() + 65540 + 2 * s; };
    // Beyond the last record: 3840 for the bag and 256 for the coffer make 4096.
    ZKUT::StoreLittleEndian16(slot(saved, 1), 5000);
    ZKUT::StoreLittleEndian16(slot(saved, 2), 7);                  // a free record
    ZKUT::StoreLittleEndian16(slot(saved, 3), static_cast<zk_uint16>(gesture));  // a coffer record in a bag slot
    ZKUT::StoreLittleEndian16(slot(saved, 43), static_cast<zk_uint16>(herb));    // a bag record in a gesture slot
    // The item id is the first field of a 16-byte record, so this gives record 5 an id that no
    // item has.
    ZKUT::StoreLittleEndian32(saved.data() + 16 * 5, static_cast<zk_uint32>(-3));
    saved[61442] = 20;
    saved[61440] = 12;
    saved[61441] = 200;

    ASSERT_EQ(manager->Load(saved.data(), saved.size(), 108), InventoryBlockLoad::kLoaded);
    // Between Load and RebuildFromBlock the bytes are in place but no entry exists, so entries may
    // be asked for only after the rebuild.
    EXPECT_EQ(manager->GetEntry(herb), nullptr);
    ASSERT_TRUE(manager->RebuildFromBlock());
    EXPECT_EQ(manager->GetHeldQuantity(herb), 5);
    ASSERT_NE(manager->GetEntry(sword), nullptr);
    // Slots name records by index, so the rebuild has to give each entry its old index back. Slot
    // 0 then points to the restored sword itself.
    EXPECT_EQ(manager->GetBag().GetSlot(0), manager->GetEntry(sword));
    EXPECT_EQ(manager->GetCoffer().GetGestureSlot(42), manager->GetEntry(gesture));
    // Not storable, or no item: not restored.
    EXPECT_EQ(manager->GetEntry(unique), nullptr);
    EXPECT_EQ(manager->GetEntry(5), nullptr);
    const zk_uint8* block = manager->GetBlock();
    // The bad slots are also emptied in the block, so they will not be saved again. An index has
    // to be in range, name a restored record and belong to the right list: bag records for bag
    // slots, coffer records for gesture slots.
    for (zk_int32 s : {1, 2, 3, 43}) EXPECT_EQ(ZKUT::LoadLittleEndian16(block + 65540 + 2 * s), 0xFFFF) << s;
    EXPECT_EQ(ZKUT::LoadLittleEndian16(block + 65540), sword);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(block + 65540 + 2 * 42), gesture);
    // The stored 20 comes back as 14, the same number that the play-start refresh gives as
    // attunement slots. The selected spell likewise reads 255, neither of the numbers stored.
    EXPECT_EQ(block[61442], 14);
    EXPECT_EQ(manager->GetBag().GetSelectedSpell(), 255);

    // Outside state 1 and 2 nothing is rebuilt.
    manager->SetState(0);
    EXPECT_FALSE(manager->RebuildFromBlock());

    EXPECT_TRUE(manager->SetCategorySortSetting(6, -2));
    EXPECT_EQ(manager->GetCategorySortSetting(6), -2);
    // Category 7 is refused without a trace: its setting still reads 0. Negative settings are
    // accepted for a valid category.
    EXPECT_FALSE(manager->SetCategorySortSetting(7, 5));
    EXPECT_EQ(manager->GetCategorySortSetting(7), 0);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(block + 65658), 0);
}

TEST_F(InventoryManagerTest, PlayStartRefreshSetsTheFlagAttunementAndClearsPurchases) {
    ShopLine line;
    line.shopLineupId = 5;
    line.value = 3;
    ASSERT_TRUE(manager->GetShop().RecordPurchase(&line, 1));
    EXPECT_TRUE(manager->PlayStartRefresh());
    // Bit 0 marks that play has started. The acquisition test sees AcquireIfEnabled refuse before
    // this refresh and give afterwards; a reset clears the bit again, so the refresh has to be
    // repeated.
    EXPECT_EQ(manager->GetFlags() & 1, 1);
    EXPECT_EQ(manager->GetBag().GetAttunementSlots(), 14);
    EXPECT_EQ(manager->GetShop().GetPurchaseCount(), 0);
    manager->Reset();
    EXPECT_EQ(manager->GetFlags() & 1, 0);
}

// ---- Use

constexpr zk_int32 kPlain = 950;       // usable in normal play at every criminal class
constexpr zk_int32 kFlagged = 951;     // needs event flag 5000
constexpr zk_int32 kNotAtClass2 = 952;
constexpr zk_int32 kSituational = 953; // allowed while the player's state restricts use
constexpr zk_int32 kNoPermits = 954;   // no situation permission
constexpr zk_int32 kWhileCounting = 955;
constexpr zk_int32 kTimed = 956;       // condition 30
constexpr zk_int32 kOnline = 957;      // condition 10
constexpr zk_int32 kOddCondition = 958;
constexpr zk_int32 kNoUsage = 959;
constexpr zk_int32 kAmmunition = 960;  // type 600, fired by the hand's first weapon
// Shares type and usage row with kPlain, so whatever treats it differently goes by the item id.
constexpr zk_int32 kRestricted = 62045000;

// Swaps in usage, type and item tables made for the use checks, after the manager has been reset.
// The rows of the parent fixture are replaced, not extended, so tests here can use only the items
// listed below.
class ItemUseTest : public InventoryManagerTest {
protected:
    void SetUp() override {
        InventoryManagerTest::SetUp();
        // Usage rows: event flag, criminal bits (byte 4), use flags (byte 5), condition (byte 7).
        const auto usage = [](zk_uint32 id, zk_int32 flag, zk_uint8 criminal, zk_uint8 use, zk_uint8 condition) {
            return Row(T::kItemUsageParam, id)
                .Set(ItemUsageParamRow::kEventFlag, flag)
                .Set(ItemUsageParamRow::kCriminalFlags, criminal)
                .Set(ItemUsageParamRow::kUseFlags, use)
                .Set(ItemUsageParamRow::kCondition, condition);
        };
        // Bit 6 permits use in normal play. Rows with condition 20, 30 or 10 do without it and are
        // still usable when the condition holds, while row 54, with neither bit nor condition, is
        // refused.
        constexpr zk_uint8 kNormalPlay = 1u << 6;
        ASSERT_TRUE(itemTables.Install(
            T::kItemUsageParam,
            WriteItemTable({Row(T::kItemUsageParam, 0), usage(50, -1, 7, kNormalPlay, 0), usage(51, 5000, 7, kNormalPlay, 0),
                            usage(52, -1, 3, kNormalPlay, 0), usage(53, -1, 7, kNormalPlay | 1, 0), usage(54, -1, 7, 0, 0),
                            usage(55, -1, 7, 0, 20), usage(56, -1, 7, 0, 30), usage(57, -1, 7, 0, 10),
                            usage(58, -1, 7, 0, 40)})));
        ASSERT_TRUE(itemTables.Install(
            T::kItemTypeParam,
            WriteItemTable({Row(T::kItemTypeParam, 0), Row(T::kItemTypeParam, 9).Set(ItemTypeParamRow::kKind, zk_uint8{8}),
                            Row(T::kItemTypeParam, 10).Set(ItemTypeParamRow::kKind, zk_uint8{3}),
                            Row(T::kItemTypeParam, 450).Set(ItemTypeParamRow::kKind, zk_uint8{8}),
                            Row(T::kItemTypeParam, 600).Set(ItemTypeParamRow::kKind, zk_uint8{9})})));
        const auto item = [](zk_int32 id, zk_int32 type, zk_int32 usageId) {
            return Item(id, 8, type, 99).Set(ItemParamRow::kItemUsageId, usageId);
        };
        ASSERT_TRUE(itemTables.Install(
            T::kItemParam,
            WriteItemTable({Row(T::kItemParam, 0), item(kFlask, 450, 56), item(kPlain, 9, 50), item(kFlagged, 9, 51),
                            item(kNotAtClass2, 9, 52), item(kSituational, 9, 53), item(kNoPermits, 9, 54),
                            item(kWhileCounting, 9, 55), item(kTimed, 9, 56), item(kOnline, 9, 57),
                            item(kOddCondition, 9, 58), item(kNoUsage, 9, 99),
                            Item(kSword, 0, 10, 1).Set(ItemParamRow::kWeaponParamId, kDefaultWeapon).Set(ItemParamRow::kWeaponUseFlags, zk_uint8{3}),
                            item(kAmmunition, 600, 50), item(kRestricted, 9, 50)})));
        // Without a player each use is refused, so the permissive cases need this set first.
        services.situation.playerPresent = true;
    }
};

TEST_F(ItemUseTest, AnItemIsUsableOnlyWhenEveryStepAllowsIt) {
    struct Case {
        const char* name;
        zk_int32 itemId;
        std::function<void(Services&)> change;
        bool usable;
    };
    const auto same = [](Services&) {};
    // Builds a change that makes the third situation test true and picks the index. Indexes 1 and
    // 3 need no permission, 0 and 2 need a bit each, and 9 falls back to the normal play rule.
    const auto third = [](zk_int32 index) {
        return [index](Services& s) {
            s.situation.situationTests[2] = true;
            s.situation.situationIndex = index;
        };
    };
    // Each case changes as little as possible from a present player in normal play, so a refusal
    // points to one step. In the restriction cases 0x3B is binary 111011, with bit 2 clear, and
    // fails; 0x37 is 110111, with bit 3 clear and bit 2 set, and passes.
    const std::vector<Case> cases = {
        {"plain", kPlain, same, true},
        {"no usage row", kNoUsage, same, false},
        {"front end blocks", kPlain, [](Services& s) { s.situation.frontEndBlocking = true; }, false},
        {"no player", kPlain, [](Services& s) { s.situation.playerPresent = false; }, false},
        {"flag off", kFlagged, same, false},
        {"flag on", kFlagged, [](Services& s) { s.flagsOn = {5000}; }, true},
        {"class 1", kNotAtClass2, [](Services& s) { s.situation.criminalClass = 1; }, true},
        {"class 2", kNotAtClass2, [](Services& s) { s.situation.criminalClass = 2; }, false},
        {"class 3", kPlain, [](Services& s) { s.situation.criminalClass = 3; }, false},
        {"restricted, allowed", kSituational, [](Services& s) { s.situation.playerUseRestricted = true; }, true},
        {"restricted", kPlain, [](Services& s) { s.situation.playerUseRestricted = true; }, false},
        {"normal play needs its permission", kNoPermits, same, false},
        {"state index 1 needs none", kNoPermits, third(1), true},
        {"state index 3 needs none", kNoPermits, third(3), true},
        {"state index 0 needs byte 5 bit 4", kNoPermits, third(0), false},
        {"state index 2 needs byte 5 bit 7", kPlain, third(2), false},
        {"state index 9 is normal play", kPlain, third(9), true},
        {"first test needs byte 6 bit 0", kPlain, [](Services& s) { s.situation.situationTests[0] = true; }, false},
        {"second test needs byte 5 bit 5", kPlain, [](Services& s) { s.situation.situationTests[1] = true; }, false},
        {"restriction check 2 passes", kRestricted, same, true},
        {"restriction check 2 fails", kRestricted, [](Services& s) { s.situation.restrictionChecksPassed = 0x3B; }, false},
        {"another check fails", kRestricted, [](Services& s) { s.situation.restrictionChecksPassed = 0x37; }, true},
        {"condition 10 offline", kOnline, same, false},
        {"condition 10 online", kOnline, [](Services& s) { s.situation.onlineConditionAnswer = true; }, true},
        {"condition 30 within the limit", kTimed, same, true},
        {"an unknown condition", kOddCondition, same, false},
    };
    for (const Case& c : cases) {
        // New for every case, so that one case's changes cannot leak into the next.
        Services fresh;
        fresh.situation.playerPresent = true;
        c.change(fresh);
        manager->SetServices(&fresh);
        EXPECT_EQ(manager->IsItemUsable(c.itemId), c.usable) << c.name;
    }
    // The manager keeps a pointer, and the last case's services ended with the loop, so the
    // fixture's own have to be put back before the next question.
    manager->SetServices(&services);
    EXPECT_FALSE(manager->IsEntryUsable(5));
    EXPECT_TRUE(manager->IsEntryUsable(Add(kPlain)));
}

TEST_F(ItemUseTest, ConditionsFollowTheCountdownTheFlaskBonusAndTheUseTime) {
    EXPECT_FALSE(manager->IsItemUsable(kWhileCounting));
    // The countdown holds values up to PlayerCommonParam's bound.
    InventoryCountdown::ResetBoundForTesting();
    // The bound is looked up once and then kept, so it is reset before this table goes in, or the
    // 100 at offset 204 would not be seen. It is reset again after use so that the value does not
    // outlive this part.
    ASSERT_TRUE(chrTables->Install(
        ChrParamSlot::PlayerCommonParam,
        ZKTest::WriteChrParamTable(
            {ChrParamRow(0, GetChrParamRequiredRowSize(ChrParamSlot::PlayerCommonParam)).I32(204, 100)})));
    manager->GetCountdown().Add(5.0f);
    EXPECT_TRUE(manager->IsItemUsable(kWhileCounting));
    InventoryCountdown::ResetBoundForTesting();

    EXPECT_TRUE(manager->CheckUsageCondition(kFlask, 30));
    Add(kFlask);
    manager->GetBag().SetFlaskBonusFlags(2);
    // The bonus flag spoils condition 30 for the held flask only. kTimed has the same condition
    // and still passes, so the rule looks at the item and not just at the condition number.
    EXPECT_FALSE(manager->CheckUsageCondition(kFlask, 30));
    EXPECT_TRUE(manager->CheckUsageCondition(kTimed, 30));

    // The limit is a hundredth of the front end's percentage.
    manager->SetMultiplayUseTime(1.0f);
    EXPECT_FALSE(manager->CheckUsageCondition(kTimed, 30));
    services.situation.frontEndUsePercent = 200.0f;
    // 200 / 100 = 2.0, and a use time of 1.0 is within it. The percentage is asked for at each
    // check, so the change takes effect without telling the manager.
    EXPECT_FLOAT_EQ(manager->GetMultiplayUseLimit(), 2.0f);
    EXPECT_TRUE(manager->CheckUsageCondition(kTimed, 30));
}

TEST_F(ItemUseTest, AmmunitionNeedsAWeaponInItsHandThatThisAreaPermits) {
    services.situation.equipmentPresent = true;
    // One bit per weapon category: 1 << 4 permits category 4, which the services give for the
    // sword. Changing the category to 5 below asks for a bit that is not set.
    services.situation.areaWeaponPermission = 1u << 4;
    EXPECT_FALSE(manager->IsItemUsable(kAmmunition));
    // Hand 0, position 0: the character's slot 0 is the inventory's slot 1.
    manager->EquipEntryInSlot(1, manager->GetEntry(Add(kSword)));
    ASSERT_NE(manager->GetBag().GetSlot(1), nullptr);
    EXPECT_TRUE(manager->IsItemUsable(kAmmunition));
    services.situation.weaponState = 3;
    EXPECT_FALSE(manager->IsItemUsable(kAmmunition));
    services.situation.weaponState = 2;
    EXPECT_TRUE(manager->IsItemUsable(kAmmunition));
    services.weaponCategory = 5;
    EXPECT_FALSE(manager->IsItemUsable(kAmmunition));
    // Put back first, so that the missing equipment is the only reason left for the refusal.
    services.weaponCategory = 4;
    services.situation.equipmentPresent = false;
    EXPECT_FALSE(manager->IsItemUsable(kAmmunition));
}

TEST_F(ItemUseTest, TheConditionKindTableAsksTheHandAndTheSession) {
    // Each of the other hands differs from this one in a single field, so a refusal of kind 1 can
    // be traced to that field.
    const ItemUseHand hand{0, 0, kDefaultWeapon};
    const ItemUseHand busy{2, 0, kDefaultWeapon};
    const ItemUseHand other{0, 3, kDefaultWeapon};
    const ItemUseHand unknown{0, 0, 1234};
    const auto kind = [this](zk_uint8 value, const ItemUseHand* h) { return manager->CheckConditionKind(&value, h); };
    EXPECT_FALSE(manager->CheckConditionKind(nullptr, &hand));
    EXPECT_TRUE(kind(0, nullptr));
    EXPECT_TRUE(kind(1, &hand));
    EXPECT_FALSE(kind(1, &busy));
    EXPECT_FALSE(kind(1, &other));
    EXPECT_FALSE(kind(1, &unknown));
    EXPECT_FALSE(kind(1, nullptr));
    // Kind 2 is met by the hand whose second field is 3 and not by the one with 0, the reverse of
    // kind 1.
    EXPECT_TRUE(kind(2, &other));
    EXPECT_FALSE(kind(2, &hand));
    // Kinds 3 and 4 ask the session and need no hand. Without a session they pass; with one, its
    // answers decide. Kinds 5 and 6 are unknown and refuse.
    EXPECT_TRUE(kind(3, nullptr));
    EXPECT_TRUE(kind(4, nullptr));
    EXPECT_FALSE(kind(5, &hand));
    EXPECT_FALSE(kind(6, &hand));
    services.situation.sessionExists = true;
    services.situation.sessionFirstTest = true;
    services.situation.sessionCount = 1;
    EXPECT_FALSE(kind(3, nullptr));
    EXPECT_FALSE(kind(4, nullptr));
    services.situation.sessionAnswer = true;
    services.situation.sessionCount = 0;
    EXPECT_TRUE(kind(3, nullptr));
    EXPECT_TRUE(kind(4, nullptr));
}

TEST_F(ItemUseTest, TheMultiplayUseTimeFollowsThePhantomClasses) {
    services.situation.frontEndUsePercent = 100.0f;
    manager->SetMultiplayUseTime(0.25f);
    manager->UpdateMultiplayUseTime(0.5f);
    // Without multiplay the time stands still: neither the 0.5 is added nor is the time cleared.
    EXPECT_FLOAT_EQ(manager->GetMultiplayUseTime(), 0.25f);
    services.multiplay = true;
    services.classes.localClass = 1;
    manager->UpdateMultiplayUseTime(0.5f);
    // For class 1 the time is set outright, not counted: 0.25 + 0.5 would be 0.75. At 100 percent
    // the limit is 1.0, so 2.0 is past it at once.
    EXPECT_FLOAT_EQ(manager->GetMultiplayUseTime(), 2.0f);
    services.classes.localClass = 0;
    manager->UpdateMultiplayUseTime(0.5f);
    EXPECT_FLOAT_EQ(manager->GetMultiplayUseTime(), 0.0f);
    // A host counts the time while a member of class 1 is with it, until past the limit.
    services.classes.localClass = 2;
    services.classes.memberCount = 2;
    services.classes.memberClasses[0] = 2;
    // The class that counts is in the second place, so looking at the first member alone would
    // miss it.
    services.classes.memberClasses[1] = 1;
    // The limit is 1.0. The frames give 0.5, 1.0 and 1.5; at exactly 1.0 the time is not yet past
    // the limit and grows once more, and the fourth frame adds nothing. Going through Update shows
    // that the normal frame step drives this.
    for (zk_int32 frame = 0; frame < 4; ++frame) manager->Update(0.5f);
    EXPECT_FLOAT_EQ(manager->GetMultiplayUseTime(), 1.5f);
    services.classes.memberClasses[1] = 0;
    manager->Update(0.5f);
    // Once no member of class 1 is left, the time drops to 0 in a single step instead of stopping
    // where it was.
    EXPECT_FLOAT_EQ(manager->GetMultiplayUseTime(), 0.0f);
}

}  // namespace ItemInventory2ManagerTest
