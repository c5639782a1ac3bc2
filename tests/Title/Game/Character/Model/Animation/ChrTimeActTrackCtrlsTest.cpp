// The character-side TimeAct track controllers and the ghost handler: which tracks each handler
// makes, what the events change and when, what an animation cut short or looping gives back, and
// argument blocks that are short or name entries outside their tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/ChrTimeActCtrlTestCharacter.h"
#include "Fixtures/TimeActWriter.h"
#include "Title/Game/Character/Model/Animation/ChrTimeActServicesRecorder.h"
#include "Title/Game/Character/Model/Animation/ChrTimeActTrackTestSupport.h"
#include "Title/Game/World/Hit/HitTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActTrackCtrls.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/Character/Model/EnemyPartsModelCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/StandIns/GameObjectCreationControl.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace ChrTimeActTrackCtrlsTests {

using ChrTimeActTrackTestSupport::Block;
using ChrTimeActTrackTestSupport::Ev;
using ChrTimeActTrackTestSupport::InfoOf;

using CtrlCharacter = ZKTest::ChrTimeActCtrlTestCharacter;

// An event of the writer's form.
ZKTest::TimeActEventDescription At(float start, float end, zk_int32 type, const ZKTest::Bytes& args = {}) {
    ZKTest::TimeActEventDescription e;
    e.start = start;
    e.end = end;
    e.type = type;
    // Empty by default, for events such as 1220 and 300000 that these tests run without arguments.
    e.parameters = args;
    return e;
}

// Tests drive the tracks in two ways. Make and Send hand one track single steps with chosen flags,
// for what one event does. Play writes a TimeAct file and runs it through a real player, for what
// depends on time: overlaps, wraps, and animations ended or replaced.
class TimeActCtrlTest : public ChrTimeActTrackTestSupport::TrackFixture<::testing::Test, CtrlCharacter> {
protected:
    void TearDown() override {
        // The player was bound to raw pointers to the handler and the data, so it goes first,
        // while both are still there for whatever it does to its tracks on the way out.
        player.reset();
        TrackFixture::TearDown();
    }
    // A player over the animations (ids from 10), bound to the full handler.
    void Play(const std::vector<std::vector<ZKTest::TimeActTrackPlan>>& animations) {
        // The list position gives the id: the first animation is 10, the second 11. Call this once
        // in a test, since a second call would replace the data the current player is bound to.
        file = ZKTest::WriteTimeAct(ZKTest::MakeTimeActTracks(10, animations));
        data = std::make_unique<TimeActData>(GetSystemHeapAllocator());
        ASSERT_TRUE(data->Load(file.data(), static_cast<zk_uint32>(file.size())));
        player = std::make_unique<MorphemeTimeActPlayer>(GetSystemHeapAllocator());
        ASSERT_TRUE(player->Bind(data.get(), handler.get(), false));
        ASSERT_TRUE(player->Start(10));
    }
    // The character's own record by reference, so a test can clear a flag between two steps and
    // see whether the next step raises it again.
    ChrStatusRecord& Status() { return character->status; }
    // The opacity the model draws with.
    zk_float32& Alpha() { return static_cast<CharacterModelCtrl&>(character->model).GetModel().colour.w; }

    // The order of these three counts: members are destroyed last to first, so the player goes
    // before the data it is bound to, and the data before the bytes it was loaded from.
    ZKTest::Bytes file;
    std::unique_ptr<TimeActData> data;
    std::unique_ptr<MorphemeTimeActPlayer> player;
};

TEST_F(TimeActCtrlTest, TheFullHandlerMakesAllFourteenKindsAndTheGhostHandlerItsSubset) {
    // A null check means that just the type number is compared. It may stand only in rows the
    // ghost handler refuses, because the ghost branch below calls it without a null test.
    struct Kind {
        zk_int32 type;
        bool ghost;
        bool (*is)(TimeActTrack*);
    };
    const Kind kinds[] = {
        {300, false, [](TimeActTrack* t) { return dynamic_cast<ChrMorphemeTimeActTrackAiCtrl*>(t) != nullptr; }},
        {1220, true, [](TimeActTrack* t) { return dynamic_cast<ChrMorphemeTimeActTrackParryCtrl*>(t) != nullptr; }},
        {210000, false,
         [](TimeActTrack* t) { return dynamic_cast<ChrMorphemeTimeActTrackGimmickCtrl*>(t) != nullptr; }},
        {220000, true,
         [](TimeActTrack* t) { return dynamic_cast<ChrMorphemeTimeActTrackChrItemCtrl*>(t) != nullptr; }},
        {230000, false,
         [](TimeActTrack* t) { return dynamic_cast<ChrMorphemeTimeActTrackChrGenerateCtrl*>(t) != nullptr; }},
        {240000, true, [](TimeActTrack* t) { return dynamic_cast<ChrMorphemeTimeActTrackDeadCtrl*>(t) != nullptr; }},
        {250000, false,
         [](TimeActTrack* t) { return dynamic_cast<ChrMorphemeTimeActTrackObjGenerateCtrl*>(t) != nullptr; }},
        {260000, true,
         [](TimeActTrack* t) { return dynamic_cast<ChrMorphemeTimeActTrackChrModelCtrl*>(t) != nullptr; }},
        {270000, false,
         [](TimeActTrack* t) { return dynamic_cast<ChrMorphemeTimeActTrackChrPartsCtrl*>(t) != nullptr; }},
        {280000, false,
         [](TimeActTrack* t) { return dynamic_cast<ChrMorphemeTimeActTrackChrMoveCtrl*>(t) != nullptr; }},
        {290000, true,
         [](TimeActTrack* t) { return dynamic_cast<ChrMorphemeTimeActTrackChrCollidCtrl*>(t) != nullptr; }},
        {300000, false,
         [](TimeActTrack* t) { return dynamic_cast<ChrMorphemeTimeActTrackEventCtrl*>(t) != nullptr; }},
        {310000, false,
         [](TimeActTrack* t) { return dynamic_cast<ChrMorphemeTimeActTrackSpEffectCtrl*>(t) != nullptr; }},
        {2400, false, [](TimeActTrack* t) { return dynamic_cast<ChrMorphemeTimeActTrackLockOnCtrl*>(t) != nullptr; }},
        // The core's tracks the ghost handler keeps.
        {2300, true, [](TimeActTrack* t) { return dynamic_cast<ChrMorphemeTimeActTrackWeaponCtrl*>(t) != nullptr; }},
        {110000, true,
         [](TimeActTrack* t) { return dynamic_cast<ChrMorphemeTimeActTrackDamageActionCtrl*>(t) != nullptr; }},
        {120000, true,
         [](TimeActTrack* t) { return dynamic_cast<ChrMorphemeTimeActTrackAttackCtrl*>(t) != nullptr; }},
        {200, false, nullptr},
        {1100, false, nullptr},
        {2100, false, nullptr},
    };
    // Built on the same character as the fixture's handler, so a difference between the two comes
    // from the handler and not from the character.
    GhostChrMorphemeTimeActEventHandler ghost(ZKKR::GetDefaultHeap(), character.get());
    for (const Kind& k : kinds) {
        MorphemeTimeActTrack* full = Make(k.type);
        ASSERT_NE(full, nullptr) << k.type;
        if (k.is != nullptr) EXPECT_TRUE(k.is(full)) << k.type;
        EXPECT_EQ(full->GetTrackType(), k.type);
        Destroy(full);
        // The second argument picks the handler that creates the track, the fixture's own being
        // the default. A track goes back to the handler that made it, which is why this one is not
        // passed to the plain Destroy.
        MorphemeTimeActTrack* reduced = Make(k.type, &ghost);
        EXPECT_EQ(reduced != nullptr, k.ghost) << k.type;
        if (reduced != nullptr) EXPECT_TRUE(k.is(reduced)) << k.type;
        // Also reached with null, for the kinds the ghost handler leaves out.
        ghost.DestroyTrack(reduced);
    }
    // 2600 and 260001 are event types on tracks 2400 and 260000, so they show that an event's
    // number does not create a track.
    for (zk_int32 type : {-1, 0, 2600, 260001, 999999}) {
        EXPECT_EQ(Make(type), nullptr) << type;
        EXPECT_EQ(Make(type, &ghost), nullptr) << type;
    }
    EXPECT_EQ(ghost.CreateTrack(nullptr, nullptr), nullptr);
    // Makes creation of the named class fail, so both handlers have to answer null for a type they
    // otherwise support.
    GetGameObjectCreationControl().failCreation = {"ChrMorphemeTimeActTrackParryCtrl"};
    EXPECT_EQ(Make(1220), nullptr);
    EXPECT_EQ(Make(1220, &ghost), nullptr);
    // The control is reached through a global getter, so a name left in it could still fail
    // creations later on.
    GetGameObjectCreationControl().failCreation.clear();
}

