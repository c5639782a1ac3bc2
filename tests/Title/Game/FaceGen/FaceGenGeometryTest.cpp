#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/CappedAllocator.h"
#include "Fixtures/FaceGenResourceWriters.h"
#include "Fixtures/FaceGenWriters.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Title/Source/Game/FaceGen/FaceGenData.h"
#include "Title/Source/Game/FaceGen/FaceGenGeometry.h"
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"
#include "Title/Source/Game/FaceGen/FaceGenSam.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"

namespace FaceGenGeometryTest {

// A quad (0, 1, 2, 3) and a triangle (0, 1, 4) over five vertices; vertex 5 is used by nothing.
FaceGenTriData MakeMesh() {
    FaceGenTriData tri;
    const float points[6][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 2}, {5, 5, 5}};
    for (const auto& p : points) tri.vertices.push_back({p[0], p[1], p[2]});
    FaceGenTriQuad quad;
    for (zk_uint32 i = 0; i < 4; ++i) quad.indices[i] = i;
    tri.quads.push_back(quad);
    FaceGenTriTriangle triangle;
    triangle.indices[0] = 0;
    triangle.indices[1] = 1;
    triangle.indices[2] = 4;
    tri.triangles.push_back(triangle);
    return tri;
}

FaceGenEgmMode Mode(zk_uint32 vertices, float dx) {
    FaceGenEgmMode mode;
    mode.offsets.resize(vertices);
    for (auto& offset : mode.offsets) offset.x = dx;
    return mode;
}

FaceGenMatrix Vector(std::initializer_list<float> values) {
    FaceGenMatrix m;
    m.Resize(static_cast<zk_uint32>(values.size()), 1);
    zk_uint32 i = 0;
    for (float v : values) m.values[i++] = v;
    return m;
}

TEST(FaceGenGeometryTest, PositionsAddTheUsedModesAndNegateZ) {
    ZKTest::CappedAllocator heap;
    const FaceGenTriData tri = MakeMesh();
    std::vector<float> positions(18, -1.0f);
    // Zero coefficients: the base vertices with z negated.
    FaceGenEgmData egm;
    egm.symmetricModes.push_back(Mode(6, 1.0f));
    egm.symmetricModes.push_back(Mode(6, 10.0f));
    const FaceGenMatrix zero = Vector({0.0f, 0.0f});
    EXPECT_TRUE(FaceGenGeometry::ComputePositions(&heap, tri, &egm, &zero, nullptr, positions.data(), 6));
    EXPECT_EQ(positions[3 * 4 + 2], -2.0f);
    EXPECT_EQ(positions[3 * 5], 5.0f);
    EXPECT_EQ(positions[3 * 5 + 2], -5.0f);

    // GS 0.5 and 0.25 over the two symmetric modes; the asymmetric group's one mode has the wrong
    // offset count and is skipped; a group whose mode count differs from its vector is skipped.
    egm.asymmetricModes.push_back(Mode(5, 100.0f));
    const FaceGenMatrix gs = Vector({0.5f, 0.25f});
    const FaceGenMatrix ga = Vector({1.0f});
    EXPECT_TRUE(FaceGenGeometry::ComputePositions(&heap, tri, &egm, &gs, &ga, positions.data(), 6));
    EXPECT_FLOAT_EQ(positions[3 * 1], 1.0f + 0.5f + 2.5f);
    const FaceGenMatrix longGs = Vector({1.0f, 1.0f, 1.0f});
    EXPECT_TRUE(FaceGenGeometry::ComputePositions(&heap, tri, &egm, &longGs, &ga, positions.data(), 6));
    EXPECT_EQ(positions[3 * 1], 1.0f);

    // Without room for the accumulation buffer the base vertices stay.
    struct NoRoom : ZKTest::CappedAllocator {
        void* AllocateAligned(zk_size_t, zk_size_t) override { return nullptr; }
    } full;
    EXPECT_FALSE(FaceGenGeometry::ComputePositions(&full, tri, &egm, &gs, &ga, positions.data(), 6));
    EXPECT_EQ(positions[3 * 1], 1.0f);
    EXPECT_EQ(positions[3 * 4 + 2], -2.0f);
}

