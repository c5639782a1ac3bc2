// Map-object animation: what a component without a player answers, a play refused while the
// object's physics is dynamic or broken and the keyframed physics after a play, the player built
// and rebuilt as levels stream, the update that only advances without root motion or a forced
// pose update, and the root motion that moves the entity along its own axes (and an item drop's
// pack with it).
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Animation/MapTimeActEventHandler.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationPlayer.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace MapAnimationComponentsTest {

// Answers an animation container for the levels it holds.
class AnimationBackread : public MapBackreadComponent {
public:
    // The request is dropped, so the level a component asks for has no effect; each test names the
    // level itself when it calls OnBackreadActivate.
    void SetWantedLevel(zk_int32 request) override { (void)request; }
    bool IsReady(zk_int32 level) const override { return level <= 0; }
    bool IsSettled() const override { return true; }
    // The caller gets an untyped pointer, so the container is converted to its
    // MdlSkeletalAnimationContainer base before it becomes void; a cast back from void to that
    // base is then valid whatever the derived layout. Levels outside 0 to 2, and levels without a
    // container, answer null.
    const void* GetAnimationResource(zk_int32 level) const override {
        return level >= 0 && level < 3 ? static_cast<MdlSkeletalAnimationContainer*>(levels[level]) : nullptr;
    }
    ScriptedAnimationContainer* levels[3] = {nullptr, nullptr, nullptr};
};

class MapAnimationComponentsTest : public ::testing::Test {
protected:
    // Builds the pieces from the inside out: skeleton, pose over it, containers, then the entity
    // with its three components. No level is activated here, so each test starts without a player
    // and decides which container sits at which level.
    void SetUp() override {
        skeleton = MakeTestSkeleton({u"root", u"door"}, {-1, 0});
        ASSERT_NE(skeleton, nullptr);
        pose = std::make_unique<ModelBonePose>(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(pose->Init(skeleton, nullptr));
        for (auto& container : containers) {
            container = std::make_unique<ScriptedAnimationContainer>(ZKKR::GetDefaultHeap());
            auto* animation = new (ZKKR::GetDefaultHeap()) ScriptedSkeletalAnimation();
            animation->pose.assign(2, MakeBoneTransform(0, 1, 0));
            animation->weights.assign(2, 1.0f);
            animation->duration = 2.0f;
            // Overwritten in each pass, so after the loop it points at the animation in
            // containers[1]. A test that scripts motion through it has to stream that container,
            // not containers[0].
            opening = animation;
            container->Add(3000, animation);
        }
        entity = std::make_unique<MapEntity>(nullptr, MapEntity::kKindObject);
        backread = new (ZKKR::GetDefaultHeap()) AnimationBackread();
        animation = new (ZKKR::GetDefaultHeap()) MapMdlAnimationComponent();
        physics = new (ZKKR::GetDefaultHeap()) MapObjPhysicsComponent();
        // The physics is never handed to the animation component directly; both sit on the same
        // entity, and that is how a play reaches the motion type.
        GameEntityComponent* components[] = {backread, animation, physics};
        for (GameEntityComponent* c : components) entity->AddComponent(c);
        ASSERT_TRUE(entity->SetComponents(components, 3));
        ASSERT_TRUE(animation->Initialize());
        animation->SetModelSource(skeleton, pose.get());
    }
    // The entity goes first because its animation component was given the skeleton and pose and
    // may hold a player over a container. The skeleton's reference is given back last, since the
    // pose was initialised from it.
    void TearDown() override {
        entity.reset();
        pose.reset();
        for (auto& container : containers) container.reset();
        skeleton->Unref();
    }

    MdlSkeleton* skeleton = nullptr;
    std::unique_ptr<ModelBonePose> pose;
    std::unique_ptr<ScriptedAnimationContainer> containers[2];
    ScriptedSkeletalAnimation* opening = nullptr;
    std::unique_ptr<MapEntity> entity;
    AnimationBackread* backread = nullptr;
    MapMdlAnimationComponent* animation = nullptr;
    MapObjPhysicsComponent* physics = nullptr;
};

TEST_F(MapAnimationComponentsTest, WithoutAPlayerEveryQueryAnswersItsDefault) {
    EXPECT_EQ(animation->PlayAnimation(3000, false, 0.0f, 0.0f), MapMdlAnimationComponent::kNoAnimation);
    EXPECT_FALSE(animation->StopAnimation(0xC0000001u));
    EXPECT_FALSE(animation->SetAnimationSpeed(0xC0000001u, 2.0f));
    EXPECT_FALSE(animation->ClearAnimationBlend(0xC0000001u));
    EXPECT_FALSE(animation->SetAnimationLoop(0xC0000001u, true));
    // An unknown handle counts as finished, so a caller that waits for an animation to end is not
    // kept waiting for one that never started.
    EXPECT_TRUE(animation->IsAnimationFinished(0xC0000001u));
    EXPECT_EQ(animation->GetAnimationTime(0xC0000001u), 0.0f);
    EXPECT_EQ(animation->GetAnimationProgress(0xC0000001u), 0.0f);
    // Filled with 9 so that the outputs must really be written: left alone they would add up to
    // 27, not 0.
    zk_float32 times[3] = {9, 9, 9};
    animation->GetAnimationTimes(0xC0000001u, &times[0], &times[1], &times[2]);
    EXPECT_EQ(times[0] + times[1] + times[2], 0.0f);
    EXPECT_EQ(animation->GetAnimationLength(3000), 0.0f);
    // Without a model skeleton no player can be built.
    animation->SetModelSource(nullptr, nullptr);
    // A container is present at the level, so the missing skeleton is the one thing that can keep
    // the player from being built; the next test makes the same calls with a skeleton and gets
    // one.
    backread->levels[0] = containers[0].get();
    animation->OnBackreadActivate(backread, 0, 1);
    EXPECT_EQ(animation->GetPlayer(), nullptr);
}

TEST_F(MapAnimationComponentsTest, APlayIsRefusedWhileThePhysicsFallsAndOtherwiseMakesItKeyframed) {
    backread->levels[0] = containers[0].get();
    animation->OnBackreadActivate(backread, 0, 1);
    ASSERT_NE(animation->GetPlayer(), nullptr);
    EXPECT_EQ(animation->GetUpdateGroup(), MapMdlAnimationComponent::kUpdateGroup);
    EXPECT_FLOAT_EQ(animation->GetAnimationLength(3000), 2.0f);
    for (const zk_int32 falling : {2, 3}) {
        physics->SetMotionType(falling);
        // The refusal has no side effect: the motion type is still the one set before the call.
        EXPECT_EQ(animation->PlayAnimation(3000, false, 0.0f, 0.0f), MapMdlAnimationComponent::kNoAnimation);
        EXPECT_EQ(physics->GetMotionType(), falling);
    }
    physics->SetMotionType(0);
    // No animation 77 exists in the container. The failed play must leave the motion type at 0, so
    // the switch to keyframed belongs to a play that succeeds.
    EXPECT_EQ(animation->PlayAnimation(77, false, 0.0f, 0.0f), MapMdlAnimationComponent::kNoAnimation);
    EXPECT_EQ(physics->GetMotionType(), 0);
    // The third argument is a fraction of the animation's length, not seconds: 0.5 of 2.0 seconds
    // gives the time 1.0 checked below. The fourth starts a blend, seen as a fade time above 0.
    const zk_uint32 handle = animation->PlayAnimation(3000, false, 0.5f, 0.4f);
    ASSERT_NE(handle, MapMdlAnimationComponent::kNoAnimation);
    // Blending in until cleared.
    EXPECT_GT(animation->GetPlayer()->FindLayer(handle)->fadeTime, 0.0f);
    EXPECT_TRUE(animation->ClearAnimationBlend(handle));
    // Clearing the blend has to set both values: no fade time left and full weight at once.
    // Dropping just the time would leave the layer at a partial weight.
    EXPECT_EQ(animation->GetPlayer()->FindLayer(handle)->fadeTime, 0.0f);
    EXPECT_FLOAT_EQ(animation->GetPlayer()->FindLayer(handle)->fadeWeight, 1.0f);
    EXPECT_TRUE(animation->SetAnimationLoop(handle, true));
    EXPECT_EQ(animation->GetPlayer()->FindLayer(handle)->control->m_loop, 1);
    EXPECT_EQ(physics->GetMotionType(), 1);
    // Started half-way into its two seconds.
    EXPECT_FLOAT_EQ(animation->GetAnimationTime(handle), 1.0f);
    EXPECT_FALSE(animation->IsAnimationFinished(handle));
    EXPECT_TRUE(animation->SetAnimationSpeed(handle, 2.0f));
    EXPECT_TRUE(animation->StopAnimation(handle));
}

TEST_F(MapAnimationComponentsTest, TheUpdateWritesThePoseOnlyWhenForcedOrTheRootMoves) {
    backread->levels[0] = containers[0].get();
    animation->OnBackreadActivate(backread, 0, 1);
    GameFrameRecord frame;
    frame.frameTime = 0.1f;
    // Nothing plays and nothing is forced, so this step must leave the door bone at 0, although
    // the streamed animation would put it at 1.
    animation->Update(&frame);
    EXPECT_FLOAT_EQ(pose->GetLocalMatrix(1).translation.y, 0.0f);
    EXPECT_FALSE(animation->IsPoseUpdateForced());
    // Passing true as the second argument requests the forced pose update.
    ASSERT_NE(animation->PlayAnimation(3000, true, 0.0f, 0.0f), MapMdlAnimationComponent::kNoAnimation);
    EXPECT_TRUE(animation->IsPoseUpdateForced());
    animation->Update(&frame);
    // The request lasts for one update: the step that writes the pose also clears it.
    EXPECT_FALSE(animation->IsPoseUpdateForced());
    EXPECT_FLOAT_EQ(pose->GetLocalMatrix(1).translation.y, 1.0f);
    // No root motion: the entity stays.
    EXPECT_FLOAT_EQ(entity->GetMatrix().row[3].z, 0.0f);
}

TEST_F(MapAnimationComponentsTest, RootMotionMovesTheEntityAlongItsOwnAxesEachStep) {
    opening->motionDelta = BoneTransform::Identity();
    // The scripted motion is handed out whole on each update and is not scaled by the frame time,
    // so a step of 0.1 seconds still moves 1.5 along local z.
    opening->motionDelta.translation = {0.0f, 0.0f, 1.5f, 0.0f};
    // The opening animation is the last container's.
    backread->levels[0] = containers[1].get();
    animation->OnBackreadActivate(backread, 0, 1);
    // Turned a quarter about up: the object's forward (z) is the world's x.
    Matrix44 start = Matrix44::Identity();
    start.row[0] = Vector4{0.0f, 0.0f, -1.0f, 0.0f};
    // With row vectors, a local move of 1.5 along z becomes 1.5 times this row, which is (1.5, 0,
    // 0) in the world. Added to the start at x 4 it gives 5.5; a move along world axes would leave
    // x at 4 and put 1.5 in z.
    start.row[2] = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    start.row[3] = Vector4{4.0f, 0.0f, 0.0f, 1.0f};
    entity->SetMatrix(start);
    ASSERT_NE(animation->PlayAnimation(3000, true, 0.0f, 0.0f), MapMdlAnimationComponent::kNoAnimation);
    GameFrameRecord frame;
    frame.frameTime = 0.1f;
    animation->Update(&frame);
    EXPECT_FLOAT_EQ(entity->GetMatrix().row[3].x, 5.5f);
    EXPECT_NEAR(entity->GetMatrix().row[3].z, 0.0f, 1e-6f);
    // The translation delta has w 0 and the entity's row has w 1; the sum must keep 1, or the
    // matrix would no longer place points correctly.
    EXPECT_FLOAT_EQ(entity->GetMatrix().row[3].w, 1.0f);
    EXPECT_FLOAT_EQ(entity->GetMatrix().row[2].x, 1.0f);
    // Without a forced update the root change alone moves it on, and an item drop's pack with it.
    MapObjItemDropComponent drop;
    // The drop is a local, while the entity lives until TearDown. It has to come off the entity
    // before the test ends, or the entity would keep a pointer to a destroyed object.
    entity->AddComponent(&drop);
    animation->Update(&frame);
    EXPECT_FALSE(animation->IsPoseUpdateForced());
    // The second step adds the same 1.5 again: 5.5 becomes 7.0, with the force flag already
    // cleared by the first update.
    EXPECT_FLOAT_EQ(entity->GetMatrix().row[3].x, 7.0f);
    EXPECT_FLOAT_EQ(drop.GetPack().GetSpawnMatrix().row[3].x, 7.0f);
    entity->RemoveComponent(&drop, false);
}

TEST_F(MapAnimationComponentsTest, DeactivatingALevelRebuildsFromTheHighestLowerLevelWithAnimation) {
    backread->levels[0] = containers[0].get();
    backread->levels[1] = containers[1].get();
    // Level 1 is activated although IsReady answers false for it: the activation call itself
    // selects the level.
    animation->OnBackreadActivate(backread, 1, 1);
    EXPECT_EQ(animation->GetAnimationResource(), containers[1].get());
    animation->OnBackreadDeactivate(backread, 1, 1);
    // levels[1] still holds its container here, so the search must begin below the level that
    // leaves; otherwise it would pick the departing animation again.
    EXPECT_EQ(animation->GetAnimationResource(), containers[0].get());
    // A player rebuilt from a lower level does not bring the update group back, so a player can
    // exist while the component is in no group.
    EXPECT_EQ(animation->GetUpdateGroup(), -1);
    // Nothing lies below level 0, so player and resource both go, even though levels[0] is still
    // filled in.
    animation->OnBackreadDeactivate(backread, 0, 0);
    EXPECT_EQ(animation->GetPlayer(), nullptr);
    EXPECT_EQ(animation->GetAnimationResource(), nullptr);
}

}  // namespace MapAnimationComponentsTest

namespace MapAnimationComponentsTest {

// Allows or refuses every animation and counts the events it hears.
class Gate : public MapTimeActEventHandler {
public:
    explicit Gate(bool allow) : m_allow(allow) {}
    TimeActTrack* CreateTrack(TimeActPlayerBase*, const TimeActTrackRecord*) override { return nullptr; }
    void DestroyTrack(TimeActTrack*) override {}
    // The record is not looked at, which lets the test pass null for it.
    bool IsEnabled(const TimeActAnimationRecord*) override { return m_allow; }
    void OnEvent(const TimeActAnimationRecord*) override { ++events; }
    zk_int32 events = 0;

private:
    bool m_allow;
};

TEST(MapTimeActEventHandlerList, EveryHandlerHearsOnceAndOneRefusalStopsAnAnimation) {
    MapTimeActEventHandlerList list;
    Gate open(true), shut(false);
    list.Add(&open);
    // Adding the same handler twice, or adding null, leaves the list at one entry.
    list.Add(&open);
    list.Add(nullptr);
    EXPECT_EQ(list.GetHandlers().size(), 1u);
    EXPECT_TRUE(list.IsEnabled(nullptr));
    list.Add(&shut);
    EXPECT_FALSE(list.IsEnabled(nullptr));
    list.OnEvent(nullptr);
    // One event each: open was added twice but hears it once, and shut hears it although it
    // refuses the animation.
    EXPECT_EQ(open.events + shut.events, 2);
    list.Remove(&shut);
    EXPECT_TRUE(list.IsEnabled(nullptr));
    EXPECT_EQ(list.CreateTrack(nullptr, nullptr), nullptr);
}

}  // namespace MapAnimationComponentsTest
