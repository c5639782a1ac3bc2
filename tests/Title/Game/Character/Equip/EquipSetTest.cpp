// The equipment slot table, slot references and entries over the item and equipment rows, and
// the equipment set: normalisation by the owner's character type, slot writes and the dirty flag,
// the id and ammunition blocks and the summary (complete and short transfers), the starting
// equipment of a PlayerStatusParam row and the builders of the two status rows.
#include "Title/Source/Game/Character/Equip/EquipSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Item2/HeldItemsTestSupport.h"
#include "Title/Game/Item2/ItemTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"
#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace EquipSetTestDetail {

using ZKTest::ChrParamRow;

// Character types by their normalisation: 1 normalises (column 3 is 1), 5 takes the alternative
// bare hand, 3 keeps empty armour (column 1 is 2), 14 is not player-bodied.
constexpr zk_int8 kNormalising = 1;
constexpr zk_int8 kAlternative = 5;
constexpr zk_int8 kKeepsArmour = 3;
constexpr zk_int8 kEnemy = 14;

// These ids double as row ids: SetUp installs a WeaponParam row for the sword, an ArmorParam row
// for the helm and a RingParam row for the ring. The arrow has no row, so the tests use it only
// where its id and quantity matter.
constexpr zk_int32 kSword = 100000;
constexpr zk_int32 kBrokenSword = 3250000;
constexpr zk_int32 kHelm = 200000;
constexpr zk_int32 kRing = 300;
constexpr zk_int32 kArrow = 400;
// The flask (item type 450), its levels bounded by 0 and 20.
constexpr zk_int32 kFlaskItem = 8;
constexpr zk_int32 kFlaskType = 450;

// Puts a 16-bit value at a byte offset and hands the row back, so the quantity fields of a status
// row can be written in the same style as the I32 and U8 fields.
ChrParamRow& U16(ChrParamRow& row, zk_uint32 at, zk_uint16 value) {
    return row.Put(at, &value, sizeof(value));
}

// The default durability of -1 stands for "at the maximum": GetDurability then looks the value up
// in the equipment row. Pass 0 for a broken item or a positive number for a worn one.
EquipSetEntry Entry(zk_uint8 type, zk_int32 id, zk_uint16 quantity = 1, zk_float32 durability = -1.0f) {
    EquipSetEntry entry;
    entry.ref = EquipSlotRef::Init(type, id);
    entry.quantity = quantity;
    entry.durability = durability;
    return entry;
}

// A memory stream that counts the writes it was asked for.
class CountingStream : public ZKIO::ZKMemoryOutputStream {
public:
    // The capacity is the limit on which the short-transfer test relies: a buffer smaller than a
    // block makes the write of that block come up short.
    CountingStream(void* buffer, zk_uint32 capacity) : ZKMemoryOutputStream(buffer, capacity) {}
    zk_uint32 Write(const void* buffer, zk_uint32 size) override {
        // Counted before the base class is asked, so a write that comes up short is counted too.
        ++writes;
        return ZKMemoryOutputStream::Write(buffer, size);
    }
    zk_int32 writes = 0;
};

