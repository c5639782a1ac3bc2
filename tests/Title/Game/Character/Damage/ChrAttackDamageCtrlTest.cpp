// The attack control's queues, slots, serials and running list, and the bullet emitter list it
// owns, over the game's real attack-hit and bullet emitter managers.
#include "Title/Source/Game/Character/Damage/ChrAttackDamageCtrl.h"

#include <gtest/gtest.h>

#include "Title/Game/Character/ChrAttackTestSupport.h"
#include "Title/Source/Game/Character/Damage/CharacterDamageCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrBulletEmitterList.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/StandIns/GameObjectCreationControl.h"

namespace ChrAttackDamageCtrlTest {

using namespace ChrAttackTestSupport;
using BulletTestSupport::BulletRow;

constexpr zk_int32 kBullet = 1000;
// An attack on kDamage makes two hit volumes and one on kEquipDamage makes one, so the volume
// counts expected below depend on which row a test picks.
constexpr zk_int32 kDamage = 800;
constexpr zk_int32 kEquipDamage = 801;

// Runs an initialized control over the base fixture's managers, with two damage rows and one
// bullet row loaded. Requests only wait in the queues until a test calls Update, so each Update
// stands for one frame.
class AttackCtrlTest : public AttackWorldTest {
protected:
    void SetUp() override {
        AttackWorldTest::SetUp();
        // The first row sits on the owner's own polygon 1, and its second radius of 0.5 gives it a
        // second volume. The other row takes polygon 1 from equipment and leaves the second radius
        // unset. Disabling a body polygon therefore affects only the first row.
        DamageRows({{.id = kDamage, .firstSource = 0, .firstPoly = 1, .secondRadius = 0.5f},
                    {.id = kEquipDamage, .firstSource = 1, .firstPoly = 1}});
        // Emitters stay active until released: nothing steps the emitter manager here.
        Bullets({BulletRow(kBullet)});
        ctrl = std::make_unique<ChrAttackDamageCtrl>(heap);
        // A failed assertion here makes GoogleTest skip the test body, so the tests can use the
        // control's two parts without checking them for null.
        ASSERT_TRUE(ctrl->Initialize(owner.get()));
    }
    void TearDown() override {
        // The control goes first because its hits and emitters live in managers that the base
        // fixture set up.
        ctrl.reset();
        AttackWorldTest::TearDown();
    }
    std::unique_ptr<ChrAttackDamageCtrl> ctrl;
};

TEST_F(AttackCtrlTest, QueuesHoldFourYetEveryRequestGetsASerialFromTheOneCounter) {
    // An attack without a damage row, or a bullet missing either of its two ids, is refused with 0
    // and uses up no serial: the first one handed out below is still 2.
    EXPECT_EQ(ctrl->QueueAttack(Attack(0), 0), 0);
    EXPECT_EQ(ctrl->QueueBullet(Bullet(kBullet, 0), 0), 0);
    EXPECT_EQ(ctrl->QueueBullet(Bullet(0, kDamage), 0), 0);
    // Slots, queues and requests draw from one counter.
    EXPECT_EQ(ctrl->SetAttackSlot(0, Attack(kDamage), 7), 2);
    EXPECT_EQ(ctrl->QueueAttack(Attack(kDamage), 0), 3);
    EXPECT_EQ(ctrl->SetBulletSlot(9, Bullet(kBullet, kDamage), 8), 4);
    EXPECT_EQ(ctrl->QueueBullet(Bullet(kBullet, kDamage), 0), 5);
    // A non-zero second argument becomes the serial itself and leaves the counter alone, which is
    // why the next request gets 6. It still takes a queue place: the attack queue now holds 3 and
    // 40, and 6 and 7 fill it.
    EXPECT_EQ(ctrl->QueueAttack(Attack(kDamage), 40), 40);
    EXPECT_EQ(ctrl->QueueAttack(Attack(kDamage), 0), 6);
    EXPECT_EQ(ctrl->QueueAttack(Attack(kDamage), 0), 7);
    // The fifth attack of the frame is dropped yet answered; ending its serial changes nothing.
    EXPECT_EQ(ctrl->QueueAttack(Attack(kDamage), 0), 8);
    EXPECT_EQ(ctrl->GetAttackQueue().size(), 4u);
    ctrl->EndBySerial(8);
    EXPECT_EQ(ctrl->GetAttackQueue().size(), 4u);

    ctrl->Update();
    EXPECT_TRUE(ctrl->GetAttackQueue().empty());
    EXPECT_TRUE(ctrl->GetBulletQueue().empty());
    // One bullet (5) and four attacks (3, 40, 6, 7). Serials 2 and 4 belong to slots that were set
    // but not fired, and 8 was dropped.
    ASSERT_EQ(ctrl->GetRunning().size(), 5u);
    // Bullets start before attacks.
    EXPECT_EQ(ctrl->GetRunning()[0].serial, 5);
    EXPECT_NE(ctrl->GetRunning()[0].emitterId, 0u);
    EXPECT_EQ(ctrl->GetRunning()[1].serial, 3);
    // The hit control numbers its attacks separately from 1, so request serial 3 maps to attack
    // serial 1. The running entry keeps both numbers.
    EXPECT_EQ(ctrl->GetRunning()[1].attackSerial, 1);
    EXPECT_EQ(ctrl->GetRunning()[2].serial, 40);
    // Four attacks of two volumes each. The bullet adds none to this list.
    EXPECT_EQ(ctrl->GetHitCtrl()->GetHits().size(), 8u);
    ctrl->EndBySerial(8);
    EXPECT_EQ(ctrl->GetRunning().size(), 5u);
}

TEST_F(AttackCtrlTest, SlotsFireUnderTheirSerialUnlessBlockedEmptyOrOutOfRange) {
    // Slots run from 0 to 9. An index outside that range gives 0 when set or fired and false when
    // read.
    EXPECT_EQ(ctrl->SetAttackSlot(10, Attack(kDamage), 1), 0);
    EXPECT_EQ(ctrl->SetBulletSlot(-1, Bullet(kBullet, kDamage), 1), 0);
    AttackRequest read;
    zk_int32 user = 0;
    EXPECT_FALSE(ctrl->GetAttackSlot(10, &read, &user));
    // An empty slot keeps scales of 1.0 (the bullet's second float 0.0).
    ChrBulletRequest bullet;
    // Reading an empty slot succeeds, so a true result does not mean that the slot holds something
    // to fire.
    ASSERT_TRUE(ctrl->GetBulletSlot(3, &bullet, &user));
    EXPECT_EQ(bullet.floats[0], 1.0f);
    EXPECT_EQ(bullet.floats[1], 0.0f);
    EXPECT_EQ(ctrl->FireAttackSlot(3), 0);
    EXPECT_EQ(ctrl->FireBulletSlot(3), 0);
    EXPECT_EQ(ctrl->FireAttackSlot(10), 0);

    const zk_int32 attackSerial = ctrl->SetAttackSlot(3, Attack(kDamage, 2), 11);
    const zk_int32 bulletSerial = ctrl->SetBulletSlot(3, Bullet(kBullet, kDamage), 12);
    ASSERT_TRUE(ctrl->GetAttackSlot(3, &read, &user));
    EXPECT_EQ(read.sourceIndex, 2);
    EXPECT_EQ(user, 11);
    // A raised counter blocks firing only. The slot keeps its request and serial, as the calls
    // after the counters are cleared show.
    owner->counters[ChrAttackDamageCtrl::kAttackSlotBlockCounter] = 1;
    owner->counters[ChrAttackDamageCtrl::kBulletSlotBlockCounter] = 1;
    EXPECT_EQ(ctrl->FireAttackSlot(3), 0);
    EXPECT_EQ(ctrl->FireBulletSlot(3), 0);
    EXPECT_TRUE(ctrl->GetAttackQueue().empty());
    EXPECT_TRUE(ctrl->GetBulletQueue().empty());
    owner->counters.clear();
    EXPECT_EQ(ctrl->FireAttackSlot(3), attackSerial);
    // Firing reuses the serial given when the slot was set and does not empty the slot, so two
    // calls queue two requests under one serial.
    EXPECT_EQ(ctrl->FireAttackSlot(3), attackSerial);
    EXPECT_EQ(ctrl->FireBulletSlot(3), bulletSerial);

    // Fired twice in one frame: the first runs, then ending the serial ends the running entry and
    // one queued copy.
    ctrl->Update();
    // The bullet and both copies of the attack, which share a serial.
    ASSERT_EQ(ctrl->GetRunning().size(), 3u);
    ctrl->FireAttackSlot(3);
    ctrl->FireAttackSlot(3);
    // At most one entry is taken from each list per call: running goes from 3 to 2 and the attack
    // queue from 2 to 1, though each held two attacks with this serial.
    ctrl->EndBySerial(attackSerial);
    EXPECT_EQ(ctrl->GetRunning().size(), 2u);
    EXPECT_EQ(ctrl->GetAttackQueue().size(), 1u);

    ctrl->ClearAttackSlot(3);
    EXPECT_EQ(ctrl->FireAttackSlot(3), 0);
    ctrl->ClearBulletSlots();
    EXPECT_EQ(ctrl->FireBulletSlot(3), 0);
}

TEST_F(AttackCtrlTest, ASeventeenthRequestEndsTheOldestLettingItsVolumesFinish) {
    std::vector<zk_uint32> firstHits;
    for (zk_int32 i = 0; i < 17; ++i) {
        // One volume per request makes the running list and the hit list, both limited to 16, fill
        // up together.
        ctrl->QueueAttack(Attack(kEquipDamage), 0);
        ctrl->Update();
        // The seventeenth pass has no volume of its own, so it stores the handle of an earlier
        // one. Only the entries before it match their request.
        firstHits.push_back(ctrl->GetHitCtrl()->GetHits().back().hitHandle);
    }
    ASSERT_EQ(ctrl->GetRunning().size(), 16u);
    // The seventeen requests took serials 2 to 18. Serial 2 was ended to make room, which leaves 3
    // in front.
    EXPECT_EQ(ctrl->GetRunning()[0].serial, 3);
    const AttackHitRecord* oldest = hits->FindHit(firstHits[0]);
    ASSERT_NE(oldest, nullptr);
    EXPECT_EQ(oldest->removalRequested, 1);
    EXPECT_EQ(hits->FindHit(firstHits[1])->removalRequested, 0);
    // The 17th started while the hit list still held 16 volumes, so it has none.
    EXPECT_EQ(ctrl->GetHitCtrl()->GetHits().size(), 15u);
    EXPECT_FALSE(ctrl->GetHitCtrl()->IsAttackActive(ctrl->GetRunning()[15].attackSerial));

    // End requests wait for ProcessEndRequests; the ended volume is let finish too.
    ctrl->RequestEnd(3);
    EXPECT_EQ(ctrl->GetRunning().size(), 16u);
    // Serial 3 was the second request, so its volume is firstHits[1]. The manager still has the
    // record but marks it for removal.
    ctrl->ProcessEndRequests();
    EXPECT_EQ(ctrl->GetRunning().size(), 15u);
    EXPECT_TRUE(ctrl->GetEndRequests().empty());
    EXPECT_EQ(hits->FindHit(firstHits[1])->removalRequested, 1);

    // Requests whose volumes are gone (the one ended here and the 17th) are pruned when the next
    // one starts.
    ctrl->GetHitCtrl()->EndAttack(ctrl->GetRunning()[0].attackSerial, false);
    ctrl->QueueAttack(Attack(kEquipDamage), 0);
    ctrl->Update();
    // Of the 15 left, two without volumes are pruned and the new one is added: 15 - 2 + 1 = 14.
    EXPECT_EQ(ctrl->GetRunning().size(), 14u);

    // Finalize removes the live volumes at once.
    ctrl->Finalize();
    // The record is gone altogether, unlike the volumes ended above, which stayed with
    // removalRequested set.
    EXPECT_EQ(hits->FindHit(firstHits[5]), nullptr);
    EXPECT_EQ(ctrl->GetHitCtrl(), nullptr);
    EXPECT_EQ(ctrl->GetBulletList(), nullptr);
    EXPECT_TRUE(ctrl->GetRunning().empty());
    // Finalize does not reset the counter: 19 went to the last attack, so this one gets 20.
    // Queueing works without the parts; only starting needs them.
    EXPECT_EQ(ctrl->QueueAttack(Attack(kDamage), 0), 20);
    ctrl->Update();  // no parts: nothing starts
    EXPECT_EQ(ctrl->GetAttackQueue().size(), 1u);
}

TEST_F(AttackCtrlTest, EndingABulletRequestReleasesItsEmitterAndFinalizeReleasesTheRest) {
    const zk_int32 first = ctrl->QueueBullet(Bullet(kBullet, kDamage), 0);
    ctrl->QueueBullet(Bullet(kBullet, kDamage), 0);
    ctrl->Update();
    ASSERT_EQ(ctrl->GetRunning().size(), 2u);
    EXPECT_EQ(emitters->GetEmitterCount(), 2);
    // The running entry's emitter id links the request to its emitter. Ending the serial releases
    // that emitter in the manager and drops it from the list, leaving the second request's emitter
    // in both.
    ctrl->EndBySerial(first);
    EXPECT_EQ(emitters->GetEmitterCount(), 1);
    EXPECT_EQ(ctrl->GetBulletList()->GetCount(), 1u);
    ctrl->Finalize();
    EXPECT_EQ(emitters->GetEmitterCount(), 0);
}

TEST_F(AttackCtrlTest, InitializeFailsWithoutEitherPart) {
    // Each pass lets one of the two parts fail. Initialize must then leave both pointers null,
    // including the part that could have been created.
    for (const char* failing : {"ChrBulletEmitterList", "CharacterDamageCtrl"}) {
        SCOPED_TRACE(failing);
        GetGameObjectCreationControl().failCreation = {failing};
        ChrAttackDamageCtrl other(heap);
        EXPECT_FALSE(other.Initialize(owner.get()));
        EXPECT_EQ(other.GetHitCtrl(), nullptr);
        EXPECT_EQ(other.GetBulletList(), nullptr);
    }
    // The creation control is shared beyond this test, so a name left in it would make the next
    // fixture's Initialize fail.
    GetGameObjectCreationControl().failCreation.clear();
}

// ---- The bullet emitter list

class EmitterListTest : public AttackCtrlTest {
protected:
    // Valid only while the control has its parts, since GetBulletList returns null after the
    // control's Finalize.
    ChrBulletEmitterList& List() { return *ctrl->GetBulletList(); }
    const BulletEmitRequest* Sent(zk_uint32 id) const { return emitters->FindRequest(id); }
};

TEST_F(EmitterListTest, TheRequestCarriesTheOwnerAndTheHomingRangeFromTheLockOnParameter) {
    ChrBulletRequest request = Bullet(kBullet, kDamage);
    request.attachPartId = 3;
    // The first float multiplies the homing range, the second arrives as unusedFloat and the last
    // as scales[2]. Different values make a mixed-up index show.
    request.floats[0] = 2.0f;
    request.floats[1] = 0.5f;
    request.floats[2] = 1.5f;
    request.floats[3] = 2.5f;
    request.floats[4] = 3.5f;
    request.modifiers.id = 44;
    owner->collisionGroup = 6;
    owner->attributes.teamByte = 4;
    const zk_uint32 id = List().Emit(request);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(List().Contains(id));
    const BulletEmitRequest* sent = Sent(id);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->damageParamId, kDamage);
    EXPECT_EQ(sent->systemGroup, 6);
    EXPECT_EQ(sent->attachmentPointId, 3);
    EXPECT_EQ(sent->attribute, 4);
    EXPECT_EQ(sent->unusedFloat, 0.5f);
    EXPECT_EQ(sent->scales[2], 3.5f);
    EXPECT_EQ(sent->modifiers.id, 44);
    // The second lock-on parameter is -1.0 until set.
    EXPECT_EQ(sent->shotFloat, -2.0f);
    EXPECT_EQ(sent->target, 0u);
    owner->lockOnParameters[1] = 12.0f;
    // The range is the second lock-on parameter times the first float: 12.0 * 2.0 = 24.0, and -1.0
    // * 2.0 = -2.0 while unset.
    EXPECT_EQ(Sent(List().Emit(request))->shotFloat, 24.0f);
    owner->hasLockOn = false;
    // Without a lock-on controller the value is a plain -1.0, not multiplied by the first float.
    EXPECT_EQ(Sent(List().Emit(request))->shotFloat, -1.0f);
}

