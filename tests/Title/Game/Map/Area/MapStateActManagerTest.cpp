// The map state-act manager over a map manager with its snapshot data: the block table (folding
// area snapshots, replacing, running out of records), saving and loading it, what Reset leaves,
// a guest's areas, the state packets' checks, the object records' transform codec, capturing and
// restoring an area's objects (snapshot, block record, reset set, network records) and the replay
// of a frame's state changes.
#include "Title/Source/Game/Map/Area/MapStateActManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/IdleMapManagerHost.h"
#include "Fixtures/MapObjGimmickTestSupport.h"
#include "Fixtures/MsbWriter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Map/Object/MapObjReactionTestSupport.h"
#include "Title/Game/Map/Object/MapObjStateActTestSupport.h"
#include "Title/Game/StateAct/StateActTestSupport.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjTreasureBoxComponent.h"
#include "Title/Source/Game/Map/Area/MapSnapDataManager.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace MapStateActManagerTest {

// The two ids lie 0x10000 apart, so ids built by adding small numbers, such as kM1 + 1 or kM2 +
// 41, stay distinct from both and from each other.
constexpr zk_int32 kM1 = 0x0A000000, kM2 = 0x0A010000;
constexpr zk_float32 kPi = 3.14159265f;

// One object as Snapshot writes it. The event id is shifted left by two when stored, so only its
// low 30 bits survive. The words first and second are the object's lot id and item save word when
// a real area is captured.
struct Object {
    bool identified;
    zk_uint32 eventId;
    zk_uint8 state;
    zk_uint32 first, second;
};

// Lays a snapshot out by hand, so that the table can be tested without any map objects. An object
// is spread over three places that share the index i: its record, its first word and its second
// word. The count is not checked here, so callers keep to the 1024 objects a snapshot has room
// for.
std::vector<zk_uint8> Snapshot(zk_int32 mapId, const std::vector<Object>& objects) {
    std::vector<zk_uint8> s(MapStateActManager::kSnapshotSize, 0);
    ZKUT::StoreLittleEndian32(s.data(), static_cast<zk_uint32>(mapId));
    ZKUT::StoreLittleEndian32(s.data() + 4, static_cast<zk_uint32>(objects.size()));
    for (std::size_t i = 0; i < objects.size(); ++i) {
        zk_uint8* r = s.data() + MapStateActManager::kSnapshotRecordsAt + i * MapStateActManager::kObjectRecordSize;
        r[6] = objects[i].state;
        r[7] = objects[i].identified ? 1 : 0;
        // Bit 0 is the transform flag and the event id starts at bit 2, so id 42 is stored as 42 *
        // 4 + 1 = 169. The flag is set although the transform bytes stay zero, which does not
        // matter to a block record because it keeps no transform.
        ZKUT::StoreLittleEndian32(r + 12, (objects[i].eventId << 2) | 1u);
        ZKUT::StoreLittleEndian32(s.data() + MapStateActManager::kSnapshotFirstWordsAt + i * 4, objects[i].first);
        ZKUT::StoreLittleEndian32(s.data() + MapStateActManager::kSnapshotSecondWordsAt + i * 4, objects[i].second);
    }
    return s;
}

// A controller that records what the packets apply to it.
class RecordingCtrl : public NullStateActCtrl {
public:
    // The kind tells which of the three entry points was reached, since a shared, a requested and
    // a decided state can otherwise carry the same values.
    struct Applied {
        std::string kind;
        IStateActEntity* entity;
        zk_uint8 state;
        zk_uint32 counter;
    };
    RecordingCtrl() : NullStateActCtrl(ZKKR::GetDefaultHeap()) {}
    void ApplyDecidedState(const StateActDecisionRecord& r) override { applied.push_back({"decided", r.entity, r.state, r.counter}); }
    void ApplyStateRequest(const StateActDecisionRecord& r) override { applied.push_back({"request", r.entity, r.state, r.counter}); }
    // A shared record brings no counter, so 0 is noted, and the packet test expects that 0 even
    // though its packet carries 9.
    void ApplySharedState(const StateActSharedRecord& r) override { applied.push_back({"shared", r.entity, r.state, 0}); }
    std::vector<Applied> applied;
};

// Offsets are in bytes. Block records, snapshots and saved streams are read through this one
// helper because their words are all little endian.
zk_uint32 Word(const zk_uint8* block, zk_size_t at) { return ZKUT::LoadLittleEndian32(block + at); }

class StateActTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        maps.SetHost(&host);
        maps.CreateSubSystems();
        ASSERT_NE(maps.GetSnapDataManager(), nullptr);
        // Step 12 is far enough for an area to be captured and restored. Tests that set 11 expect
        // the manager to refuse the same area.
        area.buildStep = 12;
        ZKTest::SetMapAreaCtrl(&maps, 0, &area);
    }
    // The map manager is declared before the area and so outlives it; the slot has to be cleared
    // before the area is destroyed. The registry and the session are reached through global
    // pointers, which would otherwise carry over into the next test.
    void TearDown() override {
        ZKTest::SetMapAreaCtrl(&maps, 0, nullptr);
        SetNetManagerRegistry(nullptr);
        NetSessionTestSupport::InstallSessionManager(nullptr);
    }
    MapStateActManager& Acts() { return *maps.GetStateActManager(); }
    // This is more than a read of the table: when the game is not a guest, Save first captures the
    // tracked areas into it. The stream has room for the count and 42 records of 3080 bytes,
    // 129364 bytes in total.
    std::vector<zk_uint8> Saved() {
        ZKIO::ZKMemoryOutputStream out(ZKKR::GetDefaultHeap(), 4 + 42 * 3080, false, 0);
        EXPECT_TRUE(Acts().Save(out));
        const zk_uint8* bytes = static_cast<const zk_uint8*>(out.GetData());
        return std::vector<zk_uint8>(bytes, bytes + out.GetSize());
    }
    // Being a guest takes both the host's flag and an installed registry. Taking the registry away
    // again is enough to make the manager act as the host, even with the flag still set.
    void BecomeGuest() {
        host.guest = true;
        SetNetManagerRegistry(&registry);
    }

    // Declaration order matters: the host comes before the map manager that points to it, so it is
    // destroyed after it.
    ZKTest::IdleMapManagerHost host;
    MapManager maps;
    MapAreaCtrl area{ZKKR::GetDefaultHeap(), nullptr};
    NetRegistryStandIn registry;
};

// Only identified objects get an entry and the entries are packed, so the third object lands in
// the second place. A block record is 8 bytes of header, 192 entries of 8 bytes (event id, then
// state), 192 first words from 8 + 1536 = 1544 and 192 second words from 1544 + 768 = 2312, which
// makes 3080 bytes.
TEST_F(StateActTableTest, ASnapshotFoldsItsIdentifiedObjectsIntoTheBlockOfItsMap) {
    ASSERT_TRUE(Acts().StoreSnapshot(kM1, Snapshot(kM1, {{true, 0x5000123, 4, 11, 0x800000},
                                                         {false, 7, 9, 0, 0},
                                                         {true, 42, 2, 13, 14}})
                                               .data(),
                                     MapStateActManager::kSnapshotSize));
    const zk_uint8* block = Acts().FindBlockRecord(kM1);
    ASSERT_EQ(block, Acts().GetBlockRecord(0));
    EXPECT_EQ(Word(block, 4), 2u);
    EXPECT_EQ(Word(block, 8), 0x5000123u);
    EXPECT_EQ(block[12], 4);
    EXPECT_EQ(Word(block, 16), 42u);
    EXPECT_EQ(block[20], 2);
    EXPECT_EQ(Word(block, 1544), 11u);
    EXPECT_EQ(Word(block, 2312), 0x800000u);
    // The word arrays are packed in step with the entries: the object with id 42 was third in the
    // snapshot, yet its words sit at index 1, four bytes after the start of each array.
    EXPECT_EQ(Word(block, 1548), 13u);
    EXPECT_EQ(Word(block, 2316), 14u);
    // A later snapshot of the map replaces the record in place.
    ASSERT_TRUE(Acts().StoreSnapshot(kM1, Snapshot(kM1, {{true, 5, 1, 0, 0}}).data(), MapStateActManager::kSnapshotSize));
    EXPECT_EQ(Acts().FindBlockRecord(kM1), block);
    EXPECT_EQ(Word(block, 4), 1u);
    // The second entry of the old record has to be cleared and not just left beyond the new count,
    // since the record is saved whole.
    EXPECT_EQ(Word(block, 16), 0u);
}

