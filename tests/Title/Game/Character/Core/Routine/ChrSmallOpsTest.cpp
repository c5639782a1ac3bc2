// The shared small operations of the character side: pointer buttons with key repeat, status
// holds, the aim prediction and the entity tests.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/CharacterSmallOps.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Operator/PointerButtonRecord.h"
#include "Title/Source/Game/FrontEnd/FePointerState.h"
#include "Title/Source/Game/Character/Status/StatusHold.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ChrSmallOpsTest {

// A character with a status record, an operator and a physics control with a proxy of its own.
class PartsCharacter : public CharacterCtrl {
public:
    // The base reaches its records through pointers, so they are aimed at members of this class; a
    // test can then change a member directly and the tested function sees it at once. The proxy
    // goes into the physics control before that control is handed to the base.
    explicit PartsCharacter(zk_int8 type = 1) : CharacterCtrl(ZKKR::GetDefaultHeap(), 6, 1) {
        SetChrType(type);
        m_statusRecord = &status;
        m_operator = &characterOperator;
        physics.PlaceProxy(&proxy);
        m_physicsCtrl = &physics;
        AddTarget(&target);
    }
    // Members are destroyed after this body but before the base destructor runs, so the base's
    // pointers are cleared here; otherwise it would be left holding addresses of dead members.
    ~PartsCharacter() override {
        m_statusRecord = nullptr;
        m_operator = nullptr;
        m_physicsCtrl = nullptr;
        m_targets.clear();
    }
    // Only the proxy goes; the physics control stays in place, so a caller still finds a control
    // whose proxy is null.
    void DropProxy() { physics.PlaceProxy(nullptr); }
    void DropOperator() { m_operator = nullptr; }

    ChrStatusRecord status;
    CharacterOperator characterOperator;
    ChrPhysicalProxy proxy{this};
    ChrPhysicsCtrl physics;
    ZKTest::FakeCharacterTarget target{this};
};

TEST(PointerButtonRecordTest, AHeldButtonPulsesFirstThenAfterTheDelayThenEveryInterval) {
    PointerButtonRecord record;
    FePointerState pointer;
    const zk_float32 dt = 1.0f / 60.0f;
    std::vector<zk_int32> pulseFrames;
    // The last frame is 38, at about 0.63 s: late enough for the repeat near 0.6 s, too early for
    // another one at 0.7 s.
    for (zk_int32 frame = 0; frame < 39; ++frame) {  // 0.65 s
        // The hold has to be reported again before every update; an update without it counts as a
        // release, as the check after the loop shows.
        record.SetHeld(1);
        record.Update(dt, &pointer);
        EXPECT_EQ(record.outputFlags[1] & PointerButtonRecord::kFlagHeld, PointerButtonRecord::kFlagHeld);
        EXPECT_EQ(record.outputFlags[0] & PointerButtonRecord::kFlagHeld, 0);
        if (record.outputFlags[1] & PointerButtonRecord::kFlagPulse) pulseFrames.push_back(frame);
    }
    ASSERT_EQ(pulseFrames.size(), 3u);
    EXPECT_EQ(pulseFrames[0], 0);
    // The tolerance is a frame and a half, 0.025 s, so frames 29 to 31 pass here and 35 to 37
    // below. That absorbs the rounding of a countdown stepped by a float 1/60.
    EXPECT_NEAR(pulseFrames[1] * dt, 0.5f, 1.5f * dt);
    EXPECT_NEAR(pulseFrames[2] * dt, 0.6f, 1.5f * dt);
    // Released: no flags and the countdown starts again on the next press.
    record.Update(dt, &pointer);
    EXPECT_EQ(record.outputFlags[1], 0);
    EXPECT_EQ(record.repeatCountdowns[1], 0.0f);
    record.SetHeld(1);
    record.SetHeld(7);  // no such button
    record.Update(dt, &pointer);
    // The new press pulses at once instead of waiting out a delay, and comparing the whole flag
    // value shows that button 7 left no trace here.
    EXPECT_EQ(record.outputFlags[1], PointerButtonRecord::kFlagHeld | PointerButtonRecord::kFlagPulse);
}

