// The local player's lock-on over a running game: which targets become candidates and how they
// score, engaging, passing on and ending the lock, occlusion through the physics world, the
// camera-stick switch, the task buffer's capacity and the pool against the calling thread; and the
// network player's mirror. The screen tiers come from the test camera: it sits at the origin
// looking along +z with a right angle of view over a square screen, so a point's screen position
// is (x / z, y / z).
#include "Title/Source/Game/Character/Operator/PlayerLockTargetCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Game/Character/LockOnTestCharacters.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Fixtures/TestCamera.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Operator/NetworkPlayerLockTargetCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"

namespace PlayerLockTargetCtrlTest {

using ZKTest::ChrParamRow;

constexpr zk_float32 kFrame = 0.125f;  // exact in binary, so cool-downs reach 0 exactly
// The entry's locked flag also marks the best candidate while nothing is locked, so kSelected on a
// record does not prove a lock; IsLocked and GetSelectedRecord do.
constexpr zk_uint8 kCandidate = LockTargetEntry::kFlagCandidate;
constexpr zk_uint8 kSelected = LockTargetEntry::kFlagLocked;
constexpr zk_uint8 kOccluded = LockTargetEntry::kFlagExcluded;
// LockOnParam rows: 7 with angle limits of 0.1 rad, 8 with a lock range of 2 m.
constexpr zk_int32 kTightAngles = 7;
constexpr zk_int32 kShortRange = 8;
// A LockTargetParam row halving the search radius and doubling the lock range.
constexpr zk_uint8 kHalfSearch = 3;
// Index 2 is the lock range, 15 m here, and index 5 the vertical angle limit. The controller keeps
// the last row it loaded, so tests that switch rows put this one back by hand.
constexpr zk_float32 kDefaultRow[8] = {30, -1, 15, 70, 30, 30, 30, 5};

using LockOnTestCharacters::Character;
using LockOnTestCharacters::Player;

// One player stands at the origin and enemies are added around it. Nothing runs by itself: a test
// places its characters, calls Frame or PressLock to update the player's lock once, and then reads
// the records and the selection.
class LockOnTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        targets = game->GetTargetManager();
        camera = game->GetCameraManager();
        ASSERT_TRUE(targets != nullptr && camera != nullptr && game->GetCharacterManager() != nullptr);
        ASSERT_NE(ZKTest::UseTestCamera(camera), nullptr);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        // Builds a 32-byte row with value i at byte offset i * 4, which gives room for eight
        // floats and no more.
        auto row = [](zk_int32 id, std::vector<zk_float32> v) {
            ChrParamRow r(static_cast<zk_uint32>(id), 32);
            for (zk_uint32 i = 0; i < v.size(); ++i) r.F32(i * 4, v[i]);
            return r;
        };
        ASSERT_TRUE(tables->Install(
            ChrParamSlot::LockOnParam,
            ZKTest::WriteChrParamTable({row(kTightAngles, {30, -1, 15, 70, 30, 0.1f, 0.1f, 5}),
                                        row(kShortRange, {30, -1, 2, 70, 30, 30, 30, 5})})));
        ASSERT_TRUE(tables->Install(ChrParamSlot::LockTargetParam,
                                    ZKTest::WriteChrParamTable({ChrParamRow(kHalfSearch, 8).F32(0, 0.5f).F32(4, 2.0f)})));
        // A team pair the player treats as hostile, and one it treats as friendly.
        for (zk_int32 a = 0; a < ChrAttributeTable::kAttributeCount && hostile < 0; ++a)
            for (zk_int32 b = 0; b < ChrAttributeTable::kAttributeCount; ++b)
                if (ChrAttributeTable::IsKindAorC(a, b) && !ChrAttributeTable::IsKindAorC(a, a)) {
                    // The pair needs a team that is hostile to another one but not to itself, so
                    // that an enemy given the player's own team can serve as the friendly case.
                    // The break leaves only the inner loop; the outer one stops because hostile is
                    // no longer negative.
                    own = a;
                    hostile = b;
                    break;
                }
        // Without a pair both values would still be -1, and the casts to an unsigned byte would
        // turn them into team 255.
        ASSERT_GE(hostile, 0);
        player = std::make_unique<Player>(static_cast<zk_uint8>(own));
        player->Place({0.0f, 0.0f, 0.0f, 1.0f});
    }
    void TearDown() override {
        // Each target is a member of its enemy, so it leaves the target manager before the enemies
        // are destroyed; the other way round the manager would be left with dangling entries.
        for (auto& enemy : enemies) ZKTest::UnregisterTarget(targets, &enemy->targetCtrl);
        enemies.clear();
        player.reset();
        bodies.Clear();
        tables.reset();
        // Clears the pool for a test that stopped at a failed assertion before doing so itself.
        GameManagerImp::SetTaskWorkerPoolForTesting(nullptr);
        GameTest::TearDown();
    }
    // The player's lock-on camera option (byte 3 of the second camera word), as the camera
    // manager's step reads it; the view record keeps its default lens.
    void SetLockOnOption(bool on) {
        GameOptionsRecord* options = game->GetGameDataManager()->GetOptions();
        // Byte 3 is the top eight bits of the word: on fills them with 0xFF, off clears them, and
        // the other three bytes keep their values.
        const zk_uint32 word = options->GetCameraWord(1);
        options->SetCameraWord(1, on ? (word | 0xFF000000u) : (word & 0x00FFFFFFu));
        camera->Initialize();
        camera->Update(GameFrameRecord{});
        camera->GetView(-1)->fieldOfView = ViewParam::s_defaultFieldOfView;
        // Checks that the option went all the way from the options record into the camera
        // settings, since the tests depend on the latter.
        ASSERT_EQ(camera->GetSettings().lockOnOption, on);
    }
    Character& AddEnemy(const Vector4& at) {
        // The vector holds pointers, so a reference returned earlier stays valid when it grows.
        // Ids start at 1 and follow the size, which means they start over once a test clears the
        // enemies.
        enemies.push_back(std::make_unique<Character>(static_cast<zk_uint32>(enemies.size() + 1),
                                                      static_cast<zk_uint8>(hostile)));
        enemies.back()->Place(at);
        ZKTest::RegisterTarget(targets, &enemies.back()->targetCtrl);
        return *enemies.back();
    }
    void Frame(zk_float32 time = kFrame) {
        GameFrameRecord frame;
        frame.frameTime = time;
        player->lock.Update(frame);
        // The press lasts for one update. If the bit stayed set, each further frame would toggle
        // the lock again.
        player->manipulator.SetBit2(PlayerLockTargetCtrl::kInputBitLockToggle, false);
    }
    // A press includes a full frame, so gathering, grading and time have already moved on by
    // kFrame when it returns.
    void PressLock() {
        player->manipulator.SetBit2(PlayerLockTargetCtrl::kInputBitLockToggle, true);
        Frame();
    }
    // Walks the controller's list and compares the resolved target by address. Null means that the
    // enemy was not gathered; a gathered enemy that is no candidate still has a record.
    LockTargetEntry* RecordOf(const Character& who) const {
        for (LockTargetEntry* e = player->lock.GetFirstEntry(); e != nullptr; e = e->next)
            if (CharacterLockTargetCtrl::ResolveTarget(e->target) == &who.targetCtrl) return e;
        return nullptr;
    }
    // Null both without a selected record and when the record's target no longer resolves.
    const TargetCtrl* Selected() const {
        const LockTargetEntry* e = player->lock.GetSelectedRecord();
        return e != nullptr ? CharacterLockTargetCtrl::ResolveTarget(e->target) : nullptr;
    }
    void UseRow(zk_int32 id) {
        // The row id is a request and needs its flag. Nothing here takes the flag down again, so a
        // test that wants the default row back has to clear the request itself.
        player->target.requestFlags |= ChrTargetRecord::kRequestLockOnParam;
        player->target.lockOnParamOverrideId = id;
    }

    GameManagerImp* game = nullptr;
    TargetManager* targets = nullptr;
    CameraManager* camera = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    MapBodyTestSupport::MapBodies bodies;
    zk_int32 own = -1;
    zk_int32 hostile = -1;
    std::unique_ptr<Player> player;
    std::vector<std::unique_ptr<Character>> enemies;
};

