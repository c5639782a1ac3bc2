#include "Title/Source/Graphics/AppModel/AppFlverModelDraw.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/IO/Crypto/ZKMD5.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/SG/SGLayer.h"
#include "Framework/Source/Draw/SG/SGObject.h"
#include "Title/Source/Graphics/AppModel/AppFlverMaterial.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace AppFlverModelDrawTest {

using GXDrawPassTestSupport::LoggingContext;

Matrix44 Translation(float x, float y, float z) {
    return Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

// Logs the pixel constants and indexed draws a replay performs, besides the states.
class ReplayContext : public LoggingContext {
public:
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        Add("psc " + std::to_string(start) + " " + std::to_string(count) + " " + std::to_string(data[0]));
    }
    bool DrawIndexedPrimitive(zk_int32, zk_int32, zk_uint32, zk_uint32, zk_uint32, zk_uint32 count) override {
        Add("drawindexed " + std::to_string(count));
        return true;
    }
};

// A material of a chosen type that always draws and notes the shader pass it was asked to draw in.
class TypedMaterial : public ZKTest::FakeFlverMaterial {
public:
    bool Begin(zk_int32, FlverModelDC* dc) override {
        if (shaderPasses != nullptr && dc != nullptr) shaderPasses->push_back(dc->shaderPass);
        return true;
    }
    std::vector<zk_int32>* shaderPasses = nullptr;
};

class TypedFactory : public ZKTest::FakeFlverResourceFactory {
public:
    MdlMaterial* CreateMaterial(const Flver::FlverMaterialDesc&) override {
        auto* material = new TypedMaterial;
        material->type = materialType;
        material->shaderPasses = &shaderPasses;
        material->flagWord = flagWord;
        std::memcpy(material->flags, flags, sizeof flags);
        return material;
    }
    zk_int32 materialType = 0;
    zk_uint32 flagWord = 0;  // feature bits of every new material
    zk_uint8 flags[8] = {};
    std::vector<zk_int32> shaderPasses;
};

// What the replay handed a control: the bucket and a copy of the request.
struct Seen {
    zk_uint32 bucket;
    ModelDrawRequest request;
};

class ProbeCtrl : public AppFlverModelCtrl {
public:
    ProbeCtrl(std::vector<Seen>* seen, bool drawToo)
        : AppFlverModelCtrl(ZKKR::GetDefaultHeap()), m_seen(seen), m_drawToo(drawToo) {}
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override {
        const zk_uint64 address = zk_uint64{passRecord[0]} | (zk_uint64{passRecord[1]} << 32);
        m_seen->push_back(Seen{context->pass, *reinterpret_cast<const ModelDrawRequest*>(address)});
        if (m_drawToo) AppFlverModelCtrl::Draw(context, passRecord);
    }

private:
    std::vector<Seen>* m_seen;
    bool m_drawToo;
};

