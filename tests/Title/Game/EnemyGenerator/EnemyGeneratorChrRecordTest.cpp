// The character records: reset, death, stored and transfer forms, the stored entry of a block,
// the heading of a rotation and the periodic damage of an absent character.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/DamageParamWriter.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorBlockTestSupport.h"
#include "Title/Source/Game/Character/Status/ChrStatusAbnormalities.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Fixtures/EventFlagsInPlay.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"

using namespace EnemyGeneratorBlockTestSupport;

namespace {

class ChrRecordTest : public BlockTest {};

zk_float32 ReadFloat(const zk_uint8* at) {
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(at);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// A reset takes the spawn point, the character row's alert byte, the cycle's hit points and the
// weapon slot of the character parameter row; words2 keeps bit 16, gains 19 and 21, loses 18 and 20.
TEST_F(ChrRecordTest, ResetTakesTheGeneratorsSpawnPointAndTheCharacterRows) {
    MakeBlock({GeneratorRow(4)});
    EnemyGeneratorChrRecord* record = Record(4);
    ASSERT_NE(record, nullptr);
    record->words[1] = (1 << 18) | (1 << 20) | 0x5;
    record->position[0] = 99.0f;
    record->holdByte = 8;
    record->MarkDead(false, 1, false);
    record->Reset();
    EXPECT_EQ(record->words[1], (1 << 16) | (1 << 19) | (1 << 21));
    EXPECT_EQ(record->hitPoints, kCycleOneHitPoints);
    EXPECT_EQ(record->weaponSlot, 3);
    EXPECT_EQ(record->alertByte, 6);
    EXPECT_EQ(record->position[0], 4.0f);  // the placement row's x
    EXPECT_EQ(record->position[2], 2.0f);
    EXPECT_EQ(record->holdByte, 0);
    EXPECT_FALSE(record->IsDead());
    EXPECT_EQ(record->generator, GameEntityHandle::FromGenerator(block->GetGenerator(0)));
}

// The first death sets the generator's block flag and counts; a quiet one or a second one does
// neither; in the deferred-death mode the id waits in the event manager's list instead; a guest
// does not count.
TEST_F(ChrRecordTest, OnlyTheFirstLoudDeathCountsAndSetsTheBlockFlag) {
    MakeBlock({GeneratorRow(6).I32(4, static_cast<zk_int32>(ZKTest::EventTestFlag(4242)))});
    EnemyGeneratorChrRecord* record = Record(6);
    EnemyGeneratorDeadCounter* counter = generators->GetDeadCounter();
    ASSERT_NE(counter, nullptr);
    EventManager* events = ZKTest::OpenEventFlags();
    ASSERT_NE(events, nullptr);

    record->MarkDead(true, 2, true);
    EXPECT_EQ(record->GetDeathKind(), 2);
    EXPECT_EQ(record->hitPoints, 0);
    EXPECT_TRUE(record->stateFlags & EnemyGeneratorChrRecord::kRemoteDeath);
    EXPECT_FALSE(GetEventFlag(ZKTest::EventTestFlag(4242)));
    EXPECT_EQ(counter->GetCount(kSlot, 6), 0);

    record->Reset();
    record->MarkDead(false, 1, false);
    record->MarkDead(false, 1, false);
    EXPECT_TRUE(GetEventFlag(ZKTest::EventTestFlag(4242)));
    EXPECT_EQ(counter->GetCount(kSlot, 6), 1);

    record->Reset();
    events->deferralCounter = 1;
    record->MarkDead(false, 1, false);
    events->deferralCounter = 0;
    EXPECT_EQ(counter->GetCount(kSlot, 6), 1);
    EXPECT_EQ(events->deferredDeaths, std::vector<zk_uint16>{6});

    NetRegistryStandIn registry;
    GetGameWorld()->SetMultiplayFlag(true);
    SetNetManagerRegistry(&registry);
    record->Reset();
    record->MarkDead(false, 1, false);
    EXPECT_EQ(events->deferredDeaths.size(), 1u);
    GetGameWorld()->SetMultiplayFlag(false);
    SetNetManagerRegistry(nullptr);
    EXPECT_EQ(counter->GetCount(kSlot, 6), 1);
}

// The deaths the records count exhaust the generator at its limit: the generator row's first-cycle
// limit, else byte 37 of the character parameter row, where 255 never exhausts.
TEST_F(ChrRecordTest, CountedDeathsReachTheDeathLimit) {
    struct Case {
        zk_uint8 rowLimit;
        zk_uint8 paramLimit;
        zk_int32 deaths;  // until exhausted; 0: never within 20
    };
    for (const Case& c : {Case{2, 9, 2}, Case{0, 3, 3}, Case{0, 255, 0}}) {
        SCOPED_TRACE(testing::Message() << int(c.rowLimit) << "/" << int(c.paramLimit));
        InstallEnemyParam(ZKTest::ChrParamRow(kEnemyParamId, ZKTest::kChrMainRowSize).I32(40, 100).U8(37, c.paramLimit));
        MakeBlock({GeneratorRow(1).U8(0, c.rowLimit)});
        EnemyGeneratorCtrl* generator = block->GetGenerator(0);
        EnemyGeneratorChrRecord* record = Record(1);
        zk_int32 deaths = 0;
        while (!generator->IsAtDeathLimit() && deaths < 20) {
            record->MarkDead(false, 1, false);
            record->Reset();
            ++deaths;
        }
        EXPECT_EQ(deaths, c.deaths == 0 ? 20 : c.deaths);
        generators->GetDeadCounter()->ResetCount(kSlot, 1);
    }
}

// The 52-byte stored record at its offsets, and read back into a fresh record.
TEST_F(ChrRecordTest, TheStoredRecordHoldsItsFieldsAtTheirOffsets) {
    MakeBlock({GeneratorRow(300), GeneratorRow(301)});
    EnemyGeneratorChrRecord* record = Record(300);
    record->hitPoints = -5;
    const zk_uint8 packed[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(record->packedValues, packed, 6);
    record->destroyedParts = 0x9;
    record->deathState = 0xF6;  // bits 5-7 are not stored
    record->alertByte = 0x33;
    record->stateFlags = EnemyGeneratorChrRecord::kHasState | EnemyGeneratorChrRecord::kRemoteDeath;
    record->weaponSlot = 0xA;
    record->holdByte = EnemyGeneratorChrRecord::kHoldRemoved;
    record->position[0] = 1.5f;
    record->position[1] = -2.0f;
    record->position[2] = 3.25f;
    record->yaw = 0.5f;
    for (zk_int32 i = 0; i < 4; ++i) record->words[i] = 0x01020304 * (i + 1);
    record->spawnPart = GameEntityHandle(0x1231);
    zk_uint8 out[EnemyGeneratorChrRecord::kStoredSize];
    record->WriteStored(out);

    EXPECT_EQ(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(out)), -5);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(out + 4), 300);
    EXPECT_EQ(std::memcmp(out + 6, packed, 6), 0);
    EXPECT_EQ(out[12], 0x9);
    EXPECT_EQ(out[13], 0x16);
    EXPECT_EQ(out[14], 0x33);
    EXPECT_EQ(out[15], 0x01 | (0xA << 1) | 0x20 | 0x40);
    EXPECT_EQ(ReadFloat(out + 16), 1.5f);
    EXPECT_EQ(ReadFloat(out + 24), 3.25f);
    EXPECT_EQ(ReadFloat(out + 28), 0.5f);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(out + 44), 0x01020304u * 4);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(out + 48), 0x1231u);

    EnemyGeneratorChrRecord* other = Record(301);
    other->deathState = 0xE0;
    other->ReadStored(out);
    EXPECT_EQ(other->id, 300);
    EXPECT_EQ(other->hitPoints, -5);
    EXPECT_EQ(other->deathState, 0xF6);
    EXPECT_EQ(other->weaponSlot, 0xA);
    EXPECT_EQ(other->holdByte, EnemyGeneratorChrRecord::kHoldRemoved);
    EXPECT_EQ(other->stateFlags & 0x03, 0x03);
    EXPECT_EQ(other->position[1], -2.0f);
    EXPECT_EQ(other->words[2], 0x01020304 * 3);
    // The values unpack six bits at a time from the low bits up.
    EXPECT_EQ(other->unpackedValues[0], 1);
    EXPECT_EQ(other->unpackedValues[1], (2 << 2 | 1 >> 6) & 0x3F);
}