// ---- Lock-on candidates

TEST_F(LockOnTest, GatheringKeepsOnlyHostileLockableTargetsInsideTheSearchRadius) {
    struct Case {
        const char* name;
        std::function<void(Character&)> change;
        bool gathered;
    };
    const Case cases[] = {
        {"a hostile at 10 m", [](Character&) {}, true},
        {"a friendly", [this](Character& c) { c.attributes.teamByte = static_cast<zk_uint8>(own); }, false},
        {"dying (counter 45)", [](Character& c) { c.status.requestCounters[45] = 1; }, false},
        {"a lock-on track runs (counter 84)", [](Character& c) { c.status.requestCounters[84] = 1; }, false},
        {"flag block bit 0", [](Character& c) { c.flagBlock.flagWord = 1; }, false},
        {"inside its exclusion cylinder", [](Character& c) { c.main.F32(196, 11.0f).F32(200, 1.0f); }, false},
        {"above its exclusion cylinder",
         [](Character& c) {
             // Same cylinder as in the case before, with only the height changed: at 10 m and
             // height 0 the enemy is left out, at height 1 it is gathered.
             c.main.F32(196, 11.0f).F32(200, 1.0f);
             c.Place({0.0f, 1.0f, 10.0f, 1.0f});
         },
         true},
        {"beyond the search radius (30 m)", [](Character& c) { c.Place({0.0f, 0.0f, 31.0f, 1.0f}); }, false},
        {"beyond its halved search radius",
         [](Character& c) {
             // Half of 30 m is 15 m, so 16 m is outside for this enemy although it is well inside
             // the normal radius.
             c.main.U8(188, kHalfSearch);
             c.Place({0.0f, 0.0f, 16.0f, 1.0f});
         },
         false},
    };
    for (const Case& c : cases) {
        Character& enemy = AddEnemy({0.0f, 0.0f, 10.0f, 1.0f});
        c.change(enemy);
        Frame();
        EXPECT_EQ(RecordOf(enemy) != nullptr, c.gathered) << c.name;
        ZKTest::UnregisterTarget(targets, &enemy.targetCtrl);
        // A frame without the registered target lets the controller drop the record before the
        // enemy is destroyed, so the next case starts from an empty list.
        Frame();
        enemies.clear();
    }
}

