// The map model component over model data loaded through the recording device: it follows the
// entity's levels (built on activation, rebuilt from the next lower level on deactivation), keeps
// the "sync_" bone's pose across a variant rebuild, registers for drawing only with a valid box
// while visible, and answers draw parameters; the atlas texture names and overrides.
#include "Title/Source/Game/Map/Model/MapModelComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/GiFileWriter.h"
#include "Fixtures/PXModelBodyFixture.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Framework/Source/Draw/Context/SamplerStateTable.h"
#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Title/Source/Game/Map/Environment/GIEngineData.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/Environment/MapCubeEnvUpdateComponent.h"
#include "Title/Source/Game/Map/Model/MapModelPointCloudReceiveCtrl.h"
#include "Title/Source/Game/Map/Model/MapModelComponentAtlas.h"
#include "Title/Source/Game/Map/Model/MapModelRumbleCtrl.h"
#include "Title/Source/Game/Map/Wind/MapModelWindReactor.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Object/MapObjReactionCommon.h"
#include "Title/Source/Game/Map/Object/MapSfxSlotComponent.h"
#include "Title/Source/Game/Map/Object/MapSnapDataRecord.h"
#include "Title/Source/Game/Map/Model/MapTextureResolutionManager.h"
#include "Title/Source/Game/Map/Animation/MapTimeActServices.h"
#include "Title/Source/Game/Map/Animation/MapTimeActTracks.h"
#include "Title/Source/Game/Map/Wind/WindReactorFunctions.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelInstanceParam.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Physics/Body/PXModelRigidBody.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationPlayer.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace MapModelComponentTest {

// Levels whose model data the test chooses (null: the level has none).
class LevelBackread : public MapBackreadComponent {
public:
    // The bounds check lets the component ask for any level; outside 0 to 2 the answer is the same
    // null as for a level without data.
    const void* GetModelResource(zk_int32 level) const override {
        return level >= 0 && level < 3 ? models[level] : nullptr;
    }
    void SetWantedLevel(zk_int32 request) override { (void)request; }
    // Just level 0 counts as ready, so it is the level a rebuild can fall back to.
    bool IsReady(zk_int32 level) const override { return level == 0; }
    bool IsSettled() const override { return true; }

    // Borrowed from the fixture's model list, which must outlive the entity that builds from them.
    AppFlverModelData* models[3] = {nullptr, nullptr, nullptr};
};

// Levels of a map object: model data, physics data and an animation container each.
class ObjectLevelBackread : public LevelBackread {
public:
    // The interface passes an untyped pointer, so the cast to the base class comes first: the
    // receiver turns it back into that base, and a derived object's address need not equal its
    // base's address.
    const void* GetHitResource(zk_int32 level) const override {
        return level >= 0 && level < 3 ? static_cast<const PXModelPhysicsSource*>(physics[level]) : nullptr;
    }
    // Converted to the container base before the type is lost, for the same reason as the physics
    // data.
    const void* GetAnimationResource(zk_int32 level) const override {
        return level >= 0 && level < 3 ? static_cast<MdlSkeletalAnimationContainer*>(animations[level]) : nullptr;
    }
    // Owned by the test that sets them; they have to live until the entity is gone or has let go
    // of its bodies and player.
    const PXModelBodyFixture::PhysicsData* physics[3] = {nullptr, nullptr, nullptr};
    ScriptedAnimationContainer* animations[3] = {nullptr, nullptr, nullptr};
};

class MapModelComponentTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        factory = std::make_unique<ZKTest::FakeFlverResourceFactory>();
    }
    // Teardown runs against the direction of use: the entity and its model instances go first,
    // then the model data they were built from, then the factory, and the graphics device last.
    // Releasing the data earlier would leave live instances pointing at it.
    void TearDown() override {
        entity.reset();
        for (auto& m : models) m->Release();
        models.clear();
        factory.reset();
        GraphicsDeviceTest::TearDown();
    }
    // Packs the described model into a binder under the name o1000 and loads it by that same name.
    // The result is null when loading fails, so callers assert on it. The data stays in the
    // fixture's list either way, which is how TearDown can release each one.
    AppFlverModelData* Load(const ZKTest::FlverDescription& description) {
        ZKTest::Binder4Writer w;
        w.AddEntry("N:\\model\\o1000.flv", ZKTest::WriteFlver(description));
        // Kept in the fixture, not in a local, so the file's bytes stay alive after the load for
        // as long as the model data.
        binders.push_back(w.Build());
        models.push_back(std::make_unique<AppFlverModelData>(nullptr));
        const auto& bytes = binders.back().bytes;
        if (!models.back()->Load(u"o1000", factory.get(), bytes.data(), bytes.size())) return nullptr;
        return models.back().get();
    }
    // Renames only bone 1 of the standard model; that name alone decides whether a sync record is
    // made.
    static ZKTest::FlverDescription WithSecondBone(const char16_t* name) {
        ZKTest::FlverDescription d = ZKTest::MakeRichFlver();
        d.bones[1].name = name;
        return d;
    }
    // An entity of the kind with the two components, handed over as the entity factory does.
    void MakeEntity(zk_uint8 kind) {
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        // A second call within a test destroys the previous entity, and the two raw pointers below
        // then refer to the new components. Level data has to be set again after it, because the
        // new level component starts with null models.
        entity = std::make_unique<MapEntity>(heap, kind);
        backread = new (heap) LevelBackread();
        model = new (heap) MapModelComponent();
        // The levels go in ahead of the model, whose Initialize at the end has to find them to
        // register as a listener.
        entity->AddComponent(backread);
        entity->AddComponent(model);
        ASSERT_TRUE(entity->Initialize(nullptr, MsbPartEntry(), MsbModelEntry()));
        GameEntityComponent* components[] = {backread, model};
        ASSERT_TRUE(entity->SetComponents(components, 2));
        ASSERT_TRUE(model->Initialize());
    }
    // Runs one frame of 1/30 s through UpdateModel only; the component's separate Update, which
    // drives the rumble, is not called.
    void Step() {
        GameFrameRecord frame;
        frame.frameTime = 1.0f / 30.0f;
        model->UpdateModel(&frame);
    }

    std::unique_ptr<ZKTest::FakeFlverResourceFactory> factory;
    // The loaded model files, one for each call of Load, in the same order as the models.
    std::vector<ZKTest::Binder4File> binders;
    std::vector<std::unique_ptr<AppFlverModelData>> models;
    std::unique_ptr<MapEntity> entity;
    // Both are handed to the entity and go with it, so neither may be used after entity.reset().
    LevelBackread* backread = nullptr;
    MapModelComponent* model = nullptr;
};