// The first track holds kind 3 from 0.0 and kind 5 from 0.2, the second two gimmick events from
// 0.2. Up to 0.2 one event is alone on its track, and after that two overlap on each.
TEST_F(TimeActCtrlTest, OverlappingEventsOnOneTrackAreNewAndActOnEveryStep) {
    Play({{{230000, {At(0.0f, 1.0f, 230000, Block().U8(0, 3).bytes), At(0.2f, 1.0f, 230000, Block().U8(0, 5).bytes)}},
           {210000, {At(0.2f, 1.0f, 210000), At(0.2f, 1.0f, 210000)}}}});
    // Alone, the first event acts only on its first step.
    player->SetTimeFromLocalTime(0.1f);
    EXPECT_EQ(Status().generateKind, 3);
    // The flag would stay up from the first step, so it is lowered here to show that the step to
    // 0.15 doesn't raise it again.
    Status().SetStatusFlag(ChrStatusFlag::Generate, false);
    player->SetTimeFromLocalTime(0.15f);
    EXPECT_FALSE(Status().GetStatusFlag(ChrStatusFlag::Generate));
    // Overlapping, both act on every step: the later event writes last and the gimmick counter
    // rises by two each step.
    for (int step = 1; step <= 3; ++step) {
        // Both are reset on each pass, so the checks below can pass only if this very step wrote
        // them.
        Status().SetStatusFlag(ChrStatusFlag::Generate, false);
        Status().generateKind = 0;
        // The steps go to 0.3, 0.4 and 0.5, inside the windows of all four events.
        player->SetTimeFromLocalTime(0.2f + 0.1f * static_cast<float>(step));
        EXPECT_TRUE(Status().GetStatusFlag(ChrStatusFlag::Generate)) << step;
        EXPECT_EQ(Status().generateKind, 5) << step;
        // Two gimmick events raise it by one each on each step, which gives 2, 4 and 6.
        EXPECT_EQ(Counter(15), 2 * step) << step;
    }
}

// Hands out blocks from the default heap until told to refuse.
class RefusingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    RefusingHeap() : ZKForwardingAllocatorTo(ZKKR::GetDefaultHeap()) {}
    // Just handing out is refused. Giving back is not overridden, so blocks taken before the
    // refusal can still be returned during it.
    void* Allocate(zk_size_t size) override { return refuse ? nullptr : ZKForwardingAllocatorTo::Allocate(size); }
    bool refuse = false;
};