TEST_F(StateActTableTest, RecordsHoldAtMost192EntriesAndTheTable42Blocks) {
    // All 300 objects share event id 3. Duplicates are not merged, so they fill the record, and
    // what comes after entry 192 is dropped without failing the store.
    std::vector<Object> many(300, Object{true, 3, 1, 0, 0});
    ASSERT_TRUE(Acts().StoreSnapshot(kM1, Snapshot(kM1, many).data(), MapStateActManager::kSnapshotSize));
    EXPECT_EQ(Word(Acts().FindBlockRecord(kM1), 4), 192u);
    // A snapshot claiming more objects than it has room for is refused.
    std::vector<zk_uint8> bad = Snapshot(kM2, {});
    // 1025 is one more than the 1024 objects a snapshot can hold. The refusal has to come before a
    // record is taken for the map, which the lookup after it checks.
    ZKUT::StoreLittleEndian32(bad.data() + 4, 1025);
    EXPECT_FALSE(Acts().StoreSnapshot(kM2, bad.data(), bad.size()));
    EXPECT_EQ(Acts().FindBlockRecord(kM2), nullptr);
    // kM1 already holds one record, so 41 more maps, kM2 + 1 to kM2 + 41, fill the table. An empty
    // snapshot takes up a record just as a full one does.
    for (zk_int32 i = 1; i < MapStateActManager::kBlockCount; ++i)
        ASSERT_TRUE(Acts().StoreSnapshot(kM2 + i, Snapshot(kM2 + i, {}).data(), MapStateActManager::kSnapshotSize));
    // With no free record left, a map that is not in the table is refused; no older record is
    // pushed out to make room.
    EXPECT_FALSE(Acts().StoreSnapshot(kM2, Snapshot(kM2, {}).data(), MapStateActManager::kSnapshotSize));
    EXPECT_EQ(Acts().FindBlockRecord(kM2), nullptr);
}

// The stream has a fixed size whatever the table holds: the count is 42 even with one map stored,
// and a free record is written out with map id -1. That is why the second record, at 4 + 3080,
// starts with -1.
TEST_F(StateActTableTest, SaveWrites42RecordsThatLoadReadsBack) {
    ASSERT_TRUE(Acts().StoreSnapshot(kM1, Snapshot(kM1, {{true, 77, 3, 1, 2}}).data(), MapStateActManager::kSnapshotSize));
    const std::vector<zk_uint8> saved = Saved();
    ASSERT_EQ(saved.size(), 4u + 42u * 3080u);
    EXPECT_EQ(Word(saved.data(), 0), 42u);
    EXPECT_EQ(static_cast<zk_int32>(Word(saved.data(), 4)), kM1);
    EXPECT_EQ(static_cast<zk_int32>(Word(saved.data(), 4 + 3080)), -1);

    // A manager of its own, not tied to a map manager, shows that Load needs nothing but the
    // stream.
    MapStateActManager other;
    ZKIO::ZKMemoryInputStream in(saved.data(), static_cast<zk_uint32>(saved.size()));
    ASSERT_TRUE(other.Load(in));
    ASSERT_NE(other.FindBlockRecord(kM1), nullptr);
    EXPECT_EQ(Word(other.FindBlockRecord(kM1), 8), 77u);
}

// A load either takes the whole stream or changes nothing. Each refused stream with a record in it
// names kM2, so finding kM2 afterwards would show that a record was copied before the stream had
// been checked to its end.
TEST_F(StateActTableTest, LoadRefusesStreamsThatDoNotFitAndKeepsTheTable) {
    ASSERT_TRUE(Acts().StoreSnapshot(kM1, Snapshot(kM1, {{true, 77, 3, 1, 2}}).data(), MapStateActManager::kSnapshotSize));
    std::vector<zk_uint8> record(3080, 0);
    ZKUT::StoreLittleEndian32(record.data(), static_cast<zk_uint32>(kM2));
    // Takes the count to announce, the entry count to put in each record and the number of records
    // that really follow. Keeping the first and the last apart is what lets a stream promise two
    // records and deliver one. The shared record is rewritten on each call, so an entry count does
    // not leak into the next stream.
    auto stream = [&](zk_uint32 count, zk_uint32 entries, zk_uint32 records) {
        std::vector<zk_uint8> s(4, 0);
        ZKUT::StoreLittleEndian32(s.data(), count);
        ZKUT::StoreLittleEndian32(record.data() + 4, entries);
        for (zk_uint32 i = 0; i < records; ++i) s.insert(s.end(), record.begin(), record.end());
        return s;
    };
    struct Case {
        const char* what;
        std::vector<zk_uint8> bytes;
    };
    // Each stream breaks one rule only. The first really carries its 43 records and the second is
    // complete, so neither can be refused for being short.
    const Case refused[] = {{"more than 42 records", stream(43, 0, 43)},
                            {"an entry count above 192", stream(1, 193, 1)},
                            {"a short stream", stream(2, 0, 1)},
                            {"no count", {}}};
    for (const Case& c : refused) {
        ZKIO::ZKMemoryInputStream in(c.bytes.data(), static_cast<zk_uint32>(c.bytes.size()));
        EXPECT_FALSE(Acts().Load(in)) << c.what;
        EXPECT_NE(Acts().FindBlockRecord(kM1), nullptr) << c.what;
        EXPECT_EQ(Acts().FindBlockRecord(kM2), nullptr) << c.what;
    }
    // One record replaces the first; the rest keep what they held.
    ASSERT_TRUE(Acts().StoreSnapshot(kM1 + 1, Snapshot(kM1 + 1, {}).data(), MapStateActManager::kSnapshotSize));
    // Records are loaded by position and not by map id: the single record overwrites record 0,
    // where kM1 was, while kM1 + 1 stays in record 1. A stream with a lower count therefore leaves
    // old records behind it.
    const std::vector<zk_uint8> one = stream(1, 0, 1);
    ZKIO::ZKMemoryInputStream in(one.data(), static_cast<zk_uint32>(one.size()));
    ASSERT_TRUE(Acts().Load(in));
    EXPECT_EQ(Acts().FindBlockRecord(kM1), nullptr);
    EXPECT_EQ(Acts().FindBlockRecord(kM2), Acts().GetBlockRecord(0));
    EXPECT_EQ(Acts().FindBlockRecord(kM1 + 1), Acts().GetBlockRecord(1));
}

