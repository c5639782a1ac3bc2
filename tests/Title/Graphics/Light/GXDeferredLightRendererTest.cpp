/*
 * Checks the light volume meshes, the deferred light renderer that draws them, and the draw system
 * that owns such a renderer. The mesh tests call the builders directly with a counting allocator
 * and compare counts, positions and index order. The renderer tests run on a headless device and
 * put a logging draw context in place of a real one, so each state change, program and draw
 * becomes a line of text that is compared in exact order. Programs appear in those logs by slot
 * number, which ties the expectations to the slot layout the renderer uses. The drawing fixture
 * owns the lights, programs and target, and a fresh log has to be set on the execution context
 * before each draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "Fixtures/FilterTestSupport.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXRenderToTexture.h"
#include "Title/Source/Graphics/Light/GXDeferredLightRenderer.h"
#include "Title/Source/Graphics/Light/GXDrawPointLight.h"
#include "Title/Source/Graphics/Light/GXDrawSpotLight.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"

namespace GXDeferredLightRendererTest {

// Every block the builders hand out is counted; a budget makes the n-th allocation fail.
class BudgetAllocator : public ZKTest::CountingAllocator {
public:
    // A budget of 1 grants the first block and falls to 0; the second request and those after it
    // get null. Since the zero check comes before the decrement, a spent budget stays at 0 and
    // cannot slip into the negative range that means no limit.
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        if (budget == 0) return nullptr;
        if (budget > 0) --budget;
        return CountingAllocator::AllocateAligned(size, alignment);
    }
    zk_int32 budget = -1;  // negative: no limit
};

// Receives the four out parameters of a builder. The arrays belong to whoever called the builder
// and must go back to the same allocator, which FreeMesh does.
struct Mesh {
    zk_float32* vertices = nullptr;
    zk_uint16* indices = nullptr;
    zk_uint32 vertexCount = 0;
    zk_uint32 indexCount = 0;
};

// Resetting the mesh after the two frees leaves no dangling pointers, so a test can hand the same
// Mesh to a builder again on its next pass.
void FreeMesh(ZKKR::ZKAllocator& allocator, Mesh& mesh) {
    allocator.Free(mesh.indices);
    allocator.Free(mesh.vertices);
    mesh = Mesh();
}

// An axis of length 2 along z. The cylinder built from it runs from z = -1 to z = 2 - 1 = 1.
const zk_float32 kAxis[4] = {0.0f, 0.0f, 2.0f, 0.0f};

// Runs both builders over accepted and refused arguments, then over a null allocator and a failing
// second allocation. A refused build has to leave no block behind, whatever the reason.
TEST(LightVolumeMeshes, CountsAndFailures) {
    enum Shape { kSphere, kCylinder };
    struct Case {
        Shape shape;
        zk_int32 type;
        zk_uint32 segments, rings;
        bool built;
        zk_uint32 vertices, indices;
    };
    // A sphere has (rings + 1) x segments vertices and, for type 4, 2 x (segments + 1) indices per
    // band: 16 by 4 gives 5 x 16 = 80 and 4 x 34 = 136. Type 2 adds segments + 1 indices at each
    // join between bands, here 3 x 17. The 1024 by 64 sphere would need 65 x 1024 = 66560
    // vertices, past the 65536 that 16 bits can address. A 16 by 1 cylinder has two centres and
    // two rings of 16, so 34 vertices, and three runs of 34 indices with two joins.
    const Case cases[] = {
        {kSphere, 4, 16, 4, true, 80, 136},
        {kSphere, 2, 16, 4, true, 80, 136 + 3 * 17},
        {kSphere, 4, 3, 2, true, 9, 16},
        {kSphere, 4, 2, 4, false, 0, 0},
        {kSphere, 4, 16, 1, false, 0, 0},
        {kSphere, 3, 16, 4, false, 0, 0},
        {kSphere, 4, 1024, 64, false, 0, 0},  // more vertices than 16-bit indices reach
        {kCylinder, 4, 16, 1, true, 34, 102},
        {kCylinder, 2, 16, 1, true, 34, 102 + 2 * 17},
        {kCylinder, 4, 16, 0, false, 0, 0},
        {kCylinder, 4, 2, 1, false, 0, 0},
        {kCylinder, 5, 16, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " type " << c.type << " s " << c.segments << " n "
                                        << c.rings);
        BudgetAllocator allocator;
        Mesh mesh;
        const bool built =
            c.shape == kSphere
                ? BuildSphereMesh(&allocator, 1.05f, c.type, c.segments, c.rings, &mesh.vertices, &mesh.vertexCount,
                                  &mesh.indices, &mesh.indexCount)
                : BuildCylinderMesh(&allocator, kAxis, 1.05f, c.type, c.segments, c.rings, &mesh.vertices,
                                    &mesh.vertexCount, &mesh.indices, &mesh.indexCount);
        // A fatal check, because a wrong answer here would make the checks below read a mesh that
        // was not built, or skip one that was.
        ASSERT_EQ(built, c.built);
        if (!built) {
            EXPECT_EQ(allocator.live, 0);
            continue;
        }
        EXPECT_EQ(mesh.vertexCount, c.vertices);
        EXPECT_EQ(mesh.indexCount, c.indices);
        // Both arrays have to start on a 16-byte boundary.
        EXPECT_EQ(reinterpret_cast<zk_uintptr>(mesh.vertices) % 16, 0u);
        EXPECT_EQ(reinterpret_cast<zk_uintptr>(mesh.indices) % 16, 0u);
        // Stops at the first index that is out of range, so one broken run does not flood the
        // output with failures.
        for (zk_uint32 i = 0; i < mesh.indexCount; ++i) ASSERT_LT(mesh.indices[i], mesh.vertexCount) << "index " << i;
        // Exactly the vertex and index arrays remain; a scratch block kept by the builder would
        // make this 3.
        EXPECT_EQ(allocator.live, 2);
        FreeMesh(allocator, mesh);
    }

    // No allocator, or the index array refused: nothing is handed out and nothing kept.
    Mesh mesh;
    EXPECT_FALSE(BuildSphereMesh(nullptr, 1.0f, 4, 16, 4, &mesh.vertices, &mesh.vertexCount, &mesh.indices,
                                 &mesh.indexCount));
    EXPECT_FALSE(BuildCylinderMesh(nullptr, kAxis, 1.0f, 4, 16, 1, &mesh.vertices, &mesh.vertexCount, &mesh.indices,
                                   &mesh.indexCount));
    for (const bool sphere : {true, false}) {
        BudgetAllocator allocator;
        // One block is granted and the next refused, so the builder fails halfway and has to give
        // back the block it already holds.
        allocator.budget = 1;
        const bool built = sphere ? BuildSphereMesh(&allocator, 1.0f, 4, 16, 4, &mesh.vertices, &mesh.vertexCount,
                                                    &mesh.indices, &mesh.indexCount)
                                  : BuildCylinderMesh(&allocator, kAxis, 1.0f, 4, 16, 1, &mesh.vertices,
                                                      &mesh.vertexCount, &mesh.indices, &mesh.indexCount);
        EXPECT_FALSE(built);
        EXPECT_EQ(allocator.live, 0);
        // The out pointer was null before the call and must still be null, otherwise the caller
        // would hold an address that has already been freed.
        EXPECT_EQ(mesh.vertices, nullptr);
    }
}

zk_float32 Length(const zk_float32* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Fixes the vertex and index layout: rings run from the +z pole to the -z pole, each ring holds 16
// vertices, and vertex j of ring i sits at i x 16 + j with three floats per vertex.
TEST(LightVolumeMeshes, SphereLiesOnItsRadiusWithPolesOnZ) {
    BudgetAllocator allocator;
    Mesh mesh;
    ASSERT_TRUE(BuildSphereMesh(&allocator, 1.05f, 4, 16, 4, &mesh.vertices, &mesh.vertexCount, &mesh.indices,
                                &mesh.indexCount));
    for (zk_uint32 v = 0; v < mesh.vertexCount; ++v) EXPECT_NEAR(Length(mesh.vertices + 3 * v), 1.05f, 1e-5f);
    // A pole is not a single vertex: the whole ring of 16 collapses onto it, which keeps the index
    // pattern of each band the same.
    for (zk_uint32 j = 0; j < 16; ++j) {
        EXPECT_NEAR(mesh.vertices[3 * j + 2], 1.05f, 1e-6f);               // ring 0: north pole
        EXPECT_NEAR(mesh.vertices[3 * (4 * 16 + j) + 2], -1.05f, 1e-6f);  // ring 4: south pole
    }
    // Ring 2 is the equator; its segment 4 is at φ = π/2.
    const zk_float32* equator = mesh.vertices + 3 * (2 * 16 + 4);
    // Segment 4 of 16 is a quarter turn, so x = r cos φ is 0 and y = r sin φ is the full radius
    // 1.05. The cylinder puts sine in x and cosine in y, so the two meshes start their rings at
    // different places.
    EXPECT_NEAR(equator[0], 0.0f, 1e-6f);
    EXPECT_NEAR(equator[1], 1.05f, 1e-6f);
    EXPECT_NEAR(equator[2], 0.0f, 1e-6f);
    // Each band is one run of pairs closed on its first column.
    const std::vector<zk_uint16> firstBand(mesh.indices, mesh.indices + 6);
    // Each pair takes a column's vertex on the upper ring and then the one below it: 0 and 16, 1
    // and 17, and so on.
    EXPECT_EQ(firstBand, (std::vector<zk_uint16>{0, 16, 1, 17, 2, 18}));
    // Sixteen columns fill indices 0 to 31, and 32 and 33 repeat column 0 to close the band. For
    // type 4 the next band starts right after it at index 34 with the pair 16, 32.
    EXPECT_EQ(mesh.indices[32], 0);
    EXPECT_EQ(mesh.indices[33], 16);
    EXPECT_EQ(mesh.indices[34], 16);
    EXPECT_EQ(mesh.indices[35], 32);
    FreeMesh(allocator, mesh);
}

// Vertex 0 is the bottom centre, 1 to 16 the bottom ring, 17 to 32 the top ring and 33 the top
// centre. The mesh comes out the same for both axes, so an axis contributes its length but not its
// direction.
TEST(LightVolumeMeshes, CylinderSpansMinusOneToAxisLengthMinusOne) {
    BudgetAllocator allocator;
    Mesh mesh;
    // Only the axis length counts: a tilted axis of length 2 gives the same z-aligned mesh.
    const zk_float32 tilted[4] = {0.0f, std::sqrt(2.0f), std::sqrt(2.0f), 7.0f};
    // The tilted axis has length sqrt(2 + 2) = 2. Its fourth component of 7 would make that
    // sqrt(53) if it were counted, and the top would no longer lie at z = 1.
    for (const zk_float32* axis : {kAxis, tilted}) {
        ASSERT_TRUE(BuildCylinderMesh(&allocator, axis, 1.05f, 4, 16, 1, &mesh.vertices, &mesh.vertexCount,
                                      &mesh.indices, &mesh.indexCount));
        const zk_float32* v = mesh.vertices;
        EXPECT_EQ(std::vector<zk_float32>(v, v + 3), (std::vector<zk_float32>{0.0f, 0.0f, -1.0f}));
        EXPECT_NEAR(v[3 * 33 + 2], 1.0f, 1e-6f);  // the top centre
        EXPECT_EQ(v[3 * 33], 0.0f);
        for (zk_uint32 j = 0; j < 16; ++j) {
            EXPECT_NEAR(v[3 * (1 + j) + 2], -1.0f, 1e-6f);
            EXPECT_NEAR(v[3 * (17 + j) + 2], 1.0f, 1e-6f);
            EXPECT_NEAR(std::hypot(v[3 * (1 + j)], v[3 * (1 + j) + 1]), 1.05f, 1e-5f);
        }
        // Vertex 1 is at φ = 0: (r sin 0, r cos 0).
        EXPECT_NEAR(v[3 * 1 + 1], 1.05f, 1e-6f);
        // Bottom cap, then the side band, then the top cap, each closed on its first column.
        const zk_uint16* i = mesh.indices;
        // Each run is 34 indices long, so the runs start at 0, 34 and 68 and their closing pairs
        // sit at 32, 66 and 100. The bottom cap pairs the centre 0 with the ring, the side pairs
        // the lower ring with the upper one, and the top cap pairs the ring with centre 33.
        EXPECT_EQ((std::vector<zk_uint16>{i[0], i[1], i[32], i[33]}), (std::vector<zk_uint16>{0, 1, 0, 1}));
        EXPECT_EQ((std::vector<zk_uint16>{i[34], i[35], i[66], i[67]}), (std::vector<zk_uint16>{1, 17, 1, 17}));
        EXPECT_EQ((std::vector<zk_uint16>{i[68], i[69], i[100], i[101]}), (std::vector<zk_uint16>{17, 33, 17, 33}));
        FreeMesh(allocator, mesh);
    }
}

// ---- the renderer on a headless device --------------------------------------------------------

using LightRenderer = ZKTest::HeadlessDeviceTest;

// Follows the shapes through their life: empty after construction, filled by Initialize, empty
// again after Release. The vertex declaration comes and goes with them.
TEST_F(LightRenderer, InitializeBuildsTheThreeShapesAndReleaseDropsEverything) {
    GXDeferredLightRenderer renderer(&m_allocator);
    for (zk_uint32 s = 0; s < GXDrawExecContext::SHAPE_COUNT; ++s) {
        const auto& shape = renderer.GetShape(GXDrawExecContext::SHAPE_TYPE(s));
        EXPECT_EQ(shape.vertexBuffer.Get(), nullptr);
        EXPECT_EQ(shape.vertexCount, 0u);
    }
    ASSERT_TRUE(renderer.Initialize());
    struct Expected {
        GXDrawExecContext::SHAPE_TYPE shape;
        zk_uint32 vertices, indices;
    };
    // The sphere and cylinder counts match the 16 by 4 and 16 by 1 type 4 rows of the mesh table
    // above, so a change to the renderer's tessellation has to be made here and in the expected
    // draw lines further down.
    for (const Expected& e : {Expected{GXDrawExecContext::SHAPE_BOX, 8, 14},
                              Expected{GXDrawExecContext::SHAPE_SPHERE, 80, 136},
                              Expected{GXDrawExecContext::SHAPE_CYLINDER, 34, 102}}) {
        const auto& shape = renderer.GetShape(e.shape);
        EXPECT_EQ(shape.vertexCount, e.vertices);
        EXPECT_EQ(shape.indexCount, e.indices);
        ASSERT_NE(shape.vertexBuffer.Get(), nullptr);
        ASSERT_NE(shape.indexBuffer.Get(), nullptr);
        // A vertex is three floats, 12 bytes, and an index 2 bytes: the sphere takes 960 and 272
        // bytes.
        EXPECT_EQ(shape.vertexBuffer->GetByteSize(), e.vertices * 12);
        EXPECT_EQ(shape.indexBuffer->GetByteSize(), e.indices * 2);
        EXPECT_EQ(shape.indexBuffer->GetIndexFormat(), 0);
    }
    EXPECT_NE(renderer.GetDeclaration(), nullptr);
    renderer.Release();
    EXPECT_EQ(renderer.GetShape(GXDrawExecContext::SHAPE_SPHERE).vertexBuffer.Get(), nullptr);
    EXPECT_EQ(renderer.GetShape(GXDrawExecContext::SHAPE_SPHERE).indexCount, 0u);
    EXPECT_EQ(renderer.GetDeclaration(), nullptr);
}

// A missing device is not an error: Initialize still reports success, and the shapes and the
// declaration just stay empty.
TEST(LightRendererWithoutDevice, ShapesStayEmpty) {
    // The current device is state outside the renderer, so it is cleared here explicitly and does
    // not depend on what ran earlier.
    ZKGR::SetCurrentDrawDevice(nullptr);
    GXDeferredLightRenderer renderer(GetSystemHeapAllocator());
    EXPECT_TRUE(renderer.Initialize());
    EXPECT_EQ(renderer.GetShape(GXDrawExecContext::SHAPE_CYLINDER).vertexBuffer.Get(), nullptr);
    EXPECT_EQ(renderer.GetShape(GXDrawExecContext::SHAPE_CYLINDER).vertexCount, 0u);
    EXPECT_EQ(renderer.GetDeclaration(), nullptr);
}

// Sixteen programs as the loader hands them: slot 0 a vertex program, the rest pixel programs.
struct ProgramSet {
    // The set takes one reference on each program, and that is the only one until a renderer takes
    // its own. The reference counts checked in the tests rest on this.
    ProgramSet(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device) {
        for (zk_uint32 i = 0; i < GXDeferredLightRenderer::kShaderCount; ++i) {
            slots[i] = i == 0 ? static_cast<ZKGR::ZKShader*>(
                                    ZKGR::NewGfxObject<ZKGR::ZKVertexShader>(allocator, device, allocator))
                              : ZKGR::NewGfxObject<ZKGR::ZKPixelShader>(allocator, device, allocator);
            slots[i]->AddRef();
        }
    }
    // Slots emptied by Drop are null and must be skipped.
    ~ProgramSet() {
        for (ZKGR::ZKShader* shader : slots)
            if (shader != nullptr) shader->Unref();
    }
    // Empties a slot (the loader found no such program).
    void Drop(zk_uint32 slot) {
        // Expects a filled slot, since the program is released without a null check. A renderer
        // that was given this program keeps its own reference and goes on using it until
        // SetShaders is called again.
        slots[slot]->Unref();
        slots[slot] = nullptr;
    }
    ZKGR::ZKShader* slots[GXDeferredLightRenderer::kShaderCount] = {};
};

// Covers the reference counting of SetShaders, including a repeated call, empty slots and programs
// of the wrong kind.
TEST_F(LightRenderer, SetShadersHoldsItsOwnReferencesAndRefusesTheWrongKind) {
    GXDeferredLightRenderer renderer(&m_allocator);
    {
        // The set lives only in this inner block, so its references are gone when the checks after
        // the block run.
        ProgramSet set(&m_allocator, m_device);
        set.Drop(7);
        set.Drop(12);
        renderer.SetShaders(set.slots);
        // One reference from the set and one from the renderer.
        EXPECT_EQ(set.slots[3]->GetRefCount(), 2);
        // The same set again changes no count.
        renderer.SetShaders(set.slots);
        EXPECT_EQ(set.slots[3]->GetRefCount(), 2);
        // Dropped slots 7 and 12 are compared too: an empty slot has to come back as null.
        for (zk_uint32 i = 0; i < GXDeferredLightRenderer::kShaderCount; ++i)
            EXPECT_EQ(renderer.GetShader(i), set.slots[i]) << "slot " << i;
    }
    // The renderer's references keep the programs alive after the loader let go of them.
    ASSERT_NE(renderer.GetShader(1), nullptr);
    // Only the renderer's reference is left.
    EXPECT_EQ(renderer.GetShader(1)->GetRefCount(), 1);

    // A pixel program in the vertex slot, or a vertex program in a pixel slot, is not taken.
    ProgramSet swapped(&m_allocator, m_device);
    // Puts a pixel program in slot 0 and the vertex program in slot 5.
    std::swap(swapped.slots[0], swapped.slots[5]);
    renderer.SetShaders(swapped.slots);
    // Both slots held programs from the first set, so a refused program empties its slot and does
    // not leave the earlier one in place. Slots with the right kind are still taken, as slot 6
    // shows.
    EXPECT_EQ(renderer.GetShader(0), nullptr);
    EXPECT_EQ(renderer.GetShader(5), nullptr);
    EXPECT_EQ(renderer.GetShader(6), swapped.slots[6]);
    renderer.Release();
    // Release gave back the renderer's reference, so the set's own is the only one left.
    EXPECT_EQ(swapped.slots[6]->GetRefCount(), 1);
    EXPECT_EQ(renderer.GetShader(6), nullptr);
}

// Records what the setter sends to the device.
class ConstantLog : public IDrawContext {
public:
    std::vector<std::string> log;
    // The count is in registers of four floats, hence 4 x count values on the line.
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        std::string line = "ps " + std::to_string(start) + ":";
        for (zk_uint32 i = 0; i < 4 * count; ++i) line += " " + Format(data[i]);
        log.push_back(line);
    }
    void SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        std::string line = "vs " + std::to_string(start) + ":";
        for (zk_uint32 i = 0; i < 4 * count; ++i) line += " " + Format(data[i]);
        log.push_back(line);
    }
    void SetSamplerState(zk_int32 sampler, zk_int32 state, zk_uint32 value) override {
        log.push_back("ss " + std::to_string(sampler) + "/" + std::to_string(state) + "=" + std::to_string(value));
    }
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override {
        log.push_back("tex " + std::to_string(sampler) + (texture != nullptr ? " set" : " null"));
        return true;
    }
    // With %g, whole numbers print without a decimal part and 1/64 prints in full as 0.015625, so
    // the expected lines can be written by hand.
    static std::string Format(zk_float32 v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
        return text;
    }
};

// The setter starts at pixel constant 48, sampler 3 and texture size constant 128. Constants and
// textures move these positions on by what they write, while the transform and the rectangles go
// to fixed registers, c32 and c41.
TEST_F(LightRenderer, DeviceSetterAdvancesItsRegistersAndPlacesTheTransformAfterTheProjection) {
    ConstantLog context;
    Matrix44 base{};
    base.row[0] = {2, 0, 0, 0};
    base.row[1] = {0, 3, 0, 0};
    base.row[2] = {0, 0, 1, 1};
    base.row[3] = {0, 0, -1, 0};
    GXDeferredLightRenderer::DeviceSetter setter(&context, 48, 3, 128, base);
    EXPECT_EQ(setter.GetScalar(), 2.0f);

    const Vector4 constants[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    // Two constants fill c48 and c49, so the single one after them lands in c50.
    setter.SetConstants(2, constants);
    setter.SetConstants(1, constants + 2);
    // Goes to sampler 3, the one the next SetTexture will fill. As SetTexture moves on to the next
    // sampler, a texture's sampler states have to be set before the texture itself.
    setter.SetSamplerState(4, 2);
    auto* texture = ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(&m_allocator, m_device, &m_allocator);
    ASSERT_NE(texture, nullptr);
    texture->AddRef();
    ASSERT_TRUE(texture->Create(64, 32, ZKGR::D3DToTextureFormat(D3DFMT_A8R8G8B8), 1, nullptr));
    // Binds sampler 3 and writes width, height and their reciprocals to c128: 64, 32, 1/64, 1/32.
    setter.SetTexture(texture);
    setter.SetSamplerState(0, 3);
    // A null texture still uses up sampler 4 and writes 1 1 1 1 to c129, so later textures keep
    // their places.
    setter.SetTexture(nullptr);
    texture->Unref();

    Matrix44 placement{};
    placement.row[0] = {1, 0, 0, 0};
    placement.row[1] = {0, 1, 0, 0};
    placement.row[2] = {0, 0, 1, 0};
    placement.row[3] = {5, 6, 7, 1};
    setter.SetTransform(placement);
    const Vector4 rectangles[2] = {{0.25f, -0.5f, 0.5f, 0.75f}, {1, 1, 1, 1}};
    setter.SetRectangles(rectangles, 2);
    // The scalar is only stored in the setter: no line for it appears in the log below.
    setter.SetScalar(0.5f);
    EXPECT_EQ(setter.GetScalar(), 0.5f);

    // placement x base = rows (2,0,0,0), (0,3,0,0), (0,0,1,1), (10,18,6,7); transposed into c32-c35.
    EXPECT_EQ(context.log, (std::vector<std::string>{
                               "ps 48: 1 2 3 4 5 6 7 8",
                               "ps 50: 9 10 11 12",
                               "ss 3/4=2",
                               "tex 3 set",
                               "ps 128: 64 32 0.015625 0.03125",
                               "ss 4/0=3",
                               "tex 4 null",
                               "ps 129: 1 1 1 1",
                               "vs 32: 2 0 0 10 0 3 0 18 0 0 1 6 0 0 1 7",
                               "ps 41: 0.25 -0.5 0.5 0.75 1 1 1 1",
                           }));
}

// ---- drawing ----------------------------------------------------------------------------------

// Logs what drawing the lights does, naming programs by their slot; the light's own constants are
// left out (the draw lights' tests cover them), the shape switch at c100 is kept.
class DrawLog : public IDrawContext {
public:
    // Keeps a pointer to the program array, not a copy, so the array has to outlive the log, and a
    // program dropped from it can no longer be named.
    explicit DrawLog(const ZKGR::ZKShader* const* slots) : m_slots(slots) {}
    std::vector<std::string> log;

    void SetRenderState(zk_int32 index, zk_uint32 value) override {
        log.push_back("rs " + std::to_string(index) + "=" + std::to_string(value));
    }
    void PushRenderState(zk_int32 index) override { log.push_back("push rs " + std::to_string(index)); }
    void PopRenderState(zk_int32 index) override { log.push_back("pop rs " + std::to_string(index)); }
    // The pushes and binds report success, so the renderer follows its normal path.
    bool PushRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) override {
        log.push_back("push rt " + std::to_string(index) + (surface != nullptr ? "" : " null"));
        return true;
    }
    bool PopRenderTarget(zk_int32 index) override {
        log.push_back("pop rt " + std::to_string(index));
        return true;
    }
    bool PushDepthStencil(ZKGR::ZKSurface* surface) override {
        log.push_back(surface != nullptr ? "push ds" : "push ds null");
        return true;
    }
    bool PopDepthStencil() override {
        log.push_back("pop ds");
        return true;
    }
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override {
        log.push_back("tex " + std::to_string(sampler) + (texture != nullptr ? "" : " null"));
        return true;
    }
    void SetSamplerDesc(zk_int32 sampler, const SamplerStateDesc* const*) override {
        log.push_back("sampler desc " + std::to_string(sampler));
    }
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32, const zk_float32* data) override {
        if (start == 100) log.push_back("c100 " + std::to_string(int(data[0])));
    }
    void SetVertexShader(ZKGR::ZKVertexShader* shader) override { log.push_back("vs " + Slot(shader)); }
    void SetPixelShader(ZKGR::ZKPixelShader* shader) override { log.push_back("ps " + Slot(shader)); }
    bool SetVertexDeclaration(ZKGR::ZKVertexDeclaration* declaration) override {
        log.push_back(declaration != nullptr ? "decl" : "decl null");
        return true;
    }
    bool SetStreamSource(zk_int32, ZKGR::ZKVertexBuffer* buffer, zk_uint32, zk_uint32 stride) override {
        log.push_back(std::string(buffer != nullptr ? "stream" : "stream null") + " " + std::to_string(stride));
        return true;
    }
    bool SetIndices(ZKGR::ZKIndexBuffer* buffer) override {
        log.push_back(buffer != nullptr ? "indices" : "indices null");
        return true;
    }
    bool DrawIndexedPrimitive(zk_int32 type, zk_int32 base, zk_uint32 minIndex, zk_uint32 maxIndex,
                              zk_uint32 start, zk_uint32 count) override {
        log.push_back("draw " + std::to_string(type) + " " + std::to_string(base) + " " + std::to_string(minIndex) +
                      " " + std::to_string(maxIndex) + " " + std::to_string(start) + " " + std::to_string(count));
        return true;
    }

    // The log without the set-up and unbinding around the lights.
    std::vector<std::string> Lights() const {
        // Checks the five fixed lines before the lights and the three after them, then returns
        // what lies between. Below eight lines those ranges would run past the ends of the log,
        // hence the early return. ASSERT macros need a function returning void, so the size is
        // checked with EXPECT and tested again.
        const std::vector<std::string> head = {"decl", "rs 7=3", "rs 8=0", "rs 3=0", "vs 0"};
        EXPECT_GE(log.size(), 8u);
        if (log.size() < 8) return {};
        EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5), head);
        const std::vector<std::string> unbind = {"stream null 0", "indices null", "decl null"};
        EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()), unbind);
        return std::vector<std::string>(log.begin() + 5, log.end() - 3);
    }

private:
    std::string Slot(const ZKGR::ZKShader* shader) const {
        // Null is handled before the search, since an emptied slot would otherwise match it and be
        // reported by number.
        if (shader == nullptr) return "null";
        for (zk_uint32 i = 0; i < GXDeferredLightRenderer::kShaderCount; ++i)
            if (m_slots[i] == shader) return std::to_string(i);
        return "?";
    }
    const ZKGR::ZKShader* const* m_slots;
};

// One frame's draw lights, made as the lights would make them for a pass; the renderer reads only
// the kind, the depth and size for its inside test and what the light writes through the setter.
GXDrawPointLight* MakePoint(zk_int32 kind, zk_float32 nearDepth, zk_float32 radius, zk_float32 pointParam) {
    // The caller owns the new light; the drawing tests put it in the fixture's list for deletion.
    // The sphere starts at nearDepth, so its centre lies one radius further and its far side two:
    // near depth 5 and radius 10 give 15 and 25.
    auto* light = new GXDrawPointLight();
    light->kind = kind;
    light->nearDepth = nearDepth;
    light->farDepth = nearDepth + 2.0f * radius;
    light->viewCentre = {0.0f, 0.0f, nearDepth + radius, radius};
    light->pointParam = pointParam;
    return light;
}

// The depth range is always 10 long, whatever the far radius, so a test can move the inside test
// through farRadius alone.
GXDrawSpotLight* MakeSpot(zk_int32 kind, zk_float32 nearDepth, zk_float32 farRadius) {
    auto* light = new GXDrawSpotLight();
    light->kind = kind;
    light->spotNearDepth = nearDepth;
    light->spotFarDepth = nearDepth + 10.0f;
    light->farRadius = farRadius;
    return light;
}

// Owns all that a draw needs. Draw is the usual way in; tests that need another target, another
// renderer or the whole log call DrawLights themselves and must add their lights to m_lights.
class LightDrawing : public ZKTest::HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        // After a fatal failure in the base set-up there may be no device to build on.
        if (HasFatalFailure()) return;
        m_renderer = new GXDeferredLightRenderer(&m_allocator);
        ASSERT_TRUE(m_renderer->Initialize());
        m_programs = new ProgramSet(&m_allocator, m_device);
        // Slots 7 and 12 stay empty in all drawing tests; no expected line names them.
        m_programs->Drop(7);
        m_programs->Drop(12);
        m_renderer->SetShaders(m_programs->slots);
        // The target has both colour and depth. With a depth-only target the screen shadow path
        // would not be taken.
        ASSERT_TRUE(m_target.Create(32, 32, kGXFormatA8R8G8B8, kGXFormatD24S8));
        // The near distance that the inside test compares each light's enlarged near depth with.
        m_exec.view.nearDistance = 0.5f;
    }
    void TearDown() override {
        for (GXDrawLightBase* light : m_lights) {
            if (light == nullptr) continue;
            // Lights are deleted as their concrete type, found from the kind: 0, 101 and 102 come
            // from MakePoint, the others from MakeSpot. A test that uses a new point kind has to
            // extend this list.
            if (light->GetKind() == 101 || light->GetKind() == 102 || light->GetKind() == 0)
                delete static_cast<GXDrawPointLight*>(light);
            else
                delete static_cast<GXDrawSpotLight*>(light);
        }
        // Target, renderer and programs go before the base class tears down the device and
        // allocator they were made with.
        m_target.Release();
        delete m_renderer;
        delete m_programs;
        HeadlessDeviceTest::TearDown();
    }
    // Draws the lights and answers the per-light part of the log.
    std::vector<std::string> Draw(std::vector<GXDrawLightBase*> lights) {
        // The lights are recorded before drawing, so they are freed in TearDown even if a check
        // fails on the way.
        m_lights.insert(m_lights.end(), lights.begin(), lights.end());
        DrawLog log(m_programs->slots);
        m_exec.drawContext = &log;
        m_renderer->DrawLights(&m_exec, &m_target, lights.data(), zk_uint32(lights.size()));
        return log.Lights();
    }
    // Re-hands the programs with one slot empty.
    void DropProgram(zk_uint32 slot) {
        // Dropping alone would change nothing, because the renderer holds its own reference.
        // Handing the set over again is what empties the slot there.
        m_programs->Drop(slot);
        m_renderer->SetShaders(m_programs->slots);
    }

    GXDeferredLightRenderer* m_renderer = nullptr;
    ProgramSet* m_programs = nullptr;
    GXRenderToTexture m_target{nullptr};
    GXDrawExecContext m_exec{nullptr};
    std::vector<GXDrawLightBase*> m_lights;
};

// What drawing one shape from outside (front faces) and from inside (back faces) looks like.
const std::vector<std::string> kSphereFront = {"rs 0=2", "stream 12", "indices", "draw 4 0 0 79 0 136"};
// A draw line lists type, base, lowest and highest index, start and count. With 80 vertices the
// highest index is 79, and 136 is the sphere's index count.
const std::vector<std::string> kSphereBack = {"rs 0=1", "stream 12", "indices", "draw 4 0 0 79 0 136"};
// The cylinder's 34 vertices give a highest index of 33, with 102 indices.
const std::vector<std::string> kCylinderFront = {"rs 0=2", "stream 12", "indices", "draw 4 0 0 33 0 102"};
const std::vector<std::string> kCylinderBack = {"rs 0=1", "stream 12", "indices", "draw 4 0 0 33 0 102"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST_F(LightDrawing, PointLightsChooseFacesDepthTestAndProgramByNearPlaneAndPointParameter) {
    // Near distance 0.5. Outside: near depth 5 - 0.05 x 10 = 4.5 lies beyond it. Inside: the
    // enlarged sphere (near depth 0.9 - 0.05 x 10 = 0.4) reaches the near plane, and a light whose
    // near depth is behind the camera is inside too.
    const std::vector<std::string> drawn = Draw({MakePoint(101, 5.0f, 10.0f, 2.0f), MakePoint(101, 0.9f, 10.0f, 0.5f),
                                                 MakePoint(101, -3.0f, 1.0f, 2.0f)});
    // The two choices are independent. Inside or outside sets render state 6 and the faces, while
    // the point parameter picks c100 and the program: the last two lights are both inside, yet 0.5
    // gives program 2 and 2 gives program 1.
    EXPECT_EQ(drawn, Join({{"rs 6=1", "c100 0", "ps 1"}, kSphereFront,
                           {"rs 6=0", "c100 1", "ps 2"}, kSphereBack,
                           {"rs 6=0", "c100 0", "ps 1"}, kSphereBack}));
}

TEST_F(LightDrawing, SpotLightsUseOneProgramAndTheCylinder) {
    // The inside test reads the spot's own near depth and its far radius: 2 - 0.05 x 20 = 1 is
    // beyond the near plane, 1.4 - 0.05 x 20 = 0.4 is not.
    EXPECT_EQ(Draw({MakeSpot(103, 2.0f, 20.0f), MakeSpot(103, 1.4f, 20.0f)}),
              Join({{"rs 6=1", "c100 0", "ps 10"}, kCylinderFront, {"rs 6=0", "c100 0", "ps 10"}, kCylinderBack}));
}

TEST_F(LightDrawing, KindsAreDrawnInGroupsAndUnknownKindsNotAtAll) {
    // Array order is kept within a kind; the groups follow in kind order 101, 102, 103, 104.
    m_renderer->SetShadowQuality(2);
    // The array runs 104, 0, 103, null, 102, 105, 101, nearly the reverse of the drawing order.
    // The null entry and kinds 0 and 105 leave no line in the log. Quality 2 keeps the shadowed
    // kinds on their short, plain path.
    const std::vector<std::string> drawn =
        Draw({MakeSpot(104, 9.0f, 1.0f), MakePoint(0, 9.0f, 1.0f, 2.0f), MakeSpot(103, 9.0f, 1.0f), nullptr,
              MakePoint(102, 9.0f, 1.0f, 0.5f), MakeSpot(105, 9.0f, 1.0f), MakePoint(101, 9.0f, 1.0f, 2.0f)});
    EXPECT_EQ(drawn, Join({{"rs 6=1", "c100 0", "ps 1"}, kSphereFront,
                           {"rs 6=1", "c100 1", "ps 4"}, kSphereFront,
                           {"rs 6=1", "c100 0", "ps 10"}, kCylinderFront,
                           {"rs 6=1", "c100 0", "ps 11"}, kCylinderFront}));
}

TEST_F(LightDrawing, ShadowedLightsTakeTheScreenShadowPathOnlyAtLowShadowQuality) {
    // Makes new lights on each call: a point light seen from outside, one seen from inside (0.2 -
    // 0.05 x 1 = 0.15, short of the near distance 0.5) and a spot light from outside.
    const auto shadowed = [this] {
        return Draw({MakePoint(102, 9.0f, 1.0f, 2.0f), MakePoint(102, 0.2f, 1.0f, 0.5f), MakeSpot(104, 9.0f, 1.0f)});
    };
    for (const zk_int32 quality : {2, 3, 4}) {
        m_renderer->SetShadowQuality(quality);
        EXPECT_EQ(shadowed(), Join({{"rs 6=1", "c100 0", "ps 3"}, kSphereFront,
                                    {"rs 6=0", "c100 1", "ps 4"}, kSphereBack,
                                    {"rs 6=1", "c100 0", "ps 11"}, kCylinderFront}))
            << "quality " << quality;
    }

    // From outside the volume program V marks the volume first; from inside only S draws.
    const std::vector<std::string> open = {"push rt 0", "push ds", "push rs 9", "push rs 25", "rs 9=0", "rs 25=0"};
    // The pops mirror the pushes in reverse order. Sampler 4 gets its texture only after the
    // target has been popped, just before the light's own program draws.
    const std::vector<std::string> close = {"pop rs 25", "pop rs 9", "pop ds", "pop rt 0", "tex 4", "sampler desc 4"};
    // Render state 6 is switched to 0 for the volume draw only. The pop restores the 1 written for
    // an outside light, and the log shows the pop but not the restored value.
    const auto volume = [](const char* program, const std::vector<std::string>& shape) {
        return Join({{"push rs 6", "rs 6=0", program}, shape, {"pop rs 6"}});
    };
    // Volume, shadow and light programs are 9, 8 and 5 for a point light with parameter 2, and 15,
    // 14 and 13 for a spot light. The inside point light skips the volume step and ends with
    // program 6, since its parameter is 0.5.
    const std::vector<std::string> screen =
        Join({{"rs 6=1", "c100 0"}, open, volume("ps 9", kSphereFront), {"ps 8"}, kSphereFront, close, {"ps 5"},
              kSphereFront,
              {"rs 6=0", "c100 1"}, open, {"ps 8"}, kSphereBack, close, {"ps 6"}, kSphereBack,
              {"rs 6=1", "c100 0"}, open, volume("ps 15", kCylinderFront), {"ps 14"}, kCylinderFront, close,
              {"ps 13"}, kCylinderFront});
    for (const zk_int32 quality : {0, 1}) {
        m_renderer->SetShadowQuality(quality);
        EXPECT_EQ(shadowed(), screen) << "quality " << quality;
    }

    // The screen-shadow switch off, or no shadow program S: the plain shadowed programs.
    m_renderer->screenShadowSwitch = 0;
    // Entry 2 is the program line of the first light, after render state 6 and c100. The quality
    // is still 1 from the loop, so the switch alone causes the change.
    EXPECT_EQ(shadowed()[2], "ps 3");
    // Turned on again so that the missing programs 8 and 14 are the only reason for the fallback
    // checked next.
    m_renderer->screenShadowSwitch = 1;
    DropProgram(8);
    DropProgram(14);
    EXPECT_EQ(shadowed(), Join({{"rs 6=1", "c100 0", "ps 3"}, kSphereFront,
                                {"rs 6=0", "c100 1", "ps 4"}, kSphereBack,
                                {"rs 6=1", "c100 0", "ps 11"}, kCylinderFront}));
}

TEST_F(LightDrawing, ShadowedLightsWithoutAShadowTargetUseThePlainShadowedPrograms) {
    m_renderer->SetShadowQuality(0);
    std::vector<GXDrawLightBase*> lights = {MakePoint(102, 9.0f, 1.0f, 2.0f)};
    // The Draw helper always passes the fixture's target, so this test calls DrawLights itself and
    // records the light by hand. It is drawn twice but listed once, which keeps TearDown from
    // deleting it twice.
    m_lights.push_back(lights[0]);
    // The first pass gives no target at all, the second one without colour. Neither may leave a
    // target push in the log.
    for (const bool created : {false, true}) {
        GXRenderToTexture target;
        if (created) ASSERT_TRUE(target.Create(16, 16, kGXFormatNone, kGXFormatD24S8));  // depth only
        DrawLog log(m_programs->slots);
        m_exec.drawContext = &log;
        m_renderer->DrawLights(&m_exec, created ? &target : nullptr, lights.data(), 1);
        EXPECT_EQ(log.Lights(), Join({{"rs 6=1", "c100 0", "ps 3"}, kSphereFront}));
    }
}

TEST_F(LightDrawing, MissingProgramsSkipWhatTheyDraw) {
    // No second point program: the first serves both point parameters.
    DropProgram(2);
    // c100 still follows the point parameter and stays 1, though program 1 now draws the light.
    EXPECT_EQ(Draw({MakePoint(101, 9.0f, 1.0f, 0.5f)}), Join({{"rs 6=1", "c100 1", "ps 1"}, kSphereFront}));
    // No first point program: point lights are skipped, spot lights still drawn.
    DropProgram(1);
    EXPECT_EQ(Draw({MakePoint(101, 9.0f, 1.0f, 2.0f), MakeSpot(103, 9.0f, 1.0f)}),
              Join({{"rs 6=1", "c100 0", "ps 10"}, kCylinderFront}));
    // No vertex program: nothing is drawn, but the states are set and unbound as usual.
    DropProgram(0);
    // Lights() expects vertex program 0 in the opening lines, so the whole log is compared here.
    DrawLog log(m_programs->slots);
    m_exec.drawContext = &log;
    std::vector<GXDrawLightBase*> lights = {MakeSpot(103, 9.0f, 1.0f)};
    m_lights.push_back(lights[0]);
    m_renderer->DrawLights(&m_exec, &m_target, lights.data(), 1);
    EXPECT_EQ(log.log, (std::vector<std::string>{"decl", "rs 7=3", "rs 8=0", "rs 3=0", "vs null", "stream null 0",
                                                 "indices null", "decl null"}));
    // No lights: nothing at all.
    DrawLog empty(m_programs->slots);
    m_exec.drawContext = &empty;
    // The array still holds a light but the count is 0. Even the opening states and the unbinding
    // are left out then.
    m_renderer->DrawLights(&m_exec, &m_target, lights.data(), 0);
    EXPECT_TRUE(empty.log.empty());
}

TEST_F(LightDrawing, EmptyShapesDrawNothing) {
    // Without Initialize the meshes are empty: the light still writes its state, but no draw follows.
    GXDeferredLightRenderer bare(&m_allocator);
    // The programs are handed over, so the empty meshes and the missing declaration are the only
    // difference from a normal draw.
    bare.SetShaders(m_programs->slots);
    DrawLog log(m_programs->slots);
    m_exec.drawContext = &log;
    std::vector<GXDrawLightBase*> lights = {MakePoint(101, 9.0f, 1.0f, 2.0f)};
    m_lights.push_back(lights[0]);
    bare.DrawLights(&m_exec, &m_target, lights.data(), 1);
    // The log stops after the pixel program: the face state, stream and index lines belong to
    // drawing a shape, and an empty shape writes none of them.
    EXPECT_EQ(log.log, (std::vector<std::string>{"decl null", "rs 7=3", "rs 8=0", "rs 3=0", "vs 0", "rs 6=1",
                                                 "c100 0", "ps 1", "stream null 0", "indices null", "decl null"}));
}

using LightRendererInDrawSystem = ZKTest::HeadlessDeviceTest;

// Follows the renderer through the draw system: absent before Initialize, present and set up after
// it, gone after Finalize.
TEST_F(LightRendererInDrawSystem, MadeByInitializeFollowsTheShadowQualityAndGoesWithFinalize) {
    RaveloDrawSystem system(&m_allocator);
    RaveloDrawSystemServices services;
    services.device = m_device;
    services.shadowQuality = 1;
    system.SetServices(services);
    EXPECT_EQ(system.GetLightRenderer(), nullptr);
    ASSERT_TRUE(system.Initialize());
    GXDeferredLightRenderer* renderer = system.GetLightRenderer();
    ASSERT_NE(renderer, nullptr);
    // A filled sphere shows that the system also initialized the renderer it made.
    EXPECT_EQ(renderer->GetShape(GXDrawExecContext::SHAPE_SPHERE).vertexCount, 80u);
    EXPECT_EQ(renderer->GetShadowQuality(), 1);
    services.shadowQuality = 3;
    system.SetServices(services);
    // The new quality is read only after SetServices and one Update have both run; the renderer
    // stays the same object.
    system.Update(1.0f / 60.0f);
    EXPECT_EQ(renderer->GetShadowQuality(), 3);
    // The system gives up the renderer here, so the pointer taken above is not used any more.
    system.Finalize();
    EXPECT_EQ(system.GetLightRenderer(), nullptr);
}

}  // namespace GXDeferredLightRendererTest
