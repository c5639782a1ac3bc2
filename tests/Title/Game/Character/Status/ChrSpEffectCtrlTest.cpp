// The character's special-effect controller over a real engine: the id bands, default state types,
// hit and guard effects, coatings, the guard category, regeneration and what a frame consumes.
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Fixtures/DamageParamWriter.h"
#include "Title/Game/Character/SpEffect/SpEffectActionProbe.h"
#include "Title/Game/Character/SpEffect/SpEffectTestSupport.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"
#include "Title/Network/Session/support/NetMultiplayCtrlTestSupport.h"

namespace ChrSpEffectCtrlTest {

using namespace SpEffectTestSupport;

constexpr zk_int32 kA = 100000001;
constexpr zk_int32 kB = 100000002;
constexpr zk_int32 kGuarded = 100000003;
// Bundle ids are a band of their own: 650 is accepted as a bundle, while 599 and 800 are refused.
constexpr zk_int32 kBundle = 650;

class FacadeTest : public SpEffectTest {
protected:
    // The tables were attached to the hit manager reached through the game, so they are shut down
    // before the base teardown runs.
    void TearDown() override {
        damageTables.Shutdown();
        SpEffectTest::TearDown();
    }
    // A damage row (id 100) whose hit effect is kA with the flags, state type and source kind.
    void DeliverHitRow(zk_int32 effectId, zk_uint8 flags, zk_int8 stateType = 0, zk_uint8 sourceKind = 3) {
        // Attaching on each call lets a test deliver a second row with the same id, which then
        // replaces the flags and effect used by later hits.
        damageTables.Attach(game->GetAttackHitManager());
        ZKTest::ChrParamRow row(100, ZKTest::kDamageParamRowSize);
        // The effect id is at 0x48, then one byte each for the flags (1 for a hit, 2 for a guarded
        // hit), the state type and the source kind. The state type is signed and stored as its raw
        // byte, so -2 is written as 0xFE. The source kind comes back as the request's overlap
        // mode.
        row.I32(0x48, effectId).U8(0x4C, flags).U8(0x4D, static_cast<zk_uint8>(stateType)).U8(0x4E, sourceKind);
        // A failed assertion returns only from this helper; the calling test runs on with the rows
        // it had before.
        ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kPlayerDamageParam, {row}));
    }
    // The defaults describe a plain counting hit that names row 100, the id DeliverHitRow writes.
    // Kind 1 is required for a hit effect to be added.
    static ChrSpEffectHit Hit(zk_uint8 counting = 1, zk_int32 guardWord = 0, zk_int32 extra = 0) {
        ChrSpEffectHit hit;
        hit.kind = 1;
        hit.counting = counting;
        hit.guardWord = guardWord;
        hit.damageId = 100;
        hit.extraValue = extra;
        return hit;
    }

    ZKTest::DamageTableLoader damageTables;
};

TEST_F(FacadeTest, BundlesAreNeverAskedForOrRemovedButRunAsAWhole) {
    // The bundle ends the timed status slots.
    InstallWideUse({SpEffectEvent(kA, {StatusTime(5.0f)})}, {SpEffectEvent(kBundle, {SpEffectOp(100090, 0)})});
    Enemy* enemy = AddEnemy();
    ChrSpEffectCtrl& effects = *enemy->component;
    ASSERT_NE(effects.AddSpEffect(Request(kA)), 0);
    EXPECT_TRUE(effects.HasSpEffect(kA));
    // Asked while kA is active, so a refusal comes from the id itself and not from an empty
    // controller.
    for (const zk_int32 id : {kBundle, 0, -5}) {
        EXPECT_FALSE(effects.HasSpEffect(id)) << id;
        EXPECT_FALSE(effects.RemoveSpEffect(id)) << id;
    }
    EXPECT_FALSE(effects.AddSpEffectBundle(599));
    EXPECT_FALSE(effects.AddSpEffectBundle(800));
    // The bundle is accepted here, and its operation has ended kA's timed slot by the end of the
    // following update.
    EXPECT_TRUE(effects.AddSpEffectBundle(kBundle));
    effects.Update(GameFrameRecord{});
    EXPECT_FALSE(effects.HasSpEffect(kA));
    // A single effect is removed by id.
    ASSERT_NE(effects.AddSpEffect(Request(kA)), 0);
    EXPECT_TRUE(effects.RemoveSpEffect(kA));
    // The first removal takes effect at once: the second finds nothing, with no update between
    // them.
    EXPECT_FALSE(effects.RemoveSpEffect(kA));
}

// The probes' records outlive the enemy, whose controller releases the probes.
class StateIndexTest : public FacadeTest {
protected:
    // Fixture members are destroyed after TearDown has run, while a local of the test body would
    // be gone before it.
    SpEffectActionProbe::Record records[2];
};