// Builds a world with just enough rows for the set to resolve items and durability, a network
// server that records status uploads, and an inventory. The tests share the offsets and ids chosen
// here, so a changed value in SetUp changes expectations further down.
class EquipSetTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        // The installer works on the base fixture's characters, so the base SetUp has to run
        // first.
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        ChrParamRow sword(kSword, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam));
        // Offset 40 is where the weapon's maximum durability is read from: a sword entry with
        // durability -1 answers 80.
        sword.F32(40, 80.0f);
        ChrParamRow bareHand(kEquipBareHandWeaponId, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam));
        // Differs from the sword's 80, so a 999 seen after a read with the inventory shows that
        // the value came from the bare hand row.
        bareHand.F32(40, 999.0f);
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam, ZKTest::WriteChrParamTable({sword, bareHand})));
        ChrParamRow helm(kHelm, GetChrParamRequiredRowSize(ChrParamSlot::ArmorParam));
        helm.F32(56, 40.0f);
        ASSERT_TRUE(tables->Install(ChrParamSlot::ArmorParam, ZKTest::WriteChrParamTable({helm})));
        ChrParamRow ring(kRing, GetChrParamRequiredRowSize(ChrParamSlot::RingParam));
        ring.F32(4, 25.0f);
        ASSERT_TRUE(tables->Install(ChrParamSlot::RingParam, ZKTest::WriteChrParamTable({ring})));
        // Items 1-7 name equipment of each type at the byte the type reads (item 5 is goods), each
        // of an item class and an item type (10 + the type) the inventory files it by.
        using ItemTableTestSupport::Row;
        using IT = Item2ParamContainer;
        std::vector<ChrParamRow> items;
        std::vector<ChrParamRow> types{Row(IT::kItemTypeParam, 0)};
        // Indexed by equipment type. The 0 for type 4 is never used, because goods carry no
        // equipment id of their own and the loop skips them.
        const zk_uint32 at[] = {20, 24, 32, 28, 0, 36, 40};
        const zk_uint8 itemClasses[] = {0, 2, 7, 6, 8, 9, 10};
        const zk_uint8 kinds[] = {3, 5, 6, 9, 8, 7, 1};
        for (zk_uint32 type = 0; type < 7; ++type) {
            // Item ids start at 1 so that 0 can mean "no item". The item of type 2, for example,
            // is item 3; it names ring 1002 at byte 32 and has item type 12.
            items.emplace_back(1 + type, IT::GetRowSize(IT::kItemParam));
            if (type != 4) items.back().I32(at[type], 1000 + static_cast<zk_int32>(type));
            items.back()
                .Set(ItemParamRow::kItemClass, itemClasses[type])
                .Set(ItemParamRow::kItemTypeId, static_cast<zk_int32>(10 + type))
                .Set(ItemParamRow::kMaxCount, zk_uint16{99})
                .Set(ItemParamRow::kFlags, zk_uint8{8});
            types.push_back(Row(IT::kItemTypeParam, 10 + type).Set(ItemTypeParamRow::kKind, kinds[type]));
        }
        // A maximum count of 1 and its own item type keep the flask apart from goods item 5,
        // though both have item class 8.
        items.emplace_back(kFlaskItem, IT::GetRowSize(IT::kItemParam));
        items.back()
            .Set(ItemParamRow::kItemClass, zk_uint8{8})
            .Set(ItemParamRow::kItemTypeId, kFlaskType)
            .Set(ItemParamRow::kMaxCount, zk_uint16{1})
            .Set(ItemParamRow::kFlags, zk_uint8{8});
        types.push_back(Row(IT::kItemTypeParam, kFlaskType).Set(ItemTypeParamRow::kKind, zk_uint8{8}));
        std::vector<ChrParamRow> menu;
        for (zk_uint32 code : {0u, 400u, 500u, 600u, 700u, 800u, 1000u})
            menu.push_back(Row(IT::kMenuCategoryIconParam, code)
                               .Set(MenuCategoryIconRow::kBagList, zk_uint8{0})
                               .Set(MenuCategoryIconRow::kCofferList, zk_uint8{255})
                               .Set(MenuCategoryIconRow::kShopList, zk_uint8{255}));
        // Code 900 is the one row here with 0 in the coffer list and 255 in the bag list; the
        // codes above have it the other way round.
        menu.push_back(Row(IT::kMenuCategoryIconParam, 900u)
                           .Set(MenuCategoryIconRow::kBagList, zk_uint8{255})
                           .Set(MenuCategoryIconRow::kCofferList, zk_uint8{0})
                           .Set(MenuCategoryIconRow::kShopList, zk_uint8{255}));
        itemTables = std::make_unique<ItemTableTestSupport::ItemTableInstaller>(
            &game->GetGameDataManager()->GetItemParams());
        ASSERT_TRUE(itemTables->Install(IT::kItemParam, ZKTest::WriteChrParamTable(items)));
        ASSERT_TRUE(itemTables->Install(IT::kItemTypeParam, ItemTableTestSupport::WriteItemTable(types)));
        ASSERT_TRUE(itemTables->Install(IT::kItemUsageParam,
                                        ItemTableTestSupport::WriteItemTable({Row(IT::kItemUsageParam, 0)})));
        ASSERT_TRUE(itemTables->Install(IT::kMenuCategoryIconParam, ItemTableTestSupport::WriteItemTable(menu)));
        // One row for each of the two flask properties. The levels 11 and 12 that the starting
        // equipment test loads lie below the bound of 20, so they arrive unchanged.
        std::vector<ChrParamRow> flaskBounds;
        for (zk_uint32 property : {0u, 1u})
            flaskBounds.push_back(Row(IT::kCordialFlaskMaxReinforceParam, property)
                                      .Set(CordialFlaskMaxReinforceRow::kMaxLevel, zk_uint8{20}));
        ASSERT_TRUE(itemTables->Install(IT::kCordialFlaskMaxReinforceParam,
                                        ItemTableTestSupport::WriteItemTable(flaskBounds)));
        // The registry needs its server before it is made current, since slot writes reach the
        // player manager through it to ask for a status upload.
        registry.server = &server;
        SetNetManagerRegistry(&registry);
        // Made after the item tables are installed, as it files items by their rows. The pointer
        // is not owned by the fixture; the tests reach the same inventory through the game data
        // manager.
        inventory = HeldItemsTestSupport::HeldItems::Created(game->GetGameDataManager());
        ASSERT_NE(inventory, nullptr);
        inventory->Reset();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the inventory is emptied while its item rows still
        // exist, the registry pointer is dropped before the member it points to dies, and the
        // installers go before the world they installed into.
        inventory->Reset();
        SetNetManagerRegistry(nullptr);
        itemTables.reset();
        tables.reset();
        HandleWorldTest::TearDown();
    }

    // A reset set owned by a new character of the type, made clean.
    EquipSet& Owned(zk_int8 type) {
        // The order matters. Reset drops the old owner and entries, SetOwner marks the set dirty
        // even when nothing else changes, and ClearDirty comes last so that a test sees only the
        // dirtiness its own writes cause.
        set.Reset();
        set.SetOwner(AddCharacter(next++, type));
        set.ClearDirty();
        return set;
    }

    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    std::unique_ptr<ItemTableTestSupport::ItemTableInstaller> itemTables;
    NetRegistryStandIn registry;
    ZKTest::InitializedNetSvrManager server;
    ItemInventory2* inventory = nullptr;
    EquipSet set;
    // Handed out with next++, so that each character a test adds gets a number of its own.
    zk_uint32 next = 10;
};

