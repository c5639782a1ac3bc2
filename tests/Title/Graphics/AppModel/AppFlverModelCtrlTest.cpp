/*
 * Checks one model control from the outside: how it fades between environments, binds and releases
 * model data, keeps last frame's matrices, merges bounds, queues itself in a scene layer and hands
 * out instance parameters. The cross-fade fixture needs no model, the binding fixture loads
 * binders built in memory through a fake factory, and the resource fixture goes through the real
 * manager and factory. Use counts, reference counts and allocated blocks show who owns what after
 * a call. The frame counter, the current shader system and the installed factory are shared by the
 * whole process, so tests set them up before use and put them back afterwards.
 */
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Framework/Source/Draw/SG/SGLayer.h"
#include "Framework/Source/Draw/SG/SGObject.h"
#include "Title/Source/Graphics/AppModel/AppFlverMaterial.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelInstanceParam.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Graphics/Model/ModelTestSupport.h"

namespace AppFlverModelCtrlTest {

// The move sits in row 3 because points are row vectors multiplied from the left: (0, 0, 0, 1)
// comes out as (x, y, z, 1).
Matrix44 Translation(float x, float y, float z) {
    Matrix44 m;
    m.row[0] = Vector4{1, 0, 0, 0};
    m.row[1] = Vector4{0, 1, 0, 0};
    m.row[2] = Vector4{0, 0, 1, 0};
    m.row[3] = Vector4{x, y, z, 1};
    return m;
}

// Compares bits with no tolerance, so 0.0 and -0.0 would differ. That suits the world matrix,
// which is expected to be copied and not recomputed.
bool SameMatrix(const Matrix44& a, const Matrix44& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The environment cross-fade needs no model: a control with fading on and three environments.
class CrossFade : public ::testing::Test {
protected:
    // The pass stamp equals the current frame, so the control counts as just drawn. An old stamp
    // would make Update end the fade at once, as the four-frame test shows.
    void SetUp() override {
        AppFlverModelCtrl::SetCurrentFrame(100);
        control.SetPassFrameStamp(AppFlverModelCtrl::kStampAny, 100);
        control.SetCubeEnvFadeEnabled(true);
        control.CrossFadeTo(&a);  // the first one snaps
    }
    // The frame counter is static and outlives the control, so it goes back to 0 for whatever test
    // runs next.
    void TearDown() override { AppFlverModelCtrl::SetCurrentFrame(0); }
    // Release resets the cross-fade, so the next first environment snaps again.
    void Restart() {
        // SetUp then puts the frame counter back to 100, which the not-drawn test moves, and makes
        // a the first environment again.
        control.ReleaseModelData();
        SetUp();
    }
    const ModelDrawParams& Params() const { return control.GetDrawParams(); }

    // The control keeps the addresses of these records. They are declared before it so that they
    // are destroyed after it.
    IblCubeRecord a, b, c;
    AppFlverModelCtrl control{ZKKR::GetDefaultHeap()};
};

TEST_F(CrossFade, FirstEnvironmentSnapsAndLaterOnesFade) {
    EXPECT_EQ(control.GetCubeEnv(), &a);
    EXPECT_EQ(Params().currentEnvironment, &a);
    EXPECT_EQ(Params().previousEnvironment, nullptr);
    EXPECT_EQ(control.GetCubeEnvFade(), 0.0f);

    // The fade value is the share of the previous environment still left: it starts at 1 when b
    // becomes current and falls to 0.
    control.CrossFadeTo(&b);
    EXPECT_EQ(control.GetCubeEnv(), &b);
    EXPECT_EQ(control.GetPreviousCubeEnv(), &a);
    EXPECT_EQ(control.GetCubeEnvFade(), 1.0f);
    control.CrossFadeTo(&b);  // the current one again changes nothing
    EXPECT_EQ(control.GetCubeEnvFade(), 1.0f);

    // 2.0 per second: 0.25 s leaves 0.5, whose byte is truncate(127.5 + 0.5) = 128.
    control.Update(0.25f);
    EXPECT_FLOAT_EQ(control.GetCubeEnvFade(), 0.5f);
    EXPECT_EQ(Params().currentEnvironment, &b);
    EXPECT_EQ(Params().previousEnvironment, &a);
    EXPECT_EQ(Params().previousEnvironmentWeight, 128);
    control.Update(0.125f);
    EXPECT_EQ(Params().previousEnvironmentWeight, 64);  // 0.25 x 255 + 0.5 = 64.25

    // The fade ends once it reaches 0.
    control.Update(0.5f);
    // The last step is worth 0.5 x 2 = 1.0 with 0.25 left, so the value has to be held at exactly
    // 0 and not run on to -0.75.
    EXPECT_EQ(control.GetCubeEnvFade(), 0.0f);
    EXPECT_EQ(control.GetPreviousCubeEnv(), nullptr);
    EXPECT_EQ(Params().previousEnvironment, nullptr);
    EXPECT_EQ(Params().previousEnvironmentWeight, 0);
}

TEST_F(CrossFade, FadingBackReversesFromTheCurrentProgress) {
    control.CrossFadeTo(&b);
    control.Update(0.35f);  // 1 - 0.7 = 0.3 left
    ASSERT_NEAR(control.GetCubeEnvFade(), 0.3f, 1e-6f);
    // Going back to a swaps the two environments and turns the fade into 1 - 0.3 = 0.7. Before the
    // call b had weight 0.7 and it still has it afterwards, so the picture doesn't jump.
    control.CrossFadeTo(&a);
    EXPECT_EQ(control.GetCubeEnv(), &a);
    EXPECT_EQ(control.GetPreviousCubeEnv(), &b);
    EXPECT_NEAR(control.GetCubeEnvFade(), 0.7f, 1e-6f);
}

TEST_F(CrossFade, AThirdEnvironmentKeepsTheOlderPreviousUntilHalfWay) {
    struct Case {
        float elapsed;                  // after fading a -> b
        const IblCubeRecord* previous;  // what c fades from
    };
    // The limit is inclusive: at exactly 0.5 a still counts as the one to fade from, and at 1 -
    // 0.30 x 2 = 0.4 b has taken over. The new fade starts at 1 either way.
    const Case cases[] = {{0.0f, &a}, {0.25f, &a}, {0.30f, &b}};  // fade 1.0, 0.5, 0.4
    for (const Case& k : cases) {
        Restart();
        control.CrossFadeTo(&b);
        control.Update(k.elapsed);
        control.CrossFadeTo(&c);
        EXPECT_EQ(control.GetCubeEnv(), &c) << k.elapsed;
        EXPECT_EQ(control.GetPreviousCubeEnv(), k.previous) << k.elapsed;
        EXPECT_EQ(control.GetCubeEnvFade(), 1.0f);
    }
}

TEST_F(CrossFade, AModelNotDrawnForMoreThanFourFramesEndsItsFade) {
    // The stamp stays at 100 while the counter moves. 104 - 100 = 4 frames still continues, with 1
    // - 0.1 x 2 = 0.8 left; 105 - 100 = 5 ends the fade.
    for (zk_uint32 frame : {104u, 105u}) {
        Restart();
        control.CrossFadeTo(&b);
        AppFlverModelCtrl::SetCurrentFrame(frame);
        control.Update(0.1f);
        const bool continued = frame == 104;
        EXPECT_EQ(control.GetCubeEnvFade() > 0.0f, continued) << frame;
        EXPECT_EQ(Params().previousEnvironment, continued ? &a : nullptr) << frame;
        EXPECT_EQ(control.GetPreviousCubeEnv(), continued ? &a : nullptr) << frame;
    }
}

TEST_F(CrossFade, ADroppedEnvironmentIsNeitherShownNorFadedFrom) {
    control.CrossFadeTo(&b);
    control.Update(0.25f);
    // An environment is matched by address against both the current and the previous one, and a
    // match takes effect in the draw parameters without waiting for an Update.
    control.DropCubeEnv(&c);  // not held: nothing changes
    EXPECT_EQ(Params().previousEnvironmentWeight, 128);
    control.DropCubeEnv(&a);  // faded from: the fade ends on b
    EXPECT_EQ(control.GetCubeEnv(), &b);
    EXPECT_EQ(control.GetPreviousCubeEnv(), nullptr);
    EXPECT_EQ(control.GetCubeEnvFade(), 0.0f);
    EXPECT_EQ(Params().previousEnvironment, nullptr);
    EXPECT_EQ(Params().previousEnvironmentWeight, 0);

    Restart();
    control.CrossFadeTo(&b);
    control.Update(0.25f);
    control.DropCubeEnv(&b);  // shown: none is shown, the fade from a goes on
    EXPECT_EQ(control.GetCubeEnv(), nullptr);
    EXPECT_EQ(Params().currentEnvironment, nullptr);
    EXPECT_EQ(Params().previousEnvironment, &a);
    EXPECT_EQ(Params().previousEnvironmentWeight, 128);
    // The current environment is null by now. A null argument must not be taken for a match with
    // it, or the running fade from a would be lost.
    control.DropCubeEnv(nullptr);
    EXPECT_EQ(control.GetPreviousCubeEnv(), &a);
}

TEST_F(CrossFade, TurningFadingOffShowsOnlyTheCurrentAndFadingOffSnaps) {
    control.CrossFadeTo(&b);
    control.Update(0.1f);
    // Switching off takes effect in the draw parameters straight away. The fade is dropped, not
    // paused, so its progress reads 0 as well.
    control.SetCubeEnvFadeEnabled(false);
    EXPECT_EQ(Params().currentEnvironment, &b);
    EXPECT_EQ(Params().previousEnvironment, nullptr);
    EXPECT_EQ(Params().previousEnvironmentWeight, 0);
    EXPECT_EQ(control.GetCubeEnvFade(), 0.0f);
    control.CrossFadeTo(&c);
    EXPECT_EQ(Params().currentEnvironment, &c);
    control.Update(0.1f);  // no step while off
    EXPECT_EQ(Params().currentEnvironment, &c);
}

// A control over model data loaded from a binder through the recording device.
class ModelCtrlBinding : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        factory = std::make_unique<ZKTest::FakeFlverResourceFactory>();
    }
    // Undoes the set-up from the outside in: the layer drops its items, the models release what
    // they loaded through the factory, and the factory and the device go last.
    void TearDown() override {
        layer.reset();
        for (auto& m : models) m->Release();
        models.clear();
        factory.reset();
        GraphicsDeviceTest::TearDown();
    }
    // Returns a borrowed pointer, or null when the load fails. The vector holds unique_ptrs, so an
    // address handed out earlier stays valid when a second model is loaded, and a model that
    // failed to load is still released in TearDown.
    AppFlverModelData* Load(const ZKTest::FlverDescription& description) {
        ZKTest::Binder4Writer w;
        w.AddEntry("N:\\model\\o1000.flv", ZKTest::WriteFlver(description));
        binders.push_back(w.Build());
        models.push_back(std::make_unique<AppFlverModelData>(nullptr));
        const auto& bytes = binders.back().bytes;
        if (!models.back()->Load(u"o1000", factory.get(), bytes.data(), bytes.size())) return nullptr;
        return models.back().get();
    }

