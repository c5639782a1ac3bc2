/*
 * Tests the light volume geometry in two stages: first the sphere and cylinder builders on plain
 * memory, then the renderer that keeps its shapes in device buffers. The mesh tests pass in an
 * allocator that counts live blocks, so a leak shows as a wrong count. The renderer tests need the
 * headless fixture's draw device, except the one that clears it first. Shader ownership is
 * followed through reference counts, and the setter's register layout through a draw context that
 * turns calls into lines of text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "Fixtures/FilterTestSupport.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Title/Source/App/Light/GXDeferredLightRenderer.h"

namespace GXDeferredLightRendererTest {

// Every block the builders hand out is counted; a budget makes the n-th allocation fail.
class BudgetAllocator : public ZKTest::CountingAllocator {
public:
    // Only aligned requests are metered here. With budget 1 the first call lowers it to 0 and goes
    // through, and the second returns null; a negative budget is never lowered.
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        if (budget == 0) return nullptr;
        if (budget > 0) --budget;
        return CountingAllocator::AllocateAligned(size, alignment);
    }
    zk_int32 budget = -1;  // negative: no limit
};

// Nothing is freed on destruction: a built mesh must go to FreeMesh with the allocator that built
// it.
struct Mesh {
    zk_float32* vertices = nullptr;
    zk_uint16* indices = nullptr;
    zk_uint32 vertexCount = 0;
    zk_uint32 indexCount = 0;
};

// Resetting the struct after the frees leaves null pointers and zero counts, so the same Mesh can
// be built into again, as the cylinder test does for its second axis.
void FreeMesh(ZKKR::ZKAllocator& allocator, Mesh& mesh) {
    allocator.Free(mesh.indices);
    allocator.Free(mesh.vertices);
    mesh = Mesh();
}

const zk_float32 kAxis[4] = {0.0f, 0.0f, 2.0f, 0.0f};

TEST(LightVolumeMeshes, CountsAndFailures) {
    enum Shape { kSphere, kCylinder };
    struct Case {
        Shape shape;
        zk_int32 type;
        zk_uint32 segments, rings;
        bool built;
        zk_uint32 vertices, indices;
    };
    // A sphere has segments x (rings + 1) vertices, 16 x 5 = 80, and segments + 1 index pairs per
    // band, 4 x 2 x 17 = 136. Type 2 adds 17 indices for each ring between two bands. A cylinder
    // has two rings and two centres, 2 x 16 + 2 = 34 vertices, and three bands of 34 indices, 102.
    // The 1024 by 64 sphere would need 1024 x 65 = 66560 vertices, above the 65536 a 16-bit index
    // can name.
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
        ASSERT_EQ(built, c.built);
        if (!built) {
            // A refused shape must leave no block behind; the count columns of these rows are not
            // compared.
            EXPECT_EQ(allocator.live, 0);
            continue;
        }
        EXPECT_EQ(mesh.vertexCount, c.vertices);
        EXPECT_EQ(mesh.indexCount, c.indices);
        EXPECT_EQ(reinterpret_cast<zk_uintptr>(mesh.vertices) % 16, 0u);
        EXPECT_EQ(reinterpret_cast<zk_uintptr>(mesh.indices) % 16, 0u);
        for (zk_uint32 i = 0; i < mesh.indexCount; ++i) ASSERT_LT(mesh.indices[i], mesh.vertexCount) << "index " << i;
        // The two live blocks are the vertex and the index array, so a scratch block left over in
        // the builder would show here.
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
        // One block is granted and the next refused, so the builder already holds memory when it
        // fails: it must free that block and leave the output pointer null.
        allocator.budget = 1;
        const bool built = sphere ? BuildSphereMesh(&allocator, 1.0f, 4, 16, 4, &mesh.vertices, &mesh.vertexCount,
                                                    &mesh.indices, &mesh.indexCount)
                                  : BuildCylinderMesh(&allocator, kAxis, 1.0f, 4, 16, 1, &mesh.vertices,
                                                      &mesh.vertexCount, &mesh.indices, &mesh.indexCount);
        EXPECT_FALSE(built);
        EXPECT_EQ(allocator.live, 0);
        EXPECT_EQ(mesh.vertices, nullptr);
    }
}

zk_float32 Length(const zk_float32* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

TEST(LightVolumeMeshes, SphereLiesOnItsRadiusWithPolesOnZ) {
    BudgetAllocator allocator;
    Mesh mesh;
    ASSERT_TRUE(BuildSphereMesh(&allocator, 1.05f, 4, 16, 4, &mesh.vertices, &mesh.vertexCount, &mesh.indices,
                                &mesh.indexCount));
    for (zk_uint32 v = 0; v < mesh.vertexCount; ++v) EXPECT_NEAR(Length(mesh.vertices + 3 * v), 1.05f, 1e-5f);
    // Vertices run ring by ring, ring x 16 + segment, three floats each with z last. The 16
    // vertices of a pole ring share one height, and ring 4 starts at vertex 64.
    for (zk_uint32 j = 0; j < 16; ++j) {
        EXPECT_NEAR(mesh.vertices[3 * j + 2], 1.05f, 1e-6f);               // ring 0: north pole
        EXPECT_NEAR(mesh.vertices[3 * (4 * 16 + j) + 2], -1.05f, 1e-6f);  // ring 4: south pole
    }
    // Ring 2 is the equator; its segment 4 is at φ = π/2.
    const zk_float32* equator = mesh.vertices + 3 * (2 * 16 + 4);
    // Vertex 2 x 16 + 4 = 36 lies a quarter turn from φ = 0, on the y axis; the cylinder below has
    // its φ = 0 on that axis instead.
    EXPECT_NEAR(equator[0], 0.0f, 1e-6f);
    EXPECT_NEAR(equator[1], 1.05f, 1e-6f);
    EXPECT_NEAR(equator[2], 0.0f, 1e-6f);
    // Each band is one run of pairs closed on its first column.
    const std::vector<zk_uint16> firstBand(mesh.indices, mesh.indices + 6);
    EXPECT_EQ(firstBand, (std::vector<zk_uint16>{0, 16, 1, 17, 2, 18}));
    // A band is 17 pairs, indices 0 to 33, and its last pair repeats (0, 16) to close the ring.
    // Index 34 opens the next band at once with (16, 32).
    EXPECT_EQ(mesh.indices[32], 0);
    EXPECT_EQ(mesh.indices[33], 16);
    EXPECT_EQ(mesh.indices[34], 16);
    EXPECT_EQ(mesh.indices[35], 32);
    FreeMesh(allocator, mesh);
}

TEST(LightVolumeMeshes, CylinderSpansMinusOneToAxisLengthMinusOne) {
    BudgetAllocator allocator;
    Mesh mesh;
    // Only the axis length counts: a tilted axis of length 2 gives the same z-aligned mesh.
    const zk_float32 tilted[4] = {0.0f, std::sqrt(2.0f), std::sqrt(2.0f), 7.0f};
    // Both axes have length 2, the tilted one as sqrt(0 + 2 + 2); the 7 in its fourth component
    // must not count.
    for (const zk_float32* axis : {kAxis, tilted}) {
        ASSERT_TRUE(BuildCylinderMesh(&allocator, axis, 1.05f, 4, 16, 1, &mesh.vertices, &mesh.vertexCount,
                                      &mesh.indices, &mesh.indexCount));
        const zk_float32* v = mesh.vertices;
        // Vertex 0 is the bottom centre, 1 to 16 the bottom ring, 17 to 32 the top ring and 33 the
        // top centre.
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
        // Each run has 34 indices, so the runs start at 0, 34 and 68 and their last pairs at 32,
        // 66 and 100. A cap pairs its centre with a ring, the side pairs the bottom ring with the
        // top.
        EXPECT_EQ((std::vector<zk_uint16>{i[0], i[1], i[32], i[33]}), (std::vector<zk_uint16>{0, 1, 0, 1}));
        EXPECT_EQ((std::vector<zk_uint16>{i[34], i[35], i[66], i[67]}), (std::vector<zk_uint16>{1, 17, 1, 17}));
        EXPECT_EQ((std::vector<zk_uint16>{i[68], i[69], i[100], i[101]}), (std::vector<zk_uint16>{17, 33, 17, 33}));
        FreeMesh(allocator, mesh);
    }
}

// ---- the renderer on a headless device --------------------------------------------------------

using LightRenderer = ZKTest::HeadlessDeviceTest;

TEST_F(LightRenderer, InitializeBuildsTheThreeShapesAndReleaseDropsEverything) {
    GXDeferredLightRenderer renderer(&m_allocator);
    // The shapes can be read before Initialize: they answer null buffers and zero counts.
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
    // The sphere and cylinder counts match the type 4 rows of the mesh table with 16 segments and
    // 4 rings, and 16 segments and 1 ring.
    for (const Expected& e : {Expected{GXDrawExecContext::SHAPE_BOX, 8, 14},
                              Expected{GXDrawExecContext::SHAPE_SPHERE, 80, 136},
                              Expected{GXDrawExecContext::SHAPE_CYLINDER, 34, 102}}) {
        const auto& shape = renderer.GetShape(e.shape);
        EXPECT_EQ(shape.vertexCount, e.vertices);
        EXPECT_EQ(shape.indexCount, e.indices);
        ASSERT_NE(shape.vertexBuffer.Get(), nullptr);
        ASSERT_NE(shape.indexBuffer.Get(), nullptr);
        // Three 4-byte floats per vertex and 2 bytes per index: the sphere takes 80 x 12 = 960 and
        // 136 x 2 = 272 bytes.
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

TEST(LightRendererWithoutDevice, ShapesStayEmpty) {
    // Clears the current device instead of relying on none being set. Initialize still answers
    // true, so its result alone does not tell a caller that the shapes or the declaration exist.
    ZKGR::SetCurrentDrawDevice(nullptr);
    GXDeferredLightRenderer renderer(GetSystemHeapAllocator());
    EXPECT_TRUE(renderer.Initialize());
    EXPECT_EQ(renderer.GetShape(GXDrawExecContext::SHAPE_CYLINDER).vertexBuffer.Get(), nullptr);
    EXPECT_EQ(renderer.GetShape(GXDrawExecContext::SHAPE_CYLINDER).vertexCount, 0u);
    EXPECT_EQ(renderer.GetDeclaration(), nullptr);
}

// Sixteen programs as the loader hands them: slot 0 a vertex program, the rest pixel programs.
struct ProgramSet {
    ProgramSet(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device) {
        for (zk_uint32 i = 0; i < GXDeferredLightRenderer::kShaderCount; ++i) {
            // The cast gives both arms of the conditional one type, as vertex and pixel shader
            // pointers do not convert to each other.
            slots[i] = i == 0 ? static_cast<ZKGR::ZKShader*>(
                                    ZKGR::NewGfxObject<ZKGR::ZKVertexShader>(allocator, device, allocator))
                              : ZKGR::NewGfxObject<ZKGR::ZKPixelShader>(allocator, device, allocator);
            // Makes the set an owner of its own, at count 1; the counts expected in the next test
            // build on that.
            slots[i]->AddRef();
        }
    }
    ~ProgramSet() {
        for (ZKGR::ZKShader* shader : slots)
            if (shader != nullptr) shader->Unref();
    }
    // Empties a slot (the loader found no such program).
    void Drop(zk_uint32 slot) {
        // The slot must become null after the Unref, or the destructor would release the same
        // program twice.
        slots[slot]->Unref();
        slots[slot] = nullptr;
    }
    ZKGR::ZKShader* slots[GXDeferredLightRenderer::kShaderCount] = {};
};

TEST_F(LightRenderer, SetShadersHoldsItsOwnReferencesAndRefusesTheWrongKind) {
    GXDeferredLightRenderer renderer(&m_allocator);
    {
        ProgramSet set(&m_allocator, m_device);
        set.Drop(7);
        set.Drop(12);
        renderer.SetShaders(set.slots);
        // One reference is the set's and one the renderer's.
        EXPECT_EQ(set.slots[3]->GetRefCount(), 2);
        // The same set again changes no count.
        renderer.SetShaders(set.slots);
        EXPECT_EQ(set.slots[3]->GetRefCount(), 2);
        for (zk_uint32 i = 0; i < GXDeferredLightRenderer::kShaderCount; ++i)
            EXPECT_EQ(renderer.GetShader(i), set.slots[i]) << "slot " << i;
    }
    // The renderer's references keep the programs alive after the loader let go of them.
    ASSERT_NE(renderer.GetShader(1), nullptr);
    // The set's destructor has given up its reference, 2 - 1 = 1.
    EXPECT_EQ(renderer.GetShader(1)->GetRefCount(), 1);

    // A pixel program in the vertex slot, or a vertex program in a pixel slot, is not taken.
    ProgramSet swapped(&m_allocator, m_device);
    std::swap(swapped.slots[0], swapped.slots[5]);
    renderer.SetShaders(swapped.slots);
    // Both slots held programs of the first set, so null shows that a refused program empties its
    // slot and does not leave the old one there. The refusal does not stop the others: slot 6
    // takes its new program.
    EXPECT_EQ(renderer.GetShader(0), nullptr);
    EXPECT_EQ(renderer.GetShader(5), nullptr);
    EXPECT_EQ(renderer.GetShader(6), swapped.slots[6]);
    renderer.Release();
    EXPECT_EQ(swapped.slots[6]->GetRefCount(), 1);
    EXPECT_EQ(renderer.GetShader(6), nullptr);
}

// Records what the setter sends to the device.
class ConstantLog : public IDrawContext {
public:
    std::vector<std::string> log;
    // The count is in registers of four floats, so 4 x count values are read.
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
    // %g drops trailing zeros and keeps six significant digits, so 2.0 prints as 2 and 1/64 as
    // 0.015625.
    static std::string Format(zk_float32 v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
        return text;
    }
};

TEST_F(LightRenderer, DeviceSetterAdvancesItsRegistersAndPlacesTheTransformAfterTheProjection) {
    ConstantLog context;
    Matrix44 base{};
    // For row vectors this takes (x, y, z, 1) to (2x, 3y, z - 1, z). The unequal scales and the z
    // in w make a swapped product or a missing transpose visible in the log.
    base.row[0] = {2, 0, 0, 0};
    base.row[1] = {0, 3, 0, 0};
    base.row[2] = {0, 0, 1, 1};
    base.row[3] = {0, 0, -1, 0};
    GXDeferredLightRenderer::DeviceSetter setter(&context, 48, 3, 128, base);
    EXPECT_EQ(setter.GetScalar(), 2.0f);

    const Vector4 constants[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    // Two constants fill registers 48 and 49, so the next call starts at 50.
    setter.SetConstants(2, constants);
    setter.SetConstants(1, constants + 2);
    // A state goes to the current sampler without moving on; SetTexture moves on. So this one
    // lands on sampler 3 and the one after the texture on sampler 4.
    setter.SetSamplerState(4, 2);
    auto* texture = ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(&m_allocator, m_device, &m_allocator);
    ASSERT_NE(texture, nullptr);
    texture->AddRef();
    ASSERT_TRUE(texture->Create(64, 32, ZKGR::D3DToTextureFormat(D3DFMT_A8R8G8B8), 1, nullptr));
    // Also sends width, height and their inverses, 64, 32, 1/64 and 1/32, to register 128.
    setter.SetTexture(texture);
    setter.SetSamplerState(0, 3);
    // A null texture still uses up sampler 4 and register 129, with ones in place of the size.
    setter.SetTexture(nullptr);
    texture->Unref();

    Matrix44 placement{};
    placement.row[0] = {1, 0, 0, 0};
    placement.row[1] = {0, 1, 0, 0};
    placement.row[2] = {0, 0, 1, 0};
    placement.row[3] = {5, 6, 7, 1};
    // The last row comes from 5 x 2 = 10, 6 x 3 = 18, 7 - 1 = 6 and 7. Each register receives a
    // column, so these four end up as the last value of each.
    setter.SetTransform(placement);
    const Vector4 rectangles[2] = {{0.25f, -0.5f, 0.5f, 0.75f}, {1, 1, 1, 1}};
    setter.SetRectangles(rectangles, 2);
    // Only the stored value changes: the log has no line for it.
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

}  // namespace GXDeferredLightRendererTest