TEST_F(EquipSetTest, SlotTableAndOrderConversion) {
    EXPECT_EQ(GetEquipSlotCount(), 52);
    // One below the first slot and one past the last: both must give the "Invalid" row instead of
    // reading outside the table.
    for (zk_int32 slot : {-1, 52}) {
        const EquipSlotInfo& info = GetEquipSlotInfo(slot);
        EXPECT_STREQ(info.name, "Invalid");
        EXPECT_EQ(info.kind, kEquipSlotKindNone);
        EXPECT_EQ(info.itemType, kEquipItemTypeNone);
        EXPECT_EQ(ConvertEquipSlotOrder(slot), -1);
    }
    struct Row {
        zk_int32 slot;
        const char* name;
        EquipSlotKind kind;
        EquipItemType type;
        zk_int32 index;
        zk_int32 mirror;
        zk_int32 order;
    };
    // Weapon slots alternate left and right, and the mirror is the other hand of the pair: 0 gives
    // 1, 3 gives 2, 5 gives 4. In the other groups sampled the mirror is the slot's own index. The
    // quivers have no place in the order (-1), which is why the item, spell and gesture slots sit
    // two lower there: 20 becomes 18, 43 becomes 41 and 51 becomes 49.
    const Row rows[] = {
        {0, "L_hand1", kEquipSlotKindWeapon, kEquipItemTypeWeapon, 0, 1, 1},
        {3, "R_hand2", kEquipSlotKindWeapon, kEquipItemTypeWeapon, 3, 2, 2},
        {5, "R_hand3", kEquipSlotKindWeapon, kEquipItemTypeWeapon, 5, 4, 4},
        {8, "Guntlet", kEquipSlotKindArmour, kEquipItemTypeProtector, 2, 2, 8},
        {10, "Quiver0", kEquipSlotKindQuiver, kEquipItemTypeNone, 0, 0, -1},
        {11, "Quiver1", kEquipSlotKindQuiver, kEquipItemTypeNone, 1, 1, -1},
        {14, "Bolt1", kEquipSlotKindAmmunition, kEquipItemTypeAmmunition, 2, 2, 16},
        {19, "Ring[3]", kEquipSlotKindRing, kEquipItemTypeRing, 3, 3, 13},
        {20, "Item[0]", kEquipSlotKindItem, kEquipItemTypeGoods, 0, 0, 18},
        {43, "Spell[13]", kEquipSlotKindSpell, kEquipItemTypeSpell, 13, 13, 41},
        {51, "Gesture[7]", kEquipSlotKindGesture, kEquipItemTypeGesture, 7, 7, 49},
    };
    for (const Row& row : rows) {
        const EquipSlotInfo& info = GetEquipSlotInfo(row.slot);
        EXPECT_STREQ(info.name, row.name) << row.slot;
        EXPECT_EQ(info.kind, row.kind) << row.slot;
        EXPECT_EQ(info.itemType, row.type) << row.slot;
        EXPECT_EQ(info.indexInGroup, row.index) << row.slot;
        EXPECT_EQ(info.mirrorIndex, row.mirror) << row.slot;
        EXPECT_EQ(ConvertEquipSlotOrder(row.slot), row.order) << row.slot;
    }
    // The index is added to the group's first slot: 20 + 3 is 23 and 44 + 7 is 51.
    EXPECT_EQ(EquipSlotOfGroup20(3), 23);
    EXPECT_EQ(EquipSlotOfGroup44(7), 51);
}

TEST_F(EquipSetTest, ItemIdsResolveByTypeAndDurabilityReadsTheRows) {
    for (zk_uint8 type = 0; type < 7; ++type)
        EXPECT_EQ(GetItemEquipParamId(type, 1 + type), type == 4 ? 5 : 1000 + type) << int(type);
    // Item 0 means no item, so it resolves to 0, the same answer as for an id without a row or a
    // type outside the known ones. Callers can't tell these cases apart by the result.
    EXPECT_EQ(GetItemEquipParamId(0, 0), 0);
    EXPECT_EQ(GetItemEquipParamId(0, 99), 0) << "no row";
    EXPECT_EQ(GetItemEquipParamId(7, 1), 0) << "unknown type";
    // The reference keeps both ids: the item id as given and the equipment id found through the
    // item row, here byte 32 of item 3.
    const EquipSlotRef ref = EquipSlotRef::InitFromItem(kEquipItemTypeRing, 3);
    EXPECT_EQ(ref.itemId, 3u);
    EXPECT_EQ(ref.paramId, 1002);
    EXPECT_EQ(ref.itemType, kEquipItemTypeRing);

    // A negative durability is replaced by the row's maximum, while 0 and positive values are
    // returned as stored. Zero must not count as "unset", or a broken weapon would read as a new
    // one.
    EXPECT_FLOAT_EQ(EquipSetEntry::GetDurability(Entry(kEquipItemTypeWeapon, kSword)), 80.0f);
    EXPECT_FLOAT_EQ(EquipSetEntry::GetDurability(Entry(kEquipItemTypeWeapon, kSword, 1, 0.0f)), 0.0f);
    EXPECT_FLOAT_EQ(EquipSetEntry::GetDurability(Entry(kEquipItemTypeWeapon, kSword, 1, 12.5f)), 12.5f);
    EXPECT_FLOAT_EQ(EquipSetEntry::GetDurability(Entry(kEquipItemTypeProtector, kHelm)), 40.0f);
    EXPECT_FLOAT_EQ(EquipSetEntry::GetDurability(Entry(kEquipItemTypeRing, kRing)), 25.0f);
    EXPECT_FLOAT_EQ(EquipSetEntry::GetDurability(Entry(kEquipItemTypeRing, 999)), 0.0f) << "no row";
    EXPECT_FLOAT_EQ(EquipSetEntry::GetDurability(Entry(kEquipItemTypeGoods, 5)), 0.0f);
    // Without an item type there is no table to ask, and even the stored 5.0 is ignored.
    EXPECT_FLOAT_EQ(EquipSetEntry::GetDurability(Entry(kEquipItemTypeNone, kSword, 1, 5.0f)), 0.0f);
}

TEST_F(EquipSetTest, ResetAndOwnerLeaveTheSetDirtyWithEveryMirroredIdMinusOne) {
    // Gives Reset an owner to drop; the set must end up clean and ownerless.
    set.SetOwner(AddCharacter(next++, kNormalising));
    set.Reset();
    EXPECT_FALSE(set.IsDirty());
    EXPECT_EQ(set.GetOwner(), nullptr);
    // Setting no owner on a set that has none still succeeds and still marks it dirty.
    EXPECT_TRUE(set.SetOwner(nullptr));
    EXPECT_TRUE(set.IsDirty());
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) {
        // The mirror's -1 differs from the 0 of an empty slot: it says that no id has been written
        // yet, and a change of owner alone does not fill it.
        EXPECT_EQ(set.GetMirrorId(slot), -1);
        EXPECT_EQ(set.GetSlotParamId(slot), 0);
    }
    // Slots on either side of the table are answered with an empty entry, so a caller may read
    // without a range check.
    EXPECT_EQ(set.GetSlotParamId(52), 0);
    EXPECT_EQ(set.GetEntry(-1).ref.itemType, kEquipItemTypeNone);
}

