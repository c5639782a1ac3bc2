#include "Title/Source/Graphics/AppModel/ClothModelCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/PhysicsFileWriter.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/Graphics/Model/ModelTestSupport.h"
#include "Title/Source/Game/Physics/CustomMeshShape.h"
#include "Title/Source/Game/Physics/HavokPhysicsData.h"
#include "Title/Source/Game/Physics/PXClothModelMappingData.h"
#include "Title/Source/Game/Physics/PXUserData.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelRenderer.h"

namespace ClothModelCtrlTest {

using PXClothStandIn::PXCloth;
using PXClothStandIn::SimulatedCloth;
using Log = std::vector<std::string>;

Matrix44 Translation(float x, float y, float z) {
    Matrix44 m;
    m.row[0] = Vector4{1, 0, 0, 0};
    m.row[1] = Vector4{0, 1, 0, 0};
    m.row[2] = Vector4{0, 0, 1, 0};
    m.row[3] = Vector4{x, y, z, 1};
    return m;
}

// A cloth of one simulated cloth with two vertices; its transform is what SetTransform gave.
class FakeCloth : public PXCloth {
public:
    explicit FakeCloth(Log* log) : log(log) {
        simulated.vertexCount = 2;
        simulated.positions = positions;
        simulated.normals = normals;
        simulated.third = tangents;
        simulated.fourth = binormals;
        simulated.boxMin = Vector4{-1, 0, 2, 1};
        simulated.boxMax = Vector4{1, 3, 4, 1};
    }
    bool Initialize(PXSystem*, HavokClothData*, PXClothModelMappingData*, const MdlSkeleton*, const Matrix44&,
                    zk_uint32 low, zk_uint32 high) override {
        log->push_back("init " + std::to_string(low) + " " + std::to_string(high));
        return initializes;
    }
    void SetSimulationEnabled(bool enabled) override { log->push_back(enabled ? "enable" : "disable"); }
    void AddAction(PXClothAction*) override { log->push_back("add action"); }
    void RemoveAction(PXClothAction*) override { log->push_back("remove action"); }
    void SetCollidableSet(PXClothCollidableSet*) override { log->push_back("collidables"); }
    void SetSecondaryCollidableSet(PXClothCollidableSet*) override { log->push_back("collidables 2"); }
    void SetTransform(const Matrix44& world, zk_int32) override { transform = world; }
    void PreStep(zk_float32, ModelBonePose&) override { log->push_back("pre"); }
    void PostStep(zk_float32, ModelBonePose&) override { log->push_back("post"); }
    bool IsValid() const override { return true; }
    void Shutdown() override { log->push_back("shutdown"); }
    zk_uint32 GetSimulatedClothCount() const override { return clothCount; }
    const SimulatedCloth* GetSimulatedCloth(zk_uint32 i) const override { return i < clothCount ? &simulated : nullptr; }
    const Matrix44& GetTransform() const override { return transform; }