TEST_F(LockOnTest, CandidatesScoreByDistanceAndScreenTierAndTheDefaultAngleLimitsNeverLimit) {
    struct Case {
        const char* name;
        zk_int32 row;  // -1: the default row
        Vector4 at;
        bool candidate;
        zk_int32 tier;
        zk_float32 score;
    };
    // The scores are 1000 minus the distance, plus 3000 for tier 1, 2000 for tier 2, 1000 for tier
    // 3 and nothing for tier 0. At 10 m straight ahead that is 1000 - 10 + 3000 = 3990. The point
    // {5, 0, 10} lies at x / z = 0.5 on the screen and about 11.18 m away, which gives about
    // 2988.82.
    const Case cases[] = {
        {"tier 1 at 10 m", -1, {0, 0, 10, 1}, true, 1, 3990.0f},
        {"tier 2 (|x| at 0.5)", -1, {5, 0, 10, 1}, true, 2, 1000.0f - std::sqrt(125.0f) + 2000.0f},
        {"tier 3 (|y| at 0.8)", -1, {0, 8, 10, 1}, true, 3, 1990.0f},
        // Behind the camera the angle is near pi: 30 "radians" still grade it (off screen: tier 0).
        {"behind, default limits", -1, {0, 0, -10, 1}, true, 0, 990.0f},
        {"behind, 0.1 rad limits", kTightAngles, {0, 0, -10, 1}, false, 0, 0.0f},
        {"outside the angle limits but 4 m away", kTightAngles, {4, 3, 0, 1}, true, 0, 996.0f},
        {"beyond the lock range, 4 m away", kShortRange, {0, 0, 4, 1}, true, 0, 996.0f},
        {"beyond the lock range and the close range", kShortRange, {0, 0, 6, 1}, false, 0, 0.0f},
    };
    for (const Case& c : cases) {
        if (c.row >= 0) UseRow(c.row);
        Character& enemy = AddEnemy(c.at);
        Frame();
        const LockTargetEntry* record = RecordOf(enemy);
        // The record must exist even where no candidate is expected: the lock range and the angles
        // decide about the flag, not about being gathered.
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ((record->flags & kCandidate) != 0, c.candidate) << c.name;
        EXPECT_EQ(record->scoreWord, c.tier) << c.name;
        EXPECT_FLOAT_EQ(record->score, c.score) << c.name;
        // The distance is horizontal. The target at {0, 8, 10} measures 10 m and not 12.8 m, and
        // the one at {4, 3, 0} measures 4 m.
        EXPECT_FLOAT_EQ(record->GetMeasure(LockTargetEntry::kMeasureDistance), std::hypot(c.at.x, c.at.z)) << c.name;
        ZKTest::UnregisterTarget(targets, &enemy.targetCtrl);
        enemies.clear();
        // The order matters. The id of -1 needs one frame with the request flag still up to
        // replace the old override, then the flag goes down, and the default values are restored
        // last because a missing row leaves the loaded ones in place.
        player->target.lockOnParamOverrideId = -1;
        Frame();
        player->target.requestFlags = 0;
        player->lock.SetLockOnParams(kDefaultRow);
    }
}