TEST_F(StateIndexTest, StatesAreFoundByTheirTableIndexAndATypeTheTableLacksHasNone) {
    // Type 5 has no table entry, so the lookup gives the marker index instead of a position.
    EXPECT_EQ(ChrSpEffectCtrl::FindStateIndex(5), ChrSpEffectCtrl::kNoStateIndex);
    EXPECT_EQ(ChrSpEffectCtrl::FindStateIndex(0), SpEffect::kTypeZeroIndex);
    EXPECT_EQ(ChrSpEffectCtrl::FindStateIndex(18), 23) << "the first of the type's two entries";
    Enemy* enemy = AddEnemy();
    ChrSpEffectCtrl& effects = *enemy->component;
    SpEffectActionList& actions = *effects.GetEngine()->GetActionList();
    // Asked before any action exists, so the true answer below is due to the probe. The last
    // argument of its context is the state type.
    EXPECT_FALSE(effects.HasStateAt(IndexOf(0)));
    ASSERT_NE(SpEffectActionProbe::Keep(actions, &records[0], SpEffectActionProbe::Context(1000, 1, 1, kA, 77, 0)),
              nullptr);
    EXPECT_TRUE(effects.HasStateAt(IndexOf(0)));
    // The action of type 0 must not answer for another type's index.
    EXPECT_FALSE(effects.HasStateAt(IndexOf(18)));
    // An action of type -2, the type an index past the table would read, is no state past it.
    ASSERT_NE(SpEffectActionProbe::Keep(actions, &records[1], SpEffectActionProbe::Context(1000, 2, 1, kB, 77, -2)),
              nullptr);
    // The action of type -2 is found by its proper index first. The two refusals that follow
    // therefore depend on the index range check, since a matching action does exist.
    EXPECT_TRUE(effects.HasStateAt(IndexOf(-2)));
    EXPECT_FALSE(effects.HasStateAt(ChrSpEffectCtrl::kNoStateIndex));
    EXPECT_FALSE(effects.HasStateAt(SpEffect::kStateTypeCount));
}

TEST_F(StateIndexTest, AGroupSlotOfTheStateCountsLikeAnAction) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(5.0f)})});
    Enemy* enemy = AddEnemy();
    ChrSpEffectCtrl& effects = *enemy->component;
    ASSERT_NE(effects.AddSpEffect(Request(kA, IndexOf(0))), 0);
    // With no action in the list, the true answer below can only come from the group slot.
    ASSERT_EQ(effects.GetEngine()->GetActionList()->GetCount(), 0) << "the effect lives in a slot only";
    EXPECT_TRUE(effects.HasStateAt(IndexOf(0)));
    EXPECT_FALSE(effects.HasStateAt(IndexOf(-3)));
}

TEST_F(FacadeTest, EffectsAddedUnderAKeyAreAskedForAndRemovedByIt) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(5.0f)})});
    GoOnline();
    Enemy* copy = AddEnemy();
    PlaceOnGenerator(copy, false);  // another machine's: it takes keyed applications
    ChrSpEffectCtrl& effects = *copy->component;
    // The second argument is the key the effect is filed under, and the third packs a time of 4
    // seconds with state and mode values into one float.
    ASSERT_NE(effects.AddSpEffectTimed(kA, 5, SpEffect::MakeKey(4.0f, 0, 1)), 0);
    EXPECT_TRUE(effects.HasSpEffectFrom(kA, 5));
    // The same effect under key 6 is unknown: both the id and the key must match.
    EXPECT_FALSE(effects.HasSpEffectFrom(kA, 6));
    EXPECT_FALSE(effects.HasSpEffectFrom(kBundle, 5));
    // A removal with the wrong key must leave the effect alone, or the next removal would find
    // nothing to return true for.
    EXPECT_FALSE(effects.RemoveSpEffectFrom(kA, 6));
    EXPECT_TRUE(effects.RemoveSpEffectFrom(kA, 5));
    effects.Update(GameFrameRecord{});
    EXPECT_FALSE(effects.HasSpEffectFrom(kA, 5));
    // A bundle id is refused with 0 by the keyed path too, as it is never applied as a single
    // effect.
    EXPECT_EQ(effects.AddSpEffectTimed(kBundle, 7, 1.0f), 0);
}

TEST_F(FacadeTest, StateType127TakesTheOwnersDefault) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(5.0f)})});
    Enemy* enemy = AddEnemy();
    ChrSpEffectCtrl& effects = *enemy->component;
    // Only hand kinds 2 and 3 have defaults of their own, 26 and 27. Others, below or above them,
    // fall back to -2.
    const struct {
        zk_int32 handKind;
        zk_int8 expected;
    } cases[] = {{2, 26}, {3, 27}, {0, -2}, {5, -2}};
    for (const auto& c : cases) {
        enemy->parts.appearance.handKind = c.handKind;
        const SpEffectRequest resolved = effects.ResolveRequest(SpEffectRequest::Make(kA, 127, 2));
        // The request holds a table index, so it is turned back into a type before the comparison.
        EXPECT_EQ(SpEffect::GetStateType(resolved.stateTypeIndex), c.expected) << c.handKind;
        EXPECT_EQ(resolved.overlapMode, 2);
        // Any other state type stays.
        EXPECT_EQ(effects.ResolveRequest(SpEffectRequest::Make(kA, 18, 2)).stateTypeIndex, IndexOf(18));
    }
    // The same rule is checked through a real application: hand kind 2 has to reach the status
    // slot as type 26, which shows that AddSpEffect resolves the request itself.
    enemy->parts.appearance.handKind = 2;
    ASSERT_NE(effects.AddSpEffect(SpEffectRequest::Make(kA, 127, 2)), 0);
    const auto slots = Slots(enemy->Ctrl()->GetGroups()->status);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0]->stateType, 26);
}

