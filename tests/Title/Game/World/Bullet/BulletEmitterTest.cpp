// Bullet emitters: shot timing and the end of an emitter, the angle patterns, endless emitters, the
// exact spread draw, attachment counters, launch effects, aiming with limits and prediction, the
// announcements and refusals of networked rows, ids and suspension.
#include <gtest/gtest.h>

#include "Fixtures/FakeTargets.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "BulletTestSupport.h"
#include "Title/Source/Game/World/Bullet/BulletAttachMotion.h"
#include "Title/Source/Game/World/Bullet/BulletNetPackets.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Action/ChrTargetPrediction.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

namespace BulletEmitterTest {

using BulletTestSupport::BulletRow;
using BulletTestSupport::DamageRow;

// Builds bullet rows by hand, launches emitters from them in the fixture's bullet world and reads
// the outcome back from the bullets, effects or sent packets. The usual path is Bullets to install
// the rows, CreateEmitter to get an id, then Update to step the emitters; creation alone fires
// nothing, so a test can still change an emitter before its first shot. In these rows field 46 is
// the number of bullets per shot and field 47 the number of shots. The aiming and prediction maths
// are also called directly, without an emitter.
constexpr zk_float32 kFrame = 1.0f / 30.0f;

class EmitterTest : public BulletTestSupport::BulletWorldTest {
protected:
    static BulletEmitRequest Request(zk_int32 bulletId, zk_int32 damageId = 0) {
        BulletEmitRequest request;
        request.bulletParamId = bulletId;
        request.damageParamId = damageId;
        return request;
    }
    zk_int32 BulletCount() const { return static_cast<zk_int32>(bullets->GetBullets().size()); }
    // Bullets are indexed in the order of the manager's list and the index is not checked, so
    // tests assert BulletCount first.
    const Matrix44 BulletMatrix(zk_int32 i) const {
        return bullets->GetBullets()[static_cast<zk_size_t>(i)]->GetMatrix();
    }
    // An action control whose movement moves the character at a velocity the test sets.
    class MovingActionCtrl : public CharacterActionCtrl {
    public:
        using CharacterActionCtrl::CharacterActionCtrl;
        // Returns a constant set by the test, so the prediction has a known velocity without the
        // character having to be stepped.
        Vector4 GetMoveVelocity() const override { return velocity; }
        Vector4 velocity{0.0f, 0.0f, 0.0f, 0.0f};
    };
    // A character (not registered) moving at the velocity.
    CharacterCtrl* MovingCharacter(const Vector4& velocity) {
        ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
        // Call this at most once per test: m_moving holds a single character, and TearDown
        // destroys just that one.
        m_moving = NewGameObject<CharacterCtrl>(heap, "TestCharacter", heap, 60u, 1u);
        // The action control takes its character in the constructor, so the character has to exist
        // first; it is then handed back to the character through the init info below.
        MovingActionCtrl* action = NewGameObject<MovingActionCtrl>(heap, "MovingActionCtrl", m_moving);
        action->velocity = velocity;
        ChrInitInfo info;
        info.type = 14;
        info.paramId = -1;
        info.actionCtrl = action;
        info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // has to return a pointer.
        EXPECT_TRUE(m_moving->Initialize(info));
        return m_moving;
    }
    void TearDown() override {
        // Null in the tests that never asked for a moving character. The others shut it down in
        // the order PreDestroy, Finalize, delete, on the heap it came from, before the base
        // fixture takes its world down.
        if (m_moving) {
            m_moving->PreDestroy();
            m_moving->Finalize();
            DeleteGameObject(GetGlobalHeapAllocator(), m_moving);
        }
        BulletWorldTest::TearDown();
    }

private:
    CharacterCtrl* m_moving = nullptr;
};

// Compares x, y and z only. The w given in an expected row is not checked, so a test that cares
// about w has to compare it itself.
void ExpectRow(const Vector4& row, const Vector4& expected, zk_float32 eps = 1e-5f) {
    EXPECT_NEAR(row.x, expected.x, eps);
    EXPECT_NEAR(row.y, expected.y, eps);
    EXPECT_NEAR(row.z, expected.z, eps);
}

TEST_F(EmitterTest, ShotsFireAtTheFirstStepAndThenEveryIntervalUntilTheLast) {
    // One bullet per shot, three shots, 0.5 s between them.
    Bullets({BulletRow(10).U8(46, 1).U8(47, 3).F32(56, 0.5f).F32(72, -1.0f)});
    const zk_uint32 id = emitters->CreateEmitter(Request(10), 0);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(BulletCount(), 0);  // the first shot waits for the first step
    std::vector<zk_float32> shotTimes;
    // Sixty frames are two seconds, well past the last shot due at 1.0 s, so a fourth shot would
    // show up in the list.
    for (zk_int32 frame = 0; frame < 60; ++frame) {
        const zk_int32 before = BulletCount();
        emitters->Update(kFrame);
        // The time noted is that of the start of the step, which is why the first shot counts as
        // 0.
        if (BulletCount() > before) shotTimes.push_back(static_cast<zk_float32>(frame) * kFrame);
    }
    ASSERT_EQ(shotTimes.size(), 3u);
    EXPECT_FLOAT_EQ(shotTimes[0], 0.0f);
    // A shot can only fall on a step, so it may come up to one frame late; the third shot may have
    // gathered two such delays.
    EXPECT_NEAR(shotTimes[1], 0.5f, kFrame + 1e-4f);
    EXPECT_NEAR(shotTimes[2], 1.0f, 2 * kFrame + 1e-4f);
    // The step that fired the last shot ended the emitter, and the manager removed it.
    EXPECT_FALSE(emitters->IsActive(id));
    EXPECT_EQ(emitters->GetEmitterCount(), 0);
}

TEST_F(EmitterTest, ShotsOf128OrMoreNeverEnd) {
    Bullets({BulletRow(10).U8(46, 1).U8(47, 128).F32(72, -1.0f),
             BulletRow(11).U8(46, 1).U8(47, 127).F32(72, -1.0f)});
    const zk_uint32 endless = emitters->CreateEmitter(Request(10), 0);
    const zk_uint32 counted = emitters->CreateEmitter(Request(11), 0);
    // With no interval set, each step fires one shot. 130 steps go past both counts, so an emitter
    // that did count to 128 would have ended by now as well.
    for (zk_int32 frame = 0; frame < 130; ++frame) emitters->Update(kFrame);
    EXPECT_TRUE(emitters->IsActive(endless));
    EXPECT_FALSE(emitters->IsActive(counted));
    EXPECT_EQ(BulletCount(), 130 + 127);
}

TEST_F(EmitterTest, EachBulletOfAShotTakesTheSteppedFirstAngle) {
    // Five bullets, first step 0.1 per bullet, base -0.2, two shots with no step per shot.
    Bullets({BulletRow(10).U8(46, 5).U8(47, 2).F32(48, 0.1f).F32(20, -0.2f).F32(72, -1.0f)});
    emitters->CreateEmitter(Request(10), 0);
    emitters->Update(kFrame);
    emitters->Update(kFrame);
    ASSERT_EQ(BulletCount(), 10);
    for (zk_int32 i = 0; i < 10; ++i) {
        // The angles run -0.2, -0.1, 0, 0.1, 0.2 and start again with the second shot: bullet 7
        // has 7 % 5 = 2 and so an angle of 0.
        const zk_float32 angle = -0.2f + 0.1f * static_cast<zk_float32>(i % 5);
        Matrix44 expected;
        MatrixFromEulerAngles(Vector4{angle, 0.0f, 0.0f, 0.0f}, &expected);
        SCOPED_TRACE(i);
        ExpectRow(BulletMatrix(i).row[2], expected.row[2]);
        ExpectRow(BulletMatrix(i).row[3], Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    }
}

TEST_F(EmitterTest, TheSpreadDrawOfAllOnesGivesTheWholeSpread) {
    Bullets({BulletRow(10).U8(46, 1).U8(47, 1).F32(36, 0.3f).F32(72, -1.0f)});
    // The next xorshift step of this state gives w = 0xFFFFFFFF: m = 0xFFFFFF rounds to 2^23.
    RandomGenerator& state = game->GetRandom().state;
    // With the first three words 0, a step reduces to w ^ (w >> 19). 0xFFFFE000 >> 19 is 0x1FFF,
    // which fills the low bits and gives 0xFFFFFFFF; the next step clears them again and returns
    // to 0xFFFFE000. The final check on w therefore shows that a second draw was made even though
    // its spread is 0. The state is held by reference because the emitter advances it in place.
    state = RandomGenerator{0u, 0u, 0u, 0xFFFFE000u};
    emitters->CreateEmitter(Request(10), 0);
    emitters->Update(kFrame);
    ASSERT_EQ(BulletCount(), 1);
    Matrix44 expected;
    MatrixRotationX(&expected, 0.3f);
    // Compared exactly: a full draw has to give 0.3 itself, not a value just below it.
    EXPECT_EQ(BulletMatrix(0).row[2].y, expected.row[2].y);
    EXPECT_EQ(BulletMatrix(0).row[2].z, expected.row[2].z);
    // The second draw (for the second angle, of spread 0) came from the following step.
    EXPECT_EQ(state.w, 0xFFFFE000u);
}

TEST_F(EmitterTest, AttachmentIndicesSumTheBaseAndBothWrappingCounters) {
    // Aim kind 2 attaches the bullets to the parent, whose motions keep the attachment data.
    Bullets({BulletRow(10).U8(5, 2).U8(46, 3).U8(47, 2).U8(68, 1).U8(69, 5).F32(72, -1.0f)});
    Damages({DamageRow(5).U8(48, 2).U8(49, 4)});
    CharacterCtrlBase* owner = AddCharacter();
    BulletEmitRequest request = Request(10, 5);
    request.owner = GameEntityHandle::FromCharacter(owner);
    request.attachmentPointId = 120;
    emitters->CreateEmitter(request, 0);
    emitters->Update(kFrame);
    emitters->Update(kFrame);
    ASSERT_EQ(BulletCount(), 6);
    // The values fit 4 + i % 2 + i / 3: a base, a counter stepped per bullet and one stepped per
    // shot. Bullet 3, the first of the second shot, gets 4 + 1 + 1 = 6. The bullet counter runs on
    // across shots; if it restarted, this value would be 5.
    const zk_int32 expected[] = {4, 5, 4, 6, 5, 6};
    for (zk_int32 i = 0; i < 6; ++i) {
        const BulletObject* bullet = bullets->GetBullets()[static_cast<zk_size_t>(i)];
        // Must be fatal, as the static_cast below does not check the motion's type.
        ASSERT_EQ(bullet->GetMotionKind(), BulletObject::kAttachMotion);
        const BulletAttachMotion* motion = static_cast<const BulletAttachMotion*>(bullet->GetMotion());
        EXPECT_EQ(motion->GetDummyPolyId(), expected[i]) << i;
        EXPECT_EQ(motion->GetAttachKind(), 2);
        EXPECT_EQ(motion->GetPartId(), 120);
        EXPECT_EQ(motion->GetAttachEntity().GetEntity(), owner);
    }
}

TEST_F(EmitterTest, LaunchEffectsPlayForTheShotsAndBulletsTheRowNames) {
    struct Case {
        zk_uint8 everyBullet;
        zk_uint8 everyShot;
        zk_int32 launches;
    };
    // Two shots of two bullets. With both flags off only one launch effect plays; either flag
    // alone doubles that, and both together give one for each of the four bullets.
    const Case cases[] = {{0, 0, 1}, {1, 0, 2}, {0, 1, 2}, {1, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.everyBullet) << int(c.everyShot));
        // Gives each case its own row id, from 20 to 23.
        const zk_uint32 id = 20 + c.everyBullet * 2 + c.everyShot;
        Bullets({BulletRow(id)
                     .U8(46, 2)
                     .U8(47, 2)
                     .U8(70, c.everyBullet)
                     .U8(71, c.everyShot)
                     .I32(180, 777)
                     .F32(72, -1.0f)});
        // Effects of earlier cases stay in the tally, so each case counts from where the last one
        // stopped.
        const zk_int32 before = EffectsOf(777);
        emitters->CreateEmitter(Request(static_cast<zk_int32>(id)), 0);
        emitters->Update(kFrame);
        emitters->Update(kFrame);
        EXPECT_EQ(EffectsOf(777) - before, c.launches);
    }
}

TEST_F(EmitterTest, AimingTurnsThePitchAndThenTheYawWithinTheirLimits) {
    struct Case {
        const char* name;
        Vector4 aim;
        zk_float32 pitchLimit;
        zk_float32 yawLimit;
        Vector4 z;
    };
    // Sine and cosine of 45 degrees. That angle is about 0.785 radians, so a limit of 1.0 lets the
    // whole turn through while 0.2 cuts it short.
    const zk_float32 h = std::sqrt(0.5f);
    // A pitch limit of 0 permits no pitch at all; it does not lift the limit. A target directly
    // behind still turns by the full yaw limit, towards +x, and a target at the position itself
    // gives no direction, so the axes stay as they were.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10, 1}, 1.0f, 1.0f, {0, 0, 1, 0}},
        {"above, no pitch limit", {0, 10, 10, 1}, 0.0f, 1.0f, {0, 0, 1, 0}},
        {"above", {0, 10, 10, 1}, 1.0f, 1.0f, {0, h, h, 0}},
        {"above, limited", {0, 10, 10, 1}, 0.2f, 1.0f, {0, std::sin(0.2f), std::cos(0.2f), 0}},
        {"to the right, limited", {10, 0, 0, 1}, 1.0f, 0.1f, {std::sin(0.1f), 0, std::cos(0.1f), 0}},
        {"behind, limited", {0, 0, -10, 1}, 1.0f, 0.5f, {std::sin(0.5f), 0, std::cos(0.5f), 0}},
        {"at the position", {0, 0, 0, 1}, 1.0f, 1.0f, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix44 transform = Matrix44::Identity();
        BulletEmitterCtrl::AimLimited(&transform, c.aim, c.pitchLimit, c.yawLimit);
        ExpectRow(transform.row[2], c.z);
        ExpectRow(transform.row[3], Vector4{0, 0, 0, 1});
    }
}

TEST_F(EmitterTest, TheAimTakesThePredictedHeightWhenTheRowSaysSo) {
    // A target character straight ahead that rises at 10 units a second; lead 0.5 s times second
    // scale 2.
    CharacterCtrl* character = MovingCharacter(Vector4{0.0f, 10.0f, 0.0f, 0.0f});
    ZKTest::FakeCharacterTarget targetCtrl(character);
    targetCtrl.targetPoint = Vector4{0.0f, 0.0f, 10.0f, 1.0f};
    ZKTest::RegisterTarget(game->GetTargetManager(), &targetCtrl);
    Bullets(
        {BulletRow(10).U8(46, 1).U8(47, 1).F32(28, 3.0f).F32(32, 3.0f).F32(76, 0.5f).U8(44, 1).F32(72, -1.0f),
         BulletRow(11).U8(46, 1).U8(47, 1).F32(28, 3.0f).F32(32, 3.0f).F32(76, 0.5f).F32(72, -1.0f)});
    for (zk_int32 id : {10, 11}) {
        BulletEmitRequest request = Request(id);
        request.target = game->GetTargetManager()->MakeHandle(&targetCtrl);
        // The scale doubles the 0.5 s lead to 1 s. At 10 units a second the point rises from (0,
        // 0, 10) to (0, 10, 10), which is a pitch of 45 degrees; without the scale it would reach
        // only half that height.
        request.scales[1] = 2.0f;
        emitters->CreateEmitter(request, 0);
    }
    emitters->Update(kFrame);
    ASSERT_EQ(BulletCount(), 2);
    const zk_float32 h = std::sqrt(0.5f);
    // Bullet 0 comes from row 10, which sets field 44, and bullet 1 from row 11, which is
    // otherwise the same and so aims level. This relies on the emitters being stepped in the order
    // of their creation.
    ExpectRow(BulletMatrix(0).row[2], Vector4{0, h, h, 0});
    ExpectRow(BulletMatrix(1).row[2], Vector4{0, 0, 1, 0});
    // The bullets home on the request's target.
    EXPECT_EQ(bullets->GetBullets()[0]->GetMotion()->GetTargetHandle(),
              game->GetTargetManager()->MakeHandle(&targetCtrl));
    // The target control lives on this test's stack, so the manager must let go of it before the
    // test returns.
    ZKTest::UnregisterTarget(game->GetTargetManager(), &targetCtrl);
}

// The prediction moves the point by the target character's movement velocity over the lead time;
// what is no character, and lead times the row gives as 0, negative or not a number, keep it.
TEST_F(EmitterTest, ThePredictionFollowsTheTargetCharactersMovement) {
    CharacterCtrl* character = MovingCharacter(Vector4{2.0f, 0.0f, -4.0f, 0.0f});
    MapEntity map;
    struct Case {
        const char* name;
        GameEntity* target;
        zk_float32 lead;
        Vector4 expected;
    };
    // Worked for the first case: (1, 1, 3) + 0.5 * (2, 0, -4) = (2, 1, 1). An infinite lead is
    // turned down like the others, which keeps infinities and NaNs out of the aim point.
    const Case cases[] = {
        {"moving character", character, 0.5f, {2.0f, 1.0f, 1.0f, 1.0f}},
        {"no lead", character, 0.0f, {1.0f, 1.0f, 3.0f, 1.0f}},
        {"negative lead", character, -1.0f, {1.0f, 1.0f, 3.0f, 1.0f}},
        {"lead not a number", character, std::numeric_limits<zk_float32>::quiet_NaN(), {1.0f, 1.0f, 3.0f, 1.0f}},
        {"infinite lead", character, std::numeric_limits<zk_float32>::infinity(), {1.0f, 1.0f, 3.0f, 1.0f}},
        {"map entity", &map, 0.5f, {1.0f, 1.0f, 3.0f, 1.0f}},
        {"no target", nullptr, 0.5f, {1.0f, 1.0f, 3.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set afresh for each case, because the prediction overwrites the point in place.
        Vector4 point{1.0f, 1.0f, 3.0f, 1.0f};
        PredictTargetPoint(&point, c.target, Vector4{0.0f, 0.0f, 0.0f, 1.0f}, c.lead);
        ExpectRow(point, c.expected);
        EXPECT_EQ(point.w, 1.0f);
    }
    // A null point is accepted; the call only has to return.
    PredictTargetPoint(nullptr, character, Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
}

TEST_F(EmitterTest, NetworkedRowsAreAnnouncedAndRefusedForCharactersDrivenElsewhere) {
    // Field 6 is the network kind: 1 for row 10, 3 for row 11 and left at 0 for row 12.
    Bullets({BulletRow(10).U8(6, 1).U8(46, 1).U8(47, 1), BulletRow(11).U8(6, 3).U8(46, 1).U8(47, 1),
             BulletRow(12).U8(46, 1).U8(47, 1)});
    NetSessionTestSupport::NetSessionManagerFake session;
    // The session is a local object, so it has to be uninstalled again at the end of the test.
    NetSessionTestSupport::InstallSessionManager(&session);
    CharacterCtrl* elsewhere = SpawnCharacter(Vector4{0, 0, 0, 1}, 0);
    CharacterCtrl* here = SpawnCharacter(Vector4{5, 0, 0, 1}, 1);
    BulletEmitRequest request = Request(10);
    request.owner = GameEntityHandle::FromCharacter(elsewhere);
    // The second argument asks for an announcement. With it, a networked row is refused for an
    // owner driven elsewhere, and the refusal is an id of 0.
    EXPECT_EQ(emitters->CreateEmitter(request, 1), 0u);
    EXPECT_NE(emitters->CreateEmitter(request, 0), 0u);  // not announced: made
    EXPECT_TRUE(session.sent.empty());
    request.owner = GameEntityHandle::FromCharacter(here);
    EXPECT_NE(emitters->CreateEmitter(request, 1), 0u);
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, BulletNetPacket::kEmitter);
    EXPECT_EQ(session.sent[0].body.size(), 180u);
    // Network kind 3 sends the emission transform.
    request.bulletParamId = 11;
    EXPECT_NE(emitters->CreateEmitter(request, 1), 0u);
    ASSERT_EQ(session.sent.size(), 2u);
    EXPECT_EQ(session.sent[1].type, BulletNetPacket::kAttachedEmitter);
    ASSERT_EQ(session.sent[1].body.size(), 200u);
    zk_float32 x = 0.0f;
    // The body opens with the x of the emission position, here the 5 at which the owner was
    // spawned. The bytes are copied out because a byte buffer need not be aligned for a float.
    std::memcpy(&x, session.sent[1].body.data(), 4);
    EXPECT_FLOAT_EQ(x, 5.0f);
    // A row of network kind 0 is made for anyone and announced to nobody; a missing row not at all.
    request.owner = GameEntityHandle::FromCharacter(elsewhere);
    request.bulletParamId = 12;
    EXPECT_NE(emitters->CreateEmitter(request, 1), 0u);
    // No row 13 was installed, so creation fails even without an announcement.
    request.bulletParamId = 13;
    EXPECT_EQ(emitters->CreateEmitter(request, 0), 0u);
    EXPECT_EQ(session.sent.size(), 2u);
    NetSessionTestSupport::InstallSessionManager(nullptr);
}

TEST_F(EmitterTest, IdsSkipZeroAndASuspensionKeepsOnlyKeptEmitters) {
    // A count of 255 is in the endless range, so an emitter missing below was removed by the
    // suspension or the release and did not just run out of shots.
    Bullets({BulletRow(10).U8(46, 1).U8(47, 255).F32(72, -1.0f)});
    emitters->SetNextId(0xFFFFFFFFu);
    BulletEmitRequest kept = Request(10);
    kept.keep = 1;
    // After 0xFFFFFFFF the counter wraps to 0. That value means failure to callers of
    // CreateEmitter, so the next emitter gets 1.
    EXPECT_EQ(emitters->CreateEmitter(Request(10), 0), 0xFFFFFFFFu);
    EXPECT_EQ(emitters->CreateEmitter(kept, 0), 1u);
    emitters->Suspend(1);
    EXPECT_FALSE(emitters->IsActive(0xFFFFFFFFu));
    EXPECT_TRUE(emitters->IsActive(1u));
    emitters->Update(kFrame);
    EXPECT_EQ(BulletCount(), 0);  // kept, but not stepped while suspended
    // Lifts the suspension; the kept emitter then fires its first shot at the next step.
    emitters->Suspend(0);
    emitters->Update(kFrame);
    EXPECT_EQ(BulletCount(), 1);
    // The bullets of a kept emitter carry the keep byte as their suspension byte.
    EXPECT_EQ(bullets->GetBullets()[0]->GetSuspension(), 1);
    emitters->ReleaseEmitter(1u);
    EXPECT_EQ(emitters->GetEmitterCount(), 0);
}

TEST_F(EmitterTest, ARowWhoseAnglesAreNotFiniteMakesNoBullets) {
    const zk_float32 nan = std::nanf("");
    Bullets({BulletRow(10).U8(46, 2).U8(47, 1).F32(20, nan).F32(72, -1.0f),
             BulletRow(11)
                 .U8(46, 1)
                 .U8(47, 1)
                 .F32(8, std::numeric_limits<zk_float32>::infinity())
                 .F32(72, -1.0f)});
    // A shot whose bullets are all dropped still counts as fired. Otherwise these emitters would
    // try again at each step and never end.
    emitters->CreateEmitter(Request(10), 0);
    emitters->CreateEmitter(Request(11), 0);
    emitters->Update(kFrame);
    EXPECT_EQ(BulletCount(), 0);
    EXPECT_EQ(emitters->GetEmitterCount(), 0);  // both fired their one shot
}

TEST_F(EmitterTest, AFixedTransformPlacesEveryLaterBullet) {
    Bullets({BulletRow(10).U8(46, 1).U8(47, 255).F32(12, 1.0f).F32(72, -1.0f)});
    const zk_uint32 id = emitters->CreateEmitter(Request(10), 0);
    Matrix44 fixed = Matrix44::Identity();
    MatrixRotationY(&fixed, 1.5707964f);  // z along +x
    fixed.row[3] = Vector4{0.0f, 3.0f, 0.0f, 1.0f};
    // Has to come before the first Update, since the first shot would otherwise leave from the
    // emitter's own transform.
    emitters->SetFixedTransform(id, fixed);
    emitters->Update(kFrame);
    ASSERT_EQ(BulletCount(), 1);
    // The x offset of 1 moves along the transform's first axis, now -z.
    ExpectRow(BulletMatrix(0).row[3], Vector4{0.0f, 3.0f, -1.0f, 1.0f});
    // The bullet's axes follow the fixed transform too: its forward is the +x that the quarter
    // turn gave the third row.
    ExpectRow(BulletMatrix(0).row[2], Vector4{1.0f, 0.0f, 0.0f, 0.0f});
}

}  // namespace BulletEmitterTest