TEST_F(TimeActCtrlTest, TheSpEffectRequestAsksAgainWhenTheWatcherHadNoEntryOrGaveItsEntryToAnotherEvent) {
    RefusingHeap heap;
    ChrSpEffectSlotWatcher& watcher = character->watcher;
    // The character's watcher takes its entries from the heap for this test only.
    struct Rebound {
        ChrSpEffectSlotWatcher& watcher;
        // Puts the watcher back on the default heap however the test is left, a failed assertion
        // included. The object is declared after the local heap and so destroyed before it, which
        // means the watcher returns its entries while that heap still exists.
        ~Rebound() {
            watcher.Shutdown();
            watcher.Bind(ZKKR::GetDefaultHeap(), nullptr);
        }
    } rebound{watcher};
    // Entries taken from the earlier heap have to go back there before the watcher is bound to
    // another one.
    watcher.Shutdown();
    ASSERT_TRUE(watcher.Bind(&heap, nullptr));
    auto* effects = dynamic_cast<ChrMorphemeTimeActTrackSpEffectCtrl*>(Make(310000));
    ASSERT_NE(effects, nullptr);
    const ZKTest::Bytes args = Block().I32(0, 4100).U16(4, 7).U8(6, 1).bytes;
    // Both entries busy and no memory: the watcher's dummy is no request.
    watcher.Watch(5, 1, 1, 0, 1, false);
    // With keys 1 and 2 both entries are in use, so the track's own request for key 7 could only
    // be met from the heap, which refuses next.
    watcher.Watch(5, 2, 2, 0, 1, false);
    heap.refuse = true;
    // The flags of a step are begins, ends and isNew, in that order. This one is the event's first
    // step.
    Send(effects, {310000, args, true, false, true});
    EXPECT_EQ(effects->GetRequest(), nullptr);
    heap.refuse = false;
    for (int pass = 0; pass < 3; ++pass) watcher.Update();  // the two untouched entries lapse
    // A step in the middle of the event, neither beginning nor new: the track asks again because
    // it still holds no request, not because the event restarts.
    Send(effects, {310000, args, false, false});
    const SpEffectWatchEntry* kept = effects->GetRequest();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->effectId, 4100);
    // The request was met by one of the lapsed entries, so the watcher has not grown beyond its
    // pool.
    EXPECT_EQ(watcher.CountEntries(), ChrSpEffectSlotWatcher::kPooledCount);

    // The kept entry is replaced and handed to another event: the next step leaves that event's
    // entry alone and asks for its own again.
    watcher.Watch(0, 7, 4200, 0, 1, true);
    // The same key 7 with effect 4200 displaces the track's entry for 4100, though the track still
    // holds a pointer to it.
    watcher.Update();
    const SpEffectWatchEntry* other = watcher.Watch(3, 9, 5000, 0, 1, false);
    // The entry comes back at the same address for key 9 and effect 5000. This is the case under
    // test: the pointer the track kept looks good but now belongs to another event, so the address
    // alone can't prove ownership.
    ASSERT_EQ(other, kept);
    watcher.Update();
    Send(effects, {310000, args, false, false});
    // A track that renewed its request by pointer alone would have marked the other event's entry
    // as touched here.
    EXPECT_FALSE(other->Has(SpEffectWatchEntry::kTouched));
    ASSERT_NE(effects->GetRequest(), nullptr);
    EXPECT_NE(effects->GetRequest(), other);
    EXPECT_EQ(effects->GetRequest()->effectId, 4100);
    Destroy(effects);
}

TEST_F(TimeActCtrlTest, TheKeyGuideEventMakesOneGuideUntilItsEndAndFreesAnyGuideItMade) {
    auto* events = dynamic_cast<ChrMorphemeTimeActTrackEventCtrl*>(Make(300000));
    ASSERT_NE(events, nullptr);
    Send(events, {300200, Block().U8(0, 0).bytes, true, false, true});
    ASSERT_NE(events->GetKeyGuide(), nullptr);
    // Without an event manager the guide's row is not found: it is kept, unplaced, so the event
    // asks only once.
    EXPECT_FALSE(events->GetKeyGuide()->IsPlaced());
    EXPECT_EQ(events->GetKeyGuide()->GetActionId(), -1);
    const EventKeyGuideCtrl* first = events->GetKeyGuide();
    // Marked new, so that the guide already held is what prevents a second one and not the step's
    // flags. Comparing the pointers shows that the first was not replaced either.
    Send(events, {300200, Block().U8(0, 0).bytes, false, false, true});  // one guide at a time
    EXPECT_EQ(events->GetKeyGuide(), first);
    Send(events, {300200, Block().U8(0, 0).bytes, false, true});
    EXPECT_EQ(events->GetKeyGuide(), nullptr);
    // Another kind fails the set-up: nothing is placed, and the destructor still frees it.
    Send(events, {300200, Block().U8(0, 1).bytes, true, false, true});
    // A guide whose set-up failed is still held by the track. The test destroys the track without
    // an end step, so the freeing is left to the destructor.
    EXPECT_NE(events->GetKeyGuide(), nullptr);
    Destroy(events);
}

TEST_F(TimeActCtrlTest, ALoopClearsTheEventFlagAndTheSpEffectRequestSoTheNextPassRequestsAgain) {
    MorphemeTimeActTrack* events = Make(300000);
    auto* effects = dynamic_cast<ChrMorphemeTimeActTrackSpEffectCtrl*>(Make(310000));
    ASSERT_NE(effects, nullptr);
    const ZKTest::Bytes args = Block().I32(0, 4100).U16(4, 7).U8(6, 1).bytes;
    Send(events, {300000, {}, true, false, true});
    Send(effects, {310000, args, true, false, true});
    EXPECT_TRUE(Status().GetStatusFlag(ChrStatusFlag::EventHold));
    const SpEffectWatchEntry* first = effects->GetRequest();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->effectId, 4100);
    EXPECT_EQ(first->key, 7);
    EXPECT_TRUE(first->Has(SpEffectWatchEntry::kPersistent));
    // Called directly in place of a loop. Neither event got an end step, so what they hold has to
    // be dropped here.
    events->BeginFrame();
    effects->BeginFrame();
    EXPECT_FALSE(Status().GetStatusFlag(ChrStatusFlag::EventHold));
    EXPECT_EQ(effects->GetRequest(), nullptr);
    // The next pass raises the flag and asks the watcher again.
    Send(events, {300000, {}, true, false, true});
    // Sent as a first step again, as after a loop. Had the old request been kept, the check above
    // would have found it before this point.
    Send(effects, {310000, args, true, false, true});
    EXPECT_TRUE(Status().GetStatusFlag(ChrStatusFlag::EventHold));
    EXPECT_NE(effects->GetRequest(), nullptr);
    Send(effects, {310000, args, false, true});
    EXPECT_EQ(effects->GetRequest(), nullptr);
    Destroy(events);
    Destroy(effects);
    // Covers the destructor: the flag was raised again on the second pass and no end step was sent
    // for it.
    EXPECT_FALSE(Status().GetStatusFlag(ChrStatusFlag::EventHold));

    // Through the player: a wrap in the middle of 300000 clears the flag until the event comes
    // round again.
    Play({{{300000, {At(0.5f, 1.5f, 300000)}}}});
    player->SetTimeFromLocalTime(1.0f);
    EXPECT_TRUE(Status().GetStatusFlag(ChrStatusFlag::EventHold));
    // Going from 1.0 back to 0.2 is read as a wrap. The event starts at 0.5, so the flag stays
    // down at 0.2 and comes back at 0.6.
    player->SetTimeFromLocalTime(0.2f);
    EXPECT_FALSE(Status().GetStatusFlag(ChrStatusFlag::EventHold));
    player->SetTimeFromLocalTime(0.6f);
    EXPECT_TRUE(Status().GetStatusFlag(ChrStatusFlag::EventHold));
}

