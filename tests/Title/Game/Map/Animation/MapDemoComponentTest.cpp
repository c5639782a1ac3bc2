// A map object's cut-scene animation: the starts that leave no player (no model yet, no scene
// animation, an animation the model cannot play), a started one that poses the model and moves
// the entity by its root motion until it is stopped, and the update group and listener it keeps.
#include "Title/Source/Game/Map/Animation/MapDemoComponent.h"

#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/FlverModelLoader.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationPlayer.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace MapDemoComponentTest {

constexpr zk_int32 kSceneAnimationId = 1000001;

// An object's one level: a model without meshes and none of its own animations.
class ObjectBackread : public MapBackreadComponent {
public:
    const void* GetModelResource(zk_int32 level) const override { return level <= 0 ? model : nullptr; }
    void SetWantedLevel(zk_int32 request) override { (void)request; }
    bool IsReady(zk_int32 level) const override { return level <= 0; }
    bool IsSettled() const override { return true; }
    AppFlverModelData* model = nullptr;
};

class MapDemoComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZKTest::FlverDescription description;
        ZKTest::FlverBoneDesc root;
        root.name = u"Root";
        ZKTest::FlverBoneDesc lid;
        lid.name = u"Lid";
        lid.parent = 0;
        description.bones = {root, lid};
        modelData = loader.Load(description, "o1000");
        ASSERT_NE(modelData, nullptr);
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        scene = new (heap) ScriptedSkeletalAnimation();
        scene->AddRef();
        scene->pose.assign(2, MakeBoneTransform(0, 1, 0));
        scene->weights.assign(2, 1.0f);
        scene->duration = 2.0f;
        entity = std::make_unique<MapEntity>(heap, MapEntity::kKindObject);
        backread = new (heap) ObjectBackread();
        backread->model = modelData;
        model = new (heap) MapModelComponent();
        demo = new (heap) MapDemoComponent();
        GameEntityComponent* components[] = {backread, model, demo};
        for (GameEntityComponent* c : components) entity->AddComponent(c);
        ASSERT_TRUE(entity->Initialize(nullptr, MsbPartEntry(), MsbModelEntry()));
        ASSERT_TRUE(entity->SetComponents(components, 3));
        ASSERT_TRUE(model->Initialize());
        ASSERT_TRUE(demo->Initialize());
    }
    void TearDown() override {
        entity.reset();
        if (scene != nullptr) scene->Unref();
    }
    void StreamIn() {
        backread->NotifyActivate(0, 1);
        ASSERT_NE(model->GetModel(), nullptr);
    }
    void Step(zk_float32 seconds) {
        GameFrameRecord frame;
        frame.frameTime = seconds;
        demo->Update(&frame);
    }
    void ExpectNoPlayer() const {
        EXPECT_EQ(demo->GetPlayer(), nullptr);
        EXPECT_EQ(demo->GetPlayHandle(), MapDemoComponent::kNoAnimation);
    }

    ZKTest::FlverModelLoader loader;
    AppFlverModelData* modelData = nullptr;
    ScriptedSkeletalAnimation* scene = nullptr;
    std::unique_ptr<MapEntity> entity;
    ObjectBackread* backread = nullptr;
    MapModelComponent* model = nullptr;
    MapDemoComponent* demo = nullptr;
};

TEST_F(MapDemoComponentTest, AStartThatCannotPlayLeavesNoPlayer) {
    // The object's model is not loaded yet.
    EXPECT_FALSE(demo->StartDemoAnimation(kSceneAnimationId, scene, 0.0f));
    ExpectNoPlayer();
    StreamIn();
    // No animation from the scene.
    EXPECT_FALSE(demo->StartDemoAnimation(kSceneAnimationId, nullptr, 0.0f));
    ExpectNoPlayer();
    // An animation that cannot be sampled on the model, after one that played: the old one goes.
    ASSERT_TRUE(demo->StartDemoAnimation(kSceneAnimationId, scene, 0.0f));
    ScriptedSkeletalAnimation* broken = new (ZKKR::GetDefaultHeap()) ScriptedSkeletalAnimation();
    broken->AddRef();
    broken->failCreate = true;
    EXPECT_FALSE(demo->StartDemoAnimation(kSceneAnimationId, broken, 0.0f));
    ExpectNoPlayer();
    broken->Unref();
    // Once the model is gone again nothing plays either.
    backread->NotifyDeactivate(0, 1);
    ASSERT_EQ(model->GetModel(), nullptr);
    EXPECT_FALSE(demo->StartDemoAnimation(kSceneAnimationId, scene, 0.0f));
    ExpectNoPlayer();
}

