// The action controllers' small components on a character with its own records: the effect-end
// queue, the timed offset move, the model blend channels, the player's stance machine, the
// gesture requests and the effect stop.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Title/StandIns/SfxEffectTestSupport.h"
#include "Title/Game/Character/ChrActionUtilityTestSupport.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Action/ChrActionSfxCtrl.h"
#include "Title/Source/Game/Character/Model/ChrModelBlendCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrOffsetMove.h"
#include "Title/Source/Game/Character/Action/Player/PlayerStanceCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/BossActionCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Fixtures/SfxSlotTestSystem.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "Title/Game/Character/Equip/EquipDataTestAccess.h"

namespace ChrActionUtilitiesTestDetail {

using namespace ChrActionUtilityTest;

// The services reference is bound to a member of installed, so it is declared after it. The
// character comes last and is therefore destroyed first, while the effect system and the services
// still exist.
class UtilityTest : public ::testing::Test {
protected:
    // Effects in each slot of the range on the control (at the owner, so no dummy polygon is
    // needed), so that ends can be seen.
    static void FillSlots(SfxSlotCtrl& slots, zk_int32 first, zk_int32 last) {
        // Both ends of the range are filled. A failed ASSERT leaves only this helper, not the
        // calling test, which then goes on with the remaining slots empty.
        for (zk_int32 slot = first; slot <= last; ++slot)
            ASSERT_GT(slots.CreateSlotSfx(slot, 100, -1, false, 0.0f, 0), 0);
    }
    // How many of the control's effects are ended.
    static zk_int32 CountEnded(const SfxSlotCtrl& slots) {
        zk_int32 ended = 0;
        for (const ZKTest::SfxSlotEntry& entry : ZKTest::AttachedSlots(slots)) ended += entry.ended ? 1 : 0;
        return ended;
    }
    ZKTest::SfxSlotTestSystem effects;
    InstalledServices installed;
    RecordingActionUtilityServices& services = installed.services;
    UtilityCharacter chr;
};

}  // namespace ChrActionUtilitiesTestDetail

using namespace ChrActionUtilitiesTestDetail;

// ---- Effect-end queue

