// The visual, sound, bullet and other actions: lasting visuals by priority, full-body and weapon
// effects, icons, the reaction sound's countdown, damage generation, the ragdoll blast, the
// seven-colour stone, the soul masses, the disguise, equipment destruction, the flask, the
// multiplayer requests and the effect-time actions.
#include <gtest/gtest.h>

#include <algorithm>

#include "Fixtures/FakeTargets.h"

#include "Fixtures/BulletParamWriter.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Game/Map/Gimmick/MapChameleonWorldFake.h"
#include "Fixtures/DamageParamWriter.h"
#include "SpEffectActionClassSupport.h"
#include "Fixtures/ChrAsmScriptedPart.h"
#include "Fixtures/ChrAsmTestCtrl.h"
#include "Fixtures/DummyPolyTestModel.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectBulletActions.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOtherActions.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectVisualActions.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletMotionBase.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Network/Session/support/NetMultiplayCtrlTestSupport.h"

#include <cstring>
#include <vector>

namespace SpEffectEffectActionTest {

using namespace SpEffectActionClassSupport;
using ZKTest::SpEffectArgs;

// Shared fixture for the tests below. It adds the bullet and damage table loaders to the base
// fixture, so a test that needs parameter rows attaches a loader to the game's manager and
// delivers the rows itself.
class EffectActionTest : public ActionClassTest {
protected:
    // The loaders are attached to managers reached through the game object, so they shut down
    // before the base fixture takes its own state apart. This also runs after tests that never
    // attached them, so Shutdown has to cope with an unused loader.
    void TearDown() override {
        bulletTables.Shutdown();
        damageTables.Shutdown();
        ActionClassTest::TearDown();
    }
    // A lasting slot visual of the priority in its own living sequence.
    SpEffectActionImpl_Basic_Sfx* LastingVisual(zk_int32 effectId, zk_uint8 priority, zk_uint16 sequence) {
        // Each visual gets its own living application, so a test can end one with EndBySequence
        // and leave the other running.
        KeepAlive(player, sequence);
        // The third byte is the priority. The condition byte and its threshold are zero, so vitals
        // play no part in whether this visual shows.
        Instruction instruction =
            Op(100040, 1, SpEffectArgs().S32(effectId).U8(3).U8(1).U8(priority).U8(0).F32(0.0f));
        instruction.sequence = sequence;
        return Make<SpEffectActionImpl_Basic_Sfx>(instruction);
    }
    // Looks in the lasting slot alone; an effect started in the single-shot slot does not count as
    // shown here.
    bool Shown(zk_int32 effectId) const {
        const std::vector<ZKTest::SfxSlotEntry> live = ZKTest::LiveSlots(player->parts.sfx);
        return ZKTest::FindLiveSlot(live, SpEffectActionImpl_Basic_Sfx::kLastingSlot, effectId) != nullptr;
    }
    // These two row ids are the ones the ragdoll blast and soul mass tests put in their
    // instructions; a test that uses another bullet id has to have its row delivered here too.
    // ASSERT_TRUE leaves just this helper when it fails, not the calling test.
    void LoadBullets() {
        bulletTables.Attach(game->GetBulletManager());
        ASSERT_TRUE(bulletTables.Deliver(BulletManager::kSystemBulletParam,
                                         {ZKTest::ChrParamRow(290000001, ZKTest::kBulletParamRowSize),
                                          ZKTest::ChrParamRow(290000002, ZKTest::kBulletParamRowSize)}));
    }