TEST_F(MapDemoComponentTest, AStartedAnimationPosesTheModelAndItsRootMotionMovesTheEntityUntilStopped) {
    StreamIn();
    scene->motionDelta = BoneTransform::Identity();
    scene->motionDelta.translation = {0.0f, 0.0f, 1.5f, 0.0f};
    // Turned a quarter about up: the object's forward (z) is the world's x.
    Matrix44 start = Matrix44::Identity();
    start.row[0] = Vector4{0.0f, 0.0f, -1.0f, 0.0f};
    start.row[2] = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    start.row[3] = Vector4{4.0f, 0.0f, 0.0f, 1.0f};
    entity->SetMatrix(start);

    ASSERT_TRUE(demo->StartDemoAnimation(kSceneAnimationId, scene, 0.5f));
    MdlAnimationPlayer* player = demo->GetPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(demo->GetPlayHandle(), MapDemoComponent::kNoAnimation);
    EXPECT_FLOAT_EQ(player->GetTime(demo->GetPlayHandle()), 0.5f);
    const MdlAnimationPlayer::Layer* layer = player->FindLayer(demo->GetPlayHandle());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->animationId, kSceneAnimationId);
    EXPECT_EQ(layer->control->m_loop, 0);

    Step(0.1f);
    EXPECT_FLOAT_EQ(player->GetTime(demo->GetPlayHandle()), 0.6f);
    EXPECT_FLOAT_EQ(model->GetModel()->GetPose().GetLocalMatrix(1).translation.y, 1.0f);
    EXPECT_NE(model->GetFlags() & MapModelComponent::kFlagPushMatrix, 0);
    EXPECT_FLOAT_EQ(entity->GetMatrix().row[3].x, 5.5f);
    EXPECT_NEAR(entity->GetMatrix().row[3].z, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(entity->GetMatrix().row[3].w, 1.0f);
    EXPECT_FLOAT_EQ(entity->GetMatrix().row[2].x, 1.0f);
    Step(0.1f);
    EXPECT_FLOAT_EQ(entity->GetMatrix().row[3].x, 7.0f);

    // Stopped, the object stays where the animation left it.
    demo->StopDemoAnimation();
    ExpectNoPlayer();
    Step(0.1f);
    EXPECT_FLOAT_EQ(entity->GetMatrix().row[3].x, 7.0f);
}

TEST_F(MapDemoComponentTest, ItStepsInGroupSixWhileStreamedAndLetsTheAnimationGoWhenFinalized) {
    EXPECT_EQ(demo->GetUpdateGroup(), -1);
    EXPECT_TRUE(backread->HasListener(demo));
    StreamIn();
    EXPECT_EQ(demo->GetUpdateGroup(), MapDemoComponent::kUpdateGroup);
    // A refresh of the level's resources keeps it there.
    backread->NotifyDeactivate(0, 0);
    EXPECT_EQ(demo->GetUpdateGroup(), MapDemoComponent::kUpdateGroup);
    backread->NotifyActivate(0, 0);
    backread->NotifyDeactivate(0, 1);
    EXPECT_EQ(demo->GetUpdateGroup(), -1);
    StreamIn();
    ASSERT_TRUE(demo->StartDemoAnimation(kSceneAnimationId, scene, 0.0f));
    demo->OnDetach();
    EXPECT_EQ(demo->GetUpdateGroup(), -1);
    demo->Finalize();
    ExpectNoPlayer();
    EXPECT_FALSE(backread->HasListener(demo));
}

}  // namespace MapDemoComponentTest
