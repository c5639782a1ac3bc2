/*
 * Creates vertex declarations, index buffers and vertex buffers on a headless device and reads
 * them back through the native Direct3D objects. What the wrappers report about size, format and
 * validity is checked against what the device really holds. Live object counts by type and pool
 * show that failed calls leave nothing behind and that replaced buffers are released. The static
 * creation functions also depend on the current draw device, which the fixture sets before each
 * test and one test takes away.
 */
#include "ClassLibrary/Graphics/ZKBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"

namespace ZKBufferTest {

namespace d3dtest = plat::d3d9::testing;

// Adds nothing to the device fixture, whose teardown still requires the native objects made in a
// test to be gone when its body ends.
class ZKBufferOnDevice : public GraphicsTestSupport::GraphicsDeviceTest {};

// The bytes of a buffer, read back through a read-only lock of the whole buffer.
template <class Buffer>
std::vector<unsigned char> Contents(Buffer* buffer, zk_uint32 size) {
    void* bits = nullptr;
    if (FAILED(buffer->Lock(0, size, &bits, D3DLOCK_READONLY)) || bits == nullptr) return {};
    // The copy is made before Unlock, because the locked pointer is not valid after it.
    std::vector<unsigned char> bytes(static_cast<unsigned char*>(bits), static_cast<unsigned char*>(bits) + size);
    buffer->Unlock();
    return bytes;
}

// Indices 4, 18 and 47 stand for the gaps and the end of the known range. The largest 32-bit value
// shows that the answer is also UNUSED far outside it.
TEST(ZKVertexElementType, LibraryIndicesMapToDeviceTypesAndTheGapsToUnused) {
    const struct {
        zk_uint32 index;
        D3DDECLTYPE type;
    } cases[] = {
        {0, D3DDECLTYPE_FLOAT1},     {1, D3DDECLTYPE_FLOAT2},     {2, D3DDECLTYPE_FLOAT3},
        {3, D3DDECLTYPE_FLOAT4},     {16, D3DDECLTYPE_D3DCOLOR},  {17, D3DDECLTYPE_UBYTE4},
        {19, D3DDECLTYPE_UBYTE4N},   {21, D3DDECLTYPE_SHORT2},    {22, D3DDECLTYPE_SHORT4},
        {25, D3DDECLTYPE_SHORT2N},   {26, D3DDECLTYPE_SHORT4N},   {27, D3DDECLTYPE_USHORT2N},
        {28, D3DDECLTYPE_USHORT4N},  {29, D3DDECLTYPE_UDEC3},     {32, D3DDECLTYPE_DEC3N},
        {45, D3DDECLTYPE_FLOAT16_2}, {46, D3DDECLTYPE_FLOAT16_4}, {4, D3DDECLTYPE_UNUSED},
        {18, D3DDECLTYPE_UNUSED},    {47, D3DDECLTYPE_UNUSED},    {48, D3DDECLTYPE_UNUSED},
        {0xFFFFFFFFu, D3DDECLTYPE_UNUSED},
    };
    for (const auto& c : cases) EXPECT_EQ(ZKGR::ElementTypeToD3D(c.index), c.type) << c.index;
}

TEST_F(ZKBufferOnDevice, DeclarationAppendsTheEndElement) {
    // float2 position at 0, float2 texture coordinate at 8, and an element of type 18.
    const ZKGR::ZKVertexElement elements[] = {
        {0, 0, 1, D3DDECLUSAGE_POSITION, 0},
        {0x10000u, 8, 1, D3DDECLUSAGE_TEXCOORD, 0x101u},
        {1, 0, 18, D3DDECLUSAGE_COLOR, 1},
    };
    // With a count of 2 the element of type 18 is left out; with 3 it is passed on. It becomes
    // UNUSED like the end element, but must still take a place of its own before it.
    for (zk_uint32 count : {2u, 3u}) {
        SCOPED_TRACE(count);
        auto declaration = Make<ZKGR::ZKVertexDeclaration>();
        ASSERT_TRUE(declaration->Create(elements, count));
        UINT native = 0;
        // With no array the call only reports how many elements there are, the end element
        // included, so the vector can be sized for the second call.
        ASSERT_EQ(declaration->GetNative()->GetDeclaration(nullptr, &native), D3D_OK);
        ASSERT_EQ(native, count + 1);
        std::vector<D3DVERTEXELEMENT9> read(native);
        ASSERT_EQ(declaration->GetNative()->GetDeclaration(read.data(), &native), D3D_OK);
        EXPECT_EQ(read[0].Type, D3DDECLTYPE_FLOAT2);
        EXPECT_EQ(read[0].Usage, D3DDECLUSAGE_POSITION);
        // Stream and offset keep their low 16 bits, the usage index its low 8.
        EXPECT_EQ(read[1].Stream, 0);
        EXPECT_EQ(read[1].Offset, 8);
        EXPECT_EQ(read[1].Usage, D3DDECLUSAGE_TEXCOORD);
        EXPECT_EQ(read[1].UsageIndex, 1);
        if (count == 3) {
            EXPECT_EQ(read[2].Type, D3DDECLTYPE_UNUSED);
        }
        // These are the values of D3DDECL_END, which marks where the device stops reading a
        // declaration.
        const D3DVERTEXELEMENT9& end = read[count];
        EXPECT_EQ(end.Stream, 0xFF);
        EXPECT_EQ(end.Offset, 0);
        EXPECT_EQ(end.Type, D3DDECLTYPE_UNUSED);
        EXPECT_EQ(end.Method, 0);
        EXPECT_EQ(end.Usage, 0);
        EXPECT_EQ(end.UsageIndex, 0);
    }
}

TEST_F(ZKBufferOnDevice, DefaultConstructedDeclarationGetsItsDeviceLater) {
    const ZKGR::ZKVertexElement position = {0, 0, 2, D3DDECLUSAGE_POSITION, 0};
    ZKGR::ZKVertexDeclaration declaration;
    EXPECT_EQ(declaration.GetDevice(), nullptr);
    // Without a device there is nothing to create the declaration on, so Create fails until
    // SetDeviceAndCreate has supplied one.
    EXPECT_FALSE(declaration.Create(&position, 1));
    EXPECT_TRUE(declaration.SetDeviceAndCreate(Device(), &position, 1));
    EXPECT_EQ(declaration.GetDevice(), Device());
    EXPECT_TRUE(declaration.IsValid());
    EXPECT_FALSE(declaration.Attach(nullptr));
}

TEST_F(ZKBufferOnDevice, IndexBuffersAnswerTheirFormat) {
    auto sixteen = Make<ZKGR::ZKIndexBuffer>();
    auto thirtyTwo = Make<ZKGR::ZKIndexBuffer>();
    auto empty = Make<ZKGR::ZKIndexBuffer>();
    // A wrapper without a buffer answers the largest zk_int32, which cannot be confused with
    // format 0 or 1.
    EXPECT_EQ(empty->GetIndexFormat(), std::numeric_limits<zk_int32>::max());
    EXPECT_EQ(empty->GetByteSize(), 0u);
    ASSERT_TRUE(sixteen->Create(64, 0));
    ASSERT_TRUE(thirtyTwo->Create(64, 1));
    EXPECT_EQ(sixteen->GetIndexFormat(), 0);
    EXPECT_EQ(thirtyTwo->GetIndexFormat(), 1);
    // The size given to Create is in bytes, not indices: 64 bytes hold 32 indices of 16 bits or 16
    // of 32 bits.
    EXPECT_EQ(thirtyTwo->GetByteSize(), 64u);
    EXPECT_FALSE(empty->Create(64, 2));
    EXPECT_FALSE(empty->IsValid());
    // The refused format 2 made no native buffer, so only the two successful ones are counted.
    EXPECT_EQ(d3dtest::LiveObjectCount(D3DRTYPE_INDEXBUFFER, D3DPOOL_MANAGED), 2);
}

TEST_F(ZKBufferOnDevice, CreateWithDataFillsAManagedBuffer) {
    const zk_uint16 indices[] = {0, 1, 2, 2, 1, 3};
    const float vertices[] = {0.f, 1.f, 2.f, 3.f, 4.f, 5.f};
    auto index = Make<ZKGR::ZKIndexBuffer>();
    auto vertex = Make<ZKGR::ZKVertexBuffer>();
    ASSERT_TRUE(index->CreateWithData(indices, sizeof(indices), 0));
    ASSERT_TRUE(vertex->CreateWithData(vertices, sizeof(vertices)));
    EXPECT_EQ(Contents(index->GetNative(), sizeof(indices)),
              std::vector<unsigned char>(reinterpret_cast<const unsigned char*>(indices),
                                         reinterpret_cast<const unsigned char*>(indices) + sizeof(indices)));
    EXPECT_EQ(Contents(vertex->GetNative(), sizeof(vertices)),
              std::vector<unsigned char>(reinterpret_cast<const unsigned char*>(vertices),
                                         reinterpret_cast<const unsigned char*>(vertices) + sizeof(vertices)));
    EXPECT_EQ(vertex->GetByteSize(), sizeof(vertices));
    // One managed buffer and none in the default pool also shows that no temporary upload buffer
    // was left behind.
    EXPECT_EQ(d3dtest::LiveObjectCount(D3DRTYPE_VERTEXBUFFER, D3DPOOL_MANAGED), 1);
    EXPECT_EQ(d3dtest::LiveObjectCount(D3DRTYPE_VERTEXBUFFER, D3DPOOL_DEFAULT), 0);
    // The refused call leaves the earlier buffer in place; the attaching below still relies on its
    // native object and its full size.
    EXPECT_FALSE(vertex->CreateWithData(nullptr, 16));

    // Attach shares the native buffer with one more reference.
    auto attached = Make<ZKGR::ZKVertexBuffer>();
    EXPECT_FALSE(attached->Attach(nullptr));
    EXPECT_TRUE(attached->Attach(vertex->GetNative()));
    EXPECT_EQ(attached->GetNative(), vertex->GetNative());
    // The first wrapper drops its reference here. The attached one must still answer the size, so
    // its own reference is what keeps the native buffer alive.
    vertex.Reset(nullptr);
    EXPECT_EQ(attached->GetByteSize(), sizeof(vertices));
}

TEST_F(ZKBufferOnDevice, StaticBuffersAreMadeOnTheCurrentDeviceAndReplaceTheHoldersBuffer) {
    const zk_uint16 indices[] = {3, 2, 1, 0};
    const unsigned char vertices[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ZKGR::ZKGfxRefPtr<ZKGR::ZKIndexBuffer> indexHolder;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexBuffer> vertexHolder;
    ASSERT_TRUE(ZKGR::CreateStaticIndexBuffer(indexHolder, indices, sizeof(indices)));
    ASSERT_TRUE(ZKGR::CreateStaticVertexBuffer(vertexHolder, vertices, sizeof(vertices)));
    EXPECT_EQ(indexHolder->GetDevice(), Device());
    EXPECT_EQ(indexHolder->GetAllocator(), Allocator());
    EXPECT_EQ(indexHolder->GetIndexFormat(), 0);
    // The holder has the only reference, so replacing or emptying it is enough to free the buffer.
    EXPECT_EQ(indexHolder->GetRefCount(), 1);
    EXPECT_EQ(Contents(vertexHolder->GetNative(), sizeof(vertices)),
              std::vector<unsigned char>(vertices, vertices + sizeof(vertices)));

    // A holder that is already filled may be passed again. The new buffer takes 4 of the 12 bytes,
    // and the count of 1 below shows that the old one has been released.
    ASSERT_TRUE(ZKGR::CreateStaticVertexBuffer(vertexHolder, vertices, 4));
    EXPECT_EQ(vertexHolder->GetByteSize(), 4u);
    EXPECT_EQ(d3dtest::LiveObjectCount(D3DRTYPE_VERTEXBUFFER, D3DPOOL_MANAGED), 1);

    // Without a current device the holder is emptied and nothing is made.
    ZKGR::SetCurrentDrawDevice(nullptr);
    EXPECT_FALSE(ZKGR::CreateStaticVertexBuffer(vertexHolder, vertices, 4));
    EXPECT_FALSE(vertexHolder);
}

}  // namespace ZKBufferTest
