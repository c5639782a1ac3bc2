// The player watcher: the status items it marks as the map, the area, the transform and the event
// byte change (each once per change), the slot key and slot set its listeners hear, the local
// death it reports once, and its bounded listener list; and the place record's conversions.
#include "Title/Source/Network/Session/NetPlayerWatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "Title/Source/Network/Session/NetAreaEventLisnter.h"
#include "Title/Source/Network/Session/NetPlaceRecord.h"
#include "Title/Source/Network/Session/NetSummonSlots.h"

namespace NetPlayerWatcherTest {

// The game as the test sets it, and the status items marked, in order.
class FakeGame : public INetPlayerWatcherGame {
public:
    // Both outputs are written even when the result is false, so a watcher that skipped the result
    // would pick up the new map id. The first test relies on this when it sets map 7 with no
    // entity.
    bool ReadFollowedEntity(zk_int32& outMap, zk_int32& outArea) override {
        outMap = mapId;
        outArea = areaId;
        return hasEntity;
    }
    // One area at most has a record. The record pointer is just the address of recordKey: the
    // tests compare it only with nullptr, so its contents do not matter.
    bool FindAreaRecord(zk_int32 area, zk_uint8& slotKey, const void*& record) override {
        if (area != recordArea) return false;
        slotKey = recordKey;
        record = &recordKey;
        return true;
    }
    zk_int32 GetAffiliation() override { return affiliation; }
    // An event id of 0 stands for no current event.
    bool GetCurrentEventId(zk_int32& id) override {
        id = eventId;
        return eventId != 0;
    }
    bool ReadLocalCharacter(Matrix44& outWorld, bool& outAlive) override {
        outWorld = world;
        outAlive = alive;
        return hasCharacter;
    }
    bool ReadEventByte(zk_uint8& value) override {
        value = eventByte;
        return hasEventManager;
    }
    void NotifyLocalDeath() override { ++deaths; }
    void MarkPlayerStatusChanged(zk_int32 item) override { marks.push_back(item); }

    bool hasEntity = true;
    // The map differs from the watcher's start value of -1 while the area equals it, so a first
    // update marks item 0 and not item 2.
    zk_int32 mapId = 0x0A020000;
    zk_int32 areaId = -1;
    zk_int32 recordArea = -1;
    zk_uint8 recordKey = 0;
    zk_int32 affiliation = 0;
    zk_int32 eventId = 0;
    bool hasCharacter = false;
    bool alive = true;
    Matrix44 world = Matrix44::Identity();
    bool hasEventManager = false;
    zk_uint8 eventByte = 0;
    zk_int32 deaths = 0;
    std::vector<zk_int32> marks;
};

class RecordingListener : public NetAreaEventLisnter {
public:
    void OnAreaSlotKeyChanged(zk_uint32 oldKey, zk_uint32 newKey) override {
        // Keys are cast to signed so that both lists can share one pair type.
        keys.emplace_back(static_cast<zk_int32>(oldKey), static_cast<zk_int32>(newKey));
    }
    void OnSlotSetChanged(zk_int32 oldSet, zk_int32 newSet) override { sets.emplace_back(oldSet, newSet); }
    std::vector<std::pair<zk_int32, zk_int32>> keys, sets;
};

class NetPlayerWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game is a global hook, so the previous one is kept and put back in TearDown. The
        // watcher member is built before SetUp runs, which means its constructor does not see the
        // fake.
        m_previous = NetGetPlayerWatcherGame();
        NetSetPlayerWatcherGame(&game);
    }
    void TearDown() override { NetSetPlayerWatcherGame(m_previous); }
    // The marks of one update.
    std::vector<zk_int32> Step() {
        // Without the clear, a step would also return the marks of earlier updates, and the checks
        // for an empty list would fail.
        game.marks.clear();
        watcher.Update();
        return game.marks;
    }

    FakeGame game;
    NetPlayerWatcher watcher;

private:
    INetPlayerWatcherGame* m_previous = nullptr;
};