TEST_F(UtilityTest, EffectEndQueueRefusesTheNinthIdAndEndsEachOnBothSlotControllersOnceEvent120Stops) {
    ASSERT_TRUE(effects.IsRunning());
    CharacterSfxSlotCtrl equipment(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(equipment.Initialize(&chr));
    // This makes the equipment control the second one the queue reaches. Both controls are filled
    // with the same ten slots, so an end missed on either of them shows in its own count.
    services.equipSlots = &equipment;
    FillSlots(chr.slots, -16290, -16281);
    FillSlots(equipment, -16290, -16281);
    ChrActionSfxCtrl queue;
    EXPECT_FALSE(queue.Initialise(nullptr));
    ASSERT_TRUE(queue.Initialise(&chr));
    // The eight ids are -16289 to -16282. They leave the first and last of the ten filled slots
    // out of the queue, which shows that a flush ends just what was queued.
    for (zk_int16 id = 1; id <= 8; ++id) EXPECT_TRUE(queue.Add(static_cast<zk_int16>(-16290 + id)));
    // The queue already holds eight ids, so a ninth is refused and the eight stay as they were.
    // The last entry is -16290 + 8 = -16282.
    EXPECT_FALSE(queue.Add(99));
    ASSERT_EQ(queue.GetQueue().size(), 8u);
    EXPECT_EQ(queue.GetQueue()[7], -16282);

    // While attack event 120 runs nothing ends.
    chr.status.statusByteE120 = 1;
    // A flush that is held back keeps the ids, so the ends are delayed and not lost.
    queue.Flush();
    EXPECT_EQ(CountEnded(chr.slots), 0);
    EXPECT_EQ(queue.GetQueue().size(), 8u);

    chr.status.statusByteE120 = 0;
    queue.Flush();
    // Slots -16289 to -16282 end on both controls; -16290 and -16281 keep their effects.
    EXPECT_EQ(CountEnded(chr.slots), 8);
    EXPECT_EQ(CountEnded(equipment), 8);
    for (SfxSlotCtrl* slots : {static_cast<SfxSlotCtrl*>(&chr.slots), static_cast<SfxSlotCtrl*>(&equipment)}) {
        EXPECT_NE(slots->GetHandleId(-16290), -1);
        EXPECT_NE(slots->GetHandleId(-16281), -1);
        for (zk_int32 slot = -16289; slot <= -16282; ++slot) EXPECT_EQ(slots->GetHandleId(slot), -1) << slot;
    }
    EXPECT_TRUE(queue.GetQueue().empty());
    // A flushed queue takes new ids again, and Clear drops a waiting id without a flush.
    EXPECT_TRUE(queue.Add(5));
    queue.Clear();
    EXPECT_TRUE(queue.GetQueue().empty());
}

TEST_F(UtilityTest, EnemyAndBossActionControlsFlushTheirQueueAndPlayersStepTheirStanceEachUpdate) {
    GameFrameRecord frame;
    frame.frameTime = 0.016f;
    EnemyActionCtrl enemy(&chr);
    BossActionCtrl boss(&chr);
    for (CharacterActionCtrl* action :
         {static_cast<CharacterActionCtrl*>(&enemy), static_cast<CharacterActionCtrl*>(&boss)}) {
        // The slot is filled anew for each control, because the first pass has ended the effect in
        // it.
        FillSlots(chr.slots, -16280, -16280);
        ASSERT_TRUE(action->Initialize());
        ASSERT_NE(action->GetActionSfxCtrl(), nullptr);
        EXPECT_TRUE(action->GetActionSfxCtrl()->Add(-16280));
        // One update is enough: the control flushes its queue itself, with no separate call from
        // the test.
        action->Update(frame);
        EXPECT_EQ(chr.slots.GetHandleId(-16280), -1);
        action->Finalize();
    }
    // The character's own action control has no effect queue, so callers must expect a null
    // pointer from this getter.
    EXPECT_EQ(chr.action.GetActionSfxCtrl(), nullptr);

    PlayerActionCtrl player(&chr);
    ASSERT_TRUE(player.Initialize());
    chr.target.requestFlags = ChrTargetRecord::kRequestStanceRaise;
    player.Update(frame);
    EXPECT_EQ(player.GetStanceCtrl().GetStance(), 1);
    // Going back to stance 0 releases the counters and block that stance 1 holds on the character,
    // before the control is finalised.
    player.GetStanceCtrl().SetStance(0);
    player.Finalize();
}

// ---- Offset move

TEST_F(UtilityTest, OffsetMoveTakesATenthOfASecondWhateverTheFrameTimesAndEndsExactlyOnItsOffset) {
    services.moveDistance = 2.0f;
    // Every list adds up to at least the 0.1 s the move takes: 0.1, 0.12, 0.14, 0.5 and 0.27 s.
    // They cover an exact fit, a last frame that runs over, one frame far too long and a frame of
    // no length.
    const std::vector<std::vector<zk_float32>> frames = {
        {0.1f}, {0.03f, 0.03f, 0.03f, 0.03f}, {0.07f, 0.07f}, {0.5f}, {0.0f, 0.02f, 0.25f}};
    for (const std::vector<zk_float32>& times : frames) {
        chr.Place({1.0f, 3.0f, 1.0f, 1.0f});
        ChrOffsetMove& move = chr.action.GetOffsetMove();
        // The direction has length 1 and is scaled by distance times factor, 2.0 × 1.5 = 3. The
        // offset is therefore (1.8, 0, 2.4), which takes the character from (1, 3, 1) to (2.8, 3,
        // 3.4).
        move.StartMove({0.6f, 0.0f, 0.8f, 0.0f}, 1.5f);
        ASSERT_TRUE(move.IsStarting());
        zk_float32 elapsed = 0.0f;
        for (const zk_float32 dt : times) {
            // The state is read before the update because the last update ends the move, and that
            // frame's time must still be counted.
            const bool wasActive = move.IsActive() || move.IsStarting();
            move.Update(dt);
            if (wasActive) elapsed += dt;
            // The move only asks for a position through the status record. The test carries the
            // request out and then clears it, so a request seen on the next frame comes from that
            // frame's update.
            if (chr.status.GetStatusFlag(ChrStatusFlag::ForcedPosition)) {
                chr.Place(chr.status.forcedPosition);
                chr.status.ClearFrameRequests();
                chr.status.SetStatusFlag(ChrStatusFlag::ForcedPosition, false);
            }
            // Never past the offset, on any frame.
            const Vector4& p = chr.GetWorldMatrix().row[3];
            EXPECT_LE(p.x, 1.0f + 1.8f + 1e-5f);
            EXPECT_LE(p.z, 1.0f + 2.4f + 1e-5f);
            if (!move.IsActive()) break;
        }
        EXPECT_FALSE(move.IsActive()) << times.size();
        // This catches a move that ends early, before its tenth of a second has passed. The
        // tolerance allows for rounding when the frame times are added up.
        EXPECT_GE(elapsed, 0.1f - 1e-6f);
        const Vector4& p = chr.GetWorldMatrix().row[3];
        EXPECT_NEAR(p.x, 2.8f, 1e-5f);
        EXPECT_NEAR(p.y, 3.0f, 1e-5f);
        EXPECT_NEAR(p.z, 3.4f, 1e-5f);
    }
}

// One value is bad in each attempt: a distance of 0, a factor of 0 and a factor of -1. The update
// at the end shows that a refused start leaves nothing behind that could still move the character.
TEST_F(UtilityTest, OffsetMoveNeedsAPositiveFactorAndDistance) {
    ChrOffsetMove& move = chr.action.GetOffsetMove();
    services.moveDistance = 0.0f;
    move.StartMove({1.0f, 0.0f, 0.0f, 0.0f}, 1.0f);
    EXPECT_FALSE(move.IsStarting());
    services.moveDistance = 1.0f;
    move.StartMove({1.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_FALSE(move.IsStarting());
    move.StartMove({1.0f, 0.0f, 0.0f, 0.0f}, -1.0f);
    EXPECT_FALSE(move.IsStarting());
    move.Update(0.05f);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::ForcedPosition));
}

// ---- Model blend channels

TEST_F(UtilityTest, TimedBlendChannelFadesInHoldsWhileRefreshedAndFadesOutOverItsFadeOutTime) {
    ChrModelBlendCtrl& blend = chr.action.GetModelBlendCtrl();
    // The fade-in takes 0.2 s and the fade-out 0.4 s. The start itself counts as a refresh for the
    // first update.
    blend.StartFade(0, 0.2f, 0.4f);
    blend.StartFade(2, 0.2f, 0.4f);  // no such channel
    EXPECT_FALSE(blend.IsFadeRefreshed(2));
    EXPECT_TRUE(blend.IsFadeRefreshed(0));
    blend.Update(0.1f);
    EXPECT_FLOAT_EQ(blend.GetValue(0), 0.5f);
    // Byte 438 belongs to channel 0 and byte 439 to channel 1, so the idle second channel must
    // still read 0.
    EXPECT_EQ(services.blendRecord[438], 128);  // int(0.5 x 255 + 0.5)
    EXPECT_EQ(services.blendRecord[439], 0);
    // An update uses up the refresh, so whoever wants the channel held has to refresh it before
    // each update.
    EXPECT_FALSE(blend.IsFadeRefreshed(0));
    // The first of these updates completes the 0.2 s fade-in, and the other two show the value
    // staying full while refreshes keep coming.
    for (int i = 0; i < 3; ++i) {
        blend.RefreshFade(0, 0.4f);
        blend.Update(0.1f);
    }
    EXPECT_EQ(blend.GetTimedChannel(0).phase, ChrModelBlendCtrl::kHold);
    EXPECT_EQ(services.blendRecord[438], 255);

    // No refresh: the fade-out starts and lasts its 0.4 s.
    const zk_uint8 expected[] = {191, 128, 64, 0};  // 0.75, 0.5, 0.25, 0
    // Each 0.1 s step takes away a quarter. 0.75 gives 0.75 × 255 + 0.5 = 191.75, cut to 191, and
    // 0.25 gives 64.25, cut to 64. The channel is still active before the fourth update and
    // inactive after it.
    for (const zk_uint8 byte : expected) {
        EXPECT_TRUE(blend.GetTimedChannel(0).active);
        blend.Update(0.1f);
        EXPECT_EQ(services.blendRecord[438], byte);
    }
    EXPECT_FALSE(blend.GetTimedChannel(0).active);
    // An inactive channel leaves its byte alone.
    services.blendRecord[438] = 77;
    blend.Update(0.1f);
    EXPECT_EQ(services.blendRecord[438], 77);
    // Each update refreshes the second model once, also when no channel is active: 1 + 3 + 4
    // updates above and the last one make 9.
    EXPECT_EQ(services.secondModelRefreshes, 9);
}

// Channel 1 has two sources, a status flag and a timed fade, and they keep separate values. The
// byte is written from the larger one, so neither source can darken or lighten what the other one
// still asks for.
TEST_F(UtilityTest, FlagBlendChannelTakesHalfASecondEachWayAndTheLargerValueWins) {
    ChrModelBlendCtrl& blend = chr.action.GetModelBlendCtrl();
    chr.status.SetStatusFlag(ChrStatusFlag::Landing, true);
    blend.Update(0.25f);
    EXPECT_FLOAT_EQ(blend.GetValue(1), 0.5f);
    EXPECT_EQ(services.blendRecord[439], 128);
    blend.Update(0.25f);
    EXPECT_EQ(services.blendRecord[439], 255);
    EXPECT_EQ(blend.GetFlagChannel(1).phase, ChrModelBlendCtrl::kHold);
    // A timed fade on the same channel below the flag's value does not lower it.
    blend.StartFade(1, 1.0f, 1.0f);
    // The timed fade stands at 0.1 after this update while the flag's value is 1, so the byte
    // stays at 255.
    blend.Update(0.1f);
    EXPECT_EQ(services.blendRecord[439], 255);

    chr.status.SetStatusFlag(ChrStatusFlag::Landing, false);
    // The timed fade is refreshed before each of the two updates, so it goes on rising while the
    // flag's value falls.
    blend.RefreshFade(1, 1.0f);
    blend.Update(0.25f);
    // Flag fading: 0.5; timed fading in: 0.35.
    EXPECT_FLOAT_EQ(blend.GetValue(1), 0.5f);
    blend.RefreshFade(1, 1.0f);
    blend.Update(0.25f);
    // The flag's half second is over, so the timed fade alone is left: 0.1 + 0.25 + 0.25 = 0.6.
    EXPECT_FALSE(blend.GetFlagChannel(1).active);
    EXPECT_NEAR(blend.GetValue(1), 0.6f, 1e-5f);
}

TEST_F(UtilityTest, BlendBytesRoundHalfUp) {
    // The byte is the value × 255 + 0.5 with the fraction cut off. 0.001 gives 0.755, so 0, while
    // 0.002 gives 1.01, so 1, and 0.998 gives 254.99, so 254. A value above 1 is held at 255.
    const struct {
        zk_float32 value;
        zk_uint8 byte;
    } cases[] = {{0.0f, 0}, {1.0f, 255}, {0.001f, 0}, {0.002f, 1}, {0.5f, 128}, {0.998f, 254}, {2.0f, 255}};
    for (const auto& c : cases) EXPECT_EQ(ChrModelBlendCtrl::ToBlendByte(c.value), c.byte) << c.value;
}

// ---- Stance machine

namespace ChrActionUtilitiesTestDetail {
// The request counters that any stance other than 0 holds raised. The tests read the list in both
// directions: each counter is 1 after leaving stance 0 and 0 after returning to it.
const zk_int32 kHeldCounters[] = {96, 38, 39, 40, 41, 44, 35, 50, 51, 52, 53};
}

TEST_F(UtilityTest, LeavingStanceZeroHoldsCounter96AndTheBlockAndEnteringItReleasesThem) {
    chr.UseAssembly();
    PlayerStanceCtrl stance;
    ASSERT_TRUE(stance.Initialise(&chr));
    EXPECT_EQ(stance.GetStance(), 0);
    stance.SetStance(1);
    for (const zk_int32 n : kHeldCounters) EXPECT_EQ(chr.status.requestCounters[n], 1) << n;
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::BonfireLit));
    EXPECT_EQ(chr.status.stanceWord, 1);

    stance.SetStance(2);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::Bonfire));  // entered from a stance other than 0
    // The battle stance puts both hand weapons away.
    EXPECT_FALSE(chr.assembly.GetModel()->IsHandShown(0));
    EXPECT_FALSE(chr.assembly.GetModel()->IsHandShown(1));
    // Each stance sets its own marks: the lit flag that stance 1 raised is gone once stance 3 is
    // entered.
    stance.SetStance(3);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::BonfireLit));
    // A stance outside 0-3 (as a remote manipulator may send) changes nothing.
    stance.SetStance(7);
    stance.SetStance(-1);
    EXPECT_EQ(stance.GetStance(), 3);
    stance.SetStance(0);
    // Passing through 1, 2 and 3 raised each counter once in total, so the single return to 0
    // brings all of them back to 0.
    for (const zk_int32 n : kHeldCounters) EXPECT_EQ(chr.status.requestCounters[n], 0) << n;
    EXPECT_EQ(stance.GetStatusHold().GetHoldBits(), 0u);
    std::vector<const char*> names = services.CallNames();
    // The accepted changes to 1, 2, 3 and 0 make four recorded calls, so the refused 7 and -1 sent
    // nothing.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_STREQ(names[3], "SendStance");
    EXPECT_EQ(services.calls[3].value, 0);

    // Entering 2 straight from 0 leaves flag 15 alone; start-up kind 1 begins in stance 2.
    chr.status.SetStatusFlag(ChrStatusFlag::Bonfire, false);
    stance.SetStance(2);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::Bonfire));
    // The first machine lets go of its counters before a second one starts on the same character.
    stance.SetStance(0);
    chr.status.startUpKind = 1;
    PlayerStanceCtrl started;
    ASSERT_TRUE(started.Initialise(&chr));
    EXPECT_EQ(started.GetStance(), 2);
    EXPECT_FALSE(started.Initialise(nullptr));
}

