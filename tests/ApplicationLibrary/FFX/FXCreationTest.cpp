/*
 * Checks what an effect manager does when it is asked to create an instance from a key: loading
 * and caching the definition, placing the instance, filling its values, and admitting or refusing
 * it under a group's budget. On a cache miss the manager asks the adapter for the definition, then
 * builds the instance together with its root. The load, release and live-root counters sit on the
 * adapter and the request totals on the group. They add up within a test, so the expected numbers
 * depend on the order of the calls before them.
 */
#include <gtest/gtest.h>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectGroup.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace FXCreationTest {

using namespace FXTestSupport;
using FFX::FXEffectInstance;

// Sine and cosine of 45 degrees. With it in one axis component and in w, a quaternion turns 90
// degrees about that axis.
constexpr zk_float32 kHalfSqrt2 = 0.70710678f;

class FXCreation : public ManagerTest {};

// A failed lookup still leaves a cache entry, so the second request for 100 returns null without
// another load. Unloading the key drops that entry, and the next request reaches the adapter
// again.
TEST_F(FXCreation, AnUnknownKeyIsCachedInvalidUnlessTheAdapterGivesUp) {
    EXPECT_EQ(CreateRoot(100), nullptr);
    EXPECT_EQ(adapter.GetLoadRequests(), 1);
    EXPECT_EQ(CreateRoot(100), nullptr);
    EXPECT_EQ(adapter.GetLoadRequests(), 1);
    EXPECT_NE(manager->FindCreatableEffect(100), nullptr);
    manager->UnloadCreatableEffect(100);
    EXPECT_EQ(manager->FindCreatableEffect(100), nullptr);
    EXPECT_EQ(CreateRoot(100), nullptr);
    EXPECT_EQ(adapter.GetLoadRequests(), 2);

    // With the fail flag set nothing is cached for 101, so both attempts load: 2 + 2 = 4.
    adapter.SetFailFlag(true);
    EXPECT_EQ(CreateRoot(101), nullptr);
    EXPECT_EQ(manager->FindCreatableEffect(101), nullptr);
    EXPECT_EQ(CreateRoot(101), nullptr);
    EXPECT_EQ(adapter.GetLoadRequests(), 4);
}

class FXEveryKeyDefined : public EnvironmentTest {};