TEST_F(FacadeTest, RequestMakeFillsASingleApplicationOfTheEffectsOwnDuration) {
    SpEffectRequest request;
    // The flag is set beforehand so that the last check shows the assignment from Make clearing
    // it, rather than a default that was never touched.
    request.flags = SpEffectRequest::kFlagPermanent;
    request = SpEffectRequest::Make(kA, 29, 2);
    EXPECT_EQ(request.effectId, kA);
    EXPECT_EQ(request.count, 1);
    // A key of -1 carries no time, so the effect's own duration applies.
    EXPECT_EQ(request.key, -1.0f);
    EXPECT_EQ(request.stateTypeIndex, IndexOf(29));
    EXPECT_EQ(request.overlapMode, 2);
    EXPECT_EQ(request.carriedByte, 0);
    EXPECT_EQ(request.flags & SpEffectRequest::kFlagPermanent, 0);
}

TEST_F(FacadeTest, HitRowFlagsChooseBetweenTheHitAndTheGuardedHit) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(5.0f)})});
    Enemy* enemy = AddEnemy();
    ChrSpEffectCtrlFake& effects = *enemy->component;
    // A raw row passed straight to the controller, with no table lookup. Its 0x50 bytes cover the
    // last field read, at 0x4E.
    zk_uint8 row[0x50] = {};
    // One condition is broken at a time: the hit bit missing, the effect id zero or negative, or a
    // hit that does not count. The row with -4 has both bits set, so only its id can refuse it.
    const struct {
        zk_int32 effectId;
        zk_uint8 flags;
        ChrSpEffectHit hit;
        bool onHit;
    } cases[] = {
        {kA, 1, Hit(), true},
        {kA, 2, Hit(), false},
        {0, 1, Hit(), false},    // no effect in the row
        {-4, 3, Hit(), false},
        {kA, 1, Hit(0), false},  // the hit does not count
    };
    for (const auto& c : cases) {
        // Copied bytewise because the row is a plain byte array, which should not be written
        // through an integer pointer.
        std::memcpy(row + 0x48, &c.effectId, 4);
        row[0x4C] = c.flags;
        row[0x4D] = 0;
        row[0x4E] = 4;
        // The fake keeps every request it saw, so the list is emptied for the size check to cover
        // this case alone.
        effects.addedRequests.clear();
        // The same hit with kind 2 is refused whatever the row says. It runs before the size
        // check, so a request wrongly added by it would be counted there.
        ChrSpEffectHit notKind1 = c.hit;
        notKind1.kind = 2;
        EXPECT_FALSE(effects.AddHitSpEffectFromRow(notKind1, row));
        EXPECT_EQ(effects.AddHitSpEffectFromRow(c.hit, row), c.onHit) << int(c.flags) << " " << c.effectId;
        ASSERT_EQ(effects.addedRequests.size(), c.onHit ? 1u : 0u);
        if (!c.onHit) continue;
        EXPECT_EQ(effects.addedRequests[0].effectId, kA);
        // The mode is byte 0x4E of the row, set to 4 above.
        EXPECT_EQ(effects.addedRequests[0].overlapMode, 4);
        EXPECT_EQ(effects.addedRequests[0].stateTypeIndex, IndexOf(0));
    }
    EXPECT_FALSE(effects.AddHitSpEffectFromRow(Hit(), nullptr));
}