// Each transition is tried with one condition unmet at a time, and the stance is read after each
// update, so a rule that stops being checked shows at its own line.
TEST_F(UtilityTest, LocalStanceRulesFollowTargetRequestsAndTheMotion) {
    chr.UseAssembly();
    // The left hand is not enabled but its weapon comes back out after an action.
    chr.equipment.handUsable[1] = false;
    EquipDataTestAccess::HoldWeaponRow(chr.equipment, EquipData::kSelectorLeft, EquipDataTestAccess::AnyRow());
    chr.equipment.weaponMotionValues[1].restoreByte = 1;
    PlayerStanceCtrl stance;
    ASSERT_TRUE(stance.Initialise(&chr));
    // The character faces along x, which the check of the forced orientation below relies on.
    chr.Place({0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    stance.Update();
    EXPECT_EQ(stance.GetStance(), 0);
    chr.target.requestFlags = ChrTargetRecord::kRequestStanceRaise;
    stance.Update();
    EXPECT_EQ(stance.GetStance(), 1);
    // Raising asks both hands to switch: only the right hand may.
    EXPECT_EQ(chr.status.handSwitchWords[0], 0);
    EXPECT_EQ(chr.status.handSwitchWords[1], 6);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::StanceChangeLeft));
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::StanceChangeRight));
    // This flag would block the step from 1 to 2 on its own, so it is cleared before the other
    // conditions are tried.
    chr.status.SetStatusFlag(ChrStatusFlag::StanceChangeRight, false);  // the switch is done
    // In stances 1-3 the character turns toward its target (here none: its own facing).
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::ForcedOrientation));
    Matrix44 rows;
    Quaternion::SetRotationRows(chr.status.forcedOrientation, &rows);
    // Row 2 is the facing and row 1 the up direction. With no target the forced orientation
    // repeats the placed facing, so it points along x and stays upright.
    EXPECT_NEAR(rows.row[2].x, 1.0f, 1e-5f);
    EXPECT_NEAR(rows.row[1].y, 1.0f, 1e-5f);

    // 1 -> 2 needs basic movement active and settled, flags 5 and 6 clear, B7 and B8 zero.
    chr.target.requestFlags = 0;
    stance.Update();
    EXPECT_EQ(stance.GetStance(), 1);
    chr.motion.nodeStates[0] = 0x2;
    chr.status.SetStatusFlag(ChrStatusFlag::StanceChangeLeft, true);
    stance.Update();
    EXPECT_EQ(stance.GetStance(), 1);
    chr.status.SetStatusFlag(ChrStatusFlag::StanceChangeLeft, false);
    chr.motion.wordsB[7] = 1;
    stance.Update();
    EXPECT_EQ(stance.GetStance(), 1);
    chr.motion.wordsB[7] = 0;
    // 0xA is the active bit 0x2 with 0x8 also set: the node is active but not settled, so the
    // stance must not change yet.
    chr.motion.nodeStates[0] = 0xA;
    stance.Update();
    EXPECT_EQ(stance.GetStance(), 1);
    chr.motion.nodeStates[0] = 0x2;
    stance.Update();
    EXPECT_EQ(stance.GetStance(), 2);

    chr.target.requestFlags = ChrTargetRecord::kRequestStanceBattle | ChrTargetRecord::kRequestStanceValue;
    chr.target.stanceValue = 9;
    // The recorded calls are emptied so that the last one read below must come from this update.
    services.calls.clear();
    stance.Update();
    EXPECT_EQ(stance.GetStance(), 3);
    // With a stance value in the request, that value is sent, here 9, and not the number of the
    // stance entered.
    EXPECT_EQ(services.calls.back().value, 9);
    chr.target.requestFlags = 0;
    stance.Update();  // basic movement still active: back to 0
    EXPECT_EQ(stance.GetStance(), 0);
    // The reset asks each hand's restore: the left hand's weapon comes back.
    EXPECT_EQ(chr.status.handSwitchWords[0], 9);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::StanceChangeLeft));
}