TEST_F(FXEveryKeyDefined, EachUnknownKeyRunsAOneStateDefinitionOfItsOwnAndKnownKeysKeepTheirs) {
    FXTest::FXRecordingAdapter everyKey;
    everyKey.SetDefinesEveryKey(true);
    std::unique_ptr<FFX::FXObjectType> known = MakeDefinition(7, {StateSpec{}, StateSpec{}});
    everyKey.AddDefinition(known.get());
    FFX::FXParamList params;
    {
        // The adapter is handed only a raw pointer to the known definition. The inner scope ends
        // the manager's life before that definition is released and before the adapter goes away.
        FFX::FXManager effects;
        effects.Initialize(&everyKey, ZKKR::GetDefaultHeap(), 3, 1000, 10, 3);
        auto create = [&](zk_int32 key) {
            return effects.CreateInstance(key, &params, nullptr, 0, nullptr, false, 0, 0, false, false, false,
                                          nullptr, nullptr);
        };
        FXEffectInstance* first = create(5000);
        FXEffectInstance* again = create(5000);
        FXEffectInstance* other = create(-3);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(again, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(first->definition, again->definition);
        EXPECT_NE(first->definition, other->definition);
        EXPECT_EQ(first->definition->GetKey(), 5000);
        EXPECT_EQ(first->definition->GetStates().stateCount, 1);
        ASSERT_NE(create(7), nullptr);
        EXPECT_EQ(effects.FindCreatableEffect(7), known.get());
        effects.Update(0);
        effects.Update(0);
        EXPECT_EQ(first->currentState, first->definition->GetStates().GetState(0));
        EXPECT_EQ(effects.IsAlive(first), first);
        // Four creations cost three loads, for 5000, -3 and 7; the second 5000 comes from the
        // cache.
        EXPECT_EQ(everyKey.GetLoadRequests(), 3);
        effects.Finalize();
    }
    known.reset();
}

// Loading a key that is already cached replaces its definition, so instances still running on the
// old one must go first. After the load the old pointer is used only as a value to look up, never
// dereferenced.
TEST_F(FXCreation, LoadingACachedKeyDeletesItsLiveInstancesFirst) {
    FXEffectInstance* instance = CreateRoot(1);
    EXPECT_EQ(manager->GetUseCount(1), 1);
    EXPECT_TRUE(manager->LoadCreatableEffect(1));
    EXPECT_EQ(manager->IsAlive(instance), nullptr);
    EXPECT_EQ(manager->GetUseCount(1), 0);
    EXPECT_EQ(adapter.GetReleaseRequests(), 1);
}

// As a signed number 0x80000000 is the most negative value and would sort first. Compared as
// unsigned it comes after 2 and 5, although it was loaded before them.
TEST_F(FXCreation, KeysSortAsUnsignedValues) {
    AddDefinition(MakeSimpleDefinition(static_cast<zk_int32>(0x80000000u)));
    ASSERT_TRUE(manager->LoadCreatableEffect(static_cast<zk_int32>(0x80000000u)));
    ASSERT_TRUE(manager->LoadCreatableEffect(5));
    ASSERT_TRUE(manager->LoadCreatableEffect(2));
    ASSERT_EQ(manager->GetCreatableEffectCount(), 3);
    EXPECT_EQ(manager->GetCreatableEffect(0)->GetKey(), 2);
    EXPECT_EQ(manager->GetCreatableEffect(1)->GetKey(), 5);
    EXPECT_EQ(static_cast<zk_uint32>(manager->GetCreatableEffect(2)->GetKey()), 0x80000000u);
    // No instance was created from the three definitions, so all of them count as idle.
    manager->ReleaseIdleCreatableEffects();
    EXPECT_EQ(manager->GetCreatableEffectCount(), 0);
}

TEST_F(FXCreation, AChainDisabledParentRootFailsTheCreationLeavingNothing) {
    FXEffectInstance* top = CreateRoot(1);
    top->root->chainEnabled = 0;
    // Taken before the attempt, so that a use of the shared root left behind by the failed child
    // would show as a difference.
    const zk_int32 uses = top->root->useCount;
    EXPECT_EQ(CreateChild(2, top), nullptr);
    EXPECT_EQ(manager->GetInstanceCount(), 1);
    EXPECT_EQ(top->GetChildCount(), 0);
    EXPECT_EQ(top->root->useCount, uses);
    EXPECT_EQ(manager->GetUseCount(2), 0);
}

TEST_F(FXCreation, AMissingEffectRootOrADefinitionWithoutStatesFailsTheCreation) {
    adapter.SetRootCreationFails(true);
    EXPECT_EQ(CreateRoot(1), nullptr);
    // Switched back so that the next failure can only come from the definition without states.
    adapter.SetRootCreationFails(false);
    EXPECT_EQ(manager->GetInstanceCount(), 0);
    auto empty = std::make_unique<FFX::FXObjectType>(50);
    AddDefinition(std::move(empty));
    EXPECT_EQ(CreateRoot(50), nullptr);
    EXPECT_EQ(manager->GetFirstRoot(), nullptr);
    // The half-built instance was deleted normally: its root goes with its memory.
    for (int i = 0; i < 3; ++i) manager->Update(0);
    EXPECT_EQ(manager->GetInstanceCount(), 0);
    EXPECT_EQ(adapter.GetLiveRoots(), 0);
}

// The parent stands at x = 10 and is turned about Y, so combining the two placements would give a
// different matrix. The child's world must equal its own placement alone.
TEST_F(FXCreation, AttachedWithBothFlagsClearKeepsTheGivenWorldPlacement) {
    const PosQuat parentAt = MakePlacement({10.0f, 0.0f, 0.0f, 1.0f}, {0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2});
    FXEffectInstance* top = CreateRoot(1, false, &parentAt);
    const PosQuat childAt = MakePlacement({1.0f, 2.0f, 3.0f, 1.0f}, {kHalfSqrt2, 0.0f, 0.0f, kHalfSqrt2});
    FXEffectInstance* child = CreateChild(2, top, &childAt, false, false, true);
    Matrix34 expected;
    Matrix34::FromPosQuat(&expected, &childAt);
    ExpectNear(child->world, expected);
    EXPECT_EQ(child->GetEntity()->GetAttachmentMode(), 1);
}

// With no placement given the child coincides with its parent, so its local part is the identity:
// zero offset and no turn.
TEST_F(FXCreation, AParentAndThreeFlagsWithoutPlacementTakeTheParentsWorld) {
    const PosQuat parentAt = MakePlacement({4.0f, 5.0f, 6.0f, 1.0f}, {0.0f, 0.0f, kHalfSqrt2, kHalfSqrt2});
    FXEffectInstance* top = CreateRoot(1, false, &parentAt);
    FXEffectInstance* child = CreateChild(2, top, nullptr, true, true, true);
    ExpectNear(child->world, top->world);
    ExpectNear(child->local.position, {0.0f, 0.0f, 0.0f, 1.0f});
    ExpectNear(child->local.rotation, {0.0f, 0.0f, 0.0f, 1.0f});
}

TEST_F(FXCreation, ARotationRelativeChildTurnsByItsOwnRotationThenTheParents) {
    const PosQuat parentAt = MakePlacement({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2});
    FXEffectInstance* top = CreateRoot(1, false, &parentAt);
    const PosQuat childAt = MakePlacement({0.0f, 0.0f, 1.0f, 1.0f}, {kHalfSqrt2, 0.0f, 0.0f, kHalfSqrt2});
    FXEffectInstance* child = CreateChild(2, top, &childAt, true, true, false);
    // The Y axis tells the two orders apart. Turned about X and then Y it goes to Z and then X;
    // turned about Y first it would stay put and end on Z.
    const Vector4 v{0.0f, 1.0f, 0.0f, 0.0f};
    const Vector4 expected = Quaternion::Rotate(Quaternion::Rotate(v, childAt.rotation), parentAt.rotation);
    ExpectNear(Quaternion::Rotate(v, child->local.rotation), expected);
    // The position is carried through the parent's world matrix: (0, 0, 1) turned about Y.
    ExpectNear(child->local.position, {1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(child->GetEntity()->GetAttachmentMode(), 0);
}

TEST_F(FXCreation, RootValuesAndKeyValueTablesComeWithTheCreation) {
    adapter.SetDefaultRootValue(42);
    FXEffectInstance* byDefault = CreateRoot(1);
    EXPECT_EQ(byDefault->root->rootValue, 42);
    // Key 7 appears twice. Its second value, 71, overwrites 70 in the first slot with that key,
    // while the third slot keeps its 0 and still counts towards the three.
    const FFX::FXKeyValuePair pairs[3] = {{7, 0}, {8, 0}, {7, 0}};
    const zk_int32 values[3] = {70, 80, 71};
    const FFX::FXKeyValueList keys{pairs, 3};
    const FFX::FXValueList valueList{values, 3};
    FXEffectInstance* given = manager->CreateInstance(2, &emptyParams, nullptr, 0, nullptr, false, 5, 0, false, false,
                                                      false, &keys, &valueList);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->root->rootValue, 5);
    ASSERT_EQ(given->root->keyValueCount, 3);
    EXPECT_EQ(given->root->keyValues[0].value, 71);
    EXPECT_EQ(given->root->keyValues[1].value, 80);
    EXPECT_EQ(given->root->keyValues[2].value, 0);
    EXPECT_EQ(given->root->definitionKey, 2);
}

TEST_F(FXCreation, LocalValueSlotsLiveInlineUpToTwoAndOnTheHeapAbove) {
    FFX::FXObjectType* two = AddDefinition(MakeSimpleDefinition(20));
    ASSERT_TRUE(two->localTemplates.Reserve(nullptr, 0, 2));
    FFX::FXObjectType* three = AddDefinition(MakeSimpleDefinition(21));
    ASSERT_TRUE(three->localTemplates.Reserve(nullptr, 0, 3));
    // The lists own their templates.
    for (int i = 0; i < 3; ++i) {
        // The first list has room for two items only, hence the guard. Templates must be in place
        // before the roots are created, since the instances take their slot values from them.
        if (i < 2) two->localTemplates.items[i] = new FFX::FXIntParamReal(11 + i);
        three->localTemplates.items[i] = new FFX::FXIntParamReal(11 + i);
    }
    FXEffectInstance* inlineSlots = CreateRoot(20);
    FXEffectInstance* heapSlots = CreateRoot(21);
    // Comparing addresses shows where the slots live: at the instance's own buffer for two,
    // elsewhere for three.
    EXPECT_EQ(inlineSlots->GetLocalSlots(), reinterpret_cast<FFX::FXIntParamReal*>(inlineSlots->inlineSlots));
    EXPECT_NE(heapSlots->GetLocalSlots(), reinterpret_cast<FFX::FXIntParamReal*>(heapSlots->inlineSlots));
    // Index 2 reads 11 + 2 = 13. An index past the last slot, or a first argument of 2 or 4 here,
    // gives null.
    EXPECT_EQ(FFX::CastParam<FFX::FXIntParam>(heapSlots->GetParam(3, 2))->GetValue(nullptr), 13);
    EXPECT_EQ(heapSlots->GetParam(3, 3), nullptr);
    EXPECT_EQ(heapSlots->GetParam(2, 0), nullptr);
    EXPECT_EQ(heapSlots->GetParam(4, 0), nullptr);
    EXPECT_EQ(FFX::CastParam<FFX::FXIntParam>(inlineSlots->GetParam(3, 1))->GetValue(nullptr), 12);
}

// ---- Budget

class FXBudget : public ManagerTest {
protected:
    FFX::FXEffectGroup* Group() { return manager->GetGroup(0); }
    // Plays one whole frame. Changes to the curve are checked on listed roots only after such a
    // step.
    void Step() {
        manager->Update(0);
        manager->EndUpdate();
    }
};

TEST_F(FXBudget, TheInitialCurveAdmitsEverythingAndNeverDisables) {
    EXPECT_EQ(manager->GetGroupCount(), 11);
    std::vector<FXEffectInstance*> listed;
    for (int i = 0; i < 4; ++i) listed.push_back(CreateRoot(1, true));
    for (int i = 0; i < 20; ++i) EXPECT_NE(CreateRoot(2), nullptr);
    Step();
    // The twenty unlisted roots are admitted too, but only listed ones enter the enabled count.
    EXPECT_EQ(Group()->GetEnabledCount(), 4u);
    for (FXEffectInstance* instance : listed) EXPECT_TRUE(instance->IsActive());
}

TEST_F(FXBudget, AtHalfTheAdmittedShareStaysAtMostOneHalf) {
    // A request is judged by the totals before it is counted, and refused ones raise the request
    // total too. That is how three of five get in at 0.5.
    Group()->GetRatioCurve()->SetKey(0, 0.0f, 0.5f);
    EXPECT_NE(CreateRoot(1), nullptr);   // R = 0
    EXPECT_EQ(CreateRoot(1), nullptr);   // 1/1 > 0.5
    EXPECT_NE(CreateRoot(1), nullptr);   // 1/2
    EXPECT_EQ(CreateRoot(1), nullptr);   // 2/3
    EXPECT_NE(CreateRoot(1), nullptr);   // 2/4
    EXPECT_NE(CreateRoot(1, true), nullptr);   // listed: admitted, not counted
    EXPECT_EQ(Group()->GetRequestTotal(), 5u);
    EXPECT_EQ(Group()->GetAcceptedTotal(), 3u);
    // Ratios this close to an end of the range snap to exactly 0 or 1.
    Group()->GetRatioCurve()->SetKey(0, 0.0f, 0.00005f);
    EXPECT_EQ(Group()->GetRatio(0.0f), 0.0f);
    EXPECT_EQ(CreateRoot(1), nullptr);
    Group()->GetRatioCurve()->SetKey(0, 0.0f, 0.99995f);
    EXPECT_EQ(Group()->GetRatio(0.0f), 1.0f);
}

TEST_F(FXBudget, TheOldestEnabledRootsGoFirstAndTheLongestDisabledComeBackFirst) {
    std::vector<FXEffectInstance*> roots;
    for (int i = 0; i < 4; ++i) roots.push_back(CreateRoot(1, true));
    // Four listed roots at 0.5 leave two enabled, so the two oldest are switched off.
    Group()->GetRatioCurve()->SetKey(0, 0.0f, 0.5f);
    Step();
    EXPECT_EQ(Group()->GetEnabledCount(), 2u);
    EXPECT_FALSE(roots[0]->IsActive());
    EXPECT_FALSE(roots[1]->IsActive());
    EXPECT_TRUE(roots[2]->IsActive());
    EXPECT_EQ(Entity(roots[0])->lastActive, 0);
    // Three of four at 0.75: the longest disabled (the first) comes back.
    Group()->GetRatioCurve()->SetKey(0, 0.0f, 0.75f);
    Step();
    EXPECT_TRUE(roots[0]->IsActive());
    EXPECT_FALSE(roots[1]->IsActive());
    // A disabled root hidden by another bit does not come back, and the step ends.
    manager->ClearStatusFlag(roots[1], 2);
    // The ratio now allows all four, but the only disabled root is still hidden, so the count
    // stays at three.
    Group()->GetRatioCurve()->SetKey(0, 0.0f, 1.0f);
    Step();
    EXPECT_EQ(Group()->GetEnabledCount(), 3u);
    EXPECT_FALSE(roots[1]->IsActive());
    // Deleting the disabled root keeps the enabled count.
    manager->DeleteInstance(roots[1]);
    EXPECT_EQ(Group()->GetEnabledCount(), 3u);
    manager->DeleteInstance(roots[2]);
    EXPECT_EQ(Group()->GetEnabledCount(), 2u);
}

TEST_F(FXBudget, OnlyRootCreationsAreListed) {
    FXEffectInstance* top = CreateRoot(1, true);
    // The listed argument is true here, yet having a parent keeps the child off the group list.
    FXEffectInstance* child = manager->CreateInstance(2, &emptyParams, nullptr, 0, top, true, 0, 0, true, true, true,
                                                      nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->IsListed());
    // Deleting the child leaves its root's entry in the group list.
    manager->DeleteInstance(child);
    EXPECT_EQ(Group()->GetListedCount(), 1u);
    EXPECT_EQ(Group()->GetEnabledCount(), 1u);
    // A ratio of zero must still reach the parent, which proves its list entry survived the
    // child's deletion.
    Group()->GetRatioCurve()->SetKey(0, 0.0f, 0.0f);
    Step();
    EXPECT_FALSE(top->IsActive());
    EXPECT_EQ(Group()->GetEnabledCount(), 0u);
}

TEST_F(FXBudget, ThreeHundredIdleFramesEmptyTheStatistics) {
    for (int i = 0; i < 5; ++i) CreateRoot(1);
    // Nothing is created during these frames, so they all count as idle. The totals hold through
    // frame 299 and are cleared together on the 300th.
    for (int frame = 0; frame < 299; ++frame) Step();
    EXPECT_EQ(Group()->GetRequestTotal(), 5u);
    Step();
    EXPECT_EQ(Group()->GetRequestTotal(), 0u);
    EXPECT_EQ(Group()->GetAcceptedTotal(), 0u);
}

}  // namespace FXCreationTest