TEST_F(StateActTableTest, AfterResetAnAreaUnloadingBeforeAnyRestoreStoresAnEmptySnapshot) {
    MapSnapDataManager* snaps = maps.GetSnapDataManager();
    // Reset empties the snapshots of tracked areas, so the map is touched first to make the
    // snapshot data manager track it.
    snaps->Touch(kM1);
    ASSERT_TRUE(snaps->StoreObjectSnapshot(kM1, Snapshot(kM1, {{true, 9, 1, 0, 0}}).data(),
                                           MapSnapDataManager::kObjectSnapshotSize));
    ASSERT_TRUE(Acts().StoreSnapshot(kM1, Snapshot(kM1, {{true, 9, 1, 0, 0}}).data(), MapStateActManager::kSnapshotSize));
    ASSERT_TRUE(snaps->StoreObjectSnapshot(kM1, Snapshot(kM1, {{true, 9, 1, 0, 0}}).data(),
                                           MapSnapDataManager::kObjectSnapshotSize));
    // Three things follow: the block table is emptied, capture is switched off, and the snapshot
    // of the tracked area is replaced by one with no objects. Together they keep the state from
    // before the reset from coming back through any of the stores.
    Acts().Reset();
    EXPECT_EQ(Acts().FindBlockRecord(kM1), nullptr);
    EXPECT_TRUE(Acts().IsCaptureDisabled());
    EXPECT_EQ(Word(snaps->GetObjectSnapshot(kM1), 4), 0u) << "the tracked area's snapshot is emptied";

    ASSERT_EQ(maps.FindAreaIndex(kM1), 0);
    // The 0xEE filling makes sure that the zero count read below was written by the capture and
    // was not there before.
    std::vector<zk_uint8> out(MapStateActManager::kSnapshotSize, 0xEE);
    // With capture disabled the call still succeeds and gives a valid snapshot with the map id and
    // no objects. Failing instead would make StoreArea keep the earlier snapshot, and the old
    // states would survive.
    ASSERT_TRUE(Acts().CaptureArea(kM1, out.data(), out.size()));
    EXPECT_EQ(static_cast<zk_int32>(Word(out.data(), 0)), kM1);
    EXPECT_EQ(Word(out.data(), 4), 0u);
    ASSERT_TRUE(snaps->StoreObjectSnapshot(kM1, Snapshot(kM1, {{true, 9, 1, 0, 0}}).data(),
                                           MapSnapDataManager::kObjectSnapshotSize));
    // The snapshot put in just above has one object, so a count of 0 shows that StoreArea really
    // replaced it.
    Acts().StoreArea(kM1);
    EXPECT_EQ(Word(snaps->GetObjectSnapshot(kM1), 4), 0u);
    // A restore enables capture again; an area not built far enough captures nothing.
    Acts().RestoreArea(kM1);
    EXPECT_FALSE(Acts().IsCaptureDisabled());
    area.buildStep = 11;
    EXPECT_FALSE(Acts().CaptureArea(kM1, out.data(), out.size()));
}

// The flag lives in the state-act manager but is seen through the map manager, whose paused query
// has to follow it in both directions.
TEST_F(StateActTableTest, TheStateActGraphsWaitWhileACutSceneRuns) {
    EXPECT_FALSE(maps.IsStateActPaused());
    Acts().SetCutsceneFlag();
    EXPECT_TRUE(maps.IsStateActPaused());
    Acts().ClearCutsceneFlag();
    EXPECT_FALSE(maps.IsStateActPaused());
}

TEST_F(StateActTableTest, AGuestNeverStoresItsAreasNorWritesThemIntoTheSave) {
    MapSnapDataManager* snaps = maps.GetSnapDataManager();
    snaps->Touch(kM1);
    // Reset disables capture, so a host storing this area would write an empty snapshot. The count
    // of 1 found after StoreArea thus shows that a guest stops before it stores anything.
    Acts().Reset();
    ASSERT_TRUE(snaps->StoreObjectSnapshot(kM1, Snapshot(kM1, {{true, 9, 1, 0, 0}}).data(),
                                           MapSnapDataManager::kObjectSnapshotSize));
    BecomeGuest();
    Acts().StoreArea(kM1);
    EXPECT_EQ(Word(snaps->GetObjectSnapshot(kM1), 4), 1u);
    const std::vector<zk_uint8> saved = Saved();
    EXPECT_EQ(static_cast<zk_int32>(Word(saved.data(), 4)), -1) << "the guest's area is not captured";
    // The host does capture its tracked area into the save (empty while capture is disabled).
    SetNetManagerRegistry(nullptr);
    const std::vector<zk_uint8> hostSaved = Saved();
    EXPECT_EQ(static_cast<zk_int32>(Word(hostSaved.data(), 4)), kM1);
    // Offset 8 is the entry count of the first record: 4 bytes for the stream's count, then 4 for
    // the map id.
    EXPECT_EQ(Word(hostSaved.data(), 8), 0u);
}

// A session peer that records the receiver's registrations.
TEST(MapStateActPacketTest, TheReceiverRegistersTheThreeTypesAndDropsWhatItMustNotTake) {
    NetSessionTestSupport::NetSessionManagerFake session;
    // The receiver finds its session through this global. It has to be installed before Register
    // and taken away before the local session is destroyed.
    NetSessionTestSupport::InstallSessionManager(&session);
    {
        MapStateActPacketReceiver receiver;
        ASSERT_TRUE(receiver.Register());
        EXPECT_EQ(session.FindReceiver(36), &receiver);
        EXPECT_EQ(session.FindReceiver(37), &receiver);
        EXPECT_EQ(session.FindReceiver(38), &receiver);
        EXPECT_EQ(session.minimumStates[36], 2);
        // None of these may reach a controller (there is no map to resolve to either way).
        zk_uint8 body[16] = {1, 0, 0, 0, 3};
        // A packet body is exactly 12 bytes, so 0, 11 and 13 are wrong sizes, while 12 leaves the
        // sender or the null body as the reason to drop it. The null body checks that nothing is
        // read before it is tested.
        for (zk_size_t size : {0u, 11u, 13u, 12u}) {
            receiver.OnReceivePacket(36, body, size, NetSessionTestSupport::NetTestMember(99));
            receiver.OnReceivePacket(38, body, size, NetSessionTestSupport::NetTestMember(99));
            receiver.OnReceivePacket(37, nullptr, size, NetSessionTestSupport::NetTestMember(1));
        }
    }
    // The receiver left its scope, and its destructor gave the types back in the reverse of the
    // order in which they were registered.
    EXPECT_EQ(session.unregistered, (std::vector<zk_uint8>{38, 37, 36}));
    // A refused type undoes the others.
    session.unregistered.clear();
    // 38 is the last type to be registered, so 36 and 37 are already in place when it is refused.
    // Register has to take them back, or the session would keep a receiver that reported failure.
    session.refusedTypes = {38};
    {
        MapStateActPacketReceiver receiver;
        EXPECT_FALSE(receiver.Register());
        EXPECT_EQ(session.FindReceiver(36), nullptr);
        EXPECT_EQ(session.FindReceiver(37), nullptr);
    }
    NetSessionTestSupport::InstallSessionManager(nullptr);
    MapStateActPacketReceiver offline;
    EXPECT_FALSE(offline.Register());
}