// Models loaded through the recording device, one scene pass over a real command buffer with
// culling off and the camera at the origin, and a replay that collects what each control got.
class ModelQueueing : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        factory = std::make_unique<TypedFactory>();
        Restart();
        AppFlverModelDraw::Quality() = ModelDrawQuality{0, 0, 0, true};
    }
    void TearDown() override {
        controls.clear();
        pass.reset();
        buffer.reset();
        frame.reset();
        for (auto& m : models) m->Release();
        models.clear();
        factory.reset();
        AppFlverModelDraw::Quality() = ModelDrawQuality{};
        GraphicsDeviceTest::TearDown();
    }
    void Restart(zk_uint32 frameSize = 1u << 20) {
        pass.reset();
        buffer.reset();
        frame = std::make_unique<GXDrawPassTestSupport::Frame>(frameSize);
        buffer = std::make_unique<GXDrawCommandBuffer>(&frame->manager, &frame->linear);
        pass = std::make_unique<RaveloDrawPassContext>();
        pass->Begin(buffer.get(), 0, 1, nullptr);
        pass->cullingDisabled = 1;
    }
    AppFlverModelData* Load(zk_int32 materialType,
                            const ZKTest::FlverDescription& description = ZKTest::MakeRichFlver()) {
        factory->materialType = materialType;
        ZKTest::Binder4Writer w;
        w.AddEntry("N:\\model\\o1000.flv", ZKTest::WriteFlver(description));
        binders.push_back(w.Build());
        models.push_back(std::make_unique<AppFlverModelData>(nullptr));
        const auto& bytes = binders.back().bytes;
        if (!models.back()->Load(u"o1000", factory.get(), bytes.data(), bytes.size())) return nullptr;
        ModelDrawSettings& settings = models.back()->EditDrawSettings();
        settings.drawDistance = 1000;
        settings.instancing = 0;
        return models.back().get();
    }
    ProbeCtrl* Place(AppFlverModelData* model, float z, bool drawToo = false) {
        controls.push_back(std::make_unique<ProbeCtrl>(&seen, drawToo));
        ProbeCtrl* control = controls.back().get();
        EXPECT_TRUE(control->SetModelData(model));
        control->SetWorldMatrix(Translation(0, 0, z));
        control->UpdateMatrices();
        return control;
    }
    // Ends the pass and replays it; answers what the controls were handed, in replay order.
    std::vector<Seen> Replay(IDrawContext* context = nullptr) {
        pass->Finish();
        buffer->FlushKeys();
        EXPECT_TRUE(frame->manager.Merge());
        runnerContext = std::make_unique<RaveloDrawRunnerContext>(context != nullptr ? context : &quiet);
        GXCommandRunner runner(frame->manager.GetMergedEntries(), frame->manager.GetMergedCount());
        runner.Run(runnerContext.get());
        return seen;
    }

    std::unique_ptr<TypedFactory> factory;
    std::vector<ZKTest::Binder4File> binders;
    std::vector<std::unique_ptr<AppFlverModelData>> models;
    std::unique_ptr<GXDrawPassTestSupport::Frame> frame;
    std::unique_ptr<GXDrawCommandBuffer> buffer;
    std::unique_ptr<RaveloDrawPassContext> pass;
    std::vector<std::unique_ptr<ProbeCtrl>> controls;
    std::vector<Seen> seen;
    ReplayContext quiet;
    std::unique_ptr<RaveloDrawRunnerContext> runnerContext;  // the last replay's
};

TEST(ModelDrawBucket, DrawTypesMapToTheirBuckets) {
    const zk_uint32 expected[] = {2, 1, 29, 30, 34, 28, 33, 2, 2};
    for (zk_uint8 type = 0; type < 9; ++type)
        EXPECT_EQ(ModelDrawBucket::FromDrawType(type), expected[type]) << int(type);
    EXPECT_EQ(ModelDrawBucket::FromDrawType(255), 2u);
}

// The material type sets the model's pass bits; an opaque forward model queues (2, mask 9),
// (28, mask 4) and the mask-0x12 request in 34, each only where the bits meet the mask.
TEST_F(ModelQueueing, PassBitsThatMissTheMaskQueueNothing) {
    struct Case {
        zk_int32 materialType;
        std::vector<zk_uint32> buckets;
        std::vector<zk_uint8> passMasks;
    };
    const Case cases[] = {{0, {2}, {9}},     {3, {2}, {9}}, {2, {28}, {4}}, {1, {34}, {0x12}},
                          {4, {34}, {0x12}}, {5, {}, {}},   {6, {}, {}}};
    for (const Case& c : cases) {
        Restart();
        seen.clear();
        Place(Load(c.materialType), 10.0f)->DrawDefault(pass.get());
        const std::vector<Seen> got = Replay();
        ASSERT_EQ(got.size(), c.buckets.size()) << c.materialType;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].bucket, c.buckets[i]) << c.materialType;
            EXPECT_EQ(got[i].request.head.passMask, c.passMasks[i]) << c.materialType;
            EXPECT_EQ(got[i].request.head.drawType, 0) << c.materialType;
        }
    }
}

// What one opaque model with pass bits 0x01 queues by pass kind, and the velocity request of a
// scene pass that records motion.
TEST_F(ModelQueueing, PassKindsChooseTheirRequests) {
    struct Request {
        zk_uint32 bucket;
        zk_uint8 drawType;
        zk_uint8 passMask;
    };
    struct Case {
        zk_int32 kind;
        zk_uint8 castsNoShadow;
        zk_uint8 motion;
        std::vector<Request> expected;
    };
    const Case cases[] = {
        {2, 0, 0, {{2, kModelDrawShadowDepth, 27}}},
        {30, 1, 0, {}},  // casts no shadow
        {31, 0, 0, {{2, kModelDrawCheap, 9}}},
        {33, 0, 0, {{2, kModelDrawDepth, 9}}},
        {34, 0, 0, {{2, kModelDrawForward, 9}}},
        {34, 0, 1, {{2, kModelDrawForward, 9}, {ModelDrawBucket::kVelocity, kModelDrawVelocity, 27}}},
        {40, 0, 0, {}},
    };
    for (const Case& c : cases) {
        Restart();
        seen.clear();
        pass->passKind = c.kind;
        pass->motionOutput = c.motion;
        AppFlverModelData* model = Load(0);
        model->EditDrawSettings().castsNoShadow = c.castsNoShadow;
        model->EditDrawSettings().shadowDistance = 100;
        ProbeCtrl* control = Place(model, 5.0f);
        control->AllocateBoneMatrices();
        control->DrawDefault(pass.get());
        const std::vector<Seen> got = Replay();
        ASSERT_EQ(got.size(), c.expected.size()) << c.kind;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].bucket, c.expected[i].bucket) << c.kind;
            EXPECT_EQ(got[i].request.head.drawType, c.expected[i].drawType) << c.kind;
            EXPECT_EQ(got[i].request.head.passMask, c.expected[i].passMask) << c.kind;
            EXPECT_EQ(got[i].request.passKind, c.kind);
        }
    }
}