TEST_F(EmitterListTest, ALockedTargetOrTheAutoAimTargetOfAMarkedBulletIsAimedAt) {
    CharacterCtrlBase* locked = AddCharacter();
    CharacterCtrlBase* aimed = AddCharacter();
    ZKTest::FakeCharacterTarget lockedTarget(locked);
    ZKTest::FakeCharacterTarget aimedTarget(aimed);
    ZKTest::RegisterTarget(game->GetTargetManager(), &lockedTarget);
    ZKTest::RegisterTarget(game->GetTargetManager(), &aimedTarget);
    const zk_uint32 lockedHandle = game->GetTargetManager()->MakeHandle(&lockedTarget);
    const zk_uint32 aimedHandle = game->GetTargetManager()->MakeHandle(&aimedTarget);
    // A handle of 0 stands for no target, so the comparisons below mean something only if this one
    // is non-zero.
    ASSERT_NE(lockedHandle, 0u);
    owner->autoAimTarget = aimed;
    // Row byte 7 clear: no lock, no target.
    EXPECT_EQ(Sent(List().Emit(Bullet(kBullet, kDamage)))->target, 0u);
    // With row byte 7 set, the owner's auto-aim target is used as long as nothing is locked.
    Bullets({BulletRow(kBullet).U8(7, 1)});
    EXPECT_EQ(Sent(List().Emit(Bullet(kBullet, kDamage)))->target, aimedHandle);
    owner->lockedTarget = &lockedTarget;
    // The row is still marked and the auto-aim target still set, so this shows that a locked
    // target takes precedence.
    EXPECT_EQ(Sent(List().Emit(Bullet(kBullet, kDamage)))->target, lockedHandle);
    // Without a lock-on controller: neither.
    owner->hasLockOn = false;
    EXPECT_EQ(Sent(List().Emit(Bullet(kBullet, kDamage)))->target, 0u);
    // Both targets are locals of this test and must leave the target manager before they go out of
    // scope, or it would keep pointers to dead objects.
    ZKTest::UnregisterTarget(game->GetTargetManager(), &lockedTarget);
    ZKTest::UnregisterTarget(game->GetTargetManager(), &aimedTarget);
}