// Offsets are 16-bit steps of 1/32 unit from the block origin, so -64 means 2 units below 100,
// which is 98, and 320 means 10 above 30, which is 40. A rotation takes three bytes: the axis' x
// and y as signed bytes over 127, then the angle in the upper seven bits with the sign of z in bit
// 0.
TEST(MapStateActCodecTest, ObjectRecordsDecodeAndEncodeTheirTransform) {
    const Vector4 origin{100.0f, -4.0f, 30.0f, 1.0f};
    const zk_int16 offsets[3] = {-64, 16, 320};
    const Vector4 at = DecodeStateActOffset(offsets, origin);
    EXPECT_FLOAT_EQ(at.x, 98.0f);
    EXPECT_FLOAT_EQ(at.y, -3.5f);
    EXPECT_FLOAT_EQ(at.z, 40.0f);
    zk_int16 back[3];
    EncodeStateActOffset(at, origin, back);
    EXPECT_EQ(back[0], -64);
    EXPECT_EQ(back[1], 16);
    EXPECT_EQ(back[2], 320);

    // 85 is 42 * 2 + 1: 42 steps of pi / 126 give pi / 3, and the set low bit makes z negative.
    // The length of z is not stored; with x and y at 0 it has to be 1.
    const zk_uint8 bytes[3] = {0, 0, 85};
    Vector4 axis;
    zk_float32 angle = 0.0f;
    DecodeStateActRotation(bytes, &axis, &angle);
    EXPECT_FLOAT_EQ(axis.x, 0.0f);
    EXPECT_FLOAT_EQ(axis.y, 0.0f);
    EXPECT_FLOAT_EQ(axis.z, -1.0f);
    EXPECT_NEAR(angle, kPi / 3.0f, 1e-6f);

    struct Case {
        zk_float32 axis[3];
        zk_float32 angle;
        zk_uint8 expected[3];
    };
    // The quarter turns are 63 steps, stored as 63 * 2 = 126, and 0x81 is -127 as a signed byte,
    // so a y of -1. The first two cases are the same rotation written in two ways and must give
    // the same bytes.
    const Case cases[] = {
        // Above pi: 2 pi - angle about the negated axis.
        {{0.0f, 0.0f, 1.0f}, 5.0f * kPi / 3.0f, {0, 0, 85}},
        {{0.0f, 0.0f, -1.0f}, kPi / 3.0f, {0, 0, 85}},
        {{1.0f, 0.0f, 0.0f}, kPi / 2.0f, {127, 0, 126}},
        {{0.0f, -1.0f, 0.0f}, kPi / 2.0f, {0, 0x81, 126}},
        {{0.0f, 0.0f, 1.0f}, 0.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const zk_float32 s = std::sin(c.angle / 2.0f);
        zk_uint8 out[3];
        // The encoder takes a quaternion, so the axis is scaled by the sine of half the angle. For
        // 5 pi / 3 the cosine of the half angle is negative, which is what marks the angle as
        // above pi.
        EncodeStateActRotation(c.axis[0] * s, c.axis[1] * s, c.axis[2] * s, std::cos(c.angle / 2.0f), out);
        EXPECT_EQ(out[0], c.expected[0]) << c.angle;
        EXPECT_EQ(out[1], c.expected[1]) << c.angle;
        EXPECT_EQ(out[2], c.expected[2]) << c.angle;
    }
    // A rotation that is not finite is stored as none.
    zk_uint8 none[3] = {1, 1, 1};
    EncodeStateActRotation(std::nanf(""), 0.0f, 0.0f, 1.0f, none);
    EXPECT_EQ(none[0] | none[1] | none[2], 0);
    // Stored values past the axis' reach give a zero z, never a NaN.
    const zk_uint8 wide[3] = {127, 127, 255};
    DecodeStateActRotation(wide, &axis, &angle);
    EXPECT_FLOAT_EQ(axis.z, 0.0f);
    EXPECT_LE(angle, kPi + 1e-6f);
}

}  // namespace MapStateActManagerTest

// The receiver over a game whose area slot 0 lists one map object with a scripted controller.
namespace MapStateActManagerTest {

class StateActPacketGameTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = Start(ZKTest::kGameInPlayFlags);
        ASSERT_NE(game, nullptr);
        maps = game->GetMapManager();
        ASSERT_NE(maps, nullptr);
        area.buildStep = 12;
        area.entityTable = &table;
        // The entity's place in this list, its index and its area slot have to agree with each
        // other, since a handle made from the entity is resolved back through them.
        table.entries = {&entity};
        entity.SetPartType(1);
        entity.SetAreaSlot(0);
        entity.SetIndex(0);
        component = new (ZKKR::GetDefaultHeap()) MapObjStateActTest::ScriptedComponent();
        entity.AddComponent(component);
        entity.SetKeptStateActComponent(component);
        component->SetCtrl(&ctrl);
        ZKTest::SetMapAreaCtrl(maps, 0, &area);
        // The local peer is member 1 and also the host, with member 2 as the only other member.
        // Any other number is a stranger to the session.
        session.localPeer = NetSessionTestSupport::NetTestMember(1);
        session.hostPeer = NetSessionTestSupport::NetTestMember(1);
        session.members = {NetSessionTestSupport::NetTestMember(2)};
        NetSessionTestSupport::InstallSessionManager(&session);
    }
    // SetUp may have stopped at an assertion before the map manager was known, hence the null
    // test. The area is detached before the base class takes down the game that owns the map
    // manager.
    void TearDown() override {
        NetSessionTestSupport::InstallSessionManager(nullptr);
        if (maps != nullptr) ZKTest::SetMapAreaCtrl(maps, 0, nullptr);
        entity.SetKeptStateActComponent(nullptr);
        GameTest::TearDown();
    }
    // Bytes 0 to 3 hold the handle, byte 4 the state and bytes 8 to 11 the counter; the others
    // stay zero. The handle is passed as a plain word so that a test can send one that fits no
    // object.
    std::vector<zk_uint8> Packet(zk_uint32 handle, zk_uint8 state, zk_uint32 counter) {
        std::vector<zk_uint8> body(MapStateActManager::kPacketSize, 0);
        ZKUT::StoreLittleEndian32(body.data(), handle);
        body[4] = state;
        ZKUT::StoreLittleEndian32(body.data() + 8, counter);
        return body;
    }

    GameManagerImp* game = nullptr;
    MapManager* maps = nullptr;
    // Members are destroyed in reverse order, so the entity, and with it the link to its
    // component, goes before the controller that the component points to.
    RecordingCtrl ctrl;
    MapAreaCtrl area{ZKKR::GetDefaultHeap(), nullptr};
    MapEntityTable table;
    MapEntity entity;
    MapObjStateActTest::ScriptedComponent* component = nullptr;
    NetSessionTestSupport::NetSessionManagerFake session;
};

// Who may send depends on the type: shared states and requests are taken from any member, a
// decision from the host only. Each ignored case differs from an accepted one in a single point,
// so it shows which check stopped it.
TEST_F(StateActPacketGameTest, PacketsReachTheObjectsControllerOnlyFromTheSessionAndDecisionsOnlyFromTheHost) {
    const zk_uint32 handle = GameEntityHandle::FromEntity(&entity).GetWord();
    ASSERT_EQ(handle & 0xF, 1u);
    MapStateActPacketReceiver receiver;
    ASSERT_TRUE(receiver.Register());
    struct Case {
        zk_uint8 type;
        zk_uint64 sender;
        zk_uint32 handle;
        zk_size_t size;
        const char* taken;  // "", or which apply it reaches
    };
    const Case cases[] = {
        {36, 2, handle, 12, "shared"},   {37, 2, handle, 12, "request"}, {38, 1, handle, 12, "decided"},
        {36, 7, handle, 12, ""},         {37, 7, handle, 12, ""},        {38, 2, handle, 12, ""},
        {36, 2, handle, 11, ""},         {36, 2, handle & ~0xFu, 12, ""}, {36, 2, handle + (1u << 16), 12, ""},
        {39, 2, handle, 12, ""},
    };
    for (const Case& c : cases) {
        // The controller is shared by the cases, so what an earlier packet left has to be cleared
        // for the count below to mean anything.
        ctrl.applied.clear();
        const std::vector<zk_uint8> body = Packet(c.handle, 5, 9);
        receiver.OnReceivePacket(c.type, body.data(), c.size, NetSessionTestSupport::NetTestMember(c.sender));
        if (c.taken[0] == '\0') {
            EXPECT_TRUE(ctrl.applied.empty()) << int(c.type) << " from " << c.sender;
            continue;
        }
        ASSERT_EQ(ctrl.applied.size(), 1u) << int(c.type);
        EXPECT_EQ(ctrl.applied[0].kind, c.taken);
        EXPECT_EQ(ctrl.applied[0].entity, static_cast<IStateActEntity*>(component));
        EXPECT_EQ(ctrl.applied[0].state, 5);
        EXPECT_EQ(ctrl.applied[0].counter, std::string(c.taken) == "shared" ? 0u : 9u);
    }
}