    ZKTest::BulletTableLoader bulletTables;
    ZKTest::DamageTableLoader damageTables;
};

// ---- Visuals, icons, sounds

TEST_F(EffectActionTest, OfTwoLastingVisualsOnlyTheBetterPriorityShowsUntilItEnds) {
    // The lower number wins: priority 3 shows and priority 5 waits.
    LastingVisual(31, 3, 1);
    LastingVisual(32, 5, 2);
    Step();
    EXPECT_TRUE(Shown(31));
    EXPECT_FALSE(Shown(32));
    // A second step with nothing changed shows that the choice is stable and the two visuals do
    // not alternate.
    Step();
    EXPECT_TRUE(Shown(31));
    EXPECT_FALSE(Shown(32));
    // Ending the action removes its visual at once, but the waiting one is started by its own
    // update, so 32 appears after the next step and not before.
    List()->EndBySequence(1);
    EXPECT_FALSE(Shown(31));  // a lasting visual goes with its action
    EXPECT_FALSE(Shown(32));
    Step();
    EXPECT_TRUE(Shown(32));
    // Hidden characters show nothing.
    player->SetStatusFlagHidden(false);
    Step();
    EXPECT_FALSE(Shown(32));
}

TEST_F(EffectActionTest, AVisualThatDoesNotLastIsCreatedOnceAndLeftToPlay) {
    Instruction instruction = Op(100040, 1, SpEffectArgs().S32(40).U8(0).U8(0).U8(255).U8(1).F32(50.0f));
    instruction.carriedByte = 0;  // 255 takes the carried byte: no priority
    // The application has to stay alive over both steps, because the action waits in the list
    // until its condition is met.
    KeepAlive();
    ASSERT_NE(Make(instruction), nullptr);
    player->SetVitalsMaximum(100);
    player->GetGaugeRecord()->hitPoints = 80;
    Step();  // condition 1: the vitals are above 50 %
    EXPECT_TRUE(ZKTest::AttachedSlots(player->parts.sfx).empty());
    // 40 of 100 is 40 %, under the 50 % threshold, so the waiting action fires in the next step.
    player->GetGaugeRecord()->hitPoints = 40;
    Step();
    const std::vector<ZKTest::SfxSlotEntry> live = ZKTest::LiveSlots(player->parts.sfx);
    ASSERT_EQ(live.size(), 1u);
    // The action has left the list while its effect is still in the single slot: unlike a lasting
    // visual, this one does not depend on the action that created it.
    EXPECT_EQ(List()->GetCount(), 1);  // only the probe
    EXPECT_NE(ZKTest::FindLiveSlot(live, SpEffectActionImpl_Basic_Sfx::kSingleSlot, 40), nullptr);
}

TEST_F(EffectActionTest, FullBodyAndWeaponEffectsStartAndStopWithTheirEffect) {
    KeepAlive();
    // The full-body effect starts while the action is being made, so it is checked without a step
    // in between.
    Make(Op(100040, 8, SpEffectArgs().S32(77).S32(1)));
    EXPECT_EQ(player->parts.fullBody.startedEffects, std::vector<zk_int32>{77});
    // The right hand's weapon has one chain of four polygons, 1 apart.
    ZKTest::DummyPolyTestModel blade;
    // Ids 160 to 163 sit at x = 0, 1, 2 and 3, which gives a chain of length 3 and makes the
    // expected positions easy to work out.
    for (zk_int32 k = 0; k < 4; ++k) blade.Place(160 + k, {static_cast<zk_float32>(k), 0.0f, 0.0f, 1.0f});
    ChrAsmTestCtrl assembly;
    ChrAsmModel* model = assembly.GetModel();
    ASSERT_NE(model, nullptr);
    model->GetStatus()->progressive = model->GetStatus()->faceReady = true;
    ASSERT_TRUE(player->weapons.Initialize(nullptr, model));
    // Step 0.5, the chain filled from half its length, to its end, no curve, no jitter.
    Instruction weapon = Op(100130, 4, SpEffectArgs().S32(88).F32(0.5f).F32(0.5f).F32(1.0f).F32(0.0f).F32(0.0f));
    weapon.stateType = 27;
    auto* action = Make<SpEffectActionImpl_Special_WeaponSfx>(weapon);
    ASSERT_NE(action, nullptr);
    // With no weapon to attach to, the action stays in the list and tries again in a later step;
    // it does not fail or end.
    Step();
    EXPECT_FALSE(action->IsStarted());  // no weapon in the right hand yet
    model->SetPart(ChrAsmModel::EquipSlotToPartSlot(1), std::make_unique<ZKTest::ChrAsmScriptedPart>(blade));
    Step();
    EXPECT_TRUE(action->IsStarted());
    const ChrWepSfxCtrl::EntryList& entries = player->weapons.GetEntries();
    ASSERT_EQ(entries.size(), 3u);  // at 1.5, 2 and 2.5 of the chain's 3
    EXPECT_EQ(entries[0].slot, 2);
    EXPECT_EQ(entries[0].modelKind, 2);
    EXPECT_EQ(entries[0].effectId, 88);
    // The first position is half of 3, so x = 1.5. It is stored relative to polygon 162 at x = 2,
    // hence the offset of -0.5, and not as +0.5 from polygon 161.
    EXPECT_EQ(entries[0].dummyPolyId, 162);
    EXPECT_NEAR(entries[0].localOffset.x, -0.5f, 1e-5f);
    // Emptied here so that the log holds just what the ending below causes.
    GameCallLog::Clear();
    // One call ends both effects, since the full-body and the weapon action belong to the same
    // sequence: the weapon entries go and the full-body stop is logged.
    List()->EndBySequence(1);
    EXPECT_TRUE(player->weapons.GetEntries().empty());
    EXPECT_EQ(GameCallLog::Lines(), (GameTestSupport::Lines{"ChrFullBodySfxCtrl.Stop 4"}));
    model->RemovePart(ChrAsmModel::EquipSlotToPartSlot(1));
}

TEST_F(EffectActionTest, IconsShowWhileTheirEffectLivesAndTheSecondModeOnlyAtLowVitals) {
    // The application lives 0.15 s. The updates below add up to 0.1, 0.11 and 0.21 s, so it is
    // alive for the first two and expired in the third.
    KeepAlive(player, 1, 0.15f);
    Make(Op(100130, 2, SpEffectArgs().S32(501).U8(0).PadTo(8).F32(0.0f)));
    // The second mode shows its icon at or below 25 % vitals. 30 of 100 keeps it hidden, and
    // exactly 25 shows it, so the limit itself counts as low.
    Instruction low = Op(100130, 2, SpEffectArgs().S32(502).U8(1).PadTo(8).F32(25.0f));
    Make(low);
    player->SetVitalsMaximum(100);
    player->GetGaugeRecord()->hitPoints = 30;
    player->Ctrl()->Update(0.1f);
    EXPECT_EQ(std::vector<zk_int32>(player->Ctrl()->GetIcons().begin(), player->Ctrl()->GetIcons().end()),
              std::vector<zk_int32>{501});
    player->GetGaugeRecord()->hitPoints = 25;
    player->Ctrl()->Update(0.01f);
    EXPECT_EQ(player->Ctrl()->GetIcons().size(), 2u);
    player->Ctrl()->Update(0.1f);  // the probe's time ran out: the icons go
    EXPECT_EQ(player->Ctrl()->GetIcons().size(), 0u);
    EXPECT_EQ(List()->GetCount(), 1);  // the probe
}

TEST_F(EffectActionTest, TheReactionSoundPlaysNearALockedTargetAndDrawsItsNextCountdown) {
    SoundPlaybackTestSupport::HeardSounds sounds;
    player->SetPosition({0.0f, 0.0f, 0.0f, 1.0f});
    enemy->SetPosition({3.0f, 1.0f, 0.0f, 1.0f});
    ZKTest::FakeCharacterTarget enemyTarget(enemy);
    ZKTest::FakeCharacterTarget playerTarget(player);
    ZKTest::RegisterTarget(game->GetTargetManager(), &enemyTarget);
    ZKTest::RegisterTarget(game->GetTargetManager(), &playerTarget);
    ASSERT_TRUE(ZKTest::AppendLockTargetEntry(player->parts.lockTarget, enemy));
    // Range 4, 2 above, 0.5 below, intervals 1 to 3.
    const Instruction search =
        Op(1000, 7, SpEffectArgs().F32(4.0f).F32(2.0f).F32(0.5f).F32(1.0f).F32(3.0f).S32(123));
    auto* action = Make<SpEffectActionImpl_ChrStatus_SearchSound>(search);
    ASSERT_NE(action, nullptr);
    // This copy of the generator has to be taken before the step. It then yields the same number
    // the action draws, while a copy taken afterwards would already be one draw ahead.
    XorShiftRandom expected = game->GetRandom();
    // The countdown starts out expired, so the first step plays the sound and draws the next wait:
    // the lower interval 1 plus the width 3 - 1 = 2 times the random number.
    Step(0.1f);
    const zk_float32 u = expected.GetFloat();
    EXPECT_FLOAT_EQ(action->GetCountdown(), 1.0f + 2.0f * u);
    ASSERT_EQ(sounds.Sounds().size(), 1u);
    // The sound id 123 is padded to nine digits behind the letter s.
    EXPECT_EQ(sounds.Sounds()[0].name, "s000000123");
    // The drawn wait is at least 1 s, so 0.1 s cannot use it up and the sound count stays at one.
    Step(0.1f);  // counting down
    EXPECT_EQ(sounds.Sounds().size(), 1u);
    // Below the height window: no sound, but a new countdown.
    enemy->SetPosition({3.0f, -1.0f, 0.0f, 1.0f});
    // Five seconds exceed the longest possible wait of 3, so the action surely looks for a target
    // again. The enemy is still 3 away, within the range of 4, but 1 below the player where 0.5 is
    // allowed.
    Step(5.0f);
    EXPECT_EQ(sounds.Sounds().size(), 1u);
    EXPECT_GE(action->GetCountdown(), 1.0f);
    EXPECT_EQ(List()->GetCount(), 1);  // it lives until its effect's actions are ended

    // Only the local player hears it.
    ASSERT_TRUE(ZKTest::AppendLockTargetEntry(enemy->parts.lockTarget, player));
    // The distance of 1 at equal height meets both the range and the height window, so the silence
    // that follows comes from the listener not being the local player.
    enemy->SetPosition({0.0f, 0.0f, 1.0f, 1.0f});
    ASSERT_NE(Make(search, enemy), nullptr);
    // This action sits in the enemy's own list, so that list is updated directly.
    enemy->Ctrl()->GetActionList()->Update(0.1f);
    EXPECT_EQ(sounds.Sounds().size(), 1u);
    // The targets are locals of this test, so they leave the target manager before they go out of
    // scope.
    ZKTest::UnregisterTarget(game->GetTargetManager(), &enemyTarget);
    ZKTest::UnregisterTarget(game->GetTargetManager(), &playerTarget);
}

// ---- Damage and bullets

TEST_F(EffectActionTest, DamageGenerationTellsTheOwnerEveryIntervalAndIsTiedToItsEffectWithoutTime) {
    ClearChrQueuedDamage();
    // The damage row the owner is hit with (2400, control row 0).
    damageTables.Attach(game->GetAttackHitManager());
    ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kPlayerDamageParam, {ZKTest::ChrParamRow(2400, 124)}));
    ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kDamageCtrlParam, {ZKTest::ChrParamRow(0, 192)}));
    // A duration of 0 ties the action to its effect. No application was made for it, so the next
    // step finds nothing alive and removes it, without a hit.
    auto* tied = Make<SpEffectActionImpl_Damage>(Op(100170, 0, SpEffectArgs().S32(2400).F32(0.5f).F32(0.0f)));
    ASSERT_NE(tied, nullptr);
    EXPECT_EQ(tied->GetLifeState(), SpEffectActionCommon::kTiedToEffect);
    Step(0.3f);  // no application alive: it ends
    EXPECT_EQ(List()->GetCount(), 0);

    Instruction timed = Op(100170, 0, SpEffectArgs().S32(2400).F32(0.5f).F32(1.2f));
    timed.sequence = 2;
    Make(timed);
    // Counts just the hits that carry damage id 2400, so other entries in the received list do not
    // matter.
    const auto hits = [this] {
        zk_int32 count = 0;
        for (zk_int32 id : player->receivedHitIds) count += id == 2400;
        return count;
    };
    // Four steps of 0.3 s against an interval of 0.5: after two steps 0.6 s have gathered and the
    // first hit lands. The next two steps gather enough for the second hit, and they also reach
    // the 1.2 s lifetime, so the last step both strikes and ends the action.
    Step(0.3f);
    EXPECT_EQ(hits(), 0);
    Step(0.3f);
    EXPECT_EQ(hits(), 1);  // more than the interval gathered
    Step(0.3f);
    Step(0.3f);
    EXPECT_EQ(hits(), 2);
    EXPECT_EQ(List()->GetCount(), 0);  // 1.2 s have passed
}