TEST(FaceGenGeometryTest, NormalsPackPerVertexAndAQuadAddsTwo) {
    ZKTest::CappedAllocator heap;
    FaceGenTriData tri = MakeMesh();
    // The job's positions: z negated.
    std::vector<float> positions;
    for (const auto& v : tri.vertices) positions.insert(positions.end(), {v.x, v.y, -v.z});
    std::vector<zk_uint8> packed(24, 0xAA);
    ASSERT_TRUE(FaceGenGeometry::ComputeNormals(&heap, tri, positions.data(), packed.data(), 6));
    // Vertices 2 and 3 see only the quad's two normals, both (0, 0, -1) for this winding.
    const zk_uint8 down[4] = {127, 127, 0, 0};
    for (int v : {2, 3}) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(packed[4 * v + k], down[k]) << v;
    }
    // Vertex 4 sees only the triangle (0, 1, 4): its normal is (0, 1, 0) or its opposite.
    EXPECT_EQ(packed[4 * 4], 127);
    EXPECT_TRUE(packed[4 * 4 + 1] == 254 || packed[4 * 4 + 1] == 0);
    EXPECT_EQ(packed[4 * 4 + 2], 127);
    // Vertex 5 is used by nothing and keeps its bytes.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(packed[4 * 5 + k], 0xAA);

    // A bent quad: (i0, i1, i2) gives (0, 0, -1) to 0, 1, 2 and (i0, i1, i3) gives
    // (0, 0.7071, -0.7071) to 1, 2, 3, so 1 and 2 pack the normalised sum of both.
    FaceGenTriData bent;
    const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}};
    std::vector<float> q;
    for (const auto& c : corners) {
        bent.vertices.push_back({c[0], c[1], c[2]});
        q.insert(q.end(), {c[0], c[1], c[2]});
    }
    FaceGenTriQuad quad;
    for (zk_uint32 i = 0; i < 4; ++i) quad.indices[i] = i;
    bent.quads.push_back(quad);
    std::vector<zk_uint8> bentNormals(16, 0);
    ASSERT_TRUE(FaceGenGeometry::ComputeNormals(&heap, bent, q.data(), bentNormals.data(), 4));
    const zk_uint8 bentExpected[4][4] = {{127, 127, 0, 0}, {127, 175, 9, 0}, {127, 175, 9, 0}, {127, 216, 37, 0}};
    for (int v = 0; v < 4; ++v) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(bentNormals[4 * v + k], bentExpected[v][k]) << v << "," << k;
    }

    // One triangle whose normal is (0.6, 0, -0.8) packs to 203, 127, 25, 0.
    FaceGenTriData slanted;
    slanted.vertices.push_back({0, 0, 0});
    slanted.vertices.push_back({0, 1, 0});
    slanted.vertices.push_back({-0.8f, 0, -0.6f});
    FaceGenTriTriangle t;
    t.indices[0] = 0;
    t.indices[1] = 1;
    t.indices[2] = 2;
    slanted.triangles.push_back(t);
    // And a triangle naming a vertex beyond the mesh, which is skipped.
    t.indices[2] = 9;
    slanted.triangles.push_back(t);
    std::vector<float> p;
    for (const auto& v : slanted.vertices) p.insert(p.end(), {v.x, v.y, v.z});
    std::vector<zk_uint8> bytes(12, 0);
    ASSERT_TRUE(FaceGenGeometry::ComputeNormals(&heap, slanted, p.data(), bytes.data(), 3));
    const zk_uint8 expected[4] = {203, 127, 25, 0};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(bytes[k], expected[k]) << k;
}

TEST(FaceGenGeometryTest, RunMovesARequestedIdleJobToComputed) {
    ZKTest::CappedAllocator heap;
    FaceGenParameter* parameters = FaceGenParameter::Create(&heap);
    parameters->AddRef();
    {
        FaceGenGeometry job(&heap, parameters, nullptr, 0, 0);
        EXPECT_EQ(parameters->GetRefCount(), 2);
        EXPECT_EQ(job.GetVertexCount(), 0u);
        job.Run();  // not requested
        EXPECT_EQ(job.GetState(), FaceGenGeometry::kIdle);
        job.Request();
        job.Run();
        EXPECT_EQ(job.GetState(), FaceGenGeometry::kComputed);
        EXPECT_FALSE(job.IsRequested());
        // Requested in another state: only the request goes.
        job.SetState(FaceGenGeometry::kBeingApplied);
        job.Request();
        job.Run();
        EXPECT_EQ(job.GetState(), FaceGenGeometry::kBeingApplied);
        EXPECT_FALSE(job.IsRequested());
    }
    EXPECT_EQ(parameters->GetRefCount(), 1);
    parameters->Unref();

    FaceGenGeometry bare(&heap, nullptr, nullptr, 0, 0);
    bare.Request();
    bare.Run();
    EXPECT_EQ(bare.GetState(), FaceGenGeometry::kComputed);
}

