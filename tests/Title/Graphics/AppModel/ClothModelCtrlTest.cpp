/*
 * Runs a cloth control against a real model, cloth data and cloth world, from Setup through frames
 * to Shutdown. A frame is PrepareStep, which carries out a pending registration, then the cloth
 * world's update, then FinishStep; it leaves the simulated vertices in one of three buffers kept
 * for each driven mesh. The renderer then calls Apply, which binds the buffer written last in
 * place of the mesh's own stream 0. The fixture owns what the control borrows, so the control has
 * to go first.
 */
#include "Title/Source/Graphics/AppModel/ClothModelCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/ClothModelFixture.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/PhysicsFileWriter.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"
#include "Platform/Havok/hclWorld.h"
#include "Title/Graphics/Model/ModelTestSupport.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Cloth/PXCloth.h"
#include "Title/Source/Physics/Cloth/PXClothCollidableSet.h"
#include "Title/Source/Physics/Cloth/PXClothModelMappingData.h"
#include "Title/Source/Physics/Cloth/PXClothServices.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Graphics/AppModel/ClothOwner.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelRenderer.h"

namespace ClothModelCtrlTest {

// The translation sits in row 3, so a point is transformed as a row vector: x * row 0 + y * row 1
// + z * row 2 + row 3.
Matrix44 Translation(float x, float y, float z) {
    Matrix44 m;
    m.row[0] = Vector4{1, 0, 0, 0};
    m.row[1] = Vector4{0, 1, 0, 0};
    m.row[2] = Vector4{0, 0, 1, 0};
    m.row[3] = Vector4{x, y, z, 1};
    return m;
}

// Keeps what is handed to the deferred release until Flush, as a frame still being replayed would.
class HoldingDrawSystem : public DrawSystemBase {
public:
    void DeferRelease(GraphicsObject* object) override {
        // The extra reference keeps the object alive after its owner lets go; Flush gives it back,
        // and a test that skips Flush leaks the object.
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
        // Bindings are recorded in call order, so a test can tell which mesh a buffer was bound
        // for by its index.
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

using ZKTest::ClothFlver;
using ZKTest::ClothMapping;

std::vector<zk_uint8> ReadBuffer(ZKGR::ZKVertexBuffer* buffer) {
    void* data = nullptr;
    // A null buffer or a failed lock gives an empty vector, which a size check or a comparison
    // tells apart from a buffer full of zeros.
    if (buffer == nullptr || FAILED(buffer->GetNative()->Lock(0, 0, &data, 0))) return {};
    const auto* bytes = static_cast<const zk_uint8*>(data);
    // The bytes are copied out because the pointer is good only until Unlock.
    std::vector<zk_uint8> out(bytes, bytes + buffer->GetByteSize());
    buffer->GetNative()->Unlock();
    return out;
}

std::vector<zk_uint8> BytesAt(const std::vector<zk_uint8>& bytes, zk_size_t offset, zk_size_t count) {
    // The range is not checked here: offset + count must lie within bytes, so callers assert the
    // size of the buffer first.
    return std::vector<zk_uint8>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// Puts value into every byte of buffer.
void Fill(ZKGR::ZKVertexBuffer* buffer, zk_uint8 value) {
    void* data = nullptr;
    // A failed ASSERT leaves this helper only; the test that called it goes on.
    ASSERT_EQ(buffer->GetNative()->Lock(0, 0, &data, 0), D3D_OK);
    std::memset(data, value, buffer->GetByteSize());
    buffer->GetNative()->Unlock();
}

Vector4 FloatsAt(const std::vector<zk_uint8>& bytes, zk_size_t offset) {
    float v[3] = {};
    // Copied rather than cast, since a byte offset into the vector need not be aligned for floats.
    std::memcpy(v, bytes.data() + offset, sizeof v);
    return Vector4{v[0], v[1], v[2], 0};
}

constexpr zk_float32 kStep = 1.0f / 60.0f;

class ClothCtrl : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        RegisterCustomMeshShapeClasses();
        RegisterTitlePhysicsModule();
        system = std::make_unique<PXSystem>(GetSystemHeapAllocator());
        PXSystemInitParams params;
        params.heapAllocator = GetSystemHeapAllocator();
        ASSERT_TRUE(system->Initialize(params));
        // Without a physics world a cloth joins the cloth world only on request, so tests decide
        // when that happens.
        StartClothWorld(false);
        factory = std::make_unique<DrawableFactory>();
        ZKTest::Binder4Writer w;
        w.AddEntry("N:\\model\\o2000.flv", ZKTest::WriteFlver(ClothFlver()));
        // The bytes are kept in a member so that they stay in place while the model is loaded.
        binder = w.Build();
        ASSERT_TRUE(model.Load(u"o2000", factory.get(), binder.bytes.data(), binder.bytes.size()));
        ASSERT_TRUE(control.SetModelData(&model));
        mapping = NewMapping(ClothMapping());
        ASSERT_NE(mapping, nullptr);
    }
    void TearDown() override {
        // TearDown runs even when an ASSERT in SetUp has failed, so members may still be null
        // here. The cloth goes first because it uses the control, the data and the cloth world;
        // the worlds then go before the system they were initialized with.
        cloth.reset();
        ZKUT::DropRef(data);
        ZKUT::DropRef(mapping);
        control.ReleaseModelData();
        model.Release();
        factory.reset();
        SetClothServices(nullptr);
        clothWorld.reset();
        world.reset();
        system.reset();
        SetDrawSystem(nullptr);
        GraphicsDeviceTest::TearDown();
    }

    // The game's cloth world, over a physics world (with its bridge) or over none, lent to
    // cloth controls as the game manager lends its own.
    void StartClothWorld(bool withPhysicsWorld) {
        if (withPhysicsWorld) {
            world = std::make_unique<PXWorld>(ZKKR::GetDefaultHeap());
            ASSERT_TRUE(world->Initialize(PXWorld::Params{system.get(), 6000.0f}));
        }
        clothWorld = std::make_unique<PXClothWorld>(ZKKR::GetDefaultHeap());
        // When no physics world was made, world.get() is null, and the cloth world is initialized
        // without one.
        ASSERT_TRUE(clothWorld->Initialize(system.get(), world.get()));
        // SetClothServices is given the address of this member, so it has to stay in place until
        // TearDown clears it. A restart must fill it again, as the old cloth world pointer is then
        // dead.
        services = PXClothServices{system.get(), world.get(), clothWorld.get()};
        SetClothServices(&services);
    }
    // The simulation cloth file with "cape" carrying operators 3 and capeOperator (one reference).
    static HavokClothData* NewData(zk_uint32 capeOperator) {
        auto* made = new (ZKKR::GetDefaultHeap()) HavokClothData(ZKKR::GetDefaultHeap());
        made->AddRef();
        const std::vector<zk_uint8> file = ZKTest::MakeSimClothPackfile(capeOperator);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is
        // recorded and the object is returned all the same.
        EXPECT_TRUE(made->Load(file.data(), static_cast<zk_uint32>(file.size())));
        return made;
    }
    static PXClothModelMappingData* NewMapping(const ZKTest::ClothMappingFile& description) {
        auto* made = new (ZKKR::GetDefaultHeap()) PXClothModelMappingData(ZKKR::GetDefaultHeap());
        made->AddRef();
        const std::vector<zk_uint8> file = ZKTest::WriteClothMappingFile(description);
        if (!made->Load(file.data(), static_cast<zk_uint32>(file.size()))) ZKUT::DropRef(made);
        return made;
    }
    // A cloth control over the model; operator 3 alone moves vertices, 16 and 17 drive bones.
    ClothModelCtrl& SetUpCloth(zk_uint32 capeOperator = 3, zk_uint32 maskLow = 0xFFFFFFFFu,
                               zk_uint32 maskHigh = 0xFFFFFFFFu) {
        // This drops only the fixture's reference; a cloth from an earlier call holds its own
        // until the assignment below destroys it.
        ZKUT::DropRef(data);
        data = NewData(capeOperator);
        // The previous control is destroyed here, before the new one runs Setup, so the two never
        // compete for the patch slot. References from an earlier call are dead afterwards.
        cloth = std::make_unique<ClothModelCtrl>(Allocator());
        EXPECT_TRUE(cloth->Setup(&control, data, mapping, maskLow, maskHigh));
        return *cloth;
    }
    // One frame as an owner runs it: the control around the cloth world's update.
    void Frame(ClothModelCtrl& c) {
        // PrepareStep has to come before the update, because a cloth whose registration is still
        // pending is not in the world to be simulated.
        c.PrepareStep(kStep);
        clothWorld->Update(kStep);
        c.FinishStep(kStep);
    }
    // Each simulated set-up is one instance, so with both "cape" and "hem" selected this is 2 when
    // registered and 0 when not.
    zk_int32 InstancesInWorld() const { return clothWorld->GetKitWorld()->getNumClothInstances(); }
    const Flver::MdlPrim2Entry* Mesh(zk_uint32 i) const { return &model.GetFlver(0)->GetMeshes().entries[i]; }
    // The renderer's call for stream of mesh; true when the cloth bound it.
    bool Patch(zk_int32 stream, zk_uint32 mesh) {
        FlverModelDC* dc = &drawParameters;
        return cloth->Apply(dc, stream, 0, nullptr, Mesh(mesh), nullptr);
    }
    void ReloadModel(const ZKTest::FlverDescription& d) {
        // The control lets go of the model before it is loaded again. Call this before SetUpCloth,
        // which sizes its buffers from the vertex layout loaded at that time.
        control.ReleaseModelData();
        ZKTest::Binder4Writer w;
        w.AddEntry("N:\\model\\o2000.flv", ZKTest::WriteFlver(d));
        binder = w.Build();
        ASSERT_TRUE(model.Load(u"o2000", factory.get(), binder.bytes.data(), binder.bytes.size()));
        ASSERT_TRUE(control.SetModelData(&model));
    }

    std::unique_ptr<PXSystem> system;
    std::unique_ptr<PXWorld> world;
    std::unique_ptr<PXClothWorld> clothWorld;
    PXClothServices services;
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

TEST_F(ClothCtrl, SetupCreatesTheClothAndThreeBuffersForEachDrivenMesh) {
    ClothModelCtrl& c = SetUpCloth();
    ASSERT_NE(c.GetCloth(), nullptr);
    EXPECT_TRUE(c.GetCloth()->IsValid());
    EXPECT_EQ(c.GetCloth()->GetSimulatedClothCount(), 2u);  // "cape" and "hem" share the mask
    // One reference is the fixture's own, so anything above 1 is held by the cloth side.
    EXPECT_GT(data->GetRefCount(), 1);
    // Mesh 1 is counted although no cloth drives it, so indices match the model's meshes and its
    // buffers are null.
    ASSERT_EQ(c.GetMeshCount(), 2u);
    for (zk_uint32 slot = 0; slot < 3; ++slot) {
        ASSERT_NE(c.GetMeshBuffer(0, slot), nullptr);
        EXPECT_EQ(c.GetMeshBuffer(0, slot)->GetByteSize(), 60u);  // 3 vertices of 20 bytes
        EXPECT_EQ(c.GetMeshBuffer(1, slot), nullptr);             // no cloth drives mesh 1
    }
    // The slot holds the address of the patch base, which need not equal the address of the
    // control itself, hence the cast.
    EXPECT_EQ(control.vertexStreamPatches[0], static_cast<Flver::FlverModelVertexStreamPatch*>(&c));
    EXPECT_FALSE(c.IsBoneDriven());
    EXPECT_EQ(c.GetFlags(), 0);
    EXPECT_EQ(InstancesInWorld(), 0);  // not registered, and no physics world to join
}

TEST_F(ClothCtrl, BoneDrivenClothGetsNoBuffersAndNeverPatches) {
    for (zk_uint32 type : {16u, 17u}) {
        SCOPED_TRACE(type);
        ClothModelCtrl& c = SetUpCloth(type);
        EXPECT_TRUE(c.IsBoneDriven());
        EXPECT_EQ(c.GetMeshCount(), 0u);
        EXPECT_EQ(control.vertexStreamPatches[0], nullptr);
        c.RequestRegistration(false, true);
        // Set to a stale 1 so that the check below shows the frame clearing it, not merely leaving
        // it at 0.
        control.patchedStream = 1;
        Frame(c);
        // The cloth is still simulated in the world; it is only the writing of vertices that a
        // bone-driven cloth goes without.
        EXPECT_EQ(InstancesInWorld(), 2);
        EXPECT_EQ(control.updateMark, 1);
        EXPECT_EQ(control.patchedStream, 0);
        EXPECT_FALSE(Patch(0, 0));
        EXPECT_TRUE(context.streams.empty());
    }
}

TEST_F(ClothCtrl, WritesTheSimulatedVerticesInTheClothsOwnSpace) {
    struct Case {
        const char* name;
        Matrix44 world;
    };
    Matrix44 turned = Translation(1, 2, 3);
    // With row 2 below, a quarter turn about the y axis: local x goes to -z and local z to x.
    turned.row[0] = Vector4{0, 0, -1, 0};
    turned.row[2] = Vector4{1, 0, 0, 0};
    const Case cases[] = {{"identity", Translation(0, 0, 0)}, {"moved", Translation(1, 2, 3)}, {"turned", turned}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The matrix is set before Setup, so the cloth is created where the model stands.
        control.SetWorldMatrix(k.world);
        ClothModelCtrl& c = SetUpCloth();
        c.RequestRegistration(false, true);
        Frame(c);
        EXPECT_EQ(control.patchedStream, 1);
        // Slot 1 is the first to be written, as the rotation moves on from slot 0 before writing;
        // slot 0 is checked to be all zeros further down.
        EXPECT_EQ(c.GetLastWritten(0), 1u);
        // The kit holds the particle where the model stands...
        PXClothSimulatedCloth sim;
        ASSERT_TRUE(c.GetCloth()->GetSimulatedCloth(0, sim));
        const hkVector4& p9 = sim.positions[9];
        // Particle 9 is at (0.25, 1.5, 0) in the cloth's own space. In the turned case x is 0.25 *
        // 0 + 1.5 * 0 + 1 = 1 and z is 0.25 * -1 + 1.5 * 0 + 3 = 2.75.
        EXPECT_NEAR(p9.x, 0.25f * k.world.row[0].x + 1.5f * k.world.row[1].x + k.world.row[3].x, 1e-5f);
        EXPECT_NEAR(p9.z, 0.25f * k.world.row[0].z + 1.5f * k.world.row[1].z + k.world.row[3].z, 1e-5f);
        // ...and the buffer gets it back in the cloth's own space.
        const std::vector<zk_uint8> v = ReadBuffer(c.GetMeshBuffer(0, 1));
        ASSERT_EQ(v.size(), 60u);
        const Vector4 expected[2] = {{0.25f, 1.5f, 0, 1}, {0.5f, 1.25f, 0, 1}};
        for (zk_uint32 vertex = 0; vertex < 2; ++vertex) {
            const Vector4 p = FloatsAt(v, vertex * 20);
            EXPECT_NEAR(p.x, expected[vertex].x, 1e-5f) << vertex;
            EXPECT_NEAR(p.y, expected[vertex].y, 1e-5f) << vertex;
            EXPECT_NEAR(p.z, expected[vertex].z, 1e-5f) << vertex;
            // Normal (0, 0, 1) packs to 127, 127, 254, 0; the cloth has no tangents, so the
            // tangent member is not written.
            const std::vector<zk_uint8> normal = BytesAt(v, vertex * 20 + 12, 4);
            if (std::string(k.name) == "identity") {
                EXPECT_EQ(normal, (std::vector<zk_uint8>{127, 127, 254, 0})) << vertex;
            } else {
                // Turning the normal into the world and back can round differently, so a packed
                // byte may be off by one.
                for (zk_uint32 b = 0; b < 4; ++b) EXPECT_NEAR(normal[b], (std::vector<int>{127, 127, 254, 0})[b], 1) << vertex;
            }
            EXPECT_EQ(BytesAt(v, vertex * 20 + 16, 4), std::vector<zk_uint8>(4, 0)) << vertex;
        }
        // Vertex 2 is not driven: untouched.
        EXPECT_EQ(BytesAt(v, 40, 20), std::vector<zk_uint8>(20, 0));
        EXPECT_EQ(ReadBuffer(c.GetMeshBuffer(0, 0)), std::vector<zk_uint8>(60, 0));
        cloth.reset();
    }
}

TEST_F(ClothCtrl, FloatMembersAreWrittenAndTangentsAndBinormalsLeftAsTheyAre) {
    // Position as four floats, normal and tangent as three, binormal as bytes: 44-byte vertices.
    ZKTest::FlverDescription d = ClothFlver();
    ZKTest::FlverLayoutMemberDesc position, normal, tangent, binormal;
    position.type = 3;
    normal = {0, 16, 2, 3, 0};
    tangent = {0, 28, 2, 6, 0};
    binormal = {0, 40, 17, 7, 0};
    d.layouts[0] = {position, normal, tangent, binormal};
    // The members start at 0, 16, 28 and 40, and the last one takes 4 bytes, so a vertex ends at
    // 44.
    d.vertexBuffers[0].vertexSize = 44;
    ReloadModel(d);
    ClothModelCtrl& c = SetUpCloth();
    // Slot 1 is the one the first frame writes. Filling it beforehand makes bytes the cloth leaves
    // alone recognizable, which zeros would not do.
    Fill(c.GetMeshBuffer(0, 1), 0xAB);
    c.RequestRegistration(false, true);
    Frame(c);
    const std::vector<zk_uint8> v = ReadBuffer(c.GetMeshBuffer(0, 1));
    ASSERT_EQ(v.size(), 132u);
    float p[4];
    std::memcpy(p, v.data(), sizeof p);
    // A position stored as four floats gets 1 as its fourth, and with no turn or move the values
    // come back exactly.
    EXPECT_EQ(std::vector<float>(p, p + 4), (std::vector<float>{0.25f, 1.5f, 0, 1}));
    const Vector4 n = FloatsAt(v, 16);
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 1.0f);
    // The 16 bytes from 28 cover the tangent's 12 and the binormal's 4; the next line checks the
    // same range one vertex further on.
    EXPECT_EQ(BytesAt(v, 28, 16), std::vector<zk_uint8>(16, 0xAB));
    EXPECT_EQ(BytesAt(v, 44 + 28, 16), std::vector<zk_uint8>(16, 0xAB));
}

TEST_F(ClothCtrl, BuffersRotateAndHidingStopsWritingAndPatching) {
    ClothModelCtrl& c = SetUpCloth();
    c.RequestRegistration(false, true);
    // Nothing written yet: the mesh's own stream is drawn rather than an empty buffer.
    EXPECT_FALSE(Patch(0, 0));

    Frame(c);
    EXPECT_EQ(c.GetLastWritten(0), 1u);
    ASSERT_TRUE(Patch(0, 0));
    ASSERT_EQ(context.streams.size(), 1u);
    EXPECT_EQ(context.streams[0].stream, 0);
    EXPECT_EQ(context.streams[0].buffer, c.GetMeshBuffer(0, 1));
    EXPECT_EQ(context.streams[0].offset, 0u);
    EXPECT_EQ(context.streams[0].stride, 20u);
    EXPECT_FALSE(Patch(1, 0));  // only stream 0 is replaced
    EXPECT_FALSE(Patch(0, 1));  // mesh 1 has no buffers
    // The second frame moves on to slot 2, leaving alone the buffer that was just bound for
    // drawing.
    Frame(c);
    EXPECT_EQ(c.GetLastWritten(0), 2u);

    c.SetHidden(true);
    EXPECT_NE(c.GetFlags() & ClothModelCtrl::kHidden, 0);
    // All three slots are filled, so a write by the hidden frame would show whichever slot it
    // chose.
    for (zk_uint32 slot = 0; slot < 3; ++slot) Fill(c.GetMeshBuffer(0, slot), 0xCD);
    Frame(c);
    EXPECT_EQ(c.GetLastWritten(0), 2u);
    EXPECT_EQ(control.patchedStream, 0);
    // Slot 2 was written earlier but is not offered while hidden, so the mesh's own stream would
    // be bound.
    EXPECT_FALSE(Patch(0, 0));
    for (zk_uint32 slot = 0; slot < 3; ++slot) EXPECT_EQ(ReadBuffer(c.GetMeshBuffer(0, slot)), std::vector<zk_uint8>(60, 0xCD));

    c.SetHidden(false);
    Frame(c);
    // Hidden frames do not advance the rotation: it stood at 2, and the step after 2 wraps to 0.
    EXPECT_EQ(c.GetLastWritten(0), 0u);  // the next one in rotation
    EXPECT_FLOAT_EQ(FloatsAt(ReadBuffer(c.GetMeshBuffer(0, 0)), 0).x, 0.25f);
    // Slot 1 still has the fill, so a frame writes a single slot.
    EXPECT_EQ(ReadBuffer(c.GetMeshBuffer(0, 1)), std::vector<zk_uint8>(60, 0xCD));
    EXPECT_TRUE(Patch(0, 0));
    EXPECT_EQ(context.streams.back().buffer, c.GetMeshBuffer(0, 0));

    // A disabled simulation behaves the same way, and the switch reaches every instance.
    c.SetEnabled(false);
    EXPECT_EQ(c.GetCloth()->GetInstanceEntry(0)->mode, 0);
    Frame(c);
    // Slot 0 was written by the frame before, so an unchanged index means the disabled frame wrote
    // nothing.
    EXPECT_EQ(c.GetLastWritten(0), 0u);
    EXPECT_FALSE(Patch(0, 0));
    c.SetEnabled(true);
    EXPECT_EQ(c.GetFlags() & ClothModelCtrl::kSimulationDisabled, 0);
    EXPECT_EQ(c.GetCloth()->GetInstanceEntry(0)->mode, 1);
    // The second instance is checked too, since a switch that reached only the first would pass
    // the line above.
    EXPECT_EQ(c.GetCloth()->GetInstanceEntry(1)->mode, 1);
}

TEST_F(ClothCtrl, TheRendererDrawsTheClothBufferInPlaceOfTheMeshsOwnStream) {
    ClothModelCtrl& c = SetUpCloth();
    c.RequestRegistration(false, true);
    Frame(c);
    const Flver::FlverModelData& flver = *model.GetFlver(0);
    // The patch that Setup installed is handed over through the draw parameters, where the
    // renderer looks for it.
    drawParameters.vertexStreamPatch = static_cast<Flver::FlverModelVertexStreamPatch*>(control.vertexStreamPatches[0]);
    ASSERT_EQ(Flver::FlverModelRenderer().DrawInstance(flver, &drawParameters, nullptr, nullptr), 1);
    // One binding for each of the two meshes, in mesh order.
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
        zk_int32 kind;  // -1: outside the cloth world
    };
    // The kind works out as 36, plus 1 for bit 4, plus 2 for bit 3: 37, 38 and 39. The last case
    // repeats the request to stay out, now from a cloth that has already left.
    const Case cases[] = {{false, true, 37}, {true, false, 38}, {true, true, 39}, {false, false, -1}, {false, false, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.bit3 << k.bit4);
        c.RequestRegistration(k.bit3, k.bit4);
        // The request only raises a flag; the world is changed by the next PrepareStep, which also
        // clears the flag.
        EXPECT_NE(c.GetFlags() & ClothModelCtrl::kRenewRegistration, 0);
        c.PrepareStep(kStep);
        EXPECT_EQ(c.GetFlags() & ClothModelCtrl::kRenewRegistration, 0);
        EXPECT_EQ((c.GetFlags() & ClothModelCtrl::kRegistered) != 0, k.kind >= 0);
        EXPECT_EQ(InstancesInWorld(), k.kind >= 0 ? 2 : 0);
        if (k.kind >= 0) {
            EXPECT_EQ(c.GetCloth()->GetWorldKind(), k.kind);
        }
    }
    // Without a renewal request PrepareStep leaves the registration alone.
    c.RequestRegistration(true, false);
    c.PrepareStep(kStep);
    // The cloth is taken out behind the control's back. The next PrepareStep would put it back if
    // it acted on the registration bits rather than on the renewal flag.
    clothWorld->RemoveCloth(c.GetCloth());
    c.PrepareStep(kStep);
    EXPECT_EQ(InstancesInWorld(), 0);
}

TEST_F(ClothCtrl, ShutdownUninstallsLeavesTheWorldAndDefersTheBufferRelease) {
    HoldingDrawSystem drawSystem;
    SetDrawSystem(&drawSystem);
    ClothModelCtrl& c = SetUpCloth();
    c.RequestRegistration(true, false);
    c.PrepareStep(kStep);
    ASSERT_EQ(InstancesInWorld(), 2);
    // Kept from before Shutdown, since the control no longer gives out its buffers afterwards.
    ZKGR::ZKVertexBuffer* buffer = c.GetMeshBuffer(0, 0);
    const zk_int32 liveBefore = plat::d3d9::testing::LiveObjectCount();

    c.Shutdown();
    EXPECT_EQ(InstancesInWorld(), 0);
    EXPECT_EQ(data->GetRefCount(), 1);  // the cloth and the control let go of the data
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
    // This control is never set up; its address only stands for a patch that is not the one being
    // shut down.
    control.vertexStreamPatches[0] = static_cast<Flver::FlverModelVertexStreamPatch*>(&other);
    again.Shutdown();
    drawSystem.Flush();
    EXPECT_EQ(control.vertexStreamPatches[0], static_cast<Flver::FlverModelVertexStreamPatch*>(&other));
    // The other control is a local of this test, so the slot must not keep its address for the
    // later tear-down.
    control.vertexStreamPatches[0] = nullptr;
}

TEST_F(ClothCtrl, SetupFailsWithoutWhatItNeedsAndLeavesTheControlReleased) {
    // Stored in the fixture's member so that TearDown drops the reference.
    data = NewData(3);
    ClothModelCtrl c(Allocator());
    EXPECT_FALSE(c.Setup(nullptr, data, mapping, 1, 0));
    EXPECT_FALSE(c.Setup(&control, nullptr, mapping, 1, 0));
    SetClothServices(nullptr);
    EXPECT_FALSE(c.Setup(&control, data, mapping, 1, 0));
    // Put back so that the failure below comes from the empty data and not from absent services.
    SetClothServices(&services);
    // Cloth data that holds no cloth: the cloth cannot be created and goes at once.
    auto* empty = new (ZKKR::GetDefaultHeap()) HavokClothData(ZKKR::GetDefaultHeap());
    empty->AddRef();
    EXPECT_FALSE(c.Setup(&control, empty, mapping, 1, 0));
    EXPECT_EQ(c.GetCloth(), nullptr);
    EXPECT_EQ(control.vertexStreamPatches[0], nullptr);
    // Only the test's own reference is left, so the failed Setup gave back whatever it took.
    EXPECT_EQ(empty->GetRefCount(), 1);
    // Stepping a control whose Setup failed is allowed and has no effect: the update mark stays 0.
    c.PrepareStep(kStep);
    c.FinishStep(kStep);
    EXPECT_EQ(control.updateMark, 0);
    ZKUT::DropRef(empty);
    EXPECT_EQ(data->GetRefCount(), 1);
}

TEST_F(ClothCtrl, CollidablesActionsAndWorldCollisionReachTheCloth) {
    // The fixture started without a physics world. Any cloth has to go before its cloth world, and
    // the new services must be in place before SetUpCloth.
    cloth.reset();
    clothWorld.reset();
    StartClothWorld(true);
    ClothModelCtrl& c = SetUpCloth();
    // Joining the physics world put the cloth into its cloth world.
    EXPECT_EQ(InstancesInWorld(), 2);
    // This refers to an instance owned by the cloth, so it must not be used after the reset near
    // the end.
    const hclClothInstance& cape = *c.GetCloth()->GetInstance(0);

    const std::vector<zk_uint8> file = ZKTest::MakeSimClothPackfile(3);
    HavokClothCollidableData* sources[2];
    std::unique_ptr<PXClothCollidableSet> sets[2];
    for (zk_uint32 i = 0; i < 2; ++i) {
        sources[i] = new (ZKKR::GetDefaultHeap()) HavokClothCollidableData(ZKKR::GetDefaultHeap());
        sources[i]->AddRef();
        ASSERT_TRUE(sources[i]->Load(file.data(), static_cast<zk_uint32>(file.size())));
        sets[i] = std::make_unique<PXClothCollidableSet>(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(sets[i]->Setup(sources[i], model.GetFlver(0)->GetSkeleton()));
    }
    // A new set replaces the previous one.
    c.SetCollidableSet(sets[0].get());
    ASSERT_EQ(cape.getNumCollidables(), 3);
    EXPECT_EQ(cape.getCollidable(0), sets[0]->GetCollidable(0));
    c.SetCollidableSet(sets[1].get());
    // Still 3 and not 6, so the first set was taken out and not merely added to.
    ASSERT_EQ(cape.getNumCollidables(), 3);
    EXPECT_EQ(cape.getCollidable(0), sets[1]->GetCollidable(0));
    c.SetCollidableSet(nullptr);
    EXPECT_EQ(cape.getNumCollidables(), 0);

    // The second setter: world collision for the simulated cloths that ask for it ("cape").
    c.SetSecondaryCollidableSet(sets[0].get());
    EXPECT_TRUE(cape.getSimClothInstance(0)->isWorldCollisionEnabled());
    EXPECT_FALSE(c.GetCloth()->GetInstance(1)->getSimClothInstance(0)->isWorldCollisionEnabled());
    c.SetSecondaryCollidableSet(nullptr);
    EXPECT_FALSE(cape.getSimClothInstance(0)->isWorldCollisionEnabled());

    auto* wind = new hclSimpleWindAction(hkVector4{1, 0, 0, 0});
    c.AddAction(wind);
    EXPECT_EQ(cape.getNumActions(), 1);
    c.RemoveAction(wind);
    EXPECT_EQ(cape.getNumActions(), 0);
    // The creator's reference is given back last, so the action is alive for both calls above.
    wind->removeReference();

    // The cloth goes before the collidable sets lent to it, and each set before the data it was
    // set up from.
    cloth.reset();
    EXPECT_EQ(InstancesInWorld(), 0);
    for (zk_uint32 i = 0; i < 2; ++i) {
        sets[i].reset();
        sources[i]->Unref();
    }
}

TEST_F(ClothCtrl, BoundsAreTheUnionOfTheSimulatedClothsOrTheOrigin) {
    control.SetWorldMatrix(Translation(1, 2, 3));
    // "hem" alone: a 2 x 2 grid 0.5 apart hanging from the set-up's origin, moved with the model.
    AppModelBox box = SetUpCloth(3, 0x2, 0).GetBounds();
    EXPECT_EQ(box.minimum.x, 1.0f);
    EXPECT_EQ(box.minimum.y, 1.5f);
    EXPECT_EQ(box.maximum.x, 1.5f);
    EXPECT_EQ(box.maximum.y, 2.0f);
    EXPECT_EQ(box.minimum.z, 3.0f);
    EXPECT_EQ(box.maximum.w, 1.0f);
    // With "cape" (4 x 4, 0.25 apart) the box reaches 1.75.
    box = SetUpCloth(3, 0x3, 0).GetBounds();
    EXPECT_EQ(box.minimum.x, 1.0f);
    EXPECT_EQ(box.maximum.x, 1.75f);
    // No set-up selected: no simulated cloth.
    ClothModelCtrl& none = SetUpCloth(3, 0, 0);
    EXPECT_EQ(none.GetCloth()->GetSimulatedClothCount(), 0u);
    // The box is then the bare origin and is not moved to the model's place at (1, 2, 3).
    box = none.GetBounds();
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
    // The 12-byte position now ends at 4 + 12 = 16, beyond the vertex size of 12, so writing it
    // would spill into the next vertex and, at the last one, out of the buffer.
    d.layouts[1][0].offset = 4;
    ReloadModel(d);
    ZKTest::ClothMappingFile f = ClothMapping();
    f.table1Words = {0, 0};
    // The mapping from SetUp is exchanged before SetUpCloth, which passes on whatever this member
    // holds.
    ZKUT::DropRef(mapping);
    mapping = NewMapping(f);
    ClothModelCtrl& c = SetUpCloth();
    // The buffers are made because the mesh is driven; the layout problem shows only when vertices
    // are to be written.
    ASSERT_NE(c.GetMeshBuffer(1, 1), nullptr);
    c.RequestRegistration(false, true);
    Frame(c);
    EXPECT_EQ(c.GetLastWritten(0), 1u);
    // Mesh 1 has no buffer to bind, so it keeps its own stream, while mesh 0 is written as usual.
    EXPECT_EQ(c.GetCurrentBuffer(1), nullptr);
    EXPECT_EQ(ReadBuffer(c.GetMeshBuffer(1, 1)), std::vector<zk_uint8>(36, 0));
}

TEST_F(ClothCtrl, AnOwnerDrivesItsClothThroughAFrame) {
    data = NewData(3);
    ClothOwner owner(Allocator());
    ASSERT_TRUE(owner.Attach(&control, data, mapping));
    owner.RequestList(false, true);
    // The same order as in Frame: the owner prepares before the world's update and finishes after
    // it.
    owner.PrepareFrame(kStep);
    clothWorld->Update(kStep);
    owner.FinishFrame(kStep);
    EXPECT_EQ(InstancesInWorld(), 2);
    // The request (false, true) sets bit 4 alone, hence kind 37.
    EXPECT_EQ(owner.GetCloth()->GetCloth()->GetWorldKind(), 37);
    EXPECT_EQ(owner.GetCloth()->GetLastWritten(0), 1u);
    // Detach alone must clear the patch slot and leave the world, as the owner still exists when
    // both are checked.
    owner.Detach();
    EXPECT_EQ(control.vertexStreamPatches[0], nullptr);
    EXPECT_EQ(InstancesInWorld(), 0);
}

}  // namespace ClothModelCtrlTest