// An empty entry written to "R_hand2" and "Guntlet" by owners of each normalisation.
TEST_F(EquipSetTest, NormalisationFollowsTheOwnersCharacterType) {
    // The expected equipment ids, 0 meaning that the slot stays empty. A default armour piece is
    // 11001100 plus the slot's index in its group, so "Guntlet" with index 2 becomes 11001102.
    struct Case {
        bool owned;
        zk_int8 type;
        zk_int32 hand;
        zk_int32 gauntlet;
    };
    const Case cases[] = {
        {true, kNormalising, kEquipBareHandWeaponId, 11001102},
        {true, kAlternative, kEquipBareHandWeaponAltId, 11001102},
        {true, kKeepsArmour, kEquipBareHandWeaponId, 0},
        {true, kEnemy, 0, 0},
        {false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh set for each case, so that ids filled in for the previous owner cannot satisfy
        // this one.
        set.Reset();
        set.SetOwner(c.owned ? AddCharacter(next++, c.type) : nullptr);
        set.SetSlotItem(3, EquipSetEntry{});
        set.SetSlotItem(8, EquipSetEntry{});
        EXPECT_EQ(set.GetSlotParamId(3), c.hand) << int(c.type);
        EXPECT_EQ(set.GetSlotParamId(8), c.gauntlet) << int(c.type);
        if (c.hand != 0) {
            // The empty entry had neither type nor quantity. Normalising has to supply both, not
            // just the id, for the slot to count as holding a weapon.
            EXPECT_EQ(set.GetEntry(3).quantity, 1);
            EXPECT_EQ(set.GetEntry(3).ref.itemType, kEquipItemTypeWeapon);
        }
    }
    // A set normalised for an owner other than its own.
    set.Reset();
    EquipSetEntry out[kEquipSlotCount];
    // The result goes into the caller's array and follows the character passed in, although the
    // set has no owner after Reset. Ring slot 16 stays 0: there is no default ring to put there.
    set.Normalized(AddCharacter(next++, kAlternative), out);
    EXPECT_EQ(out[0].ref.paramId, kEquipBareHandWeaponAltId);
    EXPECT_EQ(out[9].ref.paramId, 11001103);
    EXPECT_EQ(out[16].ref.paramId, 0);
}

TEST_F(EquipSetTest, SlotWritesMarkTheSetDirtyOnlyForRealChanges) {
    // An owner that normalises nothing, so every value read back is the one that was written.
    EquipSet& s = Owned(kEnemy);
    s.SetSlotItem(1, Entry(kEquipItemTypeWeapon, kSword, 1, 50.0f));
    s.SetSlotItem(14, Entry(kEquipItemTypeAmmunition, kArrow, 20));
    s.SetSlotItem(23, Entry(kEquipItemTypeGoods, 7, 3));
    EXPECT_TRUE(s.IsDirty());
    EXPECT_EQ(s.GetMirrorId(1), kSword);
    // Counts are indexed from the first ammunition slot: slot 14 less 12 is count 2.
    EXPECT_EQ(s.GetAmmunitionCount(2), 20);
    s.ClearDirty();
    // Every call asks the online service for a status upload, whatever it changed.
    NetSvrPlayerManager* player = server.GetPlayerManager();
    // The logout is used to drop the request left by the writes above. The lambda does the same
    // after each reading, so that each true answer belongs to the write just before it.
    player->OnLogout();
    const auto asked = [player] {
        const bool dirty = player->IsStatusDirty();
        player->OnLogout();
        return dirty;
    };

    // The same weapon at another durability: clean, durability kept.
    s.SetSlotItem(1, Entry(kEquipItemTypeWeapon, kSword, 1, 10.0f));
    EXPECT_TRUE(asked());
    EXPECT_FALSE(s.IsDirty());
    // On a clean set an entry with the same type and id is not copied at all, so its new
    // durability is lost. Ammunition is the exception, because there the quantity is part of the
    // comparison.
    EXPECT_FLOAT_EQ(s.GetEntry(1).durability, 50.0f);
    // The same goods at another quantity: clean.
    s.SetSlotItem(23, Entry(kEquipItemTypeGoods, 7, 9));
    EXPECT_TRUE(asked());
    EXPECT_FALSE(s.IsDirty());
    EXPECT_EQ(s.GetEntry(23).quantity, 3);
    // A slot outside the table writes nothing.
    EXPECT_EQ(s.SetSlotItem(52, Entry(kEquipItemTypeWeapon, kSword)), 52);
    EXPECT_TRUE(asked());
    EXPECT_FALSE(s.IsDirty());
    // The same arrows at another quantity: dirty, the count follows.
    s.SetSlotItem(14, Entry(kEquipItemTypeAmmunition, kArrow, 7));
    EXPECT_TRUE(asked());
    EXPECT_TRUE(s.IsDirty());
    EXPECT_EQ(s.GetAmmunitionCount(2), 7);
    EXPECT_EQ(s.GetEntry(14).quantity, 7);
    // Now dirty, the same weapon at another durability takes the whole copy.
    s.SetSlotItem(1, Entry(kEquipItemTypeWeapon, kSword, 1, 10.0f));
    EXPECT_TRUE(asked());
    EXPECT_FLOAT_EQ(s.GetEntry(1).durability, 10.0f);

    // Bulk writes leave the dirty flag alone.
    s.ClearDirty();
    // The entries not filled in stay empty, and Assign copies them as well. Slot 1 therefore loses
    // its sword and its mirrored id goes from 100000 to 0, not to -1.
    EquipSetEntry entries[kEquipSlotCount];
    entries[5] = Entry(kEquipItemTypeWeapon, kSword);
    entries[13] = Entry(kEquipItemTypeAmmunition, kArrow, 4);
    s.Assign(entries);
    EXPECT_FALSE(s.IsDirty());
    EXPECT_EQ(s.GetMirrorId(5), kSword);
    EXPECT_EQ(s.GetMirrorId(1), 0);
    EXPECT_EQ(s.GetAmmunitionCount(1), 4);
    EquipSetAuxBlock aux;
    // The empty id list clears the entries, but neither the mirror nor the ammunition counts.
    // Entry 13 takes its quantity back from count 1, the 4 that Assign stored.
    s.RebuildFromIds({}, EquipSet::BuildAuxFromInventory(aux, nullptr));
    EXPECT_FALSE(s.IsDirty());
    EXPECT_EQ(s.GetMirrorId(5), kSword) << "the mirror keeps what Assign gave it";
    EXPECT_EQ(s.GetEntry(13).quantity, 4);

    // SetSlotItemById takes the slot's item type.
    s.SetSlotItemById(16, kRing, 1);
    EXPECT_EQ(s.GetEntry(16).ref.itemType, kEquipItemTypeRing);
    EXPECT_TRUE(s.IsDirty());
}

TEST_F(EquipSetTest, AWeaponReplacedByAnEmptyEntryBecomesTheBareHand) {
    EquipSet& s = Owned(kNormalising);
    s.SetSlotItem(3, Entry(kEquipItemTypeWeapon, kSword));
    // Cleared so that the dirty flag checked below comes from the empty entry and not from the
    // sword.
    s.ClearDirty();
    s.SetSlotItem(3, EquipSetEntry{});
    EXPECT_TRUE(s.IsDirty());
    EXPECT_EQ(s.GetSlotParamId(3), kEquipBareHandWeaponId);
    // The mirror takes the id after normalisation. If it held the 0 that was passed in, it would
    // disagree with the entry.
    EXPECT_EQ(s.GetMirrorId(3), kEquipBareHandWeaponId);
    EXPECT_EQ(s.GetSlotParamId(6), 11001100) << "a dirty set takes the normalisation of every slot";
}

TEST_F(EquipSetTest, IdBlockWriteAndRead) {
    EquipSet& s = Owned(kEnemy);
    EquipSetEntry entries[kEquipSlotCount];
    // Each slot gets an id of its own, so a value read from the wrong offset shows up. Quiver
    // slots take part too: the id block holds all 52 slots, whatever their type.
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot)
        entries[slot] = Entry(GetEquipSlotInfo(slot).itemType, 1000 + slot, 1, 5.0f);
    // The two bytes of each quantity differ, which lets the checks below tell the byte order.
    entries[12].quantity = 0x0102;
    entries[15].quantity = 0xA0B0;
    s.Assign(entries);
    s.ClearDirty();

    // 52 ids of 4 bytes make 208, then 4 counts of 2 bytes make 8: 216 bytes in all.
    zk_uint8 bytes[EquipSet::kIdBlockSize + EquipSet::kAmmunitionBlockSize];
    ZKIO::ZKMemoryOutputStream out(bytes, sizeof(bytes));
    // A flag value of -1 has every bit set and so asks for both blocks.
    ASSERT_TRUE(s.Write(out, -1));
    EXPECT_EQ(out.GetSize(), sizeof(bytes));
    EXPECT_EQ(bytes[4 * 7], (1007 & 0xFF));
    EXPECT_EQ(bytes[4 * 7 + 1], (1007 >> 8));
    // The counts start right after the ids, low byte first: 0x0102 of slot 12 is stored as 02 01
    // at 208 and 209. Slot 15 is the fourth count and starts at 208 + 6, which is 214.
    EXPECT_EQ(bytes[208], 0x02);
    EXPECT_EQ(bytes[209], 0x01);
    EXPECT_EQ(bytes[214], 0xB0);

    // The block comes from the entries, not from the mirror.
    EquipSet other;
    other.SetSlotItemById(0, kSword, 1);
    // Empties the entry but leaves the sword in the mirror, so the two disagree. The block is
    // static because it has to outlive the lambda that fills it.
    other.RebuildFromIds({}, [] {
        static EquipSetAuxBlock aux;
        return EquipSet::BuildAuxFromInventory(aux, nullptr);
    }());
    zk_uint8 fromEntries[EquipSet::kIdBlockSize];
    ZKIO::ZKMemoryOutputStream entriesOut(fromEntries, sizeof(fromEntries));
    ASSERT_TRUE(other.Write(entriesOut, EquipSet::kFlagIdBlock));
    EXPECT_EQ(other.GetMirrorId(0), kSword);
    // The low byte of 100000 (0x186A0) is 0xA0, so a 0 here can only come from the emptied entry.
    EXPECT_EQ(fromEntries[0], 0);

    // Back without an inventory: ids, counts, level and attribute 0, durability the maximum.
    EquipSet read;
    ZKIO::ZKMemoryInputStream in(bytes, sizeof(bytes));
    ASSERT_TRUE(read.Read(in, 255, nullptr));
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) {
        EXPECT_EQ(read.GetSlotParamId(slot), 1000 + slot);
        EXPECT_EQ(read.GetMirrorId(slot), 1000 + slot);
        EXPECT_FLOAT_EQ(read.GetEntry(slot).durability, -1.0f);
    }
    EXPECT_EQ(read.GetEntry(12).quantity, 0x0102);
    EXPECT_EQ(read.GetEntry(15).quantity, 0xA0B0);
    // The ammunition block covers only slots 12 to 15; a slot outside it comes back with quantity
    // 1.
    EXPECT_EQ(read.GetEntry(20).quantity, 1);
    // Reading is a bulk write like Assign: the mirror follows, the dirty flag does not.
    EXPECT_FALSE(read.IsDirty());

    // With the inventory: weapon, armour and ring values from its slots, nothing for others. Its
    // slots are empty: a weapon answers the bare hand's maximum, armour the default piece's (no
    // row: 1), a ring 0.
    ZKIO::ZKMemoryInputStream again(bytes, sizeof(bytes));
    ASSERT_TRUE(read.Read(again, EquipSet::kFlagIdBlock, inventory));
    EXPECT_FLOAT_EQ(read.GetEntry(3).durability, 999.0f);
    EXPECT_EQ(read.GetEntry(3).level, 0);
    EXPECT_FLOAT_EQ(read.GetEntry(8).durability, 1.0f);
    EXPECT_FLOAT_EQ(read.GetEntry(17).durability, 0.0f);
    EXPECT_FLOAT_EQ(read.GetEntry(30).durability, 0.0f);

    // Flags 2 alone: every id 0, the counts read.
    const zk_uint8 counts[8] = {9, 0, 8, 0, 7, 0, 6, 0};
    ZKIO::ZKMemoryInputStream countsIn(counts, sizeof(counts));
    ASSERT_TRUE(read.Read(countsIn, EquipSet::kFlagAmmunitionBlock, nullptr));
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) EXPECT_EQ(read.GetSlotParamId(slot), 0);
    EXPECT_EQ(read.GetEntry(13).quantity, 8);
    // Left over from the read of the full block above, while the entry itself is already 0.
    EXPECT_EQ(read.GetMirrorId(5), 1005) << "the mirror is read only with the id block";
}

