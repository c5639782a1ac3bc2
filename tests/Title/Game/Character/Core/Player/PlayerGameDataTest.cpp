// The player's game data: level and attribute checks, currency with its locks and totals, the
// counters, the hollow count, the affiliation, the 200-byte record (layout, clamps, round trip,
// the owner's hit points and rates), the values derived through the stat tables and the
// level-up cost search.
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/PlayerTestCharacter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/PlayerActionCtrlTestAccess.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/SpEffectView.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/StandIns/OnlineServicesStandInControl.h"
#include "Fixtures/FakeNetLayer.h"

namespace PlayerGameDataTest {

// The type is signed and 16 bits wide, so a case table can hold values the setter must refuse,
// such as -1, beside valid ones.
typedef zk_int16 Attributes[PlayerGameData::kAttributeCount];

// Stores the low byte first whatever the host's byte order: 250 becomes FA 00 00 00. It checks no
// bounds, so bytes at to at + 3 must lie inside the record.
void Put32(zk_uint8* record, zk_uint32 at, zk_uint32 value) {
    for (zk_uint32 b = 0; b < 4; ++b) record[at + b] = static_cast<zk_uint8>(value >> (8 * b));
}

// The inverse of Put32. Each byte is widened to unsigned before its shift, so a top byte of 0x80
// or more is not shifted into the sign bit of an int.
zk_uint32 Get32(const zk_uint8* record, zk_uint32 at) {
    return static_cast<zk_uint32>(record[at]) | static_cast<zk_uint32>(record[at + 1]) << 8 |
           static_cast<zk_uint32>(record[at + 2]) << 16 | static_cast<zk_uint32>(record[at + 3]) << 24;
}

TEST(PlayerGameData, TheLevelIsTheSumOfAttributesZeroToEightLess53AndAtLeastOne) {
    PlayerGameData data;
    // The floor of 1 belongs to setting the attributes; an object whose attributes were not set
    // reports 0.
    EXPECT_EQ(data.GetLevel(), 0);  // before the set-up
    struct Case {
        Attributes attributes;
        zk_int16 level;
    };
    // The level is the sum of the first nine less 53, raised to 1 where it falls below. A sum of 9
    // gives -44, so 1; 54 is the lowest sum that gives 1 without the floor, and nine times 99 is
    // 891, so 838.
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1},          // sum 9
        {{6, 6, 6, 6, 6, 6, 6, 6, 6, 99, 99}, 1},        // 54; attributes 9 and 10 do not count
        {{7, 6, 6, 6, 6, 6, 6, 6, 6, 1, 1}, 2},          // 55
        {{12, 6, 6, 6, 6, 6, 6, 6, 6, 1, 1}, 7},         // 60
        {{4, 4, 4, 4, 4, 5, 5, 5, 5, 1, 1}, 1},          // 40
        {{99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99}, 838},
    };
    // One object takes every case in turn, so a level that carried over from the case before would
    // show, for instance when the sum drops from 60 to 40.
    for (const Case& c : cases) {
        ASSERT_TRUE(data.SetAttributes(c.attributes));
        EXPECT_EQ(data.GetLevel(), c.level) << c.attributes[0];
    }
    // The last case left 99 everywhere. GetAttribute counts from 1 to 11, and the numbers just
    // outside, 0 and 12, read 0. GetBaseAttribute and GetEffectiveAttribute count from 0 instead.
    EXPECT_EQ(data.GetAttribute(1), 99);
    EXPECT_EQ(data.GetAttribute(11), 99);
    EXPECT_EQ(data.GetAttribute(0), 0);
    EXPECT_EQ(data.GetAttribute(12), 0);
}