// The counter goes up with each decision, so a request that carries a lower one was made before
// its sender knew the latest state. A request equal to the host's counter is up to date and is
// taken.
TEST_F(StateActPacketGameTest, TheHostIgnoresARequestWhoseCounterIsBelowItsOwn) {
    StateActTest::World world;
    StateActTest::FakeEntity object;
    object.states.resize(2);
    object.states[0].id = 10;
    object.states[1].id = 11;
    object.states[0].syncKind = object.states[1].syncKind = 2;
    StateActCtrl* host = world.Register(object);
    ASSERT_NE(host, nullptr);
    // The host decides its own request at once, which moves the counter from 0 to 1 and leaves
    // state 11 for the packets to change.
    host->RequestState(11);
    ASSERT_EQ(host->GetCounter(), 1u);
    component->SetCtrl(host);
    MapStateActPacketReceiver receiver;
    ASSERT_TRUE(receiver.Register());
    const zk_uint32 handle = GameEntityHandle::FromEntity(&entity).GetWord();
    // Counter 0 is below the host's 1, so neither the state nor the counter may move. The next
    // packet asks for the same state with counter 1, which proves that only the counter made the
    // difference.
    const std::vector<zk_uint8> stale = Packet(handle, 10, 0);
    receiver.OnReceivePacket(37, stale.data(), stale.size(), NetSessionTestSupport::NetTestMember(2));
    EXPECT_EQ(host->GetState(), 11);
    EXPECT_EQ(host->GetCounter(), 1u);
    const std::vector<zk_uint8> current = Packet(handle, 10, 1);
    receiver.OnReceivePacket(37, current.data(), current.size(), NetSessionTestSupport::NetTestMember(2));
    EXPECT_EQ(host->GetState(), 10);
    EXPECT_EQ(host->GetCounter(), 2u);
    // The world and its controller end with this test body, while the component lives on into
    // TearDown, so it goes back to the fixture's controller.
    component->SetCtrl(&ctrl);
}

// The order of the three calls gives the order of the packets, and so the index i below. The
// packets are sent without asking whether the local peer is itself the host, which it is here.
TEST_F(StateActPacketGameTest, TheListenerSendsSharedAndDecidedStatesToAllAndRequestsToTheHost) {
    MapStateActManager acts;
    StateActSharedRecord shared{component, 4};
    acts.OnStateShared(shared);
    StateActDecisionRecord request{component, 6, 3};
    acts.OnStateRequested(request);
    StateActDecisionRecord decided{component, 7, 4};
    acts.OnStateDecided(decided);
    ASSERT_EQ(session.sent.size(), 3u);
    const zk_uint32 handle = GameEntityHandle::FromEntity(&entity).GetWord();
    const zk_uint8 types[3] = {36, 37, 38};
    const zk_uint8 states[3] = {4, 6, 7};
    // The shared state has no counter, so its packet carries 0 in that place.
    const zk_uint32 counters[3] = {0, 3, 4};
    for (int i = 0; i < 3; ++i) {
        const NetSessionTestSupport::NetSessionManagerFake::SentPacket& p = session.sent[i];
        EXPECT_EQ(p.type, types[i]);
        EXPECT_EQ(p.toHost, i == 1);
        ASSERT_EQ(p.body.size(), 12u);
        EXPECT_EQ(ZKUT::LoadLittleEndian32(p.body.data()), handle);
        EXPECT_EQ(p.body[4], states[i]);
        EXPECT_EQ(ZKUT::LoadLittleEndian32(p.body.data() + 8), counters[i]);
    }
}

}  // namespace MapStateActManagerTest

// Capturing and restoring the objects of an area: map objects with a state-act component on a
// fake control, a real reaction component (immovable: it was placed at its layout matrix) and a
// physics component without bodies; their part records name their event ids.
namespace MapStateActManagerTest {

// Only the instance row is filled in; the other rows keep their defaults.
MapObjStateActRows StateActRows(const MapObjReactionTestSupport::Rows& rows) {
    MapObjStateActRows out;
    out.instanceRow = rows.Instance();
    return out;
}

// One map object with all its components held as members. The rows are declared first because the
// components are built from them. The parameters choose what the manager looks at: the kind, the
// identity byte, and which item and physics components are attached to the entity.
struct AreaObject {
    enum Item { kNoItem, kItemDrop, kTreasureBox };
    AreaObject(const MsbPartEntry& part, zk_uint8 kind, zk_int8 identity, Item item = kNoItem,
               bool physics = true)
        : rows(0, kind),
          stateAct(StateActRows(rows)),
          reaction(rows.Instance(), rows.Object(), rows.Gd(), rows.Type()),
          drop(rows.Instance()),
          box(MapParamRow(), rows.Instance(), kind) {
        rows.instance[MapStateActManager::kInstanceIdentityAt] = static_cast<zk_uint8>(identity);
        entity.SetPartType(1);
        entity.SetLayoutPartRecord(part);
        // The entity starts exactly at its layout matrix, so the manager sees it as not moved and
        // stores no transform for it until a test moves it.
        entity.SetMatrix(part.GetMatrix());
        stateAct.SetCtrl(&ctrl);
        entity.SetKeptStateActComponent(&stateAct);
        entity.SetKeptReactionComponent(&reaction);
        components = {&stateAct, &reaction};
        // The parameter hides the member of the same name, hence the this-> for the component.
        if (physics) components.push_back(&this->physics);
        if (item == kItemDrop) components.push_back(&drop);
        if (item == kTreasureBox) components.push_back(&box);
        for (GameEntityComponent* component : components) entity.AddComponent(component);
    }
    // The components are declared after the entity and are destroyed before it, so the entity has
    // to let go of them here. They are members and not heap objects; the entity must not free
    // them.
    ~AreaObject() {
        entity.SetKeptStateActComponent(nullptr);
        entity.SetKeptReactionComponent(nullptr);
        for (auto it = components.rbegin(); it != components.rend(); ++it) entity.RemoveComponent(*it, false);
    }
    // The item component is added last, so the end of the list tells whether it is the box. An
    // object made without an item answers with the pack of a drop component that is not attached,
    // so resetting it has no effect on a capture.
    MapObjLotPack& Pack() { return components.back() == &box ? box.GetPack() : drop.GetPack(); }

    MapObjReactionTestSupport::Rows rows;
    MapEntity entity;
    ZKTest::FakeStateActCtrl ctrl;
    MapObjStateActComponent stateAct;
    MapObjReactionComponent reaction;
    MapObjPhysicsComponent physics;
    MapObjItemDropComponent drop;
    MapObjTreasureBoxComponent box;
    std::vector<GameEntityComponent*> components;
};

class StateActAreaTest : public StateActTableTest {
protected:
    // Six parts stand in a row, part i at (10 + i, 0, 20) with event id 10 + i, so part 1 is at x
    // = 11 and answers to id 11. The area's origin at (8, 0, 16) differs from zero in x and z, so
    // that an offset stored without it would be noticed.
    void SetUp() override {
        StateActTableTest::SetUp();
        ZKTest::MsbLayoutSpec spec;
        for (zk_int16 i = 0; i < 6; ++i) {
            ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"o0000_000" + std::u16string(1, u'0' + i), 1, i, 0);
            part.position[0] = 10.0f + i;
            part.position[2] = 20.0f;
            part.typeData = ZKTest::MsbObjectData(kFirstEventId + i, 0);
            spec.parts.push_back(part);
        }
        spec.models = {ZKTest::MsbModel(u"o0000", 1, 0)};
        image = ZKTest::WriteMsb(spec);
        ASSERT_EQ(msb.Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())), kMsbLoaded);
        area.mapId = kM1;
        area.slot = 0;
        area.origin = Vector4{8.0f, 0.0f, 16.0f, 1.0f};
        area.entityTable = &table;
    }
    // The table belongs to this class and is destroyed before the area in the base class, so the
    // area has to drop its pointer to it first.
    void TearDown() override {
        area.entityTable = nullptr;
        StateActTableTest::TearDown();
    }
    // The area's objects: r in the reset set's place (an item drop), a moved and turned (an item
    // drop), b without event identity at its placement, c of kind 6; an empty slot between.
    void Place() {
        r.reset(new AreaObject(msb.GetPart(0), 0, 1, AreaObject::kItemDrop));
        a.reset(new AreaObject(msb.GetPart(1), 0, 1, AreaObject::kItemDrop));
        b.reset(new AreaObject(msb.GetPart(2), 0, 0));
        c.reset(new AreaObject(msb.GetPart(3), MapStateActManager::kFixedStateKind, 1));
        // The null in the second slot makes list positions and object numbers differ: a is in slot
        // 2 but is object 1, which is the number that records and network ranges go by.
        table.entries = {&r->entity, nullptr, &a->entity, &b->entity, &c->entity};
        r->ctrl.state = 60;
        r->Pack().Restore(500, 0x3);
        a->ctrl.state = 41;
        Matrix44 turned;
        const Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
        Matrix44::FromAxisAngle(&turned, &up, kPi / 3.0f);
        // Row 3 is the translation. Measured from the area's origin it is (4, 1, 2), which the
        // codec can store exactly as 128, 32 and 64 steps.
        turned.row[3] = Vector4{12.0f, 1.0f, 18.0f, 1.0f};
        a->entity.SetMatrix(turned);
        a->Pack().Restore(700, 0x5 | MapItemPackLink::kKeepBit | MapItemPackLink::kTakenBit);
        b->ctrl.state = 3;
        c->ctrl.state = 7;
    }
    std::vector<zk_uint8> Capture() {
        std::vector<zk_uint8> out(MapStateActManager::kSnapshotSize, 0xEE);
        EXPECT_TRUE(Acts().CaptureArea(kM1, out.data(), out.size()));
        return out;
    }
    const zk_uint8* Record(const std::vector<zk_uint8>& s, zk_size_t i) {
        return s.data() + MapStateActManager::kSnapshotRecordsAt + i * MapStateActManager::kObjectRecordSize;
    }
    // Every object back at its placement in state 0 with its lot forgotten.
    void Disturb() {
        for (AreaObject* o : {r.get(), a.get(), b.get(), c.get()}) {
            o->ctrl.state = 0;
            o->entity.SetMatrix(o->entity.GetLayoutPartRecord()->GetMatrix());
            o->Pack().Reset();
        }
    }

    static constexpr zk_int32 kFirstEventId = 10;
    // The image is declared before the data loaded from it, and so is destroyed after it.
    ZKTest::MsbImage image;
    MsbData msb{ZKKR::GetFallbackHeap()};
    MapEntityTable table;
    std::unique_ptr<AreaObject> r, a, b, c;
};

