/*
 * Runs the actions that replace an instance's movement object and checks which kind of object
 * results and what it was given. The fixture makes a root that has extension B; the actions build
 * their object in that slot, and the tests read it back through Held after the call. The kind
 * follows from the parameters: their type, whether a curve is constant or varying, and whether a
 * value is zero. Actions are run by id through the handler, while the shared body, the choice of
 * kind, the size and the installer are also called directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXSpawnActions.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXMatrixFollower.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXMovementPositionCurve.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "tests/ApplicationLibrary/FFX/FXActionTestSupport.h"
#include "tests/ApplicationLibrary/FFX/FXMovementTestSupport.h"

namespace FXSpawnActionsTest {

using namespace FXTestSupport;
using namespace FXActionTestSupport;
using namespace FXMovementTestSupport;
using FFX::FXEffectInstance;

class FXSpawnActions : public ManagerTest {
protected:
    void SetUp() override {
        // The base creates the manager and the adapter that the handler below is built on, so it
        // has to run first.
        ManagerTest::SetUp();
        store = std::make_unique<ParamStore>();
        basic = std::make_unique<FFX::FXBasicActionHandler>(manager.get(), &adapter);
        manager->AddActionHandler(basic.get(), -1);
        // Instances created with this list carry extension B. CreateRoot passes emptyParams
        // instead, which gives an instance without it.
        spawnParams.hasSpawnAction = 1;
        // A root turned a quarter about y: its forward direction is +x.
        const PosQuat turned = MakePlacement({0.0f, 0.0f, 0.0f, 1.0f}, Quaternion::FromEuler(0.0f, kQuarter, 0.0f));
        root = manager->CreateInstance(1, &spawnParams, &turned, 0, nullptr, false, 0, 0, false, false, false, nullptr,
                                       nullptr);
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->GetEntity()->GetExtensionB(), nullptr);
        // A tick other than 0 lets the start times read back later show that they were taken from
        // the instance.
        root->SetTotalTick(2.5f);
    }
    void TearDown() override {
        // The order matters: the manager goes before the handler registered with it, and the store
        // goes after both, since the movement objects point at its parameters. EnvironmentTest's
        // teardown is called in place of ManagerTest's, which would call Finalize through the
        // manager pointer reset here.
        manager->Finalize();
        manager.reset();
        basic.reset();
        store.reset();
        definitions.clear();
        EnvironmentTest::TearDown();
    }
    bool Run(zk_uint32 id, FXEffectInstance* instance, FFX::FXParamList* params) {
        return basic->HandleAction(&id, instance, params);
    }
    static FFX::FXMatrixFollower* Held(FXEffectInstance* instance) { return instance->GetEntity()->GetExtensionB(); }
    static AccelerationFields Spawned(FXEffectInstance* instance) { return ReadAcceleration(Held(instance)); }
    // A single key at 0 holds the same value at every tick, which is what the code under test has
    // to recognise as constant.
    FFX::FXParam* Constant(zk_float32 v) { return store->Sequence<FFX::FXFloatSequenceParamReal, zk_float32>({{0.0f, v}}); }
    // The two keys differ in value, 0 and then 2, so this sequence cannot be taken for a constant.
    FFX::FXParam* Varying() {
        return store->Sequence<FFX::FXFloatSequenceParamReal, zk_float32>({{0.0f, 0.0f}, {1.0f, 2.0f}});
    }

    static constexpr zk_float32 kQuarter = 1.5707964f;
    std::unique_ptr<ParamStore> store;
    std::unique_ptr<FFX::FXBasicActionHandler> basic;
    FFX::FXParamList spawnParams;
    FXEffectInstance* root = nullptr;
};

TEST_F(FXSpawnActions, ActionsOneAndSixChooseTheKindFromCountFloatAndCurveThree) {
    struct Case {
        const char* name;
        zk_uint32 action;
        FFX::FXParamList* params;
        zk_int32 kind;
        // 1 where the force-point list is expected to be kept, 0 otherwise; it is not the count
        // parameter itself.
        zk_int32 countSize;
    };
    FFX::FXParam* speedSequence = Constant(3.0f);
    // In the lists of action 1, index 3 is curve three, 4 the count, 5 the orient value and 6 the
    // float f. A count of 3 gives kind 3 even though curve three varies. A count of -4 with an
    // integer in place of the curve falls back to kind 2. With a count of 0, a varying curve three
    // gives kind 4, and f = 0.5 gives kind 3 without a force-point list.
    const Case cases[] = {
        {"6 constant speed", 6, store->List({store->Float(3.0f), store->Int(1)}), 2, 0},
        {"1 count 3", 1,
         store->List({speedSequence, Varying(), nullptr, Varying(), store->Int(3), store->Int(1), store->Float(0.0f)}), 3,
         1},
        {"1 negative count, curve 3 not a sequence", 1,
         store->List({speedSequence, Varying(), nullptr, store->Int(7), store->Int(-4), store->Int(0), store->Float(0.0f)}),
         2, 0},
        {"1 varying curve 3", 1,
         store->List({speedSequence, nullptr, nullptr, Varying(), store->Int(0), store->Int(0), store->Float(0.0f)}), 4,
         0},
        {"1 float f", 1,
         store->List({speedSequence, nullptr, nullptr, nullptr, store->Int(0), store->Int(0), store->Float(0.5f)}), 3,
         0},
    };
    for (const Case& c : cases) {
        // The cases share one root, so each run also has to replace the object that the previous
        // case left in the slot.
        ASSERT_TRUE(Run(c.action, root, c.params)) << c.name;
        const AccelerationFields spawned = Spawned(root);
        EXPECT_EQ(spawned.kind, c.kind) << c.name;
        // Forward (+x) times the speed, at the tick the action ran.
        ExpectNear(spawned.velocity, {3.0f, 0.0f, 0.0f, 0.0f});
        EXPECT_EQ(spawned.startTime, 2.5f) << c.name;
        // Orient to velocity: a = 1 (action 6: a not 0).
        EXPECT_EQ(spawned.orient, c.action == 6 || (c.kind == 3 && c.countSize == 1)) << c.name;
        // Only the force-field kind keeps the force-point list.
        EXPECT_EQ(spawned.forceIds, c.countSize == 1 ? std::vector<zk_int32>{3} : std::vector<zk_int32>{}) << c.name;
    }
    // Action 6's along-velocity curve is the stand-by parameter; without a speed-scale curve the
    // scale is 1.
    Run(6, root, cases[0].params);
    EXPECT_EQ(Spawned(root).along, basic->GetStandByParam());
    EXPECT_EQ(Spawned(root).speedScale, 1.0f);
    // A varying curve 3 is the gravity curve of the gravity kind.
    Run(1, root, cases[3].params);
    EXPECT_NE(Spawned(root).gravity, nullptr);
}

TEST_F(FXSpawnActions, TheSharedBodyBuildsKindFiveOnlyForANonZeroBase) {
    // Attached and relative to the root, the child starts in attachment mode 1, so that the change
    // to mode 0 below can be seen.
    FXEffectInstance* child =
        manager->CreateInstance(2, &spawnParams, nullptr, 0, root, false, 0, 0, true, true, true, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    // The two arguments fill indexes 6 and 8. When neither has an effective value the list gives
    // kind 4, because of the varying curve at index 3. The 4 at index 7 reads back as the turn
    // interval.
    auto body = [&](FFX::FXParam* sixth, FFX::FXParam* eighth) {
        return store->List({Constant(1.0f), Varying(), nullptr, Varying(), store->Int(1), store->Float(0.0f), sixth,
                            store->Int(4), eighth});
    };
    // Parameter 8 a float 0.5: kind 5 after the attached child went to mode 0.
    ASSERT_EQ(child->GetEntity()->GetAttachmentMode(), 1);
    // The return value goes with the last argument, 8 for mode 1 and 7 for mode 0, and is the same
    // for an instance that has no extension B.
    EXPECT_EQ(FFX::SpawnFromParams(basic.get(), child, body(nullptr, store->Float(0.5f)), 1), 8);
    ASSERT_EQ(KindOf(Held(child)), 5);
    EXPECT_EQ(child->GetEntity()->GetAttachmentMode(), 0);
    // The cast is unchecked and relies on the assertion that the kind is 5.
    const auto* based = static_cast<const FFX::FXMovementParentFollow*>(Held(child));
    EXPECT_EQ(based->GetFollowRatio(), 0.5f);
    ExpectNear(based->GetPreviousParent(), root->world);
    EXPECT_EQ(based->GetTurnInterval(), 4u);
    // A constant-0 sequence there is no base; a varying one is.
    EXPECT_EQ(FFX::SpawnFromParams(basic.get(), child, body(nullptr, Constant(0.0f)), 1), 8);
    // The slot held kind 5 until this call. The former object has no say: the kind is chosen anew
    // from the parameters.
    EXPECT_EQ(KindOf(Held(child)), 4);
    EXPECT_EQ(FFX::SpawnFromParams(basic.get(), child, body(nullptr, Varying()), 1), 8);
    EXPECT_EQ(KindOf(Held(child)), 5);
    // Mode 0 never reads parameter 8.
    EXPECT_EQ(FFX::SpawnFromParams(basic.get(), child, body(nullptr, store->Float(0.5f)), 0), 7);
    EXPECT_EQ(KindOf(Held(child)), 4);
    // Sequence s: constant 0 counts as absent; anything else makes kind 1.
    FFX::SpawnFromParams(basic.get(), child, body(Constant(0.0f), nullptr), 0);
    EXPECT_EQ(KindOf(Held(child)), 4);
    FFX::SpawnFromParams(basic.get(), child, body(Constant(2.0f), nullptr), 0);
    EXPECT_EQ(KindOf(Held(child)), 1);
    // A not-a-number g counts as not 0.
    FFX::SpawnFromParams(basic.get(), child, body(nullptr, store->Float(std::nanf(""))), 1);
    // Not-a-number compares unequal to 0, so it passes as a base although it is no usable ratio.
    EXPECT_EQ(KindOf(Held(child)), 5);
}

TEST_F(FXSpawnActions, WithoutExtensionBNothingHappens) {
    FXEffectInstance* plain = CreateRoot(2);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->GetEntity()->GetExtensionB(), nullptr);
    FFX::FXParamList* params = store->List({store->Float(3.0f), store->Int(1)});
    EXPECT_EQ(FFX::SpawnFromParams(basic.get(), plain, params, 1), 8);
    EXPECT_EQ(FFX::SpawnFromParams(basic.get(), plain, params, 0), 7);
    // The handler answers true although nothing is built: the result says that the id was taken,
    // not that an object was made.
    for (zk_uint32 id : {1u, 6u, 11u, 15u, 69u}) EXPECT_TRUE(Run(id, plain, params)) << id;
    EXPECT_EQ(plain->GetEntity()->GetExtensionB(), nullptr);
}

TEST_F(FXSpawnActions, ResetFollowerAndOffsetRecordReplaceTheSpawnObject) {
    Run(6, root, store->List({store->Float(3.0f), store->Int(1)}));
    ASSERT_EQ(Spawned(root).kind, 2);
    Run(11, root, nullptr);
    // The cast gives null for an object of another class, so this checks the type of what now sits
    // in the slot.
    EXPECT_NE(dynamic_cast<FFX::FXNullMatrixFollower*>(Held(root)), nullptr);

    FFX::FXParam* path = Varying();
    Run(15, root, store->List({path}));
    const auto* follower = dynamic_cast<const FFX::FXMovementPositionCurve*>(Held(root));
    ASSERT_NE(follower, nullptr);
    // The object holds the very parameter from the list and not a copy, so the parameter must
    // outlive it; the store sees to that.
    EXPECT_EQ(follower->GetPositionParam(), path);
    EXPECT_EQ(follower->GetStartTime(), 2.5f);

    // No spread: the offset is exactly the distance along the forward direction (+x).
    FFX::FXParam* target = store->Int(9);
    // Distance 4 with spread 0 gives 4 × (1, 0, 0) as the initial velocity, and the 2 at the end
    // reads back as a set flag.
    Run(69, root,
        store->List({target, store->Float(4.0f), store->Float(0.0f), path, store->Float(0.25f), store->Int(2)}));
    const auto* record = dynamic_cast<const FFX::FXMovementFollow*>(Held(root));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetFirst(), target);
    ExpectNear(record->GetInitialVelocity(), {4.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(record->GetSecond(), path);
    EXPECT_EQ(record->GetSetting(), 0.25f);
    EXPECT_EQ(record->GetStartTime(), 2.5f);
    EXPECT_TRUE(record->GetFlag());
    // With a spread the distance stays within it.
    for (int i = 0; i < 50; ++i) {
        // The distance may differ from run to run, so fifty runs sample the range 4 ± 1, that is 3
        // to 5 along +x. The margin of 1e-5 allows for rounding.
        Run(69, root, store->List({target, store->Float(4.0f), store->Float(1.0f), path, store->Float(0.0f),
                                   store->Int(0)}));
        const auto* spread = static_cast<const FFX::FXMovementFollow*>(Held(root));
        EXPECT_GE(spread->GetInitialVelocity().x, 3.0f - 1e-5f);
        EXPECT_LE(spread->GetInitialVelocity().x, 5.0f + 1e-5f);
    }
}

TEST_F(FXSpawnActions, TheSizeFollowsTheKindTheInstallerWillBuild) {
    FFX::FXSpawnDescription d;
    d.curve3 = basic->GetStandByParam();
    // Kind and size are worked out from the same description and have to agree: if the size were
    // that of a smaller kind, the installer would build past the end of the block reserved for it.
    EXPECT_EQ(FFX::ChooseSpawnObjectKind(d, root), 2);
    EXPECT_EQ(FFX::GetSpawnObjectSize(d, root), sizeof(FFX::FXMovementAccelerationNone));
    d.g = 1.0f;
    EXPECT_EQ(FFX::ChooseSpawnObjectKind(d, root), 5);
    EXPECT_EQ(FFX::GetSpawnObjectSize(d, root), sizeof(FFX::FXMovementParentFollow));
    // The objects are built in place in extension B, so one of kind 5 must fit there.
    EXPECT_LE(sizeof(FFX::FXMovementParentFollow), FFX::GetExtensionBSize());
    // Into storage of its own, the installer builds without touching extension B.
    alignas(16) unsigned char block[sizeof(FFX::FXMovementParentFollow)];
    FFX::FXMatrixFollower* before = Held(root);
    FFX::InstallSpawnObject(root->GetEntity(), block, d);
    auto* built = reinterpret_cast<FFX::FXMatrixFollower*>(block);
    EXPECT_EQ(KindOf(built), 5);
    EXPECT_EQ(Held(root), before);
    // The object was built in a plain byte array, so nothing else would run its destructor. The
    // call goes through the base type.
    built->~FXMatrixFollower();
}

}  // namespace FXSpawnActionsTest
