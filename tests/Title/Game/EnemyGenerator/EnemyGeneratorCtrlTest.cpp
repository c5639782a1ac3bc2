// The generator controller: its condition expressions and predicates, placement and the floor
// ray through a physics world, the death limit and cycle values, the mode table, the packed
// origin, the creation record it hands the character manager and the hit points by cycle.
#include "Fixtures/AreaParamWriter.h"
#include "Fixtures/BonfireTableWriter.h"
#include "Title/Game/Map/MapBackreadTestSupport.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Title/Game/EnemyGenerator/EnemyGeneratorBlockTestSupport.h"
#include "Title/Game/Map/MapObjectsTestSupport.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorSpawning.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Flag/EventValueManager.h"
#include "Fixtures/EventFlagsInPlay.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignSetCtrlInterfaces.h"
#include "Title/Source/Game/Sign/SignParam.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"

namespace EnemyGeneratorCtrlTest {

using EnemyGeneratorBlockTestSupport::BlockTest;
using EnemyGeneratorBlockTestSupport::GeneratorRow;
using EnemyGeneratorBlockTestSupport::kEnemyParamId;
using EnemyGeneratorBlockTestSupport::kMapId;
using EnemyGeneratorBlockTestSupport::kSlot;

// GeneratorRow puts this id in byte 74 and SetValue gives it to the bonfire row. The two have to
// agree, or the rest level never reaches the generator's cycle value.
constexpr zk_uint16 kValueId = 7;

// A placement row: position, angles in degrees, mode and the placed entity's id.
std::vector<zk_uint8> PlacementRow(const Vector4& position, zk_uint8 mode, zk_int32 entityId = 0,
                                   const Vector4& angles = {0.0f, 0.0f, 0.0f, 0.0f}) {
    // The vector starts zeroed, so bytes the helper leaves alone, such as 25 to 27 after the mode,
    // read as 0. The w components of position and angles are dropped.
    std::vector<zk_uint8> row(EnemyGeneratorPlacementRow::kRowSize, 0);
    const zk_float32 floats[6] = {position.x, position.y, position.z, angles.x, angles.y, angles.z};
    // Six floats fill bytes 0 to 23, which ends just short of the mode byte at 24. The id at 28 is
    // copied bytewise as well, so the buffer needs no alignment.
    std::memcpy(row.data(), floats, sizeof(floats));
    row[24] = mode;
    std::memcpy(row.data() + 28, &entityId, sizeof(entityId));
    return row;
}

// A condition expression's 16 bytes.
EnemyGeneratorCondition Condition(zk_uint8 combinator, zk_uint8 c1, zk_uint8 c2 = 0, zk_uint8 c3 = 0, zk_int32 a1 = 0,
                                  zk_int32 a2 = 0, zk_int32 a3 = 0) {
    // Predicates that a test leaves out become 0, the predicate that does not hold, and their
    // arguments become 0 too.
    EnemyGeneratorCondition condition;
    condition.combinator = combinator;
    condition.predicates[0] = c1;
    condition.predicates[1] = c2;
    condition.predicates[2] = c3;
    condition.arguments[0] = a1;
    condition.arguments[1] = a2;
    condition.arguments[2] = a3;
    return condition;
}

// Predicate 1 holds and predicate 0 does not, so each row reads as a truth table. The results fit
// 0: c1; 1: c1 and c2; 2: c1 or c2; 3: all three; 4: any of them; 5: (c1 and c2) or c3; 6: (c1 or
// c2) and c3. Combinators 7 and 255 give false even with three holding predicates.
TEST(EnemyGeneratorConditions, CombinatorsOverAlwaysAndNeverAndNumbersPastTheTable) {
    // A default CreateInfo carries no rows, map area or record, so these predicates have to be
    // answered without touching any of them.
    const EnemyGeneratorCtrl generator{EnemyGeneratorCtrl::CreateInfo{}};
    const struct {
        zk_uint8 combinator;
        zk_uint8 c[3];
        bool expected;
    } cases[] = {
        {0, {1, 0, 0}, true},   {0, {0, 1, 1}, false}, {1, {1, 1, 0}, true},   {1, {1, 0, 1}, false},
        {2, {0, 1, 0}, true},   {2, {0, 0, 1}, false}, {3, {1, 1, 1}, true},   {3, {1, 1, 0}, false},
        {4, {0, 0, 1}, true},   {4, {0, 0, 0}, false}, {5, {1, 1, 0}, true},   {5, {0, 1, 1}, true},
        {5, {1, 0, 0}, false},  {6, {0, 1, 1}, true},  {6, {1, 1, 0}, false},  {6, {0, 0, 1}, false},
        {7, {1, 1, 1}, false},  {255, {1, 1, 1}, false},
        // Predicates past 32 come from file data: they hold nothing.
        {0, {33, 0, 0}, false}, {0, {255, 0, 0}, false}, {4, {33, 200, 1}, true},
    };
    // Arguments stay 0 here. The last row, {33, 200, 1} under combinator 4, shows that an
    // out-of-range predicate counts as false without spoiling the rest of the expression.
    for (const auto& c : cases)
        EXPECT_EQ(generator.EvaluateCondition(Condition(c.combinator, c.c[0], c.c[1], c.c[2])), c.expected)
            << int(c.combinator) << " " << int(c.c[0]) << int(c.c[1]) << int(c.c[2]);
}

TEST(EnemyGeneratorConditions, ReadTakesTheSixteenLittleEndianBytes) {
    // Byte 0 is the combinator, 1 to 3 the predicates, and three signed 32-bit arguments follow at
    // 4, 8 and 12. The last one, 00 01 00 00, tells the byte orders apart: 256 when read from the
    // low byte up, 65536 the other way. The four FF bytes check that the sign is kept.
    const zk_uint8 bytes[16] = {5, 22, 4, 9, 0x10, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0, 0};
    const EnemyGeneratorCondition condition = EnemyGeneratorCondition::Read(bytes);
    EXPECT_EQ(condition.combinator, 5);
    EXPECT_EQ(condition.predicates[0], 22);
    EXPECT_EQ(condition.predicates[1], 4);
    EXPECT_EQ(condition.predicates[2], 9);
    EXPECT_EQ(condition.arguments[0], 16);
    EXPECT_EQ(condition.arguments[1], -1);
    EXPECT_EQ(condition.arguments[2], 256);
}

TEST(EnemyGeneratorModes, KindsIndexTheModeTableAndKindsPastItGiveZero) {
    // Both arrays are indexed by kind: kinds 1, 2 and 3 have flags 1, 8 and 2, and kind 4 is the
    // one with a nonzero second column.
    const zk_uint8 flags[] = {0, 1, 8, 2, 0, 0, 0, 0, 0, 0};
    const zk_uint8 column1[] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    for (zk_uint8 kind = 0; kind < 10; ++kind) {
        EXPECT_EQ(EnemyGeneratorCtrl::ModeFlagsOf(kind), flags[kind]) << int(kind);
        EXPECT_EQ(EnemyGeneratorCtrl::ModeColumn1Of(kind), column1[kind]) << int(kind);
    }
    // 255 is the largest value the kind byte can hold, so the bound check has to cover the whole
    // byte and not just the first kind past the table.
    EXPECT_EQ(EnemyGeneratorCtrl::ModeFlagsOf(255), 0);
    EXPECT_EQ(EnemyGeneratorCtrl::ModeColumn1Of(255), 0);
}

// The slot sits in bits 0 to 7, the id in bits 8 to 21 and the index in bits 22 to 31. Slot 3 with
// id 1 and index 0 gives 3 + 0x100 = 0x103. Id 0x4001 has bit 14 set, which is cut off, so it
// packs like id 1.
TEST(EnemyGeneratorOrigin, PacksSlotIdAndIndex) {
    const struct {
        zk_int32 slot, id, index;
        zk_uint32 expected;
    } cases[] = {
        {3, 1, 0, 0x103u},
        {41, 0x3FFF, 1023, 41u | (0x3FFFu << 8) | (1023u << 22)},
        // The id keeps 14 bits.
        {0, 0x4001, 2, (1u << 8) | (2u << 22)},
    };
    // Index 1023 sets bit 31, so the comparison is made on unsigned bits and not on a signed
    // number.
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<zk_uint32>(EnemyGeneratorCtrl::PackOrigin(c.slot, c.id, c.index)), c.expected);
    // A character that no generator made has none.
    const CharacterCtrl character(nullptr, 4, 1);
    // -1 is all bits set, the same word that slot 255, id 0x3FFF and index 1023 would pack to.
    // That combination therefore can't be told from "no generator".
    EXPECT_EQ(character.generatorOrigin, -1);
}