TEST_F(MapModelComponentTest, FollowsTheLevelsAndFallsBackToTheNextLowerOne) {
    AppFlverModelData* low = Load(ZKTest::MakeRichFlver());
    AppFlverModelData* high = Load(ZKTest::MakeRichFlver());
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    MakeEntity(MapEntity::kKindMapPiece);
    ASSERT_TRUE(backread->HasListener(model));
    // The models are set after initialisation because they are only looked up when a level event
    // arrives.
    backread->models[0] = low;
    backread->models[1] = high;

    // The second argument is the streaming flag: 1 for real streaming, which also moves the proxy,
    // 0 for a refresh in place.
    backread->NotifyActivate(0, 1);
    ASSERT_NE(model->GetModel(), nullptr);
    EXPECT_EQ(model->GetModelData(), low);
    EXPECT_EQ(entity->GetModel(), model->GetModel());
    EXPECT_NE(model->GetFlags() & MapModelComponent::kFlagProxyAttached, 0);
    EXPECT_EQ(model->GetProxy().GetOwner(), entity.get());
    EXPECT_EQ(model->GetUpdateGroup(), MapModelComponent::kStreamedTaskSlot);

    // Level 0 is still active here; the newly activated higher level simply takes over.
    backread->NotifyActivate(1, 1);
    EXPECT_EQ(model->GetModelData(), high);

    // Deactivating level 1 with level 0 loaded rebuilds the level-0 model.
    backread->NotifyDeactivate(1, 1);
    ASSERT_NE(model->GetModel(), nullptr);
    // The same data as before level 1 came. The rebuild leaves the proxy detached, without an
    // owner and in no update group, so a built model does not imply an attached proxy.
    EXPECT_EQ(model->GetModelData(), low);
    EXPECT_EQ(model->GetFlags() & MapModelComponent::kFlagProxyAttached, 0);
    EXPECT_EQ(model->GetProxy().GetOwner(), nullptr);
    EXPECT_EQ(model->GetUpdateGroup(), -1);

    // Deactivating level 0 leaves none.
    backread->NotifyDeactivate(0, 1);
    // No lower level remains, so the component, its data pointer and the entity's own model
    // pointer all have to be cleared together; a leftover in the entity would point at a freed
    // model.
    EXPECT_EQ(model->GetModel(), nullptr);
    EXPECT_EQ(model->GetModelData(), nullptr);
    EXPECT_EQ(entity->GetModel(), nullptr);

    // A level without model data builds nothing but still streams the proxy in.
    backread->models[2] = nullptr;
    backread->NotifyActivate(2, 1);
    EXPECT_EQ(model->GetModel(), nullptr);
    EXPECT_NE(model->GetFlags() & MapModelComponent::kFlagProxyAttached, 0);
    // The entity's teardown leaves the levels, so the proxy goes before the components.
    entity.reset();
}

// A model with a wind-reactive material gets a wind reactor whose block its first instance
// parameters carry; it goes with the model, and a model without such a material gets none.
TEST_F(MapModelComponentTest, OnlyAModelWithWindMaterialsGetsAWindReactor) {
    AppFlverModelData* still = Load(ZKTest::MakeRichFlver());
    // The hook runs for each material while a model loads, so it is set only around the second
    // load. The first model, loaded before it, keeps its materials without the wind flag and
    // serves as the counter-example.
    factory->prepareMaterial = [](ZKTest::FakeFlverMaterial& material, const Flver::FlverMaterialDesc&) {
        material.flags[kWindReactiveMaterialFlag] = 1;
    };
    AppFlverModelData* windy = Load(ZKTest::MakeRichFlver());
    // Cleared at once so that no later load picks up the wind flag.
    factory->prepareMaterial = nullptr;
    ASSERT_NE(still, nullptr);
    ASSERT_NE(windy, nullptr);
    MakeEntity(MapEntity::kKindObject);
    backread->models[0] = still;
    backread->models[1] = windy;
    backread->NotifyActivate(0, 1);
    ASSERT_NE(model->GetModel(), nullptr);
    EXPECT_EQ(model->GetWindReactor(), nullptr);
    // Switching to level 1 replaces the model, and the reactor is made along with the new one.
    backread->NotifyActivate(1, 1);
    MapModelWindReactor* reactor = model->GetWindReactor();
    ASSERT_NE(reactor, nullptr);
    EXPECT_EQ(reactor->GetOwner(), model);
    AppFlverModelInstanceParam* parameters = model->GetModel()->GetInstanceParam(0);
    ASSERT_NE(parameters, nullptr);
    // Compared by address: the parameters refer to the reactor's own block, so values it writes
    // later are seen without another copy. It also means the block must not outlive the reactor's
    // model.
    EXPECT_EQ(parameters->GetWindBlock(), &reactor->GetWindBlock());
    EXPECT_EQ(reactor->GetBlockSlot(), entity->GetBlockSlot());
    EXPECT_EQ(reactor->GetCollisionKey(), 0xFFFF) << "no physics world, no part below";
    // This falls back to level 0, whose model has no wind material, so the reactor has to vanish
    // although a model is still there.
    backread->NotifyDeactivate(1, 1);
    EXPECT_EQ(model->GetWindReactor(), nullptr);
    entity.reset();
}

// The model hands its skeleton and pose to the object's physics and animation, which follow it on
// the same level event in the factory's order, so a built object with physics data gets bodies and
// a player; a model rebuilt from another level keeps bodies made for the old skeleton off its pose.
TEST_F(MapModelComponentTest, AnObjectsModelGivesItsPhysicsBodiesAndItsAnimationAPlayer) {
    // The same description loaded twice gives two separate model data objects, so bodies made for
    // one can be told from a pose that belongs to the other.
    AppFlverModelData* low = Load(ZKTest::MakeRichFlver());
    AppFlverModelData* high = Load(ZKTest::MakeRichFlver());
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    // One body for each of two named bones, which is where the body count of 2 below comes from.
    PXModelBodyFixture::PhysicsData bodies;
    bodies.Add("Root", 0, 0.0f);
    bodies.Add("Spine", 0, 0.0f);
    ScriptedAnimationContainer container(ZKKR::GetDefaultHeap());
    auto* opening = new (ZKKR::GetDefaultHeap()) ScriptedSkeletalAnimation();
    // Both bones hold one constant transform with y = 1 at full weight, so the result does not
    // depend on the time sampled within the 2 s.
    opening->pose.assign(2, MakeBoneTransform(0, 1, 0));
    opening->weights.assign(2, 1.0f);
    opening->duration = 2.0f;
    container.Add(3000, opening);

    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    entity = std::make_unique<MapEntity>(heap, MapEntity::kKindObject);
    // This test builds its own entity in place of MakeEntity, so the fixture's backread pointer
    // stays null and the levels must be reached through this local.
    auto* levels = new (heap) ObjectLevelBackread();
    model = new (heap) MapModelComponent();
    auto* animation = new (heap) MapMdlAnimationComponent();
    auto* physics = new (heap) MapObjPhysicsComponent();
    // The model stands before animation and physics because listeners are served in order: it has
    // to build its skeleton and pose before the other two handle the same event and ask for them.
    GameEntityComponent* components[] = {levels, model, animation, physics};
    for (GameEntityComponent* c : components) entity->AddComponent(c);
    ASSERT_TRUE(entity->Initialize(nullptr, MsbPartEntry(), MsbModelEntry()));
    ASSERT_TRUE(entity->SetComponents(components, 4));
    // Initialised in that same order, which fixes the order in which they register with the
    // levels.
    for (GameEntityComponent* c : {static_cast<GameEntityComponent*>(model), static_cast<GameEntityComponent*>(animation),
                                   static_cast<GameEntityComponent*>(physics)})
        ASSERT_TRUE(static_cast<MapEntityComponent*>(c)->Initialize());
    levels->models[0] = low;
    levels->physics[0] = &bodies;
    levels->animations[0] = &container;

    levels->NotifyActivate(0, 1);
    ASSERT_NE(model->GetModel(), nullptr);
    // No material of the object's model takes a cube-environment light map: nothing to settle.
    EXPECT_EQ(model->GetFlags() & MapModelComponent::kFlagCubeEnvLightMap, 0);
    EXPECT_NE(model->GetFlags() & MapModelComponent::kFlagLightMapSettled, 0);
    ASSERT_NE(physics->GetBody(), nullptr);
    EXPECT_EQ(physics->GetBody()->GetBodyCount(), 2);
    ASSERT_NE(animation->GetPlayer(), nullptr);
    // The id is the one the animation was added to the container under; an id that cannot be
    // played would answer kNoAnimation.
    EXPECT_NE(animation->PlayAnimation(3000, false, 0.0f, 0.0f), MapMdlAnimationComponent::kNoAnimation);
    EXPECT_EQ(physics->GetMotionType(), MapObjPhysicsComponent::kKeyframed);
    // True means the bodies match the model's current skeleton, so their pose may be synchronised.
    EXPECT_TRUE(physics->SyncBodyToEntity());
    // The played pose lands in the model's pose, and the model pushes the matrix again.
    GameFrameRecord frame;
    // Half a second into the 2 s animation, well short of its end.
    frame.frameTime = 0.5f;
    animation->Update(&frame);
    EXPECT_FLOAT_EQ(model->GetModel()->GetPose().GetLocalMatrix(1).translation.y, 1.0f);
    // Playing a pose raises the push flag again, so the next model update takes the matrix once
    // more.
    EXPECT_NE(model->GetFlags() & MapModelComponent::kFlagPushMatrix, 0);

    // Level 1 brings another model but no physics data: the bodies stay, made for level 0's
    // skeleton, and keep off the new pose.
    levels->models[1] = high;
    levels->NotifyActivate(1, 1);
    // The bodies survive the change to level 1, but the next check shows they are not used: they
    // were laid out for another skeleton than the model now has.
    ASSERT_NE(physics->GetBody(), nullptr);
    EXPECT_FALSE(physics->SyncBodyToEntity());
    // Back on level 0 the model is rebuilt from the data the bodies were made for, so
    // synchronising works again without new bodies.
    levels->NotifyDeactivate(1, 1);
    EXPECT_TRUE(physics->SyncBodyToEntity());

    // With the last level gone nothing is left to stand on.
    levels->NotifyDeactivate(0, 1);
    EXPECT_EQ(model->GetModel(), nullptr);
    EXPECT_EQ(physics->GetBody(), nullptr);
    EXPECT_EQ(animation->GetPlayer(), nullptr);
    EXPECT_FALSE(physics->SyncBodyToEntity());
    // The physics data and the animation container are locals of this test, while the entity is a
    // fixture member that would otherwise live until TearDown. It has to go first, or it would
    // hold pointers to destroyed objects.
    entity.reset();
}