TEST_F(StateActAreaTest, ObjectsAreCapturedInListOrderWithTheirStateTransformIdentityAndItemWords) {
    Place();
    // A prefab instance whose part was never made stands for nothing.
    MapEntity prefab(nullptr, MapEntity::kKindPrefabOwner);
    PrefabOwnerComponent owner(PrefabLib::PfPrefabProject(), nullptr);
    prefab.AddComponent(&owner);
    // The prefab goes between a and b, so leaving it out must not shift the records of b and c or
    // cost them their place.
    table.entries.insert(table.entries.begin() + 3, &prefab);
    const std::vector<zk_uint8> s = Capture();
    // The prefab and its component are locals, so the list must be rid of them before the later
    // captures, and the component has to be detached because it is destroyed before the entity.
    table.entries.erase(table.entries.begin() + 3);
    prefab.RemoveComponent(&owner, false);
    ASSERT_EQ(Word(s.data(), 4), 4u) << "the empty slot and the empty prefab are left out";
    // r: not moved, so no transform; its event id and identity.
    EXPECT_EQ(Record(s, 0)[6], 60);
    EXPECT_EQ(Record(s, 0)[7], 1);
    // No transform flag: 10 * 4 = 40 exactly. The identity byte at 7 is separate from the event
    // id, which is stored here for b as well as for the identified objects.
    EXPECT_EQ(Word(Record(s, 0), 12), (10u << 2));
    EXPECT_EQ(Word(s.data(), MapStateActManager::kSnapshotFirstWordsAt), 500u);
    EXPECT_EQ(Word(s.data(), MapStateActManager::kSnapshotSecondWordsAt), 0x3u);
    // a: moved and turned a third of a turn about y, in 1/32 units from the block origin.
    const zk_uint8* ra = Record(s, 1);
    EXPECT_EQ(ra[6], 41);
    EXPECT_EQ(Word(ra, 12), (11u << 2) | MapStateActManager::kRecordTransformValid);
    EXPECT_EQ(static_cast<zk_int16>(ZKUT::LoadLittleEndian16(ra)), 128);
    EXPECT_EQ(static_cast<zk_int16>(ZKUT::LoadLittleEndian16(ra + 2)), 32);
    EXPECT_EQ(static_cast<zk_int16>(ZKUT::LoadLittleEndian16(ra + 4)), 64);
    EXPECT_EQ(ra[8], 0);
    EXPECT_EQ(static_cast<zk_int8>(ra[9]), 127);
    // The pi / 3 turn is 42 steps, stored as 84, with the low bit clear because the axis has no
    // negative z.
    EXPECT_EQ(ra[10], 42 << 1);
    EXPECT_EQ(Word(s.data(), MapStateActManager::kSnapshotFirstWordsAt + 4), 700u);
    EXPECT_EQ(Word(s.data(), MapStateActManager::kSnapshotSecondWordsAt + 4),
              0x5u | MapItemPackLink::kKeepBit | MapItemPackLink::kTakenBit);
    // b: no identity; c: kind 6 always stores state 10.
    EXPECT_EQ(Record(s, 2)[6], 3);
    EXPECT_EQ(Record(s, 2)[7], 0);
    // b has no item component, so its words are written as zero over the 0xEE filling.
    EXPECT_EQ(Word(s.data(), MapStateActManager::kSnapshotFirstWordsAt + 8), 0u);
    EXPECT_EQ(Record(s, 3)[6], MapStateActManager::kFixedState);

    // A marked state keeps the transform of an object that was not moved.
    b->ctrl.marked = true;
    EXPECT_EQ(Word(Record(Capture(), 2), 12) & MapStateActManager::kRecordTransformValid, 1u);
    // The block record keeps the identified objects only.
    ASSERT_TRUE(Acts().StoreSnapshot(kM1, s.data(), s.size()));
    // r, a and c are identified and b is not, which leaves three of the four objects.
    EXPECT_EQ(Word(Acts().FindBlockRecord(kM1), 4), 3u);
}

// The two stores keep different things. An unloading area goes whole into its snapshot, with all
// four objects, while a save folds it into a block record with the three identified ones.
TEST_F(StateActAreaTest, AnUnloadingAreaGoesToTheSnapshotDataAndASaveIntoTheBlockTable) {
    Place();
    MapSnapDataManager* snaps = maps.GetSnapDataManager();
    snaps->Touch(kM1);
    Acts().StoreArea(kM1);
    ASSERT_NE(snaps->GetObjectSnapshot(kM1), nullptr);
    EXPECT_EQ(Word(snaps->GetObjectSnapshot(kM1), 4), 4u);
    EXPECT_EQ(snaps->GetObjectSnapshot(kM1)[MapStateActManager::kSnapshotRecordsAt + 16 + 6], 41);
    const std::vector<zk_uint8> saved = Saved();
    EXPECT_EQ(static_cast<zk_int32>(Word(saved.data(), 4)), kM1);
    EXPECT_EQ(Word(saved.data(), 8), 3u);
    // The second entry starts after the stream's count, the record's header and one entry, at 4 +
    // 8 + 8 = 20. It is a's: event id 11, then state 41 four bytes on.
    EXPECT_EQ(Word(saved.data(), 4 + 8 + 8), 11u);
    EXPECT_EQ(saved[4 + 8 + 8 + 4], 41);
}