TEST(PlayerGameData, AnyAttributeOutsideOneTo99IsRefusedAndChangesNothing) {
    PlayerGameData data;
    ASSERT_TRUE(data.Setup(5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5));
    // The first, a middle and the last position each get a bad value while the other ten hold a
    // valid 10. A setter that stored values before it had checked them all would leave tens
    // behind, which the loop over the base attributes below would find.
    for (zk_int32 at : {0, 4, 10}) {
        for (zk_int16 bad : {0, 100, -1}) {
            Attributes attributes = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
            attributes[at] = bad;
            EXPECT_FALSE(data.SetAttributes(attributes)) << at << " " << bad;
        }
    }
    // Setup applies the same check as SetAttributes: ten valid ones do not get stored when the
    // eleventh value is 0.
    EXPECT_FALSE(data.Setup(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0));
    for (zk_int32 n = 0; n < PlayerGameData::kAttributeCount; ++n) EXPECT_EQ(data.GetBaseAttribute(n), 5) << n;
    // Nine fives are 45, which the floor turns into level 1. Had the refused tens been counted,
    // the level would be 90 - 53 = 37.
    EXPECT_EQ(data.GetLevel(), 1);
}

TEST(PlayerGameData, CurrencyStopsAtItsCapLockedItStaysWhileTheUnlockedTotalsGrow) {
    RecordingOnlineServices services;
    InstallRecordingOnlineServices(&services);
    ZKTest::InstalledNetSvrManager server;
    // The result is dropped on purpose: marks raised before the first AddCurrency must not count
    // in the comparisons below.
    ZKTest::TakePlayerStatusMarks(server);
    PlayerGameData data;
    data.AddCurrency(999999000);
    EXPECT_EQ(ZKTest::TakePlayerStatusMarks(server), (std::vector<zk_int32>{17, 18, 20}));
    // 999999000 + 5000 passes the cap, so currency and total A both stop at 999999999. The same
    // three marks are still raised although only part of the amount was added.
    data.AddCurrency(5000);
    EXPECT_EQ(ZKTest::TakePlayerStatusMarks(server), (std::vector<zk_int32>{17, 18, 20}));
    EXPECT_EQ(data.GetCurrency(), 999999999u);
    EXPECT_EQ(data.GetCurrencyTotalA(), 999999999u);

    // Currency, total A and total B take additions separately. With currency and total B locked at
    // 100, adding 50 reaches total A alone, which becomes 150.
    PlayerGameData locked;
    locked.AddCurrency(100);
    locked.SetCurrencyLock(true);
    locked.SetCurrencyTotalBLock(true);
    locked.AddCurrency(50);
    EXPECT_EQ(locked.GetCurrency(), 100u);
    EXPECT_EQ(locked.GetCurrencyTotalA(), 150u);
    EXPECT_EQ(locked.GetCurrencyTotalB(), 100u);
    // The lock stops subtraction as well as addition; the same call takes effect once the lock is
    // off.
    locked.SubtractCurrency(30);
    EXPECT_EQ(locked.GetCurrency(), 100u);
    locked.SetCurrencyLock(false);
    locked.SubtractCurrency(30);
    EXPECT_EQ(locked.GetCurrency(), 70u);
    // Taking 71 from 70 gives 0. The amount is unsigned, so a plain subtraction would wrap round
    // to a huge value.
    locked.SubtractCurrency(71);
    EXPECT_EQ(locked.GetCurrency(), 0u);
    // The recorder is a local object, so it must be uninstalled before it goes out of scope. The
    // checks above are all EXPECTs, so a failed one does not skip this line.
    InstallRecordingOnlineServices(nullptr);
}