TEST_F(EquipSetTest, ShortTransfersAnswerFalseAndStopTheAmmunitionBlock) {
    EquipSet& s = Owned(kEnemy);
    s.SetSlotItemById(0, kSword, 1);
    s.SetSlotItemById(12, kArrow, 5);
    zk_uint8 bytes[EquipSet::kIdBlockSize + EquipSet::kAmmunitionBlockSize] = {};
    // 100 bytes cannot take the 208 of the id block. The whole block goes out in one write, so a
    // count of 1 means that nothing followed it.
    CountingStream shortOut(bytes, 100);
    EXPECT_FALSE(s.Write(shortOut, -1));
    EXPECT_EQ(shortOut.writes, 1) << "no ammunition block after a short id block";
    ZKIO::ZKMemoryOutputStream countsOnly(bytes, 4);
    EXPECT_FALSE(s.Write(countsOnly, EquipSet::kFlagAmmunitionBlock));

    ZKIO::ZKMemoryOutputStream full(bytes, sizeof(bytes));
    ASSERT_TRUE(s.Write(full, -1));
    // 10 bytes of the id block: slots 0 and 1 (half) come, the rest are 0; the counts stay.
    EquipSet read;
    // Gives the set a count that neither short read may touch: slot 15 is count 3.
    read.SetSlotItemById(15, kArrow, 3);
    ZKIO::ZKMemoryInputStream shortIn(bytes, 10);
    EXPECT_FALSE(read.Read(shortIn, -1, nullptr));
    EXPECT_EQ(read.GetSlotParamId(0), kSword);
    EXPECT_EQ(read.GetSlotParamId(12), 0);
    EXPECT_EQ(read.GetMirrorId(12), 0);
    EXPECT_EQ(read.GetAmmunitionCount(3), 3) << "the ammunition block was not read";
    // A short ammunition block keeps the counts that did not come.
    ZKIO::ZKMemoryInputStream shortCounts(bytes, EquipSet::kIdBlockSize + 3);
    EXPECT_FALSE(read.Read(shortCounts, -1, nullptr));
    EXPECT_EQ(read.GetAmmunitionCount(0), 5);
    EXPECT_EQ(read.GetAmmunitionCount(3), 3);
    EXPECT_EQ(read.GetSlotParamId(12), kArrow);
}