TEST_F(LockOnTest, TheBestCandidateIsPreviewedAndEqualScoresGoToTheEarlierRecord) {
    Character& near = AddEnemy({0, 0, 10, 1});
    // Both stand straight ahead in tier 1, so 3990 beats 3980 by distance alone.
    Character& far = AddEnemy({0, 0, 20, 1});
    Frame();
    EXPECT_FALSE(player->lock.IsLocked());
    EXPECT_EQ(player->lock.GetSelectedRecord(), nullptr);
    EXPECT_NE(RecordOf(near)->flags & kSelected, 0);  // the unlocked preview
    EXPECT_EQ(RecordOf(far)->flags & kSelected, 0);
    far.Place({0, 0, 10, 1});
    Frame();
    // Where the two enemies lie in memory is up to the allocator, so the expected winner of the
    // tie is worked out from the addresses instead of the order of creation.
    const Character& lower = &near.targetCtrl < &far.targetCtrl ? near : far;
    EXPECT_NE(RecordOf(lower)->flags & kSelected, 0);
    EXPECT_EQ(player->lock.GetFirstEntry(), RecordOf(lower));  // the list is in target order
}

TEST_F(LockOnTest, PressingLockOnWithNoHostileInRangeStaysUnlocked) {
    // At 40 m the enemy is beyond the 30 m search radius, so the press finds no candidate and must
    // not leave a half-made lock behind.
    AddEnemy({0, 0, 40, 1});
    PressLock();
    EXPECT_FALSE(player->lock.IsLocked());
    EXPECT_EQ(player->lock.GetSelectedRecord(), nullptr);
    EXPECT_EQ(player->lock.GetLockedTarget(), nullptr);
}

TEST_F(LockOnTest, ALockPassesOnWhenItsTargetLeavesTheSearchRadiusAndEndsWithoutCandidates) {
    Character& first = AddEnemy({0, 0, 10, 1});
    Character& second = AddEnemy({3, 0, 12, 1});
    PressLock();
    ASSERT_TRUE(player->lock.IsLocked());
    EXPECT_EQ(Selected(), &first.targetCtrl);
    // From the next frame on the held record carries the sentinel score.
    EXPECT_FLOAT_EQ(RecordOf(first)->score, 3990.0f);
    Frame();
    EXPECT_FLOAT_EQ(RecordOf(first)->score, PlayerLockTargetCtrl::kLockedScore);
    // Off screen the held lock keeps its target.
    first.Place({0, 0, -10, 1});
    Frame();
    EXPECT_EQ(Selected(), &first.targetCtrl);
    // Leaving the search radius removes the record itself, unlike going off screen, so the lock
    // has to move to the best remaining candidate.
    first.Place({0, 0, 31, 1});
    Frame();
    EXPECT_EQ(RecordOf(first), nullptr);
    EXPECT_EQ(Selected(), &second.targetCtrl);
    EXPECT_TRUE(player->lock.IsLocked());
    // Now both enemies are beyond 30 m and there is nobody left to pass the lock to.
    second.Place({0, 0, 31, 1});
    Frame();
    EXPECT_FALSE(player->lock.IsLocked());
    EXPECT_EQ(player->lock.GetSelectedRecord(), nullptr);
    // A second press ends a lock.
    second.Place({0, 0, 12, 1});
    PressLock();
    ASSERT_EQ(Selected(), &second.targetCtrl);
    PressLock();
    EXPECT_FALSE(player->lock.IsLocked());
    // The first enemy is a candidate again at 14 m with 3986, but the second is about 12.37 m away
    // and gets about 3987.6, so a new press picks the second.
    first.Place({0, 0, 14, 1});
    PressLock();
    ASSERT_EQ(Selected(), &second.targetCtrl);
    // While the camera manager's flag holds the death release back, a dying target only leaves
    // the candidates and the lock passes on; otherwise its death ends the lock outright.
    SetLockOnOption(true);
    second.status.requestCounters[45] = 1;
    Frame();
    EXPECT_EQ(Selected(), &first.targetCtrl);
    SetLockOnOption(false);
    // The second enemy is made a valid candidate again before the first one dies. The lock could
    // thus pass on, and its end shows that the death release comes first; the last check of the
    // test confirms that the candidate was there.
    second.status.requestCounters[45] = 0;
    first.status.requestCounters[45] = 1;
    Frame();
    EXPECT_FALSE(player->lock.IsLocked());
    EXPECT_EQ(player->lock.GetSelectedRecord(), nullptr);
    EXPECT_NE(RecordOf(second)->flags & kCandidate, 0);
}