TEST_F(EffectActionTest, TheRagdollBlastFiresAtTheNearestMarkedBodiesInItsRadius) {
    LoadBullets();
    ActionEnemy* bodies[4] = {enemy, Add<ActionEnemy>(3, 14), Add<ActionEnemy>(4, 14),
                              Add<ActionEnemy>(5, 14)};
    // With a radius of 5 and a limit of two bodies, those at 1 and 2 are taken. The one at 4 lies
    // inside the radius but loses to the limit. The array is deliberately unsorted, so
    // registration order cannot give the right answer by chance.
    const zk_float32 distances[4] = {4.0f, 1.0f, 2.0f, 9.0f};  // the last is outside the radius
    const zk_int32 words[2] = {0, 7};
    zk_uint8 lightRow[8] = {}, heavyRow[8] = {};
    std::memcpy(heavyRow + 4, &words[1], 4);
    ZKTest::FakeCharacterTarget targets[4] = {ZKTest::FakeCharacterTarget(bodies[0]), ZKTest::FakeCharacterTarget(bodies[1]),
                                      ZKTest::FakeCharacterTarget(bodies[2]), ZKTest::FakeCharacterTarget(bodies[3])};
    for (int i = 0; i < 4; ++i) {
        bodies[i]->SetPosition({distances[i], 0.0f, 0.0f, 1.0f});
        bodies[i]->parts.status.SetStatusFlag(ChrStatusFlag::Dead, true);
        // The body at distance 2 gets the row with a nonzero word at byte 4, and it is the one
        // expected to receive the second bullet and damage pair; the nearest body has a zero there
        // and receives the first pair.
        bodies[i]->SetParamRows(nullptr, i == 2 ? heavyRow : lightRow, nullptr);
        ZKTest::RegisterTarget(game->GetTargetManager(), &targets[i]);
    }
    ZKTest::RegisterTarget(game->GetTargetManager(), &targets[1]);  // listed twice: struck once
    player->SetPosition({0.0f, 0.0f, 0.0f, 1.0f});
    BulletEmitterManager* emitters = game->GetBulletEmitterManager();
    // Read before the action runs, because the emitters take consecutive ids from here. The bodies
    // are served from nearest to farthest, so first belongs to the body at 1 and first + 1 to the
    // body at 2.
    const zk_uint32 first = emitters->GetNextId();
    Make(Op(100120, 1, SpEffectArgs().F32(5.0f).S32(2).S32(290000001).S32(11).S32(290000002).S32(12)));
    Step();
    EXPECT_EQ(List()->GetCount(), 0);
    ASSERT_EQ(emitters->GetEmitterCount(), 2);
    const BulletEmitRequest* nearest = emitters->FindRequest(first);
    const BulletEmitRequest* second = emitters->FindRequest(first + 1);
    ASSERT_NE(nearest, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(nearest->target, game->GetTargetManager()->MakeHandle(&targets[1]));
    EXPECT_EQ(nearest->bulletParamId, 290000001);
    EXPECT_EQ(nearest->damageParamId, 11);
    EXPECT_EQ(second->target, game->GetTargetManager()->MakeHandle(&targets[2]));
    EXPECT_EQ(second->bulletParamId, 290000002);
    EXPECT_EQ(second->damageParamId, 12);
    EXPECT_EQ(nearest->owner, GameEntityHandle::FromCharacter(player));
    for (ZKTest::FakeCharacterTarget& target : targets) ZKTest::UnregisterTarget(game->GetTargetManager(), &target);
    // This target was registered twice. The loop above removed one entry, and this call removes
    // the other before the array goes out of scope.
    ZKTest::UnregisterTarget(game->GetTargetManager(), &targets[1]);
}

TEST_F(EffectActionTest, TheStoneIsAThrownPackWhoseStyleIsTheNextRandomWordModSeven) {
    MapItemPackSystem* packs = game->GetMapManager()->GetItemPackSystem();
    // The pools are looked up after the pack system has been initialized.
    packs->Initialize();
    const MapItemPackPool* thrown = packs->GetPool(3);
    ASSERT_NE(thrown, nullptr);
    for (zk_int32 point : {-1, 6}) {
        // Copied anew in each pass, since the previous stone moved the game's generator on. The
        // copy's next word modulo 7 predicts the style, so a change that draws another number
        // first breaks this test.
        XorShiftRandom expected = game->GetRandom();
        // Earlier stones stay in the pool, so the test compares the growth by one and not an
        // absolute count.
        const zk_int32 before = thrown->GetActiveCount();
        Instruction stone = Op(100120, 2, SpEffectArgs().S32(point).F32(1.5f).F32(2.5f));
        // Gives the two passes different sequences: -1 becomes 1 and 6 becomes 8.
        stone.sequence = static_cast<zk_uint16>(point + 2);
        Make(stone);
        Step();
        ASSERT_EQ(thrown->GetActiveCount(), before + 1);
        const MapItemPack* pack = thrown->GetActive().back();
        EXPECT_EQ(pack->contents.style, expected.Next() % 7);
        EXPECT_EQ(pack->contents.count, 0);
        EXPECT_FLOAT_EQ(pack->gravity, 1.5f);
        EXPECT_FLOAT_EQ(pack->forwardSpeed, 2.5f);
        // The instruction supplies the gravity and the forward speed; the deceleration is not
        // among its arguments.
        EXPECT_FLOAT_EQ(pack->deceleration, 0.5f);
    }
    EXPECT_EQ(List()->GetCount(), 0);
}

TEST_F(EffectActionTest, TheSoulMassLaunchAddsTheRunOfEffectsOfItsCount) {
    constexpr zk_int32 kBase = 100000100;
    std::vector<ZKTest::SpEffectScriptEvent> events;
    // 48 ids are three cases of 16 each, so whatever offset a case might add has an effect behind
    // it, and a wrong run shows up as an unexpected effect.
    for (zk_int32 id = kBase; id < kBase + 48; ++id)
        events.push_back(ZKTest::SpEffectEvent(id, {StatusTime(10.0f)}));
    InstallWideUse(events);
    PlayerGameData data;
    player->SetGameData(&data);
    struct Case {
        zk_int16 v;
        zk_int32 first;
        zk_int32 count;
    };
    zk_int32 base = kBase;
    // The limits are 0, 10, 20 and 30. A value of 25 reaches three of them and adds four effects,
    // offsets 6 to 9; 5 reaches one and adds two, offsets 1 and 2; -3 reaches none and adds
    // nothing. Both runs fit a layout where n limits reached give n + 1 effects from offset n * (n
    // + 1) / 2.
    for (const Case& each : {Case{25, 6, 4}, Case{5, 1, 2}, Case{-3, 0, 0}}) {
        // The value is signed 16 bits inside a byte array, hence the memcpy. The sign matters:
        // read as unsigned, -3 would be 65533 and would reach each limit.
        std::memcpy(data.summary + 12, &each.v, sizeof each.v);
        Make(Op(100120, 3, SpEffectArgs().U16(0).U16(10).U16(20).U16(30).S32(base)));
        Step();
        EXPECT_EQ(List()->GetCount(), 0);
        for (zk_int32 offset = 0; offset < 16; ++offset) {
            const bool added = offset >= each.first && offset < each.first + each.count;
            EXPECT_EQ(player->Ctrl()->HasEffect(base + offset), added) << each.v << " " << offset;
        }
        // The effects of the case before last 10 s and are still on the player, so each case moves
        // to a block of ids of its own.
        base += 16;
    }
    // The game data is a local object, so the player lets go of it before the test returns.
    player->SetGameData(nullptr);
}

TEST_F(EffectActionTest, SoulMassesCarryTheStatBonusesAndHomeOnTheNearestLockedTargetInTheirCone) {
    LoadBullets();
    damageTables.Attach(game->GetAttackHitManager());
    ZKTest::ChrParamRow attack(300, ZKTest::kDamageParamRowSize);
    attack.U8(25, 0).U8(26, 2).U8(27, 13);
    ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kPlayerDamageParam, {attack}));
    PlayerGameData data;
    // Selectors 1, 2 and 11 read attributes 0, 1 and 2 (damage value 0), selector 4 attribute 5
    // (damage value 2), selector 3 attribute 3 (damage value 1, which the row does not name);
    // without the stat tables the second array's ratio is 0.
    data.CopyAttributes({4, 1, 1, 5, 1, 6, 1, 1, 1, 1, 1});
    // With these attributes damage value 0 receives 4 + 1 + 1 and damage value 2 receives 6.
    // Attribute 3 is 5, so if the row's selection were ignored, damage value 1 would show a 5 and
    // not 0.
    player->SetGameData(&data);
    BulletEmitterManager* emitters = game->GetBulletEmitterManager();
    BulletManager* bullets = game->GetBulletManager();
    const zk_uint32 id = emitters->GetNextId();
    // The search range is 10 and the cone 30 degrees; the last two arguments name the bullet row
    // and the damage row delivered above.
    auto* action = Make<SpEffectActionImpl_HomingSoulmass>(
        Op(100120, 4, SpEffectArgs().F32(10.0f).U8(30).PadTo(8).S32(290000001).S32(300)));
    ASSERT_NE(action, nullptr);
    Step();
    ASSERT_EQ(action->GetEmitterId(), id);
    const BulletEmitRequest* request = emitters->FindRequest(id);
    ASSERT_NE(request, nullptr);
    EXPECT_FLOAT_EQ(request->modifiers.additive[0], 4.0f + 1.0f + 1.0f);
    EXPECT_FLOAT_EQ(request->modifiers.additive[2], 6.0f);
    EXPECT_FLOAT_EQ(request->modifiers.additive[1], 0.0f);  // not named by the row

    // The emitter has done its work: its bullets wait in front of the player (facing +z).
    BulletCreateInfo info;
    info.Init(290000001, 300, nullptr);
    info.owner = player;
    // The emitter id ties these handmade bullets to the action, which is expected to aim them
    // later, after the emitter itself has been released.
    info.emitterId = id;
    ASSERT_NE(bullets->CreateBullet(info, 0), nullptr);
    ASSERT_NE(bullets->CreateBullet(info, 0), nullptr);
    emitters->ReleaseEmitter(id);
    ActionEnemy* behind = Add<ActionEnemy>(3, 14);
    ActionEnemy* far = Add<ActionEnemy>(4, 14);
    ActionEnemy* disguised = Add<ActionEnemy>(5, 14);
    // Each rival fails for one reason. The one behind is nearest but outside the cone, the one at
    // 8 is in range but farther away, and the one at 3 is disguised. The enemy at (1, 0, 5) is
    // about 5.1 away and about 11 degrees off the facing direction, so it is chosen.
    behind->SetPosition({0.0f, 0.0f, -2.0f, 1.0f});
    far->SetPosition({0.0f, 0.0f, 8.0f, 1.0f});
    enemy->SetPosition({1.0f, 0.0f, 5.0f, 1.0f});
    disguised->SetPosition({0.0f, 0.0f, 3.0f, 1.0f});
    disguised->parts.status.mimicryCounter = 1;
    ZKTest::FakeCharacterTarget enemyTarget(enemy);
    ZKTest::FakeCharacterTarget otherTargets[3] = {ZKTest::FakeCharacterTarget(behind), ZKTest::FakeCharacterTarget(far),
                                           ZKTest::FakeCharacterTarget(disguised)};
    ZKTest::RegisterTarget(game->GetTargetManager(), &enemyTarget);
    for (ZKTest::FakeCharacterTarget& other : otherTargets) ZKTest::RegisterTarget(game->GetTargetManager(), &other);
    // The whole group is locked on to, so being locked does not decide the choice; cone, disguise
    // and distance do.
    for (CharacterCtrl* target : {static_cast<CharacterCtrl*>(behind), static_cast<CharacterCtrl*>(far),
                                  static_cast<CharacterCtrl*>(enemy), static_cast<CharacterCtrl*>(disguised)})
        ASSERT_TRUE(ZKTest::AppendLockTargetEntry(player->parts.lockTarget, target));
    Step(1.0f);  // not yet 2 s
    EXPECT_EQ(List()->GetCount(), 1);
    // Together with the step before, more than 2 s have passed: the action gives the waiting
    // bullets their target and then ends.
    Step(1.5f);
    EXPECT_EQ(List()->GetCount(), 0);
    ZKUT::PODVector<BulletObject*> flying;
    bullets->CollectBulletsOf(player, flying);
    ASSERT_EQ(flying.size(), 2u);
    const zk_uint32 handle = game->GetTargetManager()->MakeHandle(&enemyTarget);
    // Guards the comparison below: with a handle of 0, bullets that never received a target could
    // pass it as well.
    ASSERT_NE(handle, 0u);
    for (BulletObject* bullet : flying) EXPECT_EQ(bullet->GetMotion()->GetTargetHandle(), handle);
    ZKTest::UnregisterTarget(game->GetTargetManager(), &enemyTarget);
    for (ZKTest::FakeCharacterTarget& other : otherTargets) ZKTest::UnregisterTarget(game->GetTargetManager(), &other);
}