TEST_F(ModelQueueing, AModelInsideItsFadeRangeDrawsTranslucentAtLeastHalfOpaque) {
    AppFlverModelData* model = Load(0);
    model->EditDrawSettings().nearFadeRange = 40;
    for (float z : {0.0f, 5.0f, 20.0f, 38.0f}) Place(model, z)->DrawDefault(pass.get());
    Place(model, 60.0f)->DrawDefault(pass.get());  // beyond the range: opaque
    const std::vector<Seen> got = Replay();
    ASSERT_EQ(got.size(), 5u);
    int translucent = 0;
    for (const Seen& s : got) {
        const zk_uint32 alpha = s.request.head.colour >> 24;
        if (s.bucket == ModelDrawBucket::kTranslucent) {
            ++translucent;
            EXPECT_GE(alpha, 127u);
            EXPECT_LT(alpha, 255u);
        } else {
            EXPECT_EQ(s.bucket, ModelDrawBucket::kOpaque);
            EXPECT_EQ(alpha, 255u);
        }
    }
    EXPECT_EQ(translucent, 4);
}

// A level-of-detail scale above 1 measures the model farther than the fade range it is inside of;
// the alpha stays a byte instead of wrapping past opaque.
TEST_F(ModelQueueing, NearFadeAlphaNeverWrapsPastOpaque) {
    GXViewRecord view{};
    view.world = Translation(0, 0, 0);
    view.fieldOfView = GXViewVolume::kDefaultFieldOfView;
    view.nearDistance = 1.0f;
    view.farDistance = 1000.0f;
    view.width = 1280;
    view.height = 720;
    view.lodMultiplier = 8.0f;
    pass->SetView(&view);
    ASSERT_GT(pass->GetLodScale(), 2.0f);
    AppFlverModelData* model = Load(0);
    model->EditDrawSettings().nearFadeRange = 200;
    model->EditDrawSettings().drawDistance = 60000;
    Place(model, 150.0f)->DrawDefault(pass.get());
    const std::vector<Seen> got = Replay();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].request.head.colour >> 24, 255u);
}

TEST_F(ModelQueueing, ChannelMasksDecideTheLightPrepassPaths) {
    pass->renderKind = 1;
    AppFlverModelData* model = Load(0);
    zk_uint8 entries[16] = {};
    ProbeCtrl* control = Place(model, 10.0f);
    control->channelMaskEnabled = 1;
    control->colourMask = entries;
    control->DrawDefault(pass.get());
    EXPECT_TRUE(Replay().empty());  // every entry 0: no opaque path and no translucent remainder

    Restart();
    seen.clear();
    pass->renderKind = 1;
    entries[3] = 255;  // entry 0 opaque
    entries[7] = 128;  // entry 1 partial
    control->DrawDefault(pass.get());
    const std::vector<Seen> got = Replay();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].bucket, 6u);
    EXPECT_EQ(got[0].request.head.drawType, kModelDrawLightPrepass0);
    EXPECT_EQ(got[0].request.head.channelMask, 1);
    EXPECT_EQ(got[1].bucket, 17u);
    EXPECT_EQ(got[1].request.head.drawType, kModelDrawLightPrepass1);
    EXPECT_EQ(got[2].bucket, ModelDrawBucket::kTranslucent);
    EXPECT_EQ(got[2].request.head.channelMask, 2);
    EXPECT_EQ(got[2].request.head.colour >> 24, 0xFEu);
}