TEST_F(LockOnTest, TheLockOnRowComesFromTheOverrideOrElseTheStateRecordsIds) {
    struct Case {
        const char* name;
        zk_int32 overrideId;
        zk_int32 ids[3];
        bool torch;
        zk_float32 lockRange;
        zk_float32 verticalLimit;
    };
    // No table row has the id 99 or 42. Row 7 shares the default's range of 15 and row 8 its limit
    // of 30, so it takes both expected columns to tell which row was loaded.
    const Case cases[] = {
        {"an override with a row", kShortRange, {-1, -1, -1}, false, 2.0f, 30.0f},
        {"an override without a row falls back to id 1", 99, {-1, kTightAngles, -1}, false, 15.0f, 0.1f},
        {"the torch takes id 2", 99, {-1, -1, kShortRange}, true, 2.0f, 30.0f},
        {"no row anywhere keeps the previous values", 99, {-1, 42, -1}, false, 15.0f, 30.0f},
    };
    for (const Case& c : cases) {
        // Starting each case from the default row keeps the values of the case before from passing
        // for a fallback.
        player->lock.SetLockOnParams(kDefaultRow);
        UseRow(c.overrideId);
        for (zk_int32 i = 0; i < 3; ++i) player->attributes.lockOnParamIds[i] = c.ids[i];
        // Written in both directions, so the torch of one case does not carry over into the next.
        player->status.SetStatusFlag(ChrStatusFlag::TorchEffectAlive, c.torch);
        Frame();
        EXPECT_EQ(player->lock.GetLockOnParamOverrideId(), c.overrideId) << c.name;
        EXPECT_EQ(player->lock.GetLockOnParams()[2], c.lockRange) << c.name;
        EXPECT_EQ(player->lock.GetLockOnParams()[5], c.verticalLimit) << c.name;
    }
}

TEST_F(LockOnTest, AnOccludedLockPassesOnAfterItsOcclusionTimeAndNeverWithMinusOne) {
    bodies.SetWorld(game->GetPhysicsWorld());
    ASSERT_NE(game->GetPhysicsWorld(), nullptr);
    MapEntity wall;
    struct Case {
        const char* name;
        zk_float32 occlusionTime;
        bool seenByFilter31;
        bool passes;
    };
    const Case cases[] = {
        {"occlusion time 0.5", 0.5f, true, true},
        {"occlusion time -1", -1.0f, true, false},
        {"a body filter 31 does not see", 0.5f, false, false},
    };
    for (const Case& c : cases) {
        // The wall added below stands at z = 5 on the straight line to this enemy. The line to the
        // other one crosses that depth at x = 5 * 4 / 12, about 1.67, and passes beside it.
        Character& hidden = AddEnemy({0, 0, 10, 1});
        Character& visible = AddEnemy({4, 0, 12, 1});
        hidden.main.F32(864, c.occlusionTime);
        PressLock();
        ASSERT_EQ(Selected(), &hidden.targetCtrl) << c.name;
        // The wall comes only after the press, so the lock starts on a visible target and the
        // occlusion time runs from zero.
        ASSERT_TRUE(bodies.Add(&wall, {0.0f, 0.0f, 5.0f, 1.0f}, 31, c.seenByFilter31)) << c.name;
        // Three frames stay below the occlusion time of 0.5 s: the record is already flagged as
        // occluded, but the lock must still hold.
        for (zk_int32 i = 0; i < 3; ++i) Frame();  // 0.375 s
        EXPECT_EQ(Selected(), &hidden.targetCtrl) << c.name;
        EXPECT_EQ((RecordOf(hidden)->flags & kOccluded) != 0, c.seenByFilter31) << c.name;
        EXPECT_EQ(RecordOf(visible)->flags & kOccluded, 0) << c.name;
        for (zk_int32 i = 0; i < 5; ++i) Frame();  // 1 s in all
        EXPECT_EQ(Selected(), c.passes ? &visible.targetCtrl : &hidden.targetCtrl) << c.name;
        EXPECT_TRUE(player->lock.IsLocked()) << c.name;
        bodies.Clear();
        // The lock is still held in each case, so this press ends it and the next case can start
        // unlocked, with the wall already gone.
        PressLock();
        for (auto& enemy : enemies) ZKTest::UnregisterTarget(targets, &enemy->targetCtrl);
        Frame();
        enemies.clear();
    }
}