// ---- Other classes

// The map offers kind `kind` (object id 500 + kind, four objects) in one area where every
// character stands, in chameleon mode 2.
constexpr zk_int32 kDisguiseArea = 10000000;
std::vector<MapChameleonAreaData::Object> OfferDisguise(MapManager* map, zk_int32 kind) {
    // The offer reads its AreaParam row when it draws, as it reads the loaded table's: the row
    // outlives the test.
    static std::vector<zk_uint8> rows[8];
    // The mask keeps the index within the eight static rows. A second call with the same kind
    // rewrites the same row.
    std::vector<zk_uint8>& row = rows[kind & 7];
    row.assign(MapChameleonAreaData::kRowBytes, 0);
    const zk_int32 id = 500 + kind;
    std::memcpy(&row[MapChameleonAreaData::kObjectIdsAt + 4 * kind], &id, 4);
    // The other weights in the zeroed row stay 0, so the draw can land on this kind alone and the
    // tests need not predict a random number.
    row[MapChameleonAreaData::kWeightsAt + kind] = 1;
    // The disguises ask a scripted world; it outlives every manager that asks it.
    static MapChameleonWorldFake fake;
    // The fake is shared between tests, so it is reset to drop the mode and the object map ids an
    // earlier call left behind.
    fake = MapChameleonWorldFake();
    MapChameleonWorldFake* world = &fake;
    map->GetChameleonManager()->SetWorld(world);
    world->mode = 2;
    world->anyGroundMapId = kDisguiseArea;
    std::vector<MapChameleonAreaData::Object> objects;
    for (zk_uint32 i = 1; i <= 4; ++i) {
        // The object number goes above the low four bits, which carry the entity type: object 1 is
        // 0x10 combined with the map entity tag.
        const zk_uint32 word = i << 4 | kGameEntityHandleMapEntity;
        objects.push_back({id, GameEntityHandle(word)});
        world->objectMapIds[word] = kDisguiseArea;
    }
    // EXPECT_TRUE and not ASSERT_TRUE, because the fatal form returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(map->GetChameleonManager()->AddArea(kDisguiseArea, row.data(), row.size(), &objects));
    return objects;
}