TEST_F(EquipSetTest, SummaryCarriesIdsLevelsAttributesAndDurability) {
    EquipSet& s = Owned(kEnemy);
    EquipSetEntry entries[kEquipSlotCount];
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) {
        // Id, level and durability all rise with the slot, so each value in the summary tells
        // which slot it came from: slot 16 has durability 17.
        entries[slot] = Entry(GetEquipSlotInfo(slot).itemType, 500 + slot, 1, 1.0f + slot);
        entries[slot].level = static_cast<zk_uint8>(slot + 1);
        entries[slot].attribute = static_cast<zk_uint8>(slot % 10);
    }
    entries[12].quantity = 30;
    entries[21].quantity = 4;
    s.Assign(entries);
    EquipSetSummary summary;
    s.MakeSummary(summary);
    EXPECT_EQ(summary.bytes[4 * 51], (551 & 0xFF));
    // After the 208 id bytes come ten levels, for slots 0 to 9 at 208 to 217, and then six
    // attributes, for the weapon slots at 218 to 223. Slot 9 has level 10, and slot 5 has
    // attribute 5.
    EXPECT_EQ(summary.bytes[208], 1);
    EXPECT_EQ(summary.bytes[217], 10);
    EXPECT_EQ(summary.bytes[218], 0);
    EXPECT_EQ(summary.bytes[223], 5);
    zk_float32 durability[EquipSetSummary::kDurabilityCount];
    s.GetSummaryDurability(durability);
    EXPECT_FLOAT_EQ(durability[5], 6.0f);
    EXPECT_FLOAT_EQ(durability[9], 10.0f);
    // The list skips the slots without durability: indices 0 to 9 are weapons and armour, and
    // index 10 jumps to ring slot 16 with 1 + 16 = 17. Index 13 is ring slot 19 with 20.
    EXPECT_FLOAT_EQ(durability[10], 17.0f);
    EXPECT_FLOAT_EQ(durability[13], 20.0f);

    EquipSet copy;
    copy.Assign(entries);  // the same ammunition counts
    EquipSetEntry empty[kEquipSlotCount];
    copy.Assign(empty);
    // The summary has no room for counts, so the 30 has to be in the set beforehand. It is kept
    // although the id in slot 12 changes from 400 to 512.
    copy.SetSlotItemById(12, kArrow, 30);
    copy.ClearDirty();
    copy.ApplySummary(summary, durability);
    EXPECT_FALSE(copy.IsDirty());
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) EXPECT_EQ(copy.GetSlotParamId(slot), 500 + slot);
    EXPECT_EQ(copy.GetMirrorId(40), 540);
    EXPECT_EQ(copy.GetEntry(9).level, 10);
    // Level and attribute are 0 for slots outside their ranges, whatever the original had: slot 10
    // was sent with level 11 and slot 6 with attribute 6.
    EXPECT_EQ(copy.GetEntry(10).level, 0);
    EXPECT_EQ(copy.GetEntry(5).attribute, 5);
    EXPECT_EQ(copy.GetEntry(6).attribute, 0);
    EXPECT_FLOAT_EQ(copy.GetEntry(4).durability, 5.0f);
    EXPECT_FLOAT_EQ(copy.GetEntry(18).durability, 19.0f);
    // Ammunition has no place in the durability list and falls back to -1, the maximum.
    EXPECT_FLOAT_EQ(copy.GetEntry(12).durability, -1.0f);
    EXPECT_EQ(copy.GetEntry(21).quantity, 1) << "items come back with quantity 1";
    EXPECT_EQ(copy.GetEntry(12).quantity, 30) << "ammunition keeps the set's counts";
}