    std::unique_ptr<ZKTest::FakeFlverResourceFactory> factory;
    std::vector<ZKTest::Binder4File> binders;
    std::vector<std::unique_ptr<AppFlverModelData>> models;
    std::unique_ptr<SGLayerFlat> layer = std::make_unique<SGLayerFlat>(nullptr);
};

TEST_F(ModelCtrlBinding, BindsCountsUsesAndReleases) {
    AppFlverModelData* model = Load(ZKTest::MakeRichFlver());
    ASSERT_NE(model, nullptr);
    // Never loaded, so a bind to it has to be refused just like a bind to null.
    AppFlverModelData unloaded(nullptr);
    AppFlverModelCtrl first(ZKKR::GetDefaultHeap());
    {
        // The inner scope ends the second control while the first is still bound, which shows that
        // each bound control counts as one use of the shared model.
        AppFlverModelCtrl second(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(first.SetModelData(model));
        ASSERT_TRUE(second.SetModelData(model));
        EXPECT_EQ(model->GetUseCount(), 2);
        EXPECT_EQ(first.GetModelData(), model);
        EXPECT_NE(first.GetPart(0), nullptr);
        EXPECT_FALSE(first.GetLocalBox().IsEmpty());  // the bones' boxes
    }
    EXPECT_EQ(model->GetUseCount(), 1);  // the destructor let go

    // A failed bind leaves the control released.
    IblCubeRecord environment;
    first.CrossFadeTo(&environment);
    first.AllocateBoneMatrices();
    // Makes sure there are bones to lose; otherwise the null checks after the failed binds would
    // prove nothing.
    ASSERT_NE(first.GetPreviousBones(), nullptr);
    // The first pass releases the real model. The second meets a control that is already released
    // and must not let go again, or the use count would end below 0.
    for (AppFlverModelData* bad : {static_cast<AppFlverModelData*>(nullptr), &unloaded}) {
        EXPECT_FALSE(first.SetModelData(bad));
        EXPECT_EQ(first.GetModelData(), nullptr);
        EXPECT_EQ(first.GetPart(0), nullptr);
        EXPECT_EQ(first.GetPreviousBones(), nullptr);
        EXPECT_EQ(first.GetPreviousBoneCount(), 0u);
        EXPECT_EQ(first.GetCubeEnv(), nullptr);
        EXPECT_EQ(first.GetDrawParams().currentEnvironment, nullptr);
    }
    EXPECT_EQ(model->GetUseCount(), 0);
}

TEST_F(ModelCtrlBinding, UpdateKeepsThePreviousFrame) {
    AppFlverModelData* model = Load(ZKTest::MakeRichFlver());
    ASSERT_NE(model, nullptr);
    AppFlverModelCtrl control(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(control.SetModelData(model));

    // Without previous-frame bones only the world matrix is copied.
    control.SetWorldMatrix(Translation(1, 2, 3));
    control.Update(0.016f);
    EXPECT_TRUE(SameMatrix(control.GetPreviousWorld(), Translation(1, 2, 3)));
    EXPECT_EQ(control.GetPreviousBones(), nullptr);
    EXPECT_FALSE(control.ArePreviousBonesRequested());

    // Previous-frame bones exist only on request. They are filled from the current matrices at
    // once, so a model shows no false motion in its first frame.
    control.AllocateBoneMatrices();
    EXPECT_TRUE(control.ArePreviousBonesRequested());
    const zk_uint32 count = control.GetPreviousBoneCount();
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(std::memcmp(control.GetPreviousBones(), control.GetCurrentMatrices(), sizeof(Matrix34) * count),
              0);
    // Taken by value, because Update later overwrites the buffer that the pointer leads to.
    const Matrix34 before = control.GetPreviousBones()[1];

    control.SetWorldMatrix(Translation(5, 0, 0));
    // Recomputes the current matrices and leaves the previous ones alone. If it copied them too,
    // the old and new pose would be equal and the motion between frames lost.
    control.UpdateMatrices();
    EXPECT_EQ(std::memcmp(&control.GetPreviousBones()[1], &before, sizeof before), 0);  // not until Update
    control.Update(0.016f);
    EXPECT_EQ(std::memcmp(control.GetPreviousBones(), control.GetCurrentMatrices(), sizeof(Matrix34) * count),
              0);
    // The world move from (1, 2, 3) to (5, 0, 0) is the one input that changed, so a different
    // bone 1 shows that the bone matrices include the world transform.
    EXPECT_NE(std::memcmp(&control.GetPreviousBones()[1], &before, sizeof before), 0);
    EXPECT_TRUE(SameMatrix(control.GetPreviousWorld(), Translation(5, 0, 0)));
}

TEST_F(ModelCtrlBinding, BoundsMergeThePendingBoxAndFollowTheWorld) {
    AppFlverModelData* model = Load(ZKTest::MakeSimpleFlver());  // no bones: no box of its own
    ASSERT_NE(model, nullptr);
    AppFlverModelCtrl control(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(control.SetModelData(model));
    EXPECT_TRUE(control.GetLocalBox().IsEmpty());

    AppModelBox cloth;
    // The w of 7 is deliberately not a point's w: growing the box has to put 1 there, or a later
    // transform would scale the translation by it.
    cloth.minimum = Vector4{-1, 0, -2, 7};
    cloth.maximum = Vector4{1, 3, 2, 7};
    control.GrowPendingBox(cloth);
    EXPECT_EQ(control.GetPendingBox().minimum.w, 1.0f);
    // Moves the pending box into the local one and empties it, so a contribution counts for a
    // single update and has to be added again each frame.
    control.UpdateBounds();
    EXPECT_TRUE(control.GetPendingBox().IsEmpty());
    EXPECT_EQ(control.GetLocalBox().minimum.z, -2.0f);
    EXPECT_EQ(control.GetLocalBox().maximum.y, 3.0f);
    EXPECT_EQ(control.GetLocalBox().maximum.w, 1.0f);

    // A quarter turn about y and a move: x' = z, z' = -x.
    Matrix44 world = Translation(10, 0, 0);
    world.row[0] = Vector4{0, 0, -1, 0};
    world.row[2] = Vector4{1, 0, 0, 0};
    control.SetWorldMatrix(world);
    // Setting the world matrix marks the control dirty. A pure rotation keeps every row at length
    // 1, so it must not be reported as scaled.
    EXPECT_TRUE(control.IsDirty());
    EXPECT_FALSE(control.HasNonUnitScale());
    // World x is local z plus 10, so -2..2 becomes 8..12. World z is minus local x, so -1..1 stays
    // -1..1 with its ends swapped, which is why minimum and maximum must be sorted again after the
    // transform.
    const AppModelBox box = control.GetWorldBox();
    EXPECT_FLOAT_EQ(box.minimum.x, 8.0f);
    EXPECT_FLOAT_EQ(box.maximum.x, 12.0f);
    EXPECT_FLOAT_EQ(box.minimum.z, -1.0f);
    EXPECT_FLOAT_EQ(box.maximum.z, 1.0f);

    // The rows now have lengths 1, 3 and 1, so the largest axis scale is 3.
    world.row[1] = Vector4{0, 3, 0, 0};
    control.SetWorldMatrix(world);
    EXPECT_TRUE(control.HasNonUnitScale());
    EXPECT_FLOAT_EQ(control.GetMaxAxisScale(), 3.0f);

    // The next update starts from the parts again: last frame's cloth does not stay.
    control.UpdateBounds();
    EXPECT_TRUE(control.GetLocalBox().IsEmpty());
}

TEST_F(ModelCtrlBinding, SceneItemIsAddedOnlyWithGeometryAndOnlyOnce) {
    ZKTest::FlverDescription empty = ZKTest::MakeSimpleFlver();
    // Without meshes the model still loads and binds, but there is nothing to draw and so no item
    // is made.
    empty.meshes.clear();
    AppFlverModelData* hollow = Load(empty);
    AppFlverModelData* model = Load(ZKTest::MakeRichFlver());
    ASSERT_NE(hollow, nullptr);
    ASSERT_NE(model, nullptr);

    AppFlverModelCtrl control(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(control.SetModelData(hollow));
    control.AddToScene(layer.get());
    EXPECT_EQ(control.GetRenderItem(), nullptr);
    EXPECT_EQ(layer->GetItemCount(), 0u);

    ASSERT_TRUE(control.SetModelData(model));
    control.AllocateBoneMatrices();
    // The layer number is wrapped to 0..31 before it becomes a bit: 33 gives bit 1, and 1 << 1 =
    // 2.
    control.SetSceneLayer(33);
    control.AddToScene(layer.get());
    TSGRenderItem<AppFlverModelCtrl>* item = control.GetRenderItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetOwner(), &control);
    EXPECT_EQ(item->GetPassFlags(), 3u | 4u);
    EXPECT_EQ(item->GetDrawMask(), 2u);  // 33 & 31
    EXPECT_EQ(layer->GetItemCount(), 1u);
    EXPECT_EQ(item->GetRefCount(), 2);  // the control's and the layer's

    // Adding again replaces the item; the old one leaves the layer so nothing queues twice.
    control.AddToScene(layer.get());
    EXPECT_NE(control.GetRenderItem(), nullptr);
    EXPECT_EQ(layer->GetItemCount(), 1u);

    control.RemoveFromScene();
    EXPECT_EQ(control.GetRenderItem(), nullptr);
    EXPECT_EQ(layer->GetItemCount(), 0u);
}

TEST_F(ModelCtrlBinding, AnItemTheLayerStillHoldsForgetsAReleasedControl) {
    AppFlverModelData* model = Load(ZKTest::MakeRichFlver());
    ASSERT_NE(model, nullptr);
    auto control = std::make_unique<AppFlverModelCtrl>(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(control->SetModelData(model));
    control->AddToScene(layer.get());
    TSGRenderItem<AppFlverModelCtrl>* item = control->GetRenderItem();
    ASSERT_NE(item, nullptr);
    // The count is now 3: the control, the layer and this reference. Destroying the control takes
    // away the first two, so the Release at the end returns 0.
    item->AddRef();  // someone else still holds it
    control.reset();
    // The item's owner is a plain back pointer, so the control has to clear it on its way out; a
    // later Render would otherwise call into a destroyed object.
    EXPECT_EQ(item->GetOwner(), nullptr);
    EXPECT_EQ(item->GetLayer(), nullptr);
    item->Render(nullptr);  // nothing to call
    EXPECT_EQ(item->Release(), 0);
}

TEST_F(ModelCtrlBinding, InstanceParametersAreMadeOnDemandPerSlot) {
    AppFlverModelCtrl control(ZKKR::GetDefaultHeap());
    // An index past the slots gives null, while a valid slot gets its object on the first request
    // and the same one afterwards.
    EXPECT_EQ(control.GetInstanceParam(4), nullptr);
    AppFlverModelInstanceParam* slot1 = control.GetInstanceParam(1);
    ASSERT_NE(slot1, nullptr);
    EXPECT_EQ(control.GetInstanceParam(1), slot1);
    InstanceTransform transform;
    // The control's transform ends up in slot 0, whether or not that slot's object has been asked
    // for before.
    control.SetInstanceTransform(&transform);
    ASSERT_NE(control.GetInstanceParam(0), nullptr);
    EXPECT_EQ(control.GetInstanceParam(0)->GetTransform(), &transform);
    control.ReleaseModelData();  // destroys them
    // Asking again makes a new object. Its empty transform proves that, while its address would
    // not, since the heap may hand out the same block again.
    EXPECT_EQ(control.GetInstanceParam(0)->GetTransform(), nullptr);
}

// Records the contexts the extra draw hook ran on.
class CountingHook : public ModelDrawHook {
public:
    void Run(IDrawContext* context) override { contexts.push_back(context); }
    // Kept for comparing and counting. Each context lives for one pass of the loop, so these
    // pointers must not be followed later.
    std::vector<IDrawContext*> contexts;
};

TEST_F(ModelCtrlBinding, InstanceTransformSetsItsConstantsOnlyWhenEverySwitchIsOn) {
    AppFlverShaderSystem system;
    AppFlverShaderSystem* const before = AppFlverShaderSystem::Current();
    AppFlverShaderSystem::SetCurrent(&system);
    InstanceTransform transform;
    // Three rows of a 3x4 matrix: the scales 1, 2 and 3 on the diagonal and the move (4, 5, 6) in
    // the last column.
    const Vector4 rows[3] = {{1, 0, 0, 4}, {0, 2, 0, 5}, {0, 0, 3, 6}};
    transform.Set(rows, 0.25f);
    CountingHook hook;
    AppFlverModelInstanceParam param(ZKKR::GetDefaultHeap());
    param.SetTransform(&transform);
    param.SetDrawHook(&hook);

    struct Case {
        zk_uint32 flags;
        bool active;
        bool constants;
    };
    // The constants need both bit 0 of the flags and an active transform. The second case takes
    // away the flag, the third the active state.
    for (const Case& k : {Case{1, true, true}, Case{0, true, false}, Case{1, false, false}}) {
        ModelTestSupport::RecordingContext context;
        AppFlverModelDC drawData(&context);
        drawData.appFlags = k.flags;
        drawData.environment[0] = Vector4{2, 2, 2, 2};
        drawData.environment[1] = Vector4{1, 0, 0, 0};
        transform.active = k.active ? 1 : 0;
        param.ApplyPerDraw(&drawData);
        if (!k.constants) {
            EXPECT_TRUE(context.constants.empty()) << k.flags << k.active;
        } else {
            ASSERT_EQ(context.constants.size(), 3u);  // VS 32..34, VS 35..37, PS 46
            // The recording context shows vertex shader registers with 1000 added, so 1032 is VS
            // 32, while pixel shader register 46 appears as it is. For a range of registers the
            // first one's four floats are compared.
            EXPECT_EQ(context.constants[0].reg, 1032u);
            EXPECT_EQ(context.constants[0].v, (std::vector<zk_float32>{1, 0, 0, 4}));
            EXPECT_EQ(context.constants[1].reg, 1035u);
            // The first row scaled by environment[0] and moved by environment[1], component by
            // component: 1 x 2 + 1 = 3, twice 0 x 2 + 0 = 0, and 4 x 2 + 0 = 8.
            EXPECT_EQ(context.constants[1].v, (std::vector<zk_float32>{3, 0, 0, 8}));
            EXPECT_EQ(context.constants[2].reg, 46u);
            EXPECT_EQ(context.constants[2].v, (std::vector<zk_float32>{0.25f, 0.25f, 0.25f, 0.25f}));
        }
        // The hook runs in every case.
        ASSERT_FALSE(hook.contexts.empty());
        EXPECT_EQ(hook.contexts.back(), &context);
    }
    EXPECT_EQ(hook.contexts.size(), 3u);
    AppFlverShaderSystem::SetCurrent(before);
}

TEST_F(ModelCtrlBinding, TextureOverridesApplyToTheirMaterialOnly) {
    auto texture = Make<ZKGR::ZKTexture2D>();
    AppFlverModelInstanceParam param(ZKKR::GetDefaultHeap());
    AppFlverModelInstanceParam::TextureOverride entry;
    entry.materialId = 7;
    entry.sampler = (5u << 16) | 3u;  // kind 5 at sampler 3
    entry.texture.Reset(texture.Get());
    entry.pixelConstant = Vector4{0.5f, 0, 0, 1};
    param.AddTextureOverride(entry);
    // Changing the entry after adding it leaves the first override at sampler 3, so the parameter
    // keeps its own copy. A sampler out of range is accepted here, as the count of 2 shows, and
    // left out when the overrides are applied.
    entry.sampler = 40;  // beyond the samplers: skipped
    param.AddTextureOverride(entry);
    EXPECT_EQ(param.GetTextureOverrides().size(), 2u);

    struct Case {
        zk_uint32 featureMask;
        zk_uint32 flags;
        zk_int32 material;
        bool applied;
        bool ownTexture;
    };
    // Kind 5 needs bit 5 of the feature mask: 0x20 has it and 0x1F has bits 0 to 4. In the last
    // case the entry at sampler 40 has kind 0, whose bit is set, so it is its sampler that keeps
    // it out.
    const Case cases[] = {
        {0x20, 0, 7, true, true},
        {0x20, 0x40, 7, true, false},  // the flat default texture for kind 5
        {0x20, 0, 8, false, false},
        {0x1F, 0, 7, false, false},
    };
    for (const Case& k : cases) {
        ModelTestSupport::RecordingContext context;
        AppFlverModelDC drawData(&context);
        drawData.featureMask = k.featureMask;
        drawData.appFlags = k.flags;
        param.ApplyPerMaterial(&drawData, k.material);
        if (!k.applied) {
            EXPECT_TRUE(context.textures.empty() && context.constants.empty()) << k.material;
            continue;
        }
        ASSERT_EQ(context.constants.size(), 1u);
        EXPECT_EQ(context.constants[0].reg, 83u);
        ASSERT_EQ(context.textures.size(), 1u);
        EXPECT_EQ(context.textures[0].first, 3);
        if (k.ownTexture)
            EXPECT_EQ(context.textures[0].second, texture.Get());
        else
            EXPECT_NE(context.textures[0].second, texture.Get());
    }
}

// A control bound through the model's resource object, as the game binds it.
class ModelCtrlResource : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        // Registration is for the whole process, so a static initialiser runs it once, however
        // many tests use this fixture. The reflection module comes first, then the framework's
        // resources, then the title's.
        static const bool registered = [] {
            ZKRF::RegisterReflectionModule();
            RegisterFrameworkResourceModule();
            RegisterTitleAppModelModule();
            return true;
        }();
        (void)registered;
        // The factory is installed before any resource is requested, so that reading a model file
        // can find it.
        factory = std::make_unique<AppFlverResourceFactory>(nullptr, &shaders);
        AppFlverResourceFactory::Install(factory.get());
        manager = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    }
    // The manager goes first, while the factory its resources were made with still exists. The
    // factory is uninstalled before it is destroyed, so the installed pointer never dangles.
    void TearDown() override {
        manager.reset();
        AppFlverResourceFactory::Install(nullptr);
        factory.reset();
        GraphicsDeviceTest::TearDown();
    }

    AppFlverShaderSystem shaders;
    std::unique_ptr<AppFlverResourceFactory> factory;
    std::unique_ptr<AppResourceManager> manager;
};

TEST_F(ModelCtrlResource, TheControlHoldsOneUseOfTheResourceWhileBound) {
    AppFlverModelResourceObject* resource =
        manager->GetAppFlverModelResourceObject(u"c1000", nullptr, 0, true, false);
    ASSERT_NE(resource, nullptr);
    AppFlverModelCtrl control(ZKKR::GetDefaultHeap());
    // Not read yet: no model data, no use taken.
    EXPECT_FALSE(control.SetModelResource(resource));
    EXPECT_EQ(resource->GetUseCount(), 0u);

    ZKTest::Binder4Writer w;
    w.AddEntry("N:\\model\\c1000.flv", ZKTest::WriteFlver(ZKTest::MakeRichFlver()));
    std::vector<zk_uint8> bytes = w.Build().bytes;
    ASSERT_TRUE(resource->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    // The manager holds references of its own, so the later checks compare with this count and not
    // with a fixed number.
    const zk_uint32 references = resource->GetReferenceCount();

    ASSERT_TRUE(control.SetModelResource(resource));
    EXPECT_EQ(control.GetModelResource(), resource);
    EXPECT_EQ(control.GetModelData(), resource->GetModelData());
    // Two counts rise together: the resource's uses, taken by the control, and the model data's
    // uses, taken by the bind underneath. The reference is separate and keeps the resource alive.
    EXPECT_EQ(resource->GetUseCount(), 1u);
    EXPECT_EQ(resource->GetReferenceCount(), references + 1);
    EXPECT_EQ(resource->GetModelData()->GetUseCount(), 1);

    // Binding it again lets go of the first binding before taking a new one.
    ASSERT_TRUE(control.SetModelResource(resource));
    EXPECT_EQ(resource->GetUseCount(), 1u);
    EXPECT_EQ(resource->GetModelData()->GetUseCount(), 1);

    control.ReleaseModelData();
    EXPECT_EQ(control.GetModelResource(), nullptr);
    EXPECT_EQ(resource->GetUseCount(), 0u);
    EXPECT_EQ(resource->GetReferenceCount(), references);
    EXPECT_EQ(resource->GetModelData()->GetUseCount(), 0);
}

TEST_F(ModelCtrlResource, AControlHoldingTheLastReferenceCanBindTheSameResourceAgain) {
    // A heap of its own, so that its block count covers just this resource and what it allocates.
    // It is declared before the control and so outlives anything the control still holds.
    ZKTest::BasicBufferHeap<ZKKR::ZKSingleThreadingPolicy> heap{1 << 20, 5301};
    AppFlverModelResourceObject* resource =
        manager->GetAppFlverModelResourceObject(u"c1000", heap.get(), 0, true, false);
    ASSERT_NE(resource, nullptr);
    ZKTest::Binder4Writer w;
    w.AddEntry("N:\\model\\c1000.flv", ZKTest::WriteFlver(ZKTest::MakeRichFlver()));
    std::vector<zk_uint8> bytes = w.Build().bytes;
    ASSERT_TRUE(resource->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));

    AppFlverModelCtrl control(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(control.SetModelResource(resource));
    // The manager lets go (as its shutdown does): the control's holder is the last reference.
    EXPECT_FALSE(manager->Unregister(resource));
    ASSERT_EQ(resource->GetReferenceCount(), 1u);
    const zk_uint32 blocks = heap.heap().GetAllocatedBlockCount();

    // Letting go of the old binding first would take the last reference from 1 to 0 and destroy
    // the very resource being bound. The control therefore has to hold it across the release, and
    // the unchanged block count shows that it does.
    ASSERT_TRUE(control.SetModelResource(resource));
    EXPECT_EQ(heap.heap().GetAllocatedBlockCount(), blocks);  // nothing was destroyed
    EXPECT_EQ(control.GetModelResource(), resource);
    EXPECT_EQ(resource->GetUseCount(), 1u);
    EXPECT_EQ(resource->GetReferenceCount(), 1u);
    EXPECT_EQ(control.GetModelData(), resource->GetModelData());
    EXPECT_EQ(resource->GetModelData()->GetUseCount(), 1);

    // Letting go of it now destroys it, model data and all.
    control.ReleaseModelData();
    // No block left means that the resource and its model data both came from this heap and were
    // both given back.
    EXPECT_EQ(heap.heap().GetAllocatedBlockCount(), 0u);
}

}  // namespace AppFlverModelCtrlTest