TEST_F(EffectActionTest, TheDisguiseWaitsForTheWorldHidesTheCharacterAndBreaksInItsStates) {
    MapChameleonManager* chameleons = game->GetMapManager()->GetChameleonManager();
    const std::vector<MapChameleonAreaData::Object> objects = OfferDisguise(game->GetMapManager(), 0);
    auto* action =
        Make<SpEffectActionImpl_ChrStatus_Chameleon>(Op(1000, 2, SpEffectArgs().F32(10.0f).S32(0).S32(606)));
    ASSERT_NE(action, nullptr);
    Step();
    EXPECT_FALSE(action->IsActive());  // the world is not up yet
    // The game state is saved here and put back at the end of the test.
    const zk_int32 state = game->GetState();
    game->SetState(kGameStateInGame);
    Step();
    ASSERT_TRUE(action->IsActive());
    ASSERT_EQ(chameleons->GetActiveCount(), 1u);
    EXPECT_EQ(chameleons->GetActive(0)->GetObject(), objects[0].handle);
    EXPECT_NE(player->GetVisibilityFlags() & CharacterCtrl::kHiddenByStatus, 0);
    EXPECT_EQ(status->mimicryCounter, 1);
    Step();
    EXPECT_TRUE(status->HasCondition(ChrCondition::Mimicry));
    // One breaking motion state is enough. In the next step the action ends and undoes its work:
    // the counter returns to 0, the hidden flag is cleared and the map object is given back. It
    // leaves effect 606, its last argument, playing.
    player->motion.mimicryBreakingStates = 1;
    Step();
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_EQ(status->mimicryCounter, 0);
    EXPECT_EQ(player->GetVisibilityFlags() & CharacterCtrl::kHiddenByStatus, 0);
    const std::vector<ZKTest::SfxSlotEntry> live = ZKTest::LiveSlots(player->parts.sfx);
    EXPECT_NE(ZKTest::FindLiveSlot(live, 12005, 606), nullptr);
    EXPECT_EQ(chameleons->GetActiveCount(), 0u);
    chameleons->RemoveArea(kDisguiseArea);
    game->SetState(state);
}