TEST_F(EmitterListTest, ABlockedOwnerOrADisabledBodyPolygonMakesNoEmitterAfterPruning) {
    const zk_uint32 finished = List().Emit(Bullet(kBullet, kDamage));
    ASSERT_NE(finished, 0u);
    // Releasing through the manager does not tell the list, which keeps the stale id until its
    // next prune.
    emitters->ReleaseEmitter(finished);
    EXPECT_TRUE(List().Contains(finished));
    // Counter 61 raised: the list prunes, then asks the manager for nothing.
    owner->counters[ChrBulletEmitterList::kShootBlockCounter] = 1;
    const zk_uint32 nextId = emitters->GetNextId();
    EXPECT_EQ(List().Emit(Bullet(kBullet, kDamage)), 0u);
    EXPECT_FALSE(List().Contains(finished));
    EXPECT_EQ(List().GetCount(), 0u);
    // An unchanged next id shows that the manager was never asked, rather than asked and failing.
    EXPECT_EQ(emitters->GetNextId(), nextId);
    owner->counters.clear();

    // Polygon 1 disabled under key 0: the body row is refused, the equipment row is not; key 1
    // does not count.
    owner->disabled.push_back({1, 1});
    EXPECT_NE(List().Emit(Bullet(kBullet, kDamage)), 0u);
    owner->disabled.push_back({0, 1});
    EXPECT_EQ(List().Emit(Bullet(kBullet, kDamage)), 0u);
    EXPECT_NE(List().Emit(Bullet(kBullet, kEquipDamage)), 0u);
    // The body emitter made while only key 1 was disabled, and the equipment one. The refused
    // request added nothing.
    EXPECT_EQ(List().GetCount(), 2u);
}