TEST_F(TimeActCtrlTest, AnAnimationCutShortLeavesNoHoldBehindAndMarksACutGeneration) {
    // The effect to show is read from the status, while the event's arguments name the place: 880
    // and dummy polygon 3 meet in the slot call checked below.
    Status().itemEffectIds[0] = 880;
    // Animation 10 has one track for each kind of hold, with all events running from 0.0 to 1.5.
    // Animation 11 is empty, so after it starts, anything still held was left by 10.
    Play({{{220000, {At(0.0f, 1.5f, 220100), At(0.0f, 1.5f, 220200, Block().I32(0, 3).U8(4, 0).I32(8, 4).bytes)}},
           {300000, {At(0.0f, 1.5f, 300000)}},
           {280000, {At(0.0f, 1.5f, 280000, Block().U8(0, 0).bytes)}},
           {230000, {At(0.0f, 1.5f, 230001)}},
           {1220, {At(0.0f, 1.5f, 1220), At(0.0f, 1.5f, 1230)}},
           {2400, {At(0.0f, 1.5f, 2600)}},
           {270000, {At(0.0f, 1.5f, 270001)}},
           {240000, {At(0.0f, 1.5f, 240000, Block().U8(0, 1).bytes)}}},
          {}});
    player->SetTimeFromLocalTime(0.5f);
    // One raise each: 27 from event 220100, 32 from 1220, 18 from 1230, 84 from 2600 and 91 from
    // 270001.
    for (zk_int32 n : {27, 32, 18, 84, 91}) EXPECT_EQ(Counter(n), 1) << n;
    EXPECT_TRUE(Status().GetStatusFlag(ChrStatusFlag::EventHold));
    EXPECT_EQ(character->proxy.GetPinCounter(), 1);
    // Variant 1 of event 240000 switches the selector from 1 to 2, and it must be back at 1 once
    // the animation is cut.
    EXPECT_EQ(character->dead.deathKind, 2);
    ASSERT_EQ(services.createdSlots.size(), 1u);
    EXPECT_EQ(services.createdSlots[0].slotId, 12000);
    EXPECT_EQ(services.createdSlots[0].value, 880);
    EXPECT_EQ(services.createdSlots[0].dummyPoly, 3);
    EXPECT_FALSE(Status().GetStatusFlag(ChrStatusFlag::GenerateCut));

    // At 0.5 all events still have a second to run, so none of them sees its own end and the
    // tracks must give back what they hold as they are dropped.
    ASSERT_TRUE(player->Start(11));
    // Goes through all counters and not just the five raised ones, so a counter lowered below zero
    // or changed by mistake shows as well.
    for (zk_int32 n = 0; n < ChrStatusRecord::kRequestCounterCount; ++n) EXPECT_EQ(Counter(n), 0) << n;
    EXPECT_FALSE(Status().GetStatusFlag(ChrStatusFlag::EventHold));
    EXPECT_EQ(character->proxy.GetPinCounter(), 0);
    EXPECT_EQ(character->dead.deathKind, 1);
    // Raised because event 230001 was dropped before its end.
    EXPECT_TRUE(Status().GetStatusFlag(ChrStatusFlag::GenerateCut));
    EXPECT_EQ(character->slots.GetHandleId(12000), -1);

    // Run to their ends instead, the same events give everything back and flag no cut.
    Status().SetStatusFlag(ChrStatusFlag::GenerateCut, false);
    ASSERT_TRUE(player->Start(10));
    player->SetTimeFromLocalTime(0.5f);
    // 1.9 lies past the end of all events at 1.5, so each gets its end step while its track still
    // exists.
    player->SetTimeFromLocalTime(1.9f);
    for (zk_int32 n = 0; n < ChrStatusRecord::kRequestCounterCount; ++n) EXPECT_EQ(Counter(n), 0) << n;
    EXPECT_EQ(character->proxy.GetPinCounter(), 0);
    // Stopping after the events have ended cuts nothing, and this sets it apart from the start of
    // animation 11 above.
    player->Stop();
    EXPECT_FALSE(Status().GetStatusFlag(ChrStatusFlag::GenerateCut));
}

TEST_F(TimeActCtrlTest, ACounterAtZeroStaysAtZeroWhenItsEventEnds) {
    const struct {
        zk_int32 track;
        zk_int32 event;
        zk_int32 counter;
    } cases[] = {{2400, 2600, 84}, {220000, 220100, 27}, {270000, 270001, 91}, {1220, 1230, 18}};
    for (const auto& c : cases) {
        MorphemeTimeActTrack* track = Make(c.track);
        Send(track, {c.event, {}, true, false, true});
        EXPECT_EQ(Counter(c.counter), 1) << c.event;
        // Set to zero behind the track's back while the track still counts its own raise. The end
        // step must see the zero and not go to -1.
        Status().requestCounters[c.counter] = 0;
        Send(track, {c.event, {}, false, true});
        EXPECT_EQ(Counter(c.counter), 0) << c.event;
        Send(track, {c.event, {}, true, false, true});
        Status().requestCounters[c.counter] = 0;
        // The same case by the other way out: the track is destroyed in the middle of the event,
        // and its clean-up must stop at zero too.
        Destroy(track);
        EXPECT_EQ(Counter(c.counter), 0) << c.event;
    }
}