    Log* log;
    bool initializes = true;
    zk_uint32 clothCount = 1;
    Matrix44 transform = Translation(0, 0, 0);
    Vector4 positions[2] = {{0.5f, 0, 0, 1}, {0, 0.25f, 0, 1}};
    Vector4 normals[2] = {{0, 0, 1, 0}, {0, 1, 0, 0}};
    Vector4 tangents[2] = {{1, 0, 0, 0}, {0, 0, -1, 0}};
    Vector4 binormals[2] = {{0, -1, 0, 0}, {1, 0, 0, 0}};
    SimulatedCloth simulated;
};

class FakeClothWorld : public PXClothStandIn::PXClothWorld {
public:
    explicit FakeClothWorld(Log* log) : log(log) {}
    void Add(PXCloth*, zk_int32 kind) override { log->push_back("add " + std::to_string(kind)); }
    void Remove(PXCloth*) override { log->push_back("remove"); }
    Log* log;
};

class FakeServices : public PXClothStandIn::ClothServices {
public:
    PXSystem* GetPhysicsSystem() override { return nullptr; }
    bool HasPhysicsWorld() override { return true; }
    void AddToPhysicsWorld(PXCloth*) override { log.push_back("physics world"); }
    PXClothStandIn::PXClothWorld* GetClothWorld() override { return &world; }
    PXCloth* CreateCloth(ZKKR::ZKAllocator*) override {
        cloth = new FakeCloth(&log);
        cloth->initializes = initializes;
        return cloth;
    }
    void DestroyCloth(PXCloth* made, ZKKR::ZKAllocator*) override {
        log.push_back("destroy");
        delete made;
        cloth = nullptr;
    }
    Log log;
    FakeClothWorld world{&log};
    FakeCloth* cloth = nullptr;
    bool initializes = true;
};

// Keeps what is handed to the deferred release until Flush, as a frame still being replayed would.
class HoldingDrawSystem : public DrawSystemBase {
public:
    void DeferRelease(GraphicsObject* object) override {
        object->AddRef();
        held.push_back(object);
    }
    void Flush() {
        for (GraphicsObject* object : held) object->Release();
        held.clear();
    }
    std::vector<GraphicsObject*> held;
};

class StreamContext : public ModelTestSupport::RecordingContext {
public:
    bool SetStreamSource(zk_int32 stream, ZKGR::ZKVertexBuffer* buffer, zk_uint32 offset, zk_uint32 stride) override {
        streams.push_back({stream, buffer, offset, stride});
        return true;
    }
    struct Stream {
        zk_int32 stream;
        ZKGR::ZKVertexBuffer* buffer;
        zk_uint32 offset;
        zk_uint32 stride;
    };
    std::vector<Stream> streams;
};

// Materials that always bind, so the renderer reaches the streams.
class DrawableMaterial : public MdlMaterial {
public:
    bool Begin(zk_int32, FlverModelDC*) override { return true; }
    void End(FlverModelDC*) override {}
    FlverMaterialTextureSlots* GetTextureSlots() override { return nullptr; }
    zk_uint8 GetFlag(zk_uint32) const override { return 0; }
};

class DrawableFactory : public ZKTest::FakeFlverResourceFactory {
public:
    MdlMaterial* CreateMaterial(const Flver::FlverMaterialDesc&) override { return new DrawableMaterial; }
};

// Mesh 0: position (floats at 0), normal and tangent (bytes at 12 and 16), 3 vertices of 20 bytes,
// driven by cloth 0 (vertex 0 from simulated vertex 0, vertex 1 from 1, vertex 2 not driven);
// mesh 1: positions only, mapped to no cloth.
ZKTest::FlverDescription ClothFlver() {
    ZKTest::FlverDescription d = ZKTest::MakeSimpleFlver();
    ZKTest::FlverLayoutMemberDesc position, normal, tangent;
    normal.offset = 12;
    normal.type = 17;
    normal.semantic = 3;
    tangent.offset = 16;
    tangent.type = 17;
    tangent.semantic = 6;
    d.layouts = {{position, normal, tangent}, ZKTest::FlverPositionLayout()};
    d.vertexBuffers[0].vertexSize = 20;
    ZKTest::FlverVertexBufferDesc plain;
    plain.layoutIndex = 1;
    plain.vertexCount = 3;
    d.vertexBuffers.push_back(plain);
    d.faceSets.push_back(d.faceSets[0]);
    ZKTest::FlverMeshDesc second;
    second.faceSets = {1};
    second.vertexBuffers = {1};
    d.meshes.push_back(second);
    return d;
}

ZKTest::ClothMappingFile ClothMapping() {
    ZKTest::ClothMappingFile f;
    f.table1 = {{{0, 0, 1, 0, 0xFF, 0xFF}, {0x11, 0x22, 0x33}}, {{0, 0, 1, 0, 2, 0}, {}}};
    f.table1Words = {0, 0xFFFF};
    return f;
}

std::vector<zk_uint8> ReadBuffer(ZKGR::ZKVertexBuffer* buffer) {
    void* data = nullptr;
    if (buffer == nullptr || FAILED(buffer->GetNative()->Lock(0, 0, &data, 0))) return {};
    const auto* bytes = static_cast<const zk_uint8*>(data);
    std::vector<zk_uint8> out(bytes, bytes + buffer->GetByteSize());
    buffer->GetNative()->Unlock();
    return out;
}

Vector4 FloatsAt(const std::vector<zk_uint8>& bytes, zk_size_t offset) {
    float v[3] = {};
    std::memcpy(v, bytes.data() + offset, sizeof v);
    return Vector4{v[0], v[1], v[2], 0};
}

class ClothCtrl : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        RegisterCustomMeshShapeClasses();
        RegisterTitlePhysicsModule();
        PXClothStandIn::SetClothServices(&services);
        factory = std::make_unique<DrawableFactory>();
        ZKTest::Binder4Writer w;
        w.AddEntry("N:\\model\\o2000.flv", ZKTest::WriteFlver(ClothFlver()));
        binder = w.Build();
        ASSERT_TRUE(model.Load(u"o2000", factory.get(), binder.bytes.data(), binder.bytes.size()));
        ASSERT_TRUE(control.SetModelData(&model));
        mapping = NewMapping(ClothMapping());
        ASSERT_NE(mapping, nullptr);
    }
    void TearDown() override {
        cloth.reset();
        ZKUT::DropRef(data);
        ZKUT::DropRef(mapping);
        control.ReleaseModelData();
        model.Release();
        factory.reset();
        PXClothStandIn::SetClothServices(nullptr);
        SetDrawSystem(nullptr);
        GraphicsDeviceTest::TearDown();
    }

    // Cloth data from a packfile whose first set-up has these operator types (one reference).
    HavokClothData* NewData(const std::vector<zk_uint32>& operators) {
        auto* made = new (ZKKR::GetDefaultHeap()) HavokClothData(ZKKR::GetDefaultHeap());
        made->AddRef();
        const std::vector<zk_uint8> file = ZKTest::MakeClothPackfile(operators);
        EXPECT_TRUE(made->Load(file.data(), static_cast<zk_uint32>(file.size())));
        return made;
    }
    PXClothModelMappingData* NewMapping(const ZKTest::ClothMappingFile& description) {
        auto* made = new (ZKKR::GetDefaultHeap()) PXClothModelMappingData(ZKKR::GetDefaultHeap());
        made->AddRef();
        const std::vector<zk_uint8> file = ZKTest::WriteClothMappingFile(description);
        if (!made->Load(file.data(), static_cast<zk_uint32>(file.size()))) ZKUT::DropRef(made);
        return made;
    }
    // A cloth control set up over the model with ordinary (vertex-moving) cloth data.
    ClothModelCtrl& SetUpCloth(const std::vector<zk_uint32>& operators = {3}) {
        ZKUT::DropRef(data);
        data = NewData(operators);
        cloth = std::make_unique<ClothModelCtrl>(Allocator());
        EXPECT_TRUE(cloth->Setup(&control, data, mapping, 0xFFFFFFFFu, 0xFFFFFFFFu));
        return *cloth;
    }
    const Flver::MdlPrim2Entry* Mesh(zk_uint32 i) const { return &model.GetFlver(0)->GetMeshes().entries[i]; }
    // The renderer's call for stream of mesh; true when the cloth bound it.
    bool Patch(zk_int32 stream, zk_uint32 mesh) {
        FlverModelDC* dc = &drawParameters;
        return cloth->Apply(dc, stream, 0, nullptr, Mesh(mesh), nullptr);
    }

    FakeServices services;
    std::unique_ptr<DrawableFactory> factory;
    ZKTest::Binder4File binder;
    AppFlverModelData model{nullptr};
    AppFlverModelCtrl control{ZKKR::GetDefaultHeap()};
    HavokClothData* data = nullptr;
    PXClothModelMappingData* mapping = nullptr;
    std::unique_ptr<ClothModelCtrl> cloth;
    StreamContext context;
    ModelTestSupport::FakeModelDC drawParameters{&context};
};