TEST_F(EmitterListTest, RemoveReleasesOnlyHeldIdsAndFinalizeGivesTheStorageBack) {
    const zk_uint32 a = List().Emit(Bullet(kBullet, kDamage));
    const zk_uint32 b = List().Emit(Bullet(kBullet, kDamage));
    // An emitter the list does not hold stays, even though the manager has it.
    BulletEmitRequest foreign;
    foreign.bulletParamId = kBullet;
    const zk_uint32 other = emitters->CreateEmitter(foreign, 0);
    List().Remove(other);
    EXPECT_NE(emitters->FindEmitter(other), nullptr);
    List().Remove(a);
    EXPECT_EQ(emitters->FindEmitter(a), nullptr);
    EXPECT_FALSE(List().Contains(a));
    EXPECT_TRUE(List().Contains(b));
    // Two entries are held but there is room for at least four, so capacity and count are
    // separate. Finalize has to bring both to zero.
    EXPECT_GE(List().GetCapacity(), 4u);
    List().Finalize();
    EXPECT_EQ(emitters->FindEmitter(b), nullptr);
    EXPECT_NE(emitters->FindEmitter(other), nullptr);
    EXPECT_EQ(List().GetCount(), 0u);
    EXPECT_EQ(List().GetCapacity(), 0u);
}