TEST_F(FacadeTest, HitEffectsByDamageIdAddTheExtraBundleAndGuardedOnesNameTheirAttacker) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(5.0f)})}, {SpEffectEvent(601, {SpEffectOp(100090, 1)})});
    Enemy* enemy = AddEnemy();
    ChrSpEffectCtrlFake& effects = *enemy->component;
    // Flags 3 set both bits, so this one row serves the plain hits here and the guarded hits
    // below.
    DeliverHitRow(kA, 3, 18, 5);
    EXPECT_TRUE(effects.AddHitSpEffect(Hit(1, 0, 0)));
    EXPECT_TRUE(effects.addedBundles.empty());
    // An extra value of 2 adds bundle 601 beside the row's own effect, while the 0 used just
    // before added none.
    EXPECT_TRUE(effects.AddHitSpEffect(Hit(1, 0, 2)));
    EXPECT_EQ(effects.addedBundles, std::vector<zk_int32>{601});
    ASSERT_EQ(effects.addedRequests.size(), 2u);
    EXPECT_EQ(effects.addedRequests[1].stateTypeIndex, IndexOf(18));
    EXPECT_EQ(effects.addedRequests[1].overlapMode, 5);
    // Only row 100 was delivered, so looking up 101 finds no row and adds nothing.
    EXPECT_FALSE(effects.AddHitSpEffectById(Hit(), 101));  // no such row

    // Guarded: the counting byte or the guard word; the attacker is set only while it is added.
    effects.addedRequests.clear();
    // Both logs are emptied together so that they describe the guarded hits only.
    effects.attackersAtAdd.clear();
    // The guard word alone is enough, then the counting byte alone; with both zero the hit is
    // refused. The word 77 is also what names the attacker.
    EXPECT_TRUE(effects.AddGuardHitSpEffect(Hit(0, 77)));
    EXPECT_TRUE(effects.AddGuardHitSpEffect(Hit(1, 0)));
    EXPECT_FALSE(effects.AddGuardHitSpEffect(Hit(0, 0)));
    // Two entries for three calls: the refused hit never reached the add. The 0 after 77 shows
    // that the attacker of the first hit did not carry over to the second.
    EXPECT_EQ(effects.attackersAtAdd, (std::vector<zk_int32>{77, 0}));
    EXPECT_EQ(effects.GetPendingAttacker(), 0);

    // A row with only the hit bit adds nothing on a guarded hit, and one with only the guard bit
    // nothing on a plain hit.
    DeliverHitRow(kGuarded, 1);
    // Both the counting byte and the guard word allow this hit, so the row's missing guard bit
    // alone refuses it.
    EXPECT_FALSE(effects.AddGuardHitSpEffect(Hit(1, 5)));
    DeliverHitRow(kGuarded, 2);
    EXPECT_FALSE(effects.AddHitSpEffect(Hit()));
    // kGuarded is not among the events installed here, so this result tells that the row and the
    // hit let the request through, not that an effect is running.
    EXPECT_TRUE(effects.AddGuardHitSpEffect(Hit(1, 5)));
}

TEST_F(FacadeTest, TheGuardCategory19IsRaisedWhileItsSidesEffectIsActive) {
    // Property sub-kind 1, value index 1: the dominant category is 18 + 1.
    Install({{"SpEffectWideUse.emevd",
              {SpEffectEvent(kA, {SpEffectOp(100080, 1, SpEffectArgs().F32(5.0f).S32(1).F32(3.0f))})}},
             {"SpEffectSpell.emevd",
              {SpEffectEvent(31190000, {StatusTime(5.0f)}), SpEffectEvent(31191000, {StatusTime(5.0f)})}}});
    Enemy* enemy = AddEnemy();
    ChrSpEffectCtrl& effects = *enemy->component;
    // Without a property effect the category is 0, the baseline for the values below.
    EXPECT_EQ(effects.GetGuardCategory(0), 0);
    // Mode 2: a property slot is written only by a replacing application.
    ASSERT_NE(effects.AddSpEffect(Request(kA, IndexOf(0), 2)), 0);
    EXPECT_EQ(effects.GetGuardCategory(0), 19);
    // The property effect gives 19 to both sides, before either side's own effect is active.
    EXPECT_EQ(effects.GetGuardCategory(1), 19);
    ASSERT_NE(effects.AddSpEffect(Request(31190000)), 0);
    // Effect 31190000 raises side 0 from 19 to 30 and leaves side 1 at 19; effect 31191000 does
    // the same for side 1.
    EXPECT_EQ(effects.GetGuardCategory(0), 30);
    EXPECT_EQ(effects.GetGuardCategory(1), 19);
    ASSERT_NE(effects.AddSpEffect(Request(31191000)), 0);
    EXPECT_EQ(effects.GetGuardCategory(1), 30);
    // Sides are 0 and 1. Another index gives 0, although the dominant category is still 19.
    EXPECT_EQ(effects.GetGuardCategory(2), 0);
}

