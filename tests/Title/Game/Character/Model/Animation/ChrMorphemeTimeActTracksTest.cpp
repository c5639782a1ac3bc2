// The character's TimeAct handler and track controllers: holds raised once and given back at the
// end, on a wrap and at destruction; the factory by track type; effects, weapon masks, attacks,
// bullets, camera requests and footsteps; parameter blocks that are too short.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrTimeActTestCharacter.h"
#include "Fixtures/TimeActWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/World/Hit/HitTestSupport.h"
#include "Title/StandIns/SfxStandInControl.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Damage/ChrAttackDamageCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActEventHandler.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActTracks.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Action/ChrStaminaCtrl.h"
#include "Title/Game/Character/Model/Animation/ChrTimeActServicesRecorder.h"
#include "Title/Game/Character/Model/Animation/ChrTimeActTrackTestSupport.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/StandIns/GameObjectCreationControl.h"

namespace ChrMorphemeTimeActTracksTests {

using Bytes = std::vector<zk_uint8>;

using TrackCharacter = ZKTest::ChrTimeActTestCharacter;

using ChrTimeActTrackTestSupport::Block;
using ChrTimeActTrackTestSupport::Ev;
using ChrTimeActTrackTestSupport::InfoOf;

// Fixture for the tracks that need only a character and recorded services. Tests push events
// through Send as the player would: the first flag after the block marks an event's start, the
// second its end, and a call with neither stands for an event still running. BeginFrame stands for
// a wrap of the animation.
class TimeActTrackTest : public ChrTimeActTrackTestSupport::TrackFixture<::testing::Test, TrackCharacter> {
protected:
    void SetUp() override {
        ResetChrStandInControl();
        TrackFixture::SetUp();
    }
};

// Covers creation through the handler: a type it knows gives a controller that reports the same
// type back, and anything else gives null, which the caller has to expect.
TEST_F(TimeActTrackTest, TheFactoryMakesOneControllerPerKnownTypeAndNoneForOthers) {
    const zk_int32 own[] = {200, 1100, 1150, 1500, 2100, 2200, 2300, 101000, 110000, 120000};
    for (zk_int32 type : own) {
        MorphemeTimeActTrack* track = Make(type);
        ASSERT_NE(track, nullptr) << type;
        EXPECT_EQ(track->GetTrackType(), type);
        Destroy(track);
    }
    // 201 and 1501 are event types that tracks 200 and 1500 handle in later tests. They yield no
    // controller here, because the factory goes by track type; the two kinds of number must not be
    // mixed up.
    for (zk_int32 type : {-1, 0, 201, 1501, 999999}) EXPECT_EQ(Make(type), nullptr) << type;
    EXPECT_EQ(handler->CreateTrack(nullptr, nullptr), nullptr);
    // A failed allocation yields no track.
    GetGameObjectCreationControl().failCreation = {"ChrMorphemeTimeActTrackAttackCtrl"};
    EXPECT_EQ(Make(120000), nullptr);
    // The list of failing names lives outside the track, so it is emptied again; otherwise later
    // creations of the attack track would keep failing.
    GetGameObjectCreationControl().failCreation.clear();
    EXPECT_TRUE(handler->IsEnabled(nullptr));
}

// An attack event adds one to a request counter that others may share, so the track has to
// remember whether it has already added its own. The cases pair each event type with the index of
// the counter it raises.
TEST_F(TimeActTrackTest, AttackEventsRaiseTheirCounterOnceAndGiveItBackAtTheEndAWrapOrDestruction) {
    const struct {
        zk_int32 event;
        zk_int32 counter;
    } cases[] = {{120100, 0}, {120200, 48}, {120300, 30}};
    for (const auto& c : cases) {
        MorphemeTimeActTrack* track = Make(120000);
        // One start and two running events leave the counter at 1, not 3: the track raises it only
        // while it holds nothing for that event.
        Send(track, {c.event, {}, true, false, true});
        Send(track, {c.event});
        Send(track, {c.event});
        EXPECT_EQ(Counter(c.counter), 1) << c.event;
        Send(track, {c.event, {}, false, true});
        EXPECT_EQ(Counter(c.counter), 0) << c.event;
        // A wrap in the middle releases; the next window raises again.
        Send(track, {c.event, {}, true, false, true});
        track->BeginFrame();
        EXPECT_EQ(Counter(c.counter), 0) << c.event;
        // This event carries no start flag and still raises the counter. What counts is that the
        // wrap gave the hold back, not that the event is new; an event entered in its middle after
        // a wrap would otherwise have no effect.
        Send(track, {c.event});
        EXPECT_EQ(Counter(c.counter), 1) << c.event;
        // Someone else cleared the counter: the release does not go below 0.
        character->status.requestCounters[c.counter] = 0;
        Send(track, {c.event, {}, false, true});
        EXPECT_EQ(Counter(c.counter), 0) << c.event;
        // Destruction gives back what is still held.
        Send(track, {c.event});
        EXPECT_EQ(Counter(c.counter), 1) << c.event;
        // The counter is in the character's status and outlives the track, so a track destroyed in
        // mid-event must give its hold back or the request would stay raised for good.
        Destroy(track);
        EXPECT_EQ(Counter(c.counter), 0) << c.event;
    }
}

// Same hold pattern as the attack events, on counter 34: repeated events count once, and the end,
// a wrap and destruction each bring it back to 0.
TEST_F(TimeActTrackTest, TheStaminaEventBlocksRecoveryWhileItLasts) {
    MorphemeTimeActTrack* track = Make(101000);
    Send(track, {101100});
    Send(track, {101100});
    EXPECT_EQ(Counter(34), 1);
    Send(track, {101100, {}, false, true});
    EXPECT_EQ(Counter(34), 0);
    Send(track, {101100});
    track->BeginFrame();
    EXPECT_EQ(Counter(34), 0);
    // Event 101200 reaches the same track but leaves counter 34 alone, so the hold depends on the
    // event type and not merely on the track being active.
    Send(track, {101200});
    EXPECT_EQ(Counter(34), 0);
    Send(track, {101100});
    Destroy(track);
    EXPECT_EQ(Counter(34), 0);
}

// Event 110000 picks its counters from the damage kind found when the hold begins. The track must
// keep that choice: releasing by the current kind would lower the wrong counters and leave the
// first ones raised. Kind 3 raises two counters, kind 4 none.
TEST_F(TimeActTrackTest, DamageActionHoldsSurviveAWrapAndFollowTheRememberedDamageKind) {
    const struct {
        zk_int32 kind;
        std::vector<zk_int32> counters;
    } kinds[] = {{1, {70}}, {2, {71}}, {3, {72, 78}}, {4, {}}};
    for (const auto& k : kinds) {
        MorphemeTimeActTrack* track = Make(110000);
        character->status.damageKind = k.kind;
        Send(track, {110000, {}, true, false, true});
        // A later change of kind does not change what is held or given back.
        character->status.damageKind = 1;
        Send(track, {110000});
        // Unlike on the attack and stamina tracks, a wrap releases nothing here. With kind 3,
        // counters 72 and 78 still read 1 after it while 70 stays 0, although the status by now
        // says kind 1.
        track->BeginFrame();
        for (zk_int32 n : {70, 71, 72, 78}) {
            const bool held = std::find(k.counters.begin(), k.counters.end(), n) != k.counters.end();
            EXPECT_EQ(Counter(n), held ? 1 : 0) << k.kind << " " << n;
        }
        Send(track, {110000, {}, false, true});
        for (zk_int32 n : {70, 71, 72, 78}) EXPECT_EQ(Counter(n), 0) << k.kind << " " << n;
        Destroy(track);
    }
    // Every plain hold, all at once, released by destruction.
    const struct {
        // Event types with a fixed set of counters, whatever the damage kind. No counter appears
        // twice in the table, so holding all of them together doesn't make two events add to the
        // same one.
        zk_int32 event;
        std::vector<zk_int32> counters;
    } holds[] = {{110100, {72, 78}}, {110210, {49}}, {110400, {73}}, {110500, {70}}, {110600, {71}},
                 {110700, {56}},     {110800, {57}}, {110900, {58}}, {111100, {79}}, {111200, {80}},
                 {111300, {81}},     {111400, {82}}, {111500, {60}}};
    MorphemeTimeActTrack* track = Make(110000);
    for (const auto& h : holds) Send(track, {h.event});
    // The second round finds each event already held and adds nothing, which is why 72 and 70 stay
    // at 1. The marks are kept per event, so many holds can be open in one track.
    for (const auto& h : holds) Send(track, {h.event});
    EXPECT_EQ(Counter(72), 1);
    EXPECT_EQ(Counter(70), 1);
    for (const auto& h : holds)
        for (zk_int32 n : h.counters) EXPECT_GE(Counter(n), 1) << h.event;
    Destroy(track);
    // Scans the whole counter array instead of the listed indices, so a release that missed its
    // counter or a raise on an unexpected one shows up as well.
    for (zk_int32 n = 0; n < ChrStatusRecord::kRequestCounterCount; ++n) EXPECT_EQ(Counter(n), 0) << n;
}

// A hold is a share of the counter, not ownership of it. Starting from 2, the event makes it 3 and
// its end brings it back to 2; setting it to 0 would drop the holds of others. Destruction
// afterwards finds nothing left to release and must not subtract again.
TEST_F(TimeActTrackTest, Event110900IsReleasedAtItsEndEvenWithoutTheMark) {
    MorphemeTimeActTrack* track = Make(110000);
    character->status.requestCounters[58] = 2;  // raised by someone else
    Send(track, {110900});
    EXPECT_EQ(Counter(58), 3);
    Send(track, {110900, {}, false, true});
    EXPECT_EQ(Counter(58), 2);
    Destroy(track);
    EXPECT_EQ(Counter(58), 2);
}

// This hold can end before its event does: counters 72 and 78 stay raised while the elapsed
// fraction is below the status record's dodgeRate, and drop once it is reached.
TEST_F(TimeActTrackTest, Event110300HoldsUntilTheElapsedFractionReachesTheThreshold) {
    MorphemeTimeActTrack* track = Make(110000);
    character->status.dodgeRate = 0.5f;
    // Event 0.0 to 1.0 (a negative start counts from 0): 0.3 and 0.45 hold, 0.5 releases.
    Ev e{110300};
    // The negative start makes 0.45 a telling sample. Counted from 0 the fraction is 0.45, below
    // the 0.5 threshold, so the hold stays. Counted from -0.2 it would be 0.65 / 1.2, about 0.54,
    // and the hold would already be gone.
    e.start = -0.2f;
    e.end = 1.0f;
    for (float t : {0.3f, 0.45f}) {
        e.to = t;
        Send(track, e);
        EXPECT_EQ(Counter(72), 1) << t;
        EXPECT_EQ(Counter(78), 1) << t;
    }
    // Exactly 0.5 is enough to release: the hold needs a fraction strictly below the threshold.
    e.to = 0.5f;
    Send(track, e);
    EXPECT_EQ(Counter(72), 0);
    EXPECT_EQ(Counter(78), 0);
    // The arguments are time, start and end: (0.75 - 0.5) / (1.5 - 0.5) = 0.25. In the next call
    // the start of -1 is raised to 0, giving 0.5 / 2 = 0.25. An event without length counts as
    // fully elapsed, 1.0, which avoids dividing by zero.
    EXPECT_FLOAT_EQ(TimeActEventFraction(0.75f, 0.5f, 1.5f), 0.25f);
    EXPECT_FLOAT_EQ(TimeActEventFraction(0.5f, -1.0f, 2.0f), 0.25f);
    EXPECT_FLOAT_EQ(TimeActEventFraction(0.5f, 1.0f, 1.0f), 1.0f);
    Destroy(track);
}

// Event 111000 carries a float at byte 0 and the index of the slot to write at byte 4. The index
// comes from data, so it has to be checked against the array before the write.
TEST_F(TimeActTrackTest, Event111000WritesOnlySlotsThatExistAndOtherDamageActionEventsSetMotionBits) {
    MorphemeTimeActTrack* track = Make(110000);
    Send(track, {111000, Block().F32(0, 2.5f).U8(4, 2).bytes});
    EXPECT_FLOAT_EQ(character->status.eventValueSlots[2], 2.5f);
    // The copy of the whole status record lets the comparison below catch a stray write anywhere
    // in it, not just in the value slots. Slots 4 and 255 lie past the array's end, and a write
    // there could land in a neighbouring field.
    const ChrStatusRecord before = character->status;
    for (zk_uint8 slot : {zk_uint8{4}, zk_uint8{255}})
        Send(track, {111000, Block().F32(0, 9.0f).U8(4, slot).bytes});
    // A block too short for the index is skipped.
    Send(track, {111000, Block().F32(0, 9.0f).bytes});
    EXPECT_EQ(std::memcmp(&before, &character->status, sizeof before), 0);
    Send(track, {111600});
    Send(track, {111700});
    // These events set bits in a per-frame word and keep those already there: the first two
    // together give 0x120, and 111800 adds 0x200 to make 0x320.
    EXPECT_EQ(character->motionState.perFrameWords[1], 0x120);
    Send(track, {111800});
    EXPECT_EQ(character->motionState.perFrameWords[1], 0x320);
    Destroy(track);
}

// Event 2500 asks for a weapon style and 2501 sets one bit in one of four 64-bit hand masks. Both
// take their numbers straight from the event's block, so the cases centre on values that must be
// ignored.
TEST_F(TimeActTrackTest, WeaponStyleAndHandMasksIgnoreBitZeroAndShiftsOf64OrMore) {
    MorphemeTimeActTrack* track = Make(2300);
    ChrStatusRecord& status = character->status;
    status.currentWeaponStyle = 3;
    // The requested style equals the current one, so no request is raised. Style 5 differs from 3
    // and sets both the flag and the requested value.
    Send(track, {2500, Block().U8(0, 3).bytes});
    EXPECT_FALSE(status.GetStatusFlag(ChrStatusFlag::WeaponStyleRequest));
    Send(track, {2500, Block().U8(0, 5).bytes});
    EXPECT_TRUE(status.GetStatusFlag(ChrStatusFlag::WeaponStyleRequest));
    EXPECT_EQ(status.requestedWeaponStyle, 5);

    // Shifting a 64-bit value by 64 or more is undefined in C++, so such bit numbers have to be
    // turned away before the shift. Bit 0 is refused too, though it could be shifted.
    for (zk_uint8 bit : {zk_uint8{0}, zk_uint8{64}, zk_uint8{200}, zk_uint8{255}})
        Send(track, {2501, Block().U8(0, bit).U8(1, 1).U8(2, 1).bytes, true, false, true});
    for (zk_uint64 mask : status.handMasks) EXPECT_EQ(mask, 0u);

    // (hand, set) -> mask index.
    const struct {
        // A set byte of 1 selects masks 0 and 2, a set byte of 0 masks 1 and 3. Within the pair,
        // hand 1 takes the first mask; hands 0 and 2 both take the second.
        zk_uint8 hand, set;
        zk_int32 index;
    } cases[] = {{1, 1, 0}, {1, 0, 1}, {0, 1, 2}, {2, 0, 3}};
    for (const auto& c : cases) {
        for (zk_uint64& mask : status.handMasks) mask = 0;
        // Bit 63 is the highest one accepted. The event has no start flag and still sets its bit,
        // so a running event keeps applying its mask.
        Send(track, {2501, Block().U8(0, 63).U8(1, c.hand).U8(2, c.set).bytes});
        for (zk_int32 i = 0; i < 4; ++i)
            EXPECT_EQ(status.handMasks[i], i == c.index ? zk_uint64{1} << 63 : 0u);
    }
    // A new event first clears the bit from both hands of its set kind.
    for (zk_uint64& mask : status.handMasks) mask = zk_uint64{1} << 7;
    Send(track, {2501, Block().U8(0, 7).U8(1, 1).U8(2, 1).bytes, true, false, true});
    // With bit 7 set in all four masks, a new event for hand 1 and set 1 clears it from masks 0
    // and 2, then sets it again in mask 0. Masks 1 and 3 belong to the other set kind and keep
    // theirs.
    EXPECT_EQ(status.handMasks[0], zk_uint64{1} << 7);
    EXPECT_EQ(status.handMasks[2], 0u);
    EXPECT_EQ(status.handMasks[1], zk_uint64{1} << 7);
    EXPECT_EQ(status.handMasks[3], zk_uint64{1} << 7);
    Destroy(track);
}

// Event 2102 takes an effect slot from a shared range of ids and must delete it only if the track
// really got it. The track therefore keeps two things apart: the id it last used and whether it
// holds that slot.
TEST_F(TimeActTrackTest, GroupEffectsTakeTheFirstFreeSlotAndAFullGroupNeverDeletesTheRememberedOne) {
    MorphemeTimeActTrack* track = Make(2100);
    auto* sfx = dynamic_cast<ChrMorphemeTimeActTrackSfxCtrl*>(track);
    const Bytes block = Block().I32(0, 777).U16(4, 12).U8(8, 0).U8(9, 1).bytes;
    services.busySlots = {-16290, -16289};
    Send(track, {2102, block, true, false, true});
    Send(track, {2102, block});
    ASSERT_EQ(services.createdSlots.size(), 1u);
    // The first two ids of the range are busy, so the search settles on the third, -16288. The
    // running event sent after the start makes no second effect.
    EXPECT_EQ(services.createdSlots[0].slotId, -16288);
    EXPECT_EQ(services.createdSlots[0].value, 777);
    EXPECT_EQ(services.createdSlots[0].dummyPoly, 12);
    EXPECT_TRUE(services.createdSlots[0].allDummyPolys);
    EXPECT_TRUE(services.createdSlots[0].follow);
    EXPECT_TRUE(sfx->IsGroupSlotHeld());
    Send(track, {2102, block, false, true});
    ASSERT_EQ(services.deletedSlots.size(), 1u);
    EXPECT_EQ(services.deletedSlots[0].slotId, -16288);

    // All 19 busy: the effect still plays under the remembered id, which is never deleted.
    services.busySlots.clear();
    for (zk_int32 id = -16290; id <= -16272; ++id) services.busySlots.push_back(id);
    Send(track, {2102, block, true, false, true});
    ASSERT_EQ(services.createdSlots.size(), 2u);
    // The id is reused without being free, so the slot may carry somebody else's effect. That is
    // why the held mark stays off, and why neither the end event nor destruction adds to the one
    // deletion made earlier.
    EXPECT_EQ(services.createdSlots[1].slotId, -16288);
    EXPECT_FALSE(sfx->IsGroupSlotHeld());
    Send(track, {2102, block, false, true});
    Destroy(track);
    EXPECT_EQ(services.deletedSlots.size(), 1u);
    // A fresh track with every slot busy uses its initial id, -1.
    track = Make(2100);
    Send(track, {2102, block, true, false, true});
    EXPECT_EQ(services.createdSlots.back().slotId, -1);
    Destroy(track);
    EXPECT_EQ(services.deletedSlots.size(), 1u);
}

// Three kinds of effect event share this track. 2100 creates a slot effect, 2101 ends or deletes
// one by slot id, and 2103 makes a full-body request, the one of the three that the track is shown
// to take back on destruction.
TEST_F(TimeActTrackTest, SlotEffectsPickTheirControllerAndFullBodyRequestsAreHeld) {
    MorphemeTimeActTrack* track = Make(2100);
    // 2100 once per start: horizontal when byte 14 is 1; byte 12 stops following.
    const Bytes horizontal = Block().U16(0, 30).I32(4, 500).U16(8, 7).U8(12, 1).U8(14, 1).bytes;
    Send(track, {2100, horizontal, true, false, true});
    Send(track, {2100, horizontal});
    ASSERT_EQ(services.createdSlots.size(), 1u);
    EXPECT_EQ(services.createdSlots[0].slots, &character->horizontalSlots);
    EXPECT_FALSE(services.createdSlots[0].follow);
    EXPECT_EQ(services.notedSlots, std::vector<zk_int32>{30});
    Send(track, {2100, horizontal, false, true});
    Send(track, {2100, Block().U16(0, 31).I32(4, 501).U16(8, 7).U8(14, 0).bytes, true, false, true});
    ASSERT_EQ(services.createdSlots.size(), 2u);
    EXPECT_EQ(services.createdSlots[1].slots, &character->slots);
    // 2101: delayed ends in both controllers with the value, else deletes at once.
    Send(track, {2101, Block().U16(0, 31).U8(4, 1).I32(8, 45).bytes, true, false, true});
    // A single 2101 gives two entries. The event names a slot but not which controller holds it,
    // so the normal and the horizontal controller are both told to end it.
    ASSERT_EQ(services.endedSlots.size(), 2u);
    EXPECT_EQ(services.endedSlots[0].value, 45);
    Send(track, {2101, Block().U16(0, 31).U8(4, 0).I32(8, 45).bytes, true, false, true});
    EXPECT_EQ(services.deletedSlots.size(), 2u);
    // 2103: slot 5 of the full-body controller, cleared at the end and at destruction.
    Send(track, {2103, Block().I32(0, 88).bytes, true, false, true});
    Send(track, {2103, Block().I32(0, 88).bytes});
    EXPECT_EQ(character->fullBody.startedKinds, std::vector<zk_int32>{5});
    EXPECT_EQ(character->fullBody.startedEffects, std::vector<zk_int32>{88});
    Send(track, {2103, Block().I32(0, 88).bytes, false, true});
    EXPECT_EQ(character->fullBody.stoppedKinds, std::vector<zk_int32>{5});
    // Effect 0 means no request: nothing starts, and the matching end stops nothing. The final
    // list of stops thus has two entries, one for effect 88's end and one for effect 89, still
    // running when the track is destroyed.
    Send(track, {2103, Block().I32(0, 0).bytes, true, false, true});
    EXPECT_EQ(character->fullBody.startedKinds.size(), 1u);
    Send(track, {2103, Block().I32(0, 0).bytes, false, true});
    Send(track, {2103, Block().I32(0, 89).bytes, true, false, true});
    Destroy(track);
    EXPECT_EQ(character->fullBody.stoppedKinds, (std::vector<zk_int32>{5, 5}));
}

// The track switches off the foot object's enable byte when event 2400 starts and must put it back
// at the end. If a track destroyed in mid-event left it at 0, the character's footsteps would stay
// silent.
TEST_F(TimeActTrackTest, FootEffectEventsSuppressFootstepSoundsWhileTheyLast) {
    MorphemeTimeActTrack* track = Make(2200);
    Send(track, {2400, {}, true, false, true});
    EXPECT_EQ(character->foot.GetEnableByte(), 0);
    Send(track, {2400, {}, false, true});
    EXPECT_EQ(character->foot.GetEnableByte(), 1);
    Send(track, {2400, {}, true, false, true});
    Destroy(track);
    EXPECT_EQ(character->foot.GetEnableByte(), 1);
}

// The track keeps the handle of the camera request it started and ends it at the event's end, on a
// wrap or at destruction. For a character that is not the local player, 1504 starts nothing, so
// others' animations don't move the player's view.
TEST_F(TimeActTrackTest, CameraRequestsAreForTheLocalPlayerAndEndWithTheirEvent) {
    handler->SetCameraArgument(17);
    MorphemeTimeActTrack* track = Make(1500);
    Send(track, {1504, Block().I32(0, 6).bytes, true, false, true});
    EXPECT_TRUE(services.startedCameras.empty());
    services.localPlayer = character.get();
    Send(track, {1504, Block().I32(0, 6).bytes, true, false, true});
    ASSERT_EQ(services.startedCameras.size(), 1u);
    EXPECT_EQ(services.startedCameras[0].kind, 9);
    EXPECT_EQ(services.startedCameras[0].value, 6);
    EXPECT_EQ(services.startedCameras[0].argument, 17);
    // The end of a 1501 event ends the camera that 1504 started: the track ends the request it
    // holds without matching event types.
    Send(track, {1501, {}, false, true});
    EXPECT_EQ(services.endedCameras, std::vector<zk_int32>{services.startedCameras[0].handle});
    // 1503: the grab row's value while either member of the throw pair is the local player.
    services.throwPairFound = true;
    services.grabValue = 4400;
    services.localPlayer = nullptr;
    Send(track, {1503, {}, true, false, true});
    EXPECT_EQ(services.startedCameras.size(), 1u);
    TrackCharacter other;
    services.throwPairSecond = &other;
    // The character on the track is not the local player now, but its partner in the throw is, and
    // that suffices for 1503. With no local player at all, the same event started nothing just
    // above.
    services.localPlayer = &other;
    Send(track, {1503, {}, true, false, true});
    ASSERT_EQ(services.startedCameras.size(), 2u);
    EXPECT_EQ(services.startedCameras[1].kind, 6);
    EXPECT_EQ(services.startedCameras[1].value, 4400);
    track->BeginFrame();
    EXPECT_EQ(services.endedCameras.size(), 2u);
    Send(track, {1503, {}, true, false, true});
    Destroy(track);
    EXPECT_EQ(services.endedCameras.size(), 3u);
}

// Event 2200 here belongs to track type 1100 and has nothing to do with track type 2200. The
// services decide whether an attack can be prepared; if they refuse, the track keeps 0 as its
// active attack and there is nothing to end later.
TEST_F(TimeActTrackTest, APreparedAttackStartsOnceAndChargesItsCostAsKind4) {
    MorphemeTimeActTrack* track = Make(1100);
    auto* damage = dynamic_cast<ChrMorphemeTimeActTrackDamageCtrl*>(track);
    const Bytes block = Block().I32(0, 3000).bytes;
    Send(track, {2200, block, true, false, true});
    EXPECT_EQ(damage->GetActiveAttack(), 0);
    services.prepareAttackResult = true;
    services.preparedAttack.damageParamId = 3001;
    services.preparedCost = 12.0f;
    character->GetGaugeRecord()->stamina.value = 50.0f;
    character->SetChrType(1);  // only the local player's type pays
    Send(track, {2200, block, true, false, true});
    Send(track, {2200, block});
    ASSERT_NE(damage->GetActiveAttack(), 0);
    // The queue has one entry after a start and a running event, and the cost is likewise taken
    // once: 50 - 12 = 38.
    ASSERT_EQ(character->attacks.GetAttackQueue().size(), 1u);
    EXPECT_EQ(character->attacks.GetAttackQueue()[0].request.damageParamId, 3001);
    // Kind 4 is charged as it is.
    EXPECT_FLOAT_EQ(character->GetGaugeRecord()->stamina.value, 38.0f);
    Send(track, {2200, block, false, true});
    EXPECT_EQ(damage->GetActiveAttack(), 0);
    EXPECT_TRUE(character->attacks.GetAttackQueue().empty());
    // Requests 2201 and 2203 on new only.
    Send(track, {2201, Block().I32(0, 41).bytes, true, false, true});
    Send(track, {2203, Block().I32(0, 43).bytes});
    EXPECT_TRUE(character->status.GetStatusFlag(ChrStatusFlag::FirstAttackRequest));
    EXPECT_FALSE(character->status.GetStatusFlag(ChrStatusFlag::SecondAttackRequest));
    EXPECT_EQ(character->status.attackRequestValues[0], 41);
    // A wrap and destruction end a running attack.
    Send(track, {2200, block, true, false, true});
    track->BeginFrame();
    EXPECT_TRUE(character->attacks.GetAttackQueue().empty());
    Send(track, {2200, block, true, false, true});
    Destroy(track);
    EXPECT_TRUE(character->attacks.GetAttackQueue().empty());
}

// Unlike an attack, a bullet isn't withdrawn when its event ends. The track only sets its active
// id back to 0; the queue entry stays, even after the track is destroyed.
TEST_F(TimeActTrackTest, APreparedBulletIsOnlyForgottenAtTheEnd) {
    MorphemeTimeActTrack* track = Make(1150);
    auto* bullet = dynamic_cast<ChrMorphemeTimeActTrackBulletCtrl*>(track);
    services.prepareBulletResult = true;
    services.preparedBullet.bulletParamId = 10;
    services.preparedBullet.damageParamId = 20;
    services.preparedEmissionCount = 0;
    Send(track, {2300, Block().I32(0, 10).bytes, true, false, true});
    // Preparation succeeded, but an emission count of 0 means there is nothing to fire, so no
    // bullet becomes active. With a count of 2 there is still just one queue entry.
    EXPECT_EQ(bullet->GetActiveBullet(), 0);
    services.preparedEmissionCount = 2;
    Send(track, {2300, Block().I32(0, 10).bytes, true, false, true});
    Send(track, {2300, Block().I32(0, 10).bytes});
    EXPECT_NE(bullet->GetActiveBullet(), 0);
    EXPECT_TRUE(character->status.GetStatusFlag(ChrStatusFlag::BulletStarted));
    EXPECT_EQ(character->attacks.GetBulletQueue().size(), 1u);
    Send(track, {2300, Block().I32(0, 10).bytes, false, true});
    EXPECT_EQ(bullet->GetActiveBullet(), 0);
    Destroy(track);
    EXPECT_EQ(character->attacks.GetBulletQueue().size(), 1u);
}

// The sound track is built directly on the stack with an interface that reaches the character.
// Each event start plays at most one plain sound, and the running events that follow must not play
// it again.
TEST_F(TimeActTrackTest, SoundsPlayOncePerStartAttachedForTheLocalPlayerElseWhereTheyAre) {
    ChrMorphemeTimeActTrackSoundCtrlCharacterInterface owner(character.get());
    TimeActTrackRecord record{200, nullptr, 0, 0, nullptr};
    ChrMorphemeTimeActTrackSoundCtrl track(&record, &owner);
    character->SetParamId(1234);
    character->status.soundValue = 3;
    // Id 55, category 6 (the status record's value), dummy polygon -1, keep playing.
    const Bytes block = Block().I32(0, 55).I32(4, 6).U16(10, 0xFFFF).U8(12, 1).U16(16, 0).bytes;
    Bytes shortBlock = block;
    // A block one byte shorter than the full layout is enough for the event to be skipped whole,
    // before any sound is composed or played.
    shortBlock.pop_back();
    Send(&track, {201, shortBlock, true, false, true});
    EXPECT_TRUE(services.playedSounds.empty());
    Send(&track, {201, block, true, false, true});
    Send(&track, {201, block});
    ASSERT_EQ(services.playedSounds.size(), 1u);
    EXPECT_FALSE(services.playedSounds[0].attached);
    EXPECT_TRUE(services.playedSounds[0].keepPlaying);
    ASSERT_EQ(services.composedSounds.size(), 1u);
    // The character's id 1234 enters the sound number as 1230, its last digit replaced by 0.
    EXPECT_EQ(services.composedSounds[0].typeValue, 1230);
    EXPECT_EQ(services.composedSounds[0].soundId, 55);
    EXPECT_EQ(services.composedSounds[0].value, 3);
    // The motion sound of base 1230, id 55 and type 3: 1230 * 100000 + 55 + 30 + 6000.
    EXPECT_EQ(services.playedSounds[0].name, "c123006085");
    EXPECT_EQ(services.GetPlainSoundCount(), 1u);
    EXPECT_EQ(services.GetMaterialSoundCount(), 0u);
    EXPECT_EQ(services.trackedSounds.size(), 2u);
    Send(&track, {201, block, false, true});
    EXPECT_FALSE(track.IsStarted());
    // The local player's sound is attached to it; a failed condition plays nothing.
    services.localPlayer = character.get();
    Send(&track, {201, block, true, false, true});
    ASSERT_EQ(services.playedSounds.size(), 2u);
    EXPECT_TRUE(services.playedSounds[1].attached);
    track.BeginFrame();
    Bytes conditional = block;
    conditional[14] = 1;
    // Byte 14 now asks for a condition, and the services answer false, so neither the sound list
    // nor the plain count grows. The failed start doesn't block the track: once the answer is
    // true, the next start plays.
    Send(&track, {201, conditional, true, false, true});
    EXPECT_EQ(services.playedSounds.size(), 2u);
    EXPECT_EQ(services.GetPlainSoundCount(), 2u);
    services.stateOperation = true;
    Send(&track, {201, conditional, true, false, true});
    EXPECT_EQ(services.playedSounds.size(), 3u);
    EXPECT_EQ(services.GetPlainSoundCount(), 3u);
}

// One animation (id 10, 30 fps, 2 s) with an attack, a stamina, an unknown (999) and a
// damage-action track.
ZKTest::Bytes HoldingEntry() {
    // The helper below appends an event and returns its index, which is what a track stores.
    // Braced lists are evaluated left to right, so the attack track gets indices 0 to 2, the
    // stamina track 3, the unknown track 4 and the damage-action track 5 to 8.
    ZKTest::TimeActAnimationDescription animation;
    auto event = [&animation](float start, float end, zk_int32 type) {
        ZKTest::TimeActEventDescription e;
        e.start = start;
        e.end = end;
        e.type = type;
        e.parameters = {0, 0, 0, 0, 0, 0, 0, 0};
        animation.events.push_back(e);
        return static_cast<zk_int32>(animation.events.size() - 1);
    };
    animation.tracks.push_back(
        {120000, {event(0.2f, 0.8f, 120100), event(0.5f, 1.5f, 120200), event(1.0f, 1.9f, 120300)}});
    animation.tracks.push_back({101000, {event(0.0f, 2.0f, 101100)}});
    // The unknown track carries an attack event that lasts until 1.0, beyond the end of the real
    // one at 0.8. If the track were given a controller by mistake, counter 0 would still be raised
    // when the player test looks at 0.9.
    animation.tracks.push_back({999, {event(0.0f, 1.0f, 120100)}});
    animation.tracks.push_back({110000,
                                {event(0.1f, 1.0f, 110000), event(0.3f, 0.6f, 110100),
                                 event(0.0f, 1.0f, 110300), event(1.2f, 1.8f, 110900)}});
    ZKTest::TimeActDescription d;
    d.animations.push_back(animation);
    d.references.push_back(0);
    d.ranges.push_back({10, 10, 0});
    return ZKTest::WriteTimeAct(d);
}

// For event 202 the type digit comes from the ground under the character instead of the status
// record. One step may need two cues but counts as a single material sound.
TEST_F(TimeActTrackTest, MaterialSoundsTakeTheGroundMaterialAndAddASecondCueOffGroundKind12) {
    ChrMorphemeTimeActTrackSoundCtrlCharacterInterface owner(character.get());
    TimeActTrackRecord record{200, nullptr, 0, 0, nullptr};
    ChrMorphemeTimeActTrackSoundCtrl track(&record, &owner);
    character->SetParamId(1234);
    services.groundMaterial = 4;
    services.composeAsksSecond = true;
    const Bytes block = Block().I32(0, 55).U16(8, 0xFFFF).U8(11, 0).bytes;
    Send(&track, {202, block, true, false, true});
    // Type 4 from the material: 1230 * 100000 + 55 + 40 + 6000; the second one plays to its end.
    ASSERT_EQ(services.playedSounds.size(), 2u);
    EXPECT_EQ(services.playedSounds[0].name, "c123006095");
    EXPECT_FALSE(services.playedSounds[0].keepPlaying);
    EXPECT_EQ(services.playedSounds[1].name, "c123006095");
    EXPECT_TRUE(services.playedSounds[1].keepPlaying);
    EXPECT_EQ(services.GetMaterialSoundCount(), 1u) << "one footstep, whatever its second cue";
    EXPECT_EQ(services.GetPlainSoundCount(), 0u);
    track.BeginFrame();
    services.groundKind = 12;
    Send(&track, {202, block, true, false, true});
    // The services still ask for a second cue, but on ground kind 12 it is left out: the total
    // goes from 2 to 3, not 4.
    EXPECT_EQ(services.playedSounds.size(), 3u);
    EXPECT_EQ(services.GetMaterialSoundCount(), 2u);
}

// A step that begins in the air is kept waiting, not dropped. The start must not be marked as done
// while the material is -1, or the later contact in the same event would stay silent.
TEST_F(TimeActTrackTest, NoFootstepSoundsWhileTheCharacterStandsOnNoGround) {
    ChrMorphemeTimeActTrackSoundCtrlCharacterInterface owner(character.get());
    TimeActTrackRecord record{200, nullptr, 0, 0, nullptr};
    ChrMorphemeTimeActTrackSoundCtrl track(&record, &owner);
    services.groundMaterial = -1;
    const Bytes block = Block().I32(0, 55).U16(8, 0xFFFF).U8(11, 0).bytes;
    Send(&track, {202, block, true, false, true});
    Send(&track, {202, block, false, false, false});
    EXPECT_TRUE(services.playedSounds.empty());
    EXPECT_EQ(services.GetMaterialSoundCount(), 0u);
    // The foot comes down within the step's span: the step sounds, once.
    services.groundMaterial = 4;
    // These events carry no start flag. The first one finds ground and plays the pending step; the
    // second finds it played and adds nothing.
    Send(&track, {202, block, false, false, false});
    Send(&track, {202, block, false, false, false});
    EXPECT_EQ(services.playedSounds.size(), 1u);
    EXPECT_EQ(services.GetMaterialSoundCount(), 1u);
}

// The game's own services: the ground material of a character whose proxy finds no ground (and
// holds no body) is none, whatever the map answers.
TEST_F(TimeActTrackTest, TheGroundMaterialOfACharacterOnNoGroundIsNone) {
    struct Standing : TrackCharacter {
        Standing() : proxy(this) {
            m_physicsCtrl = &physics;
            // Both members are built by the time the constructor's body runs, so the physics
            // controller can be given the proxy here. The base class holds just a pointer to them.
            physics.PlaceProxy(&proxy);
        }
        // The members are destroyed before the base destructor runs, so the pointer is cleared
        // first; the base then can't reach a physics controller that no longer exists.
        ~Standing() override { m_physicsCtrl = nullptr; }
        ChrPhysicsCtrl physics;
        ChrPhysicalProxy proxy;
    };
    Standing standing;
    // Uses the real services instead of the recorder, since the ground check itself is under test.
    // 0 is a valid material here; -1 stands for no ground.
    ChrTimeActServices game;
    ChrPhysicalProxyTestAccess::SetGrounded(standing.proxy, true);
    EXPECT_EQ(game.GetGroundMaterial(&standing), 0);
    ChrPhysicalProxyTestAccess::SetGrounded(standing.proxy, false);
    EXPECT_EQ(game.GetGroundMaterial(&standing), -1);
    standing.proxy.RaisePinCounter();
    EXPECT_EQ(game.GetGroundMaterial(&standing), 0) << "a pinned body counts as grounded";
    standing.proxy.LowerPinCounter();
}

// Runs whole tracks through the player instead of sending single events, so starts, ends and wraps
// come from the player's own time windows. The rule checked is that once playback stops, no
// request counter keeps a hold.
TEST_F(TimeActTrackTest, ThroughThePlayerHoldsFollowWindowsAndRandomPlaybackLeavesEveryCounterAtZero) {
    const ZKTest::Bytes file = HoldingEntry();
    TimeActData data(GetSystemHeapAllocator());
    ASSERT_TRUE(data.Load(file.data(), static_cast<zk_uint32>(file.size())));
    MorphemeTimeActPlayer player(GetSystemHeapAllocator());
    ASSERT_TRUE(player.Bind(&data, handler.get(), false));
    ASSERT_TRUE(player.Start(10));
    // The unknown track gets no controller; the others still play.
    EXPECT_EQ(player.GetTrackCount(), 3u);
    character->status.damageKind = 3;
    character->status.dodgeRate = 0.5f;
    // All three times lie inside the first attack event (0.2 to 0.8) and the stamina event (0.0 to
    // 2.0), so counters 0 and 34 are raised once and not once per step.
    for (float t : {0.25f, 0.3f, 0.4f}) player.SetTimeFromLocalTime(t);
    EXPECT_EQ(Counter(0), 1);
    EXPECT_EQ(Counter(34), 1);
    player.SetTimeFromLocalTime(0.9f);
    EXPECT_EQ(Counter(0), 0);
    // A wrap releases the attack track's hold and keeps the damage action's.
    player.PlayRange(0.95f, 0.3f);
    // An end time below the start makes the range wrap. At least 1 is asked for because several
    // damage-action events raise counter 78: 110000 with kind 3, 110100 and 110300 can overlap.
    EXPECT_GE(Counter(78), 1);
    player.Stop();
    for (zk_int32 n = 0; n < ChrStatusRecord::kRequestCounterCount; ++n) ASSERT_EQ(Counter(n), 0) << n;

    // The fixed seed lets a failing sequence be run again. The counters aren't cleared between
    // rounds, so a leaked hold isn't hidden by a reset.
    std::mt19937 random(72);
    std::uniform_real_distribution<float> time(0.0f, 2.0f);
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(player.Start(10));
        for (int step = 0; step < 40; ++step) {
            const float a = time(random);
            switch (random() % 4) {
                case 0:
                    // Two independent times make ranges of any length, and those whose end comes
                    // before their start wrap.
                    player.PlayRange(a, time(random));
                    break;
                case 1:
                    player.SetTimeFromLocalTime(a);
                    break;
                case 2:
                    // Changes the damage kind and the threshold while holds may be open. Releases
                    // must then rely on what each hold remembered, as the status no longer says
                    // which counters were raised.
                    character->status.damageKind = static_cast<zk_int32>(random() % 5);
                    character->status.dodgeRate = a / 2.0f;
                    break;
                default:
                    player.PlayRange(a, a + 0.05f);
                    break;
            }
        }
        player.Stop();
        for (zk_int32 n = 0; n < ChrStatusRecord::kRequestCounterCount; ++n)
            ASSERT_EQ(Counter(n), 0) << round;
    }
    player.Reset();
}

