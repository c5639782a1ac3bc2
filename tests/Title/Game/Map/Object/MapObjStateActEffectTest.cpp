// How a map object starts a state's effect (which effect, where it is placed, whether the start
// variant starts it and with what fade-in) and stops it by its stop mode, over a slot control with
// fake dummy polygons and a running Sfx system.
#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures/SfxSlotTestSystem.h"
#include "SfxFramework/Source/Handle/SfxTimedFadeList.h"
#include "Title/Source/Game/Map/Object/MapObjStateActEffect.h"

namespace MapObjStateActEffectTest {

using ZKTest::SfxSlotEntry;

// Map ids are packed with the area in the top byte and the block in the next, so MapId(10, 34) is
// 0x0A220000 with the low two bytes free. The tests follow an effect through three steps:
// ResolveMapObjEffectStart turns the owner and the state's values into a MapObjEffectStart,
// StartMapObjEffect places that under a group slot, and StopMapObjEffect acts on the whole slot by
// mode. The first step needs only an owner. The other two run in a fixture with a live Sfx system,
// because they check running effects and count fades.
zk_int32 MapId(zk_int32 area, zk_int32 block) {
    return (area << 24) | (block << 16);
}

// The group slot an effect record of source 1 starts its effect under.
constexpr zk_int32 kItemSlot = -16369;

TEST(MapObjStateActEffectTest, TheEffectFollowsTheInstanceFlagAndTheFixedModel) {
    struct Case {
        zk_int32 modelId;
        zk_int32 mapId;
        zk_uint8 flags;
        zk_int32 effectId;
    };
    // 0xDF is every bit except 0x20, so that row shows no other flag bit selects the second value.
    // The 0x0102 row fills the low two bytes of the map id, which the fixed-model match ignores.
    // The later rows each miss on block, area or model and fall back to the flag's choice.
    const Case cases[] = {
        {500, MapId(10, 34), 0x00, 11},
        {500, MapId(10, 34), 0x20, 22},  // bit 0x20 of byte 28: the second value
        {500, MapId(10, 34), 0xDF, 11},
        {1900, MapId(10, 34), 0x00, 252},  // model 1900 in area 10, block 34: always 252
        {1900, MapId(10, 34) | 0x0102, 0x20, 252},
        {1900, MapId(10, 33), 0x00, 11},
        {1900, MapId(11, 34), 0x00, 11},
        {1901, MapId(10, 34), 0x00, 11},
        {1900, -1, 0x00, 11},
    };
    for (const Case& c : cases) {
        MapObjEffectOwner owner;
        owner.modelId = c.modelId;
        owner.mapId = c.mapId;
        owner.instanceFlags = c.flags;
        // 11 and 22 are the two candidate effect values; target kind 2, dummy id 5 and variant 0
        // stay constant, so only the owner can change the result.
        EXPECT_EQ(ResolveMapObjEffectStart(owner, 11, 22, 2, 5, 0).effectId, c.effectId)
            << c.modelId << " " << c.mapId << " " << static_cast<int>(c.flags);
    }
}

TEST(MapObjStateActEffectTest, TargetKindsAndStartVariants) {
    const MapObjEffectOwner owner;
    // Kinds 0 and 1 discard the passed dummy id 7 in favour of an owner placement; kind 2 passes
    // the 7 through.
    EXPECT_EQ(ResolveMapObjEffectStart(owner, 1, 2, 0, 7, 0).dummyId, SfxSlotCtrl::kOwnerDummyA);
    EXPECT_EQ(ResolveMapObjEffectStart(owner, 1, 2, 1, 7, 0).dummyId, SfxSlotCtrl::kOwnerDummyB);
    EXPECT_EQ(ResolveMapObjEffectStart(owner, 1, 2, 2, 7, 0).dummyId, 7);
    const MapObjEffectStart plain = ResolveMapObjEffectStart(owner, 1, 2, 2, 7, 0);
    EXPECT_TRUE(plain.starts);
    EXPECT_FALSE(plain.withStartValue);
    const MapObjEffectStart valued = ResolveMapObjEffectStart(owner, 1, 2, 2, 7, 1);
    EXPECT_TRUE(valued.starts);
    EXPECT_TRUE(valued.withStartValue);
    EXPECT_FALSE(ResolveMapObjEffectStart(owner, 1, 2, 2, 7, 2).starts);
    EXPECT_FALSE(ResolveMapObjEffectStart(owner, 1, 2, 2, 7, 3).starts);
}

class MapObjEffectSlotsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(effects.IsRunning()); }
    // Fills in a resolved start by hand, so the slot tests do not depend on
    // ResolveMapObjEffectStart. It keeps the same variant rule: 0 and 1 start, and 1 alone also
    // uses the start value.
    static MapObjEffectStart Start(zk_int32 effectId, zk_int32 dummyId, zk_int32 variant = 0) {
        MapObjEffectStart start;
        start.starts = variant == 0 || variant == 1;
        start.withStartValue = variant == 1;
        start.effectId = effectId;
        start.dummyId = dummyId;
        return start;
    }
    zk_int32 Fades() { return effects.Get()->GetFades()->GetCount(); }

    // Declared before the slots, so it is constructed first and destroyed last: the slot control
    // goes away while the Sfx system still exists.
    ZKTest::SfxSlotTestSystem effects;
    ZKTest::TestSfxSlotCtrl slots;
};