TEST_F(TimeActCtrlTest, AKeepingMoveEventHoldsTheProxyForGood) {
    auto* move = dynamic_cast<ChrMorphemeTimeActTrackChrMoveCtrl*>(Make(280000));
    ASSERT_NE(move, nullptr);
    // Without keep the hold lasts the event.
    Send(move, {280000, Block().U8(0, 0).bytes, true, false, true});
    EXPECT_EQ(character->proxy.GetPinCounter(), 1);
    Send(move, {280000, Block().U8(0, 0).bytes, false, true});
    EXPECT_EQ(character->proxy.GetPinCounter(), 0);
    // With keep it stays, and a later plain event on the same controller no longer lowers its own.
    Send(move, {280000, Block().U8(0, 1).bytes, true, false, true});
    // The keeping event ends here and its raise stays, so the count is 1 from now on.
    Send(move, {280000, Block().U8(0, 1).bytes, false, true});
    EXPECT_EQ(character->proxy.GetPinCounter(), 1);
    Send(move, {280000, Block().U8(0, 0).bytes, true, false, true});
    Send(move, {280000, Block().U8(0, 0).bytes, false, true});
    // The kept 1 plus the plain event's 1. The plain event would have given its raise back on a
    // fresh controller, as it did at the top of this test.
    EXPECT_EQ(character->proxy.GetPinCounter(), 2);
    Send(move, {280000, Block().U8(0, 0).bytes, true, false, true});
    Destroy(move);
    // A third raise, and the destructor gives nothing back either, so the count ends at 3.
    EXPECT_EQ(character->proxy.GetPinCounter(), 3);
}

TEST_F(TimeActCtrlTest, EveryStepEventsRaiseTheirActionFlagsAndWriteTheirValues) {
    MorphemeTimeActTrack* collid = Make(290000);
    MorphemeTimeActTrack* gimmick = Make(210000);
    MorphemeTimeActTrack* move = Make(280000);
    MorphemeTimeActTrack* model = Make(260000);
    MorphemeTimeActTrack* events = Make(300000);
    // Each event raises a bit of its own. The whole flag word is compared, so an event that raised
    // a neighbour's bit as well would fail.
    const struct {
        MorphemeTimeActTrack* track;
        zk_int32 event;
        ZKTest::Bytes args;
        zk_uint32 flag;
    } cases[] = {
        {collid, 290000, {}, 0x02},
        {collid, 290001, {}, 0x01},
        {collid, 290002, {}, 0x04},
        {gimmick, 210099, {}, 0x40},
        {gimmick, 210200, {}, 0x80},
        {move, 280100, Block().F32(0, 90.0f).bytes, 0x08},
        {model, 260004, Block().F32(0, 0.5f).F32(4, 0.25f).U8(8, 1).bytes, 0x10},
    };
    for (const auto& c : cases) {
        // Cleared before each event, since the bits would otherwise add up from row to row.
        character->motionState.frameFlags = 0;
        // Not new, not beginning: these act on every step of their window.
        Send(c.track, {c.event, c.args});
        EXPECT_EQ(character->motionState.frameFlags, c.flag) << c.event;
    }
    EXPECT_FLOAT_EQ(Status().fixedTurnSpeed, 90.0f);
    EXPECT_FLOAT_EQ(Status().fadeTimes[0], 0.5f);
    EXPECT_FLOAT_EQ(Status().fadeTimes[1], 0.25f);
    EXPECT_EQ(Status().fadeByte, 1);
    Send(events, {300300, Block().I32(0, 4242).bytes});
    EXPECT_EQ(Status().stateNumber, 4242);

    // The first-step events: 210000 and 210100 when new; 250000 once per event.
    Send(gimmick, {210000, {}, true, false, true});
    EXPECT_EQ(Counter(15), 1);
    EXPECT_TRUE(Status().GetStatusFlag(ChrStatusFlag::EventSignal));
    Send(gimmick, {210100, {}, true, false, true});
    EXPECT_EQ(Status().gimmickBytes[0], 1);
    EXPECT_EQ(Status().gimmickBytes[1], 1);
    MorphemeTimeActTrack* objects = Make(250000);
    Send(objects, {250000, {}, true, false, true});
    EXPECT_TRUE(Status().GetStatusFlag(ChrStatusFlag::ObjGenerate));
    Status().SetStatusFlag(ChrStatusFlag::ObjGenerate, false);
    // A later step with no flags set. Together with the flag lowered above it shows that the
    // object request is made once and not on each step.
    Send(objects, {250000});
    EXPECT_FALSE(Status().GetStatusFlag(ChrStatusFlag::ObjGenerate));
    MorphemeTimeActTrack* items = Make(220000);
    // Not new, so the request must stay at 0; the next send differs in its flags alone.
    Send(items, {220000});
    EXPECT_EQ(Status().itemUseRequest, 0);
    Send(items, {220000, {}, true, false, true});
    EXPECT_EQ(Status().itemUseRequest, 1);
    // The request outlives the frame's clearing until the item control takes it.
    Status().ClearFrameRequests();
    EXPECT_EQ(Status().itemUseRequest, 1);
    for (MorphemeTimeActTrack* t : {collid, gimmick, move, model, events, objects, items}) Destroy(t);
}