TEST(PlayerGameData, CountersStayInZeroTo99999999AndIndexesOutsideOnlyRaiseTheSum) {
    PlayerGameData data;
    // 99999990 + 100 would be 100000090, and the counter stops at 99999999. The lower end works
    // alike: 0 - 5 and 7 - 10 both give 0.
    data.AddCounter(3, 99999990);
    data.AddCounter(3, 100);
    EXPECT_EQ(data.GetCounter(3), 99999999);
    data.AddCounter(4, -5);
    EXPECT_EQ(data.GetCounter(4), 0);
    data.AddCounter(4, 7);
    data.AddCounter(4, -10);
    EXPECT_EQ(data.GetCounter(4), 0);
    // Each increment raises the sum, even for the indexes 20 and -1 that have no counter, hence 3.
    // The AddCounter calls above left the sum alone.
    data.IncrementCounter(5);
    data.IncrementCounter(20);
    data.IncrementCounter(-1);
    EXPECT_EQ(data.GetCounter(5), 1);
    EXPECT_EQ(data.GetCounter(20), 0);
    EXPECT_EQ(data.GetCounterSum(), 3);
    // A counter and the sum have locks of their own. Both are set here, so the increment changes
    // neither, and AddCounter respects the counter's lock too.
    data.SetCounterLock(5, true);
    data.SetCounterSumLock(true);
    data.IncrementCounter(5);
    data.AddCounter(5, 10);
    EXPECT_EQ(data.GetCounter(5), 1);
    EXPECT_EQ(data.GetCounterSum(), 3);
}

TEST(PlayerGameData, TheHollowCountStaysInZeroTo32) {
    PlayerGameData data;
    // Both the setter and the adder clamp: 40 becomes 32, 32 - 50 becomes 0, 5 + 30 becomes 32 and
    // -3 becomes 0.
    data.SetHollowCount(40);
    EXPECT_EQ(data.GetHollowCount(), 32);
    data.AddHollowCount(-50);
    EXPECT_EQ(data.GetHollowCount(), 0);
    data.AddHollowCount(5);
    data.AddHollowCount(30);
    EXPECT_EQ(data.GetHollowCount(), 32);
    data.SetHollowCount(-3);
    EXPECT_EQ(data.GetHollowCount(), 0);
}

TEST(PlayerGameData, AffiliationsAreIndexesZeroToNineWithNonNegativeCounters) {
    PlayerGameData data;
    // Setting an affiliation also marks it as seen; an index outside 0 to 9 changes nothing.
    data.SetAffiliation(3);
    data.SetAffiliation(10);  // ignored
    EXPECT_EQ(data.GetAffiliation(), 3);
    EXPECT_TRUE(data.GetAffiliationSeen(3));
    EXPECT_FALSE(data.GetAffiliationSeen(2));
    data.SetAffiliationValue(9, 7);
    // A write to index 10 is dropped and a read outside the range gives 0, so neither touches a
    // neighbouring entry.
    data.SetAffiliationValue(10, 7);
    EXPECT_EQ(data.GetAffiliationValue(9), 7);
    EXPECT_EQ(data.GetAffiliationValue(10), 0);
    EXPECT_EQ(data.GetAffiliationValue(-1), 0);
    data.SetAffiliationCounter(2, 10);
    // A negative amount is ignored, not clamped to 0, in both the setter and the adder. Only
    // SubtractAffiliationCounter lowers the counter here, and it stops at 0: 10 - 25 gives 0.
    data.SetAffiliationCounter(2, -4);  // ignored
    data.AddAffiliationCounter(2, -4);  // ignored
    EXPECT_EQ(data.GetAffiliationCounter(2), 10);
    data.SubtractAffiliationCounter(2, 25);
    EXPECT_EQ(data.GetAffiliationCounter(2), 0);
    // The counter stops at the largest signed 16-bit value; 40000 cut to 16 bits would read as a
    // negative number.
    data.AddAffiliationCounter(2, 40000);
    EXPECT_EQ(data.GetAffiliationCounter(2), 32767);
}