TEST_F(ClothCtrl, SetupMakesThreeBuffersForEachDrivenMeshAndInstallsThePatch) {
    ClothModelCtrl& c = SetUpCloth();
    EXPECT_EQ(services.log, (Log{"init 4294967295 4294967295", "physics world"}));
    ASSERT_EQ(c.GetMeshCount(), 2u);
    for (zk_uint32 slot = 0; slot < 3; ++slot) {
        ASSERT_NE(c.GetMeshBuffer(0, slot), nullptr);
        EXPECT_EQ(c.GetMeshBuffer(0, slot)->GetByteSize(), 60u);  // 3 vertices of 20 bytes
        EXPECT_EQ(c.GetMeshBuffer(1, slot), nullptr);             // no cloth drives mesh 1
    }
    EXPECT_EQ(control.vertexStreamPatches[0], static_cast<Flver::FlverModelVertexStreamPatch*>(&c));
    EXPECT_FALSE(c.IsBoneDriven());
    EXPECT_EQ(c.GetFlags(), 0);
}

TEST_F(ClothCtrl, BoneDrivenClothGetsNoBuffersAndNeverPatches) {
    for (zk_uint32 type : {16u, 17u}) {
        SCOPED_TRACE(type);
        ClothModelCtrl& c = SetUpCloth({3, type});
        EXPECT_TRUE(c.IsBoneDriven());
        EXPECT_EQ(c.GetMeshCount(), 0u);
        EXPECT_EQ(control.vertexStreamPatches[0], nullptr);
        control.patchedStream = 1;
        c.PrepareStep(0.1f);
        c.FinishStep(0.1f);
        EXPECT_EQ(control.updateMark, 1);
        EXPECT_EQ(control.patchedStream, 0);
        EXPECT_FALSE(Patch(0, 0));
        EXPECT_TRUE(context.streams.empty());
    }
}