// ---- Stick and tasks

TEST_F(LockOnTest, AHeldStickSwitchesOnceThenEveryHalfSecondAndReleasingResetsTheCoolDown) {
    Character& left = AddEnemy({-3, 0, 10, 1});
    Character& centre = AddEnemy({0, 0, 10, 1});
    Character& right = AddEnemy({3, 0, 10, 1});
    PressLock();
    ASSERT_EQ(Selected(), &centre.targetCtrl);
    // 0.8 is above the 0.75 that a switch needs.
    player->manipulator.stick = {0.8f, 0.0f};
    std::vector<const TargetCtrl*> seen;
    // A switch starts a cool-down of half a second, which is four frames of 0.125 s, so the
    // selection changes in the first, fifth and ninth frame and stays put in between.
    for (zk_int32 i = 0; i < 9; ++i) {
        Frame();
        seen.push_back(Selected());
    }
    // Right first; then nothing lies further right, so the farthest on screen (the left one).
    // From the left one, rightwards, the nearest on screen wins (the value falls with distance).
    const std::vector<const TargetCtrl*> expected = {&right.targetCtrl, &right.targetCtrl, &right.targetCtrl,
                                                     &right.targetCtrl, &left.targetCtrl,  &left.targetCtrl,
                                                     &left.targetCtrl,  &left.targetCtrl,  &centre.targetCtrl};
    EXPECT_EQ(seen, expected);
    // The ninth frame has just switched, so the cool-down is back at its full value.
    EXPECT_EQ(player->lock.GetSwitchCoolDown(), PlayerLockTargetCtrl::kSwitchCoolDown);
    // Below 0.5 the cool-down resets, so the next flick switches at once; between 0.5 and 0.75
    // it only runs down.
    player->manipulator.stick = {0.4f, 0.0f};
    Frame();
    EXPECT_EQ(player->lock.GetSwitchCoolDown(), 0.0f);
    player->manipulator.stick = {-0.8f, 0.0f};
    Frame();
    EXPECT_EQ(Selected(), &left.targetCtrl);
    // Between the two thresholds one frame simply takes 0.125 s off the running cool-down, and no
    // switch happens.
    player->manipulator.stick = {-0.6f, 0.0f};
    Frame();
    EXPECT_EQ(player->lock.GetSwitchCoolDown(), PlayerLockTargetCtrl::kSwitchCoolDown - kFrame);
    EXPECT_EQ(Selected(), &left.targetCtrl);
}

TEST_F(LockOnTest, FlickingTowardASideWithoutACandidatePicksTheFarthestHorizontally) {
    // On the screen the three stand at 0, about 0.09 and about 0.36. Nothing lies to the left of
    // the locked one, so a flick to the left goes to the one farthest away, here on the right.
    Character& centre = AddEnemy({0, 0, 10, 1});
    AddEnemy({1, 0, 11, 1});
    Character& farRight = AddEnemy({4, 0, 11, 1});
    PressLock();
    ASSERT_EQ(Selected(), &centre.targetCtrl);
    player->manipulator.stick = {-0.8f, 0.0f};
    Frame();
    EXPECT_EQ(Selected(), &farRight.targetCtrl);
    // The flag moves to the new record in the same frame as the selection.
    EXPECT_NE(RecordOf(farRight)->flags & kSelected, 0);
    EXPECT_EQ(RecordOf(centre)->flags & kSelected, 0);
    EXPECT_TRUE(player->lock.IsLocked());
}