// The tracks that reach the game's damage rows and rumble.
class TimeActWorldTrackTest
    : public ChrTimeActTrackTestSupport::TrackFixture<HitTestSupport::HitWorldTest, TrackCharacter> {
protected:
    void SetUp() override {
        // The base fixture comes first because the rows are installed into the world it sets up.
        // The rows 501 to 504 exist for these tests, while 999 serves as an id without a row.
        TrackFixture::SetUp();
        // Damage values come only from rows whose control row exists.
        Tables({DamageRow(501).I32(0, 1), DamageRow(502).I32(0, 1), DamageRow(503).I32(0, 1),
                DamageRow(504).I32(0, 1)},
               {ControlRow(1)});
    }
    zk_int32 QueuedAttack() const {
        // Gives the newest queued attack's damage row id, or 0 for an empty queue. The rows used
        // here have ids above 0, so 0 can't be mistaken for a started attack.
        const auto& queue = character->attacks.GetAttackQueue();
        return queue.empty() ? 0 : queue.back().request.damageParamId;
    }
};

// Events 2202 and 2204 start an attack from a damage row directly, without the prepared attack of
// event 2200. They differ in where the row id comes from: the event's block or the character's own
// row.
TEST_F(TimeActWorldTrackTest, DamageRowsStartByConditionAndByTheWeaponKindsCharacterRowId) {
    MorphemeTimeActTrack* track = Make(1100);
    // 2202: condition 1 passes only while flag 82 is set; other conditions fail.
    const struct {
        zk_uint8 condition;
        bool flag82;
        bool starts;
    } conditions[] = {{0, false, true}, {1, false, false}, {1, true, true}, {2, true, false}};
    for (const auto& c : conditions) {
        character->status.SetStatusFlag(ChrStatusFlag::TorchEffectAlive, c.flag82);
        Send(track, {2202, Block().I32(0, 501).U8(4, c.condition).bytes, true, false, true});
        EXPECT_EQ(QueuedAttack(), c.starts ? 501 : 0) << int(c.condition) << c.flag82;
        // The end takes the attack out of the queue, so each case begins with an empty one and
        // can't pass on the result of the case before.
        Send(track, {2202, Block().I32(0, 501).U8(4, c.condition).bytes, false, true});
        EXPECT_TRUE(character->attacks.GetAttackQueue().empty());
    }
    // The hand byte picks the request's hand; a missing row starts nothing.
    character->status.handByte = 0;
    Send(track, {2202, Block().I32(0, 501).U8(4, 0).bytes, true, false, true});
    ASSERT_EQ(character->attacks.GetAttackQueue().size(), 1u);
    EXPECT_EQ(character->attacks.GetAttackQueue()[0].request.sourceIndex, -2);
    Send(track, {2202, Block().I32(0, 501).bytes, false, true});
    Send(track, {2202, Block().I32(0, 999).U8(4, 0).bytes, true, false, true});
    // The empty queue shows two things: the attack on row 501 is gone, and row 999, which doesn't
    // exist, started none in its place.
    EXPECT_TRUE(character->attacks.GetAttackQueue().empty());

    // 2204: the character row's id at +0xEC, +0xF0 or +0xF4 for weapon kinds 1 to 3.
    std::memcpy(character->main.data.data() + 0xEC, "\xF6\x01\0\0", 4);  // 502
    std::memcpy(character->main.data.data() + 0xF0, "\xF7\x01\0\0", 4);  // 503
    std::memcpy(character->main.data.data() + 0xF4, "\xF8\x01\0\0", 4);  // 504
    for (zk_uint8 kind : {0, 1, 2, 3, 4}) {
        character->attacks.SetHandSelector(kind);
        Send(track, {2204, {}, true, false, true});
        // Kind 1 gives 502, kind 2 gives 503 and kind 3 gives 504. Kinds 0 and 4 fall outside the
        // three fields and must start nothing, instead of reading an id from beside them.
        EXPECT_EQ(QueuedAttack(), kind >= 1 && kind <= 3 ? 501 + kind : 0) << int(kind);
        Send(track, {2204, {}, false, true});
    }
    handler->DestroyTrack(track);
}