TEST_F(ClothCtrl, WritesSimulatedVerticesInTheClothsOwnSpace) {
    ClothModelCtrl& c = SetUpCloth();
    // The cloth stands where the model does; positions come back through its inverse.
    control.SetWorldMatrix(Translation(1, 2, 3));
    services.cloth->positions[0] = Vector4{1.5f, 2, 3, 1};
    c.PrepareStep(0.1f);
    c.FinishStep(0.1f);
    EXPECT_EQ(control.patchedStream, 1);
    EXPECT_EQ(c.GetLastWritten(0), 1u);
    const std::vector<zk_uint8> v = ReadBuffer(c.GetMeshBuffer(0, 1));
    ASSERT_EQ(v.size(), 60u);
    const Vector4 p0 = FloatsAt(v, 0);
    EXPECT_FLOAT_EQ(p0.x, 0.5f);
    EXPECT_FLOAT_EQ(p0.y, 0.0f);
    EXPECT_FLOAT_EQ(p0.z, 0.0f);
    // Normal (0, 0, 1) → 127, 127, 254, 0; tangent (1, 0, 0) is negated and takes the vertex's byte.
    EXPECT_EQ(std::vector<zk_uint8>(v.begin() + 12, v.begin() + 20), (std::vector<zk_uint8>{127, 127, 254, 0, 0, 127, 127, 0x11}));
    // Vertex 1: normal (0, 1, 0), tangent (0, 0, -1) negated to (0, 0, 1).
    EXPECT_FLOAT_EQ(FloatsAt(v, 20).y, 0.25f - 2.0f);
    EXPECT_EQ(std::vector<zk_uint8>(v.begin() + 32, v.begin() + 40), (std::vector<zk_uint8>{127, 254, 127, 0, 127, 127, 254, 0x22}));
    // Vertex 2 is not driven: untouched.
    EXPECT_EQ(std::vector<zk_uint8>(v.begin() + 40, v.end()), std::vector<zk_uint8>(20, 0));
    EXPECT_EQ(ReadBuffer(c.GetMeshBuffer(0, 0)), std::vector<zk_uint8>(60, 0));
}