// A stored entry with ids 3 and 7 applied to generators 3, 5 and 7 restores 3 and 7 and leaves 5
// fresh; the entry Clear stores is the one a rebuilt block reads.
TEST_F(ChrRecordTest, AStoredEntryRestoresTheMatchingIdsOnly) {
    NetRegistryStandIn registry;
    SetNetManagerRegistry(&registry);
    MakeBlock({GeneratorRow(3), GeneratorRow(5), GeneratorRow(7)});
    Record(3)->hitPoints = 33;
    Record(5)->hitPoints = 55;
    Record(7)->hitPoints = 77;
    Record(7)->position[1] = 8.0f;
    std::vector<zk_uint8> entry;
    status->WriteStoredEntry(&entry);
    ASSERT_EQ(entry.size(), 16u + 3 * 52);
    // Keep records 3 and 7 only.
    std::vector<zk_uint8> two(entry.begin(), entry.begin() + 16);
    two.insert(two.end(), entry.begin() + 16, entry.begin() + 16 + 52);
    two.insert(two.end(), entry.begin() + 16 + 104, entry.end());
    ZKUT::StoreLittleEndian16(two.data() + 4, 2);
    EnemyGeneratorStoredEntry stored;
    ASSERT_TRUE(EnemyGeneratorStoredEntry::Parse(two.data(), two.size(), &stored));
    EXPECT_EQ(stored.mapId, kMapId);

    MakeBlock({GeneratorRow(3), GeneratorRow(5), GeneratorRow(7)}, {}, &stored);
    EXPECT_EQ(Record(3)->hitPoints, 33);
    EXPECT_EQ(Record(5)->hitPoints, kCycleOneHitPoints);
    EXPECT_EQ(Record(7)->hitPoints, 77);
    EXPECT_EQ(Record(7)->position[1], 8.0f);

    // Clear keeps the block's records in the map's snap data.
    status->Clear();
    MapSnapDataManager* snaps = maps->GetSnapDataManager();
    ASSERT_NE(snaps, nullptr);
    const zk_uint8* kept = snaps->GetEnemySnapshot(kMapId);
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(EnemyGeneratorStoredEntry::Parse(kept, MapSnapDataManager::kEnemySnapshotSize, &stored));
    EXPECT_EQ(stored.count, 3u);
    EXPECT_EQ(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(stored.Record(2))), 77);
    SetNetManagerRegistry(nullptr);
}