TEST_F(EquipSetTest, ApplyIdBlockCopiesASourceAndRestoreDurabilityKeepsBrokenItems) {
    // The source has no owner, so its empty slots hold 0 and no bare hand. What appears in them
    // after the copy comes from the target's normalisation.
    EquipSet source;
    source.SetSlotItem(1, Entry(kEquipItemTypeWeapon, kSword, 1, 12.5f));
    source.SetSlotItem(3, Entry(kEquipItemTypeWeapon, kSword, 1, 0.0f));
    source.SetSlotItem(13, Entry(kEquipItemTypeAmmunition, kArrow, 6));
    EquipSet& s = Owned(kNormalising);
    s.ApplyIdBlock(source);
    // Unlike Assign, Read and ApplySummary, this way of filling the set marks it dirty.
    EXPECT_TRUE(s.IsDirty());
    EXPECT_EQ(s.GetSlotParamId(1), kSword);
    EXPECT_EQ(s.GetMirrorId(1), kSword);
    EXPECT_FLOAT_EQ(s.GetEntry(1).durability, 12.5f) << "the source's values come over";
    EXPECT_EQ(s.GetEntry(13).quantity, 6);
    EXPECT_EQ(s.GetAmmunitionCount(1), 6);
    EXPECT_EQ(s.GetSlotParamId(0), kEquipBareHandWeaponId) << "normalised for this set's owner";

    // With itself as source, the values survive.
    s.ApplyIdBlock(s);
    // Source and target are the same object here, so the source's durability has to be gathered
    // before the entries are rewritten.
    EXPECT_FLOAT_EQ(s.GetEntry(1).durability, 12.5f);
    EXPECT_EQ(s.GetSlotParamId(1), kSword);

    s.RestoreDurability();
    // The value becomes -1 and not 80: the maximum is looked up in the row when it is asked for.
    EXPECT_FLOAT_EQ(s.GetEntry(1).durability, -1.0f);
    EXPECT_FLOAT_EQ(EquipSetEntry::GetDurability(s.GetEntry(1)), 80.0f);
    EXPECT_FLOAT_EQ(s.GetEntry(3).durability, 0.0f) << "a broken weapon stays broken";
}

TEST_F(EquipSetTest, StartingEquipmentFromThePlayerStatusRow) {
    // The row holds item ids, which the set resolves to equipment ids through the item table: item
    // 1 becomes weapon 1000. The slots left at 0 are there to be normalised.
    ChrParamRow row(7, GetChrParamRequiredRowSize(ChrParamSlot::PlayerStatusParam));
    row.I32(148, 1).U8(204, 3).U8(205, 2);  // slot 0: item 1 (weapon 1000), level 3, attribute 2
    row.I32(160, 2).U8(216, 5);              // slot 6: item 2 (protector 1001), level 5
    row.I32(176, 3);                         // slot 16: item 3 (ring 1002)
    row.I32(236, 4);                         // slot 12: item 4 (ammunition 1003), 25 of them
    U16(row, 252, 25);
    // Goods ids are 4 bytes apart from 36 and their counts 2 bytes apart from 76. Slot 22 is the
    // third goods slot, index 2, so it reads bytes 44 and 80.
    row.I32(36 + 4 * 2, 5);                  // slot 22: goods 5, 3 of them
    U16(row, 76 + 2 * 2, 3);
    // Spells begin at slot 30 and byte 96, so slot 39 has index 9 and reads byte 132.
    row.I32(96 + 4 * 9, 6);                  // slot 39: item 6 (spell 1005)
    row.I32(288, 7);                         // slot 51: item 7 (gesture 1006)
    row.U8(232, 11).U8(233, 12);
    ASSERT_TRUE(tables->Install(ChrParamSlot::PlayerStatusParam, ZKTest::WriteChrParamTable({row})));

    EquipSet& s = Owned(kNormalising);
    // Held before the load, so the inventory ends with two entries: this one and the goods of slot
    // 22.
    ASSERT_TRUE(inventory->AcquireItem(kFlaskItem, 1));
    EXPECT_FALSE(s.LoadFromPlayerStatus(inventory)) << "no player status id";
    // An id is now set, but the table only has row 7. Both failures must leave the set untouched,
    // which the clean flag below confirms.
    characters->SetPlayerAppearanceId(8);
    EXPECT_FALSE(s.LoadFromPlayerStatus(inventory)) << "no row";
    EXPECT_FALSE(s.IsDirty());
    characters->SetPlayerAppearanceId(7);
    ASSERT_TRUE(s.LoadFromPlayerStatus(inventory));
    EXPECT_TRUE(s.IsDirty());
    EXPECT_EQ(s.GetSlotParamId(0), 1000);
    EXPECT_EQ(s.GetEntry(0).ref.itemId, 1u);
    EXPECT_EQ(s.GetEntry(0).level, 3);
    EXPECT_EQ(s.GetEntry(0).attribute, 2);
    // The row names nothing for this slot, so the owner's normalisation fills it, as it does for
    // armour slot 7 below.
    EXPECT_EQ(s.GetSlotParamId(1), kEquipBareHandWeaponId);
    EXPECT_EQ(s.GetSlotParamId(6), 1001);
    EXPECT_EQ(s.GetEntry(6).level, 5);
    EXPECT_EQ(s.GetSlotParamId(7), 11001101);
    EXPECT_EQ(s.GetSlotParamId(16), 1002);
    EXPECT_EQ(s.GetSlotParamId(12), 1003);
    EXPECT_EQ(s.GetAmmunitionCount(0), 25);
    EXPECT_EQ(s.GetSlotParamId(22), 5);
    EXPECT_EQ(s.GetEntry(22).quantity, 3);
    EXPECT_EQ(s.GetSlotParamId(39), 1005);
    EXPECT_EQ(s.GetSlotParamId(51), 1006);
    // The inventory takes each entry whose item it can hold into its equipment slot: the goods
    // with their count; the others name equipment rows the tables lack, so it refuses them.
    EXPECT_EQ(inventory->GetEntryCount(), 2) << "the goods and the flask";
    const InventoryEntry* held = inventory->GetEntryInEquipmentSlot(22);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->itemId, 5);
    EXPECT_EQ(held->GetQuantity(), 3);
    EXPECT_EQ(inventory->GetEntryInEquipmentSlot(0), nullptr) << "weapon 1000 has no row";
    // The row's bytes 232 and 233 become the flask's two levels while the inventory is given its
    // starting equipment; a loaded inventory keeps its own.
    const GameDataManager* data = game->GetGameDataManager();
    EXPECT_EQ(data->GetPlayerCounter(FindItemTableRow(0)), 11);
    EXPECT_EQ(data->GetPlayerCounter(FindItemTableRow(1)), 12);
    // In this state the second load still succeeds and fills the set, but the new levels 4 and 5
    // are not taken: the counters stay at 11 and 12.
    inventory->GetManager()->SetState(ItemInventory2Manager::kStateLoaded);
    row.U8(232, 4).U8(233, 5);
    ASSERT_TRUE(tables->Install(ChrParamSlot::PlayerStatusParam, ZKTest::WriteChrParamTable({row})));
    ASSERT_TRUE(s.LoadFromPlayerStatus(inventory));
    EXPECT_EQ(data->GetPlayerCounter(0), 11);
    EXPECT_EQ(data->GetPlayerCounter(1), 12);
    // Put back so that the load for the player below meets an inventory that accepts starting
    // equipment again.
    inventory->GetManager()->SetState(ItemInventory2Manager::kStateReady);

    // For the player: only a player-type owner while a local player exists.
    ZKTest::ChrRecordsTestCharacter local(2, characters->GetNextSerial());
    local.SetChrType(kNormalising);
    EquipSet player;
    player.SetOwner(&local);
    EXPECT_FALSE(player.IsOwnerPlayerType()) << "no local player";
    EXPECT_FALSE(player.LoadFromPlayerStatusForPlayer());
    game->TakePlayer(&local);
    EXPECT_TRUE(player.IsOwnerPlayerType());
    // Throws out the flask and the goods of the earlier loads, so the single entry counted below
    // is the goods this load adds.
    inventory->Reset();
    EXPECT_TRUE(player.LoadFromPlayerStatusForPlayer());
    EXPECT_EQ(player.GetSlotParamId(0), 1000);
    EXPECT_EQ(inventory->GetEntryCount(), 1) << "with the game data's inventory";
    // Being the local player is not enough; the owner's type is checked as well.
    local.SetChrType(2);
    EXPECT_FALSE(player.IsOwnerPlayerType()) << "a phantom";
    // Takes the pointer out of the game before the local character is destroyed at the end of the
    // scope.
    game->TakePlayer(nullptr);
}