TEST_F(ModelQueueing, SelectLodNeverAnswersALevelTheModelLacks) {
    ProbeCtrl* rich = Place(Load(0), 0.0f);                               // two levels
    ProbeCtrl* simple = Place(Load(0, ZKTest::MakeSimpleFlver()), 0.0f);  // one level
    ModelDrawSettings settings;
    ASSERT_EQ(models[0]->GetFlver(0)->GetLevelCount(), 2u);
    ASSERT_EQ(models[1]->GetFlver(0)->GetLevelCount(), 1u);
    struct Case {
        float distance;
        zk_uint32 rich;
    };
    for (const Case& c : {Case{0, 0}, Case{20, 0}, Case{20.5f, 1}, Case{100, 1}, Case{1e6f, 1}}) {
        EXPECT_EQ(rich->SelectLod(0, c.distance, settings), c.rich) << c.distance;
        EXPECT_EQ(simple->SelectLod(0, c.distance, settings), 0u) << c.distance;
        EXPECT_EQ(rich->SelectLod(1, c.distance, settings), 0u) << c.distance;  // no shadow model
    }
    AppFlverModelDraw::Quality().drawDistanceBias = 10;  // distances move out by the bias
    EXPECT_EQ(rich->SelectLod(0, 25.0f, settings), 0u);
    EXPECT_EQ(rich->SelectLod(0, 30.5f, settings), 1u);
}

TEST_F(ModelQueueing, ControlsSharingModelDataJoinOneInstanceBatch) {
    AppFlverModelData* model = Load(0);
    model->EditDrawSettings().instancing = 1;
    ProbeCtrl* first = Place(model, 10.0f);
    first->DrawDefault(pass.get());
    EXPECT_TRUE(pass->GetBatches().empty());  // alone: a plain request

    ProbeCtrl* second = Place(model, 15.0f);  // same level of detail as the first
    first->DrawDefault(pass.get());
    second->DrawDefault(pass.get());
    ASSERT_EQ(pass->GetBatches().size(), 1u);
    const RaveloDrawPassContext::Batch& batch = pass->GetBatches().begin()->second;
    ASSERT_EQ(batch.instances.size(), 2u);
    EXPECT_EQ(batch.instances[0].control, first);
    EXPECT_EQ(batch.instances[1].control, second);
    EXPECT_EQ(batch.instances[1].matrices->world.row[3].z, 15.0f);
    EXPECT_EQ(batch.key.passNumber, ModelDrawBucket::kOpaque);

    // The key is the first 8 bytes of the MD5 of the record with its key field zero.
    ModelInstanceKey copy = batch.key;
    copy.key = 0;
    zk_uint8 digest[ZKCR::kMD5DigestSize];
    ZKCR::ZKMD5 md5;
    md5.Update(&copy, static_cast<zk_int32>(sizeof copy));
    md5.GetDigest(digest);
    zk_uint64 expected;
    std::memcpy(&expected, digest, sizeof expected);
    EXPECT_EQ(batch.key.key, expected);

    // A per-draw hook or a wet look keeps a control out of the batch.
    struct Hook : ModelDrawHook {
        void Run(IDrawContext*) override {}
    } hook;
    ProbeCtrl* hooked = Place(model, 50.0f);
    hooked->GetDrawParams().perDrawHook = &hook;
    ProbeCtrl* wet = Place(model, 70.0f);
    wet->GetDrawParams().wetLook[1] = 10;
    hooked->DrawDefault(pass.get());
    wet->DrawDefault(pass.get());
    EXPECT_EQ(pass->GetBatches().begin()->second.instances.size(), 2u);

    const std::vector<Seen> got = Replay();
    ASSERT_EQ(got.size(), 3u);  // first alone, then the hooked and the wet control
    int hookedSeen = 0, wetSeen = 0;
    for (const Seen& s : got) {
        hookedSeen += s.request.params.perDrawHook == &hook;
        wetSeen += s.request.params.wetLook[1] == 10;
    }
    EXPECT_EQ(hookedSeen, 1);
    EXPECT_EQ(wetSeen, 1);
}