TEST(PointerButtonRecordTest, PointerAndWheelGoToButtonZerosFlags) {
    PointerButtonRecord record;
    FePointerState pointer;
    pointer.ApplyEvent(FePointerState::kMove, 10, 20, 0);
    record.wheelTotal = 3;
    record.Update(0.1f, &pointer);
    EXPECT_EQ(record.outputFlags[0], PointerButtonRecord::kFlagMoved | PointerButtonRecord::kFlagWheelUp);
    // Entries 0 and 1 hold the current position and 2 and 3 the one from the update before, so 10
    // turns up in entry 2 only after the second update.
    EXPECT_EQ(record.pointerCopies[0], 10);
    EXPECT_EQ(record.pointerCopies[2], 0);
    // The update uses up the wheel total, so one turn of the wheel is reported for one update
    // only.
    EXPECT_EQ(record.wheelTotal, 0);
    record.wheelTotal = -1;
    record.Update(0.1f, &pointer);
    // The pointer has not moved since the last update, so the moved flag is gone and the wheel
    // flag stands alone.
    EXPECT_EQ(record.outputFlags[0], PointerButtonRecord::kFlagWheelDown);
    EXPECT_EQ(record.pointerCopies[2], 10);
    EXPECT_EQ(record.pointerCopies[3], 20);
    // A pointer whose window is inactive zeroes the copies; without a front end the pointer
    // counts as disabled.
    pointer.Derive(false);
    record.Update(0.1f, &pointer);
    EXPECT_EQ(record.outputFlags[0], PointerButtonRecord::kFlagPointerDisabled);
    for (zk_int32 copy : record.pointerCopies) EXPECT_EQ(copy, 0);
    record.Update(0.1f, nullptr);
    EXPECT_EQ(record.outputFlags[0], PointerButtonRecord::kFlagPointerDisabled);
    // Zeroing reaches the copies only; the record's own pointer position survives both disabled
    // updates.
    EXPECT_EQ(record.pointerX, 10);
}

TEST(StatusHoldTest, HoldsCountOnceAndReleasesLowerOnce) {
    PartsCharacter character;
    StatusHold hold;
    EXPECT_FALSE(hold.Bind(nullptr));
    ASSERT_TRUE(hold.Bind(&character));
    const zk_int32* counters = character.status.requestCounters;
    hold.HoldAll();
    // The second call must find its bits already set and raise nothing, or the counters below
    // would read 2.
    hold.HoldAll();
    for (zk_int32 n : {35, 38, 39, 40, 41, 44, 50, 51, 52, 53}) EXPECT_EQ(counters[n], 1) << n;
    EXPECT_EQ(counters[42], 0);
    EXPECT_EQ(hold.GetHoldBits(), 0xFu);
    // A partial release: counter 38 falls while 35, raised by the same HoldAll, stays up until
    // ReleaseAll.
    hold.ReleaseBlockGroup();
    EXPECT_EQ(counters[38], 0);
    EXPECT_EQ(counters[35], 1);
    hold.ReleaseAll();
    // A release that did not look at the hold bits would take the counters to -1 here.
    hold.ReleaseAll();
    for (zk_int32 n : {35, 50, 51, 52, 53}) EXPECT_EQ(counters[n], 0) << n;
    // A counter raised by someone else stays raised.
    character.status.requestCounters[96] = 1;
    hold.HoldCounter96();
    hold.ReleaseCounter96();
    // The counter goes 1, 2, 1 and must then stay at 1: the second release no longer owns a hold
    // and may not lower what another raised.
    hold.ReleaseCounter96();
    EXPECT_EQ(counters[96], 1);
    // The proxy's suspend counter; no proxy, no hold.
    hold.HoldProxy();
    hold.HoldProxy();
    EXPECT_EQ(character.proxy.GetSuspendCounter(), 1);
    hold.ReleaseProxy();
    hold.ReleaseProxy();
    EXPECT_EQ(character.proxy.GetSuspendCounter(), 0);
    character.DropProxy();
    hold.HoldProxy();
    // The bit has to stay clear when nothing was raised, so that a later release does not lower a
    // counter this hold never touched.
    EXPECT_EQ(hold.GetHoldBits() & StatusHold::kProxy, 0u);
}