TEST_F(EquipSetTest, TheNpcStatusRowGivesEquipmentIdsAndItemIds) {
    ChrParamRow row(1, EquipSet::kNpcPlayerStatusRowSize);
    // These fields hold equipment ids, which are taken over as they are with item id 0. The fields
    // on the next line hold item ids and go through the item table: item 3 becomes ring 1002,
    // goods 5 stay 5 and item 7 becomes gesture 1006.
    row.I32(120, kSword).I32(108, kSword + 1).I32(144, kHelm).I32(176, kArrow).I32(104, 77);
    row.I32(148, 3).I32(28, 5).I32(208, 7);
    EquipSetEntry out[kEquipSlotCount];
    // Static, so it needs neither a set nor an owner. The array is filled without normalisation,
    // and the row's bytes must have the full NPC row size.
    EquipSet::BuildFromNpcPlayerStatus(row.data.data(), out);
    EXPECT_EQ(out[0].ref.paramId, kSword);
    EXPECT_EQ(out[0].ref.itemId, 0u);
    EXPECT_EQ(out[1].ref.paramId, kSword + 1);
    EXPECT_EQ(out[9].ref.paramId, kHelm);
    EXPECT_EQ(out[15].ref.paramId, kArrow);
    EXPECT_EQ(out[15].quantity, 1);
    EXPECT_EQ(out[39].ref.paramId, 77);
    EXPECT_EQ(out[16].ref.paramId, 1002);
    EXPECT_EQ(out[16].ref.itemId, 3u);
    EXPECT_EQ(out[20].ref.paramId, 5);
    EXPECT_EQ(out[51].ref.paramId, 1006);
    // The row has no field for the quivers, so their entries stay empty, with no type and quantity
    // 0.
    EXPECT_EQ(out[10].ref.itemType, kEquipItemTypeNone);
    EXPECT_EQ(out[10].quantity, 0);

    // Item ids for slots 6 to 9: one with a row, none, one without a row, and the first again.
    const zk_int32 protectors[4] = {2, 0, 99, 2};
    EquipSet::BuildArmourOnly(protectors, out);
    EXPECT_EQ(out[6].ref.paramId, 1001);
    EXPECT_EQ(out[7].ref.paramId, 0);
    EXPECT_EQ(out[8].ref.paramId, 0);
    // The unresolved item keeps its id although the equipment id is 0, so the reference still
    // tells which item was asked for.
    EXPECT_EQ(out[8].ref.itemId, 99u);
    EXPECT_EQ(out[9].ref.itemType, kEquipItemTypeProtector);
    // The previous call left the sword in this slot of the same array, so the builder has to clear
    // all entries and not only write the four armour slots.
    EXPECT_EQ(out[0].ref.itemType, kEquipItemTypeNone);
}

}  // namespace EquipSetTestDetail