TEST_F(FacadeTest, ACoatingOfAnotherCategoryAddsItsEffectAndEveryLargerAmountIsKept) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(5.0f)}), SpEffectEvent(kB, {StatusTime(5.0f)})});
    Enemy* enemy = AddEnemy();
    ChrSpEffectCtrlFake& effects = *enemy->component;
    EXPECT_FALSE(effects.HasCoating(7));
    effects.ApplyCoating(7, kA, 0.5f);
    ASSERT_EQ(effects.addedRequests.size(), 1u);
    EXPECT_EQ(effects.addedRequests[0].effectId, kA);
    // A coating goes in under state type 29 with overlap mode 2, whatever its own category; the
    // category is kept by the controller.
    EXPECT_EQ(effects.addedRequests[0].stateTypeIndex, IndexOf(29));
    EXPECT_EQ(effects.addedRequests[0].overlapMode, 2);
    EXPECT_TRUE(effects.HasCoating(7));
    EXPECT_EQ(effects.GetCoatingAmount(), 0.5f);
    effects.ApplyCoating(7, kA, 0.25f);  // not larger: nothing
    effects.ApplyCoating(7, kA, 0.75f);  // the same category: only the amount
    EXPECT_EQ(effects.addedRequests.size(), 1u);
    EXPECT_EQ(effects.GetCoatingAmount(), 0.75f);
    // Both conditions hold here: 0.8 is larger than the 0.75 kept so far, and 12 is another
    // category than 7, so an effect is added and the category changes.
    effects.ApplyCoating(12, kB, 0.8f);
    ASSERT_EQ(effects.addedRequests.size(), 2u);
    EXPECT_EQ(effects.addedRequests[1].effectId, kB);
    EXPECT_EQ(effects.GetCoatingStateType(), 12);
    EXPECT_FALSE(effects.HasCoating(7));
    // -1 is the value a dry character reports as its state type, yet asking for it is not a match.
    EXPECT_FALSE(effects.HasCoating(-1));
    EXPECT_FALSE(effects.HasCoating(12 + 100));
    // The coating lasts while its effect does: once the effect has gone the character is dry.
    effects.Update(GameFrameRecord{});
    // An update with kB still active keeps both values, so the drying below is due to the removal
    // and not to the update itself.
    EXPECT_EQ(effects.GetCoatingStateType(), 12);
    EXPECT_EQ(effects.GetCoatingAmount(), 0.8f);
    ASSERT_TRUE(effects.RemoveSpEffect(kB));
    effects.Update(GameFrameRecord{});
    EXPECT_EQ(effects.GetCoatingStateType(), -1);
    EXPECT_EQ(effects.GetCoatingAmount(), 0.0f);
}

TEST_F(FacadeTest, TheSaveDataCarriesTheActiveEffectsAndTheirTimesBack) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(5.0f)})});
    Enemy* enemy = AddEnemy();
    ChrSpEffectCtrl& effects = *enemy->component;
    ASSERT_NE(effects.AddSpEffect(Request(kA, IndexOf(0), 1, 4.0f)), 0);
    // Each pair is two words: the effect id, then the bits of the float key.
    zk_uint32 pairs[2 * ChrSpEffectCtrl::kSavePairCount] = {};
    // The qualified name calls this class's own version and bypasses a virtual override, so the
    // real save code runs on the component.
    ASSERT_TRUE(effects.ChrSpEffectCtrl::WriteSaveData(pairs));
    EXPECT_EQ(static_cast<zk_int32>(pairs[0]), kA);
    // The state type is packed inside the key, so it comes back from the saved bits without a word
    // of its own.
    EXPECT_EQ(SpEffect::KeyStateType(SpEffect::KeyFromBits(pairs[1])), 0);
    ASSERT_TRUE(effects.RemoveSpEffect(kA));
    // The effect is removed and the frame stepped before loading, so finding it later proves that
    // the pairs brought it back.
    effects.Update(GameFrameRecord{});
    ASSERT_FALSE(effects.HasSpEffect(kA));
    // Kind 1 adds them back; another kind or flag bit value 8 adds nothing.
    ASSERT_TRUE(effects.ChrSpEffectCtrl::AddStoredSpEffects(pairs, 0, 0));
    // The call returns true even when it adds nothing, so only HasSpEffect tells a skipped load
    // from a real one.
    ASSERT_TRUE(effects.ChrSpEffectCtrl::AddStoredSpEffects(pairs, 1, 8));
    EXPECT_FALSE(effects.HasSpEffect(kA));
    ASSERT_TRUE(effects.ChrSpEffectCtrl::AddStoredSpEffects(pairs, 1, 0));
    EXPECT_TRUE(effects.HasSpEffect(kA));
}

// ---- Regeneration and the frame

// An enemy whose hit points range from 0 to its maximum.
class HealthyEnemy : public Enemy {
public:
    using Enemy::Enemy;
    // The gauge and the vitals each hold a maximum, and both are set to the same number. Callers
    // set the range first and the current value after it.
    void SetRange(zk_int32 maximum) {
        m_gauge.minHitPoints = 0;
        m_gauge.baseMaxHitPoints = maximum;
        SetVitalsMaximum(maximum);
    }
};

class RegenerationTest : public FacadeTest {
protected:
    // Type 14 takes effects, unlike type 11. A test that needs two characters at once passes
    // another slot, since both would otherwise ask for slot 2.
    Enemy* Healthy(zk_int32 health, zk_int32 maximum, zk_uint32 slot = 2) {
        HealthyEnemy* enemy = Add<HealthyEnemy>(slot, 14);
        enemy->SetRange(maximum);
        enemy->SetVitalValue(health);
        return enemy;
    }
    // Returned by reference, so tests write straight into the accumulator the controller drains.
    static SpEffectGroup_HealSub& Accumulator(Enemy* enemy) { return enemy->Ctrl()->GetGroups()->healSub; }
};