// A character that is not driven locally ignores the local rules. Bit 18 applies the manipulator's
// value as the stance, while bit 19 stores it in the target record as a requested value and leaves
// the stance alone.
TEST_F(UtilityTest, RemoteStanceComesFromTheManipulator) {
    chr.op.SetModeFlags(false, false);
    chr.AttachManipulator();
    PlayerStanceCtrl stance;
    ASSERT_TRUE(stance.Initialise(&chr));
    services.manipulatorValue = 2;
    stance.Update();
    EXPECT_EQ(stance.GetStance(), 0);
    chr.manipulator.SetBit3(18, true);
    stance.Update();
    EXPECT_EQ(stance.GetStance(), 2);
    chr.manipulator.SetBit3(18, false);
    chr.manipulator.SetBit3(19, true);
    services.manipulatorValue = 3;
    stance.Update();
    EXPECT_EQ(stance.GetStance(), 2);
    EXPECT_NE(chr.target.requestFlags & ChrTargetRecord::kRequestStanceValue, 0u);
    EXPECT_EQ(chr.target.stanceValue, 3);
    chr.manipulator.Detach();
}

// ---- Gestures and the small services

TEST_F(UtilityTest, StatusCountersRiseAndFallToZeroAndIgnoreNumbersOutsideTheRecord) {
    constexpr zk_int32 kLast = ChrStatusRecord::kRequestCounterCount - 1;
    RaiseStatusCounter(&chr.status, kLast);
    RaiseStatusCounter(&chr.status, kLast);
    LowerStatusCounter(&chr.status, kLast);
    EXPECT_EQ(chr.status.requestCounters[kLast], 1);
    LowerStatusCounter(&chr.status, kLast);
    // The second lowering finds the counter at 0 and leaves it there, so an extra release cannot
    // push a counter below zero.
    LowerStatusCounter(&chr.status, kLast);
    EXPECT_EQ(chr.status.requestCounters[kLast], 0);
    // Nothing for a missing record or a number outside it (the neighbouring counters stay 0).
    RaiseStatusCounter(nullptr, 0);
    RaiseStatusCounter(&chr.status, -1);
    // The counter count is itself one past the last valid number, which makes it the nearest wrong
    // value above the range as -1 is below it.
    RaiseStatusCounter(&chr.status, ChrStatusRecord::kRequestCounterCount);
    LowerStatusCounter(&chr.status, ChrStatusRecord::kRequestCounterCount);
    EXPECT_EQ(chr.status.requestCounters[0], 0);
    EXPECT_EQ(chr.status.requestCounters[kLast], 0);
}