TEST_F(LockOnTest, TheTaskBufferGradesTheFirstRecordsAndLeavesTheSurplusUngraded) {
    // The enemies stand between 5 m and about 14.4 m away, within the 15 m lock range, so each
    // would be a candidate once graded. A record without the flag can only be one the task buffer
    // had no room for.
    for (zk_int32 i = 0; i < 60; ++i) AddEnemy({static_cast<zk_float32>(i % 10) - 5.0f, 0, 5.0f + i * 0.15f, 1});
    Frame();
    const zk_int32 graded = player->lock.GetGradedCount();
    EXPECT_GT(graded, 0);
    EXPECT_LT(graded, 54);
    zk_int32 index = 0;
    // The list is in target order, not by distance, so the surplus is simply its tail, however
    // near those enemies stand.
    for (const LockTargetEntry* e = player->lock.GetFirstEntry(); e != nullptr; e = e->next, ++index) {
        const TargetCtrl* target = CharacterLockTargetCtrl::ResolveTarget(e->target);
        ASSERT_NE(target, nullptr);
        if (index < graded) {
            EXPECT_NE(e->flags & kCandidate, 0) << index;
            Vector4 point;
            target->GetTargetPoint(&point);
            // Grading fills in the position, so a matching z shows that the task really ran for
            // this record, while an ungraded one keeps 0.
            EXPECT_EQ(e->position.z, point.z) << index;
        } else {
            EXPECT_EQ(e->flags & kCandidate, 0) << index;
            EXPECT_EQ(e->score, 0.0f) << index;
            EXPECT_EQ(e->position.z, 0.0f) << index;
        }
    }
    // Running out of tasks must not drop records: the whole list of 60 is still there.
    EXPECT_EQ(index, 60);
}

// The grading goes to the pool only from the controller's threshold on (the default keeps these
// 20 records on the calling thread even with a pool), and grades the same on either path.
TEST_F(LockOnTest, ThePoolAndTheCallingThreadGiveIdenticalGrading) {
    bodies.SetWorld(game->GetPhysicsWorld());
    MapEntity wall;
    ASSERT_TRUE(bodies.Add(&wall, {2.0f, 0.0f, 6.0f, 1.0f}));
    for (zk_int32 i = 0; i < 20; ++i)
        AddEnemy({static_cast<zk_float32>(i % 7) - 3.0f, static_cast<zk_float32>(i % 3), 4.0f + i * 0.7f, 1});
    // A copy of what grading writes to a record. The scores are compared with ==, without a
    // tolerance, because both paths must give the very same numbers.
    struct Graded {
        const TargetCtrl* target;
        zk_uint8 flags;
        zk_int32 tier;
        zk_float32 score;
        zk_uint32 measures[8];
        bool operator==(const Graded& o) const {
            return target == o.target && flags == o.flags && tier == o.tier && score == o.score &&
                   std::equal(measures, measures + 8, o.measures);
        }
    };
    // Locks, runs one frame with the stick held so that a switch is graded too, and copies the
    // records. At the end the centred stick resets the cool-down and the second press unlocks,
    // which gives each run the same starting state.
    auto run = [&](bool pool) {
        std::vector<Graded> out;
        PressLock();
        player->manipulator.stick = {0.8f, 0.3f};
        Frame();
        EXPECT_EQ(player->lock.RanOnPool(), pool);
        for (const LockTargetEntry* e = player->lock.GetFirstEntry(); e != nullptr; e = e->next) {
            Graded g{CharacterLockTargetCtrl::ResolveTarget(e->target), e->flags, e->scoreWord, e->score, {}};
            std::copy(e->searchData, e->searchData + 8, g.measures);
            out.push_back(g);
        }
        // The selection goes in as one more element, so the comparison covers the chosen target
        // too; 20 records and this one make the 21 checked below.
        out.push_back({Selected(), 0, 0, 0.0f, {}});
        player->manipulator.stick = {};
        PressLock();
        return out;
    };
    const std::vector<Graded> alone = run(false);
    MtTaskWorkerSettings settings;
    settings.workerCount = 2;
    settings.stackSize = 0x20000;
    MtTaskWorkerPool pool(GetGlobalHeapAllocator());
    ASSERT_TRUE(pool.Configure(settings));
    // From here on a pool is available, so whether it is used depends on the threshold alone.
    GameManagerImp::SetTaskWorkerPoolForTesting(&pool);
    ASSERT_GT(PlayerLockTargetCtrl::kPoolGradingFrom, 20);
    const std::vector<Graded> belowThreshold = run(false);
    // 20 records stay below a threshold of 21 and are graded on the calling thread; at exactly 20,
    // further down, they go to the pool.
    player->lock.SetPoolGradingFrom(21);
    const std::vector<Graded> justBelow = run(false);
    player->lock.SetPoolGradingFrom(20);
    const std::vector<Graded> pooled = run(true);
    player->lock.SetPoolGradingFrom(1);
    const std::vector<Graded> pooledAlways = run(true);
    // The pool is a local of this test, so the manager lets go of it before it is destroyed.
    GameManagerImp::SetTaskWorkerPoolForTesting(nullptr);
    ASSERT_EQ(alone.size(), 21u);
    EXPECT_TRUE(alone == belowThreshold);
    EXPECT_TRUE(alone == justBelow);
    EXPECT_TRUE(alone == pooled);
    EXPECT_TRUE(alone == pooledAlways);
    // Without an occluded record the runs would agree without having compared the ray casts at
    // all.
    zk_int32 occluded = 0;
    for (const Graded& g : alone) occluded += (g.flags & kOccluded) != 0 ? 1 : 0;
    EXPECT_GT(occluded, 0);  // the wall took part
}