// Entries whose header counts more records than the bytes hold, or more than 256, are refused.
TEST_F(ChrRecordTest, ABadStoredEntryIsRefused) {
    std::vector<zk_uint8> entry(16 + 52, 0);
    EnemyGeneratorStoredEntry stored;
    ZKUT::StoreLittleEndian16(entry.data() + 4, 1);
    EXPECT_TRUE(EnemyGeneratorStoredEntry::Parse(entry.data(), entry.size(), &stored));
    ZKUT::StoreLittleEndian16(entry.data() + 4, 2);
    EXPECT_FALSE(EnemyGeneratorStoredEntry::Parse(entry.data(), entry.size(), &stored));
    EXPECT_EQ(stored.count, 0u);
    entry.resize(16 + 257 * 52);
    ZKUT::StoreLittleEndian16(entry.data() + 4, 257);
    EXPECT_FALSE(EnemyGeneratorStoredEntry::Parse(entry.data(), entry.size(), &stored));
    EXPECT_FALSE(EnemyGeneratorStoredEntry::Parse(entry.data(), 15, &stored));
}

// A stored record with a position or yaw that is not a number leaves its record fresh.
TEST_F(ChrRecordTest, AStoredRecordWithoutAPlaceLeavesTheRecordFresh) {
    MakeBlock({GeneratorRow(3)});
    Record(3)->hitPoints = 10;
    for (const zk_uint32 offset : {16u, 28u}) {
        std::vector<zk_uint8> entry;
        status->WriteStoredEntry(&entry);
        const zk_float32 nan = std::nanf("");
        std::memcpy(entry.data() + 16 + offset, &nan, 4);
        EnemyGeneratorStoredEntry stored;
        ASSERT_TRUE(EnemyGeneratorStoredEntry::Parse(entry.data(), entry.size(), &stored));
        EnemyGeneratorAreaChrStatus rebuilt(GetGlobalHeapAllocator(), generators);
        ASSERT_TRUE(rebuilt.Build(block.get(), &stored));
        EXPECT_EQ(rebuilt.GetRecord(0)->hitPoints, kCycleOneHitPoints);
        EXPECT_TRUE(std::isfinite(rebuilt.GetRecord(0)->position[0]));
        rebuilt.DetachArea();
    }
}