TEST_F(RegenerationTest, WholePointsHealAndTheFractionStays) {
    InstallWideUse({});
    Enemy* enemy = Healthy(10, 100);
    ChrSpEffectCtrl& effects = *enemy->component;
    SpEffectGroup_HealSub& accumulator = Accumulator(enemy);
    // 1.5 points a second at 30 frames a second.
    const zk_float32 perFrame = 1.5f / 30.0f;
    zk_int32 healFrames = 0;
    // Sixty frames of 0.05 give 3 points, with heals near frames 20, 40 and 60.
    for (zk_int32 frame = 1; frame <= 60; ++frame) {
        const zk_int32 before = enemy->GetVitalValue();
        accumulator.SetAccumulatedHeal(accumulator.GetAccumulatedHeal() + perFrame);
        // Called directly rather than through Update, so no engine step touches the accumulator
        // between the test's write and the heal.
        effects.ApplyRegeneration();
        const zk_int32 healed = enemy->GetVitalValue() - before;
        // Less than 1 waits from the frame before and 0.05 is added, so the sum stays below 2 and
        // a frame can heal one point at most.
        ASSERT_LE(healed, 1) << frame;
        if (healed == 1) ++healFrames;
        EXPECT_LT(accumulator.GetAccumulatedHeal(), 1.0f) << frame;
        // Nothing is lost: what was healed and what waits add up to what was given.
        EXPECT_NEAR(static_cast<zk_float32>(enemy->GetVitalValue() - 10) + accumulator.GetAccumulatedHeal(),
                    perFrame * static_cast<zk_float32>(frame), 1e-4f)
            << frame;
    }
    // Rounding in the repeated float sum can leave the third point just short of whole at frame
    // 60, so 2 is accepted as well as 3.
    EXPECT_GE(healFrames, 2);
    EXPECT_LE(healFrames, 3);
}

TEST_F(RegenerationTest, ADeadCharacterClearsItsAccumulatorAndAFullOneEndsTheStopWhenFullHeals) {
    InstallWideUse({});
    Enemy* enemy = Healthy(0, 100);
    ChrSpEffectCtrl& effects = *enemy->component;
    // With 5 whole points waiting, a controller that did not check for death first would bring the
    // character back to life.
    Accumulator(enemy).SetAccumulatedHeal(5.5f);
    effects.ApplyRegeneration();
    EXPECT_EQ(enemy->GetVitalValue(), 0);
    EXPECT_EQ(Accumulator(enemy).GetAccumulatedHeal(), 0.0f);

    // Reaching the maximum: healed up to it, the rest kept as a fraction only.
    enemy->SetVitalValue(98);
    // From 98, the whole part 5 would give 103. Only 2 points fit below the maximum of 100, the
    // other 3 are dropped, and 0.25 stays waiting.
    Accumulator(enemy).SetAccumulatedHeal(5.25f);
    effects.ApplyRegeneration();
    EXPECT_EQ(enemy->GetVitalValue(), 100);
    EXPECT_FLOAT_EQ(Accumulator(enemy).GetAccumulatedHeal(), 0.25f);
}

TEST_F(RegenerationTest, ARemoteCopyOnlyStepsItsEngine) {
    InstallWideUse({SpEffectEvent(kA, {HealValue(1)})});
    GoOnline();
    Enemy* local = Healthy(10, 100, 2);
    PlaceOnGenerator(local, true);
    Enemy* remote = Healthy(10, 100, 3);
    PlaceOnGenerator(remote, false);
    // Both start with the same health and the same 2.5 waiting, so the only difference is whose
    // machine owns them. The local one heals 2, from 10 to 12.
    for (Enemy* enemy : {local, remote}) Accumulator(enemy).SetAccumulatedHeal(2.5f);
    local->component->Update(GameFrameRecord{});
    remote->component->Update(GameFrameRecord{});
    EXPECT_EQ(local->GetVitalValue(), 12);
    EXPECT_EQ(remote->GetVitalValue(), 10);
    // The remote accumulator is not drained either: its points are neither applied nor lost.
    EXPECT_FLOAT_EQ(Accumulator(remote).GetAccumulatedHeal(), 2.5f);
}

TEST_F(RegenerationTest, ACharacterTypeWithoutEffectsIsNotStepped) {
    InstallWideUse({});
    // Added by hand because Healthy uses type 14. Range, health and accumulator are otherwise set
    // as for a character that would heal 2 points.
    HealthyEnemy* plain = Add<HealthyEnemy>(2, 11);  // type 11 takes no effects
    plain->SetRange(100);
    plain->SetVitalValue(10);
    Accumulator(plain).SetAccumulatedHeal(2.5f);
    plain->component->Update(GameFrameRecord{});
    EXPECT_EQ(plain->GetVitalValue(), 10);
    EXPECT_FLOAT_EQ(Accumulator(plain).GetAccumulatedHeal(), 2.5f);
}