TEST_F(TimeActCtrlTest, ModelEventsRestoreTheModelFadeItAndPickTheirTableEntry) {
    auto* model = dynamic_cast<ChrMorphemeTimeActTrackChrModelCtrl*>(Make(260000));
    ASSERT_NE(model, nullptr);
    character->attributes.hiddenModelByte = 1;
    character->model.SetRenderMask(0);
    character->model.SetAttachedRenderMask(0);
    Send(model, {260000, {}, true, false, true});
    EXPECT_EQ(character->attributes.hiddenModelByte, 0);
    // 15 is the lowest four bits, all of them cleared above. Both masks have to come back, the
    // model's and that of the attached parts.
    EXPECT_EQ(character->model.GetRenderMask(), 15u);
    EXPECT_EQ(character->model.GetAttachedRenderMask(), 15u);

    // A fade in from 0.2 over the event 0..1: at 0.5 halfway to 1.2, at the end 1.2.
    Alpha() = 0.2f;
    // The fade adds the event's progress to the opacity found on the first step. With a start of
    // 0.2 and progress 0.5 the result is 0.7.
    Ev fade{260001, Block().U8(0, 0).bytes, true, false, true};
    fade.to = 0.5f;
    Send(model, fade);
    EXPECT_FLOAT_EQ(model->GetFadeStartAlpha(), 0.2f);
    EXPECT_FLOAT_EQ(Alpha(), 0.7f);
    // The opacity has to reach the draw parameters as well as the model's colour, so both are
    // read.
    EXPECT_FLOAT_EQ(static_cast<CharacterModelCtrl&>(character->model).GetModel().GetDrawParams().colourMultiplier.w,
                    0.7f);
    fade.begins = fade.isNew = false;
    fade.from = 0.5f;
    // Half as far again as the event lasts. Progress stops at 1, so the result is 0.2 + 1 = 1.2
    // and not 1.7.
    fade.to = 1.5f;
    Send(model, fade);
    EXPECT_FLOAT_EQ(Alpha(), 1.2f);

    // The model event table has one entry: index 0 stores 19, any other index nothing.
    Send(model, {260003, Block().U8(0, 0).bytes});
    EXPECT_EQ(Status().modelEventValue, 19);
    // Reset so that the 19 of the valid index can't be taken for a result of the indices that
    // follow.
    Status().modelEventValue = 0;
    for (zk_uint8 index : {1, 2, 255}) {
        Send(model, {260003, Block().U8(0, index).bytes});
        EXPECT_EQ(Status().modelEventValue, 0) << int(index);
    }
    Destroy(model);
}

TEST_F(TimeActCtrlTest, ThePartsValueEventFillsOnlyTheFourSlotsAndShortBlocksDoNothing) {
    MorphemeTimeActTrack* parts = Make(270000);
    FourSlotTable* table = character->GetGaugeSlots();
    for (zk_uint32 s = 0; s < FourSlotTable::kSlotCount; ++s) {
        table->slots[s][1] = 10 + static_cast<zk_int32>(s);
        // The event stores the larger of a slot's two values in its first place. The pairs are 10
        // and 20, 11 and 10, 12 and 0, 13 and -10, which gives 20, 11, 12 and 13.
        table->slots[s][2] = 20 - static_cast<zk_int32>(s) * 10;
    }
    // A marker beside the slots: slot numbers 4, 5 and 255 lie outside the table, and a write for
    // one of them that landed in the header would change it.
    for (zk_int32 h = 0; h < 4; ++h) table->header[h] = 77;
    for (zk_uint8 slot : {0, 1, 2, 3, 4, 5, 255}) Send(parts, {270002, Block().U8(0, slot).bytes});
    EXPECT_EQ(table->slots[0][0], 20);
    EXPECT_EQ(table->slots[1][0], 11);
    EXPECT_EQ(table->slots[2][0], 12);
    EXPECT_EQ(table->slots[3][0], 13);
    for (zk_int32 h = 0; h < 4; ++h) EXPECT_EQ(table->header[h], 77) << h;

    // 270000 holds a physics part group of the parts model while it runs; without a parts model
    // it passes.
    Send(parts, {270000, Block().U8(0, 4).bytes, true, false, true});
    Send(parts, {270000, Block().U8(0, 4).bytes, false, true});
    EnemyPartsModelCtrl partsModel;
    character->ownAction.partsModel = &partsModel;
    // 0 to 8 are groups of the parts model; 9 and 200 are outside, and the event passes over them
    // without a count.
    for (zk_uint8 group : {0, 4, 8, 9, 200}) {
        Send(parts, {270000, Block().U8(0, group).bytes, true, false, true});
        // A middle step that names group 1. The group is fixed by the first step, so 1 stays at 0
        // and the end step releases the group that was switched on.
        Send(parts, {270000, Block().U8(0, 1).bytes});
        EXPECT_EQ(partsModel.GetPartGroupCounter(group), group <= 8 ? 1 : 0) << int(group);
        EXPECT_EQ(partsModel.GetPartGroupCounter(1), 0) << int(group);
        Send(parts, {270000, Block().U8(0, group).bytes, false, true});
        EXPECT_EQ(partsModel.GetPartGroupCounter(group), 0) << int(group);
    }
    // Destroyed while running, the group is switched off again.
    MorphemeTimeActTrack* cut = Make(270000);
    Send(cut, {270000, Block().U8(0, 6).bytes, true, false, true});
    EXPECT_EQ(partsModel.GetPartGroupCounter(6), 1);
    Destroy(cut);
    EXPECT_EQ(partsModel.GetPartGroupCounter(6), 0);
    EXPECT_FALSE(partsModel.IsPartGroupActive(6));
    // The parts model is a local of this test, so the character lets go of it before it goes out
    // of scope.
    character->ownAction.partsModel = nullptr;

    // Every argument-reading event with a block one byte short (or none) changes nothing.
    const struct {
        zk_int32 track;
        zk_int32 event;
        // The length each event needs, up to the end of its last argument: 260004 reads two floats
        // and a byte, 4 + 4 + 1 = 9, and 310000 a 4-byte id, a 2-byte key and a byte, 7.
        zk_uint32 bytes;
    } shortBlocks[] = {{230000, 230000, 1}, {240000, 240000, 1}, {260000, 260001, 1}, {260000, 260003, 1},
                       {260000, 260004, 9}, {270000, 270000, 1}, {270000, 270002, 1}, {280000, 280000, 1}, {280000, 280100, 4},
                       {300000, 300300, 4}, {310000, 310000, 7}, {220000, 220200, 12}};
    for (const auto& c : shortBlocks) {
        MorphemeTimeActTrack* track = Make(c.track);
        const ChrStatusRecord before = Status();
        const zk_uint32 frameFlags = character->motionState.frameFlags;
        // One byte too few, filled with 0xFF so that arguments read in spite of the length would
        // leave visible values. For the events that need one byte this block is already empty,
        // like the next one.
        Send(track, {c.event, ZKTest::Bytes(c.bytes - 1, 0xFF), true, false, true});
        Send(track, {c.event, {}, true, false, true});
        // The whole record is compared, so a change to a field this test doesn't name is caught
        // too.
        EXPECT_EQ(std::memcmp(&before, &Status(), sizeof before), 0) << c.event;
        EXPECT_EQ(character->motionState.frameFlags, frameFlags) << c.event;
        EXPECT_EQ(character->proxy.GetPinCounter(), 0) << c.event;
        Destroy(track);
    }
    // Stands for event 220200, whose effect would go to the slots and leave the status record as
    // it was.
    EXPECT_EQ(services.createdSlots.size(), 0u);
    Destroy(parts);
}