TEST(PlayerGameData, TheRecordPutsEachFieldAtItsOffsetAndReadsBackTheSame) {
    PlayerGameData data;
    // The values all differ, so two attributes written in each other's place would show.
    ASSERT_TRUE(data.SetAttributes({10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    data.AddCurrency(1000);
    data.SubtractCurrency(400);
    data.AddCounter(0, 5);
    data.AddCounter(19, 9);
    data.IncrementCounter(1);
    data.SetHollowCount(4);
    data.SetAffiliation(6);
    data.SetAffiliationValue(0, 3);
    data.SetAffiliationCounter(9, 300);
    data.SetFlagByte(2);
    data.SetSecondFlag(77);
    zk_uint8 record[PlayerGameData::kSaveRecordSize];
    // The filler makes a byte that the writer skips visible. Eleven 2-byte attributes fill bytes
    // 0-21, and byte 22, ahead of the aligned word at 24, must come out as 0 and not as 0xEE.
    std::memset(record, 0xEE, sizeof record);
    ASSERT_TRUE(data.WriteSaveRecord(record));
    EXPECT_EQ(record[0], 10);
    EXPECT_EQ(record[20], 20);
    EXPECT_EQ(record[22], 0);
    EXPECT_EQ(Get32(record, 24), static_cast<zk_uint32>(10 + 11 + 12 + 13 + 14 + 15 + 16 + 17 + 18 - 53));
    // Spending lowers the currency to 1000 - 400 = 600, while both totals keep the full 1000.
    EXPECT_EQ(Get32(record, 28), 600u);
    EXPECT_EQ(Get32(record, 32), 1000u);
    EXPECT_EQ(Get32(record, 36), 1000u);
    // Counter n lies at 72 + 4n, so counter 19 ends at byte 151 and the sum follows at 152. The
    // sum is 1 because only IncrementCounter raises it.
    EXPECT_EQ(Get32(record, 72), 5u);
    EXPECT_EQ(Get32(record, 76), 1u);
    EXPECT_EQ(Get32(record, 72 + 4 * 19), 9u);
    EXPECT_EQ(Get32(record, 152), 1u);
    EXPECT_EQ(record[156], 4);
    EXPECT_EQ(record[157], 6);
    // The seen flags take one byte per affiliation from 158 and the values one byte each from 168.
    // The counters take two bytes each from 178, so counter 9 is at 196 and 197: 300 is stored as
    // 2C 01.
    EXPECT_EQ(record[158 + 6], 1);
    EXPECT_EQ(record[168], 3);
    EXPECT_EQ(record[178 + 18] | record[179 + 18] << 8, 300);
    EXPECT_EQ(record[198], 2);
    EXPECT_EQ(record[199], 77);

    // Writing the restored object again and comparing all 200 bytes also covers fields that have
    // no check of their own above.
    PlayerGameData restored;
    ASSERT_TRUE(restored.ReadSaveRecord(record));
    zk_uint8 again[PlayerGameData::kSaveRecordSize];
    ASSERT_TRUE(restored.WriteSaveRecord(again));
    EXPECT_EQ(0, std::memcmp(record, again, sizeof record));
    EXPECT_EQ(restored.GetLevel(), data.GetLevel());
    EXPECT_FALSE(restored.ReadSaveRecord(nullptr));
    EXPECT_FALSE(restored.WriteSaveRecord(nullptr));
}

TEST(PlayerGameData, ARecordOutOfRangeIsClampedAndLockedValuesAreKept) {
    zk_uint8 record[PlayerGameData::kSaveRecordSize];
    // With every bit set, signed fields read -1 and unsigned ones their maximum. The restore still
    // succeeds: each field is clamped, refused or kept by itself.
    std::memset(record, 0xFF, sizeof record);
    PlayerGameData data;
    ASSERT_TRUE(data.Setup(3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3));
    data.AddCurrency(42);
    data.SetCurrencyLock(true);
    data.AddCounter(7, 2);
    data.SetCounterLock(7, true);
    data.SetAffiliation(4);
    ASSERT_TRUE(data.ReadSaveRecord(record));
    EXPECT_EQ(data.GetBaseAttribute(0), 3);  // attributes of -1 are refused: the old ones stay
    EXPECT_EQ(data.GetCurrency(), 42u);      // locked
    // The currency lock does not cover the totals: total A is read from the record and cut to the
    // cap.
    EXPECT_EQ(data.GetCurrencyTotalA(), 999999999u);
    EXPECT_EQ(data.GetCounter(0), 0);  // -1
    EXPECT_EQ(data.GetCounter(7), 2);  // locked
    EXPECT_EQ(data.GetCounterSum(), 0);
    EXPECT_EQ(data.GetHollowCount(), 32);
    EXPECT_EQ(data.GetAffiliation(), 4);  // 255 is no affiliation
    EXPECT_EQ(data.GetAffiliationCounter(0), 0);
    EXPECT_EQ(data.GetAffiliationValue(9), 255);
    EXPECT_EQ(data.GetSecondFlag(), 255);

    // The second record tests the upper limits. The first counter is far above its maximum and
    // total B is just one above the cap.
    std::memset(record, 0, sizeof record);
    Put32(record, PlayerGameData::kSaveCountersAt, 123456789u);
    Put32(record, PlayerGameData::kSaveTotalBAt, 1000000000u);
    ASSERT_TRUE(data.ReadSaveRecord(record));
    EXPECT_EQ(data.GetCounter(0), 99999999);
    EXPECT_EQ(data.GetCurrencyTotalB(), 999999999u);
}

TEST(PlayerGameData, TheOwnersHitPointsRaiseItsCeilingAndItsRatesStayInTheirRanges) {
    ZKTest::PlayerTestCharacter player;
    player.SetVitals(50, 100);
    ChrGaugeRecord* gauge = player.GetGaugeRecord();
    gauge->minHitPoints = 0;
    // Every meter stands at 10 within 0 to 100, the range that the restored rates are clamped to
    // below.
    for (ChrGaugeMeter& meter : gauge->buildUps) meter = {10.0f, 0.0f, 100.0f};
    PlayerGameData& data = player.gameData;
    ASSERT_EQ(data.GetOwner(), &player);
    zk_uint8 record[PlayerGameData::kSaveRecordSize];
    ASSERT_TRUE(data.WriteSaveRecord(record));
    EXPECT_EQ(Get32(record, PlayerGameData::kSaveHitPointsAt), 50u);
    zk_float32 rate;
    // A rate is saved as the bit pattern of its float. The copy through memcpy turns the word back
    // into a float without converting its value.
    const zk_uint32 bits = Get32(record, PlayerGameData::kSaveRatesAt + 4 * 6);
    std::memcpy(&rate, &bits, sizeof rate);
    EXPECT_FLOAT_EQ(rate, 10.0f);

    const zk_float32 rates[7] = {150.0f, -3.0f, 42.0f, 0.0f, 100.0f, 7.5f, 1.0f};
    for (zk_uint32 i = 0; i < 7; ++i) {
        zk_uint32 word;
        std::memcpy(&word, &rates[i], sizeof word);
        Put32(record, PlayerGameData::kSaveRatesAt + 4 * i, word);
    }
    // This replaces the 1.0 written for the last meter. Comparisons such as less-than are false
    // for a NaN, so a simple clamp could let it through; the expected result is 0.
    Put32(record, PlayerGameData::kSaveRatesAt + 4 * 6, 0x7FC00000u);  // not a number
    // 250 is above the ceiling of 100, so the restore raises the maximum and the base maximum to
    // it instead of cutting the hit points.
    Put32(record, PlayerGameData::kSaveHitPointsAt, 250);
    ASSERT_TRUE(data.ReadSaveRecord(record));
    EXPECT_EQ(gauge->hitPoints, 250);
    EXPECT_EQ(gauge->maxHitPoints, 250);
    EXPECT_EQ(gauge->baseMaxHitPoints, 250);
    const zk_float32 expected[7] = {100.0f, 0.0f, 42.0f, 0.0f, 100.0f, 7.5f, 0.0f};
    for (zk_uint32 i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(gauge->buildUps[i].value, expected[i]) << i;

    // A saved character comes back alive: 0 or less is 1.
    for (zk_int32 saved : {0, -20}) {
        Put32(record, PlayerGameData::kSaveHitPointsAt, static_cast<zk_uint32>(saved));
        ASSERT_TRUE(data.ReadSaveRecord(record));
        EXPECT_EQ(gauge->hitPoints, 1) << saved;
    }
    // Restoring a character with 1 hit point does not lower the ceiling that the earlier restore
    // raised.
    EXPECT_EQ(gauge->maxHitPoints, 250);
}

// The special-effect bonuses raise the effective attributes only; the hollow change reaches a
// local player whose type can hollow; the inventory values go over only for the synchronised
// local player.
TEST(PlayerGameData, EffectBonusesRaiseTheEffectiveAttributesAndReachTheHollowCountAndInventory) {
    ZKTest::PlayerTestCharacter player;  // type 1, the local player
    PlayerGameData& data = player.gameData;
    ASSERT_TRUE(data.SetAttributes({10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}));
    // The totals the special-effect view reads.
    ChrStatusRecord totals;
    totals.bonusBytes[0] = 5;
    totals.bonusBytes[10] = -3;
    totals.effectTotalBytes[0] = 2;  // the hollow change, byte 1
    totals.effectTotalBytes[2] = 4;  // the inventory byte, byte 4
    totals.effectRates[4] = 0.5f;    // the inventory float, rate 5
    const SpEffectView view(&totals, nullptr);
    const SpEffectView* bonuses = &view;
    data.ApplyEffectBonuses(static_cast<const SpEffectView*>(nullptr));
    EXPECT_EQ(data.GetEffectiveAttribute(0), 10) << "no view, no bonuses";
    data.ApplyEffectBonuses(bonuses);
    EXPECT_EQ(data.GetEffectiveAttribute(0), 15);
    EXPECT_EQ(data.GetEffectiveAttribute(10), 7);
    // GetAttribute reads the effective value, bonus included. The two ShortArray reads differ in
    // the same way: Get returns the bought 10 and GetAfterHeader the effective 15.
    EXPECT_EQ(data.GetAttribute(1), 15);
    EXPECT_EQ(PlayerGameData::ShortArray::Get(data, 0), 10);
    EXPECT_EQ(PlayerGameData::ShortArray::GetAfterHeader(data, 0), 15);
    EXPECT_EQ(data.GetLevel(), 90 - 53);  // from the bought attributes
    EXPECT_EQ(data.GetHollowCount(), 2);
    EXPECT_EQ(data.inventoryHandOvers, 0);  // not synchronised

    // The set-up keeps the bonuses.
    ASSERT_TRUE(data.SetAttributes({20, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}));
    EXPECT_EQ(data.GetEffectiveAttribute(0), 25);

    PlayerActionCtrl action(&player);
    // The equipment has to be ready before the synchronisation, and the ASSERT confirms that the
    // control really got there before it is attached to the player.
    player.appearance.equipmentReady = true;
    PlayerActionCtrlTestAccess::Synchronise(action);
    ASSERT_TRUE(action.IsSynchronised());
    player.SetPlayerActionCtrl(&action);
    // The hollow change is added on each application, so the count goes from 2 to 4. The inventory
    // values are handed over for the first time now that the player is synchronised.
    data.ApplyEffectBonuses(bonuses);
    EXPECT_EQ(data.GetHollowCount(), 4);
    EXPECT_EQ(data.inventoryHandOvers, 1);
    EXPECT_EQ(data.handedInventoryByte, 4);
    EXPECT_FLOAT_EQ(data.handedInventoryFloat, 0.5f);
    data.ApplyEffectBonuses(bonuses);
    EXPECT_EQ(data.inventoryHandOvers, 1) << "unchanged values are not handed again";
    // The action control was declared after the player and is destroyed before it, so the player
    // must let go of it first.
    player.SetPlayerActionCtrl(nullptr);

    // A phantom (type 2) can hollow but is no local player.
    ZKTest::PlayerTestCharacter phantom(2);
    phantom.gameData.ApplyEffectBonuses(bonuses);
    EXPECT_EQ(phantom.gameData.GetHollowCount(), 0);
    // Its attributes still rise, by the same 5 on a starting value of 1; only the hollow change is
    // withheld.
    EXPECT_EQ(phantom.gameData.GetEffectiveAttribute(0), 6);
}

// ---- Through the character manager's stat tables

class PlayerGameDataTableTest : public GameTestSupport::GameTest {
protected:
    // The order matters: the modules are registered before the game starts, and the table
    // installer needs the running game's character manager. A failed ASSERT here makes the test
    // body be skipped.
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        characters = game->GetCharacterManager();
        ASSERT_NE(characters, nullptr);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
    }
    void TearDown() override {
        // The installer was built on the character manager, so it goes before the base class takes
        // the game down.
        tables.reset();
        GameTest::TearDown();
    }
    bool Install(ChrParamSlot slot, const std::vector<ZKTest::ChrParamRow>& rows) {
        return tables->Install(slot, ZKTest::WriteChrParamTable(rows));
    }
    // Stat rows 1-99: row v holds v at the first attribute's hit points (byte 2), 2v at the others'
    // (138), 3v as the stamina value (6), v + 1000 as the minimum's attack value (140) and v / 100
    // as the guard factor's float (124).
    void InstallStatRows() {
        // Each column holds a different function of v, so a result shows which row and which
        // column it came from. Row 20, for example, holds 20, 40, 60, 1020 and 0.2.
        std::vector<ZKTest::ChrParamRow> rows;
        for (zk_uint32 v = 1; v <= 99; ++v) {
            ZKTest::ChrParamRow row(v, 148);
            const zk_int16 first = static_cast<zk_int16>(v), other = static_cast<zk_int16>(2 * v),
                           stamina = static_cast<zk_int16>(3 * v);
            row.Put(2, &first, 2).Put(138, &other, 2).Put(6, &stamina, 2);
            row.I32(140, static_cast<zk_int32>(v) + 1000).F32(124, static_cast<zk_float32>(v) / 100.0f);
            rows.push_back(row);
        }
        ASSERT_TRUE(Install(ChrParamSlot::PhysicalStatsPerLevelStatValuesParam, rows));
        // Byte 3 (the stamina value) names attribute 5 (value 6).
        ZKTest::ChrParamRow relate(0, 38);
        relate.U8(3, 6);
        ASSERT_TRUE(Install(ChrParamSlot::RelatePhysicalStatToLevelStatParam, {relate}));
    }

    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
};

TEST_F(PlayerGameDataTableTest, TheDerivedValuesComeFromTheStatRowsOfTheEffectiveAttributes) {
    InstallStatRows();
    PlayerGameData data;
    // The hit points are 5 + 2 * 111 = 227. Attributes 9 and 10 are the smallest of all, so the
    // attack value of 1005 also proves that the minimum leaves them out.
    ASSERT_TRUE(data.SetAttributes({5, 7, 9, 11, 13, 20, 15, 17, 19, 2, 3}));
    // Attribute 0 counts its row's first value, attributes 1-8 the other; 9 and 10 not at all.
    EXPECT_EQ(data.GetHitPointValue(), 5 + 2 * (7 + 9 + 11 + 13 + 20 + 15 + 17 + 19));
    EXPECT_EQ(data.GetStaminaValue(), 3 * 20);
    EXPECT_EQ(data.GetAttackValue(2), 1005);  // the minimum of attributes 0-8
    // Attribute 3 counts once and attribute 8 three times: (11 + 57) / 4 = 17, divided as
    // integers, so row 17 gives 0.17.
    EXPECT_FLOAT_EQ(data.GetGuardFactor(), ((11 + 3 * 19) / 4) / 100.0f);
    EXPECT_EQ(PlayerGameData::GetHitPointValueAll1(), 1 + 2 * 8);
    EXPECT_EQ(PlayerGameData::GetHitPointValueAll99(), 99 + 2 * 99 * 8);
    EXPECT_FLOAT_EQ(PlayerGameData::GetMaxHitPointRatio(), 100.0f / (99 + 2 * 99 * 8));
    // Out-of-range inputs of the creators' copy read row 1.
    data.CopyAttributes({300, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(data.GetHitPointValue(), 1 + 2 * 8);

    // The owner's maximum hit points and stamina follow its rates.
    ZKTest::PlayerTestCharacter player;
    player.status.maxValueBases[ChrStatusRecord::kMaxBaseHitPoints] = 1.5f;
    player.status.maxValueBases[ChrStatusRecord::kMaxBaseStamina] = 2.0f;
    // The current values start far above the new maxima, so the test also shows them being cut:
    // hit points from 500 to 1.5 * 170 = 255, stamina from 500 to 2 * 30 = 60.
    player.SetVitals(500, 500);
    player.GetGaugeRecord()->stamina.value = 500.0f;
    ASSERT_TRUE(player.gameData.SetAttributes({10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}));
    player.gameData.ApplyDerivedValues();
    EXPECT_EQ(player.GetGaugeRecord()->maxHitPoints, static_cast<zk_int32>(1.5f * (10 + 2 * 80)));
    EXPECT_EQ(player.GetGaugeRecord()->hitPoints, 255);
    EXPECT_FLOAT_EQ(player.GetGaugeRecord()->stamina.maximum, 2.0f * 30.0f);
    EXPECT_FLOAT_EQ(player.GetGaugeRecord()->stamina.value, 60.0f);
}

// Rows (level, slope, base); a level past the table's rows costs nothing and is refused.
TEST_F(PlayerGameDataTableTest, TheLevelUpCostSearchesTheRowsAndALevelPastThemIsRefused) {
    std::vector<ZKTest::ChrParamRow> rows;
    const zk_int32 levels[][3] = {{0, 10, 100}, {1, 10, 110}, {2, 20, 130}, {5, 30, 200}, {8, 40, 300}};
    // The row's id is its index, not its level; the two part from index 3 on, where the level is
    // 5.
    for (zk_uint32 i = 0; i < 5; ++i)
        rows.push_back(ZKTest::ChrParamRow(i, 12).I32(0, levels[i][0]).I32(4, levels[i][1]).I32(8, levels[i][2]));
    ASSERT_TRUE(Install(ChrParamSlot::PlayerLevelUpVyresParam, rows));
    struct Case {
        zk_int32 level;
        bool known;
        zk_uint32 cost;
    };
    // The cost is the row's base plus its slope for each level past the row's own: level 4 uses
    // the row of level 2, 130 + 20 * 2 = 170. The search starts at the row whose index equals the
    // level, so 5 is refused with five rows, although one of them is for level 5.
    const Case cases[] = {
        {0, true, 100}, {1, true, 110}, {2, true, 130},
        {3, true, 130 + 20},   // row 3 is level 5: halved to row 1, walked on to level 2
        {4, true, 130 + 40},   // row 4 is level 8: halved to row 2
        {5, false, 0}, {60, false, 0}, {-1, false, 0},
    };
    for (const Case& c : cases) {
        // The preset value matches no expected cost, so a call that returned true without writing
        // the cost would fail the check.
        zk_uint32 cost = 12345;
        EXPECT_EQ(PlayerGameData::GetLevelUpCost(c.level, &cost), c.known) << c.level;
        if (c.known) {
            EXPECT_EQ(cost, c.cost) << c.level;
        }
    }
}

}  // namespace PlayerGameDataTest