TEST_F(MapModelComponentTest, SyncRecordOnlyForObjectsWithASyncBoneAndItCarriesThePoseAcrossARefresh) {
    AppFlverModelData* plain = Load(ZKTest::MakeRichFlver());
    // The upper-case name still counts as a "sync_" bone, so the prefix is matched without regard
    // to case.
    AppFlverModelData* synced = Load(WithSecondBone(u"SYNC_lid"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(synced, nullptr);

    MakeEntity(MapEntity::kKindObject);
    backread->models[0] = plain;
    backread->NotifyActivate(0, 1);
    ASSERT_NE(model->GetModel(), nullptr);
    EXPECT_FALSE(model->HasSyncBoneRecord());
    // Real streaming, so the next activation starts from nothing and cannot inherit anything from
    // the plain model.
    backread->NotifyDeactivate(0, 1);

    backread->models[0] = synced;
    backread->NotifyActivate(0, 1);
    ASSERT_TRUE(model->HasSyncBoneRecord());

    BoneTransform moved = BoneTransform::Identity();
    // Three different values, so a pose that was reset, or copied with its axes mixed up, would
    // not match.
    moved.translation = Vector4{4.0f, 5.0f, 6.0f, 1.0f};
    ModelBonePose& pose = model->GetModel()->GetPose();
    ASSERT_GT(pose.GetBoneCount(), 1u);
    pose.SetModel(1, moved, true);

    // A variant refresh (streaming 0) keeps the record and gives the new model the saved pose.
    backread->NotifyDeactivate(0, 0);
    backread->NotifyActivate(0, 0);
    ASSERT_NE(model->GetModel(), nullptr);
    ASSERT_TRUE(model->HasSyncBoneRecord());
    // Read from the new model's pose; the reference taken from the old model is no longer valid at
    // this point.
    const BoneTransform& carried = model->GetModel()->GetPose().GetWorldMatrix(1);
    EXPECT_FLOAT_EQ(carried.translation.x, 4.0f);
    EXPECT_FLOAT_EQ(carried.translation.z, 6.0f);

    // Real streaming frees the record.
    backread->NotifyDeactivate(0, 1);
    // Dropping the record here keeps an object that streams in later from starting with a stale
    // pose.
    EXPECT_FALSE(model->HasSyncBoneRecord());

    // A map piece never keeps one.
    MakeEntity(MapEntity::kKindMapPiece);
    // The new level component starts empty, so the model is set again. The bone name is the same
    // as before; only the entity's kind differs.
    backread->models[0] = synced;
    backread->NotifyActivate(0, 1);
    EXPECT_NE(model->GetModel(), nullptr);
    EXPECT_FALSE(model->HasSyncBoneRecord());
}

TEST_F(MapModelComponentTest, RegistersForDrawingOnlyVisibleAndWithAValidBox) {
    // The x range runs from 2 down to -2 on every bone, which makes the box of the whole model
    // invalid although y and z are fine.
    ZKTest::FlverDescription inverted = ZKTest::MakeRichFlver();
    for (ZKTest::FlverBoneDesc& bone : inverted.bones) {
        bone.boxMin[0] = 2.0f;
        bone.boxMax[0] = -2.0f;
    }
    AppFlverModelData* good = Load(ZKTest::MakeRichFlver());
    AppFlverModelData* bad = Load(inverted);
    ASSERT_NE(good, nullptr);
    ASSERT_NE(bad, nullptr);

    MakeEntity(MapEntity::kKindMapPiece);
    backread->models[0] = good;
    backread->NotifyActivate(0, 1);
    // Building the model does not register it; that is left to the update, once the bounds are
    // known.
    EXPECT_EQ(model->GetDrawList(), MapModelComponent::kNotRegistered);
    Step();  // pushes the matrix and takes the bounds
    EXPECT_EQ(model->GetFlags() & MapModelComponent::kFlagPushMatrix, 0);
    // A second step is needed because the first only takes the bounds; registration sees a valid
    // box from this frame on.
    Step();
    EXPECT_EQ(model->GetDrawList(), 0);

    // The flag alone changes nothing in the draw list; the next update applies it, in both
    // directions.
    model->SetVisible(false);
    Step();
    EXPECT_EQ(model->GetDrawList(), MapModelComponent::kNotRegistered);
    model->SetVisible(true);
    Step();
    EXPECT_EQ(model->GetDrawList(), 0);

    backread->NotifyDeactivate(0, 1);
    // Checked without a step in between: the entry must leave the draw list together with the
    // model, as it would otherwise be drawn after its release.
    EXPECT_EQ(model->GetDrawList(), MapModelComponent::kNotRegistered);
    backread->models[0] = bad;
    backread->NotifyActivate(0, 1);
    ASSERT_NE(model->GetModel(), nullptr);
    // One step more than the good model needed, so a merely delayed registration would show up as
    // well.
    for (zk_int32 i = 0; i < 3; ++i) Step();
    EXPECT_EQ(model->GetDrawList(), MapModelComponent::kNotRegistered);
}

TEST_F(MapModelComponentTest, AnObjectsCentreIsItsModelBoxCentreOnceThereIsOneElseItsPlacement) {
    // A box off the model's origin, so its centre is not the placement.
    ZKTest::FlverDescription offset = ZKTest::MakeRichFlver();
    for (ZKTest::FlverBoneDesc& bone : offset.bones) {
        // The centre of this box is (2, 4, 6), different on each axis and away from the origin.
        const float low[3] = {1.0f, 2.0f, 3.0f}, high[3] = {3.0f, 6.0f, 9.0f};
        std::copy(low, low + 3, bone.boxMin);
        std::copy(high, high + 3, bone.boxMax);
    }
    AppFlverModelData* data = Load(offset);
    ASSERT_NE(data, nullptr);
    MakeEntity(MapEntity::kKindObject);
    Matrix44 placed = Matrix44::Identity();
    // A pure translation, so a centre in the world is simply the placement plus the centre in the
    // model's own space.
    placed.row[3] = {10.0f, 20.0f, 30.0f, 1.0f};
    entity->SetMatrix(placed);
    MapObjReactionCommon common;
    common.entity = entity.get();
    Vector4 centre = common.GetObjectCenter();
    EXPECT_EQ(centre.x, 10.0f) << "no model yet";
    EXPECT_EQ(centre.y, 20.0f);
    EXPECT_EQ(centre.w, 1.0f);

    backread->models[0] = data;
    backread->NotifyActivate(0, 1);
    // The first update pushes the entity's matrix to the model, so the centre is asked for only
    // after it.
    Step();
    ASSERT_NE(model->GetModel(), nullptr);
    const AppModelBox& box = model->GetModel()->GetLocalBox();
    ASSERT_FALSE(box.IsEmpty());
    // Guards the test itself: the box centre must lie more than 0.5 above the origin, or the
    // placement alone could pass for the right answer.
    ASSERT_GT(box.minimum.y + box.maximum.y, 1.0f);
    centre = common.GetObjectCenter();
    // Expected values come from the model's own box, not from the (2, 4, 6) above, because the
    // bones' transforms may shift the box.
    EXPECT_NEAR(centre.x, 10.0f + (box.minimum.x + box.maximum.x) * 0.5f, 1e-4f);
    EXPECT_NEAR(centre.y, 20.0f + (box.minimum.y + box.maximum.y) * 0.5f, 1e-4f);
    EXPECT_NEAR(centre.z, 30.0f + (box.minimum.z + box.maximum.z) * 0.5f, 1e-4f);
    EXPECT_EQ(centre.w, 1.0f);
}

TEST_F(MapModelComponentTest, DrawParametersDrawMaskAndDummyQueriesWithAndWithoutAModel) {
    MakeEntity(MapEntity::kKindMapPiece);
    zk_uint32 params[4] = {1, 2, 3, 4};
    // The array starts with other values, so all four words must really be written; without a
    // model the answer is all bits set.
    model->GetDrawParams(params);
    for (zk_uint32 p : params) EXPECT_EQ(p, 0xFFFFFFFFu);
    DummyPolyMatrixQuery query;
    model->FindDummyPoly(&query, 100);
    EXPECT_TRUE(query.IsEmpty());

    AppFlverModelData* data = Load(ZKTest::MakeRichFlver());
    ASSERT_NE(data, nullptr);
    backread->models[0] = data;
    // Set while there is no model: the entity keeps the mask, and the model receives it when it is
    // built.
    entity->SetDrawMask(MapGroupMask{{8, 0, 0, 0}});
    backread->NotifyActivate(0, 1);
    ASSERT_NE(model->GetModel(), nullptr);
    EXPECT_EQ(model->GetModel()->GetDrawGroups(), (MapGroupMask{{8, 0, 0, 0}}));
    // With a model present the mask is passed on at once, without a step or a rebuild.
    entity->SetDrawMask(MapGroupMask{{0, 16, 0, 0}});
    EXPECT_EQ(model->GetModel()->GetDrawGroups(), (MapGroupMask{{0, 16, 0, 0}}));

    // All four words have 0xFF as their top byte, and the switch stays off whatever the lower 24
    // bits hold.
    const zk_uint32 unset[4] = {0xFF000000u, 0xFFFFFFFFu, 0xFF123456u, 0xFF000001u};
    model->SetDrawParams(unset);
    EXPECT_FALSE(model->GetDrawParamSwitch());
    // A single word with another top byte, 0x7F in the last one, is enough to turn the switch on.
    const zk_uint32 set[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x7F000000u};
    model->SetDrawParams(set);
    EXPECT_TRUE(model->GetDrawParamSwitch());
    model->GetDrawParams(params);
    EXPECT_EQ(params[3], 0x7F000000u);

    // Dummy polygons are placed at the entity's matrix, and the effect slots find them there.
    ZKTest::FlverDescription withDummy = ZKTest::MakeRichFlver();
    ZKTest::FlverDummyDesc dummy;
    dummy.position[0] = 1.0f;
    // The first dummy polygon of id 120, at x = 1; the target points are measured from it.
    dummy.referenceId = 120;
    withDummy.dummies.push_back(dummy);
    // Five further dummy polygons of id 120 (one more than the target points hold) and a lone one
    // of id 130.
    for (int i = 2; i <= 6; ++i) {
        // Copies of the first moved to (i, 10 * i), so each has a distinct offset and a wrong
        // order would be noticed.
        ZKTest::FlverDummyDesc further = dummy;
        further.position[0] = static_cast<float>(i);
        further.position[1] = static_cast<float>(10 * i);
        withDummy.dummies.push_back(further);
    }
    ZKTest::FlverDummyDesc lone = dummy;
    // It shares the position of the first and differs only by id, so it must not be counted among
    // the points of 120.
    lone.referenceId = 130;
    withDummy.dummies.push_back(lone);
    AppFlverModelData* dummyData = Load(withDummy);
    ASSERT_NE(dummyData, nullptr);
    Matrix44 matrix = Matrix44::Identity();
    matrix.row[3] = Vector4{10.0f, 0.0f, 0.0f, 1.0f};
    entity->SetMatrix(matrix);
    // Swapping the pointer changes nothing on its own. The level has to be deactivated and
    // activated again before the model is built from the new data.
    backread->models[0] = dummyData;
    backread->NotifyDeactivate(0, 1);
    backread->NotifyActivate(0, 1);
    model->FindDummyPoly(&query, 120);
    ASSERT_FALSE(query.IsEmpty());
    // The entity's x of 10 plus the first polygon's x of 1. The later polygons with the same id
    // would give 12 to 16.
    EXPECT_FLOAT_EQ(query.GetPosition().x, 11.0f);
    // The query still holds the result for 120, so an id that is not found must empty it; leaving
    // it untouched would return the old polygon.
    model->FindDummyPoly(&query, 121);
    EXPECT_TRUE(query.IsEmpty());
    MapSfxSlotCtrl slots(nullptr);
    ASSERT_TRUE(slots.Bind(model));
    PosQuat placement;
    SfxSlotTargetPoints targets;
    slots.GetSlotPlacement(&placement, 120, &targets);
    EXPECT_FLOAT_EQ(placement.position.x, 11.0f);
    // The target points: the offsets of the next four from the first, in the model's order.
    ASSERT_EQ(targets.count, 4);
    // The first lies at (1, 0), the next at (2, 20), so point 0 is (1, 20); point 3 is (5, 50)
    // less the first, (4, 50). The sixth polygon is dropped. As differences of two positions the
    // points have w = 0, and the entity's translation cancels out.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(targets.points[i].x, static_cast<float>(i + 1)) << i;
        EXPECT_FLOAT_EQ(targets.points[i].y, static_cast<float>(10 * (i + 2))) << i;
        EXPECT_FLOAT_EQ(targets.points[i].z, 0.0f) << i;
        EXPECT_FLOAT_EQ(targets.points[i].w, 0.0f) << i;
    }
    // A lone dummy polygon, the pseudo ids and an id without dummy polygons give none, whatever
    // the record held.
    for (zk_int32 id : {130, MapSfxSlotCtrl::kObjectMatrix, MapSfxSlotCtrl::kModelCentre, 121}) {
        // A false count and point are planted first, so the call has to clear the record and not
        // just skip it.
        targets.count = 3;
        targets.points[0] = Vector4{7.0f, 7.0f, 7.0f, 7.0f};
        slots.GetSlotPlacement(&placement, id, &targets);
        EXPECT_EQ(targets.count, 0) << id;
        EXPECT_FLOAT_EQ(targets.points[0].x, 0.0f) << id;
    }
    // The target record is optional: with null only the placement is written.
    slots.GetSlotPlacement(&placement, 120, nullptr);
    EXPECT_FLOAT_EQ(placement.position.x, 11.0f);
    // The pseudo id answers with the object's own matrix, hence 10 and not the 11 of the dummy
    // polygon.
    slots.GetSlotPlacement(&placement, MapSfxSlotCtrl::kObjectMatrix, &targets);
    EXPECT_FLOAT_EQ(placement.position.x, 10.0f);
    // A world slot rides on the model's bone of its index and on the object; an index past the
    // bones gives the origin.
    ModelBonePose& bones = model->GetModel()->GetPose();
    ASSERT_GT(bones.GetBoneCount(), 1u);
    BoneTransform raised = BoneTransform::Identity();
    // Object, bone and local matrix each move along a different axis, 10 in x, 2 in y and 3 in z,
    // so the result shows at once if one of the three is left out.
    raised.translation = Vector4{0.0f, 2.0f, 0.0f, 1.0f};
    bones.SetModel(1, raised, true);
    Matrix44 local = Matrix44::Identity();
    local.row[3] = Vector4{0.0f, 0.0f, 3.0f, 1.0f};
    slots.GetDefaultPlacement(&placement, 1, local);
    EXPECT_FLOAT_EQ(placement.position.x, 10.0f);
    EXPECT_FLOAT_EQ(placement.position.y, 2.0f);
    EXPECT_FLOAT_EQ(placement.position.z, 3.0f);
    // The bone count is the first index past the end, and -1 lies before the start. Both give the
    // world origin with the identity rotation: even the object's x of 10 is left out.
    for (zk_int32 index : {static_cast<zk_int32>(bones.GetBoneCount()), -1}) {
        slots.GetDefaultPlacement(&placement, index, local);
        EXPECT_FLOAT_EQ(placement.position.x, 0.0f) << index;
        EXPECT_FLOAT_EQ(placement.position.z, 0.0f) << index;
        EXPECT_FLOAT_EQ(placement.rotation.w, 1.0f) << index;
    }

    model->SetDrawVector(Vector4{1.0f, 2.0f, 3.0f, 4.0f});
    // Replaces w and leaves the other three components as they were.
    model->SetDrawVectorW(9.0f);
    EXPECT_FLOAT_EQ(model->GetDrawVector().y, 2.0f);
    EXPECT_FLOAT_EQ(model->GetDrawVector().w, 9.0f);
}

TEST(MapModelComponentAtlasTest, TexturePathPadsTheIndexToThreeDigitsAndIsBounded) {
    struct Case {
        // Three digits are the minimum width, not a limit: 7 becomes 007, while 1234 is written in
        // full.
        zk_int32 index;
        std::u16string path;
    };
    const Case cases[] = {
        {7, u"/m10_02_00_00/tex/wall_Atlas007.tga"},
        {1234, u"/m10_02_00_00/tex/wall_Atlas1234.tga"},
        {0, u"/m10_02_00_00/tex/wall_Atlas000.tga"},
    };
    zk_wchar out[64];
    for (const Case& c : cases) {
        ASSERT_TRUE(MapModelComponentAtlas::FormatTexturePath(u"m10_02_00_00", u"wall", c.index, out, 64));
        EXPECT_EQ(std::u16string(out), c.path);
    }
    // The path has 35 characters, so with the terminator it needs a buffer of exactly 36.
    const zk_uint32 exact = static_cast<zk_uint32>(cases[0].path.size()) + 1;
    EXPECT_TRUE(MapModelComponentAtlas::FormatTexturePath(u"m10_02_00_00", u"wall", 7, out, exact));
    // With 35 there is no room for the terminator. The call fails and leaves an empty string, not
    // a cut-off path, although the buffer still held the full path from the call before.
    EXPECT_FALSE(MapModelComponentAtlas::FormatTexturePath(u"m10_02_00_00", u"wall", 7, out, exact - 1));
    EXPECT_EQ(out[0], 0);
    // A null map name and a negative index are refused, even with room to spare.
    EXPECT_FALSE(MapModelComponentAtlas::FormatTexturePath(nullptr, u"wall", 7, out, 64));
    EXPECT_FALSE(MapModelComponentAtlas::FormatTexturePath(u"m10_02_00_00", u"wall", -1, out, 64));
}

TEST(MapModelComponentAtlasTest, OverrideUsesTheDefaultSamplerAndReordersThePlacement) {
    const zk_float32 placement[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    const AppFlverModelInstanceParam::TextureOverride entry =
        MapModelComponentAtlas::MakeOverride(5, nullptr, placement);
    EXPECT_EQ(entry.materialId, 5);
    EXPECT_EQ(entry.sampler, 0x50006u);
    // The two halves of the placement change places: (1, 2, 3, 4) becomes (3, 4, 1, 2).
    EXPECT_FLOAT_EQ(entry.pixelConstant.x, 3.0f);
    EXPECT_FLOAT_EQ(entry.pixelConstant.y, 4.0f);
    EXPECT_FLOAT_EQ(entry.pixelConstant.z, 1.0f);
    EXPECT_FLOAT_EQ(entry.pixelConstant.w, 2.0f);
    const zk_uint32 words[5] = {0, 0, 0x253400D0u, 0x400000u, 0};
    for (zk_int32 i = 0; i < 5; ++i) EXPECT_EQ(entry.samplerState.words[i], words[i]) << i;
}

}  // namespace MapModelComponentTest

namespace MapModelComponentTest {

// The extra component listens after the model: each activation gives the object a fresh
// environment-cube follower for its new model, each deactivation takes it away.
TEST_F(MapModelComponentTest, AnObjectsExtraComponentFollowsTheModelWithAnEnvironmentCubeFollower) {
    AppFlverModelData* data = Load(ZKTest::MakeRichFlver());
    ASSERT_NE(data, nullptr);
    MakeEntity(MapEntity::kKindObject);
    auto* extra = new (ZKKR::GetDefaultHeap()) MapObjExtraComponent();
    // Added after MakeEntity has initialised the model, so the extra component registers later and
    // hears of each level event after the model has handled it.
    entity->AddComponent(extra);
    ASSERT_TRUE(extra->Initialize());

    // The attached flag records the request, not the result: it is set although there was no model
    // to make a follower for.
    extra->AttachCubeEnv();
    EXPECT_EQ(entity->FindComponent<MapCubeEnvUpdateComponent>(), nullptr) << "no model control yet";
    EXPECT_NE(extra->GetFlags() & MapObjExtraComponent::kCubeEnvAttached, 0);
    // Clears the flag again, so the activation below starts from the detached state.
    extra->DetachCubeEnv();

    backread->models[0] = data;
    backread->NotifyActivate(0, 1);
    MapCubeEnvUpdateComponent* follower = entity->FindComponent<MapCubeEnvUpdateComponent>();
    ASSERT_NE(follower, nullptr);
    // A refresh without a deactivation before it: the old follower has to be removed before the
    // new one is added.
    backread->NotifyActivate(0, 0);
    EXPECT_NE(entity->FindComponent<MapCubeEnvUpdateComponent>(), nullptr);
    // Counted by walking the component list, because FindComponent returns a single component and
    // would not reveal a second follower.
    zk_int32 followers = 0;
    for (GameEntityComponent* c = entity->GetFirstComponent(); c != nullptr; c = c->GetNext())
        if (c->IsKindOf(ZKRF::GetRuntimeClassOf<MapCubeEnvUpdateComponent>())) ++followers;
    EXPECT_EQ(followers, 1) << "a refresh replaces the follower";

    backread->NotifyDeactivate(0, 1);
    EXPECT_EQ(entity->FindComponent<MapCubeEnvUpdateComponent>(), nullptr);
    // Both bits must be gone, or the next activation would start from a state that no longer
    // matches the entity.
    EXPECT_EQ(extra->GetFlags() & (MapObjExtraComponent::kCubeEnvAttached | MapObjExtraComponent::kCubeEnvExtra), 0);
    // Finalize comes first, while the component is still part of the entity and can reach its
    // levels.
    extra->Finalize();
    entity->RemoveComponent(extra, true);
}

// The objects' TimeAct snap event drives the extra component's snap record, whose fades reach the
// model instance's colour bytes once per frame of 1/8 s: parameters entry index, fade-in and
// fade-out times (floats, seconds).
TEST_F(MapModelComponentTest, TheSnapEventFadesTheModelsColourBytesThroughTheExtraComponent) {
    AppFlverModelData* data = Load(ZKTest::MakeRichFlver());
    ASSERT_NE(data, nullptr);
    MakeEntity(MapEntity::kKindObject);
    auto* animation = new (ZKKR::GetDefaultHeap()) MapMdlAnimationComponent();
    auto* extra = new (ZKKR::GetDefaultHeap()) MapObjExtraComponent();
    entity->AddComponent(animation);
    entity->AddComponent(extra);
    ASSERT_TRUE(animation->Initialize());
    ASSERT_TRUE(extra->Initialize());
    // The record exists after Initialize, before any model does; only its output needs a model.
    ASSERT_NE(extra->GetSnapRecord(), nullptr);
    backread->models[0] = data;
    backread->NotifyActivate(0, 1);
    ASSERT_NE(model->GetModel(), nullptr);
    // Points into the current model instance, so it holds only until the next level event rebuilds
    // or removes the model; none follows in this test.
    zk_uint8* colours = model->GetModel()->colourBytes;

    TimeActTrackRecord record{MapTimeActTrackExtra::kTrackType, nullptr, 0, 0, nullptr};
    MapTimeActTrackExtra track(&record, extra);
    GameFrameRecord frame;
    // An eighth of a second is exact in binary, so the summed times meet the fade ends without
    // rounding error.
    frame.frameTime = 0.125f;
    // One frame: with a refresh, the event's step for the entry, then the component's update.
    auto run = [&](zk_int32 index, bool refresh, zk_int32 frames) {
        std::vector<zk_int32> values;
        zk_uint8 params[12];
        const zk_float32 fadeIn = 0.5f, fadeOut = 1.0f;
        // Three packed 4-byte values at offsets 0, 4 and 8. Copying them avoids any assumption
        // about the alignment of the byte array.
        std::memcpy(params, &index, 4);
        std::memcpy(params + 4, &fadeIn, 4);
        std::memcpy(params + 8, &fadeOut, 4);
        for (zk_int32 i = 0; i < frames; ++i) {
            // The event comes before the update, so the update sees that the entry was refreshed
            // this frame. With refresh off, the missing event is what starts the fade-out.
            if (refresh) {
                TimeActEventInfo info{};
                info.type = 503004;
                info.parameters = params;
                info.parameterBytes = sizeof params;
                // Set on the first frame only, as for an event that has just begun; later frames
                // continue it.
                info.entered = i == 0 ? 1 : 0;
                info.end = 10.0f;
                track.OnEvent(info);
            }
            // Each update writes the value for the time so far and then moves on, so a run starts
            // at the fade's first value. Fading in over 0.5 s adds a quarter each frame: 63.75
            // gives 64 and 127.5 gives 128. Fading out over 1 s takes off an eighth: 223.125 gives
            // 223.
            extra->Update(&frame);
            // Entry 1 is read from the second byte, any other index from the first.
            values.push_back(index == 1 ? colours[1] : colours[0]);
        }
        return values;
    };

    // Refreshed every frame: full at 0.5 s, and held.
    EXPECT_EQ(run(0, true, 6), (std::vector<zk_int32>{0, 64, 128, 191, 255, 255}));
    // One frame without the event: from 255 down to 0 over 1.0 s, then inactive.
    EXPECT_EQ(run(0, false, 9), (std::vector<zk_int32>{255, 223, 191, 159, 128, 96, 64, 32, 0}));
    // Reached on the frame that wrote 0: the entry ends by itself, with no closing event.
    EXPECT_FALSE(extra->GetSnapRecord()->IsActive(0));

    // Entry 1 (the second byte) stopped half-way through its fade-in jumps to full, then fades.
    EXPECT_EQ(run(1, true, 2), (std::vector<zk_int32>{0, 64}));
    EXPECT_EQ(run(1, false, 2), (std::vector<zk_int32>{255, 223}));
    // Entry 0 finished at 0 and has to stay there while entry 1 fades: each entry touches its own
    // byte only.
    EXPECT_EQ(colours[0], 0);
    // Two frames of the fade-out are already done and nine reach 0, so eight more are sure to
    // finish it.
    run(1, false, 8);
    EXPECT_FALSE(extra->GetSnapRecord()->IsActive(1));

    // An entry index of 2 changes nothing.
    colours[0] = colours[1] = 7;
    // Both bytes were set to 7, a value neither fade above produces, so any write for the index
    // out of range would show. The returned values are not needed.
    run(2, true, 3);
    EXPECT_EQ(colours[0], 7);
    EXPECT_EQ(colours[1], 7);
    EXPECT_FALSE(extra->GetSnapRecord()->IsActive(0));
    EXPECT_FALSE(extra->GetSnapRecord()->IsActive(1));

    // Frees the snap record, so the component has to be finalised before it is removed from the
    // entity.
    extra->Finalize();
    EXPECT_EQ(extra->GetSnapRecord(), nullptr);
    entity->RemoveComponent(extra, true);
}

// An object that shakes gets a rumble control with each model; the component forwards starts and
// stops to it and runs it with its own update. Each model starts with the object's colour bytes.
TEST_F(MapModelComponentTest, AShakingObjectsModelCarriesARumbleControl) {
    AppFlverModelData* data = Load(ZKTest::MakeRichFlver());
    ASSERT_NE(data, nullptr);
    MakeEntity(MapEntity::kKindObject);
    backread->models[0] = data;
    // Without a rumble control the call is dropped; it is not remembered for a later model either,
    // as the control made further down starts inactive.
    model->StartRumble(2.0f, 0.1f);  // nothing to forward to
    backread->NotifyActivate(0, 1);
    EXPECT_EQ(model->GetRumble(), nullptr) << "not asked to shake";
    backread->NotifyDeactivate(0, 1);

    // Takes effect with the next model only, since the control is created during the build; hence
    // the deactivation above and the new activation below.
    model->SetShakesWhenHit(true);
    // Kept in the component and written into each new instance, the first value to byte 0 and the
    // second to byte 1.
    model->SetInitialColourBytes(40, 200);
    backread->NotifyActivate(0, 1);
    MapModelRumbleCtrl* rumble = model->GetRumble();
    ASSERT_NE(rumble, nullptr);
    EXPECT_EQ(model->GetModel()->colourBytes[0], 40);
    EXPECT_EQ(model->GetModel()->colourBytes[1], 200);
    EXPECT_FALSE(rumble->IsActive());
    model->StartRumble(2.0f, 0.1f);
    EXPECT_TRUE(rumble->IsActive());
    GameFrameRecord frame;
    frame.frameTime = 0.5f;
    // The rumble's time advances in Update, not in UpdateModel: one frame of 0.5 s gives an
    // elapsed time of 0.5.
    model->Update(&frame);
    EXPECT_FLOAT_EQ(rumble->GetElapsed(), 0.5f);
    EXPECT_FLOAT_EQ(rumble->GetAmplitude(), 0.1f);
    // While it runs the model takes the entity's matrix again once the shake is over.
    model->UpdateModel(&frame);
    // Stopping takes effect at once, without waiting for an update. The model's matrix is set
    // right again by the next UpdateModel.
    model->StopRumble();
    EXPECT_FALSE(rumble->IsActive());
    Matrix44 moved = Matrix44::Identity();
    moved.row[3] = Vector4{4.0f, 5.0f, 6.0f, 1.0f};
    // Moved after the stop, so the check below sees the entity's new place and not an offset left
    // over from the shake.
    entity->SetMatrix(moved);
    model->UpdateModel(&frame);
    EXPECT_EQ(model->GetModel()->GetWorldMatrix().row[3].x, 4.0f);
    EXPECT_EQ(model->GetModel()->GetWorldMatrix().row[3].z, 6.0f);

    backread->NotifyDeactivate(0, 1);
    EXPECT_EQ(model->GetRumble(), nullptr) << "it goes with the model";
}

TEST_F(MapModelComponentTest, TheOwnersOpacityAndChannelsReachTheModelAndEveryRebuild) {
    AppFlverModelData* data = Load(ZKTest::MakeRichFlver());
    ASSERT_NE(data, nullptr);
    MakeEntity(MapEntity::kKindObject);
    // There is no model yet: the component stores the opacity and channels and applies them when
    // it builds one.
    model->SetOpacity(0.25f);
    model->SetChannelAlphas({255, 0, 128, 255});
    backread->models[0] = data;
    backread->NotifyActivate(0, 1);
    ASSERT_NE(model->GetModel(), nullptr);
    EXPECT_FLOAT_EQ(model->GetModel()->GetOwnerOpacity(), 0.25f);
    EXPECT_EQ(model->GetModel()->GetChannelAlpha(1), 0);
    EXPECT_EQ(model->GetModel()->GetChannelAlpha(2), 128);
    // With a model present both values are passed on immediately. The alpha shows 0.75 without an
    // update because no cut-scene fade reduces it.
    model->SetOpacity(0.75f);
    model->SetChannelAlphas({1, 2, 3, 4});
    EXPECT_FLOAT_EQ(model->GetModel()->colour.w, 0.75f);
    EXPECT_EQ(model->GetModel()->GetChannelAlpha(0), 1);
    // The new instance must carry the second set of values, so the setters have to update the
    // component's copy as well as the live model.
    backread->NotifyDeactivate(0, 1);
    backread->NotifyActivate(0, 1);
    ASSERT_NE(model->GetModel(), nullptr);
    EXPECT_FLOAT_EQ(model->GetModel()->GetOwnerOpacity(), 0.75f) << "a new instance starts with them";
    EXPECT_EQ(model->GetModel()->GetChannelAlpha(3), 4);
}

// The extra track's fade event goes through the default TimeAct services to the object's opacity
// on its model: nothing while it has no model control, then from the value it had to the target.
TEST_F(MapModelComponentTest, TheTimeActFadeEventFadesTheObjectsOpacity) {
    AppFlverModelData* data = Load(ZKTest::MakeRichFlver());
    ASSERT_NE(data, nullptr);
    MakeEntity(MapEntity::kKindObject);
    auto* extra = new (ZKKR::GetDefaultHeap()) MapObjExtraComponent();
    entity->AddComponent(extra);
    // Null selects the default services, so services installed by another test cannot take part
    // here.
    SetMapTimeActServices(nullptr);
    TimeActTrackRecord record{MapTimeActTrackExtra::kTrackType, nullptr, 0, 0, nullptr};
    MapTimeActTrackExtra track(&record, extra);
    const zk_int32 fadeOut = 1;
    TimeActEventInfo info{};
    info.type = 503002;
    // Points at the local constant, which has to stay alive for as long as events are sent with
    // this record.
    info.parameters = reinterpret_cast<const zk_uint8*>(&fadeOut);
    info.parameterBytes = sizeof fadeOut;
    // The event runs from 0, through the zeroed start, to 2 s.
    info.end = 2.0f;
    info.entered = 1;
    model->SetOpacity(0.8f);
    zk_float32 fade = 0.0f;
    // False tells the track that there is no fade to work on, although the component already has
    // an opacity of 0.8.
    EXPECT_FALSE(GetMapTimeActServices()->GetModelFade(entity.get(), &fade)) << "no model control";
    info.to = 1.0f;
    // This is half-way through the event and would have halved the opacity had it not been
    // ignored.
    track.OnEvent(info);
    EXPECT_FLOAT_EQ(model->GetOpacity(), 0.8f);

    backread->models[0] = data;
    backread->NotifyActivate(0, 1);
    ASSERT_NE(model->GetModel(), nullptr);
    // Entering at time 0 records the present opacity, 0.8, as the value to fade from.
    info.to = 0.0f;
    track.OnEvent(info);
    // No longer the entering frame, so the start value is kept. Saving it anew on each call would
    // fade from an already reduced opacity.
    info.entered = 0;
    info.to = 1.0f;
    // At 1 s of 2 s: 0.8 + (0 - 0.8) * 0.5 = 0.4.
    track.OnEvent(info);
    EXPECT_FLOAT_EQ(model->GetOpacity(), 0.4f) << "half-way from the saved 0.8 to 0";
    EXPECT_FLOAT_EQ(model->GetModel()->colour.w, 0.4f);
    // One and a half times the event's length; the progress is held at 1, so the opacity stops at
    // 0 and does not go negative.
    info.to = 3.0f;
    track.OnEvent(info);
    EXPECT_FLOAT_EQ(model->GetOpacity(), 0.0f) << "held at the target after the end";
    ASSERT_TRUE(GetMapTimeActServices()->GetModelFade(entity.get(), &fade));
    EXPECT_FLOAT_EQ(fade, 0.0f);
    entity->RemoveComponent(extra, true);
}

// A map texture that counts its users.
class CountingMapTexture final : public MdlTexture {
public:
    CountingMapTexture() : MdlTexture(nullptr) {}
    Texture* GetTextureObject() const override { return nullptr; }
    zk_int32 GetKind() const override { return 2; }
    void AddUser(zk_int32 kind) override { ++users[kind]; }
    void RemoveUser(zk_int32 kind) override { --users[kind]; }
    // One counter for each kind of user. In the test below kind 1 is taken when the control is
    // made and kind 0 once the camera is near.
    int users[2] = {0, 0};
};
// The material hook captures nothing and takes the texture from here, so it must be set before a
// model is loaded.
CountingMapTexture* g_mapTexture = nullptr;

TEST_F(MapModelComponentTest, AModelWithMapTexturesSwitchesThemByDistanceWhileItLives) {
    auto* texture = new CountingMapTexture;
    // The test's own reference keeps the counters readable after the model has let go of the
    // texture; it is given back on the last line.
    texture->AddRef();
    g_mapTexture = texture;
    factory->prepareMaterial = [](ZKTest::FakeFlverMaterial& material, const Flver::FlverMaterialDesc&) {
        material.slots.SetTexture(0, 0, g_mapTexture, nullptr, nullptr);
    };
    AppFlverModelData* data = Load(ZKTest::MakeRichFlver());
    ASSERT_NE(data, nullptr);
    // Each map texture of the model adds one user, so this is the number the counters are compared
    // with.
    const int count = static_cast<int>(data->GetFlver(0)->GetMapTextureCount());
    ASSERT_GT(count, 0);
    MakeEntity(MapEntity::kKindObject);
    backread->models[0] = data;
    {
        // No resolution manager: the model goes without a control.
        backread->NotifyActivate(0, 1);
        EXPECT_NE(model->GetModel(), nullptr);
        EXPECT_EQ(model->GetResolutionCtrl(), nullptr);
        backread->NotifyDeactivate(0, 1);
    }
    MapTextureResolutionManager resolution;
    // Installed before the activation, because the control is created, and joins the manager,
    // while the model is built.
    SetMapTextureResolutionManager(&resolution);
    backread->NotifyActivate(0, 1);
    MapTextureResolutionCtrl* control = model->GetResolutionCtrl();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetDistance(), MapModelComponent::kDefaultResolutionDistance);
    // All the textures start with users of kind 1, before any distance has been measured.
    EXPECT_EQ(texture->users[1], count);
    // The camera stands exactly at the model's position, a distance of zero, which is within any
    // positive switching distance.
    const Vector4 camera = model->GetModel()->GetWorldMatrix().row[3];
    resolution.Update(&camera);
    EXPECT_EQ(control->GetState(), MapTextureResolutionCtrl::kHigh);
    EXPECT_EQ(texture->users[0], count);
    // Removing the model must give back every user it added, of both kinds; otherwise the counters
    // would not return to 0.
    backread->NotifyDeactivate(0, 1);
    EXPECT_EQ(model->GetResolutionCtrl(), nullptr);
    EXPECT_EQ(texture->users[0], 0);
    EXPECT_EQ(texture->users[1], 0);
    // The control has left the manager's list, so the manager keeps no pointer to it.
    EXPECT_EQ(resolution.GetCount(), 0u);
    // The manager is a local, so the global pointer has to be cleared before it goes out of scope.
    SetMapTextureResolutionManager(nullptr);
    factory->prepareMaterial = nullptr;
    g_mapTexture = nullptr;
    texture->Unref();  // the model's materials hold it until the model data goes
}

namespace MapModelComponentPointCloudTest {

// One area whose point cloud is a single default grid around the origin.
struct OneArea : PointCloudSampleAreas {
    OneArea() {
        ZKTest::GiGridSpec grid;
        grid.name = u"default";
        grid.kind = GIEnginePointCloudGrid::kDefault;
        // The box reaches 100 from the origin on each axis, so it contains the object placed at
        // (10, 20, 30).
        grid.boxMin = {{-100.0f, -100.0f, -100.0f}};
        grid.boxMax = {{100.0f, 100.0f, 100.0f}};
        // One constant sample for the whole grid: the lighting is the same wherever in the box the
        // receiver stands.
        grid.samples = {ZKTest::GiConstantSample(2048, 1024, 512)};
        bytes = ZKTest::WriteBtpb({grid});
        auto* data = new (ZKKR::GetDefaultHeap()) GIEnginePointCloudData(nullptr);
        // A reference is held while loading and attaching and then given up, so from there on the
        // data lives through the control's own reference.
        data->AddRef();
        // An ASSERT macro cannot be used here: it returns from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(data->Load(bytes.data(), bytes.size()));
        ctrl.Attach(data, Vector4{0.0f, 0.0f, 0.0f, 1.0f}, nullptr);
        data->Unref();
    }
    zk_int32 GetAreaCount() const override { return 1; }
    const MapAreaPointCloudCtrl* GetPointCloudCtrl(zk_int32) const override { return &ctrl; }
    // Declared ahead of the control, so the file's bytes are destroyed after it and outlive the
    // data loaded from them.
    ZKTest::Bytes bytes;
    MapAreaPointCloudCtrl ctrl;
};

}  // namespace MapModelComponentPointCloudTest

TEST_F(MapModelComponentTest, EachModelCarriesAPointCloudReceiverAtItsBoxCentre) {
    MapModelComponentPointCloudTest::OneArea area;
    // A static setting shared by all model components; it must be in place before the receiver
    // samples, and it is put back at the end.
    MapModelComponent::SetPointCloudAreas(&area);
    AppFlverModelData* data = Load(ZKTest::MakeRichFlver());
    ASSERT_NE(data, nullptr);
    MakeEntity(MapEntity::kKindObject);
    Matrix44 placed = Matrix44::Identity();
    placed.row[3] = {10.0f, 20.0f, 30.0f, 1.0f};
    entity->SetMatrix(placed);
    backread->models[0] = data;
    backread->NotifyActivate(0, 1);
    MapModelPointCloudReceiveCtrl* receiver = model->GetPointCloudReceiver();
    ASSERT_NE(receiver, nullptr);
    // Creating the receiver does not light it; the sampling waits for the first update, when the
    // model has its box in the world.
    EXPECT_FALSE(receiver->lit);
    Step();
    // Taken after the step, so it already includes the entity's placement; the receiver must stand
    // at this box's centre and not at the entity's origin.
    const AppModelBox box = model->GetModel()->GetWorldBox();
    EXPECT_NEAR(receiver->position.y, (box.minimum.y + box.maximum.y) * 0.5f, 1e-4f);
    EXPECT_TRUE(receiver->lit);
    // The sample's first value, 2048, arrives as 2.0, scaled by kY0, in the last column of the
    // first row.
    EXPECT_FLOAT_EQ(receiver->lighting.rows[0][3], 2.0f * PointCloudLightSample::kY0);
    // The single grid supplied the one sample used.
    EXPECT_EQ(receiver->receiver.sampleCount, 1u);
    backread->NotifyDeactivate(0, 1);
    EXPECT_EQ(model->GetPointCloudReceiver(), nullptr);
    // The area is a local, so the game's own areas are restored before it is destroyed.
    MapModelComponent::SetPointCloudAreas(GetGamePointCloudAreas());
}

}  // namespace MapModelComponentTest
