/*
 * Checks how a map object takes hits and breaks. A control reads durability and flags from raw
 * parameter rows, keeps the running durability in a MapObjStatus, and reports to the outside
 * through one globally installed services object. The fixture installs a recording fake there, so
 * a test drives the control and then reads the status and the recorded events, log entries, sounds
 * and noises. Setup has to succeed before hits count. The object's graph works in both directions:
 * it is told of hits, and its own broken state can break or restore the object. Later tests run
 * the default services, the physics answer and the rider notifications without the fake.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Game/Map/Object/MapObjStateActTestSupport.h"
#include "Title/Game/StateAct/StateActTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Object/MapObjCollideReaction.h"
#include "Title/Source/Game/Map/Object/MapObjBreakCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjReactionCommon.h"
#include "Title/Source/Game/Map/Object/MapObjTouchCtrl.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Game/Map/Object/MapObjReactionTestSupport.h"

namespace {

// Records what the control reaches and answers from its fields.
class BreakServicesFake : public MapObjBreakServices {
public:
    // One event sent to the object's graph. The arguments are kept as plain bytes because their
    // layout depends on the event id; a test copies them into the matching payload type.
    struct Event {
        zk_int32 id = 0;
        bool positional = false;
        Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
        zk_float32 scale = 0.0f;
        std::vector<zk_uint8> arguments;
    };
    struct Noise {
        Vector4 position;
        zk_int32 type;
        zk_float32 range;
    };

    bool HasStateAct(MapEntity*) override { return hasStateAct; }
    bool IsGraphBroken(MapEntity*) override { return graphBroken; }
    // The argument bytes are copied so that tests can decode them after the control's call has
    // returned.
    void RunPrefabEvent(MapEntity*, zk_int32 eventId, const void* arguments, zk_size_t size) override {
        Event event;
        event.id = eventId;
        event.arguments.assign(static_cast<const zk_uint8*>(arguments), static_cast<const zk_uint8*>(arguments) + size);
        events.push_back(event);
    }
    void RunPrefabEventAt(MapEntity* entity, const Vector4& position, zk_float32 scale, const void* arguments,
                          zk_size_t size) override {
        // Records a plain hit event first, then marks the entry just pushed as positional. The
        // calls on back() rely on that push having happened.
        RunPrefabEvent(entity, kEventHit, arguments, size);
        events.back().positional = true;
        events.back().position = position;
        events.back().scale = scale;
    }
    void AppendMapObjHit(const MapObjHitLogEntry& entry) override { hits.push_back(entry); }
    bool CanPlayBreakEffects() override { return canPlay; }
    void PlayObjectSound(MapEntity*, zk_int32 soundNumber, const Vector4& position) override {
        sounds.push_back(soundNumber);
        soundPositions.push_back(position);
    }
    void PostNoise(MapEntity*, const Vector4& position, zk_int32 type, zk_float32 range) override {
        noises.push_back({position, type, range});
    }
    bool GetDummyPolyPosition(MapEntity*, zk_int32 dummyPoly, Vector4* out) override {
        // On failure the output stays untouched and the number asked for is not recorded, so
        // lastDummyPoly shows successful lookups only.
        if (!hasDummyPoly) return false;
        lastDummyPoly = dummyPoly;
        *out = dummyPolyPosition;
        return true;
    }
    const zk_uint8* FindObjectParamRow(MapEntity*) override { return objectRow; }
    const zk_uint8* FindAreaParamRow(MapEntity*) override { return areaRow; }
    void Touch(MapEntity*) override { ++touches; }

    // The payload of a hit event.
    static MapObjBreakHitPayload HitPayload(const Event& event) {
        MapObjBreakHitPayload payload;
        EXPECT_EQ(event.arguments.size(), sizeof(payload));
        // A byte vector promises nothing about the payload's alignment, so the bytes are copied
        // into a real payload rather than cast.
        std::memcpy(&payload, event.arguments.data(), sizeof(payload));
        return payload;
    }

    // The defaults describe an intact object with a graph, in a game able to play effects, but
    // with no dummy polygon and no parameter rows. A test changes just what it is about.
    bool hasStateAct = true;
    bool graphBroken = false;
    bool canPlay = true;
    bool hasDummyPoly = false;
    Vector4 dummyPolyPosition{7.0f, 8.0f, 9.0f, 1.0f};
    zk_int32 lastDummyPoly = 0;
    // Null means the row does not exist. Otherwise the pointer refers to a test's local array,
    // which must outlive the calls that read it.
    const zk_uint8* objectRow = nullptr;
    const zk_uint8* areaRow = nullptr;
    std::vector<Event> events;
    std::vector<MapObjHitLogEntry> hits;
    std::vector<zk_int32> sounds;
    std::vector<Vector4> soundPositions;
    std::vector<Noise> noises;
    zk_int32 touches = 0;
};

// An object with an instance type row of the durability and an instance row of the flag byte.
class BreakCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { SetMapObjBreakServices(&services); }
    // The global pointer refers to a member of this fixture, so it is cleared before the fixture
    // goes away.
    void TearDown() override { SetMapObjBreakServices(nullptr); }

    // Writes the durability low byte first at offsets 4 and 5, so -3 (0xFFFD) becomes FD, FF. The
    // flag byte goes to offset 28. Controls refer to these arrays instead of copying them, so a
    // call after Setup changes what a later reset reads.
    void SetRows(zk_int16 durability, zk_uint8 instanceFlags = 0) {
        typeRow[4] = static_cast<zk_uint8>(durability & 0xFF);
        typeRow[5] = static_cast<zk_uint8>((durability >> 8) & 0xFF);
        instanceRow[28] = instanceFlags;
    }
    template <class Ctrl = MapObjNormalBreakCtrl>
    Ctrl Make() {
        // Controls made here share the fixture's entity and status. A test that needs a second,
        // unbroken object passes a MapObjStatus of its own.
        return Ctrl(&entity, {typeRow, sizeof(typeRow)}, &status, {instanceRow, sizeof(instanceRow)});
    }
    // The status is a parameter so that null can be tried too. A control returned from here has to
    // be given back with DestroyMapObjBreakCtrl.
    AbstractMapObjBreakCtrl* Create(MapObjStatus* on) {
        return CreateMapObjBreakCtrl(nullptr, &entity, {typeRow, sizeof(typeRow)}, on, {instanceRow, sizeof(instanceRow)});
    }
    static MapObjBreakDamage Hit(zk_uint32 amount, zk_uint8 damageFlags = 0) {
        MapObjBreakDamage damage;
        damage.amount = amount;
        damage.damageFlags = damageFlags;
        return damage;
    }

    BreakServicesFake services;
    MapEntity entity;
    MapObjStatus status;
    zk_uint8 typeRow[40] = {};
    zk_uint8 instanceRow[40] = {};
    MapObjBreakAttack attack;
};

TEST_F(BreakCtrlTest, SetupTakesTheRowDurabilityAndOneWhenItIsNotPositive) {
    const struct {
        zk_int16 row;
        zk_int32 expected;
    } cases[] = {{5, 5}, {1, 1}, {0, 1}, {-3, 1}};
    for (const auto& c : cases) {
        SetRows(c.row);
        // Setup works once per control, so each case gets a new one. The shared status is simply
        // overwritten by the next Setup.
        MapObjNormalBreakCtrl ctrl = Make();
        EXPECT_TRUE(ctrl.Setup());
        EXPECT_FALSE(ctrl.Setup());
        EXPECT_EQ(status.maxDurability, c.expected) << c.row;
        EXPECT_EQ(status.currentDurability, c.expected) << c.row;
    }
    // Without an entity nothing is set up; a graph already broken starts the object broken.
    MapObjNormalBreakCtrl orphan(nullptr, {typeRow, sizeof(typeRow)}, &status, {instanceRow, sizeof(instanceRow)});
    EXPECT_FALSE(orphan.Setup());
    // The graph is asked during Setup, so a graph that is already broken leaves the object broken
    // before any hit or update.
    services.graphBroken = true;
    MapObjNormalBreakCtrl ctrl = Make();
    ASSERT_TRUE(ctrl.Setup());
    EXPECT_TRUE(ctrl.IsBroken());
}

TEST_F(BreakCtrlTest, RowsTooShortForTheirFieldsReadAsAbsent) {
    SetRows(9, AbstractMapObjBreakCtrl::kOnlyForcedBit);
    // The durability fills bytes 4 and 5 and needs six bytes, but the row has five, so it falls
    // back to 1 instead of 9. The instance row ends just before byte 28, so its only-forced bit
    // goes unseen; otherwise the unforced hit below would be refused.
    MapObjNormalBreakCtrl ctrl(&entity, {typeRow, 5}, &status, {instanceRow, 28});
    ASSERT_TRUE(ctrl.Setup());
    EXPECT_EQ(status.maxDurability, 1);
    EXPECT_TRUE(ctrl.Damage(GameEntityHandle(), Hit(1), attack));
}

TEST_F(BreakCtrlTest, AHitEqualToTheDurabilityIsLethalAndOneLessIsNot) {
    SetRows(10);
    MapObjNormalBreakCtrl ctrl = Make();
    ASSERT_TRUE(ctrl.Setup());
    // 10 minus 9 leaves 1, and the next hit of 1 equals what is left and breaks the object. Damage
    // returns whether the hit was lethal.
    EXPECT_FALSE(ctrl.Damage(GameEntityHandle(), Hit(9), attack));
    EXPECT_EQ(status.currentDurability, 1);
    EXPECT_EQ(services.touches, 0);
    EXPECT_TRUE(ctrl.Damage(GameEntityHandle(), Hit(1), attack));
    EXPECT_TRUE(ctrl.IsBroken());
    EXPECT_EQ(services.touches, 1);
    // A broken object takes no further hit.
    EXPECT_FALSE(ctrl.Damage(GameEntityHandle(), Hit(100), attack));
    // Two events for three hits: the one on the broken object is dropped before the graph hears of
    // it.
    EXPECT_EQ(services.events.size(), 2u);
}

TEST_F(BreakCtrlTest, TheLethalBitBreaksWhateverTheAmount) {
    SetRows(10);
    MapObjNormalBreakCtrl ctrl = Make();
    ASSERT_TRUE(ctrl.Setup());
    attack.hasPosition = 1;
    attack.position = Vector4(1.0f, 2.0f, 3.0f, 1.0f);
    // The amount is 0 against a durability of 10, so the break can come only from the flag. Being
    // lethal, the hit also stores its position.
    EXPECT_TRUE(ctrl.Damage(GameEntityHandle(), Hit(0, MapObjBreakResult::kLethal), attack));
    EXPECT_TRUE(ctrl.IsBroken());
    Vector4 at;
    ASSERT_TRUE(ctrl.GetLastHitPosition(&at));
    EXPECT_EQ(at.y, 2.0f);
}

TEST_F(BreakCtrlTest, ANonLethalHitCarriesNoPositionAndRaisesEvent3001) {
    SetRows(10);
    MapObjNormalBreakCtrl ctrl = Make();
    ASSERT_TRUE(ctrl.Setup());
    // The attack claims a position, yet a hit that does not break the object must neither store it
    // nor use the positional event.
    attack.hasPosition = 1;
    ASSERT_FALSE(ctrl.Damage(GameEntityHandle(), Hit(3), attack));
    Vector4 at;
    EXPECT_FALSE(ctrl.GetLastHitPosition(&at));
    ASSERT_EQ(services.events.size(), 1u);
    EXPECT_EQ(services.events[0].id, MapObjBreakServices::kEventHit);
    EXPECT_FALSE(services.events[0].positional);
    // The lethal one is handed to the graph with its position and the event scale.
    ctrl.eventScale = 2.5f;
    attack.position = Vector4(4.0f, 5.0f, 6.0f, 1.0f);
    // The first hit left 10 - 3 = 7, so this one is exactly lethal and takes the positional path.
    ASSERT_TRUE(ctrl.Damage(GameEntityHandle(), Hit(7), attack));
    ASSERT_EQ(services.events.size(), 2u);
    EXPECT_TRUE(services.events[1].positional);
    EXPECT_EQ(services.events[1].position.x, 4.0f);
    EXPECT_EQ(services.events[1].scale, 2.5f);
}

// Keeps the ratio OnDamaged receives.
class RatioRecorder : public MapObjNormalBreakCtrl {
public:
    using MapObjNormalBreakCtrl::MapObjNormalBreakCtrl;
    void OnDamaged(zk_float32 ratioBefore, const MapObjBreakResult& result, const MapObjBreakAttack& attack) override {
        ratios.push_back(ratioBefore);
        // Forwarding to the base keeps the graph event coming; without it the test would have no
        // payload to decode.
        MapObjNormalBreakCtrl::OnDamaged(ratioBefore, result, attack);
    }
    std::vector<zk_float32> ratios;
};

TEST_F(BreakCtrlTest, OnDamagedGetsTheRatioBeforeTheHitAndTheGraphTheRatioAfter) {
    SetRows(8);
    RatioRecorder ctrl(&entity, {typeRow, sizeof(typeRow)}, &status, {instanceRow, sizeof(instanceRow)});
    ASSERT_TRUE(ctrl.Setup());
    // 0xFC sets six bits above the lowest two, and 0x7F below sets seven more: together the 13
    // attribute bytes, each expected to be 1. None of them is the lethal bit, so the object stays
    // whole.
    MapObjBreakDamage damage = Hit(2, 0xFC);
    damage.attributeFlags = 0x7F;
    damage.graphValue = 9;
    ctrl.Damage(GameEntityHandle(), damage, attack);
    ASSERT_EQ(ctrl.ratios.size(), 1u);
    EXPECT_FLOAT_EQ(ctrl.ratios[0], 1.0f);
    const MapObjBreakHitPayload payload = BreakServicesFake::HitPayload(services.events.at(0));
    // A hit of 2 on a durability of 8 leaves 6, and 6 / 8 is 0.75. The ratio before the hit is 8 /
    // 8.
    EXPECT_FLOAT_EQ(payload.ratio, 0.75f);
    EXPECT_FLOAT_EQ(payload.ratioBefore, 1.0f);
    EXPECT_EQ(payload.broken, 0);
    for (zk_uint8 bit : payload.attributes) EXPECT_EQ(bit, 1);
    EXPECT_EQ(payload.graphValue, 9.0f);
}

TEST_F(BreakCtrlTest, AProtectedObjectHearsHitsButKeepsItsDurability) {
    SetRows(5);
    MapObjNormalBreakCtrl ctrl = Make();
    ASSERT_TRUE(ctrl.Setup());
    ctrl.SetProtected(true);
    MapObjBreakDamage damage = Hit(3, 0xFC);
    damage.attributeFlags = 0x7F;
    damage.graphValue = 4;
    EXPECT_FALSE(ctrl.Damage(GameEntityHandle(), damage, attack));
    // Damage still answers whether the hit would have been lethal, here 100 against 5, although
    // nothing is subtracted, the object does not fall and the graph hears each hit.
    EXPECT_TRUE(ctrl.Damage(GameEntityHandle(), Hit(100), attack));
    EXPECT_TRUE(ctrl.Damage(GameEntityHandle(), Hit(0, MapObjBreakResult::kLethal), attack));
    EXPECT_EQ(status.currentDurability, 5);
    EXPECT_EQ(services.touches, 0);
    ASSERT_EQ(services.events.size(), 3u);
    // Only the first attribute byte (flags bit 2) reaches the graph.
    const MapObjBreakHitPayload payload = BreakServicesFake::HitPayload(services.events[0]);
    EXPECT_EQ(payload.attributes[0], 1);
    for (zk_int32 i = 1; i < 13; ++i) EXPECT_EQ(payload.attributes[i], 0) << i;
    EXPECT_EQ(payload.graphValue, 0.0f);
    // Unprotected again, a hit counts.
    ctrl.SetProtected(false);
    // The three protected hits took nothing, so 5 - 3 leaves 2.
    EXPECT_FALSE(ctrl.Damage(GameEntityHandle(), Hit(3), attack));
    EXPECT_EQ(status.currentDurability, 2);
}

TEST_F(BreakCtrlTest, AnObjectOnlyScriptedBreaksBreakIgnoresUnforcedHitsButNotItsGraph) {
    SetRows(5, AbstractMapObjBreakCtrl::kOnlyForcedBit);
    MapObjNormalBreakCtrl ctrl = Make();
    ASSERT_TRUE(ctrl.Setup());
    // A hit of 100 against 5 would be lethal, but without the forced mark it is turned away before
    // the durability, the graph or the log is touched. Break below is held to the same rule.
    EXPECT_FALSE(ctrl.Damage(GameEntityHandle(), Hit(100), attack));
    ctrl.Break(attack);
    EXPECT_EQ(status.currentDurability, 5);
    EXPECT_TRUE(services.events.empty());
    EXPECT_TRUE(services.hits.empty());
    // The graph's broken state still breaks it, without a hit event of its own.
    services.graphBroken = true;
    // Update compares the object with its graph and breaks it from there, past the only-forced
    // check. The break is logged and the object is touched, but no hit event goes back to the
    // graph that caused it.
    ctrl.Update(0.016f);
    EXPECT_TRUE(ctrl.IsBroken());
    EXPECT_TRUE(services.events.empty());
    EXPECT_EQ(services.hits.size(), 1u);
    EXPECT_EQ(services.touches, 1);
    // A forced hit would have broken it too.
    SetRows(5, AbstractMapObjBreakCtrl::kOnlyForcedBit);
    // Setup asks the graph too, so leaving it broken would start the next control broken and its
    // hit would be refused.
    services.graphBroken = false;
    // The fixture's status is already broken by now, so the forced case needs one of its own.
    MapObjStatus other;
    MapObjNormalBreakCtrl forced(&entity, {typeRow, sizeof(typeRow)}, &other, {instanceRow, sizeof(instanceRow)});
    ASSERT_TRUE(forced.Setup());
    attack.forced = 1;
    EXPECT_TRUE(forced.Damage(GameEntityHandle(), Hit(5), attack));
}

TEST_F(BreakCtrlTest, LeavingTheBrokenStateRefillsTheDurabilityOnTheNextUpdate) {
    SetRows(6);
    MapObjNormalBreakCtrl ctrl = Make();
    ASSERT_TRUE(ctrl.Setup());
    ctrl.Damage(GameEntityHandle(), Hit(6), attack);
    ASSERT_TRUE(ctrl.IsBroken());
    services.graphBroken = true;
    // One update sees the graph broken and the next sees it intact. The refill answers that
    // change, which is why both calls are needed.
    ctrl.Update(0.0f);
    EXPECT_TRUE(ctrl.IsBroken());
    services.graphBroken = false;
    ctrl.Update(0.0f);
    EXPECT_EQ(status.currentDurability, 6);
    // Without a state-act component Update does nothing.
    ctrl.Damage(GameEntityHandle(), Hit(6), attack);
    // With no state-act component there is no graph state to follow, so the update leaves the
    // broken durability alone.
    services.hasStateAct = false;
    ctrl.Update(0.0f);
    EXPECT_TRUE(ctrl.IsBroken());
}

TEST_F(BreakCtrlTest, BreakMarksTheResultAndLogsTheWholeDurability) {
    SetRows(4);
    MapObjNormalBreakCtrl ctrl = Make();
    ASSERT_TRUE(ctrl.Setup());
    attack.damageParamId = 1234;
    // The mark sets bit 4 of the result flags. Both the payload's attributes and the log start
    // counting at bit 2, so it appears as attribute 2 and as log value 0x04.
    attack.markFlag = 1;
    ctrl.Break(attack);
    EXPECT_TRUE(ctrl.IsBroken());
    ASSERT_EQ(services.hits.size(), 1u);
    const MapObjHitLogEntry& entry = services.hits[0];
    // Break takes all the durability there is, so the log shows 4 before it. It has no attacker to
    // name, hence the zero handle.
    EXPECT_EQ(entry.durabilityBefore, 4);
    EXPECT_EQ(entry.damageParamId, 1234);
    EXPECT_EQ(entry.attacker.GetWord(), 0u);
    // Flags bit 4 (the mark) is the log's bit 2.
    EXPECT_EQ(entry.flags, 0x04);
    const MapObjBreakHitPayload payload = BreakServicesFake::HitPayload(services.events.at(0));
    EXPECT_EQ(payload.broken, 1);
    EXPECT_EQ(payload.attributes[2], 1);
    // A second break of a broken object does nothing.
    ctrl.Break(attack);
    EXPECT_EQ(services.hits.size(), 1u);
}

// Result bits 2 to 7 move down to log bits 0 to 5, the low two bits of the second byte fill log
// bits 6 and 7, and its other bits move down by two into the second field. For 0x04 and 0x05 that
// gives 1 | 0x40 = 0x41, and 0x05 >> 2 = 1. The lowest two result bits are not logged.
TEST(MapObjHitLogEntry, PacksTheResultFlagsIntoTheTwoFields) {
    const struct {
        zk_uint8 flags;
        zk_uint8 flags2;
        zk_uint8 logFlags;
        zk_uint8 logFlags2;
    } cases[] = {
        {0xFC, 0x00, 0x3F, 0x00}, {0x03, 0x00, 0x00, 0x00}, {0x00, 0x03, 0xC0, 0x00},
        {0x00, 0x7C, 0x00, 0x1F}, {0x04, 0x05, 0x41, 0x01},
    };
    for (const auto& c : cases) {
        MapObjHitLogEntry entry;
        entry.SetFlags(c.flags, c.flags2);
        EXPECT_EQ(entry.flags, c.logFlags) << int(c.flags) << "/" << int(c.flags2);
        EXPECT_EQ(entry.flags2, c.logFlags2) << int(c.flags) << "/" << int(c.flags2);
    }
}

TEST_F(BreakCtrlTest, PostMapObjHitLogLogsAHitWithoutADurability) {
    MapObjBreakDamage damage = Hit(50, 0x06);
    damage.attributeFlags = 0x05;
    damage.graphValue = 3;
    // This path has no control and no status behind it, so the durability before the hit is logged
    // as 0. Flags 0x06 lose their low two bits and 0x05 is split over both fields, giving 0x41 and
    // 0x01.
    PostMapObjHitLog(GameEntityHandle(11), GameEntityHandle(22), 77, damage);
    ASSERT_EQ(services.hits.size(), 1u);
    EXPECT_EQ(services.hits[0].attacker.GetWord(), 11u);
    EXPECT_EQ(services.hits[0].object.GetWord(), 22u);
    EXPECT_EQ(services.hits[0].durabilityBefore, 0);
    EXPECT_EQ(services.hits[0].damageParamId, 77);
    EXPECT_EQ(services.hits[0].flags, 0x41);
    EXPECT_EQ(services.hits[0].flags2, 0x01);
    EXPECT_EQ(services.hits[0].graphValue, 3);
}

TEST_F(BreakCtrlTest, TheFirstStepByteIsSetExactlyOncePerReset) {
    SetRows(3);
    MapObjPrefabBreakCtrl ctrl = Make<MapObjPrefabBreakCtrl>();
    ASSERT_TRUE(ctrl.Setup());
    // No local player is among the riders, so this call does not use up the first step. The next
    // call does, the third finds it used, and the reset makes it available again: 0, 1, 0, 1.
    ctrl.OnSupportCountChanged(0, 1, 0, 0);
    ctrl.OnSupportCountChanged(1, 2, 3, 4);
    ctrl.OnSupportCountChanged(1, 0, 0, 0);
    ctrl.ResetDurability();
    ctrl.OnSupportCountChanged(1, 0, 0, 0);
    std::vector<zk_uint8> firstSteps;
    for (const auto& event : services.events) {
        ASSERT_EQ(event.id, MapObjBreakServices::kEventSupport);
        MapObjBreakSupportPayload payload;
        ASSERT_EQ(event.arguments.size(), sizeof(payload));
        std::memcpy(&payload, event.arguments.data(), sizeof(payload));
        firstSteps.push_back(payload.firstStep);
        if (firstSteps.size() == 2) {
            EXPECT_EQ(payload.localPlayer, 1.0f);
            // The total is the sum of the four counts of the second call, 1 + 2 + 3 + 4, while the
            // two groups are passed on separately.
            EXPECT_EQ(payload.total, 10.0f);
            EXPECT_EQ(payload.groupA, 2.0f);
            EXPECT_EQ(payload.groupB, 3.0f);
        }
    }
    EXPECT_EQ(firstSteps, (std::vector<zk_uint8>{0, 1, 0, 1}));
    // A reset refills a broken object; a row without a positive durability gives 1.
    ctrl.Break(attack);
    ASSERT_TRUE(ctrl.IsBroken());
    // The row changes after Setup, and the reset reads it again: the old durability of 3 is not
    // kept, and 0 is raised to 1.
    SetRows(0);
    ctrl.ResetDurability();
    EXPECT_EQ(status.currentDurability, 1);
    EXPECT_EQ(status.maxDurability, 1);
    // The normal control keeps its mark across a reset.
    MapObjStatus other;
    // A second control with its own status is used because the reset rule differs by type: the
    // prefab control forgets the step, this one does not.
    MapObjNormalBreakCtrl normal(&entity, {typeRow, sizeof(typeRow)}, &other, {instanceRow, sizeof(instanceRow)});
    ASSERT_TRUE(normal.Setup());
    normal.OnSupportCountChanged(1, 0, 0, 0);
    normal.ResetDurability();
    EXPECT_EQ(normal.steppedOn, 1);
}

TEST_F(BreakCtrlTest, RidersAndImpactsReachTheGraphOnlyWhileIntactAndFollowItsBrokenState) {
    SetRows(3);
    MapObjNormalBreakCtrl ctrl = Make();
    ASSERT_TRUE(ctrl.Setup());
    ctrl.OnImpact(4.5f);
    ASSERT_EQ(services.events.size(), 1u);
    EXPECT_EQ(services.events[0].id, MapObjBreakServices::kEventImpact);
    zk_float32 impact = 0.0f;
    std::memcpy(&impact, services.events[0].arguments.data(), sizeof(impact));
    EXPECT_EQ(impact, 4.5f);
    // The graph broke on the event: the durability follows.
    services.graphBroken = true;
    // The object is still intact when the count changes, so the event goes out; only then is the
    // graph found broken and the durability brought in line. The two calls after that are dropped,
    // which keeps the events at two.
    ctrl.OnSupportCountChanged(1, 0, 0, 0);
    EXPECT_TRUE(ctrl.IsBroken());
    ctrl.OnImpact(1.0f);
    ctrl.OnSupportCountChanged(1, 0, 0, 0);
    EXPECT_EQ(services.events.size(), 2u);
}

TEST_F(BreakCtrlTest, ABreakPlaysTheSoundAtDummyPolygon250AndMakesANoise) {
    SetRows(2);
    zk_uint8 objectRow[32] = {};
    // The sound type is read as a signed byte, so 0xFE must arrive in the noise as -2 and not as
    // 254.
    objectRow[MapObjBreakServices::kObjectSoundTypeAt] = 0xFE;  // -2
    zk_uint8 areaRow[40] = {};
    const zk_float32 range = 12.5f;
    // The noise range is a float at offset 28 of the area row, copied in bytewise because the
    // array has no float alignment.
    std::memcpy(areaRow + 28, &range, sizeof(range));
    services.objectRow = objectRow;
    services.areaRow = areaRow;
    services.hasDummyPoly = true;
    // The pointer leads to a byte array, not to a model, so it may be tested for null but must not
    // be read through. It is taken off the entity again at the end of the test.
    entity.SetModel(reinterpret_cast<AppFlverModelCtrl*>(&objectRow));
    MapObjNormalBreakCtrl ctrl = Make();
    ASSERT_TRUE(ctrl.Setup());
    ctrl.Break(attack);
    ASSERT_EQ(services.sounds.size(), 1u);
    EXPECT_EQ(services.lastDummyPoly, 250);
    // The x of 7 comes from the fake's dummy polygon, so the sound is placed there and not at the
    // entity.
    EXPECT_EQ(services.soundPositions[0].x, 7.0f);
    ASSERT_EQ(services.noises.size(), 1u);
    EXPECT_EQ(services.noises[0].type, -2);
    EXPECT_EQ(services.noises[0].range, 12.5f);

    // Silent objects, objects without a model and games without the managers play nothing; a
    // missing row only skips the noise.
    const struct {
        bool silent;
        bool model;
        bool canPlay;
        bool rows;
        size_t sounds;
        size_t noises;
    } cases[] = {{true, true, true, true, 0, 0},
                 {false, false, true, true, 0, 0},
                 {false, true, false, true, 0, 0},
                 {false, true, true, false, 1, 0}};
    for (const auto& c : cases) {
        services.sounds.clear();
        services.noises.clear();
        services.canPlay = c.canPlay;
        // Only the area row is withheld. The sound does not depend on it, but the noise has no
        // range without it.
        services.areaRow = c.rows ? areaRow : nullptr;
        entity.SetModel(c.model ? reinterpret_cast<AppFlverModelCtrl*>(&objectRow) : nullptr);
        // The earlier breaks have used up their statuses, and a broken object ignores Break, so
        // each case starts with a new one.
        MapObjStatus other;
        MapObjNormalBreakCtrl quiet(&entity, {typeRow, sizeof(typeRow)}, &other, {instanceRow, sizeof(instanceRow)});
        ASSERT_TRUE(quiet.Setup());
        if (c.silent) quiet.flags = static_cast<zk_uint8>(quiet.flags | AbstractMapObjBreakCtrl::kSilent);
        quiet.Break(attack);
        // Whatever keeps the effects from playing, the break itself must still happen.
        EXPECT_TRUE(quiet.IsBroken());
        EXPECT_EQ(services.sounds.size(), c.sounds);
        EXPECT_EQ(services.noises.size(), c.noises);
    }
    entity.SetModel(nullptr);
}

TEST_F(BreakCtrlTest, TheBreakModeChoosesTheControl) {
    SetRows(3);
    // Modes 0 and 3 both name no control, and a missing status gives none either, so callers must
    // be ready for a null result.
    status.breakMode = 0;
    EXPECT_EQ(Create(&status), nullptr);
    status.breakMode = 3;
    EXPECT_EQ(Create(&status), nullptr);
    EXPECT_EQ(Create(nullptr), nullptr);
    status.breakMode = kMapObjBreakModeNormal;
    AbstractMapObjBreakCtrl* normal = Create(&status);
    EXPECT_NE(dynamic_cast<MapObjNormalBreakCtrl*>(normal), nullptr);
    status.breakMode = kMapObjBreakModePrefab;
    AbstractMapObjBreakCtrl* prefab = Create(&status);
    EXPECT_NE(dynamic_cast<MapObjPrefabBreakCtrl*>(prefab), nullptr);
    ASSERT_TRUE(prefab->Setup());
    // Release lets go of the entity but does not destroy the control. Hits are refused from then
    // on although the durability was never used up, and the control still has to be destroyed
    // below.
    prefab->Release();
    EXPECT_EQ(prefab->GetEntity(), nullptr);
    EXPECT_FALSE(prefab->Damage(GameEntityHandle(), Hit(1), MapObjBreakAttack()));
    DestroyMapObjBreakCtrl(normal);
    DestroyMapObjBreakCtrl(prefab);
}

// No fake is installed here, so the control falls back to the default services, which find the
// graph and the reaction through the components kept on the entity.
TEST(MapObjBreakCtrlDefaults, TheGameServicesReachTheObjectsGraphAndReaction) {
    MapEntity entity;
    MapObjStateActTest::ScriptedComponent stateAct;
    const MapObjReactionTestSupport::Rows rows;
    MapObjReactionComponent* reaction = MapObjReactionTestSupport::Attach(entity, rows);
    entity.SetKeptStateActComponent(&stateAct);
    entity.SetKeptReactionComponent(reaction);
    MapObjStatus status;
    // Byte 4 makes the durability 3, so the single point of damage below is heard by the graph but
    // does not break the object.
    zk_uint8 typeRow[8] = {0, 0, 0, 0, 3, 0, 0, 0};
    MapObjNormalBreakCtrl ctrl(&entity, {typeRow, sizeof(typeRow)}, &status);
    ASSERT_TRUE(ctrl.Setup());
    MapObjBreakDamage damage;
    damage.amount = 1;
    EXPECT_FALSE(ctrl.Damage(GameEntityHandle(), damage, MapObjBreakAttack()));
    ASSERT_EQ(stateAct.prefabEvents.size(), 1u);
    EXPECT_EQ(stateAct.prefabEvents[0].eventId, 3001);
    EXPECT_EQ(stateAct.prefabEvents[0].arguments.size(), sizeof(MapObjBreakHitPayload));
    // The graph's broken state breaks the object on the next update, and it falls.
    StateActTest::MarkedCtrl broken;
    // From here the state-act component answers as broken, and the next update picks that up. The
    // event count stays at 1 because a break that came from the graph is not reported back to it.
    stateAct.SetCtrl(&broken);
    ctrl.Update(0.0f);
    EXPECT_TRUE(ctrl.IsBroken());
    EXPECT_TRUE(reaction->GetTouchCtrl()->IsTouched());
    EXPECT_EQ(stateAct.prefabEvents.size(), 1u);
}

// Byte 29 of the row names an entry, and 255 means none; a row of 29 bytes ends before it and
// counts as 255. A named entry is applied when the motion state is 2 and the break entry exists.
// With none named, motion state 2 places the object back at its layout. Entry 3 without a break
// entry gets neither.
TEST(MapObjBreakPhysicsState, TellsWhetherABrokenObjectIsPushedOrPlacedBack) {
    zk_uint8 row[30] = {};
    MapObjStatus status;
    const struct {
        zk_uint8 entry;
        zk_size_t size;
        zk_int32 motionState;
        bool hasBreakEntry;
        MapObjBreakPhysicsState expected;
    } cases[] = {
        {3, 30, 0, true, {1, 3, 0, 0}},    {3, 30, 2, true, {1, 3, 1, 0}},
        {3, 30, 2, false, {1, 3, 0, 0}},   {255, 30, 2, false, {0, 255, 0, 1}},
        {255, 30, 1, false, {0, 255, 0, 0}}, {3, 29, 2, false, {0, 255, 0, 1}},
    };
    for (const auto& c : cases) {
        row[29] = c.entry;
        status.motionState = c.motionState;
        const MapObjBreakPhysicsState state = GetBreakPhysicsState({row, c.size}, &status, c.hasBreakEntry);
        EXPECT_EQ(state.namesEntry, c.expected.namesEntry) << int(c.entry) << " " << c.motionState;
        EXPECT_EQ(state.entry, c.expected.entry) << int(c.entry) << " " << c.motionState;
        EXPECT_EQ(state.applyEntry, c.expected.applyEntry) << int(c.entry) << " " << c.motionState;
        EXPECT_EQ(state.placeAtLayout, c.expected.placeAtLayout) << int(c.entry) << " " << c.motionState;
    }
    // An empty row and a null status are accepted together and ask for nothing.
    EXPECT_EQ(GetBreakPhysicsState(MapParamRow(), nullptr, true).applyEntry, 0);
}

TEST(MapObjBreakPhysicsState, AnObjectAnswersFromItsReactionComponent) {
    MapEntity entity;
    // Without a reaction component there is no status to consult, so the entity form returns
    // zeros; a null entity is answered the same way.
    EXPECT_EQ(GetBreakPhysicsState(&entity).placeAtLayout, 0);
    EXPECT_EQ(GetBreakPhysicsState(nullptr).namesEntry, 0);
    const MapObjReactionTestSupport::Rows rows;
    MapObjReactionComponent* reaction = MapObjReactionTestSupport::Attach(entity, rows);
    // The broken motion state is written straight into the component's status, so no real break is
    // needed. The attached rows name no entry, which leads to placing at the layout.
    reaction->GetStatus().motionState = MapObjStatus::kMotionBroken;
    const MapObjBreakPhysicsState state = GetBreakPhysicsState(&entity);
    EXPECT_EQ(state.namesEntry, 0);
    EXPECT_EQ(state.placeAtLayout, 1);
}

TEST(MapObjSupportNotifyComponent, OnlyCharactersReachTheRiderReaction) {
    MapObjChrCollideReactionCtrl riders(nullptr);
    MapObjSupportNotifyComponent notify(&riders);
    MapEntity other;
    // A map entity and a null pointer both arrive from the support callbacks and must leave the
    // rider word at 0.
    notify.OnSupportBegin(&other);
    notify.OnSupportBegin(nullptr);
    EXPECT_EQ(riders.GetRiderWord(), 0u);
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    CharacterCtrl* character = new (heap) CharacterCtrl(heap, 0u, 1u);
    ASSERT_NE(character, nullptr);
    notify.OnSupportBegin(character);
    EXPECT_NE(riders.GetRiderWord(), 0u);
    // An end reported for something that is not a character must not remove the character still
    // standing there.
    notify.OnSupportEnd(&other);
    EXPECT_NE(riders.GetRiderWord(), 0u);
    notify.OnSupportEnd(character);
    EXPECT_EQ(riders.GetRiderWord(), 0u);
    // The character was made with new and is let go through its reference count, so a reference is
    // taken first for the release to drop. This comes last because the notifications above still
    // use the pointer.
    character->AddReference();
    GameObject::ReleaseReference(character);
}

}  // namespace