TEST_F(StateActAreaTest, AnObjectWithoutItsComponentsFailsTheCaptureAndNothingIsStored) {
    Place();
    // What is missing is the physics component; b and c have no item component either and are
    // captured. One such object fails the capture of the whole area, and StoreArea then leaves the
    // snapshot data as it was.
    AreaObject bare(msb.GetPart(4), 0, 1, AreaObject::kNoItem, false);
    table.entries.push_back(&bare.entity);
    MapSnapDataManager* snaps = maps.GetSnapDataManager();
    snaps->Touch(kM1);
    ASSERT_TRUE(snaps->StoreObjectSnapshot(kM1, Snapshot(kM1, {{true, 9, 1, 0, 0}}).data(),
                                           MapSnapDataManager::kObjectSnapshotSize));
    std::vector<zk_uint8> out(MapStateActManager::kSnapshotSize, 0);
    EXPECT_FALSE(Acts().CaptureArea(kM1, out.data(), out.size()));
    Acts().StoreArea(kM1);
    EXPECT_EQ(Word(snaps->GetObjectSnapshot(kM1), 4), 1u) << "the earlier snapshot stays";
}

// A snapshot is matched to the area by its number of objects, and record i belongs to object i. An
// object that is skipped must still use up its record, or those after it would read their
// neighbour's.
TEST_F(StateActAreaTest, ASnapshotOfOneRecordPerObjectRestoresEachFromItsOwnRecord) {
    Place();
    const std::vector<zk_uint8> s = Capture();
    const Matrix44 turned = a->entity.GetMatrix();
    Disturb();
    Acts().MarkForReset(kM1, 10);
    // Disturb forgot the lot, so it is given back here; the pack has to hold something for the
    // reset to be visible.
    r->Pack().Restore(500, 0x3);
    MapSnapDataManager* snaps = maps.GetSnapDataManager();
    snaps->Touch(kM1);
    ASSERT_TRUE(snaps->StoreObjectSnapshot(kM1, s.data(), s.size()));
    Acts().RestoreArea(kM1);

    // r is in the reset set: its items are reset and nothing of its record is taken.
    EXPECT_EQ(r->ctrl.state, 0);
    EXPECT_EQ(r->Pack().GetLotId(), 0);
    // The objects after it still read their own records.
    EXPECT_EQ(a->ctrl.state, 41);
    EXPECT_EQ(b->ctrl.state, 3);
    // c was in state 7 when captured, but its kind stores the fixed state, and that is what it
    // gets back.
    EXPECT_EQ(c->ctrl.state, MapStateActManager::kFixedState);
    for (zk_int32 i = 0; i < 4; ++i) {
        // The turn of 42 whole steps and the offsets in whole 1/32 units lose nothing in storage,
        // so the tolerance only has to cover float rounding.
        EXPECT_NEAR(a->entity.GetMatrix().row[i].x, turned.row[i].x, 1e-5f) << i;
        EXPECT_NEAR(a->entity.GetMatrix().row[i].y, turned.row[i].y, 1e-5f) << i;
        EXPECT_NEAR(a->entity.GetMatrix().row[i].z, turned.row[i].z, 1e-5f) << i;
    }
    EXPECT_EQ(a->Pack().GetLotId(), 700);
    EXPECT_EQ(a->Pack().GetSaveWord(), 0x5u | MapItemPackLink::kKeepBit | MapItemPackLink::kTakenBit);
    EXPECT_TRUE(a->Pack().IsTaken());
    const Matrix44 placed = b->entity.GetLayoutPartRecord()->GetMatrix();
    EXPECT_EQ(b->entity.GetMatrix().row[3].x, placed.row[3].x)
        << "an object whose record has no transform stays";
}

// The snapshot is preferred when its object count matches. Otherwise the block record is searched
// by event id, which does not depend on list order but brings back only states and item words.
TEST_F(StateActAreaTest, WithoutAMatchingSnapshotTheBlockRecordRestoresStatesAndItemsByEventId) {
    Place();
    AreaObject chameleon(msb.GetPart(4), MapStateActManager::kChameleonKind, 1);
    table.entries.push_back(&chameleon.entity);
    chameleon.ctrl.state = 30;
    const std::vector<zk_uint8> s = Capture();
    ASSERT_TRUE(Acts().StoreSnapshot(kM1, s.data(), s.size()));
    // The snapshot data manager's snapshot lists another number of objects: not used.
    MapSnapDataManager* snaps = maps.GetSnapDataManager();
    snaps->Touch(kM1);
    // One object against the area's five makes the counts differ. Its state 99 for event id 11
    // would turn up on a if the snapshot were used all the same.
    ASSERT_TRUE(snaps->StoreObjectSnapshot(kM1, Snapshot(kM1, {{true, 11, 99, 0, 0}}).data(), s.size()));
    Disturb();
    chameleon.ctrl.state = 0;
    Acts().RestoreArea(kM1);
    EXPECT_EQ(r->ctrl.state, 60);
    EXPECT_EQ(r->Pack().GetLotId(), 500);
    EXPECT_EQ(a->ctrl.state, 41);
    EXPECT_EQ(a->Pack().GetLotId(), 700);
    EXPECT_EQ(a->entity.GetMatrix().row[3].x, 11.0f) << "a block record keeps no transform";
    EXPECT_EQ(b->ctrl.state, 0) << "b has no event identity, so no entry";
    EXPECT_EQ(chameleon.ctrl.state, 0) << "chameleon objects are left alone";
}

// A record with a count of 0 is still a record for this block, so the restore has to get through
// without finding any entry. The reset set is applied apart from the entries, hence the items of r
// and a are reset while their states stay as Place left them.
TEST_F(StateActAreaTest, ABlockRecordWithNoEntriesRestoresNoStateButTheResetSetStillResetsItems) {
    Place();
    ASSERT_TRUE(Acts().StoreSnapshot(kM1, Snapshot(kM1, {}).data(), MapStateActManager::kSnapshotSize));
    Acts().MarkForReset(kM1, 10);
    Acts().MarkForReset(kM1, 11);
    Acts().RestoreArea(kM1);
    EXPECT_EQ(r->Pack().GetLotId(), 0);
    EXPECT_EQ(a->Pack().GetLotId(), 0);
    EXPECT_EQ(r->ctrl.state, 60);
    EXPECT_EQ(b->ctrl.state, 3);
    EXPECT_EQ(c->ctrl.state, 7);
}

// Marks are kept per block. Marking kM2 must not touch r, although r has the same event id 10 in
// kM1.
TEST_F(StateActAreaTest, AResetSetHoldsOnlyItsBlocksMarksAndGoesWithAReset) {
    Place();
    r->Pack().Restore(500, 0x3);
    Acts().MarkForReset(kM2, 10);
    Acts().MarkForReset(kM1, 0);
    EXPECT_TRUE(Acts().GetResetSet(kM1).IsEmpty()) << "no mark of this block; event id 0 names nothing";
    Acts().RestoreArea(kM1);
    EXPECT_EQ(r->Pack().GetLotId(), 500);

    Acts().MarkForReset(kM1, 10);
    // Marking the same object twice must be harmless.
    Acts().MarkForReset(kM1, 10);
    EXPECT_TRUE(Acts().GetResetSet(kM1).Contains(10));
    Acts().Reset();
    EXPECT_TRUE(Acts().GetResetSet(kM1).IsEmpty());
    EXPECT_TRUE(Acts().GetResetSet(kM2).IsEmpty());
    // With the marks gone there is nothing left to reset, and after the Reset there is no block
    // record either, so r keeps its lot.
    Acts().RestoreArea(kM1);
    EXPECT_EQ(r->Pack().GetLotId(), 500);
}

// The two boxes differ only in the taken bit. Both are lifted by 3 before the restore, and since a
// block record has no transform, only the special rule for an opened, untaken box can bring one of
// them back to height 0.
TEST_F(StateActAreaTest, AnOpenedBoxWhoseLotWasNotTakenIsPutBackWhenRestoredFromItsBlock) {
    AreaObject open(msb.GetPart(0), 1, 1, AreaObject::kTreasureBox);
    AreaObject taken(msb.GetPart(1), 1, 1, AreaObject::kTreasureBox);
    table.entries = {&open.entity, &taken.entity};
    open.ctrl.state = 50;
    open.Pack().Restore(700, 0x1);
    taken.ctrl.state = 50;
    taken.Pack().Restore(700, 0x1 | MapItemPackLink::kTakenBit);
    const std::vector<zk_uint8> s = Capture();
    ASSERT_TRUE(Acts().StoreSnapshot(kM1, s.data(), s.size()));
    for (AreaObject* o : {&open, &taken}) {
        Matrix44 moved = o->entity.GetMatrix();
        moved.row[3].y += 3.0f;
        o->entity.SetMatrix(moved);
    }
    Acts().RestoreArea(kM1);
    EXPECT_EQ(open.ctrl.state, 50);
    EXPECT_EQ(open.entity.GetMatrix().row[3].y, 0.0f) << "the untaken box is put back at its placement";
    EXPECT_EQ(taken.entity.GetMatrix().row[3].y, 3.0f);
}