// The transfer items in record order: words2 loses bit 16, the yaw goes at the spawn packet's scale
// (within 1e-4 rad of the host's, not whole radians), the death kind and flags pack into bytes
// 42-43; import reads min(items, count) and drops an item whose position is not a number.
TEST_F(ChrRecordTest, TransferItemsRoundTripAndDropAHostItemWithoutAPlace) {
    MakeBlock({GeneratorRow(1), GeneratorRow(2), GeneratorRow(3)});
    EnemyGeneratorChrRecord* source = Record(2);
    source->hitPoints = 42;
    source->position[0] = 7.0f;
    source->yaw = -2.9f;
    source->words[1] = (1 << 16) | 1;
    source->MarkDead(true, 2, true);
    source->hitPoints = 42;
    source->alertByte = 0;
    source->weaponSlot = 5;
    source->lockTargetId = 77;
    source->deathState |= EnemyGeneratorChrRecord::kOnMovingEntityBit;
    std::vector<zk_uint8> items;
    status->ExportRecords(&items);
    ASSERT_EQ(items.size(), 3u * 52);
    const zk_uint8* item = items.data() + 52;
    EXPECT_EQ(static_cast<zk_int16>(ZKUT::LoadLittleEndian16(item + 18)), -30247);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(item + 24), 1u);
    EXPECT_EQ(item[42], 2 | (5 << 2) | 0x80);
    EXPECT_EQ(item[43], 0x01 | 0x04);

    // Item 0 of the host places its character nowhere; items beyond the records are not read.
    const zk_float32 inf = INFINITY;
    std::memcpy(items.data() + 8, &inf, 4);
    items.resize(items.size() + 52, 0xFF);
    Record(1)->hitPoints = 11;
    MakeBlock({GeneratorRow(1), GeneratorRow(2), GeneratorRow(3)});
    Record(1)->hitPoints = 11;
    Record(2)->alertByte = 9;
    EXPECT_EQ(status->ImportRecords(items.data(), items.size()), 2u);
    EXPECT_EQ(Record(1)->hitPoints, 11);
    const EnemyGeneratorChrRecord* read = Record(2);
    EXPECT_EQ(read->hitPoints, 42);
    EXPECT_EQ(read->position[0], 7.0f);
    EXPECT_NEAR(read->yaw, -2.9f, 1e-4f);
    EXPECT_EQ(read->GetDeathKind(), 2);
    EXPECT_TRUE(read->deathState & EnemyGeneratorChrRecord::kOnMovingEntityBit);
    EXPECT_EQ(read->alertByte, 0);
    EXPECT_EQ(read->weaponSlot, 5);
    EXPECT_EQ(read->lockTargetId, 77);
    EXPECT_EQ(read->words[1], 1);
}