TEST_F(ClothCtrl, FloatMembersAndBinormalsTakeTheirOwnArrays) {
    // Position as four floats, normal and tangent as three, binormal as bytes: 44-byte vertices.
    ZKTest::FlverDescription d = ClothFlver();
    ZKTest::FlverLayoutMemberDesc position, normal, tangent, binormal;
    position.type = 3;
    normal = {0, 16, 2, 3, 0};
    tangent = {0, 28, 2, 6, 0};
    binormal = {0, 40, 17, 7, 0};
    d.layouts[0] = {position, normal, tangent, binormal};
    d.vertexBuffers[0].vertexSize = 44;
    control.ReleaseModelData();
    ZKTest::Binder4Writer w;
    w.AddEntry("N:\\model\\o2000.flv", ZKTest::WriteFlver(d));
    binder = w.Build();
    ASSERT_TRUE(model.Load(u"o2000", factory.get(), binder.bytes.data(), binder.bytes.size()));
    ASSERT_TRUE(control.SetModelData(&model));
    ClothModelCtrl& c = SetUpCloth();
    void* bytes = nullptr;
    ASSERT_EQ(c.GetMeshBuffer(0, 1)->GetNative()->Lock(0, 0, &bytes, 0), D3D_OK);
    static_cast<zk_uint8*>(bytes)[43] = 0xAB;
    c.GetMeshBuffer(0, 1)->GetNative()->Unlock();
    c.FinishStep(0.1f);
    const std::vector<zk_uint8> v = ReadBuffer(c.GetMeshBuffer(0, 1));
    ASSERT_EQ(v.size(), 132u);
    float p[4];
    std::memcpy(p, v.data(), sizeof p);
    EXPECT_EQ(std::vector<float>(p, p + 4), (std::vector<float>{0.5f, 0, 0, 1}));
    EXPECT_EQ(FloatsAt(v, 16).z, 1.0f);  // normal
    // The tangent comes from the third array as it stands (not negated), the binormal from the
    // fourth, packed, with its fourth byte left alone.
    EXPECT_EQ(FloatsAt(v, 28).x, 1.0f);
    EXPECT_EQ(FloatsAt(v, 28).y, 0.0f);
    EXPECT_EQ(std::vector<zk_uint8>(v.begin() + 40, v.begin() + 44), (std::vector<zk_uint8>{127, 0, 127, 0xAB}));
    EXPECT_EQ(std::vector<zk_uint8>(v.begin() + 44 + 40, v.begin() + 44 + 43), (std::vector<zk_uint8>{254, 127, 127}));
}

TEST_F(ClothCtrl, BuffersRotateAndHidingStopsWritingAndPatching) {
    ClothModelCtrl& c = SetUpCloth();
    // Nothing written yet: the mesh's own stream is drawn rather than an empty buffer.
    EXPECT_FALSE(Patch(0, 0));

    c.FinishStep(0.1f);
    EXPECT_EQ(c.GetLastWritten(0), 1u);
    ASSERT_TRUE(Patch(0, 0));
    ASSERT_EQ(context.streams.size(), 1u);
    EXPECT_EQ(context.streams[0].stream, 0);
    EXPECT_EQ(context.streams[0].buffer, c.GetMeshBuffer(0, 1));
    EXPECT_EQ(context.streams[0].offset, 0u);
    EXPECT_EQ(context.streams[0].stride, 20u);
    EXPECT_FALSE(Patch(1, 0));  // only stream 0 is replaced
    EXPECT_FALSE(Patch(0, 1));  // mesh 1 has no buffers
    c.FinishStep(0.1f);
    EXPECT_EQ(c.GetLastWritten(0), 2u);

    c.SetHidden(true);
    EXPECT_EQ(c.GetFlags(), ClothModelCtrl::kHidden);
    services.cloth->positions[0].x = 9.0f;
    c.FinishStep(0.1f);
    EXPECT_EQ(c.GetLastWritten(0), 2u);
    EXPECT_EQ(control.patchedStream, 0);
    EXPECT_FALSE(Patch(0, 0));
    for (zk_uint32 slot = 0; slot < 3; ++slot) EXPECT_NE(FloatsAt(ReadBuffer(c.GetMeshBuffer(0, slot)), 0).x, 9.0f);

    c.SetHidden(false);
    c.FinishStep(0.1f);
    EXPECT_EQ(c.GetLastWritten(0), 0u);  // the next one in rotation
    EXPECT_EQ(FloatsAt(ReadBuffer(c.GetMeshBuffer(0, 0)), 0).x, 9.0f);
    EXPECT_TRUE(Patch(0, 0));

    // A disabled simulation behaves the same way.
    c.SetEnabled(false);
    c.FinishStep(0.1f);
    EXPECT_EQ(c.GetLastWritten(0), 0u);
    EXPECT_FALSE(Patch(0, 0));
    c.SetEnabled(true);
    EXPECT_EQ(c.GetFlags(), 0);
    EXPECT_EQ(services.log.back(), "enable");
}