TEST_F(EffectActionTest, TheDisguiseDrawAddsThePickedCandidateAsAStateType31Effect) {
    constexpr zk_int32 kCandidate = 100000201;
    InstallWideUse({ZKTest::SpEffectEvent(kCandidate, {StatusTime(10.0f)})});
    MapChameleonManager* chameleons = game->GetMapManager()->GetChameleonManager();
    // The kind on offer is the index into these three ids. Kind 1 is offered below, so the second
    // id is the one to be added.
    const Instruction draw = Op(1000, 12, SpEffectArgs().S32(100000200).S32(kCandidate).S32(100000202));
    // No area offers a disguise yet.
    Make(draw);
    Step();
    EXPECT_FALSE(player->Ctrl()->HasEffect(kCandidate));
    OfferDisguise(game->GetMapManager(), 1);
    Make(draw);
    Step();
    EXPECT_TRUE(player->Ctrl()->HasEffect(kCandidate));
    EXPECT_EQ(player->Ctrl()->GetGroups()->status.GetHead()->stateType, 31);
    Instruction permanent = draw;
    permanent.permanentBit = 1;
    // The maker declines a permanent instruction, even though the same draw has just worked
    // without that bit.
    EXPECT_EQ(Make(permanent), nullptr);
    chameleons->RemoveArea(kDisguiseArea);
}