// The game manager's emitter manager slot, reachable through a derived class.
struct GameManagerSlots : GameManager {
    static BulletEmitterManager* GameManager::*EmitterSlot() {
        // Naming the member through the derived class gives access to it, yet the pointer's type
        // still belongs to GameManager, where the member is declared. It can therefore be applied
        // to the plain game object without a cast.
        return &GameManagerSlots::m_bulletEmitterManager;
    }
};

TEST_F(EmitterListTest, WithoutAnEmitterManagerPruningDropsEveryEntry) {
    List().Emit(Bullet(kBullet, kDamage));
    List().Emit(Bullet(kBullet, kDamage));
    ASSERT_EQ(List().GetCount(), 2u);
    BulletEmitterManager* held = game->*GameManagerSlots::EmitterSlot();
    game->*GameManagerSlots::EmitterSlot() = nullptr;
    // With no manager to confirm that an id is still alive, pruning treats each entry as finished.
    List().Prune();
    EXPECT_EQ(List().GetCount(), 0u);
    EXPECT_EQ(List().Emit(Bullet(kBullet, kDamage)), 0u);
    // The slot is restored before the fixture is torn down, so that the game has its manager again
    // by then.
    game->*GameManagerSlots::EmitterSlot() = held;
    // The emitters themselves were not released (there was no manager to ask).
    EXPECT_EQ(emitters->GetEmitterCount(), 2);
}

}  // namespace ChrAttackDamageCtrlTest
