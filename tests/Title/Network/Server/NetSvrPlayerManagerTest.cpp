/*
 * Tests how the player manager collects the player's status and uploads it, and how the character
 * record is laid out in its binary blob. A scripted source supplies the game's values and a
 * recording interface keeps what would go to the player client. Most manager tests mark items as
 * changed, run a frame with Step, and then look at the uploads and the stored status. Frames also
 * depend on the state chart, which is handed over through a static SetServices call and so has to
 * be set before each test and cleared after it. The blob tests need neither the source nor the
 * chart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Belko/common/src/Marn2/Marn2PlayerStatusRecord.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Network/Server/AppPlayerCharacterInfo.h"
#include "Title/Source/Network/Server/NetSvrPlayerInterface.h"
#include "Title/Source/Network/Server/NetSvrPlayerManager.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

namespace {

using Marn2ClientLib::PlayerStatusRecord;

// The game as the collectors read it: every precondition met unless a test says otherwise.
struct ScriptedPlayerSource : public INetSvrPlayerStatusSource {
    bool ready = true;
    bool gameFlag = false;
    bool sourcesPresent = true;
    bool equipmentSerialises = true;
    NetSvrPlayerStatusSources status;
    NetSvrPlayerFullSources full;
    // Counts the full collections. They run on a timer of their own, and this number tells whether
    // a given frame included one.
    zk_int32 fullReads = 0;

    ScriptedPlayerSource() {
        status.mapNumber = 10020000;
        status.covenant = 3;
        status.name[0] = u'A';
        status.name[1] = u'b';
        full.gameValue = 77;
        full.hasStatusSheet = true;
        full.hasBonfireManager = true;
        for (zk_int32 slot = 0; slot < NetSvrPlayerFullSources::kEquipSlots; ++slot) {
            full.slots[slot].empty = false;
            // Each slot gets its own id, 1000 plus its number, so an entry in an uploaded list
            // tells which slot it came from.
            full.slots[slot].itemId = 1000 + zk_uint32(slot);
        }
        full.bonfires = {{20, 4}};
        full.groupedBonfires = {{20, 5}};
    }
    bool IsOnlinePlayReady() override { return ready; }
    bool GetGameFlag() override { return gameFlag; }
    bool GetStatusSources(NetSvrPlayerStatusSources& out) override {
        // The output is filled even when the answer is false, so the manager has to go by the
        // return value and not by the contents.
        out = status;
        return sourcesPresent;
    }
    bool GetFullSources(NetSvrPlayerFullSources& out) override {
        ++fullReads;
        out = full;
        return true;
    }
    bool SerializeEquipment(zk_uint8* out) override {
        // A marker in the first byte. It is looked for in the uploaded character data, and it is
        // written even when the answer is a failure.
        out[0] = 0xE1;
        return equipmentSerialises;
    }
    bool FillAppearance(zk_uint8* out, zk_uint16& count) override {
        out[0] = 0xA1;
        count = 2;
        return true;
    }
    void FillCharacterValues(App_PlayerCharacterInfo& info) override { info.soulLevel = 12; }
};

// Keeps what reaches the player client.
class RecordingPlayerInterface : public NetSvrPlayerInterface {
public:
    // The base gets a null pointer; both overrides answer by themselves and do not call it.
    RecordingPlayerInterface() : NetSvrPlayerInterface(nullptr) {}
    bool UploadStatus(const PlayerStatusRecord& status) override {
        std::vector<bool> present;
        // Presence is copied at the time of the upload, because the status belongs to the manager
        // and later frames go on changing it.
        for (zk_uint32 item = 0; item < PlayerStatusRecord::kItemCount; ++item) present.push_back(status.IsPresent(item));
        uploads.push_back(present);
        return true;
    }
    bool UploadCharacterData(zk_uint32 characterId, const App_PlayerCharacterInfo& info) override {
        characterIds.push_back(characterId);
        lastCharacter = info;
        return true;
    }
    std::vector<std::vector<bool>> uploads;
    std::vector<zk_uint32> characterIds;
    App_PlayerCharacterInfo lastCharacter;
};

class NetSvrPlayerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Logged in, alone: activity 1 may start.
        chart.BeginActivity(6);
        chart.CompleteActivity(6);
        AbstractNetSvrSubManager::SetServices(nullptr, &chart);
        manager.SetPlayerInterface(&player);
    }
    // The services are static and would still point to this test's chart after it is destroyed, so
    // they are cleared here.
    void TearDown() override { AbstractNetSvrSubManager::SetServices(nullptr, nullptr); }
    // One frame; answers how many status uploads it made.
    size_t Step(float seconds = 0.016f) {
        const size_t before = player.uploads.size();
        manager.Update(seconds);
        return player.uploads.size() - before;
    }
    const PlayerStatusRecord& Status() const { return manager.GetStatus(); }

    NetSvrStateChartManager chart;
    ScriptedPlayerSource source;
    RecordingPlayerInterface player;
    // Declared last, so it is destroyed before the chart, the source and the player it was given
    // pointers to.
    NetSvrPlayerManager manager{nullptr, &source};
};

TEST_F(NetSvrPlayerManagerTest, TheFirstUploadCarriesEveryItemAndRunsTheFullCollection) {
    // A new manager begins with every item marked, so the first upload is complete without any
    // call to MarkChanged.
    for (zk_int32 item = 0; item < NetSvrPlayerManager::kItemCount; ++item) EXPECT_TRUE(manager.IsItemChanged(item)) << item;
    EXPECT_TRUE(manager.IsStatusDirty());
    ASSERT_EQ(Step(), 1u);
    EXPECT_EQ(source.fullReads, 1);
    // The timer is set to its full 20 seconds after the collection; the time of this frame is not
    // taken off.
    EXPECT_FLOAT_EQ(manager.GetFullCollectTimer(), 20.0f);
    // Marks are cleared for all items, including those that nothing writes.
    for (zk_int32 item = 0; item < NetSvrPlayerManager::kItemCount; ++item) EXPECT_FALSE(manager.IsItemChanged(item)) << item;
    // Every item a collector or the full collection writes went with it; the items nothing writes
    // did not.
    const std::vector<bool>& sent = player.uploads[0];
    for (zk_int32 item : {0, 1, 2, 3, 4, 5, 7, 9, 12, 14, 22, 27, 29, 33, 6, 31, 40, 41, 42, 53, 72, 84, 85, 89, 90})
        EXPECT_TRUE(sent[size_t(item)]) << item;
    for (zk_int32 item : {15, 18, 28, 34, 37, 54, 55, 58, 63}) EXPECT_FALSE(sent[size_t(item)]) << item;
    EXPECT_EQ(Status().GetUInt32(0), 10020000u);
    EXPECT_EQ(Status().GetCharacterName(), "Ab");
    EXPECT_EQ(Status().GetUInt32(6), 77u);
    EXPECT_EQ(Status().GetMap(31).at(20), 2u);  // level 4 >> 1, playthrough 0
    EXPECT_EQ(Status().GetUInt32List(41).size(), 1u);

    // Nothing marked: no upload, and the full collection waits for its 20 seconds. Only the
    // marked item is collected again.
    EXPECT_EQ(Step(), 0u);
    // The map number feeds item 0 and the covenant item 7. Both change in the source, but only 7
    // is marked, so item 0 must keep 10020000.
    source.status.mapNumber = 10030000;
    source.status.covenant = 5;
    manager.MarkChanged(7);
    // Nineteen seconds leave about one on the timer, so this frame uploads item 7 without a full
    // collection. The extra second below uses up the rest and brings the second one.
    EXPECT_EQ(Step(19.0f), 1u);
    EXPECT_EQ(source.fullReads, 1);
    EXPECT_EQ(Status().GetUInt32(7), 5u);
    EXPECT_EQ(Status().GetUInt32(0), 10020000u);
    manager.MarkChanged(7);
    EXPECT_EQ(Step(1.0f), 1u);
    EXPECT_EQ(source.fullReads, 2);
}

TEST_F(NetSvrPlayerManagerTest, MarkingAnItemWithoutACollectorUploadsButWritesNothingForIt) {
    ASSERT_EQ(Step(), 1u);
    // Values that a write of any of these items would change.
    source.full.gameValue = 5;
    source.full.slots[30].itemId = 9;
    source.full.bonfires = {{21, 8}};
    // Items such as 6, 31 and 90 are written by the full collection alone. The eight frames here
    // take 0.128 of its 20 seconds, so it does not run again and each upload carries the old
    // values.
    for (zk_int32 item : {18, 6, 15, 28, 31, 34, 60, 90}) {
        manager.MarkChanged(item);
        EXPECT_TRUE(manager.IsStatusDirty()) << item;
        EXPECT_EQ(Step(), 1u) << item;
    }
    EXPECT_FALSE(Status().IsPresent(18));
    EXPECT_EQ(Status().GetUInt32(6), 77u);
    // List 90 begins at slot 30, so its first entry is still 1000 + 30 and not the 9 now in the
    // source.
    EXPECT_EQ(Status().GetUInt64List(90)[0], 1030u);
    EXPECT_EQ(Status().GetMap(31).count(21), 0u);
}

TEST_F(NetSvrPlayerManagerTest, TogglingTheGameFlagMarksItem12OncePerChange) {
    ASSERT_EQ(Step(), 1u);
    source.gameFlag = true;
    // The test marks nothing itself: the manager compares the flag with the last value it saw.
    // Three frames together give one upload, since only the first of them sees a difference.
    EXPECT_EQ(Step() + Step() + Step(), 1u);
    EXPECT_TRUE(Status().GetBool(12));
    source.gameFlag = false;
    EXPECT_EQ(Step() + Step(), 1u);
    EXPECT_FALSE(Status().GetBool(12));
}

TEST_F(NetSvrPlayerManagerTest, TheSecondCovenantByteIsGradedAgainstTheAreaThreshold) {
    struct Case {
        zk_int8 value;
        bool hasArea;
        zk_uint8 threshold;
        zk_uint32 grade;
    };
    // The grade is 0 for values of zero or less, 2 once the value reaches the threshold, and 1 in
    // between. With threshold 5, a 4 gives 1 and a 5 gives 2. Without an area record a positive
    // value stays at 1, whereas a record with threshold 0 lifts the same value to 2.
    const Case cases[] = {{0, true, 5, 0}, {-3, true, 5, 0}, {5, true, 5, 2}, {9, true, 5, 2},
                          {4, true, 5, 1}, {1, false, 0, 1}, {1, true, 0, 2}};
    for (const Case& c : cases) {
        source.status.covenantByte2 = c.value;
        source.status.hasAreaRecord = c.hasArea;
        source.status.areaThreshold = c.threshold;
        // Items 8, 9 and 29 all come from the same byte: whether the grade is 0, the grade itself,
        // and the raw value. Each case has to mark all three.
        manager.MarkChanged(8);
        manager.MarkChanged(9);
        manager.MarkChanged(29);
        Step();
        EXPECT_EQ(Status().GetUInt32(9), c.grade) << int(c.value);
        EXPECT_EQ(Status().GetBool(8), c.grade == 0) << int(c.value);
        // The raw value is widened with its sign, so -3 is sent as 0xFFFFFFFD and not as 253.
        EXPECT_EQ(Status().GetUInt32(29), zk_uint32(zk_int32(c.value))) << int(c.value);
    }
}

TEST_F(NetSvrPlayerManagerTest, CollectorsMapTheirValues) {
    // Covenant 12 and the negative area id are both sent as 0, while covenants 3 and 5 in the
    // first test are accepted.
    source.status.covenant = 12;
    source.status.ownAreaId = -4;
    source.status.forward[0] = 1.0f;
    source.status.forward[2] = 0.0f;
    source.status.phantomCounts[0] = 3;
    source.status.phantomCounts[2] = 8;
    source.status.coolTimeFlags[1] = 9;
    ASSERT_EQ(Step(), 1u);
    EXPECT_EQ(Status().GetUInt32(7), 0u);
    EXPECT_EQ(Status().GetUInt32(2), 0u);
    // The angle is taken from the first and third parts of the forward vector, in that order. 1
    // and 0 give half of pi, about 1.5708; swapped arguments would give 0.
    EXPECT_FLOAT_EQ(Status().GetFloat(4), std::atan2(1.0f, 0.0f));
    // The source holds 9, so a value other than zero counts as true.
    EXPECT_TRUE(Status().GetBool(27));
    EXPECT_FALSE(Status().GetBool(26));
    const PlayerStatusRecord::ValueMap& counts = Status().GetMap(33);
    // Counts 0 and 2 arrive under keys 2 and 11. A count of zero is still sent as an entry, so the
    // map always has three keys here.
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts.at(2), 3u);
    EXPECT_EQ(counts.at(4), 0u);
    EXPECT_EQ(counts.at(11), 8u);
}

TEST_F(NetSvrPlayerManagerTest, TheFullCollectionPlacesTheSheetAndBuildsTheEquipmentLists) {
    // Each value is 100 plus its index, so the number found in an item names the resistance it
    // came from. The bonuses below start at 50 for the same purpose.
    for (zk_int32 i = 0; i < 13; ++i) source.full.resistances[i] = 100 + zk_uint32(i);
    for (zk_int32 i = 0; i < 6; ++i) source.full.equipmentBonus[i] = 50 + zk_uint32(i);
    source.full.slots[1].kind = 7;     // not a valid kind: id 0
    source.full.slots[2].kind = 0x81;  // top bit set: id 0
    source.full.slots[3].value16 = 0x1234;
    source.full.slots[6].value8 = 0x56;
    source.full.slots[33].empty = true;  // list 90 stops here
    ASSERT_EQ(Step(), 1u);
    // Resistances 0 and 10 are not sent; the others go in sheet order to their items.
    const zk_uint32 resistanceItems[11] = {81, 82, 83, 65, 67, 66, 68, 69, 70, 71, 72};
    // 100 and 110 are missing because those two resistances are not sent. The fourth entry, 104,
    // therefore belongs to item 65.
    const zk_uint32 sent[11] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 111, 112};
    for (zk_int32 i = 0; i < 11; ++i) EXPECT_EQ(Status().GetUInt32(resistanceItems[i]), sent[i]) << i;
    // The bonuses alternate between items 75 to 77 and items 78 to 80: bonus 0 goes to 75, bonus 1
    // to 78, bonus 2 to 76.
    const zk_uint32 bonusItems[6] = {75, 78, 76, 79, 77, 80};
    for (zk_int32 i = 0; i < 6; ++i) EXPECT_EQ(Status().GetUInt32(bonusItems[i]), 50u + zk_uint32(i)) << i;

    const auto& list85 = Status().GetUInt64List(85);
    // List 85 covers slots 0 to 5. Slots of an invalid kind stay in it with id 0, so the position
    // in the list still equals the slot number.
    ASSERT_EQ(list85.size(), 6u);
    EXPECT_EQ(list85[0], 1000u);
    EXPECT_EQ(list85[1], 0u);
    EXPECT_EQ(list85[2], 0u);
    // The id sits in the low 32 bits and the extra value above them. 1003 is 0x3EB, so with 0x1234
    // the entry is 0x00001234000003EB.
    EXPECT_EQ(list85[3], 1003u | (zk_uint64(0x1234) << 32));
    // List 86 starts at slot 6, and its extra value comes from value8 where slot 3 used value16.
    EXPECT_EQ(Status().GetUInt64List(86)[0], 1006u | (zk_uint64(0x56) << 32));
    EXPECT_EQ(Status().GetUInt64List(87).size(), 4u);
    EXPECT_EQ(Status().GetUInt64List(89).size(), 10u);
    // Slots 30, 31 and 32 are listed; the empty slot 33 ends the list, so the filled slots behind
    // it are not looked at.
    EXPECT_EQ(Status().GetUInt64List(90).size(), 3u);

    // Slot 30 empty: nothing is written, the stored list stays.
    source.full.slots[30].empty = true;
    manager.MarkChanged(0);
    // Twenty seconds use up the timer, so this single frame includes the next full collection.
    Step(20.0f);
    EXPECT_EQ(source.fullReads, 2);
    EXPECT_EQ(Status().GetUInt64List(90).size(), 3u);
}

TEST_F(NetSvrPlayerManagerTest, BonfiresAreSkippedUnderFlag6OrWithoutTheirManager) {
    source.full.gameFlag6 = true;
    ASSERT_EQ(Step(), 1u);
    EXPECT_FALSE(Status().IsPresent(31));
    EXPECT_FALSE(Status().IsPresent(41));
    source.full.gameFlag6 = false;
    // One obstacle replaces the other: the flag is off again, so the missing manager alone has to
    // keep item 31 absent.
    source.full.hasBonfireManager = false;
    manager.MarkChanged(0);
    Step(20.0f);
    EXPECT_FALSE(Status().IsPresent(31));
    source.full.hasBonfireManager = true;
    source.full.playthrough = 2;
    // The uploaded value is half the level, rounded down, plus the playthrough. With playthrough
    // 2, level 4 gives 2 + 2 = 4 and level 1 gives 0 + 2 = 2.
    source.full.bonfires = {{20, 4}, {30, 1}};
    // The group entry with value 0 is left out, and the other two keep their order, which leaves
    // 20 and 40.
    source.full.groupedBonfires = {{30, 0}, {20, 1}, {40, 3}};
    manager.MarkChanged(0);
    Step(20.0f);
    EXPECT_EQ(Status().GetMap(31).at(20), 4u);
    EXPECT_EQ(Status().GetMap(31).at(30), 2u);
    EXPECT_EQ(Status().GetUInt32List(41).size(), 2u);
    EXPECT_EQ(Status().GetUInt32List(41)[0], 20u);
    EXPECT_EQ(Status().GetUInt32List(41)[1], 40u);
}

TEST_F(NetSvrPlayerManagerTest, MissingGameObjectsKeepEveryMarkButStillUpload) {
    source.sourcesPresent = false;
    ASSERT_EQ(Step(), 1u);
    for (zk_int32 item : {0, 33, 90}) EXPECT_TRUE(manager.IsItemChanged(item)) << item;
    // The dirty flag and the item marks are separate: the flag asks for an upload, the marks say
    // what to collect. A failed collection still uses up the flag but keeps the marks.
    EXPECT_FALSE(manager.IsStatusDirty());
    EXPECT_EQ(Step(), 0u) << "not retried until the next marking";
    source.sourcesPresent = true;
    // The item number does not matter much here. A new mark sets the dirty flag, and the next
    // collection then also picks up the marks kept from the failed one, such as item 0.
    manager.MarkChanged(16);
    EXPECT_EQ(Step(), 1u);
    EXPECT_FALSE(manager.IsItemChanged(0));
    EXPECT_TRUE(Status().IsPresent(0));
}

TEST_F(NetSvrPlayerManagerTest, MarksOutsideTheItemsAreIgnored) {
    // A new manager is already dirty. Logging out clears that, so a number wrongly accepted below
    // would show.
    manager.OnLogout();
    ASSERT_FALSE(manager.IsStatusDirty());
    // The last item is 90, so 91 is the first number past the end.
    manager.MarkChanged(91);
    manager.MarkChanged(-1);
    EXPECT_FALSE(manager.IsStatusDirty());
    EXPECT_FALSE(manager.IsItemChanged(91));
}

TEST_F(NetSvrPlayerManagerTest, NothingHappensUntilOnlinePlayIsReadyAndTheChartAllowsIt) {
    source.ready = false;
    source.gameFlag = true;
    EXPECT_EQ(Step(), 0u);
    EXPECT_TRUE(player.characterIds.empty());
    source.ready = true;
    // A fresh chart has no completed login, so the manager's activity is refused although online
    // play is ready.
    NetSvrStateChartManager loggedOut;
    AbstractNetSvrSubManager::SetServices(nullptr, &loggedOut);
    EXPECT_EQ(Step(), 0u);
    // A refused frame leaves the dirty flag set, so the upload follows once the chart allows it,
    // without a new mark.
    EXPECT_TRUE(manager.IsStatusDirty());
    // This also takes the static pointer away from the local chart before that chart is destroyed
    // at the end of the test.
    AbstractNetSvrSubManager::SetServices(nullptr, &chart);
    EXPECT_EQ(Step(), 1u);
}

TEST_F(NetSvrPlayerManagerTest, CharacterDataGoesOnceAndAFailedBuildIsRetried) {
    // The character data cannot be built without the equipment, so nothing is sent and the request
    // stays pending for the next frame.
    source.equipmentSerialises = false;
    Step();
    EXPECT_TRUE(player.characterIds.empty());
    EXPECT_TRUE(manager.IsCharacterDataPending());
    source.equipmentSerialises = true;
    Step();
    // The extra frame shows that the data is not sent a second time after it succeeded.
    Step();
    ASSERT_EQ(player.characterIds.size(), 1u);
    EXPECT_EQ(player.characterIds[0], 0u);  // no online manager: no login character
    EXPECT_EQ(player.lastCharacter.equipment[0], 0xE1);
    EXPECT_EQ(player.lastCharacter.appearance[0], 0xA1);
    EXPECT_EQ(player.lastCharacter.appearanceCount, 2);
    EXPECT_EQ(player.lastCharacter.soulLevel, 12);
    EXPECT_FALSE(manager.IsCharacterDataPending());
    EXPECT_EQ(manager.GetCharacterUploadCount(), 1);

    // A logout drops what is pending; Open marks every item again.
    NetSvrPlayerManager other(nullptr, &source);
    other.OnLogout();
    EXPECT_FALSE(other.IsStatusDirty());
    EXPECT_FALSE(other.IsCharacterDataPending());
    // Logging out drops the dirty flag; the marks are cleared separately here. A mark on item 55
    // afterwards can only come from Open.
    other.ClearChangedItems();
    ASSERT_TRUE(other.Open());
    EXPECT_TRUE(other.IsItemChanged(55));
}

// ---- The character record

App_PlayerCharacterInfo DistinctCharacter() {
    // Each region has a pattern of its own: appearance counts from 1, equipment from 0x80,
    // attributes from 0x100. A byte copied to the wrong place can then be recognised.
    App_PlayerCharacterInfo info;
    for (zk_size_t i = 0; i < App_PlayerCharacterInfo::kAppearanceBytes; ++i) info.appearance[i] = zk_uint8(i + 1);
    info.appearanceCount = 0x0A0B;
    // The value is cut to eight bits, so the pattern goes from 0xFF back to 0x00 once the index
    // passes 127.
    for (zk_size_t i = 0; i < App_PlayerCharacterInfo::kEquipmentBytes; ++i) info.equipment[i] = zk_uint8(0x80 + i);
    for (zk_size_t i = 0; i < App_PlayerCharacterInfo::kAttributeCount; ++i) info.attributes[i] = zk_uint16(0x100 + i);
    info.soulLevel = 713;
    info.gameValue = 0xBEEF;
    info.covenant = 6;
    info.playerByte = 0x42;
    return info;
}

// Fills the fields with values that differ from those of DistinctCharacter, so a field Read left
// alone can be told from one it wrote. The appearance and equipment bytes keep their default
// contents.
App_PlayerCharacterInfo Sentinel() {
    App_PlayerCharacterInfo info;
    info.appearanceCount = 0x7777;
    for (zk_uint16& a : info.attributes) a = 0x5555;
    info.soulLevel = 0x5555;
    info.gameValue = 0x5555;
    info.covenant = 0x55;
    info.playerByte = 0x55;
    return info;
}

TEST(AppPlayerCharacterBlob, WritesTheVersion7LayoutAndReadsItBack) {
    const App_PlayerCharacterInfo info = DistinctCharacter();
    zk_uint8 blob[AppPlayerCharacterBlob::kSize];
    AppPlayerCharacterBlob::Write(info, blob);
    EXPECT_EQ(blob[0], 7);
    // The version takes four bytes with the lowest first, so version 7 is one 7 followed by three
    // zeros.
    EXPECT_EQ(blob[1] | blob[2] | blob[3], 0);
    EXPECT_EQ(blob[4], 1);
    // The appearance begins right after the version and ends before byte 164, where its count is
    // stored as 0B 0A for 0x0A0B.
    EXPECT_EQ(blob[164], 0x0B);
    EXPECT_EQ(blob[165], 0x0A);
    // Two zero bytes follow the count, so the equipment starts at 168, a multiple of four.
    EXPECT_EQ(blob[166] | blob[167], 0);
    EXPECT_EQ(blob[168], 0x80);
    EXPECT_EQ(blob[376], 0x00);
    EXPECT_EQ(blob[377], 0x01);
    // Eleven attributes of two bytes run from 376 to 397, which puts the soul level at 398. 713 is
    // 0x02C9, stored as C9 02.
    EXPECT_EQ(blob[398] | (blob[399] << 8), 713);
    EXPECT_EQ(blob[400], 0xEF);
    EXPECT_EQ(blob[402], 6);
    // The last byte of the layout: index 403 makes a full blob 404 bytes long.
    EXPECT_EQ(blob[403], 0x42);

    App_PlayerCharacterInfo back;
    ASSERT_EQ(AppPlayerCharacterBlob::Read(blob, sizeof blob, back), AppPlayerCharacterBlob::kReadOk);
    // Compares the whole record at once, so a field skipped by either Write or Read would show
    // without a check of its own.
    EXPECT_EQ(std::memcmp(&back, &info, sizeof info), 0);
}

TEST(AppPlayerCharacterBlob, OlderVersionsKeepTheFieldsTheyLackAndOthersAreRefused) {
    zk_uint8 blob[AppPlayerCharacterBlob::kSize];
    AppPlayerCharacterBlob::Write(DistinctCharacter(), blob);
    struct Case {
        zk_uint32 version;
        AppPlayerCharacterBlob::ReadResult result;
        bool attributes, playerByte;
    };
    // Version 4 ends after the equipment, 5 adds the attributes through the covenant, and 6 adds
    // the player byte. Versions 3 and 8 lie just outside the accepted range, and 0xFFFFFFFF shows
    // that the number is not taken as a negative one.
    const Case cases[] = {{3, AppPlayerCharacterBlob::kReadUnknownVersion, false, false},
                          {8, AppPlayerCharacterBlob::kReadUnknownVersion, false, false},
                          {0xFFFFFFFF, AppPlayerCharacterBlob::kReadUnknownVersion, false, false},
                          {4, AppPlayerCharacterBlob::kReadOk, false, false},
                          {5, AppPlayerCharacterBlob::kReadOk, true, false},
                          {6, AppPlayerCharacterBlob::kReadOk, true, true}};
    for (const Case& c : cases) {
        // Only the version is overwritten. The bytes behind it remain a complete version 7 record,
        // so a field that keeps its sentinel was left out because of the version and not for lack
        // of data.
        ZKUT::StoreLittleEndian32(blob, c.version);
        App_PlayerCharacterInfo out = Sentinel();
        EXPECT_EQ(AppPlayerCharacterBlob::Read(blob, sizeof blob, out), c.result) << c.version;
        const bool read = c.result == AppPlayerCharacterBlob::kReadOk;
        EXPECT_EQ(out.appearanceCount, read ? 0x0A0B : 0x7777) << c.version;
        // The equipment has no sentinel, so an untouched record shows its default 0 here.
        EXPECT_EQ(out.equipment[0], read ? 0x80 : 0) << c.version;
        EXPECT_EQ(out.attributes[10], c.attributes ? 0x10A : 0x5555) << c.version;
        EXPECT_EQ(out.soulLevel, c.attributes ? 713 : 0x5555) << c.version;
        EXPECT_EQ(out.gameValue, c.attributes ? 0xBEEF : 0x5555) << c.version;
        EXPECT_EQ(out.covenant, c.attributes ? 6 : 0x55) << c.version;
        EXPECT_EQ(out.playerByte, c.playerByte ? 0x42 : 0x55) << c.version;
    }
}

TEST(AppPlayerCharacterBlob, ABlobShorterThanItsVersionsLayoutIsRefusedAndTheRecordKept) {
    zk_uint8 blob[AppPlayerCharacterBlob::kSize];
    AppPlayerCharacterBlob::Write(DistinctCharacter(), blob);
    struct Case {
        zk_uint32 version;
        zk_size_t size;
        AppPlayerCharacterBlob::ReadResult result;
    };
    // Version 4 needs 376 bytes, up to the end of the equipment; version 5 needs 403, through the
    // covenant at 402; versions 6 and 7 need all 404. Sizes 0 and 3 cannot even hold the four
    // version bytes.
    const Case cases[] = {{7, 0, AppPlayerCharacterBlob::kReadTooShort},   {7, 3, AppPlayerCharacterBlob::kReadTooShort},
                          {4, 375, AppPlayerCharacterBlob::kReadTooShort}, {4, 376, AppPlayerCharacterBlob::kReadOk},
                          {5, 402, AppPlayerCharacterBlob::kReadTooShort}, {5, 403, AppPlayerCharacterBlob::kReadOk},
                          {6, 403, AppPlayerCharacterBlob::kReadTooShort}, {7, 403, AppPlayerCharacterBlob::kReadTooShort},
                          {7, 404, AppPlayerCharacterBlob::kReadOk}};
    for (const Case& c : cases) {
        ZKUT::StoreLittleEndian32(blob, c.version);
        App_PlayerCharacterInfo out = Sentinel();
        EXPECT_EQ(AppPlayerCharacterBlob::Read(blob, c.size, out), c.result) << c.version << " " << c.size;
        // The count lies at byte 164, well inside most of the refused sizes. Finding the sentinel
        // there shows that the length is checked before anything is written to the record.
        if (c.result != AppPlayerCharacterBlob::kReadOk) EXPECT_EQ(out.appearanceCount, 0x7777) << c.size;
    }
    App_PlayerCharacterInfo out = Sentinel();
    // A null pointer is reported as too short even though the stated length would be enough.
    EXPECT_EQ(AppPlayerCharacterBlob::Read(nullptr, 404, out), AppPlayerCharacterBlob::kReadTooShort);
}

}  // namespace