TEST_F(EffectActionTest, EquipmentDestructionZeroesTheSlotOnceForEachOnceBitAndAlwaysForBitZero) {
    ChrAsmCtrl& appearance = player->parts.appearance;
    // Only the local player's equipment takes the wear.
    appearance.GetEquipSet().SetOwner(player);
    game->TakePlayer(player);
    // State type -5 names the first ring slot.
    EquipData& equipment = appearance.GetEquipData();
    constexpr zk_int32 kRingSlot = 16;
    const auto worn = [&] { return static_cast<zk_int32>(equipment.GetSlotDurability(kRingSlot)); };
    // Refills the ring to 100, runs one destruction action through a raised death fade and returns
    // the durability left: 0 when destroyed, 100 when untouched, -1 when the maker declined the
    // instruction.
    const auto destroy = [&](zk_uint8 onceBit) {
        equipment.SetSlotDurability(kRingSlot, 100.0f);
        Instruction instruction = Op(100110, 3, SpEffectArgs().U8(0).U8(onceBit));
        instruction.stateType = -5;
        KeepAlive();
        if (Make(instruction) == nullptr) return -1;
        // One step runs with the flag down before it is raised, so the action is already in place
        // when the death fade begins.
        Step();
        status->SetStatusFlag(ChrStatusFlag::DeathFade, true);
        Step();
        status->SetStatusFlag(ChrStatusFlag::DeathFade, false);
        // Removes the action, so that a leftover from this call cannot zero the slot in the next
        // one.
        List()->EndBySequence(1);
        return worn();
    };
    EXPECT_EQ(destroy(0), 0);
    EXPECT_EQ(destroy(0), 0);
    // Bit 3 works the first time and is remembered, so the second call leaves 100. Bit 4 is
    // tracked separately and still works, while bit 0 is never used up.
    EXPECT_EQ(destroy(3), 0);
    EXPECT_EQ(destroy(3), 100);
    EXPECT_EQ(destroy(4), 0);
    EXPECT_EQ(destroy(8), -1);  // no such once-bit
    Instruction notEquipment = Op(100110, 3, SpEffectArgs().U8(0).U8(0));
    // Without a state type that names an equipment slot there is nothing to wear down, and the
    // maker declines.
    EXPECT_EQ(Make(notEquipment), nullptr);

    // Mode 1 waits for status bit 113 and clears it.
    equipment.SetSlotDurability(kRingSlot, 100.0f);
    Instruction second = Op(100110, 3, SpEffectArgs().U8(1).U8(0));
    second.stateType = -5;
    KeepAlive(player, 2);
    second.sequence = 2;
    Make(second);
    // The death fade that triggers mode 0 leaves this action waiting, so the ring is still at 100
    // after the step.
    status->SetStatusFlag(ChrStatusFlag::DeathFade, true);
    Step();
    EXPECT_EQ(worn(), 100);
    status->SetStatusFlag(ChrStatusFlag::BuildUpBlocked, true);
    Step();
    EXPECT_EQ(worn(), 0);
    EXPECT_FALSE(status->GetStatusFlag(ChrStatusFlag::BuildUpBlocked));

    // Another player's ring keeps its durability: its own peer wears it.
    game->TakePlayer(nullptr);
    // The result is 100 and not -1: the action is made and runs, but it leaves a ring alone that
    // does not belong to the local player.
    EXPECT_EQ(destroy(0), 100);
}