TEST(FaceGenGeometryTest, AJobOverALoadedModelSetMorphsByTheFacesCoefficients) {
    ZKTest::CappedAllocator heap;
    ZKTest::FaceGenTriSpec tri;
    tri.vertices = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {9, 9, 9}};
    tri.triangles = {{0, 1, 2}};
    ZKTest::FaceGenEgmSpec egm;
    egm.vertexCount = 4;
    egm.symmetric.push_back({1.0f, {2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0}});
    egm.asymmetric.push_back({1.0f, {0, 4, 0, 0, 4, 0, 0, 4, 0, 0, 4, 0}});
    const ZKTest::Bytes binder = ZKTest::WriteFaceBinder(
        {{"face.egm", ZKTest::WriteFaceGenEgm(egm)}, {"face.tri", ZKTest::WriteFaceGenTri(tri)}});
    BinderMemoryReader reader(&heap);
    ASSERT_TRUE(reader.Open(binder.data(), static_cast<zk_uint32>(binder.size())));
    FaceGenSam set(&heap);
    ASSERT_TRUE(set.Load(reader));
    ASSERT_NE(set.GetEgm(0)->GetData(), nullptr);
    const FaceGenEgmData& modes = *set.GetEgm(0)->GetData();
    ASSERT_EQ(modes.symmetricModes.size(), 1u);
    ASSERT_EQ(modes.asymmetricModes.size(), 1u);

    // A face made while the manager exists has coefficients; one GS and one GA value move the
    // mesh by the modes' offsets.
    FaceGenManager manager(GetSystemHeapAllocator());
    FaceGenParameter* face = FaceGenParameter::Create(&heap);
    face->AddRef();
    ASSERT_NE(face->GetCoefficients(), nullptr);
    FaceGenMatrix& gs = face->GetCoefficients()->coefficients[kFaceGenGeometrySymmetric];
    FaceGenMatrix& ga = face->GetCoefficients()->coefficients[kFaceGenGeometryAsymmetric];
    gs.Resize(1, 1);
    gs.values[0] = 0.5f;
    ga.Resize(1, 1);
    ga.values[0] = 0.25f;
    {
        FaceGenGeometry job(&heap, face, &set, 0, 0);
        ASSERT_EQ(job.GetVertexCount(), 4u) << "the TRI entry's vertex count";
        job.Request();
        job.Run();
        EXPECT_EQ(job.GetState(), FaceGenGeometry::kComputed);
        const float* p = job.GetPositions();
        for (zk_uint32 v = 0; v < 4; ++v) {
            const float* base = &tri.vertices[v][0];
            EXPECT_FLOAT_EQ(p[3 * v], base[0] + 0.5f * modes.symmetricModes[0].offsets[v].x) << v;
            EXPECT_FLOAT_EQ(p[3 * v + 1], base[1] + 0.25f * modes.asymmetricModes[0].offsets[v].y) << v;
            EXPECT_FLOAT_EQ(p[3 * v + 2], -base[2]) << v;
        }
        EXPECT_NE(modes.symmetricModes[0].offsets[0].x, 0.0f) << "the modes move the mesh";
        // The moved triangle still faces along z: its vertices pack x and y as 127; the unused
        // vertex keeps zeros.
        const zk_uint8* normals = job.GetPackedNormals();
        EXPECT_EQ(normals[0], 127);
        EXPECT_EQ(normals[1], 127);
        EXPECT_EQ(normals[4 * 3], 0);
        EXPECT_EQ(normals[4 * 3 + 1], 0);
    }
    face->Unref();
}

}  // namespace FaceGenGeometryTest