TEST(StatusHoldTest, AnyHoldAndReleaseSequenceEndsAtZeroOnceItsOwnerGoes) {
    PartsCharacter character;
    // The fixed seed repeats the same sequence on every run, so a failing round can be reproduced.
    XorShiftRandom random(2024);
    for (zk_int32 round = 0; round < 50; ++round) {
        {
            // Both holds die at the end of this inner block, whatever they still hold; the checks
            // after it therefore test that the destructor gives back what is left.
            StatusHold hold;
            ASSERT_TRUE(hold.Bind(&character));
            StatusHold other;
            ASSERT_TRUE(other.Bind(&character));
            for (zk_int32 step = 0; step < 40; ++step) {
                // Two holds share one character, so a counter can stand at 2 and each hold must
                // lower only its own share.
                StatusHold& h = random.NextInRange(0, 1) == 0 ? hold : other;
                switch (random.NextInRange(0, 6)) {
                    case 0:
                        h.HoldAll();
                        break;
                    case 1:
                        h.ReleaseAll();
                        break;
                    case 2:
                        h.ReleaseBlockGroup();
                        break;
                    case 3:
                        h.HoldProxy();
                        break;
                    case 4:
                        h.ReleaseProxy();
                        break;
                    case 5:
                        h.HoldCounter96();
                        break;
                    default:
                        h.ReleaseCounter96();
                        break;
                }
            }
        }
        // All counters are checked, not just the ones a hold uses, so a write to a wrong index
        // shows up too.
        for (zk_int32 n = 0; n < ChrStatusRecord::kRequestCounterCount; ++n)
            ASSERT_EQ(character.status.requestCounters[n], 0) << round << " " << n;
        ASSERT_EQ(character.proxy.GetSuspendCounter(), 0) << round;
    }
}

TEST(AimPredictionTest, ARunningTargetIsLedAtTheCappedSpeed) {
    PartsCharacter character;
    character.target.targetPoint = {0.0f, 1.5f, 30.0f, 0.0f};
    const Vector4 shooter = {0.0f, 0.0f, 0.0f, 1.0f};
    // 12 m/s sideways, 30 m away, a 15 m/s projectile: 2 s of flight at 8 m/s.
    character.status.movementVelocity = {12.0f, 0.0f, 0.0f, 0.0f};
    Vector4 out = {0.0f, 0.0f, 0.0f, 0.0f};
    PredictAimPoint(&out, &character, shooter, 15.0f);
    // The shooter is at height 0 and the target point at 1.5, yet the flight time is exactly 30 /
    // 15 = 2 s. The slanted distance of about 30.04 would give 16.02, so height does not count.
    EXPECT_FLOAT_EQ(out.x, 16.0f);
    EXPECT_FLOAT_EQ(out.y, 1.5f);
    EXPECT_FLOAT_EQ(out.z, 30.0f);
    EXPECT_EQ(out.w, 1.0f);
    // Below the cap the velocity is taken as it is.
    character.status.movementVelocity = {0.0f, 0.0f, 3.0f, 0.0f};
    PredictAimPoint(&out, &character, shooter, 15.0f);
    // The flight time comes from the present distance, not from where the target will be: 30 + 3 *
    // 2 = 36.
    EXPECT_FLOAT_EQ(out.z, 36.0f);

    struct Case {
        zk_int8 type;
        zk_float32 speed;
    };
    // No lead: a type that is not an active class, a speed of 0 or below.
    for (const Case& c : {Case{0, 15.0f}, Case{1, 0.0f}, Case{1, -2.0f}}) {
        // The type is set in the constructor, so each case builds its own character.
        PartsCharacter still(c.type);
        still.target.targetPoint = {1.0f, 2.0f, 3.0f, 0.0f};
        still.status.movementVelocity = {5.0f, 0.0f, 0.0f, 0.0f};
        PredictAimPoint(&out, &still, shooter, c.speed);
        EXPECT_FLOAT_EQ(out.x, 1.0f) << int(c.type) << " " << c.speed;
        EXPECT_EQ(out.w, 1.0f);
    }
    // Without a target control the point stays where it was.
    out = {7.0f, 8.0f, 9.0f, 0.0f};
    PredictAimPoint(&out, nullptr, shooter, 15.0f);
    // Only w is written on this path: the caller's x survives, while w changes from 0 to 1.
    EXPECT_EQ(out.x, 7.0f);
    EXPECT_EQ(out.w, 1.0f);
}