// A game in play with the block fixture's rows: the value entry of id 7, the playthrough cycle and
// a player character of the test's choosing.
class GeneratorTest : public BlockTest {
protected:
    // A fatal assertion in the base SetUp returns from the function it is in and not from this
    // one, so HasFatalFailure is checked before anything here uses the game. The entity table is
    // hung on the area before any block is built, and AddPart later fills that same table.
    void SetUp() override {
        BlockTest::SetUp();
        if (HasFatalFailure()) return;
        events = ZKTest::OpenEventFlags();
        ASSERT_NE(events, nullptr);
        area.entityTable = &entities;
        objects.Bind(maps, kMapId);
    }
    // The test's own objects go before the base class takes the block, the area's slot and the
    // game down. Standalone generators were given a pointer to area, and the player has to be
    // unregistered while the character manager still exists. Tests that never call PlacePlayer
    // leave player null.
    void TearDown() override {
        objects.Clear();
        bodies.Clear();
        standalone.clear();
        if (player != nullptr) characters->UnregisterCharacter(player);
        BlockTest::TearDown();
    }

    // The bonfire of the generator's value id at the rest level.
    void SetValue(zk_int32 value) {
        // The row needs just the id that byte 74 of the generator row names; its other fields keep
        // their defaults.
        ZKTest::BonfireRowSpec row;
        row.id = kValueId;
        // The image is kept in a fixture member so that it outlives this call. A later SetValue
        // overwrites the member and installs the table again.
        bonfireTable = ZKTest::WriteBonfireTable({row});
        ASSERT_TRUE(ZKTest::InstallMapParamTable(game->GetMapManager()->GetParams(), MapParamContainer::kMapObjectBonfireParam,
                                                 bonfireTable));
        EventBonfireManager* bonfires = events->GetBonfireManager();
        ASSERT_NE(bonfires, nullptr);
        // Table, Initialize and saved block go in this order, so the rest level is loaded last and
        // is what the generator reads. Tests call SetValue before they build the generator,
        // because its death limit depends on the sum.
        bonfires->Initialize();
        // The save block is all zero except for the bonfire written at entry 0. The level is
        // narrowed to a byte, so value has to stay within 0 to 255.
        std::vector<zk_uint8> block(EventManager::kSaveBlockSize, 0);
        ZKTest::PutSavedBonfire(block.data(), 0, kValueId, false, static_cast<zk_uint8>(value), 0);
        bonfires->LoadBonfires(block.data(), block.size());
    }
    ZKTest::Bytes bonfireTable;
    MapObjectsTestSupport::TaskMapObjects objects;
    void SetCycle(zk_int32 cycle) { game->GetGameDataManager()->GetPlayerStatus()->SetRound(cycle); }
    // The player character (slot 0) at the position.
    void PlacePlayer(const Vector4& position) {
        // The character is created and registered on the first call; later calls just move it. A
        // failed ASSERT leaves this helper but not the test that called it.
        if (player == nullptr) {
            ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
            player = NewGameObject<CharacterCtrl>(heap, "CharacterCtrl", heap, 0u, characters->GetNextSerial());
            ASSERT_NE(player, nullptr);
            player->SetChrType(1);  // the local player
            ASSERT_TRUE(characters->RegisterPlayerSlot(player, 0));
        }
        // An identity matrix with the position in row 3 places the player unrotated, and
        // position.w should be 1 to keep the matrix a plain transform.
        Matrix44 at = Matrix44::Identity();
        at.row[3] = position;
        player->SetWorldMatrix(at);
    }
    // A map part of type 1 in the block's area at the next table index.
    // A part loaded to its level (as the block's parts are once they show).
    MapEntity* AddPart() {
        // Parts and their load levels are held by unique_ptr, so the raw pointers in the entity
        // table stay good when these vectors grow.
        parts.push_back(std::make_unique<MapEntity>());
        MapEntity* part = parts.back().get();
        partObjects.push_back(std::make_unique<ZKTest::BackreadLevels>());
        // 15 is the level at which a part counts as loaded. A test can lower it through
        // partObjects: at level 2 a generator finds no floor part in its placed entity.
        partObjects.back()->Set(15);
        partObjects.back()->GiveTo(part);
        part->SetPartType(1);
        part->SetAreaSlot(kSlot);
        // The index is read before the push, so it equals the part's position in the table: 0 for
        // the first part, 1 for the second. Handles name a part by slot and index, so the two must
        // match.
        part->SetIndex(static_cast<zk_int16>(entities.entries.size()));
        entities.entries.push_back(part);
        return part;
    }
    // A generator of the slot outside any block, from the rows the test gives.
    EnemyGeneratorCtrl* Standalone(const void* param, const void* placement, const void* chrRow = nullptr) {
        // The rows go in as raw pointers, so the caller has to keep its row buffers alive while it
        // uses the generator. Such a generator is given neither a record nor a place in the block.
        EnemyGeneratorCtrl::CreateInfo info;
        info.mapArea = &area;
        info.id = 1;
        info.param = param;
        info.chrRow = chrRow;
        info.placementRow = placement;
        // Ownership stays with the fixture until TearDown, so one test can build many generators
        // and the earlier pointers remain usable.
        standalone.push_back(std::make_unique<EnemyGeneratorCtrl>(info));
        return standalone.back().get();
    }
    EnemyGeneratorCtrl* BlockGenerator(const ZKTest::ChrParamRow& row) {
        // MakeBlock destroys the previous block first, so every generator or record pointer taken
        // from an earlier call dangles after this one. A test that needs other character rows has
        // to set characterRows before calling.
        MakeBlock({row});
        return block != nullptr ? block->GetGenerator(0) : nullptr;
    }