// The record and the mark are both in place before the game becomes a guest, so as a host this
// restore would set a to 41 and reset r's items. The guest does neither.
TEST_F(StateActAreaTest, AGuestRestoresNothing) {
    Place();
    ASSERT_TRUE(Acts().StoreSnapshot(kM1, Capture().data(), MapStateActManager::kSnapshotSize));
    Disturb();
    Acts().MarkForReset(kM1, 10);
    r->Pack().Restore(500, 0x3);
    BecomeGuest();
    Acts().RestoreArea(kM1);
    EXPECT_EQ(a->ctrl.state, 0);
    EXPECT_EQ(r->Pack().GetLotId(), 500);
}

// A network record is 12 bytes: the state at 0, the offset from 4 and the transform flag at 10.
// The arguments 1, 2 mean first object and count, so they select a and b, with the empty slot not
// counted.
TEST_F(StateActAreaTest, NetworkRecordsCarryStateAndTransformAndRefuseWhatDoesNotFit) {
    Place();
    std::vector<zk_uint8> net(4 * MapStateActManager::kNetRecordSize, 0xEE);
    EXPECT_EQ(Acts().CaptureAreaForNet(kM1, net.data(), net.size(), 1, 2), 2);
    EXPECT_EQ(net[0], 41);
    EXPECT_EQ(static_cast<zk_int16>(ZKUT::LoadLittleEndian16(net.data() + 4)), 128);
    EXPECT_EQ(net[10], 1);
    EXPECT_EQ(net[11], 0);
    EXPECT_EQ(net[12], 3);
    EXPECT_EQ(net[22], 0);
    // As many as the buffer holds, and none past the last object.
    EXPECT_EQ(Acts().CaptureAreaForNet(kM1, net.data(), 2 * MapStateActManager::kNetRecordSize - 1, 0, 4), 1);
    EXPECT_EQ(Acts().CaptureAreaForNet(kM1, net.data(), net.size(), 3, 4), 1);

    const Matrix44 turned = a->entity.GetMatrix();
    // The two calls above wrote other objects into the buffer, so a and b have to be captured
    // again before the records are applied.
    ASSERT_EQ(Acts().CaptureAreaForNet(kM1, net.data(), net.size(), 1, 2), 2);
    Disturb();
    struct Refused {
        const char* what;
        zk_size_t size;
        zk_int32 first, count;
    };
    // Applying is all or nothing: a short buffer fails the call, where capturing would just return
    // fewer records. a must still be in state 0 after each refusal.
    const Refused refused[] = {{"more records than bytes", 2 * MapStateActManager::kNetRecordSize - 1, 1, 2},
                               {"a negative first", net.size(), -1, 2},
                               {"a negative count", net.size(), 1, -1},
                               {"above 1024 objects", net.size(), 1, 1025}};
    for (const Refused& c : refused) {
        EXPECT_FALSE(Acts().ApplyAreaFromNet(kM1, net.data(), c.size, c.first, c.count)) << c.what;
        EXPECT_EQ(a->ctrl.state, 0) << c.what;
    }
    ASSERT_TRUE(Acts().ApplyAreaFromNet(kM1, net.data(), net.size(), 1, 2));
    EXPECT_EQ(a->ctrl.state, 41);
    EXPECT_EQ(b->ctrl.state, 3);
    // This element of the first row is nonzero only through the turn about y, so it shows that the
    // rotation came across and not just the position.
    EXPECT_NEAR(a->entity.GetMatrix().row[0].z, turned.row[0].z, 1e-5f);
    EXPECT_EQ(a->entity.GetMatrix().row[3].x, 12.0f);
    // The area is one step short of ready, so both directions have to decline: a capture gives no
    // records and an apply fails.
    area.buildStep = 11;
    EXPECT_EQ(Acts().CaptureAreaForNet(kM1, net.data(), net.size(), 0, 4), 0);
    EXPECT_FALSE(Acts().ApplyAreaFromNet(kM1, net.data(), net.size(), 1, 2));
}

// Both conditions are needed. The identity byte is signed, so -1 does not count even though its
// bits are 0xFF, and a part entry made by default has no event id to offer.
TEST_F(StateActAreaTest, AnObjectHasAnEventIdentityWithAnEventIdAndAPositiveIdentityByte) {
    struct Case {
        zk_int32 part;
        zk_int8 identity;
        bool expected;
    };
    const Case cases[] = {{0, 1, true}, {0, 0, false}, {0, -1, false}, {-1, 1, false}};
    for (const Case& c : cases) {
        AreaObject o(c.part >= 0 ? msb.GetPart(c.part) : MsbPartEntry(), 0, c.identity);
        EXPECT_EQ(MapStateActManager::HasEventIdentity(&o.entity), c.expected)
            << int(c.identity) << " " << c.part;
    }
    EXPECT_FALSE(MapStateActManager::HasEventIdentity(nullptr));
}

// The change list of the frame as a gimmick replays it.
StateActManager* g_replayManager = nullptr;
// The query is set as a plain function pointer, which cannot carry a test's own data, so the
// manager is handed over through the global.
StateActManager* ReplayManager() {
    return g_replayManager;
}

// Each recorded state is compared with the one before it, starting from the state passed in. From
// 10, the changes 50, 50, 51, 10 are heard as 50, 51, 10, and the last one is returned for use as
// the start of the next replay. The 60 belongs to a component that is not this entity's and is
// passed over.
TEST(MapStateActReplayTest, EveryStateOfTheObjectThatDiffersFromTheOneBeforeIsReplayedInOrder) {
    StateActTest::World world;
    g_replayManager = world.manager.get();
    MapObjStateActComponent::SetManagerQuery(&ReplayManager);
    MapEntity entity;
    MapObjStateActComponent stateAct;
    MapObjStateActComponent other;
    entity.AddComponent(&stateAct);
    for (zk_uint8 state : {50, 50, 51}) world.manager->RecordChange(&stateAct, state);
    world.manager->RecordChange(&other, 60);
    world.manager->RecordChange(&stateAct, 10);
    std::vector<zk_uint8> heard;
    auto record = [](void* context, zk_uint8 state) {
        static_cast<std::vector<zk_uint8>*>(context)->push_back(state);
    };
    EXPECT_EQ(MapStateActManager::ReplayChanges(&entity, 10, record, &heard), 10);
    EXPECT_EQ(heard, (std::vector<zk_uint8>{50, 51, 10}));
    heard.clear();
    // Starting from 51 gives the same calls, since the first change, 50, differs from 51 too. The
    // replay did not use up the list.
    EXPECT_EQ(MapStateActManager::ReplayChanges(&entity, 51, record, &heard), 10);
    EXPECT_EQ(heard, (std::vector<zk_uint8>{50, 51, 10}));
    world.manager->ClearChanges();
    // With no changes nothing is called and the state passed in comes back, so the caller's state
    // is kept over an idle frame.
    EXPECT_EQ(MapStateActManager::ReplayChanges(&entity, 7, record, &heard), 7);
    // The component is destroyed before the entity it is attached to, and the world ends with this
    // test, so both the link and the manager query are undone here.
    entity.RemoveComponent(&stateAct, false);
    MapObjStateActComponent::SetManagerQuery(nullptr);
    g_replayManager = nullptr;
}

}  // namespace MapStateActManagerTest