TEST_F(TimeActWorldTrackTest, ABulletWithADamageRowFliesOnAfterItsEvent) {
    MorphemeTimeActTrack* track = Make(1150);
    // A bullet needs both of its ids. This event has a valid damage row but bullet 0, the next one
    // a bullet but a damage row that doesn't exist; neither reaches the queue.
    Send(track, {2301, Block().I32(0, 0).I32(4, 501).bytes, true, false, true});
    Send(track, {2301, Block().I32(0, 7).I32(4, 999).bytes, true, false, true});
    EXPECT_TRUE(character->attacks.GetBulletQueue().empty());
    Send(track, {2301, Block().I32(0, 7).I32(4, 501).bytes, true, false, true});
    ASSERT_EQ(character->attacks.GetBulletQueue().size(), 1u);
    EXPECT_EQ(character->attacks.GetBulletQueue()[0].request.attachPartId, -1);
    EXPECT_TRUE(character->status.GetStatusFlag(ChrStatusFlag::BulletStarted));
    Send(track, {2301, Block().I32(0, 7).I32(4, 501).bytes, false, true});
    handler->DestroyTrack(track);
    EXPECT_EQ(character->attacks.GetBulletQueue().size(), 1u);
}

// The rumble must last as long as its event, so its length comes from the event's times: 1.75 -
// 0.5 = 1.25. The block supplies the row id and, as integers, the radii 2 and 9.
TEST_F(TimeActWorldTrackTest, Camera1502StartsAPadRumbleForTheEventsSpanInMode2) {
    RumbleManager* rumble = Rumble({33});
    ASSERT_NE(rumble, nullptr);
    MorphemeTimeActTrack* track = Make(1500);
    Ev e{1502, Block().I32(0, 33).I32(4, 2).I32(8, 9).bytes, true, false, true};
    e.start = 0.5f;
    e.end = 1.75f;
    Send(track, e);
    const RumblePadData* played = nullptr;
    // The slot mask is also the highest slot index, hence the inclusive bound. The test doesn't
    // rely on which slot the manager picks and looks for the one that has a row.
    for (zk_int32 i = 0; i <= static_cast<zk_int32>(RumbleManager::kSlotMask); ++i) {
        const RumblePadData* slot = rumble->GetPadSlot(i);
        if (slot != nullptr && slot->row != nullptr) played = slot;
    }
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->rowId, 33u);
    EXPECT_FLOAT_EQ(played->duration, 1.25f);
    EXPECT_FLOAT_EQ(played->innerRadius, 2.0f);
    EXPECT_FLOAT_EQ(played->outerRadius, 9.0f);
    EXPECT_EQ(played->flags, 2);
    handler->DestroyTrack(track);
}

