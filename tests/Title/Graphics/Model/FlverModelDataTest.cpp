/*
 * Loads written FLVER images into FlverModelData through a fake resource factory and checks both
 * sides: what the factory was asked to make, and the chunks, matrices, meshes and dummies the
 * model keeps. The fixture owns the factory, the model and the current image. Its Load runs the
 * whole build, which replaces the result of an earlier load or, on failure, leaves the model
 * empty. Factory switches and the CPU-copy option therefore have to be set before Load. Further
 * tests cover the hook table over the same model code, the group-value rule and the ParamWeaver
 * data holder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Framework/Source/Resource/FlverModelHooks.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelDataBase.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"
#include "Title/Source/Graphics/Model/ParamWeaverData.h"

namespace FlverModelDataTest {

using Flver::FlverModelData;
using ZKTest::FakeFlverResourceFactory;

class FlverModelBuild : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        m_factory = std::make_unique<FakeFlverResourceFactory>();
        m_model = new (ZKKR::GetDefaultHeap()) FlverModelData(ZKKR::GetDefaultHeap());
        // The fixture holds one reference of its own, which TearDown drops; the model is reference
        // counted and not deleted directly.
        m_model->AddRef();
    }
    void TearDown() override {
        // The model goes before the factory: it hands its materials back to the factory that made
        // them, as the materialsDestroyed count shows, so the factory has to exist until then. The
        // base class comes last, in the reverse of SetUp.
        ZKUT::DropRef(m_model);
        m_factory.reset();
        GraphicsDeviceTest::TearDown();
    }
    bool Load(const ZKTest::FlverDescription& d) {
        m_image = ZKTest::WriteFlver(d);
        return m_model->Load(m_image.data(), m_image.size(), m_factory.get());
    }

    std::unique_ptr<FakeFlverResourceFactory> m_factory;
    FlverModelData* m_model = nullptr;
    // A member, so the bytes stay alive after Load returns; the next Load overwrites them.
    std::vector<std::uint8_t> m_image;
};

TEST_F(FlverModelBuild, IndexBitsChooseTheIndexBufferFormat) {
    for (std::int8_t bits : {16, 32}) {
        ZKTest::FlverDescription d = ZKTest::MakeSimpleFlver();
        d.indexBits = bits;
        ASSERT_TRUE(Load(d)) << int(bits);
        ASSERT_EQ(m_factory->indexCalls.size(), 1u);
        EXPECT_EQ(m_factory->indexCalls[0].wide, bits == 32);
        EXPECT_EQ(m_factory->indexCalls[0].size, 3u * bits / 8);
        ZKGR::ZKIndexBuffer* buffer = m_model->GetIndexBuffers().GetIndexBuffer();
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->GetIndexFormat(), bits == 32 ? 1 : 0);
        // The call list grows with each load; clearing it lets the second pass expect a single
        // call again.
        m_factory->indexCalls.clear();
    }
}

// Face sets without indices give empty chunks and no index buffer (nothing is copied from or to
// a null block, which the sanitizer build checks).
TEST_F(FlverModelBuild, FaceSetsWithoutIndicesMakeNoIndexBuffer) {
    ZKTest::FlverDescription d = ZKTest::MakeSimpleFlver();
    d.faceSets[0].indices.clear();
    // Asking for CPU copies takes the zero-byte chunk through the copying path as well.
    m_model->SetKeepCpuCopies(true);
    ASSERT_TRUE(Load(d));
    EXPECT_TRUE(m_factory->indexCalls.empty());
    EXPECT_EQ(m_model->GetIndexBuffers().GetIndexBuffer(), nullptr);
    ASSERT_EQ(m_model->GetIndexBuffers().GetChunkCount(), 1u);
    EXPECT_EQ(m_model->GetIndexBuffers().GetChunk(0).byteSize, 0u);
    EXPECT_EQ(m_model->GetIndexBuffers().GetChunk(0).cpuCopy, nullptr);
}

TEST_F(FlverModelBuild, FaceSetsWithOneDataOffsetShareAChunkAndRange) {
    ZKTest::FlverDescription d = ZKTest::MakeSimpleFlver(0x20009);
    ZKTest::FlverFaceSetDesc second;
    second.indices = {5, 6, 7, 8};
    ZKTest::FlverFaceSetDesc shared;
    // The third face set points at the first one's data. Its own indices {0, 0, 0} do not show up
    // in the upload checked below.
    shared.shareDataWith = 0;
    shared.indices = {0, 0, 0};
    // This flag puts the third face set in level 1, hence two levels and a mask of 1 | 2 = 3.
    shared.flags = 0x01000000;
    d.faceSets.push_back(second);
    d.faceSets.push_back(shared);
    d.meshes[0].faceSets = {0, 1, 2};
    d.vertexBuffers[0].vertexCount = 9;
    ASSERT_TRUE(Load(d));
    const Flver::MdlIdxBuf2& ib = m_model->GetIndexBuffers();
    ASSERT_EQ(ib.GetChunkCount(), 2u);
    EXPECT_EQ(ib.GetFaceSet(0).chunk, ib.GetFaceSet(2).chunk);
    EXPECT_NE(ib.GetFaceSet(0).chunk, ib.GetFaceSet(1).chunk);
    EXPECT_EQ(ib.GetChunk(0).firstIndex, 0u);
    EXPECT_EQ(ib.GetChunk(1).firstIndex, 3u);
    // One upload: 3 + 4 indices, the shared data once.
    ASSERT_EQ(m_factory->indexCalls.size(), 1u);
    // 16-bit indices, low byte first: 0, 1, 2 from the first chunk, then 5, 6, 7, 8 from the
    // second, which is why that chunk starts at index 3.
    const std::vector<zk_uint8> expected = {0, 0, 1, 0, 2, 0, 5, 0, 6, 0, 7, 0, 8, 0};
    EXPECT_EQ(m_factory->indexCalls[0].bytes, expected);
    EXPECT_EQ(m_model->GetLevelCount(), 2u);
    EXPECT_EQ(m_model->GetMeshes().entries[0].levelMask, 3u);
}

TEST_F(FlverModelBuild, CombinedDeclarationsOnlyForMeshesWithTwoStreams) {
    ASSERT_TRUE(Load(ZKTest::MakeRichFlver()));
    const Flver::MdlVtxDecl2& decl = m_model->GetDeclarations();
    ASSERT_EQ(decl.GetLayoutCount(), 2u);
    ASSERT_EQ(decl.GetCombinedCount(), 1u);
    // The key lists layout indices and ends with -1. Only layouts 0 and 1 exist, so the 2 in the
    // second key has to give null rather than a match.
    const zk_int32 key[] = {0, 1, -1};
    const Flver::MdlCombinedDecl* combined = decl.FindCombined(key);
    ASSERT_NE(combined, nullptr);
    EXPECT_NE(combined->declaration, nullptr);
    const zk_int32 outOfRange[] = {0, 2, -1};
    EXPECT_EQ(decl.FindCombined(outOfRange), nullptr);
    // The combined call joins the two layouts, streams renumbered by list position.
    const std::vector<FlverLayoutMember>& joined = m_factory->declarationCalls.back();
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0].stream, 0u);
    EXPECT_EQ(joined[1].stream, 1u);
    EXPECT_EQ(joined[1].semantic, 3u);

    // Bit 29 on both buffers, or a single buffer: no combined declaration.
    ZKTest::FlverDescription d = ZKTest::MakeRichFlver();
    d.vertexBuffers[1].flags |= 0x20000000;
    d.vertexBuffers[2].flags |= 0x20000000;
    ASSERT_TRUE(Load(d));
    EXPECT_EQ(m_model->GetDeclarations().GetCombinedCount(), 0u);
    d = ZKTest::MakeRichFlver();
    d.meshes[1].vertexBuffers = {1};
    ASSERT_TRUE(Load(d));
    EXPECT_EQ(m_model->GetDeclarations().GetCombinedCount(), 0u);
}

TEST_F(FlverModelBuild, BoneMatricesFollowTheRotationOrderAndHierarchy) {
    ZKTest::FlverDescription d = ZKTest::MakeSimpleFlver();
    ZKTest::FlverBoneDesc bone;
    bone.name = u"B";
    bone.rotation[2] = 1.5707963267948966f;
    bone.scale[0] = bone.scale[1] = bone.scale[2] = 2;
    bone.translation[0] = 4;
    bone.translation[1] = 5;
    bone.translation[2] = 6;
    ZKTest::FlverBoneDesc child;
    child.name = u"C";
    child.parent = 0;
    child.translation[0] = 1;
    bone.firstChild = 1;
    d.bones = {bone, child};
    ASSERT_TRUE(Load(d));
    const Matrix34& m = m_model->GetLocalMatrices().matrices[0];
    // Scale acts first, then the rotation, then the move. The x axis becomes (2, 0, 0), then (0,
    // 2, 0) after the quarter turn about z, which is the first column; the last column is the
    // translation.
    const float expected[3][4] = {{0, -2, 0, 4}, {2, 0, 0, 5}, {0, 0, 2, 6}};
    // Each row is read as four floats starting at its x, which relies on x, y, z and w lying next
    // to each other.
    const float* rows[3] = {&m.row[0].x, &m.row[1].x, &m.row[2].x};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(rows[i][j], expected[i][j], 1e-6) << i << "," << j;
    // All three angles at once, against T x Ry x Rz x Rx x S worked out in double precision.
    const double a[3] = {0.3, 0.5, 0.7};
    ZKTest::FlverDescription turned = ZKTest::MakeSimpleFlver();
    ZKTest::FlverBoneDesc tilted;
    tilted.name = u"T";
    for (int i = 0; i < 3; ++i) tilted.rotation[i] = static_cast<float>(a[i]);
    // Different scales on the three axes, like the three different angles, let a swapped factor or
    // axis show up in the result.
    tilted.scale[0] = 1;
    tilted.scale[1] = 2;
    tilted.scale[2] = 3;
    turned.bones = {tilted};
    const double cx = std::cos(a[0]), sx = std::sin(a[0]), cy = std::cos(a[1]), sy = std::sin(a[1]);
    const double cz = std::cos(a[2]), sz = std::sin(a[2]);
    const double rx[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
    const double ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
    const double rz[3][3] = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
    double yz[3][3] = {}, yzx[3][3] = {};
    // yz is Ry x Rz, and the next loop multiplies Rx on the right. Applied to a column vector, the
    // turn about x comes first, then z, then y.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) yz[i][j] += ry[i][k] * rz[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) yzx[i][j] += yz[i][k] * rx[k][j];
    ASSERT_TRUE(Load(turned));
    const Matrix34& t = m_model->GetLocalMatrices().matrices[0];
    const float* tRows[3] = {&t.row[0].x, &t.row[1].x, &t.row[2].x};
    // Scale is the rightmost factor, so it multiplies whole columns: column j by j + 1, that is 1,
    // 2 and 3.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(tRows[i][j], yzx[i][j] * (j + 1), 1e-6) << i << "," << j;
    // Back to the two-bone model. This load replaces the matrices, so m and t must not be read
    // from here on.
    ASSERT_TRUE(Load(d));
    // Child at (1, 0, 0) under the parent lands at (4, 7, 6).
    const Matrix34& c = m_model->GetBindMatrices().matrices[1];
    // Scale 2 takes (1, 0, 0) to (2, 0, 0), the quarter turn takes that to (0, 2, 0), and adding
    // (4, 5, 6) gives (4, 7, 6). The w of each row holds the translation.
    EXPECT_NEAR(c.row[0].w, 4, 1e-5);
    EXPECT_NEAR(c.row[1].w, 7, 1e-5);
    EXPECT_NEAR(c.row[2].w, 6, 1e-5);
    EXPECT_TRUE(m_model->GetBindMatrices().computed);
    ASSERT_NE(m_model->GetSkeleton(), nullptr);
    EXPECT_EQ(m_model->GetSkeleton()->m_boneCount, 2u);
    EXPECT_EQ(std::u16string(m_model->GetBones().bones[1].name), u"C");
}

TEST_F(FlverModelBuild, InverseBindMatricesOnlyWithSkinnedMeshesOrAttachedDummies) {
    ZKTest::FlverDescription rigid = ZKTest::MakeRichFlver();
    // Both reasons for inverse bind matrices are taken away here, the skinned mesh and the dummy's
    // attach bone. Further down the dummy alone brings them back, one for each of the two bones.
    rigid.meshes[1].skinningMode = 0;
    rigid.dummies[1].attachBone = -1;
    ASSERT_TRUE(Load(rigid));
    EXPECT_EQ(m_model->GetInverseBindMatrices().count, 0u);
    EXPECT_FALSE(m_model->GetMeshes().someSkinned);

    // All-rigid, but a dummy follows an attach bone: it needs the inverse bind pose.
    rigid.dummies[1].attachBone = 1;
    ASSERT_TRUE(Load(rigid));
    EXPECT_EQ(m_model->GetInverseBindMatrices().count, 2u);

    ASSERT_TRUE(Load(ZKTest::MakeRichFlver()));
    ASSERT_EQ(m_model->GetInverseBindMatrices().count, 2u);
    EXPECT_TRUE(m_model->GetMeshes().someSkinned);
    // inverse x bind = identity
    const Matrix34& inv = m_model->GetInverseBindMatrices().matrices[1];
    const Matrix34& bind = m_model->GetBindMatrices().matrices[1];
    // A point with three non-zero coordinates goes through the bind matrix and back through the
    // inverse, so rotation and translation both have to cancel out.
    const float p[3] = {0.3f, -2, 5};
    const float q[3] = {bind.row[0].x * p[0] + bind.row[0].y * p[1] + bind.row[0].z * p[2] + bind.row[0].w,
                        bind.row[1].x * p[0] + bind.row[1].y * p[1] + bind.row[1].z * p[2] + bind.row[1].w,
                        bind.row[2].x * p[0] + bind.row[2].y * p[1] + bind.row[2].z * p[2] + bind.row[2].w};
    for (int i = 0; i < 3; ++i) {
        const float back = inv.row[i].x * q[0] + inv.row[i].y * q[1] + inv.row[i].z * q[2] + inv.row[i].w;
        EXPECT_NEAR(back, p[i], 1e-5);
    }
}

// A bone scaled to nothing has no inverse; it gets the identity, as the renderer's inverse of a
// singular world matrix does, so its vertices keep the pose's transform rather than collapsing.
TEST_F(FlverModelBuild, ASingularBindMatrixInvertsToTheIdentity) {
    ZKTest::FlverDescription d = ZKTest::MakeRichFlver();
    // Scale 0 on all axes makes the 3x3 part zero, with determinant 0. The comparison below is
    // exact and covers the fourth column, so the bone's translation must not remain in the result.
    d.bones[1].scale[0] = d.bones[1].scale[1] = d.bones[1].scale[2] = 0;
    ASSERT_TRUE(Load(d));
    ASSERT_EQ(m_model->GetInverseBindMatrices().count, 2u);
    const Matrix34& inv = m_model->GetInverseBindMatrices().matrices[1];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(ModelMatrixMath::At(inv, r, c), r == c ? 1.0f : 0.0f) << r << c;
    }
}

TEST_F(FlverModelBuild, MeshesCarryPalettesLevelsAndGroups) {
    ASSERT_TRUE(Load(ZKTest::MakeRichFlver()));
    const Flver::MdlPrim2Entry& skinned = m_model->GetMeshes().entries[1];
    EXPECT_TRUE(skinned.skinned);
    EXPECT_EQ(skinned.materialIndex, 1u);
    ASSERT_EQ(skinned.boneIndexCount, 2u);
    EXPECT_EQ(skinned.boneIndices[1], 1u);
    EXPECT_EQ(skinned.paletteSize[0], 1u);  // field 0x06 of the level-0 face set
    EXPECT_EQ(skinned.paletteSize[1], 2u);  // 0 counts as the bone index count
    EXPECT_EQ(skinned.levelMask, 3u);
    EXPECT_EQ(skinned.faceSetGroups, 3u);
    EXPECT_EQ(m_model->GetLevelCount(), 2u);
    // Bit 1 alone: of the two levels, only level 1 is flagged.
    EXPECT_EQ(m_model->GetFlaggedLevelMask(), 2u);
    EXPECT_TRUE(m_model->GetRenderState52());
    EXPECT_EQ(m_model->GetRenderState53(), 0x1234);
    const Flver::MdlFaceSetEntry& strip = m_model->GetIndexBuffers().GetFaceSet(2);
    EXPECT_EQ(strip.primitiveType, 4u);
    EXPECT_EQ(strip.cullMode, 2u);
    // Stream parameters: kind 0 and kind 5 index 0.
    const Flver::MdlVtxBufEntry& positions = m_model->GetVertexBuffers().Get(1);
    EXPECT_EQ(positions.positionDecode[0].x, 2.0f);
    EXPECT_EQ(positions.positionDecode[1].x, 0.5f);
    EXPECT_EQ(positions.texCoordDecode[0].x, 0.5f);
    EXPECT_EQ(positions.normalDecode[0].x, 1.0f);
    const Flver::MdlVtxBufEntry& shared = m_model->GetVertexBuffers().Get(3);
    // A sharing buffer has no data of its own: it uses the source's vertex buffer from vertex 2
    // on.
    EXPECT_EQ(shared.vertexBuffer, positions.vertexBuffer);
    EXPECT_EQ(shared.firstVertex, 2u);
    // Three ordinary buffers uploaded; the shared one is not.
    EXPECT_EQ(m_factory->vertexBufferSizes.size(), 3u);
}

TEST_F(FlverModelBuild, CpuCopiesOnlyWhenAskedAndSharedWithSharingBuffers) {
    ASSERT_TRUE(Load(ZKTest::MakeRichFlver()));
    EXPECT_EQ(m_model->GetVertexBuffers().Get(1).cpuCopy, nullptr);
    EXPECT_EQ(m_model->GetIndexBuffers().GetChunk(0).cpuCopy, nullptr);
    m_model->SetKeepCpuCopies(true);
    ASSERT_TRUE(Load(ZKTest::MakeRichFlver()));
    const Flver::MdlVtxBufEntry& positions = m_model->GetVertexBuffers().Get(1);
    ASSERT_NE(positions.cpuCopy, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(positions.cpuCopy) % 128, 0u);
    // Both entries hold the same pointer, so only one of them may free the block.
    EXPECT_EQ(m_model->GetVertexBuffers().Get(3).cpuCopy, positions.cpuCopy);
    const Flver::MdlIdxChunk& chunk = m_model->GetIndexBuffers().GetChunk(1);
    ASSERT_NE(chunk.cpuCopy, nullptr);
    // The position counts from the start of the chunk, not of the joined index buffer.
    EXPECT_EQ(static_cast<const zk_uint16*>(chunk.cpuCopy)[3], 2u);  // {0, 1, 2, 2, 1, 3}
}

TEST_F(FlverModelBuild, DummiesRelativeToABoneMoveToModelSpace) {
    ZKTest::FlverDescription d = ZKTest::MakeRichFlver();
    ZKTest::FlverDummyDesc noBone;
    noBone.boneRelative = 1;
    noBone.position[2] = 9;
    d.dummies.push_back(noBone);
    ASSERT_TRUE(Load(d));
    const Flver::MdlDmy& dummies = m_model->GetDummies();
    ASSERT_EQ(dummies.count, 3u);
    EXPECT_EQ(dummies.entries[0].position.x, 3.0f);  // unchanged
    EXPECT_EQ(dummies.entries[0].referenceId, 100);
    // Bone 1's bind pose: root at (0, 1, 0), then (2, 0, 0) rotated a quarter turn about z.
    const Vector4& p = dummies.entries[1].position;
    // A point at (1, 0, 0) in the bone's space turns to (0, 1, 0), and adding the bone's place (2,
    // 1, 0) gives (2, 2, 0).
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    // A direction is turned but not moved: (0, 1, 0) becomes (-1, 0, 0), while adding the
    // translation would make x 1. Its w stays 0.
    EXPECT_NEAR(dummies.entries[1].upward.x, -1, 1e-5);
    EXPECT_EQ(dummies.entries[1].upward.w, 0.0f);
    // No reference bone: the stored values stand.
    EXPECT_EQ(dummies.entries[2].position.z, 9.0f);
}

TEST_F(FlverModelBuild, AModelWithoutBonesHasEmptyListsAndAnEmptySkeleton) {
    ASSERT_TRUE(Load(ZKTest::MakeSimpleFlver()));
    EXPECT_EQ(m_model->GetBones().boneCount, 0u);
    EXPECT_EQ(m_model->GetLocalMatrices().count, 0u);
    EXPECT_EQ(m_model->GetInverseBindMatrices().count, 0u);
    // A model without bones still gets a skeleton object, with zero bones; a null skeleton is what
    // a failed load leaves.
    ASSERT_NE(m_model->GetSkeleton(), nullptr);
    EXPECT_EQ(m_model->GetSkeleton()->m_boneCount, 0u);
    EXPECT_EQ(m_model->GetMeshes().entries[0].boneIndexCount, 0u);
    EXPECT_EQ(m_model->GetMeshes().entries[0].defaultBone, 0u);
    EXPECT_EQ(m_model->GetLevelCount(), 1u);
}

// Passed to the fake factory as its prepareMaterial hook, this makes the two materials differ in
// type, flags and flag word, so the model's combined values can be told from those of either one.
void MakeTypeTwoWithFlags(ZKTest::FakeFlverMaterial& m, const Flver::FlverMaterialDesc& desc) {
    if (desc.index == 1) {
        m.type = 2;
        m.flags[6] = 1;
        m.flagWord = 0x10;
    } else {
        m.flagWord = 0x3;
    }
}

TEST_F(FlverModelBuild, MaterialsComeFromTheFactoryWithResolvedRecords) {
    m_factory->prepareMaterial = &MakeTypeTwoWithFlags;
    ASSERT_TRUE(Load(ZKTest::MakeRichFlver()));
    ASSERT_EQ(m_model->GetMaterialCount(), 2u);
    const ZKTest::FakeFlverMaterial* first = FakeFlverResourceFactory::AsFake(m_model->GetMaterial(0));
    EXPECT_EQ(first->name, u"Body");
    EXPECT_EQ(first->definitionPath, u"N:\\Model\\Body.mtd");
    ASSERT_EQ(first->texturePaths.size(), 2u);
    EXPECT_EQ(first->textureTypes[1], u"g_Bumpmap");
    EXPECT_EQ(first->extensionSize, 0u);
    EXPECT_GE(FakeFlverResourceFactory::AsFake(m_model->GetMaterial(1))->extensionSize, 8u);
    // Types 0 and 2 set bits 0 and 2, 1 + 4 = 5. The flag words are joined by OR, 0x3 | 0x10 =
    // 0x13, and flag 6 reads true although only the second material has it.
    EXPECT_EQ(m_model->GetMaterialTypeMask(), 0x5u);
    EXPECT_FALSE(m_model->GetMaterialFlag5());
    EXPECT_TRUE(m_model->GetMaterialFlag6());
    EXPECT_EQ(m_model->GetMaterialFlagWord(), 0x13u);
}

TEST_F(FlverModelBuild, LoadingAgainReplacesEverything) {
    ASSERT_TRUE(Load(ZKTest::MakeRichFlver()));
    EXPECT_EQ(m_factory->materialsDestroyed, 0);
    ASSERT_TRUE(Load(ZKTest::MakeSimpleFlver()));
    // Both materials of the first model went back to the factory during the second load.
    EXPECT_EQ(m_factory->materialsDestroyed, 2);
    EXPECT_EQ(m_model->GetMaterialCount(), 1u);
    EXPECT_EQ(m_model->GetBones().boneCount, 0u);
    EXPECT_EQ(m_model->GetDummies().count, 0u);
    EXPECT_EQ(m_model->GetVertexBuffers().GetCount(), 1u);
    EXPECT_EQ(m_model->GetDeclarations().GetCombinedCount(), 0u);
    EXPECT_FALSE(m_model->GetRenderState52());
    EXPECT_TRUE(m_model->WasLoadAttempted());
}

// A chunk that cannot be made, or a material the factory cannot make, fails the whole load and
// leaves the model empty (nothing half-built for the renderer to meet).
TEST_F(FlverModelBuild, FailedChunkBuildsFailTheLoad) {
    struct Case {
        const char* what;
        // A pointer to member picks the factory switch to turn on, so one loop body serves all the
        // cases.
        bool FakeFlverResourceFactory::*flag;
    };
    const Case cases[] = {{"vertex buffer", &FakeFlverResourceFactory::failVertexBuffers},
                          {"index buffer", &FakeFlverResourceFactory::failIndexBuffers},
                          {"declaration", &FakeFlverResourceFactory::failDeclarations},
                          {"material", &FakeFlverResourceFactory::failMaterials}};
    for (const Case& c : cases) {
        // A new factory starts with its switches off and its counts at zero. The old one can be
        // destroyed here because the model holds no materials at this point: it is either unused
        // or was emptied by the failed load before.
        m_factory = std::make_unique<FakeFlverResourceFactory>();
        m_factory.get()->*c.flag = true;
        EXPECT_FALSE(Load(ZKTest::MakeRichFlver())) << c.what;
        EXPECT_TRUE(m_model->WasLoadAttempted()) << c.what;
        EXPECT_EQ(m_model->GetMeshes().count, 0u) << c.what;
        EXPECT_EQ(m_model->GetMaterialCount(), 0u) << c.what;
        EXPECT_EQ(m_model->GetSkeleton(), nullptr) << c.what;
        EXPECT_EQ(m_model->GetLevelCount(), 0u) << c.what;
        // Materials made before the failure went back.
        EXPECT_EQ(m_factory->materialsDestroyed, static_cast<int>(m_factory->materialsMade.size())) << c.what;
    }
    // A refused image too.
    std::vector<std::uint8_t> image = ZKTest::WriteFlver(ZKTest::MakeRichFlver());
    image[0x06] = 'B';
    EXPECT_FALSE(m_model->Load(image.data(), image.size(), m_factory.get()));
}

TEST_F(FlverModelBuild, TheFileCapabilityHooksBuildRealModelData) {
    // The hooks are shared state and now point at the fixture's factory, so they have to be
    // withdrawn at the end of the test, before TearDown destroys it.
    Flver::InstallFlverModelHooks(m_factory.get());
    const FlverModelOps& ops = FlverModelHooks::GetFlverModelOps();
    void* model = ops.createModelData(ZKKR::GetDefaultHeap());
    ASSERT_NE(model, nullptr);
    const std::vector<std::uint8_t> image = ZKTest::WriteFlver(ZKTest::MakeRichFlver());
    EXPECT_TRUE(ops.loadModelData(model, image.data(), static_cast<zk_uint32>(image.size()), nullptr));
    EXPECT_EQ(static_cast<FlverModelData*>(model)->GetMeshes().count, 2u);
    EXPECT_GT(ops.mainMemorySize(model), 0u);
    EXPECT_GT(ops.graphicsMemorySize(model), 0u);
    // The adapter draws and answers queries over the loaded model and keeps it alive.
    void* adapter = ops.createAdapter(model, ZKKR::GetDefaultHeap());
    ASSERT_NE(adapter, nullptr);
    EXPECT_TRUE(static_cast<ModelDataBase*>(adapter)->HasMeshes());
    EXPECT_EQ(static_cast<FlverModelDataAdapter*>(adapter)->GetModel(), model);
    ops.releaseAdapter(adapter);
    // 64 bytes do not even cover the 128-byte header, so this load over an already loaded model
    // fails.
    EXPECT_FALSE(ops.loadModelData(model, image.data(), 64, nullptr));
    ops.releaseModelData(model);
    Flver::InstallFlverModelHooks(nullptr);
    // After the withdrawal createModelData can still be called and returns null.
    EXPECT_EQ(FlverModelHooks::GetFlverModelOps().createModelData(ZKKR::GetDefaultHeap()), nullptr);
}

TEST(FlverMeshValues, AGroupValueIsOneOnlyAtItsIndexAndAMeshWithoutValuesAlwaysPasses) {
    const zk_uint16 values[4] = {0, 2, 1, 0};
    struct Case {
        zk_uint16 count;
        zk_uint32 index;
        bool one;
    };
    // The values are {0, 2, 1, 0}. Count 0 passes for index 0 and for 70000, which is beyond 16
    // bits. With count 4, index 2 holds 1 and passes, index 1 holds 2 and fails, since other
    // non-zero values do not count, and index 4 is past the end. With count 2, index 2 fails
    // although the array has a 1 there.
    for (const Case& c : {Case{0, 0, true}, Case{0, 70000, true}, Case{4, 2, true}, Case{4, 0, false}, Case{4, 1, false},
                          Case{4, 4, false}, Case{2, 2, false}}) {
        EXPECT_EQ(Flver::IsGroupValueOne(c.count, values, c.index), c.one) << c.count << " " << c.index;
    }
}

}  // namespace FlverModelDataTest

namespace ParamWeaverDataTest {

TEST(ParamWeaverModelData, KeepsAnAlignedCopyAndEmptiesOnNullOrZero) {
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    ParamWeaverModelData* holder = new (heap) ParamWeaverModelData(heap);
    holder->AddRef();
    const std::uint8_t bytes[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(holder->SetData(bytes, 5));
    ASSERT_NE(holder->GetData(), nullptr);
    // A different address shows that the holder copied the bytes, so the caller's array need not
    // outlive the call.
    EXPECT_NE(holder->GetData(), static_cast<const void*>(bytes));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(holder->GetData()) % 16, 0u);
    EXPECT_EQ(std::memcmp(holder->GetData(), bytes, 5), 0);
    // Size 0 counts as success and drops the copy held before, even though the pointer is not
    // null.
    EXPECT_TRUE(holder->SetData(bytes, 0));
    EXPECT_EQ(holder->GetData(), nullptr);
    EXPECT_EQ(holder->GetSize(), 0u);
    holder->Unref();
}

}  // namespace ParamWeaverDataTest