TEST(EntityTests, ACharacterIsRemotelyDrivenWhenItsOperatorDoesNotDriveIt) {
    PartsCharacter character;
    EXPECT_FALSE(IsRemotelyDrivenCharacter(&character));
    character.characterOperator.SetControlMode(0);
    EXPECT_TRUE(IsRemotelyDrivenCharacter(&character));
    character.DropOperator();
    // The operator object still exists, but the character no longer points to it; having no
    // operator counts as being driven remotely.
    EXPECT_TRUE(IsRemotelyDrivenCharacter(&character));
    BulletObject bullet(nullptr);
    EXPECT_FALSE(IsRemotelyDrivenCharacter(&bullet));
    EXPECT_FALSE(IsRemotelyDrivenCharacter(nullptr));

    MapEntity map;
    EXPECT_EQ(FindTargetComponent(&map), nullptr);
    MapTargetComponent component;
    map.AddComponent(&component);
    EXPECT_EQ(FindTargetComponent(&map), &component);
    // The component is declared after the map and so dies first; it must be taken out before that,
    // or the map would be destroyed still pointing at it.
    map.RemoveComponent(&component, false);
    EXPECT_EQ(FindTargetComponent(nullptr), nullptr);
}

class BulletOwnerTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    // A live bullet of the fixture's row whose owner is the entity (none for null).
    BulletObject* AddBullet(GameEntity* owner) {
        BulletCreateInfo info;
        info.bulletParamId = 1;
        info.owner = owner;
        BulletObject* bullet = bullets->CreateBullet(info, 0);
        // A function that returns a value cannot use the ASSERT form, so after a failure here the
        // null still reaches the caller.
        EXPECT_NE(bullet, nullptr);
        return bullet;
    }
};

TEST_F(BulletOwnerTest, ABulletsRootOwnerIsTheFirstOwnerThatIsNoBullet) {
    CharacterCtrlBase* shooter = AddCharacter(3);
    BulletObject* second = AddBullet(shooter);
    // The chain is first, second, shooter, so the walk has to pass a bullet before it finds the
    // character.
    BulletObject* first = AddBullet(second);
    EXPECT_EQ(GetBulletRootOwner(first), shooter);
    EXPECT_EQ(GetBulletRootOwner(shooter), shooter);
    EXPECT_EQ(GetBulletRootOwner(nullptr), nullptr);
    // A chain whose owner is gone breaks.
    BulletObject* gone = AddBullet(nullptr);
    // The gap lies two owners up: the walk passes a live bullet before it meets the missing one,
    // and must then return null rather than the last bullet it reached.
    BulletObject* orphan = AddBullet(AddBullet(gone));
    gone->End();
    bullets->Update(0.0f);
    EXPECT_EQ(GetBulletRootOwner(orphan), nullptr);
    // Owners that lead back round never end: the walk gives up rather than hang. A bullet whose
    // owner's id comes back on a bullet it owns closes the loop.
    bullets->SetNextBulletId(200);
    BulletObject* loopStart = AddBullet(nullptr);
    BulletObject* loopMiddle = AddBullet(loopStart);
    loopStart->End();
    bullets->Update(0.0f);
    // The new bullet takes id 200 again, the id loopMiddle still keeps for its owner. That leads
    // loopMiddle to loopEnd, whose owner is loopMiddle.
    bullets->SetNextBulletId(200);
    BulletObject* loopEnd = AddBullet(loopMiddle);
    // Without this check the test could pass for the wrong reason, since a broken chain also
    // yields null.
    ASSERT_EQ(loopMiddle->GetOwner().GetBullet(), loopEnd);
    EXPECT_EQ(GetBulletRootOwner(loopEnd), nullptr);
    // The longest chain that still ends is followed to its end (ids clear of the loop's).
    bullets->SetNextBulletId(1000);
    std::vector<BulletObject*> chain;
    GameEntity* owner = shooter;
    for (zk_int32 i = 0; i < kMaxBulletOwnerChain; ++i) {
        chain.push_back(AddBullet(owner));
        owner = chain.back();
    }
    // From the last bullet it takes exactly kMaxBulletOwnerChain steps to reach the shooter, so a
    // limit one too small would return null here.
    EXPECT_EQ(GetBulletRootOwner(chain.back()), shooter);
}

TEST_F(BulletOwnerTest, BulletParamsComeThroughTheGamesBulletManager) {
    EXPECT_NE(bullets->GetBulletParam(1), nullptr);
    // The fixture has no row 2; a missing row is answered with null.
    EXPECT_EQ(bullets->GetBulletParam(2), nullptr);
}

}  // namespace ChrSmallOpsTest
