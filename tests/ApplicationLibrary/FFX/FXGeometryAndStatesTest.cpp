/*
 * Exercises effect geometry and effect states against results worked out by hand. The matrix and
 * follower tests use bare values, while the fixture-based ones create instances through a manager,
 * change them and read the resulting placements, deadlines or current state. Two matrix layouts
 * meet here: Matrix34 carries its translation in the w of its rows and Matrix44 in row[3], so the
 * same turn appears transposed between them. The state query test swaps a global action
 * preprocessor and must put the former one back before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXMatrixFollower.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace FXGeometryAndStatesTest {

using namespace FXTestSupport;
using FFX::FXEffectInstance;

// Sine and cosine of 45 degrees: a quaternion with this value on one axis and in w turns 90
// degrees about that axis.
constexpr zk_float32 kHalfSqrt2 = 0.70710678f;

Matrix34 Rows(const Vector4& r0, const Vector4& r1, const Vector4& r2) { return Matrix34{{r0, r1, r2}}; }

TEST(FXInvertRigidTransform, InvertsRigidTransformsOnly) {
    struct Case {
        Matrix34 in;
        Matrix34 out;
    };
    // The inverse of rotation R and translation t is R transposed with -(R transposed)t. In the
    // first case t is (4, 5, 6) and the transposed rows are (1, 0, 0), (0, 0, 1), (0, -1, 0),
    // which gives -(4, 6, -5) = (-4, -6, 5).
    const Case cases[] = {
        {Rows({1, 0, 0, 4}, {0, 0, -1, 5}, {0, 1, 0, 6}), Rows({1, 0, 0, -4}, {0, 0, 1, -6}, {0, -1, 0, 5})},
        {Rows({0, -1, 0, 1}, {1, 0, 0, 2}, {0, 0, 1, 3}), Rows({0, 1, 0, -2}, {-1, 0, 0, 1}, {0, 0, 1, -3})},
        {Rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}), Rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0})},
    };
    for (const Case& c : cases) {
        Matrix34 out;
        FFX::FXInvertRigidTransform(&out, &c.in);
        ExpectNear(out, c.out);
    }
    // Scaled rotation rows stay scaled: not the inverse.
    const Matrix34 scaled = Rows({2, 0, 0, 1}, {0, 2, 0, 0}, {0, 0, 2, 0});
    Matrix34 out;
    // The transpose leaves the 2 as it is and the translation becomes -2 * 1 = -2; a true inverse
    // would hold 0.5 and -0.5.
    FFX::FXInvertRigidTransform(&out, &scaled);
    ExpectNear(out.row[0], {2.0f, 0.0f, 0.0f, -2.0f});
}

TEST(FXParentMatrixFollower, TheStoredLocalPathCarriesThePositionOrTheWholeParent) {
    // The parent turns 90 degrees about Z and moves by (10, 0, 0).
    Matrix44 parent = Matrix44::Identity();
    parent.row[0] = {0.0f, 1.0f, 0.0f, 0.0f};
    parent.row[1] = {-1.0f, 0.0f, 0.0f, 0.0f};
    parent.row[3] = {10.0f, 0.0f, 0.0f, 1.0f};
    const Matrix44 secondary = Matrix44::Identity();
    Matrix44 local;
    const PosQuat start = MakePlacement({1.0f, 0.0f, 0.0f, 1.0f}, {kHalfSqrt2, 0.0f, 0.0f, kHalfSqrt2});
    Matrix44::FromPosQuat(&local, &start);
    const Matrix34 reference = Rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0});

    // With the fourth argument false the follower applies the parent to the position alone: local
    // (1, 0, 0) turns to (0, 1, 0) and moves to (10, 1, 0), while the rotation stays that of
    // local.
    FFX::FXParentMatrixFollower positionOnly(&parent, &secondary, local, false, true);
    PosQuat placement = MakePlacement({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f});
    positionOnly.Update(&placement, reference, nullptr);
    ExpectNear(placement.position, {10.0f, 1.0f, 0.0f, 1.0f});
    ExpectNear(placement.rotation, start.rotation);

    FFX::FXParentMatrixFollower whole(&parent, &secondary, local, true, true);
    whole.Update(&placement, reference, nullptr);
    ExpectNear(placement.position, {10.0f, 1.0f, 0.0f, 1.0f});
    // With the whole parent followed, the parent's 90 degrees about Z are combined with the local
    // rotation, local being the first factor.
    const Vector4 expected = Quaternion::Multiply(start.rotation, {0.0f, 0.0f, kHalfSqrt2, kHalfSqrt2});
    // A quaternion and its negative describe the same rotation, so the result is flipped to the
    // sign of expected before the components are compared.
    const zk_float32 sign = expected.w * placement.rotation.w < 0.0f ? -1.0f : 1.0f;
    ExpectNear({sign * placement.rotation.x, sign * placement.rotation.y, sign * placement.rotation.z,
                sign * placement.rotation.w},
               expected);

    // ApplyLocal with the identity leaves local alone.
    whole.ApplyLocal(reference);
    ExpectNear(whole.GetLocal().row[3], local.row[3]);
}

class FXInstanceGeometry : public ManagerTest {};

TEST_F(FXInstanceGeometry, ModeSwitchesKeepTheWorldMatrix) {
    const PosQuat parentAt = MakePlacement({0.0f, 3.0f, 0.0f, 1.0f}, {0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2});
    FXEffectInstance* top = CreateRoot(1, false, &parentAt);
    const PosQuat offset = MakePlacement({1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f});
    FXEffectInstance* child = CreateChild(2, top, &offset);
    const Matrix34 world = child->world;
    // Mode 0 makes local the world placement itself, so a matrix built from local must equal the
    // unchanged world.
    child->GetEntity()->SetAttachmentMode(0, nullptr);
    ExpectNear(child->world, world);
    Matrix34 fromLocal;
    Matrix34::FromPosQuat(&fromLocal, &child->local);
    ExpectNear(fromLocal, world);
    child->GetEntity()->SetAttachmentMode(1, nullptr);
    ExpectNear(child->local.position, offset.position);
    // Without a root instance other than itself the reference is the root's first instance.
    child->GetEntity()->SetAttachmentMode(2, nullptr);
    EXPECT_EQ(child->GetEntity()->GetAttachmentMode(), 2);
    ExpectNear(child->world, world);
}

TEST_F(FXInstanceGeometry, DeadlinesAreSetOnceThenOnlyMovedEarlier) {
    FXEffectInstance* instance = CreateRoot(1);
    FFX::FXInstanceEntity* entity = instance->GetEntity();
    entity->flags |= FFX::FXInstanceEntity::kDeadlineEnabled;
    entity->deadlineDelay = 2.0f;
    instance->SetTotalTick(1.0f);
    // The first call sets 1 + 2 = 3. At tick 4 the candidate 6 is later and is dropped; at tick
    // 0.5 the candidate 2.5 is earlier and replaces 3.
    entity->UpdateDeadline();
    EXPECT_EQ(entity->deadline, 3.0f);
    instance->SetTotalTick(4.0f);
    entity->UpdateDeadline();
    EXPECT_EQ(entity->deadline, 3.0f);
    instance->SetTotalTick(0.5f);
    entity->UpdateDeadline();
    EXPECT_EQ(entity->deadline, 2.5f);
    // A NaN on either side makes these comparisons answer false.
    EXPECT_FALSE(FFX::TickLess(NAN, 1.0f));
    EXPECT_FALSE(FFX::TickGreaterOrEqual(1.0f, NAN));
}

TEST_F(FXInstanceGeometry, AnInstanceWithExtensionBCarriesTheNullFollower) {
    FFX::FXParamList spawning;
    spawning.hasSpawnAction = 1;
    FXEffectInstance* instance =
        manager->CreateInstance(1, &spawning, nullptr, 0, nullptr, false, 0, 0, false, false, false, nullptr, nullptr);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->GetEntity()->GetExtensionB(), nullptr);
    EXPECT_EQ(instance->GetEntity()->GetExtensionA(), nullptr);
    PosQuat placement = instance->local;
    instance->GetEntity()->GetExtensionB()->Update(&placement, instance->world, instance);
    ExpectNear(placement.position, instance->local.position);
    // The adapter's default installs a parent-matrix follower and places the instance by it.
    adapter.parentMatrix.row[3] = {5.0f, 0.0f, 0.0f, 1.0f};
    adapter.SetParentMatrix(instance->GetEntity(), false, true, nullptr);
    EXPECT_NE(dynamic_cast<FFX::FXParentMatrixFollower*>(instance->GetEntity()->GetExtensionB()), nullptr);
    ExpectNear(instance->local.position, {5.0f, 0.0f, 0.0f, 1.0f});
    // The instance reads its creation list for as long as it lives: end it while the list exists.
    manager->DeleteInstance(instance);
}

// ---- States

class FXStates : public EnvironmentTest {};

// A preprocessor that calls nothing an entity action.
class NoEntityActions : public FFX::FXActionHandlerPreprocessor {
public:
    bool IsEntityAction(zk_uint32) override { return false; }
};

TEST_F(FXStates, CreationReleaseAndTheEntityActionQuery) {
    FFX::FXState state;
    EXPECT_FALSE(state.IsCreated());
    ASSERT_TRUE(state.Create(nullptr, 0, 0));
    EXPECT_TRUE(state.IsCreated());
    EXPECT_EQ(state.EvaluateTransitions(nullptr, nullptr), nullptr);
    EXPECT_FALSE(state.HasEntityAction());
    state.Release();
    // A count of -1, not 0, marks a state as not created: the state above was validly created with
    // 0 actions.
    EXPECT_EQ(state.actionCount, -1);
    EXPECT_FALSE(state.IsCreated());

    ASSERT_TRUE(state.Create(nullptr, 1, 0));
    state.actions[0].id = 5;
    // Without a preprocessor every action counts.
    FFX::FXActionHandlerPreprocessor* const current = FFX::GetActionHandlerPreprocessor();
    FFX::SetActionHandlerPreprocessor(nullptr);
    EXPECT_TRUE(state.HasEntityAction());
    NoEntityActions none;
    // The setter takes a pointer to a local object, so the former preprocessor has to be back in
    // place before this test returns.
    FFX::SetActionHandlerPreprocessor(&none);
    EXPECT_FALSE(state.HasEntityAction());
    EXPECT_TRUE(state.HasSpawnAction());
    // The flag in the action's parameters is enough by itself, even while the preprocessor answers
    // false for the id.
    state.actions[0].params.hasEntityAction = 1;
    EXPECT_TRUE(state.HasEntityAction());
    FFX::SetActionHandlerPreprocessor(current);
}

class FXStateMachine : public ManagerTest {};

TEST_F(FXStateMachine, OfTwoFiringTransitionsTheFirstWinsAndItsActionsRun) {
    RecordingHandler handler(manager.get(), {});
    manager->AddActionHandler(&handler, -1);
    // State 0 goes to state 1 or 2 once its tick reaches 0.05; both fire together.
    FFX::FXObjectType* definition = AddDefinition(
        MakeDefinition(30, {StateSpec{{1}, {{1, 0.05f}, {2, 0.0f}}}, StateSpec{{11}, {}}, StateSpec{{12}, {}}}));
    FXEffectInstance* instance = CreateRoot(definition->GetKey());
    // Start already found state 2's transition firing at tick 0.
    EXPECT_EQ(instance->currentState, definition->GetStates().GetState(2));
    ASSERT_EQ(handler.offered.size(), 2u);
    EXPECT_EQ(handler.offered[1].first, 12u);

    FFX::FXState* first = definition->GetStates().GetState(0);
    // Put the instance back in state 0 with tick 1.0, beyond both thresholds, so that the order of
    // the transitions alone decides.
    instance->currentState = first;
    instance->stateTick = 1.0f;
    EXPECT_EQ(first->EvaluateTransitions(manager.get(), instance), definition->GetStates().GetState(1));
    // Step enters the state it is handed: the state tick restarts and then counts this step, so it
    // reads 0.5 rather than 1.5, and action 11 of state 1 is offered.
    instance->Step(0.5f, manager.get(), first->EvaluateTransitions(manager.get(), instance), 0);
    EXPECT_EQ(instance->currentState, definition->GetStates().GetState(1));
    EXPECT_EQ(instance->stateTick, 0.5f);
    EXPECT_EQ(handler.offered.back().first, 11u);
}

}  // namespace FXGeometryAndStatesTest