TEST_F(LockOnTest, EveryChangeOfTheSelectedRecordIsSentOnceToThePeers) {
    ChrNetworkTestSupport::NetWorld world;
    Character& first = AddEnemy({0, 0, 10, 1});
    Character& second = AddEnemy({3, 0, 12, 1});
    world.AddOnlineId(player.get(), 0x1234);
    world.AddOnlineId(&first, 71);
    world.AddOnlineId(&second, 72);
    // The network ids of the locked targets sent since the last call.
    auto sent = [&world] {
        std::vector<zk_int32> ids;
        // The network id is in the last four bytes of an 8-byte notice; a notice of another size
        // counts as id 0. Clearing the session's list afterwards makes each call report only what
        // is new.
        for (const auto& bytes : world.Sent(ChrLockOnPacketReceiver::kTypePlayer)) {
            zk_int32 id = 0;
            if (bytes.size() == 8) std::memcpy(&id, bytes.data() + 4, sizeof(id));
            ids.push_back(id);
        }
        world.session.sent.clear();
        return ids;
    };
    Frame();  // the unlocked preview is no selection
    EXPECT_TRUE(sent().empty());
    PressLock();
    EXPECT_EQ(sent(), std::vector<zk_int32>{71});
    Frame();
    EXPECT_TRUE(sent().empty());
    first.Place({0, 0, 31, 1});
    Frame();
    // Passing the lock on sends the new target alone, with no 0 for a release in between.
    EXPECT_EQ(sent(), std::vector<zk_int32>{72});
    second.Place({0, 0, 31, 1});
    Frame();
    EXPECT_EQ(sent(), std::vector<zk_int32>{0});  // the end of the lock, once
    Frame();
    EXPECT_TRUE(sent().empty());
}

// ---- The network player's mirror

TEST_F(LockOnTest, TheNetworkPlayersLockFollowsItsRequestsAndEndsWhenItDies) {
    // Declared before the lock, so the owner outlives the controller that points to it.
    Character owner(9, static_cast<zk_uint8>(own));
    Character& enemy = AddEnemy({0, 0, 5, 1});
    NetworkPlayerLockTargetCtrl lock(ZKKR::GetDefaultHeap(), NetworkPlayerLockTargetCtrl::kRequestPending, 1234, 6);
    lock.SetOwner(&owner);
    GameFrameRecord frame;
    lock.Update(frame);  // the id names no character: the request waits
    EXPECT_EQ(lock.GetPendingKind(), NetworkPlayerLockTargetCtrl::kRequestPending);
    EXPECT_EQ(lock.GetPendingId(), 1234);
    EXPECT_FALSE(lock.HasTarget());
    lock.LockOn(&enemy, 0);
    // Moved after LockOn has made the entry, so the new position can reach it only through the
    // update.
    enemy.Place({1, 0, 5, 1});
    lock.Update(frame);
    ASSERT_TRUE(lock.HasTarget());
    EXPECT_EQ(lock.GetFirstEntry()->position.x, 1.0f);  // refreshed
    owner.Kill();
    lock.Update(frame);
    EXPECT_FALSE(lock.HasTarget());
    // The death clears the entry as well as the target, so nothing of the lock is left in the
    // list.
    EXPECT_EQ(lock.GetFirstEntry(), nullptr);
}

}  // namespace PlayerLockTargetCtrlTest
