/*
 * Runs the cloth instantiation against a two-buffer fixture set-up and checks the buffers, layouts
 * and meshes that come out. The fixture loads the cloth file once per test; Instantiate then loads
 * a mapping, builds an instance and lets the util fill the shared output list and failure flag.
 * Buffer 0 is dynamic and points into the arrays of a mesh in that list, while buffer 1 is static
 * and adds no mesh. The failure tests rename a mapping entry, inflate a vertex count or swap in an
 * allocator that refuses, then check what is left behind. Instances are released before the meshes
 * their buffers point into.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/PhysicsFileWriter.h"
#include "Platform/Havok/hclClothContainer.h"
#include "Platform/Havok/hclClothInstance.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Cloth/PXCloth.h"
#include "Title/Source/Physics/Cloth/PXClothInstantiationUtil.h"
#include "Title/Source/Physics/Cloth/PXClothMesh.h"
#include "Title/Source/Physics/Cloth/PXClothModelMappingData.h"
#include "Title/Source/Physics/PXUserData.h"

namespace PXClothBuffersTestSupport {

// Makes objects but refuses every aligned block (the arrays a mesh copies).
class NoArraysAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    NoArraysAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    // Plain Allocate is not overridden and still forwards to the system heap, so the failure comes
    // at the first aligned request and not at the object itself.
    void* AllocateAligned(zk_size_t, zk_size_t) override {
        ++refused;
        return nullptr;
    }
    // Lets a test prove that the refusal really happened and that the run did not fail for some
    // other reason.
    int refused = 0;
};

// Counts the blocks handed out and not yet given back.
class CountingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* Allocate(zk_size_t size) override { return Count(ZKForwardingAllocatorTo::Allocate(size)); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Count(ZKForwardingAllocatorTo::AllocateAligned(size, alignment));
    }
    // Null is passed on without being counted, matching Count, which skips failed allocations;
    // otherwise the balance could fall below zero.
    void Free(void* block) override {
        if (block != nullptr) --outstanding;
        ZKForwardingAllocatorTo::Free(block);
    }
    void* Count(void* block) {
        if (block != nullptr) ++outstanding;
        return block;
    }
    int outstanding = 0;
};

// The "cape" set-up of the fixture cloth file (a dynamic buffer "capeMesh" of positions and
// normals, a static "capeStatic" of positions, normals and tangents), instantiated through the
// game's hooks from a mapping file.
class PXClothBuffersTest : public ::testing::Test {
protected:
    // The references taken here are the ones TearDown gives back. The loaded bytes sit in a member
    // so that they outlive the body of the test.
    void SetUp() override {
        RegisterTitlePhysicsModule();
        clothBytes = ZKTest::MakeSimClothPackfile();
        clothData->AddRef();
        mapping->AddRef();
        ASSERT_TRUE(clothData->Load(clothBytes.data(), static_cast<zk_uint32>(clothBytes.size())));
    }
    void TearDown() override {
        // The instance goes first because its buffer slots hold pointers into the mesh arrays. It
        // is null when SetUp stopped early or when a test has already released it.
        if (instance != nullptr) instance->removeReference();
        DestroyMeshes();
        clothData->Unref();
        mapping->Unref();
    }

    // Instantiates the cape from this mapping; answers what the kit's run reported.
    bool Instantiate(const ZKTest::ClothMappingFile& map, ZKKR::ZKAllocator* allocator = ZKKR::GetDefaultHeap()) {
        mappingBytes = ZKTest::WriteClothMappingFile(map);
        EXPECT_TRUE(mapping->Load(mappingBytes.data(), static_cast<zk_uint32>(mappingBytes.size())));
        instance = new hclClothInstance(clothData->GetClothContainer()->getClothData(0));
        input.instance = instance;
        input.allocator = allocator;
        input.clothData = clothData;
        input.mappingData = mapping;
        auto* util = new PXClothInstantiationUtil(&input, &output);
        const bool complete = util->instantiate(*instance);
        // A count of 1 shows that the run kept no reference to the util, so the removeReference
        // below gives up the last one.
        EXPECT_EQ(util->getReferenceCount(), 1);
        util->removeReference();
        return complete;
    }
    // The list measures itself in bytes, so the count is a division: with 8-byte pointers, 16
    // bytes mean two meshes.
    zk_size_t MeshCount() const { return output.meshes.GetByteSize() / sizeof(PXClothMesh*); }
    // There is no range check; i must be below MeshCount().
    PXClothMesh* Mesh(zk_size_t i) const { return reinterpret_cast<PXClothMesh* const*>(output.meshes.GetBegin())[i]; }
    // Deletes through the default heap, which suits meshes made with Instantiate's default
    // allocator. Emptying the list afterwards lets TearDown call this again after a test has
    // already done so.
    void DestroyMeshes() {
        for (zk_size_t i = 0; i < MeshCount(); ++i) ZKKR::DeleteObject(Mesh(i), heap);
        output.meshes.Deallocate();
    }

    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    std::vector<zk_uint8> clothBytes;
    std::vector<zk_uint8> mappingBytes;
    HavokClothData* clothData = new (ZKKR::GetDefaultHeap()) HavokClothData(ZKKR::GetDefaultHeap());
    PXClothModelMappingData* mapping = new (ZKKR::GetDefaultHeap()) PXClothModelMappingData(ZKKR::GetDefaultHeap());
    hclClothInstance* instance = nullptr;
    PXClothInstantiationInput input;
    PXClothInstantiationOutput output{ZKKR::GetDefaultHeap()};
};


TEST_F(PXClothBuffersTest, ADynamicBufferGetsOneSlotPerArrayOfItsOwnMesh) {
    ASSERT_TRUE(Instantiate(ZKTest::MakeSimClothMappingFile()));
    EXPECT_FALSE(output.failed);
    ASSERT_EQ(MeshCount(), 1u);
    const PXClothMesh* mesh = Mesh(0);
    ASSERT_EQ(mesh->GetVertexCount(), 16u);
    // The cape's dynamic buffer asks for positions and normals, so the mesh fills arrays 0 and 1
    // and leaves these two null.
    EXPECT_EQ(mesh->GetArray(2), nullptr);
    EXPECT_EQ(mesh->GetArray(3), nullptr);

    const hclBuffer* buffer = instance->getBuffer(0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->getReferenceCount(), 1) << "the instance holds the only reference";
    EXPECT_EQ(buffer->m_type, 262u);
    // Fatal on a mismatch, since the loop below indexes two slots.
    ASSERT_EQ(buffer->m_numSlots, 2);
    EXPECT_EQ(buffer->m_elementSlot[hclBufferLayout::ELEMENT_POSITION], 0);
    EXPECT_EQ(buffer->m_elementSlot[hclBufferLayout::ELEMENT_NORMAL], 1);
    EXPECT_EQ(buffer->m_elementSlot[hclBufferLayout::ELEMENT_TANGENT], -1);
    for (zk_int32 s = 0; s < 2; ++s) {
        // Compares addresses, not contents: the slot must point at the mesh's own array, which is
        // why the mesh has to outlive the buffer.
        EXPECT_EQ(buffer->m_slots[s].m_data, mesh->GetArray(static_cast<zk_uint32>(s))) << "slot " << s;
        EXPECT_EQ(buffer->m_slots[s].m_numElements, 16);
        EXPECT_EQ(buffer->m_slots[s].m_stride, 16);
        EXPECT_EQ(buffer->m_slots[s].m_flags, 1u);
    }
    EXPECT_EQ(buffer->m_numTriangles, 18);
    EXPECT_NE(buffer->m_triangleData, nullptr);
    // The mesh holds copies: (0.25, 1.75, 0, 1) is vertex 5's position in the file.
    const float* position5 = static_cast<const float*>(mesh->GetArray(0)) + 4 * 5;
    EXPECT_EQ(position5[0], 0.25f);
    EXPECT_EQ(position5[1], 1.75f);
}

TEST_F(PXClothBuffersTest, AStaticBufferRewritesItsLayoutAndReadsTheFileInPlace) {
    ASSERT_TRUE(Instantiate(ZKTest::MakeSimClothMappingFile()));
    // This is the instance's own definition, the one the run rewrites; the set-up's definition is
    // read separately further down.
    const hclBufferLayout& layout = instance->getBufferDefinition(1).m_bufferLayout;
    EXPECT_EQ(layout.m_numSlots, 3);
    EXPECT_EQ(layout.m_triangleFormat, 1);
    // Each element gets a slot to itself: element e lies in slot e at offset 0, and the 16-byte
    // vector size equals the stride.
    for (zk_int32 e = 0; e < 3; ++e) {
        EXPECT_EQ(layout.m_elementsLayout[e].m_vectorSize, 16) << "element " << e;
        EXPECT_EQ(layout.m_elementsLayout[e].m_slotId, e);
        EXPECT_EQ(layout.m_elementsLayout[e].m_slotStart, 0);
        EXPECT_EQ(layout.m_slots[e].m_stride, 16);
    }
    EXPECT_FALSE(layout.hasElement(hclBufferLayout::ELEMENT_BITANGENT));
    // The set-up's own definition is left as it was.
    EXPECT_EQ(clothData->GetClothContainer()->getClothData(0)->getBufferDefinition(1).m_bufferLayout.m_triangleFormat, 0);

    const hclBuffer* buffer = instance->getBuffer(1);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->m_type, 262u);
    EXPECT_EQ(buffer->m_numSlots, 3);
    EXPECT_EQ(MeshCount(), 1u) << "a static buffer makes no mesh";
}

TEST_F(PXClothBuffersTest, AMissingMeshEntrySetsTheFailureFlagAndGivesNoBuffer) {
    struct Case {
        const char* what;
        const char* renamed;  // the mesh of the fixture given another name
        zk_int32 missing;     // the buffer that gets none
        zk_size_t meshes;
    } cases[] = {
        {"dynamic entry missing", "capeMesh", 0, 0},
        {"static entry missing", "capeStatic", 1, 1},
    };
    // Both cases share the fixture's output, so each pass has to leave it as clean as it found it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZKTest::ClothMappingFile map = ZKTest::MakeSimClothMappingFile();
        for (ZKTest::ClothMappingMesh& mesh : map.table2)
            if (mesh.name == c.renamed) mesh.name = "other";
        EXPECT_FALSE(Instantiate(map));
        EXPECT_TRUE(output.failed);
        EXPECT_EQ(instance->getBuffer(c.missing), nullptr);
        // With two buffers, 1 - missing is the other one (0 gives 1, 1 gives 0). It must still be
        // made, so one missing entry does not end the run.
        EXPECT_NE(instance->getBuffer(1 - c.missing), nullptr);
        EXPECT_EQ(MeshCount(), c.meshes);
        instance->removeReference();
        instance = nullptr;
        DestroyMeshes();
        // Without this reset the second case would pass its failure check on the flag left by the
        // first.
        output.failed = false;
    }
}

TEST_F(PXClothBuffersTest, AnArrayReachingPastTheFileIsAMissingEntry) {
    // The mapping's reader leaves the counts to the instantiation, which must not copy past the file.
    ZKTest::ClothMappingFile map = ZKTest::MakeSimClothMappingFile();
    // At 16 bytes a vertex this count needs 0x100000000 bytes, which wraps to 0 in 32 bits, so a
    // size check done in 32-bit arithmetic would let it through.
    map.table2[0].vertexCount = 0x10000000;
    mappingBytes = ZKTest::WriteClothMappingFile(map);
    ASSERT_TRUE(mapping->Load(mappingBytes.data(), static_cast<zk_uint32>(mappingBytes.size())));
    PXClothMesh mesh(heap);
    EXPECT_FALSE(mesh.Load(clothData, mapping, "capeMesh", 0));
    EXPECT_EQ(mesh.GetArray(0), nullptr);
}

TEST_F(PXClothBuffersTest, AMeshThatCannotCopyItsArraysIsDestroyedAndMarksTheRunFailed) {
    NoArraysAllocator allocator;
    EXPECT_FALSE(Instantiate(ZKTest::MakeSimClothMappingFile(), &allocator));
    // Ties the failed run to the refused arrays.
    EXPECT_GT(allocator.refused, 0);
    EXPECT_TRUE(output.failed);
    EXPECT_EQ(instance->getBuffer(0), nullptr);
    EXPECT_NE(instance->getBuffer(1), nullptr) << "a static buffer copies nothing";
    EXPECT_EQ(MeshCount(), 0u);
}

// Sets up the run by hand because Instantiate always uses the fixture's output, and this test
// needs a list with its own allocator. Splitting the two heaps lets the mesh be built in full and
// makes the append fail afterwards.
TEST_F(PXClothBuffersTest, AMeshTheOutputListCannotTakeIsDestroyedAndMarksTheRunFailed) {
    mappingBytes = ZKTest::WriteClothMappingFile(ZKTest::MakeSimClothMappingFile());
    ASSERT_TRUE(mapping->Load(mappingBytes.data(), static_cast<zk_uint32>(mappingBytes.size())));
    CountingAllocator meshHeap;
    NoArraysAllocator listHeap;
    PXClothInstantiationOutput refusingOutput(&listHeap);
    instance = new hclClothInstance(clothData->GetClothContainer()->getClothData(0));
    input.instance = instance;
    input.allocator = &meshHeap;
    input.clothData = clothData;
    input.mappingData = mapping;
    auto* util = new PXClothInstantiationUtil(&input, &refusingOutput);
    EXPECT_FALSE(util->instantiate(*instance));
    util->removeReference();
    EXPECT_GT(listHeap.refused, 0);
    EXPECT_TRUE(refusingOutput.failed);
    EXPECT_EQ(instance->getBuffer(0), nullptr);
    EXPECT_EQ(refusingOutput.meshes.GetByteSize(), 0u);
    instance->removeReference();
    // Cleared so that TearDown does not release it a second time.
    instance = nullptr;
    EXPECT_EQ(meshHeap.outstanding, 0) << "the mesh and its arrays are given back";
}

}  // namespace PXClothBuffersTestSupport