using Marks = std::vector<zk_int32>;

TEST_F(NetPlayerWatcherTest, TheMapAndTheAreaAreMarkedOncePerChange) {
    EXPECT_EQ(watcher.GetMapId(), -1);
    EXPECT_EQ(Step(), Marks{0});
    EXPECT_EQ(watcher.GetMapId(), 0x0A020000);
    EXPECT_EQ(Step(), Marks{}) << "the same map is not marked again";
    game.areaId = 4;
    EXPECT_EQ(Step(), Marks{2});
    EXPECT_EQ(Step(), Marks{});
    game.mapId = 0x0A010000;
    game.areaId = 0;
    // Both values change in one update, and the marks come in a fixed order, the map before the
    // area.
    EXPECT_EQ(Step(), (Marks{0, 2}));
    EXPECT_EQ(watcher.GetLastAreaId(), 0);

    // Suppressed once: the area reads as none for one update.
    watcher.SuppressAreaOnce();
    // One suppression gives two marks: the area goes from 0 to -1 here, and from -1 back to 0 on
    // the next update. The last area id stays 0 throughout, and area 0 counts as an area where -1
    // does not.
    EXPECT_EQ(Step(), Marks{2});
    EXPECT_EQ(watcher.GetAreaId(), -1);
    EXPECT_EQ(watcher.GetLastAreaId(), 0);
    EXPECT_FALSE(watcher.HasAreaOrSpecialEvent());
    EXPECT_EQ(Step(), Marks{2});
    EXPECT_EQ(watcher.GetAreaId(), 0);
    EXPECT_TRUE(watcher.HasAreaOrSpecialEvent());

    // Without the followed entity nothing of the place changes.
    game.hasEntity = false;
    // The fake still writes 7 to the output but returns false, so the watcher must keep the map it
    // had.
    game.mapId = 7;
    EXPECT_EQ(Step(), Marks{});
    EXPECT_EQ(watcher.GetMapId(), 0x0A010000);
}

TEST_F(NetPlayerWatcherTest, TheTransformAndTheEventByteAreMarkedWhenTheyChange) {
    game.hasCharacter = true;
    EXPECT_EQ(Step(), Marks{0}) << "the identity matrix is the start value";
    game.world.row[3] = Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    // A single change of the matrix marks two items, 3 and 4, even though only the position row
    // moved.
    EXPECT_EQ(Step(), (Marks{3, 4}));
    EXPECT_EQ(watcher.GetTransform().row[3].y, 2.0f);
    EXPECT_EQ(Step(), Marks{});
    game.hasCharacter = false;
    // Losing the character is itself a change, from the moved matrix back to the identity, so it
    // is marked like a move.
    EXPECT_EQ(Step(), (Marks{3, 4})) << "without a character the transform is the identity again";

    game.hasEventManager = true;
    game.eventByte = 5;
    EXPECT_EQ(Step(), Marks{11});
    EXPECT_EQ(Step(), Marks{});
    game.eventByte = 0;
    // Going back to 0 is marked as well: the check is against the last value, not against zero.
    EXPECT_EQ(Step(), Marks{11});
    game.hasEventManager = false;
    game.eventByte = 9;
    // The fake writes 9 but reports no event manager, so the byte is not taken and item 11 is not
    // marked.
    EXPECT_EQ(Step(), Marks{});
}