TEST_F(RegenerationTest, AFrameTakesThePendingSelfDamageAndGroundEffects) {
    // A Heal sub-kind-3 value is the engine's pending self damage; a Basic sub-kind-3 entry a
    // ground effect.
    InstallWideUse({SpEffectEvent(kA, {HealValue(0)}), SpEffectEvent(kB, {HealValue(7)})});
    Enemy* enemy = Healthy(50, 100);
    ChrSpEffectCtrl& effects = *enemy->component;
    ASSERT_NE(effects.AddSpEffect(Request(kB)), 0);
    // Shows that the value did land in sub-kind 3, so the zero after the updates means it was
    // taken.
    EXPECT_EQ(enemy->Ctrl()->GetGroups()->heal.GetCount(3), 1u);
    effects.Update(GameFrameRecord{});
    effects.Update(GameFrameRecord{});  // the taken slot leaves with the next step
    EXPECT_EQ(enemy->Ctrl()->GetGroups()->heal.GetCount(3), 0u);
    // Preset to -1 so that the 0 below proves the call wrote the count.
    zk_int32 ground = -1;
    effects.GetGroundEffects(&ground);
    EXPECT_EQ(ground, 0);
}

TEST_F(RegenerationTest, AFrameHandsTheOnlineResultsToTheServerAndTheLocalPlayer) {
    constexpr zk_int32 kNoticeA = 100000011, kNoticeB = 100000012, kSwitch = 100000013, kDamage = 100000014,
                       kGroundOne = 100000015, kGroundTwo = 100000016;
    InstallWideUse({SpEffectEvent(kNoticeA, {SpEffectOp(100180, 0, SpEffectArgs().U8(2))}),
                    SpEffectEvent(kNoticeB, {SpEffectOp(100180, 1, SpEffectArgs().U8(1))}),
                    SpEffectEvent(kSwitch, {SpEffectOp(100180, 2, SpEffectArgs().U8(1))}),
                    SpEffectEvent(kDamage, {SpEffectOp(100170, 1, SpEffectArgs().S32(55))}),
                    SpEffectEvent(kGroundOne, {SpEffectOp(100040, 3, SpEffectArgs().U32(1).U32(9).U8(0))}),
                    SpEffectEvent(kGroundTwo, {SpEffectOp(100040, 3, SpEffectArgs().U32(2).U32(9).U8(0))})});
    GoOnline();
    Enemy* enemy = Healthy(10, 100, 2);
    // The enemy has to be this machine's own: a remote copy only steps its engine and would hand
    // nothing on.
    PlaceOnGenerator(enemy, true);
    Enemy* localPlayer = Healthy(10, 100, 3);
    // The local player is a separate character in the player table, so the damage is meant for
    // someone other than the owner of the effects.
    NetPlayerTableTestSupport::PutPlayer(players, static_cast<zk_uint16>(kLocalPlayerEntry), localPlayer);
    ChrSpEffectCtrl& effects = *enemy->component;
    for (const zk_int32 id : {kNoticeA, kNoticeB, kSwitch, kDamage, kGroundOne, kGroundTwo})
        ASSERT_NE(effects.AddSpEffect(Request(id, IndexOf(0), 2, 10.0f)), 0) << id;

    // The local player's damage waits while the multiplay control is not busy.
    effects.Update(GameFrameRecord{});
    // A taken slot leaves with the step after it was taken, so two updates are needed before the
    // count of 1 proves that the damage is still waiting.
    effects.Update(GameFrameRecord{});
    EXPECT_EQ(enemy->Ctrl()->GetGroups()->damage.GetCount(1), 1u);
    // The control counts as busy from here until this object leaves scope at the end of the test,
    // which lets the waiting damage through.
    NetMultiplayCtrlTestSupport::ScopedJoinCtrl playing(7);
    effects.Update(GameFrameRecord{});
    effects.Update(GameFrameRecord{});
    EXPECT_EQ(enemy->Ctrl()->GetGroups()->damage.GetCount(1), 0u);

    // Notice A's value 2 is code 7, notice B's value 1 flag 8, switch 1 turned on code 12.
    ASSERT_FALSE(server.notices.empty());
    EXPECT_EQ(server.notices[0].code, 7);
    bool switched = false;
    // Searched for rather than indexed, since the place of this notice among the others is not
    // part of what is checked.
    for (const NetSvrManager::Notice& notice : server.notices)
        if (notice.code == 12 && notice.value == 1) switched = true;
    EXPECT_TRUE(switched);
    // Four updates have run, and the single entry shows that the flag was sent once and not again
    // on each frame.
    EXPECT_EQ(server.sentFlags, std::vector<zk_int32>{8});
}