TEST_F(UtilityTest, GestureRequestsWriteTheGestureWordAndFlag13OnlyWhenAllowed) {
    chr.AttachManipulator();
    EXPECT_FALSE(ChrActionServices::RequestManipulatorGesture(&chr));
    chr.manipulator.SetBit2(0, true);
    EXPECT_FALSE(ChrActionServices::RequestManipulatorGesture(&chr));  // index -1
    // The bit alone was not enough above: the request also needs an index that is not negative.
    chr.manipulator.networkIndex = 4;
    EXPECT_TRUE(ChrActionServices::RequestManipulatorGesture(&chr));
    EXPECT_EQ(chr.status.gestureId, 4);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::Gesture));
    SetStatusRecordFlag(&chr.status, ChrStatusFlag::Gesture, false);
    // A null record is ignored, so the flag cleared on the line above stays clear.
    SetStatusRecordFlag(nullptr, ChrStatusFlag::Gesture, true);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::Gesture));

    // The menu's gestures need the attack slot active without all of 0x1A; the list is the set's
    // gesture slots.
    EquipSet set;
    EquipData equipment(&set);
    chr.SetEquipData(&equipment);
    // Slots 0, 1 and 7 are filled and 2 to 6 stay empty, so an index that counted filled slots
    // would give other answers than one that counts slot positions.
    set.SetSlotItemById(EquipSlotOfGroup44(0), 11, 1);
    set.SetSlotItemById(EquipSlotOfGroup44(1), 12, 1);
    set.SetSlotItemById(EquipSlotOfGroup44(7), 18, 1);
    const struct {
        zk_uint8 slot6;
        // The request passes when 0x2 is set and the bits of 0x1A are not all set. 0x12 lacks 0x8
        // and passes, while 0x1B contains the whole of 0x1A and is refused like 0x1A itself.
        bool allowed;
    } cases[] = {{0x0, false}, {0x2, true}, {0x1A, false}, {0x12, true}, {0x1B, false}};
    for (const auto& c : cases) {
        chr.motion.nodeStates[6] = c.slot6;
        // The word is reset for each case so that a refused request can be seen to leave it at 0.
        // In the allowed cases the request by index comes second, and the item in slot 1 leaves 12
        // there.
        chr.status.gestureId = 0;
        EXPECT_EQ(ChrActionServices::RequestMenuGesture(&chr, 7), c.allowed) << int(c.slot6);
        EXPECT_EQ(ChrActionServices::RequestMenuGestureByIndex(&chr, 1), c.allowed) << int(c.slot6);
        EXPECT_EQ(chr.status.gestureId, c.allowed ? 12 : 0);
    }
    chr.motion.nodeStates[6] = 0x2;
    EXPECT_FALSE(ChrActionServices::RequestMenuGesture(&chr, -1));
    // Slot 2 is empty and refused, although three slots are filled. Index 7 gives item 18, so the
    // index is a slot position and not a place in a packed list.
    EXPECT_FALSE(ChrActionServices::RequestMenuGestureByIndex(&chr, 2));
    EXPECT_FALSE(ChrActionServices::RequestMenuGestureByIndex(&chr, -1));
    EXPECT_TRUE(ChrActionServices::RequestMenuGestureByIndex(&chr, 7));
    EXPECT_EQ(chr.status.gestureId, 18);
    EXPECT_FALSE(ChrActionServices::RequestMenuGestureByIndex(&chr, 8)) << "past the gesture slots";
    // The equipment data is a local of this test and is destroyed before the character, so the
    // character has to let go of it here.
    chr.SetEquipData(nullptr);
    EXPECT_FALSE(ChrActionServices::RequestMenuGestureByIndex(&chr, 1)) << "without equipment data";
    chr.manipulator.Detach();
}