    EventManager* events = nullptr;
    // Null until PlacePlayer is called; distance predicates rely on this to see a world without a
    // player.
    CharacterCtrl* player = nullptr;
    // Holds raw pointers to the entities that parts owns, with each entity at the position its own
    // index names.
    MapEntityTable entities;
    std::vector<std::unique_ptr<MapEntity>> parts;
    std::vector<std::unique_ptr<ZKTest::BackreadLevels>> partObjects;
    MapBodyTestSupport::MapBodies bodies;
    std::vector<std::unique_ptr<EnemyGeneratorCtrl>> standalone;
};

// Value 1 and cycle 2 give a sum of 3. Predicates 22 to 24 are compared with the sum, 25 to 27
// with the cycle alone and 28 to 30 with the value alone. The first of each trio fails once the
// argument rises above the number, the second once it falls below, and the third on a mismatch.
TEST_F(GeneratorTest, CyclePredicatesAddTheValueToThePlaythroughCycle) {
    SetValue(1);
    SetCycle(2);
    EnemyGeneratorCtrl* generator = BlockGenerator(GeneratorRow(1).U8(74, kValueId));
    ASSERT_NE(generator, nullptr);
    // This checks the sum, 1 + 2, before the table relies on it, so a bonfire that failed to load
    // shows up here and not as a list of wrong predicates.
    ASSERT_EQ(generator->GetCycleValue(), 3);
    const struct {
        zk_uint8 predicate;
        zk_int32 a;
        bool expected;
    } cases[] = {
        {22, 3, true}, {22, 4, false}, {23, 3, true}, {23, 2, false}, {24, 3, true}, {24, 2, false},
        {25, 2, true}, {25, 3, false}, {26, 2, true}, {26, 1, false}, {27, 2, true}, {27, 3, false},
        {28, 1, true}, {28, 2, false}, {29, 1, true}, {29, 0, false}, {30, 1, true}, {30, 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(generator->EvaluatePredicate(c.predicate, c.a), c.expected) << int(c.predicate) << " " << c.a;
}

TEST_F(GeneratorTest, DistancePredicatesCompareSquaredDistancesWithTheArgumentSquared) {
    const std::vector<zk_uint8> placement = PlacementRow({10.0f, 0.0f, 0.0f, 1.0f}, 0);
    EnemyGeneratorCtrl* generator = Standalone(nullptr, placement.data());
    // Without a player both answer false.
    EXPECT_FALSE(generator->EvaluatePredicate(4, 1));
    // The argument is far larger than any distance in this test, so the false answer can come from
    // the missing player alone.
    EXPECT_FALSE(generator->EvaluatePredicate(5, 100));
    // The player stands 3 from the generator, so the squared distance is 9. Argument 4 gives 16,
    // so predicate 4 (at least that far) fails and 5 (nearer) holds. Argument 3 gives 9, and the
    // tie goes to predicate 4. Squaring makes -3 act like 3. Predicates 31 and 32 give the same
    // answers as 4 and 5 here.
    PlacePlayer({10.0f, 0.0f, 3.0f, 1.0f});
    const struct {
        zk_uint8 predicate;
        zk_int32 a;
        bool expected;
    } cases[] = {
        {4, 3, true}, {4, 4, false}, {4, -3, true}, {5, 3, false}, {5, 4, true}, {5, -4, true},
        {31, 3, true}, {31, 4, false}, {32, 4, true}, {32, 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(generator->EvaluatePredicate(c.predicate, c.a), c.expected) << int(c.predicate) << " " << c.a;
}

TEST_F(GeneratorTest, FlagEventRegionAndDeferredDeathPredicates) {
    EnemyGeneratorCtrl* generator = BlockGenerator(GeneratorRow(1));
    ASSERT_NE(generator, nullptr);
    // Predicate 7 holds on a set flag and 8 on a clear one. 105001 is not set in this test, so it
    // shows that predicate 8 looks at its own argument.
    SetEventFlag(105000, true);
    EXPECT_TRUE(generator->EvaluatePredicate(7, 105000));
    EXPECT_FALSE(generator->EvaluatePredicate(8, 105000));
    EXPECT_TRUE(generator->EvaluatePredicate(8, 105001));
    SetEventFlag(105000, false);

    // A running event is listed by map id and event id, and the map is the generator's own, so
    // predicate 13 needs just the event id as its argument.
    events->runningEvents = {{area.mapId, 40}};
    EXPECT_TRUE(generator->EvaluatePredicate(13, 40));
    EXPECT_FALSE(generator->EvaluatePredicate(13, 41));
    EXPECT_TRUE(generator->EvaluatePredicate(16, 0));
    // A nonzero deferral counter turns on the deferred-death mode: 17 then holds and 16 does not.
    // It goes back to 0 below so that the region checks run outside that mode.
    events->deferralCounter = 1;
    EXPECT_TRUE(generator->EvaluatePredicate(17, 0));
    EXPECT_FALSE(generator->EvaluatePredicate(16, 0));
    events->deferralCounter = 0;

    // Regions: inside (2), outside (3), category 8 by its listener or a fixed state's bit 1.
    EventManager::GeneratorRegion inside;
    // Regions carry the map id together with their own id, so both are set to match the
    // generator's map. This one has the player in it and no fixed state, which leaves
    // holdsCategory8 to decide predicate 11.
    inside.mapId = area.mapId;
    inside.id = 1;
    inside.playerInside = true;
    inside.holdsCategory8 = true;
    EventManager::GeneratorRegion fixed;
    fixed.mapId = area.mapId;
    fixed.id = 2;
    fixed.holdsCategory8 = true;  // a fixed state decides instead
    fixed.hasFixedState = true;
    // With just bit 0 set, bit 1 is clear, so predicate 11 is false for region 2 and 12 is true,
    // although holdsCategory8 is set.
    fixed.fixedStateBits = 0x01;
    fixed.fixedStateByte = 1;
    fixed.category2Count = 1;
    events->generatorRegions = {inside, fixed};
    // Region 9 does not exist. Both the inside and the outside test are false for it, so 3 is not
    // simply the negation of 2, while 12 and 21 do hold for an absent region.
    const struct {
        zk_uint8 predicate;
        zk_int32 region;
        bool expected;
    } cases[] = {
        {2, 1, true},  {2, 2, false}, {2, 9, false}, {3, 2, true},  {3, 1, false},  {3, 9, false},
        {11, 1, true}, {11, 2, false}, {12, 2, true}, {12, 9, true}, {18, 2, true}, {19, 1, true},
        {20, 2, true}, {20, 1, false}, {21, 1, true}, {21, 9, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(generator->EvaluatePredicate(c.predicate, c.region), c.expected)
            << int(c.predicate) << " region " << c.region;
}

TEST_F(GeneratorTest, PlacementModesFourAndAboveKeepThePlaceAndAnswerThePlacedEntity) {
    MapEntity* placed = AddPart();
    Matrix44 elsewhere = Matrix44::Identity();
    // The entity stands far from the row's (1, 2, 3), so a position of 50, 1 or 0 tells whether
    // the generator took the entity's place, the row's, or neither.
    elsewhere.row[3] = {50.0f, 60.0f, 70.0f, 1.0f};
    placed->SetMatrix(elsewhere);
    ASSERT_TRUE(objects.Place(kMapId, placed, 77));
    for (zk_uint8 mode : {4, 5, 15}) {
        const std::vector<zk_uint8> placement = PlacementRow({1.0f, 2.0f, 3.0f, 1.0f}, mode, 77);
        // A new generator is needed for each mode, because the first FindFloorPart changes the
        // mode.
        EnemyGeneratorCtrl* generator = Standalone(nullptr, placement.data());
        ASSERT_EQ(generator->GetPlacementMode(), mode);
        EXPECT_EQ(generator->GetPlacedEntity(), placed);
        EXPECT_EQ(generator->FindFloorPart(), placed) << int(mode);
        // The entity is returned but not stored, so floorPart stays empty. The call also resets
        // the mode to 0, so a second call takes a different path from the first.
        EXPECT_TRUE(generator->floorPart.IsEmpty());
        EXPECT_EQ(generator->GetPlacementMode(), 0);
        // Placing leaves these modes where they stand: neither at the row nor at the entity.
        EXPECT_EQ(generator->GetPosition().x, 0.0f);
        EXPECT_EQ(generator->GetPosition().z, 0.0f);
        // Mode 0 from now on: a ray, which hits nothing here.
        EXPECT_EQ(generator->FindFloorPart(), nullptr);
    }
    // Modes 1 and 3 take the placed entity as their floor part; mode 3 also takes its place.
    const std::vector<zk_uint8> follow = PlacementRow({1.0f, 2.0f, 3.0f, 1.0f}, 3, 77);
    // Mode 3 puts the generator at the entity's (50, 60, 70), not at the row's place, and this
    // time the floor part that was found is also stored in floorPart.
    EnemyGeneratorCtrl* generator = Standalone(nullptr, follow.data());
    EXPECT_EQ(generator->GetPosition().x, 50.0f);
    EXPECT_EQ(generator->GetSpawnPosition().y, 60.0f);
    EXPECT_EQ(generator->FindFloorPart(), placed);
    EXPECT_EQ(generator->floorPart, GameEntityHandle::FromEntity(placed));
    // A placed entity not yet loaded to its level gives no floor part yet.
    partObjects.front()->Set(2);
    EXPECT_EQ(Standalone(nullptr, follow.data())->FindFloorPart(), nullptr);
    // The level is restored so that the last null result comes from the entity not resolving and
    // not from its load level.
    partObjects.front()->Set(15);
    // A placed entity that does not resolve leaves a generator without a floor part.
    objects.RemoveObjects();
    // Id 78 was never placed, and the placed objects are gone as well, so mode 1 has nothing to
    // resolve. It gives null and does not fall back to another part.
    const std::vector<zk_uint8> missing = PlacementRow({1.0f, 2.0f, 3.0f, 1.0f}, 1, 78);
    EXPECT_EQ(Standalone(nullptr, missing.data())->FindFloorPart(), nullptr);
}

// In mode 0 the ray starts at 0.6 and runs 5.0 down to -4.4. A sphere centred at -3 with radius
// 0.5 has its top at -2.5 and is hit; one at -5 has its top at -4.5 and is missed by 0.1. Mode 2
// mirrors this, from -0.6 up to 4.4.
TEST_F(GeneratorTest, TheFloorRayStartsJustAboveOrBelowAndReachesFiveWithFilter31) {
    bodies.SetWorld(game->GetPhysicsWorld());
    ASSERT_NE(game->GetPhysicsWorld(), nullptr);
    const struct {
        const char* name;
        zk_uint8 mode;
        zk_float32 centreY;
        zk_float32 radius;
        bool seen;
        bool hit;
    } cases[] = {
        {"below, within the ray", 0, -3.0f, 0.5f, true, true},
        {"below, past its 5.0", 0, -5.0f, 0.5f, true, false},
        {"just under the start 0.6 above", 0, 0.5f, 0.05f, true, true},
        {"above the start", 0, 0.9f, 0.25f, true, false},
        {"on a layer filter 31 does not see", 0, -3.0f, 0.5f, false, false},
        {"above, within the ray", 2, 3.0f, 0.5f, true, true},
        {"above, past its 5.0", 2, 5.0f, 0.5f, true, false},
        {"just over the start 0.6 below", 2, -0.5f, 0.05f, true, true},
        {"below the start", 2, -0.9f, 0.25f, true, false},
    };
    for (const auto& c : cases) {
        // Bodies from earlier cases are removed, or one of them could be hit in place of the part
        // under test. The parts themselves stay in the entity table.
        bodies.Clear();
        MapEntity* part = AddPart();
        // The fourth component is the sphere's radius. For the start cases, 0.5 with radius 0.05
        // tops out at 0.55, below the 0.6 start, while 0.9 with radius 0.25 reaches down to 0.65
        // and stays above it.
        ASSERT_TRUE(bodies.Add(part, {4.0f, c.centreY, 4.0f, c.radius}, 31, c.seen)) << c.name;
        const std::vector<zk_uint8> placement = PlacementRow({4.0f, 0.0f, 4.0f, 1.0f}, c.mode);
        EnemyGeneratorCtrl* generator = Standalone(nullptr, placement.data());
        GameEntity* found = generator->FindFloorPart();
        EXPECT_EQ(found, c.hit ? part : nullptr) << c.name;
        // floorPart follows the result: the handle of the part on a hit, and an empty one on a
        // miss.
        EXPECT_EQ(generator->floorPart, c.hit ? GameEntityHandle::FromEntity(part) : GameEntityHandle()) << c.name;
    }
}

TEST_F(GeneratorTest, CastDownWritesTheHitPoint) {
    bodies.SetWorld(game->GetPhysicsWorld());
    MapEntity* part = AddPart();
    ASSERT_TRUE(bodies.Add(part, {0.0f, -2.0f, 0.0f, 1.0f}));
    Vector4 hit{0.0f, 0.0f, 0.0f, 0.0f};
    // The sphere's centre is at -2 with radius 1, so the ray from 0.6 meets its top at y = -1.
    EXPECT_EQ(generators->CastDown(&hit, {0.0f, 0.0f, 0.0f, 1.0f}, 0.6f, 5.0f), part);
    EXPECT_NEAR(hit.y, -1.0f, 1e-3f);
    // From y = 10 the ray covers 10.6 down to 5.6, so it ends well above the sphere.
    EXPECT_EQ(generators->CastDown(&hit, {0.0f, 10.0f, 0.0f, 1.0f}, 0.6f, 5.0f), nullptr);
}

// The sum of value and cycle picks the limit: 0 and 1 take byte 0 of the generator row, 2 and more
// take byte 1. So 1 + 0 gives 3 and 1 + 1 gives 5. The fallback works for both bytes: the last
// case has a sum of 2 and a zero second byte, and takes 6 from the parameter row.
TEST_F(GeneratorTest, DeathLimitByCycleWithTheParameterRowsFallbackAndNoLimit) {
    const struct {
        zk_int32 value, cycle;
        zk_uint8 first, later, rowLimit;
        zk_uint8 expected;
    } cases[] = {
        {0, 0, 3, 5, 9, 3}, {1, 0, 3, 5, 9, 3}, {0, 2, 3, 5, 9, 5}, {1, 1, 3, 5, 9, 5}, {9, 0, 3, 5, 9, 5},
        // 0 takes byte 37 of the character parameter row; 255 is no limit.
        {0, 0, 0, 5, 4, 4}, {0, 0, 255, 5, 4, 0}, {0, 0, 0, 5, 255, 0}, {2, 0, 3, 0, 6, 6},
    };
    for (const auto& c : cases) {
        // The parameter row, value and cycle are all in place before the generator is built,
        // because the result is read from a field of the generator and not computed on request.
        InstallEnemyParam(ZKTest::ChrParamRow(kEnemyParamId, ZKTest::kChrMainRowSize).U8(37, c.rowLimit));
        SetValue(c.value);
        SetCycle(c.cycle);
        EnemyGeneratorCtrl* generator =
            BlockGenerator(GeneratorRow(1).U8(0, c.first).U8(1, c.later).U8(74, kValueId));
        ASSERT_NE(generator, nullptr);
        // An expected 0 means no limit here, unlike a 0 in the row, which means "use the parameter
        // row".
        EXPECT_EQ(generator->deathLimit, c.expected) << c.value << "+" << c.cycle << " " << int(c.first);
    }
    // A cycle value of 8 or more counts as 8.
    SetValue(5);
    // 5 + 4 = 9: GetCycleValue returns the plain sum, and just the capped form stops at 8.
    SetCycle(4);
    EnemyGeneratorCtrl* generator = BlockGenerator(GeneratorRow(1).U8(74, kValueId));
    EXPECT_EQ(generator->GetCycleValue(), 9);
    EXPECT_EQ(generator->GetCappedCycleValue(), 8);
}

TEST_F(GeneratorTest, ALimitCountsDeathsAndNoLimitNeverExhausts) {
    // No bonfire level is set, so with cycle 0 the first-cycle limit in byte 0, here 2, applies.
    SetCycle(0);
    EnemyGeneratorCtrl* limited = BlockGenerator(GeneratorRow(1).U8(0, 2));
    ASSERT_NE(limited, nullptr);
    EnemyGeneratorDeadCounter* counter = generators->GetDeadCounter();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(limited->CanSpawnMore());
    // Deaths are counted by slot and generator id. After one death 1 is still below the limit of
    // 2; the second reaches it.
    counter->Increment(kSlot, 1);
    EXPECT_TRUE(limited->CanSpawnMore());
    EXPECT_TRUE(limited->CanSpawnMoreCountingDead());
    counter->Increment(kSlot, 1);
    EXPECT_FALSE(limited->CanSpawnMore());
    EXPECT_TRUE(limited->IsAtDeathLimit());
    // A record whose character died may still spawn (its death is being counted).
    limited->record->deathState = 1;
    EXPECT_TRUE(limited->CanSpawnMore());
    // The counting-dead form makes no exception for a dead record, so at the limit the two
    // questions get different answers.
    EXPECT_FALSE(limited->CanSpawnMoreCountingDead());

    // This replaces the block, so limited and its record must not be used from here on.
    EnemyGeneratorCtrl* unlimited = BlockGenerator(GeneratorRow(1).U8(0, 255));
    ASSERT_NE(unlimited, nullptr);
    // 300 is more than 255, so a limit byte of 255 that was compared as a plain number would have
    // run out by now.
    for (int i = 0; i < 300; ++i) counter->Increment(kSlot, 1);
    EXPECT_EQ(unlimited->deathLimit, 0);
    EXPECT_TRUE(unlimited->CanSpawnMore());
    EXPECT_TRUE(unlimited->CanSpawnMoreCountingDead());
    EXPECT_FALSE(unlimited->IsAtDeathLimit());
}

TEST_F(GeneratorTest, MaySpawnWeighsConditionsFloorPartFlagsAndTheRecord) {
    // Spawn condition: predicate 1; suppress condition: predicate 7 on flag 106000; block flag 106001;
    // activation event 40.
    EnemyGeneratorCtrl* generator =
        BlockGenerator(GeneratorRow(1).I32(4, 106001).U8(13, 1).U8(29, 7).I32(32, 106000).I32(144, 40));
    // Each condition is 16 bytes with its combinator first. Byte 13 is the first predicate of the
    // one at 12, byte 29 the first of the one at 28, and 32 the first argument of the latter. Both
    // combinators stay 0, so the first predicate alone decides.
    ASSERT_NE(generator, nullptr);
    EnemyGeneratorChrRecord* record = generator->record;
    ASSERT_NE(record, nullptr);
    events->runningEvents = {{area.mapId, 40}};
    // This assignment drops kHasState along with the other bits, because a restored record would
    // skip the spawn condition and the floor part that the next checks are about.
    record->stateFlags = EnemyGeneratorChrRecord::kVisible;
    generator->floorPart = GameEntityHandle();
    EXPECT_FALSE(generator->MaySpawn());  // no floor part yet
    // The handle just has to be non-empty: the entity table holds no parts in this test, so
    // nothing stands behind it.
    generator->floorPart = GameEntityHandle::MakeMapEntity(kSlot, 0, 0);
    EXPECT_TRUE(generator->MaySpawn());

    // Each entry breaks one requirement and leaves the others met, so a refusal can be traced to
    // that one.
    const struct {
        const char* name;
        void (*apply)(EnemyGeneratorChrRecord*, EventManager*);
    } refusals[] = {
        {"suppressed", [](EnemyGeneratorChrRecord*, EventManager*) { SetEventFlag(106000, true); }},
        {"blocked", [](EnemyGeneratorChrRecord*, EventManager*) { SetEventFlag(106001, true); }},
        {"held", [](EnemyGeneratorChrRecord* r, EventManager*) { r->holdByte = 1; }},
        {"neither static nor visible", [](EnemyGeneratorChrRecord* r, EventManager*) { r->stateFlags = 0; }},
        {"its event not running", [](EnemyGeneratorChrRecord*, EventManager* e) { e->runningEvents.clear(); }},
        {"dead by a remote report", [](EnemyGeneratorChrRecord* r, EventManager*) {
             // The remote flag goes together with a nonzero death state, so the record counts as
             // dead by another machine's report and not by a local death.
             r->stateFlags |= EnemyGeneratorChrRecord::kRemoteDeath;
             r->deathState = 2;
         }},
    };
    for (const auto& refusal : refusals) {
        refusal.apply(record, events);
        EXPECT_FALSE(generator->MaySpawn()) << refusal.name;
        SetEventFlag(106000, false);
        SetEventFlag(106001, false);
        record->holdByte = 0;
        record->deathState = 0;
        record->stateFlags = EnemyGeneratorChrRecord::kVisible;
        events->runningEvents = {{area.mapId, 40}};
        // Being able to spawn again shows that the undo steps were complete, so the next refusal
        // does not come from something left over. A new refusal that touches another field has to
        // be undone here as well.
        ASSERT_TRUE(generator->MaySpawn()) << refusal.name;
    }
    // A restored record needs no spawn condition or floor part, but its suppression still holds.
    record->stateFlags = EnemyGeneratorChrRecord::kVisible | EnemyGeneratorChrRecord::kHasState;
    generator->floorPart = GameEntityHandle();
    EXPECT_TRUE(generator->MaySpawn());
    // The suppress condition is weighed for a restored record too, so the state kept from earlier
    // does not override it.
    SetEventFlag(106000, true);
    EXPECT_FALSE(generator->MaySpawn());
}

TEST_F(GeneratorTest, TheCreationRecordCarriesTheRowsTheRecordAndThePackedOrigin) {
    // Kind 2 (a phantom kind: mode flags 8), sibling group 4, row id 0x1234 (low byte 0x34),
    // createValue 77, createByte2 9.
    ZKTest::ChrParamRow row = GeneratorRow(6).U8(3, 4).I32(8, 0x1234).I32(88, 77).U8(132, 2).U8(133, 9);
    // The row's id has to equal the number at offset 8 of the generator row, which replaces the 50
    // that GeneratorRow wrote there.
    characterRows = {ZKTest::ChrParamRow(0x1234, EnemyGeneratorChrRow::kRowSize)
                         .I32(0, kEnemyParamId)
                         .I32(4, 11)
                         .I32(8, 12)
                         .U8(13, 1)};
    EnemyGeneratorCtrl* generator = BlockGenerator(row);
    ASSERT_NE(generator, nullptr);
    EnemyGeneratorChrRecord* record = generator->record;
    // The record gets values that mostly differ from one another, so that a swapped field shows
    // up. Alert byte 0xFF has to arrive as -1, and 0x80 in stateFlags is a 2 in bits 6 and 7.
    record->hitPoints = 321;
    record->alertByte = 0xFF;
    record->weaponSlot = 3;
    record->deathState = 2;
    record->stateFlags = 0x80;
    record->lockTargetId = 55;
    const Vector4 position{1.0f, 2.0f, 3.0f, 1.0f};
    const Vector4 rotation{0.0f, 1.0f, 0.0f, 0.0f};
    CharacterCreateRequest fresh = EnemyGeneratorSpawning::BuildCreateRequest(
        *record, *generator, position, rotation, EnemyGeneratorSpawning::kSpawnFresh);
    EXPECT_EQ(fresh.position.y, 2.0f);
    EXPECT_EQ(fresh.orientation.y, 1.0f);
    EXPECT_EQ(fresh.characterId, kEnemyParamId);
    // -1 leaves the hit points open: a fresh spawn does not take the record's 321.
    EXPECT_EQ(fresh.value2, -1);
    EXPECT_EQ(fresh.value3, -1);  // the alert byte, sign-extended
    EXPECT_EQ(fresh.aiValues[0], 11);
    EXPECT_EQ(fresh.aiValues[1], 12);
    EXPECT_EQ(fresh.aiValues[2], 77);
    EXPECT_EQ(fresh.value4, 4);
    // Byte 4: the capped cycle value (the first playthrough's round 1); byte 7: alerted and the row
    // asks.
    const zk_uint8 bytes[7] = {0x34, 9, 3, 2, 1, 2, 1};
    // 0x34 is the low byte of row id 0x1234, 9 is byte 133 of the generator row and 3 is the
    // weapon slot. The last byte needs both the nonzero alert byte and the 1 at byte 13 of the
    // character row.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(fresh.paramBytes[i], bytes[i]) << i;
    EXPECT_EQ(fresh.phantomType, 8);
    EXPECT_EQ(fresh.allSlots, 0);
    EXPECT_EQ(fresh.usePlayerSlot, 0);
    EXPECT_EQ(fresh.teamFlag, 0);
    EXPECT_EQ(fresh.lockOnValue, 55);
    // Slot 3, id 6 and index 0 pack to 3 + 0x600 = 0x603. Comparing it with GetPackedOrigin below
    // as well keeps the request and the generator in agreement.
    EXPECT_EQ(fresh.value5, EnemyGeneratorCtrl::PackOrigin(kSlot, 6, 0));
    EXPECT_EQ(fresh.value5, generator->GetPackedOrigin());

    // A spawn from a kept state starts with the record's hit points; so does a fresh one that
    // keeps them; none left gives 0.
    EXPECT_EQ(EnemyGeneratorSpawning::BuildCreateRequest(*record, *generator, position, rotation, 0).value2, 321);
    record->controlFlags = EnemyGeneratorChrRecord::kKeepHitPoints;
    EXPECT_EQ(EnemyGeneratorSpawning::BuildCreateRequest(*record, *generator, position, rotation,
                                                         EnemyGeneratorSpawning::kSpawnFresh)
                  .value2,
              321);
    record->hitPoints = -5;
    // A negative count is raised to 0 and not passed on, since -1 in this field is also what a
    // fresh spawn without kept hit points sends.
    EXPECT_EQ(EnemyGeneratorSpawning::BuildCreateRequest(*record, *generator, position, rotation, 0).value2, 0);
    const CharacterCreateRequest flagged = EnemyGeneratorSpawning::BuildCreateRequest(
        *record, *generator, position, rotation, EnemyGeneratorSpawning::kSpawnFlag1);
    EXPECT_EQ(flagged.allSlots, 1);

    // Kind 4 takes a player slot, kind 6 the team flag.
    EnemyGeneratorCtrl* npc = BlockGenerator(GeneratorRow(6).I32(8, 0x1234).U8(132, 4));
    EXPECT_EQ(EnemyGeneratorSpawning::BuildCreateRequest(*npc->record, *npc, position, rotation, 0).usePlayerSlot, 1);
    EnemyGeneratorCtrl* team = BlockGenerator(GeneratorRow(6).I32(8, 0x1234).U8(132, 6));
    EXPECT_EQ(EnemyGeneratorSpawning::BuildCreateRequest(*team->record, *team, position, rotation, 0).teamFlag, 1);
}

TEST_F(GeneratorTest, CreationRefusesAMissingOrLiveOrRemotelyFinishedRecord) {
    EnemyGeneratorCtrl* generator = BlockGenerator(GeneratorRow(1));
    ASSERT_NE(generator, nullptr);
    EnemyGeneratorChrRecord* record = generator->record;
    const Vector4 at{0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(generators->CreateCharacter(nullptr, generator, at, at, GameEntityHandle(), 1), nullptr);
    EXPECT_EQ(generators->CreateCharacter(record, nullptr, at, at, GameEntityHandle(), 1), nullptr);
    // The record is otherwise able to spawn; the remote flag together with a death state is what
    // refuses it.
    record->stateFlags |= EnemyGeneratorChrRecord::kRemoteDeath;
    record->deathState = 1;
    EXPECT_EQ(generators->CreateCharacter(record, generator, at, at, GameEntityHandle(), 1), nullptr);
    record->stateFlags = 0;
    record->deathState = 0;
    CharacterCtrlBase* live = AddCharacter(6);
    ASSERT_NE(live, nullptr);
    // The handle of a character the fixture made stands in the record, so the record counts as
    // having a live one and both ways of creating have to refuse a second.
    record->character = ChrHandle::FromWord(live->GetHandleWord());
    EXPECT_EQ(generators->CreateCharacter(record, generator, at, at, GameEntityHandle(), 1), nullptr);
    EXPECT_EQ(generators->SpawnFromRecord(record), nullptr);
    record->character = ChrHandle();
    // Refused attempts leave both counters alone, and a character attached by hand is not counted
    // as one the manager spawned.
    EXPECT_EQ(generators->GetAliveCount(), 0);
    EXPECT_EQ(generators->GetSpawnsThisFrame(), 0);
}

TEST_F(GeneratorTest, HitPointsByCycleTakeTheCycleEntryAndTheMultiplayFactor) {
    ZKTest::ChrParamRow row(kEnemyParamId, ZKTest::kChrMainRowSize);
    row.I32(40, 100);
    // Offset 40 holds the hit points for cycles up to 1. Seven more start at 4 * 80 = 320 for
    // cycles 2 to 8, here 200 to 800. Cycle 9 uses the entry of cycle 8, and -3 uses the one at
    // offset 40.
    for (zk_int32 i = 0; i < 7; ++i) row.I32(4 * (80 + static_cast<zk_uint32>(i)), 200 + 100 * i);
    InstallEnemyParam(row);
    ASSERT_TRUE(chrParams->Install(ChrParamSlot::ChrMultiplayParam,
                                   ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(0, 24).F32(0, 50.0f).F32(12, 150.0f)})));
    const void* chrParam = characters->GetChrParam(kEnemyParamId);
    ASSERT_NE(chrParam, nullptr);
    const struct {
        zk_int32 cycle, type, expected;
    } cases[] = {
        {0, 0, 100}, {1, 0, 100}, {2, 0, 200}, {8, 0, 800}, {9, 0, 800}, {-3, 0, 100},
        {2, 1, 100},  // value 0: 50 %
        {2, 2, 300},  // value 3: 150 %
        {2, 3, 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitPointsForCycle(chrParam, c.cycle, c.type), c.expected) << c.cycle << " type " << c.type;
    // Without a parameter row the result is 0 and not a failure, so callers can't tell a missing
    // row from one that holds 0.
    EXPECT_EQ(HitPointsForCycle(nullptr, 2, 0), 0);

    // The generator form: its cycle value and its record's stateFlags bits 6-7.
    SetValue(1);
    SetCycle(2);
    EnemyGeneratorCtrl* generator = BlockGenerator(GeneratorRow(1).U8(74, kValueId));
    ASSERT_NE(generator, nullptr);
    // 0x40 is a 1 in bits 6 and 7, so type 1 applies, which scales by the first factor.
    generator->record->stateFlags = 0x40;
    EXPECT_EQ(GetHitPointsByCycle(chrParam, generator), 150);  // cycle 3: 300, at 50 %
    // Without a generator the value at offset 40 is returned, with neither a cycle entry nor a
    // multiplayer factor applied.
    EXPECT_EQ(GetHitPointsByCycle(chrParam, nullptr), 100);
}

TEST_F(GeneratorTest, TheAliveLimitIsByteTwoOfTheObservedPartsBrightnessData) {
    MapEntity* lit = AddPart();
    lit->hasBrightnessComponent = true;
    lit->brightnessData[2] = 7;
    MapEntity* plain = AddPart();
    maps->observerState = 2;
    GameFrameRecord frame;
    frame.frameTime = 1.0f;
    ASSERT_TRUE(objects.SetFloor(lit));
    // The floor is set before Update, which picks the observed part from it; the ASSERT below
    // confirms the pick before the limit is asked for.
    generators->Update(frame);
    ASSERT_EQ(generators->GetObservedPart(), GameEntityHandle::FromEntity(lit));
    // The part-change service (a stand-in for now) is where the manager asks for it.
    generators->UpdateMaxAlive();
    EXPECT_EQ(generators->GetMaxAlive(), 7);
    ASSERT_TRUE(objects.SetFloor(plain));
    generators->Update(frame);
    ASSERT_EQ(generators->GetObservedPart(), GameEntityHandle::FromEntity(plain));
    // The part without a brightness component brings the default back, so the 7 of the earlier
    // part is not kept.
    generators->UpdateMaxAlive();
    EXPECT_EQ(generators->GetMaxAlive(), EnemyGeneratorManager::kDefaultMaxAlive);
}

TEST_F(GeneratorTest, ScriptFlagsValuesZonesAndResourcesGoWhereTheRowsSay) {
    // Script flags 109001..109004, area value indexes 2 and 5, global value indexes 1 and 0, zones 1
    // and 16, AI ids 31 and 0.
    characterRows = {ZKTest::ChrParamRow(EnemyGeneratorBlockTestSupport::kChrRowId, EnemyGeneratorChrRow::kRowSize)
                         .I32(0, kEnemyParamId)
                         .I32(4, 31)
                         .U8(14, 0x01)
                         .U8(15, 0x80)};
    EnemyGeneratorCtrl* generator = BlockGenerator(GeneratorRow(1)
                                                       .I32(92, 109001)
                                                       .I32(96, 109002)
                                                       .I32(100, 109003)
                                                       .I32(104, 109004)
                                                       .U8(124, 2)
                                                       .U8(125, 5)
                                                       .U8(126, 1)
                                                       .U8(127, 0));
    ASSERT_NE(generator, nullptr);
    // Script flags are numbered from 1, so 3 is the flag at offset 100. Number 5 lies past the
    // four and changes neither of the flags checked here.
    generator->SetScriptFlag(3, true);
    generator->SetScriptFlag(5, true);
    EXPECT_TRUE(GetEventFlag(109003));
    EXPECT_FALSE(GetEventFlag(109001));
    generator->SetScriptFlag(3, false);
    EXPECT_FALSE(GetEventFlag(109003));

    SetEventValue(1, 71);
    // Index 2 is filled so that a lookup that took the argument itself as the index would return
    // 72 for GetGlobalValue(2), where 0 is expected.
    SetEventValue(2, 72);
    // The area values of the generator's map: its slot in the map table, its values bound there.
    std::vector<zk_int32> mapTable(EventManager::kMapBlockCount, -1);
    mapTable[kSlot] = area.mapId;
    ZKTest::SetMapTable(maps, mapTable);
    events->OnAreaLoaded(area.mapId);
    // Indexes 1 to 3 get 81 to 83. GetAreaValue(1) goes through byte 124, which is 2, and so gives
    // 82; index 5, named by byte 125, is left unset.
    for (zk_int32 slot = 1; slot < 4; ++slot) events->GetValueManager()->SetAreaValue(kSlot, slot, 80 + slot);
    EXPECT_EQ(generator->GetGlobalValue(1), 71);
    EXPECT_EQ(generator->GetGlobalValue(2), 0);  // index 0 names none
    EXPECT_EQ(generator->GetGlobalValue(3), 0);
    EXPECT_EQ(generator->GetAreaValue(1), 82);
    EXPECT_EQ(generator->GetAreaValue(2), 0);  // a slot never set
    EXPECT_EQ(generator->GetAreaValue(0), 0);

    // Bit 0 of byte 14 is zone 1 and bit 7 of byte 15 is zone 8 + 7 + 1 = 16. Zones 0, 17 and -1
    // lie outside the two bytes and have to be false.
    const bool zones[] = {false, true, false, false, false, false, false, false, false,
                          false, false, false, false, false, false, false, true, false};
    for (zk_int32 zone = 0; zone <= 17; ++zone) EXPECT_EQ(generator->HasZone(zone), zones[zone]) << zone;
    EXPECT_FALSE(generator->HasZone(-1));

    AiManager* ai = game->GetAiManager();
    ASSERT_NE(ai, nullptr);
    // The second request must not add a reference, or the single release below would leave script
    // 31 referenced.
    generator->RequestResources(3);
    generator->RequestResources(3);
    EXPECT_TRUE(ai->IsScriptReferenced(31));
    generator->ReleaseResources();
    EXPECT_FALSE(ai->IsScriptReferenced(31));  // it was referenced once until released
    generator->ReleaseResources();
    EXPECT_FALSE(ai->IsScriptReferenced(31));
}

TEST_F(GeneratorTest, ASignedKindWithdrawsItsSummonSignBeforeANewOneAndOnCancel) {
    ISummonSignSetCtrl* summons = GetSummonSignSetCtrl();
    ASSERT_NE(summons, nullptr);
    const zk_uint8 identity[16] = {};
    // Puts a sign in the summon set directly and returns its handle, so a test can plant it in
    // signJob as if the generator had registered it.
    const auto serverSign = [&]() {
        zk_uint32 handle = 0;
        NetSvrSignPlacement where;
        where.mapId = kMapId;
        summons->CreateServerSign(&handle, 1, where, 0, 0, identity, 0, 5, u"x");
        return handle;
    };
    for (zk_uint8 kind : {1, 3}) {
        EnemyGeneratorCtrl* generator = BlockGenerator(GeneratorRow(1).U8(132, kind));
        ASSERT_NE(generator, nullptr);
        // The fixture's block is not the manager's, so its entry names no generator: no sign stands.
        generator->RegisterSign();
        EXPECT_EQ(generator->signJob, 0u);
        EXPECT_EQ(summons->CountSigns(), 0u);
        generator->signJob = serverSign();
        ASSERT_NE(generator->signJob, 0u);
        const zk_uint32 kept = generator->signJob;
        generator->RegisterSign();  // the kept sign is withdrawn first
        EXPECT_EQ(summons->FindSign(kept), nullptr);
        // A new sign is planted because the previous one is gone; CancelSign then has to remove it
        // from the set and also clear the handle.
        generator->signJob = serverSign();
        generator->CancelSign();
        EXPECT_EQ(summons->CountSigns(), 0u);
        EXPECT_EQ(generator->signJob, 0u);
        // A dead record keeps what it has.
        generator->signJob = serverSign();
        // With a dead record RegisterSign returns early: the sign is not withdrawn, so the count
        // stays at 1. The cancel after it empties the set, which the next kind's first count of 0
        // needs.
        generator->record->deathState = 1;
        generator->RegisterSign();
        EXPECT_EQ(summons->CountSigns(), 1u);
        generator->CancelSign();
    }
    EnemyGeneratorCtrl* plain = BlockGenerator(GeneratorRow(1));
    plain->signJob = serverSign();
    plain->RegisterSign();  // kind 0: withdrawn, nothing new
    EXPECT_EQ(summons->CountSigns(), 0u);
}

TEST_F(GeneratorTest, SiblingsShareAGroupAndAWordOfTheCharacterRowWhileAlive) {
    // All four rows name the same character row, so the group in byte 3 is what separates them:
    // generators 1 to 3 are in group 2 and the fourth in group 1.
    MakeBlock({GeneratorRow(1).U8(3, 2), GeneratorRow(2).U8(3, 2), GeneratorRow(3).U8(3, 2), GeneratorRow(4).U8(3, 1)});
    ASSERT_NE(block, nullptr);
    EnemyGeneratorCtrl* first = block->GetGenerator(0);
    ASSERT_NE(first, nullptr);
    // Word 0 of the shared character row is the parameter id.
    EXPECT_EQ(first->CountSiblings(0, kEnemyParamId, true), 3);
    // The last argument decides whether the generator counts itself: three members with it, two
    // without.
    EXPECT_EQ(first->CountSiblings(0, kEnemyParamId, false), 2);
    EXPECT_EQ(first->CountSiblings(0, 5, true), 0);
    EXPECT_EQ(first->CountSiblings(4, kEnemyParamId, true), 0);  // past the row's words
    // The third generator's record is marked dead and drops out, which leaves the first two.
    block->GetGenerator(2)->record->deathState = 2;
    EXPECT_EQ(first->CountSiblings(0, kEnemyParamId, true), 2);
}

}  // namespace EnemyGeneratorCtrlTest