TEST(ModelInstanceKey, PaddingNeverReachesTheKey) {
    // Two parameter records equal field by field but with different padding bytes.
    alignas(ModelDrawParams) unsigned char a[sizeof(ModelDrawParams)], b[sizeof(ModelDrawParams)];
    std::memset(a, 0x00, sizeof a);
    std::memset(b, 0xAB, sizeof b);
    ModelDrawParams* pa = new (a) ModelDrawParams{};
    ModelDrawParams* pb = new (b) ModelDrawParams{};
    ModelInstanceKey ka, kb;
    std::memset(static_cast<void*>(&kb), 0xCD, sizeof kb);
    for (auto [key, params] : {std::pair{&ka, pa}, std::pair{&kb, pb}}) {
        key->Clear();
        key->head = ModelDrawTemplate{};
        key->SetParams(*params);
        key->passNumber = 2;
        key->Seal();
    }
    EXPECT_EQ(ka.key, kb.key);
}

// Callers build templates wherever they like: bytes between the template's fields must not split a
// batch.
TEST_F(ModelQueueing, TemplatePaddingNeverSplitsABatch) {
    AppFlverModelData* model = Load(0);
    model->EditDrawSettings().instancing = 1;
    ProbeCtrl* first = Place(model, 10.0f);
    ProbeCtrl* second = Place(model, 15.0f);
    ModelDrawTemplate plain{}, dirty{};
    // Scribble over the bytes that belong to no field of the second template.
    auto* bytes = reinterpret_cast<unsigned char*>(&dirty);
    for (size_t i = offsetof(ModelDrawTemplate, callerByte0) + 1; i < offsetof(ModelDrawTemplate, colour); ++i)
        bytes[i] = 0xAB;
    for (size_t i = offsetof(ModelDrawTemplate, callerBytes) + 2; i < sizeof dirty; ++i) bytes[i] = 0xAB;
    first->DrawModel(pass.get(), plain);
    second->DrawModel(pass.get(), dirty);
    ASSERT_EQ(pass->GetBatches().size(), 1u);
    EXPECT_EQ(pass->GetBatches().begin()->second.instances.size(), 2u);
}

TEST_F(ModelQueueing, ARequestThatCannotBeAllocatedIsDroppedAndCounted) {
    Restart(48u * 1024u);  // one data chunk for the whole pass
    AppFlverModelData* model = Load(0);
    for (int i = 0; i < 300; ++i) Place(model, 10.0f + float(i))->DrawDefault(pass.get());
    EXPECT_GT(pass->droppedRequests, 0u);
    EXPECT_LT(pass->droppedRequests, 300u);
}

// Recorded into one pass out of bucket order and replayed: every request's colour constant comes
// before its meshes, buckets replay in order, and a batch draws its instances in one go.
TEST_F(ModelQueueing, AReplayedPassDrawsEachRequestAfterItsConstantsInBucketOrder) {
    AppFlverModelData* translucent = Load(0);
    AppFlverModelData* opaque = Load(0);
    ProbeCtrl* glass = Place(translucent, 10.0f, true);
    glass->GetDrawParams().colourMultiplier = Vector4{0.5f, 0.5f, 0.5f, 0.5f};  // bucket 34
    ProbeCtrl* wall = Place(opaque, 20.0f, true);
    // Through the controls' scene-graph items, as the scene's renderer reaches them.
    SGLayerFlat layer(nullptr);
    for (ProbeCtrl* control : {glass, wall}) {
        control->AddToScene(&layer);
        ASSERT_NE(control->GetRenderItem(), nullptr);
        control->GetRenderItem()->Render(pass.get());
    }

    ReplayContext context;
    const std::vector<Seen> got = Replay(&context);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].bucket, ModelDrawBucket::kOpaque);
    EXPECT_EQ(got[1].bucket, ModelDrawBucket::kTranslucent);

    std::vector<std::string> order;
    for (const std::string& line : context.log) {
        if (line.rfind("psc 19 ", 0) == 0)
            order.push_back(line);
        else if (line.rfind("drawindexed", 0) == 0 && !order.empty() && order.back().rfind("draw", 0) != 0)
            order.push_back("draw");
    }
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], "psc 19 1 1.000000");  // the opaque model's colour
    EXPECT_EQ(order[1], "draw");
    EXPECT_EQ(order[2], "psc 19 1 0.500000");
    EXPECT_EQ(order[3], "draw");
    for (ProbeCtrl* control : {glass, wall}) control->RemoveFromScene();

    // The batch: two controls of one model at different places, one constant set, both drawn.
    Restart();
    seen.clear();
    AppFlverModelData* shared = Load(0);
    shared->EditDrawSettings().instancing = 1;
    ProbeCtrl* near = Place(shared, 10.0f);
    ProbeCtrl* next = Place(shared, 15.0f);
    near->DrawDefault(pass.get());
    next->DrawDefault(pass.get());
    ReplayContext batchContext;
    EXPECT_TRUE(Replay(&batchContext).empty());  // no single requests
    int colours = 0, draws = 0;
    for (const std::string& line : batchContext.log) {
        colours += line.rfind("psc 19 ", 0) == 0;
        draws += line.rfind("drawindexed", 0) == 0;
    }
    EXPECT_EQ(colours, 1);
    EXPECT_GT(draws, 0);
    EXPECT_EQ(draws % 2, 0);  // every face set once per instance
}