TEST_F(RegenerationTest, GroundEffectsOfKind1NeedAGroundMaterialAndTheOthersSurvive) {
    constexpr zk_int32 kGroundOne = 100000015, kGroundTwo = 100000016;
    InstallWideUse({SpEffectEvent(kGroundOne, {SpEffectOp(100040, 3, SpEffectArgs().U32(1).U32(9).U8(0))}),
                    SpEffectEvent(kGroundTwo, {SpEffectOp(100040, 3, SpEffectArgs().U32(2).U32(8).U8(0))})});
    Enemy* enemy = Healthy(10, 100);
    ChrSpEffectCtrl& effects = *enemy->component;
    // The kind 1 effect is added first and the character has no ground material, so dropping it
    // must not take the entry behind it along.
    ASSERT_NE(effects.AddSpEffect(Request(kGroundOne)), 0);
    ASSERT_NE(effects.AddSpEffect(Request(kGroundTwo)), 0);
    effects.Update(GameFrameRecord{});
    zk_int32 count = 0;
    const ChrSpEffectGroundEntry* ground = effects.GetGroundEffects(&count);
    ASSERT_EQ(count, 1);
    // The surviving entry moves up to index 0 and carries its two operation arguments, 2 and 8,
    // unchanged.
    EXPECT_EQ(ground[0].first, 2);
    EXPECT_EQ(ground[0].second, 8);
}

TEST_F(RegenerationTest, EventRequestsArePostedAndCurrencyChangesReachThePlayersData) {
    constexpr zk_int32 kCancel = 100000021, kEvent = 100000022, kMapEvent = 100000023, kGain = 100000024,
                       kLoss = 100000025;
    // The three values are the kind, then two arguments. Kind 0 posts the first as an event id, or
    // a cancel when it is -1; kind 1 takes a map and a number within it.
    const auto special = [](zk_int32 kind, zk_int32 a, zk_int32 b) {
        return SpEffectOp(100130, 0, SpEffectArgs().S32(kind).S32(a).S32(b));
    };
    // The map event is posted as one number: the map's packed bytes 0x0A020000 are 167903232,
    // times 1000000000, plus 33, which gives 167903232000000033 and needs 64 bits. For currency
    // the leading byte chooses gain (0) or loss (1), and the padding puts the amount at offset 4.
    InstallWideUse({SpEffectEvent(kCancel, {special(0, -1, 0)}), SpEffectEvent(kEvent, {special(0, 4100, 0)}),
                    SpEffectEvent(kMapEvent, {special(1, 10020000, 33)}),
                    SpEffectEvent(kGain, {SpEffectOp(101130, 0, SpEffectArgs().U8(0).PadTo(4).U32(30))}),
                    SpEffectEvent(kLoss, {SpEffectOp(101130, 0, SpEffectArgs().U8(1).PadTo(4).U32(50))})});
    PlayerGameData data;
    data.AddCurrency(40);
    Player* player = AddPlayer();
    player->SetGameData(&data);
    ChrSpEffectCtrl& effects = *player->component;
    // Applies one effect, runs a single frame and returns only the event posts of that frame, in
    // order.
    const auto run = [&](zk_int32 id) {
        // The log is shared by all runs, so posts of an earlier one would otherwise be returned
        // again.
        GameCallLog::Clear();
        // An expectation and not an assertion, because a fatal assertion returns no value and so
        // cannot be used in a function that returns a vector.
        EXPECT_NE(effects.AddSpEffect(Request(id, IndexOf(0), 2, 10.0f)), 0) << id;
        effects.Update(GameFrameRecord{});
        std::vector<std::string> posts;
        for (const std::string& line : GameCallLog::Lines())
            if (line.rfind("EventManager.Post", 0) == 0) posts.push_back(line);
        return posts;
    };
    EXPECT_EQ(run(kCancel), std::vector<std::string>{"EventManager.PostCancel"});
    EXPECT_EQ(run(kEvent), std::vector<std::string>{"EventManager.PostEvent 4100"});
    // Map 10020000 is the bytes 10, 2, 0, 0.
    EXPECT_EQ(run(kMapEvent),
              std::vector<std::string>{"EventManager.PostMapEvent " + std::to_string(0x0A020000LL * 1000000000 + 33)});
    // While a multiplay flow runs the request is taken and dropped.
    GoOnline();
    // The same effect posted event 4100 while offline, so the empty result is due to the multiplay
    // flow.
    EXPECT_TRUE(run(kEvent).empty());
    // Back to offline before the currency checks, so that they do not run under the multiplay
    // flow.
    online.Stop(game);

    run(kGain);
    // 40 at the start plus 30 gives 70; the loss of 50 then leaves 20.
    EXPECT_EQ(data.GetCurrency(), 70u);
    run(kLoss);
    EXPECT_EQ(data.GetCurrency(), 20u);
    player->GetStatusRecord()->SetStatusFlag(ChrStatusFlag::Dead, true);
    run(kGain);
    EXPECT_EQ(data.GetCurrency(), 20u) << "a dead character gains nothing";
    run(kLoss);
    // Death blocks gains but not losses. Taking 50 from 20 stops at 0, where an unsigned
    // subtraction without the limit would wrap round to a huge amount.
    EXPECT_EQ(data.GetCurrency(), 0u) << "never below 0";
}

}  // namespace ChrSpEffectCtrlTest
