// The attack-hit manager: how a registration builds its volume, list place, group and side
// effects; how an update turns contacts into damages through the lockouts, exclusions and the
// one-character and wall rules; and how hits end (deferred removal, erase, Clear).
#include "Title/Source/Game/World/Hit/AttackHitManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Title/Game/World/Hit/HitTestSupport.h"
#include "Title/Source/Physics/Body/PXPhantom.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventNotifyManager.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"

namespace AttackHitManagerTest {

using HitTestSupport::HitCharacter;
using HitTestSupport::HitMapEntity;
using HitTestSupport::HitWorldTest;
using ZKTest::ChrParamRow;

// Drives the attack-hit manager through whole hit lives and checks what reaches the characters,
// map objects, rumble, winds and listeners. A test loads its rows with Tables, registers a hit
// from a Request, reports contacts with Touch and advances time with Frame; damages are dispatched
// in Frame, so a Touch alone has no visible result. Outcomes are read from the scripts of the
// struck and striking entities and from the manager's own lists of targets, lockouts and group
// counts. Tables must come before Register, since group, kind mask, camera noise and wind are
// taken from the rows at registration.
const Vector4 kAt = {1.0f, 0.0f, 0.0f, 1.0f};

// ---- Register

TEST_F(HitWorldTest, TheVolumeIsAPhantomForARehitIntervalOrAPhantomTimeAndCarriesTheFilterWord) {
    // Row 11 differs from row 10 by the phantom time at offset 120, which makes a phantom even
    // when the request's interval is 0.
    Tables({DamageRow(10), DamageRow(11).F32(120, 0.5f)});
    HitCharacter* attacker = AddCharacter();
    struct Case {
        zk_int32 damage;
        zk_float32 interval;
        zk_uint8 alternative;
        bool phantom;
        zk_uint32 filter;
        zk_uint32 second;
    };
    // The filter word keeps the system group from bit 16 up and the layer below it: group 3 with
    // layer 20 is 0x30014. The alternative layers 51 and 52 give 0x30033 and, for the second body,
    // 0x30034. A last column of 0 stands for no second body.
    const Case cases[] = {
        {10, 0.0f, 0, false, (3u << 16) | 20u, 0}, {10, 0.5f, 0, true, (3u << 16) | 20u, 0},
        {11, 0.0f, 0, true, (3u << 16) | 20u, 0},  {10, 0.0f, 1, false, (3u << 16) | 51u, (3u << 16) | 52u},
        {10, 0.5f, 1, true, (3u << 16) | 20u, 0},   // the alternative layers are for rigid volumes only
        {12, 0.0f, 0, false, (3u << 16) | 20u, 0},  // no row: no phantom time
    };
    for (const Case& c : cases) {
        AttackHitRequest request = Request(attacker, c.damage, c.interval);
        request.desc.layer = 20;
        request.desc.systemGroup = 3;
        request.alternativeLayer = c.alternative;
        const zk_uint32 id = Register(request);
        PXBulletBase* volume = Volume(id);
        ASSERT_NE(volume, nullptr);
        // Both kinds of volume share one base class, so the cast is what tells a phantom from a
        // rigid volume.
        EXPECT_EQ(dynamic_cast<PXBulletPhantom*>(volume) != nullptr, c.phantom)
            << c.damage << " " << c.interval;
        EXPECT_EQ(volume->GetSetup().filterInfo, c.filter) << c.damage;
        EXPECT_EQ(volume->GetSetup().secondFilterInfo, c.second) << c.damage;
        EXPECT_EQ(volume->GetSetup().hasSecondBody, c.second != 0 ? 1 : 0);
        EXPECT_EQ(volume->GetSetup().reportStay, 1u);
        EXPECT_EQ(volume->GetCategoryBits(), 0x1Fu);
    }
}

TEST_F(HitWorldTest, LayerTwentySixHitsGoToTheEndAndOthersToTheFront) {
    HitCharacter* attacker = AddCharacter();
    AttackHitRequest plain = Request(attacker, 0);
    AttackHitRequest other = plain;
    other.desc.layer = 27;
    const zk_uint32 a = Register(plain);
    const zk_uint32 b = Register(other);
    const zk_uint32 c = Register(plain);
    const zk_uint32 d = Register(other);
    std::vector<zk_uint32> order;
    for (const AttackHitRecord& record : hits->GetHits()) order.push_back(record.hitId);
    // The list grows as a, then b a, then b a c, then d b a c. Hits put at the front therefore
    // stand in reverse order of registration, those at the end in order.
    EXPECT_EQ(order, (std::vector<zk_uint32>{d, b, a, c}));
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(d, 4u);
}

// The row found by the request's damage id overrides the descriptor's group and kind mask. Live
// hits are counted per owner and group in a table of 16 places; a hit whose group finds no place
// is still registered, just not counted.
TEST_F(HitWorldTest, TheDamageRowGivesTheGroupAndKindMaskAndASeventeenthGroupIsNotCounted) {
    std::vector<ChrParamRow> rows;
    // Byte 71 bits say which kinds may be hit; the mask holds the others.
    rows.push_back(DamageRow(5).I32(8, 42).U8(71, 0x05));
    for (zk_uint32 g = 1; g <= 17; ++g) rows.push_back(DamageRow(100 + g).I32(8, static_cast<zk_int32>(g)));
    Tables(rows);
    HitCharacter* attacker = AddCharacter();
    AttackHitRequest request = Request(attacker, 5);
    request.desc.groupId = 7;
    // Starts at 0 so that a mask of 2 afterwards can have come only from the row.
    request.desc.kindMask = 0;
    const zk_uint32 id = Register(request);
    EXPECT_EQ(hits->FindHit(id)->desc.groupId, 42);
    // Byte 71 is 0x05, bits 0 and 2. Of the three low bits that leaves bit 1, so the mask is 2.
    EXPECT_EQ(hits->FindHit(id)->desc.kindMask, 2u);
    EXPECT_EQ(hits->GetGroupLiveCount(request.desc.owner, 42), 1);
    Register(request);
    EXPECT_EQ(hits->GetGroupLiveCount(request.desc.owner, 42), 2);
    // Without a row the descriptor's own group stays.
    AttackHitRequest bare = Request(attacker, 999);
    bare.desc.groupId = 70;
    bare.desc.kindMask = 3;
    const zk_uint32 bareId = Register(bare);
    EXPECT_EQ(hits->FindHit(bareId)->desc.groupId, 70);
    EXPECT_EQ(hits->FindHit(bareId)->desc.kindMask, 3u);
    // Groups 42 and 70 take one place each; the second hit of group 42 raised its count and took
    // no new place.
    EXPECT_EQ(hits->GetGroupCountSize(), 2);
    // Two places are already taken, so groups 1 to 14 fill the remaining 14, and groups 15, 16 and
    // 17 find the table full.
    for (zk_uint32 g = 1; g <= 17; ++g) Register(Request(attacker, static_cast<zk_int32>(100 + g)));
    EXPECT_EQ(hits->GetGroupCountSize(), 16);
    EXPECT_EQ(hits->GetGroupLiveCount(request.desc.owner, 14), 1);
    // -1 means that the group has no entry, which is different from a count of 0.
    EXPECT_EQ(hits->GetGroupLiveCount(request.desc.owner, 15), -1);
}

// Offset 0 of a damage row names the control row: damage 5 leads to row 40 and damage 6 to row 41.
// Row 40 names the camera noise at offset 84 and the pad rumble at 88, followed by the noise's
// duration and its two radii.
TEST_F(HitWorldTest, TheControlRowStartsCameraNoiseAndPadRumbleAtThePosition) {
    Tables(
        {DamageRow(5).I32(0, 40), DamageRow(6).I32(0, 41)},
        {ControlRow(40).I32(84, 7).I32(88, 8).F32(92, 0.75f).F32(96, 2.0f).F32(100, 6.0f), ControlRow(41)});
    RumbleManager* rumble = Rumble({7, 8});
    ASSERT_NE(rumble, nullptr);
    HitCharacter* attacker = AddCharacter();
    const Vector4 at = {3.0f, 4.0f, 5.0f, 1.0f};
    const zk_uint32 id = Register(Request(attacker, 5), at);
    const RumbleCameraData* noise = NoiseSlot(rumble, hits->FindHit(id)->cameraNoiseHandle);
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->rowId, 7u);
    EXPECT_EQ(noise->flags, 4);
    EXPECT_EQ(noise->duration, 0.75f);
    EXPECT_EQ(noise->innerRadius, 2.0f);
    EXPECT_EQ(noise->outerRadius, 6.0f);
    EXPECT_EQ(noise->position.y, 4.0f);
    const RumblePadData* pad = rumble->GetPadSlot(0);
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(pad->row, nullptr);
    EXPECT_EQ(pad->flags, 4);
    EXPECT_EQ(pad->position.z, 5.0f);
    // The noise follows the hit.
    hits->MoveHit(id, Vector4{9.0f, 0.0f, 0.0f, 1.0f}, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(noise->position.x, 9.0f);
    // Ids of 0 start nothing.
    const zk_uint32 quiet = Register(Request(attacker, 6), at);
    EXPECT_EQ(hits->FindHit(quiet)->cameraNoiseHandle, 0u);
    // Slot 0 was taken by the first hit, so a second pad rumble would have shown up in slot 1.
    EXPECT_EQ(rumble->GetPadSlot(1)->row, nullptr);
}

// Follows one wind from registration to the end of its hit. Damage row 5 gives the offset from the
// volume, control row 40 the radii, strengths and fade time, and row 70, named at offset 132 of
// the control row, the wind's category.
TEST_F(HitWorldTest, AControlRowWithAWindRadiusRaisesAPointWindThatEndsWithTheHit) {
    MapWindManager winds;
    maps->SetWindSystem(&winds);
    Tables({DamageRow(5).I32(0, 40).F32(56, 2.0f), DamageRow(6).I32(0, 41)},
           {ControlRow(40)
                .F32(108, 3.0f)
                .F32(112, 0.25f)
                .F32(116, 0.75f)
                .F32(120, 4.0f)
                .F32(124, 9.0f)
                .F32(128, 1.5f)
                .I32(132, 70),
            ControlRow(41).F32(108, 3.0f)},
           {ChrParamRow(70, ZKTest::kDamageWindCateRowSize).U8(0, 1).U8(3, 1).U8(5, 1).F32(8, 0.5f)});
    HitCharacter* attacker = AddCharacter();
    const zk_uint32 id = Register(Request(attacker, 5), Vector4{1.0f, 2.0f, 3.0f, 1.0f});
    ASSERT_EQ(winds.GetPointWinds().size(), 1u);
    MapPointWind* wind = winds.GetPointWinds()[0];
    // One reference belongs to the hit; the other remains when the hit has ended.
    EXPECT_EQ(wind->GetRefCount(), 2);
    // The category's kinds replace those of creation; the new wind is still marked moved.
    EXPECT_EQ(wind->flags, MapWind::kFlagMoved | 0x4u | 0x8u | 0x400u | 0x2000u | 0x20u);
    EXPECT_EQ(wind->GetOuterRadius(), 3.0f);
    EXPECT_EQ(wind->targetOuterRadius, 3.0f);
    EXPECT_EQ(wind->priority, 1.0f);
    // Each strength bound of the row fills two fields: 0.25 is both the minimum and the trough,
    // 0.75 both the maximum and the crest.
    EXPECT_EQ(wind->strength.minStrength, 0.25f);
    EXPECT_EQ(wind->strength.trough, 0.25f);
    EXPECT_EQ(wind->strength.maxStrength, 0.75f);
    EXPECT_EQ(wind->strength.crest, 0.75f);
    EXPECT_EQ(wind->strength.minFrequency, 0.25f);
    EXPECT_EQ(wind->strength.maxFrequency, 0.25f);
    EXPECT_EQ(wind->targetInnerRadius, 9.0f);
    // This half second comes from category row 70, offset 8; it is not the 1.5 s at offset 128 of
    // the control row, which matters when the hit ends.
    EXPECT_EQ(wind->fadeTime, 0.5f);
    EXPECT_EQ(wind->innerRadius, 0.0f) << "a fade-in starts from an inner radius of 0";
    EXPECT_EQ(wind->position.y, 2.0f);
    // Moved: the wind sits the row's offset along the volume's x axis.
    hits->MoveHit(id, Vector4{10.0f, 0.0f, 0.0f, 1.0f}, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    // The rotation is the identity, so the offset of 2 from damage row 5 adds straight to x: 10 +
    // 2 = 12.
    EXPECT_EQ(wind->position.x, 12.0f);
    EXPECT_EQ(wind->GetOuterRadius(), 3.0f) << "moving keeps the outer radius";
    // Erased: the fade time becomes the wind's life and the hit's reference goes.
    hits->Unregister(id, 0);
    EXPECT_EQ(wind->lifetime, 1.5f);
    EXPECT_EQ(wind->GetRefCount(), 1);
    // A wind that is fading out must not carry the removal flag yet, or it would be cut off before
    // its 1.5 s are over.
    EXPECT_EQ(wind->flags & MapWind::kFlagRemove, 0u);
    // Without a fade time the wind is flagged for removal at once.
    Register(Request(attacker, 6));
    // The first hit is already gone, so the last one in the list is the hit just registered.
    hits->Unregister(hits->GetHits().back().hitId, 0);
    // The first wind is still listed beside the new one: ending a hit does not take its wind out
    // of the manager's list.
    ASSERT_EQ(winds.GetPointWinds().size(), 2u);
    EXPECT_NE(winds.GetPointWinds()[1]->flags & MapWind::kFlagRemove, 0u);
    // The wind manager is a local of this test, so the map manager must drop its address before
    // the local is destroyed.
    maps->SetWindSystem(nullptr);
}

// Clear has to treat the two winds as Unregister would: the one with a fade time of 2 s gets that
// as its lifetime, the one without is flagged for removal. Emptying the hit list alone would leave
// both blowing and their references held.
TEST_F(HitWorldTest, ClearEndsPointWindsAsErasingDoes) {
    MapWindManager winds;
    maps->SetWindSystem(&winds);
    Tables({DamageRow(5).I32(0, 40), DamageRow(6).I32(0, 41)},
           {ControlRow(40).F32(108, 3.0f).F32(128, 2.0f), ControlRow(41).F32(108, 3.0f)});
    HitCharacter* attacker = AddCharacter();
    Register(Request(attacker, 5));
    Register(Request(attacker, 6));
    hits->Clear();
    ASSERT_EQ(winds.GetPointWinds().size(), 2u);
    EXPECT_EQ(winds.GetPointWinds()[0]->lifetime, 2.0f);
    EXPECT_NE(winds.GetPointWinds()[1]->flags & MapWind::kFlagRemove, 0u);
    EXPECT_EQ(winds.GetPointWinds()[0]->GetRefCount(), 1);
    EXPECT_EQ(hits->GetHitCount(), 0);
    maps->SetWindSystem(nullptr);
}

// A negative duration makes the noise loop. Such a noise has no end of its own, so its hit must
// stop it, while one with a duration of 0.5 s is left to run out.
TEST_F(HitWorldTest, ALoopingCameraNoiseStopsWithItsHitAndAShortOneOutlivesIt) {
    Tables({DamageRow(5).I32(0, 40), DamageRow(6).I32(0, 41)},
           {ControlRow(40).I32(84, 7).F32(92, -1.0f), ControlRow(41).I32(84, 8).F32(92, 0.5f)});
    RumbleManager* rumble = Rumble({7, 8});
    ASSERT_NE(rumble, nullptr);
    HitCharacter* attacker = AddCharacter();
    const zk_uint32 looping = Register(Request(attacker, 5));
    const zk_uint32 shortNoise = Register(Request(attacker, 6));
    // The handles are copied while the hits live, because FindHit returns null once a hit is
    // unregistered.
    const zk_uint32 loopingHandle = hits->FindHit(looping)->cameraNoiseHandle;
    const zk_uint32 shortHandle = hits->FindHit(shortNoise)->cameraNoiseHandle;
    ASSERT_NE(NoiseSlot(rumble, loopingHandle), nullptr);
    EXPECT_EQ(NoiseSlot(rumble, loopingHandle)->looping, 1);
    hits->Unregister(shortNoise, 0);
    EXPECT_NE(NoiseSlot(rumble, shortHandle), nullptr);
    hits->Unregister(looping, 0);
    EXPECT_EQ(NoiseSlot(rumble, loopingHandle), nullptr);
    // Clear stops the looping ones too.
    const zk_uint32 again = Register(Request(attacker, 5));
    const zk_uint32 againHandle = hits->FindHit(again)->cameraNoiseHandle;
    ASSERT_NE(NoiseSlot(rumble, againHandle), nullptr);
    hits->Clear();
    EXPECT_EQ(NoiseSlot(rumble, againHandle), nullptr);
    // The short noise has now outlived both the end of its own hit and a Clear.
    EXPECT_NE(NoiseSlot(rumble, shortHandle), nullptr);
}

// ---- Update

TEST_F(HitWorldTest, AFrameTimeOfZeroChangesNothing) {
    // A paused game must not use up lockouts, hit lives or deferred removals. The test first sets
    // one of each going with a real frame, then runs frames of no length.
    Tables({DamageRow(5)});
    HitCharacter* attacker = AddCharacter();
    HitCharacter* target = AddCharacter();
    const zk_uint32 id = Register(Request(attacker, 5, 0.5f));
    Touch(id, target, kAt);
    Frame(0.25f);
    ASSERT_EQ(target->script.received.size(), 1u);
    zk_float32 before = 0.0f;
    ASSERT_TRUE(hits->FindHitTarget(GameEntityHandle::FromEntity(attacker),
                                    GameEntityHandle::FromEntity(target), id, &before));
    const zk_uint32 frames = hits->FindHit(id)->frameCount;
    hits->Unregister(id, 1);
    // A deferred removal takes effect on the fourth update, so five frames would have removed the
    // hit if empty ones counted.
    for (int i = 0; i < 5; ++i) Frame(0.0f);
    zk_float32 after = 0.0f;
    ASSERT_TRUE(hits->FindHitTarget(GameEntityHandle::FromEntity(attacker),
                                    GameEntityHandle::FromEntity(target), id, &after));
    EXPECT_EQ(after, before);
    ASSERT_NE(hits->FindHit(id), nullptr);
    EXPECT_EQ(hits->FindHit(id)->frameCount, frames);
    // The one real frame of 0.25 s is all that was added to the hit's life.
    EXPECT_EQ(hits->FindHit(id)->elapsedTime, 0.25f);
    EXPECT_EQ(target->script.received.size(), 1u);
}

// Both contacts are reported once and stay in force, so repeated damage depends on the lockout
// alone. The hit of interval 0 locks its target out for as long as it lives, the other for half a
// second at a time.
TEST_F(HitWorldTest, IntervalZeroDamagesOncePerLifeAndHalfASecondDamagesAboutEveryHalfSecond) {
    Tables({DamageRow(5)});
    HitCharacter* attacker = AddCharacter();
    HitCharacter* once = AddCharacter();
    HitCharacter* again = AddCharacter();
    const zk_uint32 first = Register(Request(attacker, 5, 0.0f));
    const zk_uint32 second = Register(Request(attacker, 5, 0.5f));
    Touch(first, once, kAt);
    Touch(second, again, kAt);
    std::vector<zk_int32> frames;
    for (zk_int32 frame = 0; frame < 30; ++frame) {
        const size_t before = again->script.received.size();
        Frame(0.1f);
        // Notes the frame in which the target was struck, so that the spacing can be checked
        // afterwards rather than the times themselves.
        if (again->script.received.size() > before) frames.push_back(frame);
    }
    EXPECT_EQ(once->script.received.size(), 1u);
    // The phantom's target is struck again at the first frame after each lockout runs out.
    ASSERT_GE(frames.size(), 5u);
    // A lockout of 0.5 s holds for five frames of 0.1 s and the strike falls on the sixth. With a
    // first strike in frame 0 the others come in frames 6, 12, 18 and 24, which makes the five
    // strikes asked for above.
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 6) << i;
}

TEST_F(HitWorldTest, HitsOfOneGroupLockATargetOutTogetherAndTheLingeringLockoutOutlivesThem) {
    Tables({DamageRow(5).I32(8, 9)});
    HitCharacter* attacker = AddCharacter();
    HitCharacter* target = AddCharacter();
    AttackHitRequest request = Request(attacker, 5);
    // How long the group stays locked out, counted from the start of the hit's life and not from
    // its end.
    request.lingeringLockout = 2.0f;
    const zk_uint32 a = Register(request);
    const zk_uint32 b = Register(request);
    Touch(a, target, kAt);
    Frame(0.25f);
    ASSERT_EQ(target->script.received.size(), 1u);
    Touch(b, target, kAt);
    Frame(0.25f);
    EXPECT_EQ(target->script.received.size(), 1u);  // the group's lockout holds for the second hit
    const GameEntityHandle owner = GameEntityHandle::FromEntity(attacker);
    const GameEntityHandle struck = GameEntityHandle::FromEntity(target);
    zk_float32 timer = 0.0f;
    ASSERT_TRUE(hits->FindGroupLockout(owner, struck, 9, &timer));
    // A time of -1 marks a lockout that does not run down: it holds while the group still has a
    // live hit.
    EXPECT_EQ(timer, -1.0f);
    hits->Unregister(a, 0);
    // Hit b keeps the group alive, so the end of hit a must not release the target.
    ASSERT_TRUE(hits->FindGroupLockout(owner, struck, 9, &timer));
    // The last hit of the group ends 0.5 s into its life: the lockout lasts 1.5 s more.
    hits->Unregister(b, 0);
    ASSERT_TRUE(hits->FindGroupLockout(owner, struck, 9, &timer));
    EXPECT_FLOAT_EQ(timer, 1.5f);
    const zk_uint32 c = Register(request);
    Touch(c, target, kAt);
    // Half a second of the remaining 1.5 s passes here, so the lockout still stops the new hit,
    // although both hits that caused it are gone.
    Frame(0.5f);
    EXPECT_EQ(target->script.received.size(), 1u);
    hits->Unregister(c, 0);
    // Without a lingering lockout the group's lockouts end with its last hit.
    request.lingeringLockout = -1.0f;
    // Two seconds without a live hit of the group run the old lockout out, so that hit d starts
    // with a clean target. The time pointer may be null when just its presence is asked for.
    for (int i = 0; i < 2; ++i) Frame(1.0f);
    EXPECT_FALSE(hits->FindGroupLockout(owner, struck, 9, nullptr));
    const zk_uint32 d = Register(request);
    Touch(d, target, kAt);
    Frame(0.1f);
    EXPECT_EQ(target->script.received.size(), 2u);
    hits->Unregister(d, 0);
    EXPECT_FALSE(hits->FindGroupLockout(owner, struck, 9, nullptr));
}

// Bit 0x02 of byte 64 limits a hit to one character. Contacts are taken by distance, so that is
// the character at 1 and not the one at 2, and the limit does not end the walk: the map objects at
// 3 and 4 are still struck.
TEST_F(HitWorldTest, TheOneCharacterRowDamagesOneCharacterButAnyNumberOfMapObjects) {
    Tables({DamageRow(5).U8(64, 0x02), DamageRow(6)});
    HitCharacter* attacker = AddCharacter();
    HitCharacter* near = AddCharacter();
    HitCharacter* far = AddCharacter();
    HitMapEntity* rockA = AddMapEntity(1);
    HitMapEntity* rockB = AddMapEntity(1);
    for (zk_int32 damage : {5, 6}) {
        const zk_uint32 id = Register(Request(attacker, damage));
        Touch(id, near, Vector4{1.0f, 0.0f, 0.0f, 1.0f});
        Touch(id, far, Vector4{2.0f, 0.0f, 0.0f, 1.0f});
        Touch(id, rockA, Vector4{3.0f, 0.0f, 0.0f, 1.0f});
        Touch(id, rockB, Vector4{4.0f, 0.0f, 0.0f, 1.0f});
        Frame(0.1f);
        // Each pass ends its hit, so the second row's result cannot come from a hit of the first.
        hits->Unregister(id, 0);
    }
    EXPECT_EQ(near->script.received.size(), 2u);
    EXPECT_EQ(far->script.received.size(), 1u);  // only the row without the bit reached it
    EXPECT_EQ(rockA->script.received.size(), 2u);
    EXPECT_EQ(rockB->script.received.size(), 2u);
}

TEST_F(HitWorldTest, EachEntityTakesOnlyItsNearestContactAndTiesKeepTheirOrder) {
    Tables({DamageRow(5)});
    HitCharacter* attacker = AddCharacter();
    HitMapEntity* wall = AddMapEntity(2);
    HitCharacter* a = AddCharacter();
    HitCharacter* b = AddCharacter();
    const zk_uint32 id = Register(Request(attacker, 5));
    // The volume stands at the origin; contacts are ordered by distance to it.
    Touch(id, wall, Vector4{3.0f, 0.0f, 0.0f, 1.0f});
    Touch(id, a, Vector4{0.0f, 2.0f, 0.0f, 1.0f});
    // Both characters are at distance 2, one along y and one along z. The tie is settled by the
    // order of contact, so a comes before b.
    Touch(id, b, Vector4{0.0f, 0.0f, 2.0f, 1.0f});
    Frame(0.1f);
    ASSERT_EQ(attacker->script.applied.size(), 3u);
    EXPECT_EQ(attacker->script.applied[0].target, GameEntityHandle::FromEntity(a));
    EXPECT_EQ(attacker->script.applied[1].target, GameEntityHandle::FromEntity(b));
    EXPECT_EQ(attacker->script.applied[2].target, GameEntityHandle::FromEntity(wall));
    EXPECT_EQ(attacker->script.applied[2].position.x, 3.0f);
}

// The bounce needs three things together: a character with the trait, a surface steep enough to be
// a wall, and a result that does not refuse deflection. The parts below take one of them away at a
// time and expect the character behind to be struck.
TEST_F(HitWorldTest, AColumnThreeCharacterBouncesOffAWallButNotOffAFloor) {
    Tables({DamageRow(5)});
    // Type 1 has column 3 of the traits set.
    HitCharacter* fighter = AddCharacter(1);
    HitMapEntity* wall = AddMapEntity(2);
    HitMapEntity* floor = AddMapEntity(2);
    HitCharacter* behind = AddCharacter();
    const zk_float32 sixty = 60.0f * 3.14159265f / 180.0f;
    const zk_float32 ten = 10.0f * 3.14159265f / 180.0f;
    // The normal leans away from straight up by the given angle. At 60 degrees its y is 0.5 and
    // the surface counts as a wall; at 10 degrees y is about 0.98 and it counts as a floor.
    const Vector4 wallNormal = {std::sin(sixty), std::cos(sixty), 0.0f, 0.0f};
    const Vector4 floorNormal = {std::sin(ten), std::cos(ten), 0.0f, 0.0f};

    const zk_uint32 id = Register(Request(fighter, 5));
    Touch(id, wall, Vector4{1.0f, 0.0f, 0.0f, 1.0f}, wallNormal);
    Touch(id, behind, Vector4{2.0f, 0.0f, 0.0f, 1.0f});
    Frame(0.1f);
    EXPECT_EQ(wall->script.received.size(), 1u);
    EXPECT_TRUE(behind->script.received.empty());  // the rest of the frame is dropped
    // Later walks stop at that wall: the character behind it is never reached.
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    // The wall itself is locked out after its first damage, yet it still blocks the walk in the
    // later frames.
    EXPECT_EQ(wall->script.received.size(), 1u);
    EXPECT_TRUE(behind->script.received.empty());
    hits->Unregister(id, 0);

    const zk_uint32 low = Register(Request(fighter, 5));
    Touch(low, floor, Vector4{1.0f, 0.0f, 0.0f, 1.0f}, floorNormal);
    Touch(low, behind, Vector4{2.0f, 0.0f, 0.0f, 1.0f});
    Frame(0.1f);
    EXPECT_EQ(floor->script.received.size(), 1u);
    EXPECT_EQ(behind->script.received.size(), 1u);
    hits->Unregister(low, 0);

    // A character without the trait, and a result that asks for no deflection, pass the wall.
    HitCharacter* plain = AddCharacter(0);
    for (int variant = 0; variant < 2; ++variant) {
        // The wall and the character behind it are shared by both passes, so the log is emptied
        // for the count of 1 to hold in each.
        behind->script.received.clear();
        wall->script.noDeflection = variant == 1 ? 1 : 0;
        // Pass 0 sends the character without the trait against a normal wall; pass 1 sends the
        // fighter against a wall whose result asks for no deflection.
        const zk_uint32 next = Register(Request(variant == 0 ? plain : fighter, 5));
        Touch(next, wall, Vector4{1.0f, 0.0f, 0.0f, 1.0f}, wallNormal);
        Touch(next, behind, Vector4{2.0f, 0.0f, 0.0f, 1.0f});
        Frame(0.1f);
        EXPECT_EQ(behind->script.received.size(), 1u) << variant;
        hits->Unregister(next, 0);
    }
}

TEST_F(HitWorldTest, ADeferredRemovalTakesPartInThreeUpdates) {
    Tables({DamageRow(5)});
    HitCharacter* attacker = AddCharacter();
    const zk_uint32 id = Register(Request(attacker, 5));
    // A second argument of 1 defers the removal, while 0 erases the hit at once.
    hits->Unregister(id, 1);
    for (int i = 0; i < 3; ++i) {
        Frame(0.1f);
        ASSERT_NE(hits->FindHit(id), nullptr) << i;
        EXPECT_EQ(hits->FindHit(id)->frameCount, static_cast<zk_uint32>(i + 1));
    }
    // The fourth update is the one that erases the hit; the frame count had reached 3 by then.
    Frame(0.1f);
    EXPECT_EQ(hits->FindHit(id), nullptr);
    // Operations on an id that names no hit are ignored.
    hits->Unregister(id, 0);
    hits->MoveHit(id, kAt, Vector4{0, 0, 0, 1});
    hits->SetHitPaused(id, 1);
    EXPECT_EQ(hits->GetHitPosition(id).x, 0.0f);
}

TEST_F(HitWorldTest, DamageExclusionsSkipOnlyTheCharactersTheyName) {
    Tables({DamageRow(5), DamageRow(6)});
    HitCharacter* attacker = AddCharacter();
    HitCharacter* byFirst = AddCharacter();
    byFirst->idA = 1234;
    HitCharacter* bySecond = AddCharacter();
    // The id sits from bit 8 up. The low byte and the two top bits are set on purpose: 0xC02ABCFF
    // must still match an exclusion of 0x2ABC, so the comparison has to strip them.
    bySecond->idB = static_cast<zk_int32>((0x2ABCu << 8) | 0xC00000FFu);
    HitCharacter* other = AddCharacter();
    other->idA = 99;
    HitMapEntity* rock = AddMapEntity(1);
    rock->SetIndex(static_cast<zk_int16>(rock->GetIndex()));
    EXPECT_TRUE(hits->AddDamageExclusion(5, 3, 1, 1234));
    // The kind chooses the id compared: 1 looks at idA, 0 at the id packed in idB.
    EXPECT_TRUE(hits->AddDamageExclusion(5, 3, 0, 0x2ABC));
    EXPECT_TRUE(hits->AddDamageExclusion(5, 3, 1, 1234));              // already there
    EXPECT_TRUE(hits->AddDamageExclusion(5, 3, 1, rock->GetIndex()));  // kinds apply to characters only
    // Four calls succeeded but the repeated one added nothing, so three entries are held.
    EXPECT_EQ(hits->GetDamageExclusionSize(), 3);
    // Damage 5 skips the two named characters, while damage 6, which has no exclusions, strikes
    // all four entities.
    for (zk_int32 damage : {5, 6}) {
        const zk_uint32 id = Register(Request(attacker, damage));
        Touch(id, byFirst, Vector4{1, 0, 0, 1});
        Touch(id, bySecond, Vector4{2, 0, 0, 1});
        Touch(id, other, Vector4{3, 0, 0, 1});
        Touch(id, rock, Vector4{4, 0, 0, 1});
        Frame(0.1f);
        hits->Unregister(id, 0);
    }
    EXPECT_EQ(byFirst->script.received.size(), 1u);  // only by damage 6
    EXPECT_EQ(bySecond->script.received.size(), 1u);
    EXPECT_EQ(other->script.received.size(), 2u);
    EXPECT_EQ(rock->script.received.size(), 2u);
    // A 33rd entry is refused; removal takes every entry of the slot and kind.
    for (zk_int32 i = 0; hits->GetDamageExclusionSize() < AttackHitManager::kDamageExclusionCapacity; ++i)
        ASSERT_TRUE(hits->AddDamageExclusion(7, 4, 1, i));
    EXPECT_FALSE(hits->AddDamageExclusion(7, 4, 1, 1000));
    // A repeat is accepted even when the table is full, since the search for an equal entry comes
    // before the need for a free place.
    EXPECT_TRUE(hits->AddDamageExclusion(5, 3, 1, 1234));
    // Slot 4 holds the 29 entries that filled the table, so the three of slot 3 stay.
    hits->RemoveDamageExclusions(4, 1);
    EXPECT_EQ(hits->GetDamageExclusionSize(), 3);
    hits->RemoveDamageExclusions(3, 1);
    // Kind 1 of slot 3 covered 1234 and the map object's index; what is left is the entry of kind
    // 0.
    EXPECT_EQ(hits->GetDamageExclusionSize(), 1);
}

TEST_F(HitWorldTest, DamagesThatTookEffectAreToldToTheListenersAndLinkedHitsAreSecondary) {
    Tables({DamageRow(5)});
    HitCharacter* attacker = AddCharacter();
    HitCharacter* target = AddCharacter();
    const zk_uint32 first = Register(Request(attacker, 5));
    AttackHitRequest linked = Request(attacker, 5);
    // The link makes damages of this hit secondary: the receiver sees primary as 0 instead of 1.
    linked.desc.linkedHitId = first;
    const zk_uint32 second = Register(linked);
    Touch(first, target, kAt);
    Frame(0.1f);
    Touch(second, target, kAt);
    Frame(0.1f);
    ASSERT_EQ(target->script.received.size(), 2u);
    EXPECT_EQ(target->script.received[0].primary, 1);
    EXPECT_EQ(target->script.received[1].primary, 0);
    const EventNotifyManager* notices = game->GetEventManager()->GetNotifyManager();
    ASSERT_NE(notices, nullptr);
    EXPECT_EQ(notices->GetHitCount(), 2u);
    ASSERT_NE(notices->FindHitOnTarget(GameEntityHandle::FromEntity(target)), nullptr);
    // Both damages struck this target, and the search returns the earlier one, which carries the
    // first hit's id.
    EXPECT_EQ(notices->FindHitOnTarget(GameEntityHandle::FromEntity(target))->hitWord, first);
    // A result of kind 0 tells nobody and locks nothing out.
    HitCharacter* shrugs = AddCharacter();
    shrugs->script.resultKind = 0;
    const zk_uint32 third = Register(Request(attacker, 5));
    Touch(third, shrugs, kAt);
    Frame(0.1f);
    Frame(0.1f);
    // The interval is 0, which would normally mean one damage per life. A result of kind 0 sets no
    // lockout, so the second frame strikes again.
    EXPECT_EQ(shrugs->script.received.size(), 2u);
    EXPECT_EQ(notices->GetHitCount(), 2u);
    // The attacker's landed hits count only those that took effect, each on what it struck; the
    // struck landed none.
    const GameEntityHandle by = GameEntityHandle::FromEntity(attacker);
    EXPECT_EQ(hits->GetLandedHitCount(by), 2);
    EXPECT_EQ(hits->GetLandedHitCount(by, GameEntityHandle::FromEntity(target)), 2);
    EXPECT_EQ(hits->GetLandedHitCount(by, GameEntityHandle::FromEntity(shrugs)), 0);
    EXPECT_EQ(hits->GetLandedHitCount(GameEntityHandle::FromEntity(target)), 0);
    // Suspended: contacts are gathered but nothing is dispatched.
    hits->SetSuspended(1);
    Frame(0.1f);
    // This contact set no lockout, so without the suspension the frame would have brought a third
    // damage.
    EXPECT_EQ(shrugs->script.received.size(), 2u);
    hits->SetSuspended(0);
}

TEST_F(HitWorldTest, StepVolumesAndTheStepStartWhereTheVolumesWereAndPausedHitsMakeNoDamages) {
    Tables({DamageRow(5)});
    HitCharacter* attacker = AddCharacter();
    HitCharacter* target = AddCharacter();
    const zk_uint32 id = Register(Request(attacker, 5), Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    // The contact is reported after the move, and the pause is set before the frame, so the first
    // frame runs with a moved but silent hit.
    hits->MoveHit(id, Vector4{4.0f, 0.0f, 0.0f, 1.0f}, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    hits->SetHitPaused(id, 1);
    Touch(id, target, kAt);
    Frame(0.1f);
    EXPECT_TRUE(target->script.received.empty());
    // The pause holds back damages but does not undo the move.
    EXPECT_EQ(hits->GetHitPosition(id).x, 4.0f);
    hits->SetHitPaused(id, 0);
    Frame(0.1f);
    // The contact reported during the pause is still held, so it strikes in the first frame after
    // it without a new Touch.
    EXPECT_EQ(target->script.received.size(), 1u);
}

// Ending a hit from inside its own damage is allowed. The update must look the hit up again after
// each dispatch: going on would strike the second character, and writing the lockout afterwards
// would leave entries that belong to no hit.
TEST_F(HitWorldTest, AHitErasedByItsOwnReceiverDispatchesNothingMoreAndLeavesNoLockout) {
    Tables({DamageRow(5).I32(8, 4)});
    HitCharacter* attacker = AddCharacter();
    HitCharacter* first = AddCharacter();
    HitCharacter* second = AddCharacter();
    // Makes the attacker erase the hit when its damage is applied, which happens while the update
    // is still working through the contacts.
    attacker->eraseOnApply = hits;
    const zk_uint32 id = Register(Request(attacker, 5));
    Touch(id, first, Vector4{1, 0, 0, 1});
    Touch(id, second, Vector4{2, 0, 0, 1});
    Frame(0.1f);
    EXPECT_EQ(hits->FindHit(id), nullptr);
    EXPECT_EQ(first->script.received.size(), 1u);
    EXPECT_TRUE(second->script.received.empty());
    // Target entry, group lockout and group count must all be gone; row 5 puts the hit in group 4
    // so that the last two are really put to the test.
    EXPECT_EQ(hits->GetHitTargetSize(), 0);
    EXPECT_EQ(hits->GetGroupLockoutSize(), 0);
    EXPECT_EQ(hits->GetGroupCountSize(), 0);
    // The listeners still heard of the damage that took effect.
    EXPECT_EQ(game->GetEventManager()->GetNotifyManager()->GetHitCount(), 1u);
}

}  // namespace AttackHitManagerTest