TEST_F(MapObjEffectSlotsTest, AGroupSlotTakesOneEffectAtAnOwnerPlacementAndOneAtEachDummyPolygon) {
    ASSERT_TRUE(StartMapObjEffect(slots, kItemSlot, Start(300, SfxSlotCtrl::kOwnerDummyA), true, 0.0f));
    ASSERT_TRUE(StartMapObjEffect(slots, kItemSlot, Start(301, SfxSlotCtrl::kOwnerDummyB), false, 0.0f));
    // Three dummy polygons share id 7, so the single start below makes three entries: 1 + 1 + 3
    // gives the five live ones.
    slots.dummies.counts[7] = 3;
    ASSERT_TRUE(StartMapObjEffect(slots, -16380, Start(302, 7), true, 0.0f));
    const std::vector<SfxSlotEntry> live = ZKTest::LiveSlots(slots);
    ASSERT_EQ(live.size(), 5u);
    EXPECT_EQ(live[0].slot, kItemSlot);
    EXPECT_EQ(live[0].effectId, 300);
    EXPECT_EQ(live[0].dummyId, SfxSlotCtrl::kOwnerDummyA);
    EXPECT_FALSE(live[0].fixed) << "a following effect moves with the object";
    EXPECT_EQ(live[1].effectId, 301);
    EXPECT_EQ(live[1].dummyId, SfxSlotCtrl::kOwnerDummyB);
    EXPECT_TRUE(live[1].fixed);
    for (size_t i = 2; i < live.size(); ++i) {
        EXPECT_EQ(live[i].slot, -16380);
        EXPECT_EQ(live[i].effectId, 302);
        EXPECT_TRUE(live[i].running);
    }

    // Nothing starts without a dummy polygon of the id, a variant that starts, or an effect.
    slots.dummies.counts[8] = 0;
    EXPECT_FALSE(StartMapObjEffect(slots, kItemSlot, Start(303, 8), true, 0.0f));
    EXPECT_FALSE(StartMapObjEffect(slots, kItemSlot, Start(303, SfxSlotCtrl::kOwnerDummyA, 2), true, 0.0f));
    EXPECT_FALSE(StartMapObjEffect(slots, kItemSlot, Start(-1, SfxSlotCtrl::kOwnerDummyA), true, 0.0f));
    // The three refused starts neither add an entry nor disturb the five that were running.
    EXPECT_EQ(ZKTest::LiveSlots(slots).size(), 5u);
}

TEST_F(MapObjEffectSlotsTest, OnlyVariantOneFadesInAndOnlyOverAPositiveStartValue) {
    struct Case {
        zk_int32 variant;
        zk_float32 startValue;
        zk_int32 fades;
    };
    // NaN compares false with everything, so it fails a test for a positive value just as 0 and -2
    // do. The effect still starts in each of these rows; only the fade-in is left out.
    const Case cases[] = {{0, 0.5f, 0}, {1, 0.5f, 1}, {1, 0.0f, 0}, {1, -2.0f, 0}, {1, std::nanf(""), 0}};
    for (const Case& c : cases) {
        // Effects and fades of earlier rows may still be in the list, so each row measures the
        // growth and not the total.
        const zk_int32 before = Fades();
        EXPECT_TRUE(StartMapObjEffect(slots, kItemSlot, Start(300, -1, c.variant), true, c.startValue));
        EXPECT_EQ(Fades() - before, c.fades) << c.variant << " " << c.startValue;
    }
}

TEST_F(MapObjEffectSlotsTest, StopModesEndDeleteOrForceDeleteTheWholeGroup) {
    struct Case {
        zk_int32 mode;
        bool ended;
        bool running;
    };
    // An end lets the effects play out; the deletes take them at once; other modes leave them.
    const Case cases[] = {
        {0, true, true}, {1, true, false}, {2, true, false}, {3, false, true}, {-1, false, true}};
    for (const Case& c : cases) {
        // A new control for each mode keeps the effects of the previous row out of the entries
        // checked below.
        ZKTest::TestSfxSlotCtrl control;
        ASSERT_TRUE(StartMapObjEffect(control, kItemSlot, Start(300, -1), true, 0.0f));
        ASSERT_TRUE(StartMapObjEffect(control, kItemSlot, Start(301, -2), true, 0.0f));
        // The witness in another slot: a stop that reached beyond kItemSlot would show up on
        // effect 302.
        ASSERT_TRUE(StartMapObjEffect(control, -4, Start(302, -1), true, 0.0f));
        StopMapObjEffect(control, kItemSlot, c.mode, 2.0f);
        for (const SfxSlotEntry& entry : ZKTest::AttachedSlots(control)) {
            if (entry.effectId == 302) {
                EXPECT_FALSE(entry.ended) << "another slot is left alone";
                continue;
            }
            EXPECT_EQ(entry.ended, c.ended) << c.mode;
            EXPECT_EQ(entry.running, c.running) << c.mode;
        }
    }
}

}  // namespace MapObjStateActEffectTest