// The materials' reflection bit makes the replay report a reflective surface, their water-depth bit
// asks for the scene copy, and material flag 7 adds the special pass of draw-type-6 models; the
// other gathered flags (5 water depth alone, 6 cloth matching) do neither.
TEST_F(ModelQueueing, MaterialFeaturesDecideReflectionSceneCopyAndTheSpecialPass) {
    struct Case {
        zk_uint32 flagWord;
        std::vector<zk_uint32> flagIndices;
        zk_uint8 reflection;
        zk_uint8 sceneCopy;
        bool specialPass;
    };
    const Case cases[] = {
        {AppFlverMaterial::kReflection, {}, 1, 0, false},
        {AppFlverMaterial::kWaterDepth, {5}, 0, 1, false},
        {AppFlverMaterial::kRefraction, {6}, 0, 0, false},
        {0, {7}, 0, 0, true},
    };
    for (const Case& c : cases) {
        Restart();
        seen.clear();
        factory->flagWord = c.flagWord;
        std::memset(factory->flags, 0, sizeof factory->flags);
        for (zk_uint32 i : c.flagIndices) factory->flags[i] = 1;
        AppFlverModelData* model = Load(0);
        Place(model, 5.0f, true)->DrawDefault(pass.get());
        Replay();
        EXPECT_EQ(runnerContext->reflectionFound, c.reflection) << c.flagWord;
        EXPECT_EQ(runnerContext->sceneCopyRequest, c.sceneCopy) << c.flagWord;

        Restart();
        seen.clear();
        model->EditDrawSettings().drawType = 6;  // bucket 33
        Place(model, 5.0f)->DrawDefault(pass.get());
        const std::vector<Seen> got = Replay();
        const bool special = !got.empty() && got[0].bucket == 31 && got[0].request.head.drawType == kModelDrawSpecial;
        EXPECT_EQ(special, c.specialPass) << c.flagWord;
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back().bucket, 33u);
    }
}

// Materials choose their programs by the draw data's shader pass, so the menu kind must reach it.
TEST_F(ModelQueueing, AnImmediateDrawUsesTheMenuShaderKind) {
    ProbeCtrl* control = Place(Load(0), 10.0f);
    ReplayContext context;
    control->DrawImmediate(&context, 0xFF);
    ASSERT_FALSE(factory->shaderPasses.empty());
    for (zk_int32 shaderPass : factory->shaderPasses) EXPECT_EQ(shaderPass, 3);
}

TEST(AppFlverModelDC, ColourAndPalettesGoToTheirRegisters) {
    struct Recorder : LoggingContext {
        void SetPixelShaderConstantF(zk_uint32 start, zk_uint32, const zk_float32* data) override {
            Add("psc " + std::to_string(start) + " " + std::to_string(data[0]) + " " +
                std::to_string(data[1]) + " " + std::to_string(data[2]) + " " + std::to_string(data[3]));
        }
    } context;
    ModelDrawParams params;
    params.blendModeOverride = 3;
    AppFlverModelDC dc(&context, &params);
    EXPECT_EQ(dc.textureTransformRegister, 80);
    EXPECT_EQ(dc.textureInfoRegister, 96);
    EXPECT_EQ(dc.blendOverride, 3);

    dc.SetColour(0x80FF3300u);  // a=0x80, r=0xFF, g=0x33, b=0
    dc.SetColour(0x80FF3300u);  // the same colour again sets nothing
    const zk_int32 word = 0;
    dc.SetInstanceWord(&word);  // 0 differs from the cached colour now
    Matrix34 bones[2] = {};
    dc.SetBoneMatrices(2, 2, bones);
    dc.SetPreviousBoneMatrices(1, 1, bones);
    const std::vector<std::string> expected = {"psc 38 1.000000 0.040000 0.000000 0.501961",
                                               "psc 38 0.000000 0.000000 0.000000 0.000000",
                                               "vsc 18 6 0.000000", "vsc 155 3 0.000000"};
    EXPECT_EQ(context.log, expected);
}

}  // namespace AppFlverModelDrawTest