// The heading about Y of a rotation's forward axis; a rotation whose forward axis has no
// horizontal part keeps the yaw the record had.
TEST(ChrRecordYawTest, TheYawIsTheHeadingOfTheForwardAxis) {
    const zk_float32 half = std::sqrt(0.5f);
    struct Case {
        const char* name;
        Vector4 rotation;
        zk_float32 yaw;
    };
    const Case cases[] = {
        {"identity", {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f},
        {"quarter turn left", {0.0f, half, 0.0f, half}, 1.5707964f},
        {"quarter turn right", {0.0f, -half, 0.0f, half}, -1.5707964f},
        {"half turn", {0.0f, 1.0f, 0.0f, 0.0f}, 3.1415927f},
        {"pitched forward, keeps its heading", {0.3826834f, 0.0f, 0.0f, 0.9238795f}, 0.0f},
        {"facing straight up", {-half, 0.0f, 0.0f, half}, 0.25f},
        {"zero quaternion", {0.0f, 0.0f, 0.0f, 0.0f}, 0.25f},
        {"not a number", {NAN, 0.0f, 0.0f, 1.0f}, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyGeneratorChrRecord record;
        record.yaw = 0.25f;
        record.SetYawFromRotation(c.rotation);
        EXPECT_NEAR(record.yaw, c.yaw, 1e-5f);
    }
}

// A held periodic damage effect (damage row type 5) lowers an absent character's hit points by
// the row's amount at each interval, never below 0, and at 0 hands the record to the dead
// receipt's routine once; the record then drops the finished effects.
TEST_F(ChrRecordTest, PeriodicDamageOnAnAbsentCharacterKillsItAtZero) {
    ZKTest::DamageTableLoader damageTables;
    damageTables.Attach(game->GetAttackHitManager());
    ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kPlayerDamageParam,
                                     {ZKTest::ChrParamRow(8010, ZKTest::kDamageParamRowSize).U8(25, 5).I32(12, 30),
                                      ZKTest::ChrParamRow(8011, ZKTest::kDamageParamRowSize).U8(25, 4).I32(12, 30)}));
    MakeBlock({GeneratorRow(9)});
    EnemyGeneratorChrRecord* record = Record(9);
    record->hitPoints = 50;
    ChrStatusAbnormalities* effects = record->GetStatusAbnormalities(GetGlobalHeapAllocator());
    ASSERT_NE(effects, nullptr);
    effects->Set(1, 3.5f, 0, 0, 8010, 1.0f);
    effects->Set(2, 3.5f, 0, 0, 8011, 1.0f);  // another effect type: no damage
    effects->Unref();
    GameCallLog::Clear();
    GameCallLog::SetEnabled(true);
    std::vector<zk_int32> hitPoints;
    for (zk_int32 i = 0; i < 8; ++i) {
        record->Update(0.55f, EnemyGeneratorGroupMask::All(), false);
        hitPoints.push_back(record->hitPoints);
    }
    GameCallLog::SetEnabled(false);
    EXPECT_EQ(hitPoints, (std::vector<zk_int32>{50, 20, 20, 0, 0, 0, 0, 0}));
    // The dead receipt's absent-character path runs once: the pack drops (no local player here to
    // credit).
    EXPECT_EQ(GameCallLog::Lines(), (std::vector<std::string>{"CharacterManager.SpawnGeneratorItemPack 9"}));
    EXPECT_EQ(record->PeekStatusAbnormalities(), nullptr);
    damageTables.Shutdown();
}

}  // namespace