TEST_F(TimeActCtrlTest, TheParryWindowWithAnAssemblyOpensAtItsWeaponsShareAndTheDeadVariantsPickTheSelector) {
    // Without an equipment assembly the window opens on the first step.
    MorphemeTimeActTrack* parry = Make(1220);
    // No flag is set, so the window opens on any step inside the event and doesn't wait for its
    // beginning.
    Send(parry, {1220, {}, false, false, false});
    EXPECT_EQ(Counter(32), 1);
    Send(parry, {1220, {}, false, true});
    EXPECT_EQ(Counter(32), 0);
    Destroy(parry);

    auto* dead = Make(240000);
    for (zk_uint8 variant : {0, 1, 2, 9}) {
        character->dead.deathKind = 1;
        Send(dead, {240000, Block().U8(0, variant).bytes, true, false, true});
        // Variant 1 picks selector 2. Variants 0 and 2, and 9 as a larger number, leave it at 1.
        EXPECT_EQ(character->dead.deathKind, variant == 1 ? 2 : 1) << int(variant);
        Send(dead, {240000, Block().U8(0, variant).bytes, false, true});
        EXPECT_EQ(character->dead.deathKind, 1) << int(variant);
    }
    Destroy(dead);
}

// The tracks that reach the game's AI manager and rumble.
class TimeActCtrlWorldTest
    : public ChrTimeActTrackTestSupport::TrackFixture<HitTestSupport::HitWorldTest, CtrlCharacter> {
protected:
    zk_int32 PlayingRumbles(RumbleManager* rumble) const {
        zk_int32 n = 0;
        // The mask is itself the highest slot number, hence the inclusive bound.
        for (zk_int32 i = 0; i <= static_cast<zk_int32>(RumbleManager::kSlotMask); ++i) {
            const RumblePadData* slot = rumble->GetPadSlot(i);
            // A slot without a row is free, so a slot that exists is not yet a rumble that plays.
            if (slot != nullptr && slot->row != nullptr) ++n;
        }
        return n;
    }
};

TEST_F(TimeActCtrlWorldTest, RumbleAtADummyPolygonStartsOnlyForTypesWithBodyEffectsAndNotForOtherPeersBodies) {
    RumbleManager* rumble = Rumble({33});
    ASSERT_NE(rumble, nullptr);
    character->model.Place(5, {1.0f, 2.0f, 3.0f, 1.0f});
    MorphemeTimeActTrack* track = Make(300000);
    // In order: dummy polygon 5, rumble row 33, duration 0.5, inner radius 2 and outer radius 9.
    // The slot's fields are compared with these at the end.
    const ZKTest::Bytes args = Block().I32(0, 5).I32(4, 33).F32(8, 0.5f).F32(12, 2.0f).F32(16, 9.0f).bytes;
    // Type 3 has no body effects (column 2 = 0); type 2 is another player's body; dummy polygon 6
    // is not on the model: none starts a rumble.
    for (zk_int8 type : {3, 4, 8, 11, 13, 2}) {
        // The arguments are the good ones throughout this loop, so the character's type is the
        // sole reason for the refusal.
        character->SetChrType(type);
        Send(track, {300100, args, true, false, true});
        EXPECT_EQ(PlayingRumbles(rumble), 0) << int(type);
    }
    character->SetChrType(1);
    Send(track, {300100, Block().I32(0, 6).I32(4, 33).bytes, true, false, true});
    // Right type and right dummy polygon, but not new: a rumble starts on the event's first step
    // alone.
    Send(track, {300100, args, true, false, false});
    EXPECT_EQ(PlayingRumbles(rumble), 0);
    Send(track, {300100, args, true, false, true});
    ASSERT_EQ(PlayingRumbles(rumble), 1);
    for (zk_int32 i = 0; i <= static_cast<zk_int32>(RumbleManager::kSlotMask); ++i) {
        const RumblePadData* slot = rumble->GetPadSlot(i);
        if (slot == nullptr || slot->row == nullptr) continue;
        EXPECT_EQ(slot->rowId, 33u);
        EXPECT_FLOAT_EQ(slot->duration, 0.5f);
        EXPECT_FLOAT_EQ(slot->innerRadius, 2.0f);
        EXPECT_FLOAT_EQ(slot->outerRadius, 9.0f);
        // The height at which dummy polygon 5 was placed, which shows that the rumble sits there
        // and not at the origin.
        EXPECT_FLOAT_EQ(slot->position.y, 2.0f);
        EXPECT_EQ(slot->flags, 2);
    }
    handler->DestroyTrack(track);
}