TEST_F(ClothCtrl, TheRendererDrawsTheClothBufferInPlaceOfTheMeshsOwnStream) {
    ClothModelCtrl& c = SetUpCloth();
    c.FinishStep(0.1f);
    const Flver::FlverModelData& flver = *model.GetFlver(0);
    drawParameters.vertexStreamPatch = static_cast<Flver::FlverModelVertexStreamPatch*>(control.vertexStreamPatches[0]);
    ASSERT_EQ(Flver::FlverModelRenderer().DrawInstance(flver, &drawParameters, nullptr, nullptr), 1);
    ASSERT_EQ(context.streams.size(), 2u);
    EXPECT_EQ(context.streams[0].buffer, c.GetMeshBuffer(0, 1));
    EXPECT_EQ(context.streams[0].stride, 20u);
    // Mesh 1 keeps its own buffer.
    EXPECT_EQ(context.streams[1].buffer, flver.GetVertexBuffers().Get(1).vertexBuffer);
}

TEST_F(ClothCtrl, RegistrationFollowsBitsThreeAndFourAtTheNextPrepareStep) {
    ClothModelCtrl& c = SetUpCloth();
    struct Case {
        bool bit3, bit4;
        Log expected;
    };
    // Each case starts registered under 37 (or not at all after the last one).
    const Case cases[] = {
        {false, true, {"add 37"}},
        {true, false, {"remove", "add 38"}},
        {true, true, {"remove", "add 39"}},
        {false, false, {"remove"}},
        {false, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.bit3 << k.bit4);
        services.log.clear();
        c.RequestRegistration(k.bit3, k.bit4);
        EXPECT_NE(c.GetFlags() & ClothModelCtrl::kRenewRegistration, 0);
        c.PrepareStep(0.1f);
        services.log.erase(std::remove(services.log.begin(), services.log.end(), "pre"), services.log.end());
        EXPECT_EQ(services.log, k.expected);
        EXPECT_EQ(c.GetFlags() & ClothModelCtrl::kRenewRegistration, 0);
        EXPECT_EQ((c.GetFlags() & ClothModelCtrl::kRegistered) != 0, k.bit3 || k.bit4);
    }
    // Without a renewal request PrepareStep leaves the registration alone.
    c.RequestRegistration(true, false);
    c.PrepareStep(0.1f);
    services.log.clear();
    c.PrepareStep(0.1f);
    EXPECT_EQ(services.log, Log{"pre"});
}

TEST_F(ClothCtrl, ShutdownUninstallsLeavesTheWorldAndDefersTheBufferRelease) {
    HoldingDrawSystem drawSystem;
    SetDrawSystem(&drawSystem);
    ClothModelCtrl& c = SetUpCloth();
    c.RequestRegistration(true, false);
    c.PrepareStep(0.1f);
    ZKGR::ZKVertexBuffer* buffer = c.GetMeshBuffer(0, 0);
    const zk_int32 liveBefore = plat::d3d9::testing::LiveObjectCount();
    services.log.clear();

    c.Shutdown();
    EXPECT_EQ(services.log, (Log{"remove", "shutdown", "destroy"}));
    EXPECT_EQ(control.vertexStreamPatches[0], nullptr);
    EXPECT_EQ(c.GetMeshCount(), 0u);
    EXPECT_EQ(c.GetCloth(), nullptr);
    // The buffers wait for the frame being replayed.
    ASSERT_EQ(drawSystem.held.size(), 1u);
    EXPECT_EQ(buffer->GetRefCount(), 1);
    EXPECT_EQ(plat::d3d9::testing::LiveObjectCount(), liveBefore);
    drawSystem.Flush();
    EXPECT_EQ(plat::d3d9::testing::LiveObjectCount(), liveBefore - 3);

    // A patch installed by someone else since stays where it is.
    ClothModelCtrl& again = SetUpCloth();
    ClothModelCtrl other(Allocator());
    control.vertexStreamPatches[0] = static_cast<Flver::FlverModelVertexStreamPatch*>(&other);
    again.Shutdown();
    drawSystem.Flush();
    EXPECT_EQ(control.vertexStreamPatches[0], static_cast<Flver::FlverModelVertexStreamPatch*>(&other));
    control.vertexStreamPatches[0] = nullptr;
}