// A forced step gets its effect from a table row and a column for the ground material. Event 2401
// takes the row from the character's common row, 2402 from its own block and only in water.
TEST_F(TimeActWorldTrackTest, ForcedFootstepsTakeTheCommonRowsRowOrTheirOwnInWater) {
    ChrParamTableTestSupport::ChrParamTableInstaller tables(characters);
    // Material 3 has effect 7003 in row 42 and 8003 in row 43.
    ASSERT_TRUE(tables.Install(ChrParamSlot::FootEffectSfxParam,
                               ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(42, 128).I32(2 * 4, 7003),
                                                           ZKTest::ChrParamRow(43, 128).I32(2 * 4, 8003)})));
    // The effect system set up as the play's load does, so the steps' effects are made.
    RaveloSfxSystem* sfx = game->GetSfxSystem();
    ASSERT_NE(sfx, nullptr);
    sfx->BeginLoad();
    sfx->Tick();
    // Effects made while the system was being set up are dropped from the record, so the list
    // below holds just those of the footsteps.
    GetSfxStandInControl().createdSfx.clear();
    SoundPlaybackTestSupport::HeardSounds heard;
    ASSERT_TRUE(heard.IsHeld());
    character->attributes.groundMaterialWords[0] = 3;
    character->attributes.groundMaterialWords[1] = 3;
    // 0x2A is 42, the foot effect row that 2401 will use. Together with ground material 3 it leads
    // to effect 7003.
    std::memcpy(character->common.data.data() + 0x348, "\x2A\0\0\0", 4);
    MorphemeTimeActTrack* track = Make(2200);
    auto effects = [] {
        std::vector<zk_int32> ids;
        for (const MadeSfx& e : GetSfxStandInControl().createdSfx.List()) ids.push_back(e.effectId);
        return ids;
    };
    Send(track, {2401, Block().U8(0, 3).bytes, true, false, true});
    // The event is still running, so the step isn't repeated: one effect 7003 after two sends.
    Send(track, {2401, Block().U8(0, 3).bytes});
    EXPECT_EQ(effects(), std::vector<zk_int32>{7003});
    // Forced steps play no sound.
    EXPECT_TRUE(heard.Sounds().empty());
    Send(track, {2402, Block().U8(0, 4).U8(1, 43).bytes, true, false, true});
    // Outside water 2402 makes nothing, and the count stays at 1. After the water byte is set, the
    // same event takes row 43 from byte 1 of its block and adds effect 8003.
    EXPECT_EQ(effects().size(), 1u);
    character->status.waterByte = 1;
    Send(track, {2402, Block().U8(0, 4).U8(1, 43).bytes, true, false, true});
    EXPECT_EQ(effects(), (std::vector<zk_int32>{7003, 8003}));
    handler->DestroyTrack(track);
}

}  // namespace ChrMorphemeTimeActTracksTests