TEST_F(NetPlayerWatcherTest, ListenersHearTheSlotKeyAndTheSelectedSet) {
    RecordingListener first, second;
    watcher.AddAreaListener(&first);
    watcher.AddAreaListener(&second);
    game.areaId = 3;
    game.recordArea = 3;
    game.recordKey = 2;  // set 3
    watcher.Update();
    // The old values in the first call show where the watcher starts: slot key 0 and slot set 14.
    EXPECT_EQ(first.keys, (std::vector<std::pair<zk_int32, zk_int32>>{{0, 2}}));
    EXPECT_EQ(first.sets, (std::vector<std::pair<zk_int32, zk_int32>>{{14, 3}}));
    EXPECT_EQ(second.sets, first.sets);
    EXPECT_NE(watcher.GetAreaRecord(), nullptr);
    game.affiliation = 8;  // set 2
    watcher.Update();
    // The affiliation alone moves the set from 3 to 2. The key is still 2, so the key callback is
    // not called again and its list stays at one entry.
    EXPECT_EQ(first.sets.back(), (std::pair<zk_int32, zk_int32>{3, 2}));
    EXPECT_EQ(first.keys.size(), 1u);

    // Area 0 has no record: the key stays and the record goes.
    game.areaId = 0;
    watcher.Update();
    EXPECT_EQ(watcher.GetAreaSlotKey(), 2u);
    EXPECT_EQ(watcher.GetAreaRecord(), nullptr);
    // The event of sets 7 and 8 selects set 7 for affiliation 8 whatever the key.
    game.eventId = NetSummonSlots::kSlotSetEventId;
    watcher.Update();
    // The key kept from area 3 is still 2, so the set does not move when the event starts. No
    // callback follows either: the first listener still has two set changes at the end.
    EXPECT_EQ(watcher.GetSlotSet(), 2) << "the key-2 rows come first";
    game.recordArea = 0;  // not looked up: only areas above 0 have records
    game.recordKey = 7;
    watcher.Update();
    EXPECT_TRUE(watcher.IsSpecialEvent());
    // Had area 0 been looked up, the fake would have matched it and the key would now be 7.
    EXPECT_EQ(watcher.GetAreaSlotKey(), 2u);

    watcher.RemoveAreaListener(&first);
    game.affiliation = 0;
    watcher.Update();
    EXPECT_EQ(first.sets.size(), 2u);
    // With affiliation 0 and key 2 the set returns to 3. Only the listener still registered hears
    // it, while the removed one stays at its two earlier changes.
    EXPECT_EQ(second.sets.back(), (std::pair<zk_int32, zk_int32>{2, 3}));
}

TEST_F(NetPlayerWatcherTest, TheListenerListHoldsSixteenAndRemovalKeepsTheOrder) {
    RecordingListener listeners[17];
    for (RecordingListener& listener : listeners) watcher.AddAreaListener(&listener);
    // The seventeenth add is dropped without replacing an earlier listener.
    EXPECT_EQ(watcher.CountAreaListeners(), 16);
    game.areaId = 1;
    game.recordArea = 1;
    game.recordKey = 5;
    watcher.Update();
    EXPECT_TRUE(listeners[16].keys.empty()) << "the seventeenth was not registered";
    EXPECT_EQ(listeners[15].keys.size(), 1u);

    watcher.RemoveAreaListener(&listeners[3]);
    watcher.RemoveAreaListener(&listeners[16]);
    // The count falls by one for two removals, because listener 16 was never in the list and
    // removing it changes nothing.
    EXPECT_EQ(watcher.CountAreaListeners(), 15);
    // The removal freed a place, so the listener refused before is now accepted.
    watcher.AddAreaListener(&listeners[16]);
    game.recordKey = 1;
    watcher.Update();
    // The key went from 0 to 5 and then to 1. Listener 3 heard only the first change, listener 4
    // both, and listener 16 only the second.
    EXPECT_EQ(listeners[3].keys.size(), 1u);
    EXPECT_EQ(listeners[4].keys.size(), 2u);
    EXPECT_EQ(listeners[16].keys.size(), 1u);
}