TEST_F(EffectActionTest, TheFlaskAndTheMultiplayerActionsReachTheirServices) {
    ASSERT_TRUE(game->GetGameDataManager()->CreateInventory());
    Make(Op(1010, 0, SpEffectArgs().S32(3).F32(0.15f)));
    Step();
    Step();
    ASSERT_NE(game->GetGameDataManager()->GetItemInventory(), nullptr);
    EXPECT_EQ(List()->GetCount(), 0);

    // Without the multiplay manager the makers decline.
    EXPECT_EQ(Make(Op(100180, 3)), nullptr);
    EXPECT_EQ(Make(Op(100180, 4)), nullptr);
    GoOnline();
    NetMultiplayManager multiplay;
    registry.multiplay = &multiplay;
    // The manager exists now, so the action is made. With no session to end it finishes in one
    // step.
    Make(Op(100180, 3));
    Step();  // no game to end
    EXPECT_EQ(List()->GetCount(), 0);
    NetMultiplayCtrlTestSupport::ScopedJoinCtrl playing(7);
    // Taking the marks also empties them, so the ones compared further down come from the actions
    // that follow.
    ZKTest::TakePlayerStatusMarks(online.server);
    Make(Op(100180, 3));
    Make(Op(100180, 4));
    Step();
    Step();
    EXPECT_EQ(playing.control.failures, std::vector<zk_int32>{18});  // the guest flow was cancelled
    // The cool-time reset marks the status item of its record's kind (here the effect id, no
    // status item, so the player manager ignores it) and item 22, when applied and again when
    // removed.
    EXPECT_EQ(ZKTest::TakePlayerStatusMarks(online.server), std::vector<zk_int32>{22});
    List()->Clear();
    EXPECT_EQ(ZKTest::TakePlayerStatusMarks(online.server), std::vector<zk_int32>{22});
    online.Stop(game);
}

TEST_F(EffectActionTest, ShorteningAndExtensionActionsWorkOnTheirList) {
    KeepAlive();
    Make(Op(100040, 4, SpEffectArgs().U8(4).PadTo(4).F32(2.0f)));
    // Index 0 is the action from KeepAlive, so the first action made here is at index 1 and the
    // next at index 2.
    const SpEffectActionInterface* resident = List()->GetAction(1);
    EXPECT_FLOAT_EQ(resident->GetTimeShortening(1u << 4), 2.0f);
    // The argument is a mask of kinds. An action of kind 4 answers for bit 4 and gives 0 for a
    // mask without it.
    EXPECT_FLOAT_EQ(resident->GetTimeShortening(1u << 3), 0.0f);
    // Kind 2 has bit 1 set: only for characters whose row name has bit 0 of its first byte.
    Make(Op(100040, 4, SpEffectArgs().U8(2).PadTo(4).F32(2.0f)));
    // The player's row does not grant kind 2, so even the matching mask gets 0. Kind 4, binary
    // 100, has bit 1 clear and was accepted above without such a check.
    EXPECT_FLOAT_EQ(List()->GetAction(2)->GetTimeShortening(1u << 2), 0.0f);

    Instruction exec = Op(100040, 5, SpEffectArgs().U8(4));
    exec.sequence = 2;
    Make(exec);
    // A step of 0 s runs the actions without using up time, so just their effect on the list is
    // seen. The request is kept as a mask, here 1 << 4 = 16.
    Step(0.0f);
    EXPECT_EQ(List()->GetPendingShortening(), 1u << 4);
    Make(Op(100040, 6));
    // Found without a step: being in the list is enough for this kind.
    EXPECT_TRUE(List()->HasSubKind(100040, 6));
    Make(Op(100040, 7, SpEffectArgs().F32(2.0f)));
    Step(0.0f);
    EXPECT_FLOAT_EQ(List()->GetRate(SpEffectActionList::kTimeRateKey), 2.0f);
    // The rate is set afresh in each update and does not pile up: a second step gives 2 again, not
    // 4, and the action is still there to set it.
    Step(0.0f);
    EXPECT_FLOAT_EQ(List()->GetRate(SpEffectActionList::kTimeRateKey), 2.0f);  // again every frame
}

}  // namespace SpEffectEffectActionTest