TEST_F(TimeActCtrlWorldTest, AiNoisesTakeTheirLevelFromTheRowOrTheirArgumentsAndPassTheSurfaceCheck) {
    AiManager* ai = game->GetAiManager();
    ASSERT_NE(ai, nullptr);
    character->attributes.aiSoundBaseLevel = 3;
    character->attributes.aiSoundRadius = 4.0f;
    // Entry 2 of the level table adds 4. With the base level 3 set above, event 300 with index 2
    // has to sound at level 7.
    character->common.U8(ChrMorphemeTimeActTrackAiCtrl::kSoundLevelTableAt + 2, 4);
    // The remote damage rates other readers take from 844 to 860 stay apart from the table.
    for (zk_uint32 at = 844; at < 860; at += 4) character->common.F32(at, 0.5f);
    MorphemeTimeActTrack* track = Make(300);
    // Reads the head of the board's list. The board is cleared between the cases, so a noise found
    // there comes from the latest send.
    auto newest = [&] { return ai->GetSoundBoard().GetAllEvents(); };
    Send(track, {300, Block().U8(0, 2).U8(1, 0).bytes, true, false, true});
    ASSERT_NE(newest(), nullptr);
    EXPECT_EQ(newest()->level, 7);
    // A tenth of level times radius: 7 * 4 / 10 = 2.8, stored as its square, 7.84.
    EXPECT_FLOAT_EQ(newest()->radiusSquared, (7 * 4.0f / 10.0f) * (7 * 4.0f / 10.0f));
    // An index outside the table adds nothing; a step that is not new emits nothing.
    ai->GetSoundBoard().Clear();
    Send(track, {300, Block().U8(0, 0xFF).U8(1, 0).bytes, true, false, false});
    EXPECT_EQ(newest(), nullptr);
    Send(track, {300, Block().U8(0, 0xFF).U8(1, 0).bytes, true, false, true});
    ASSERT_NE(newest(), nullptr);
    // Index 0xFF is past the table, so the base level 3 is left as it is and the noise still
    // sounds.
    EXPECT_EQ(newest()->level, 3);
    ai->GetSoundBoard().Clear();
    Send(track, {301, Block().U8(0, 6).U8(1, 0).F32(4, 2.0f).bytes, true, false, true});
    ASSERT_NE(newest(), nullptr);
    // Event 301 brings its own level, so the result is the argument's 6 and not 6 plus the base 3.
    EXPECT_EQ(newest()->level, 6);
    // With surface checking on and no material row, a checked noise is dropped; an unchecked one
    // still sounds.
    character->status.controlFlags = 1u << 10;
    EXPECT_TRUE(ChrMorphemeTimeActTrackAiCtrl::MayEmitAiSound(character.get(), false));
    EXPECT_FALSE(ChrMorphemeTimeActTrackAiCtrl::MayEmitAiSound(character.get(), true));
    ai->GetSoundBoard().Clear();
    // The second byte is 1 here, which asks for the surface check; in the sends above it was 0.
    Send(track, {301, Block().U8(0, 6).U8(1, 1).F32(4, 2.0f).bytes, true, false, true});
    EXPECT_EQ(newest(), nullptr);
    // A material row with bit 0 of its first byte set lets it sound.
    ChrParamTableTestSupport::ChrParamTableInstaller tables(characters);
    // Row 12 has bit 0 set. Row 13 holds 2, so bit 0 is clear though the byte isn't zero, and a
    // test for a non-zero byte would wrongly let it sound.
    ASSERT_TRUE(tables.Install(ChrParamSlot::MaterialParam,
                               ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(12, 4).U8(0, 1),
                                                           ZKTest::ChrParamRow(13, 4).U8(0, 2)})));
    for (const auto& [material, sounds] : {std::pair{12, true}, std::pair{13, false}}) {
        character->attributes.materialIds[0] = material;
        ai->GetSoundBoard().Clear();
        Send(track, {301, Block().U8(0, 6).U8(1, 1).F32(4, 2.0f).bytes, true, false, true});
        EXPECT_EQ(newest() != nullptr, sounds) << material;
    }
    handler->DestroyTrack(track);
}

// A character with an equipment assembly and equipment data.
class AssemblyCharacter : public CtrlCharacter {
public:
    AssemblyCharacter() {
        m_appearance = &appearance;
        SetEquipData(&equip);
    }
    // The base class must not be left with pointers to the two members. They are destroyed after
    // this body and before the base's destructor runs.
    ~AssemblyCharacter() override {
        m_appearance = nullptr;
        SetEquipData(nullptr);
    }
    ChrAsmTestCtrl appearance;
    EquipData equip;
};

class TimeActParryTest
    : public ChrTimeActTrackTestSupport::TrackFixture<HitTestSupport::HitWorldTest, AssemblyCharacter> {};

TEST_F(TimeActParryTest, WithAnAssemblyTheWindowOpensOnceTheEventsProgressReachesTheChosenHandsWeaponShare) {
    ChrParamTableTestSupport::ChrParamTableInstaller tables(characters);
    // The rows are made as long as the slot requires, although the test fills in a single float at
    // 0x74.
    const zk_uint32 size = GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam);
    ASSERT_TRUE(tables.Install(ChrParamSlot::WeaponParam,
                               ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(70, size).F32(0x74, 0.25f),
                                                           ZKTest::ChrParamRow(71, size).F32(0x74, 0.5f)})));
    // The first argument is the hand: 1 is the right with row 70, 0 the left with row 71. The
    // different shares show which hand's weapon was read.
    character->equip.SetWeapon(1, 0, 70);
    character->equip.SetWeapon(0, 0, 71);
    // The event runs 0..1; the right hand's share 0.25 opens it from progress 0.75, the left's
    // 0.5 from progress 0.5. Progress is taken at the window's start.
    const struct {
        zk_uint8 selector;
        float opensAt;
    } hands[] = {{1, 0.75f}, {0, 0.5f}};
    for (const auto& hand : hands) {
        character->status.handByte = hand.selector;
        MorphemeTimeActTrack* parry = Make(1220);
        // Steps of an eighth are exact in binary floating point, so 0.5 and 0.75 are hit exactly
        // and the comparison with opensAt needs no tolerance. The last step starts at 0.875.
        for (float from = 0.0f; from < 0.95f; from += 0.125f) {
            Ev e{1220, {}, from == 0.0f, false, from == 0.0f};
            e.from = from;
            e.to = from + 0.125f;
            Send(parry, e);
            // The window opens at one minus the share. For the right hand the step from 0.625 to
            // 0.75 stays closed, because its start counts, and the next one opens. The count then
            // stays at 1 on later steps instead of rising with each.
            EXPECT_EQ(Counter(32), from >= hand.opensAt ? 1 : 0) << int(hand.selector) << " " << from;
        }
        Destroy(parry);
        // The last step carried no end, so the track's destruction has to close the window.
        EXPECT_EQ(Counter(32), 0);
    }
    // Without a weapon row the share reads 0: the window opens only once the event is over.
    character->equip.SetWeapon(1, 0, 99);
    character->status.handByte = 1;
    MorphemeTimeActTrack* parry = Make(1220);
    Ev late{1220, {}, false, false, false};
    late.from = 0.9f;
    Send(parry, late);
    EXPECT_EQ(Counter(32), 0);
    late.from = 1.0f;
    // Progress reaches 1 on the step that also ends the event, so the window must not be left open
    // after it.
    late.ends = true;
    Send(parry, late);
    EXPECT_EQ(Counter(32), 0);
    Destroy(parry);
}

}  // namespace ChrTimeActTrackCtrlsTests