TEST_F(NetPlayerWatcherTest, TheLocalDeathIsReportedOnceAfterTheCharacterWasAlive) {
    watcher.Update();
    EXPECT_FALSE(watcher.IsLocalAlive());
    game.hasCharacter = true;
    game.alive = false;
    watcher.Update();
    // A death is a step from alive to dead. A character that is dead when first seen makes no such
    // step.
    EXPECT_EQ(game.deaths, 0) << "never seen alive";
    game.alive = true;
    watcher.Update();
    EXPECT_TRUE(watcher.IsLocalAlive());
    game.alive = false;
    watcher.Update();
    // The second update sees the same dead character, and the count must stay at 1.
    watcher.Update();
    EXPECT_EQ(game.deaths, 1);
    EXPECT_FALSE(watcher.IsLocalAlive());
    // The death check runs without the followed entity too.
    game.hasEntity = false;
    // Coming back to life arms the report again, so the next death raises the count to 2.
    game.alive = true;
    watcher.Update();
    game.alive = false;
    watcher.Update();
    EXPECT_EQ(game.deaths, 2);
}

TEST(NetPlaceRecord, TheYawIsTheSignedHeadingAboutTheVerticalAxis) {
    constexpr zk_float32 kPi = 3.14159265f;
    const Vector4 position{1.5f, -2.0f, 8.25f, 1.0f};
    // Quaternions are given as x, y, z, w, so {0, 0, 0, 1} is no rotation.
    EXPECT_EQ(NetPlaceRecord::FromRotation(position, Vector4{0, 0, 0, 1}).yaw, 0.0f);
    EXPECT_FLOAT_EQ(NetPlaceRecord::FromRotation(position, Vector4{0, 1, 0, 0}).yaw, kPi) << "a half turn is +π";
    EXPECT_FLOAT_EQ(NetPlaceRecord::FromRotation(position, Vector4{0, 0, 1, 0}).yaw, kPi)
        << "a half turn about Z also sends X backwards";
    Matrix44 halfTurn;
    MatrixRotationY(&halfTurn, kPi);
    // The sine of the rounded kPi need not be exactly 0, so the yaw from a matrix is compared with
    // a tolerance.
    EXPECT_NEAR(NetPlaceRecord::FromMatrix(halfTurn).yaw, kPi, 1e-5f);

    // The angles take both signs and come near the half turn on either side. A yaw counted from 0
    // to 2π would fail here, since -1.2 would read as about 5.08.
    for (const zk_float32 angle : {1.2f, -1.2f, 0.3f, -2.9f, 3.0f}) {
        Matrix44 world;
        MatrixRotationY(&world, angle);
        world.row[3] = position;
        const NetPlaceRecord place = NetPlaceRecord::FromMatrix(world);
        EXPECT_NEAR(place.yaw, angle, 1e-5f) << angle;
        EXPECT_EQ(place.x, 1.5f);
        EXPECT_EQ(place.y, -2.0f);
        EXPECT_EQ(place.z, 8.25f);
        // A quaternion holds half the angle: for 1.2 its y is sin 0.6 and its w is cos 0.6.
        const Vector4 q{0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2)};
        EXPECT_NEAR(NetPlaceRecord::FromRotation(position, q).yaw, angle, 1e-5f) << angle;

        Matrix44 back;
        // The matrix is a pure turn about Y, so the position and the yaw are enough to rebuild
        // every row.
        PlaceToMatrix(place, &back);
        for (zk_int32 r = 0; r < 3; ++r) {
            EXPECT_NEAR(back.row[r].x, world.row[r].x, 1e-5f) << angle << " row " << r;
            EXPECT_NEAR(back.row[r].y, world.row[r].y, 1e-5f) << angle << " row " << r;
            EXPECT_NEAR(back.row[r].z, world.row[r].z, 1e-5f) << angle << " row " << r;
        }
        EXPECT_EQ(back.row[3].x, 1.5f);
        EXPECT_EQ(back.row[3].w, 1.0f);
        EXPECT_TRUE(place.IsFinite());
    }
    NetPlaceRecord received;
    received.yaw = std::nanf("");
    EXPECT_FALSE(received.IsFinite());
    // The yaw is made finite again so that the next refusal can come only from y.
    received.yaw = 0.0f;
    received.y = -INFINITY;
    EXPECT_FALSE(received.IsFinite());
}

}  // namespace NetPlayerWatcherTest