TEST_F(ClothCtrl, SetupFailsWithoutWhatItNeedsAndForwardsToTheCloth) {
    data = NewData({3});
    ClothModelCtrl c(Allocator());
    EXPECT_FALSE(c.Setup(nullptr, data, mapping, 1, 0));
    EXPECT_FALSE(c.Setup(&control, nullptr, mapping, 1, 0));
    PXClothStandIn::SetClothServices(nullptr);
    EXPECT_FALSE(c.Setup(&control, data, mapping, 1, 0));
    PXClothStandIn::SetClothServices(&services);
    services.initializes = false;
    EXPECT_FALSE(c.Setup(&control, data, mapping, 5, 6));
    // What was made goes at once; later steps find nothing to drive.
    EXPECT_EQ(services.log, (Log{"init 5 6", "shutdown", "destroy"}));
    EXPECT_EQ(c.GetCloth(), nullptr);
    EXPECT_EQ(control.vertexStreamPatches[0], nullptr);
    c.PrepareStep(0.1f);
    c.FinishStep(0.1f);
    EXPECT_EQ(control.updateMark, 0);
    EXPECT_EQ(data->GetRefCount(), 1);  // the control let go of its reference

    services.initializes = true;
    ASSERT_TRUE(c.Setup(&control, data, mapping, 5, 6));
    services.log.clear();
    c.SetCollidableSet(nullptr);
    c.SetSecondaryCollidableSet(nullptr);
    c.AddAction(nullptr);
    c.RemoveAction(nullptr);
    EXPECT_EQ(services.log, (Log{"collidables", "collidables 2", "add action", "remove action"}));
}

TEST_F(ClothCtrl, BoundsAreTheUnionOfTheSimulatedClothsOrTheOrigin) {
    ClothModelCtrl& c = SetUpCloth();
    AppModelBox box = c.GetBounds();
    EXPECT_EQ(box.minimum.x, -1.0f);
    EXPECT_EQ(box.minimum.z, 2.0f);
    EXPECT_EQ(box.maximum.y, 3.0f);
    EXPECT_EQ(box.maximum.w, 1.0f);
    services.cloth->clothCount = 0;
    box = c.GetBounds();
    for (const Vector4& p : {box.minimum, box.maximum}) {
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(p.w, 1.0f);
    }
}

TEST_F(ClothCtrl, MembersOutsideTheVertexOrMissingPositionsWriteNothing) {
    // Mesh 1 is now driven, but its layout's position member reaches past its 12-byte vertex.
    ZKTest::FlverDescription d = ClothFlver();
    d.layouts[1][0].offset = 4;
    control.ReleaseModelData();
    ZKTest::Binder4Writer w;
    w.AddEntry("N:\\model\\o2000.flv", ZKTest::WriteFlver(d));
    binder = w.Build();
    ASSERT_TRUE(model.Load(u"o2000", factory.get(), binder.bytes.data(), binder.bytes.size()));
    ASSERT_TRUE(control.SetModelData(&model));
    ZKTest::ClothMappingFile f = ClothMapping();
    f.table1Words = {0, 0};
    ZKUT::DropRef(mapping);
    mapping = NewMapping(f);
    ClothModelCtrl& c = SetUpCloth();
    ASSERT_NE(c.GetMeshBuffer(1, 1), nullptr);
    c.FinishStep(0.1f);
    EXPECT_EQ(c.GetLastWritten(0), 1u);
    EXPECT_EQ(c.GetCurrentBuffer(1), nullptr);
    EXPECT_EQ(ReadBuffer(c.GetMeshBuffer(1, 1)), std::vector<zk_uint8>(36, 0));
}

TEST_F(ClothCtrl, AnOwnerDrivesItsClothThroughAFrame) {
    data = NewData({3});
    PXClothStandIn::ClothOwner owner(Allocator());
    ASSERT_TRUE(owner.Attach(&control, data, mapping));
    owner.RequestList(false, true);
    owner.PrepareFrame(0.5f);
    owner.FinishFrame(0.5f);
    EXPECT_EQ(services.log, (Log{"init 4294967295 4294967295", "physics world", "pre", "add 37", "post"}));
    EXPECT_EQ(owner.GetCloth()->GetLastWritten(0), 1u);
    owner.Detach();
    EXPECT_EQ(control.vertexStreamPatches[0], nullptr);
    EXPECT_EQ(services.log.back(), "destroy");
}

}  // namespace ClothModelCtrlTest
