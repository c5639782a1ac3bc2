// The loaded, drawable form of one FLVER model: bones and their bind-pose matrices, dummy
// polygons, meshes with per-level palettes, index and vertex buffers, vertex declarations
// (including the combined declarations of meshes with several buffers), materials and a skeleton.
// Shared by reference count between the file capability and every model control.
//
// Load reads the image through a checked view and copies everything it keeps; the image is not
// read afterwards. A build that fails in any step answers false and the model is cleared. Main
// thread (the resource callbacks); a built model is read-only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlObj.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKVertexBuffer;
class ZKIndexBuffer;
class ZKVertexDeclaration;
}  // namespace ZKGR
struct FlverLayoutMember;
class MdlMaterial;
class MdlTexture;
class MdlSkeleton;

namespace Flver {

class FlverFileView;
class FlverResourceFactory;

// Dummy polygons (attachment points) in model space.
struct alignas(16) MdlDmyEntry {
    Vector4 position;  // w = 1
    Vector4 forward;   // w = 0
    Vector4 upward;    // w = 0
    zk_uint8 useUpward;
    zk_uint8 boneRelative;
    zk_int16 referenceId;
    zk_int16 referenceBone;
    zk_int16 attachBone;
    zk_uint32 tag;
};

struct MdlDmy {
    zk_uint32 count = 0;
    MdlDmyEntry* entries = nullptr;
};

constexpr zk_uint32 kMdlLevelCount = 16;

struct MdlPrim2Entry {
    zk_uint16 materialIndex;
    zk_uint16 meshIndex;
    bool skinned;
    bool secondFlag;
    zk_uint32 skinningMode;
    zk_uint32 faceSetGroups;  // bit 0: some face set lacks flag bit 31; bit 1: some has it
    zk_uint16 levelMask;
    zk_uint16 defaultBone;
    zk_uint16 boneIndexCount;
    const zk_uint32* boneIndices;
    zk_uint16 paletteSize[kMdlLevelCount];
    zk_uint16 faceSetCount;
    zk_uint16 vertexBufferCount;
    const zk_uint32* faceSetIndices;
    const zk_uint32* vertexBufferIndices;
};

// The mesh value test of the renderer's material-mode switch, over a mesh's 16-bit values: true
// when the mesh holds none, else exactly when the value at the index is 1. An index at or beyond
// the count (with values held) gives false.
bool IsGroupValueOne(zk_uint16 valueCount, const zk_uint16* values, zk_uint32 index);

struct MdlPrim2 {
    zk_uint32 count = 0;
    MdlPrim2Entry* entries = nullptr;
    bool someSkinned = false;
    zk_uint32* indexBlock = nullptr;
};

struct MdlIdxChunk {
    zk_uint32 sourceOffset;  // data offset of the face sets that share the chunk
    zk_uint32 firstIndex;    // inside the shared index buffer
    ZKGR::ZKIndexBuffer* indexBuffer;  // the model's shared index buffer (held by MdlIdxBuf2)
    bool wide;
    void* cpuCopy;  // 128-byte aligned, only with the keep-CPU-copy switch
    zk_uint32 byteSize;
};

struct MdlFaceSetEntry {
    zk_uint32 flags;
    zk_uint32 primitiveType;  // 3 to 6
    zk_uint32 cullMode;
    zk_uint32 indexCount;
    zk_uint32 firstIndex;
    const MdlIdxChunk* chunk;
};

class MdlIdxBuf2 {
public:
    explicit MdlIdxBuf2(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~MdlIdxBuf2() { Clear(); }
    bool Build(const FlverFileView& view, FlverResourceFactory* factory, bool keepCpuCopy);
    void Clear();
    zk_uint32 GetChunkCount() const { return m_chunkCount; }
    const MdlIdxChunk& GetChunk(zk_uint32 i) const { return m_chunks[i]; }
    zk_uint32 GetFaceSetCount() const { return m_faceSetCount; }
    const MdlFaceSetEntry& GetFaceSet(zk_uint32 i) const { return m_faceSets[i]; }
    ZKGR::ZKIndexBuffer* GetIndexBuffer() const { return m_indexBuffer; }

private:
    ZKKR::ZKAllocator* m_allocator;
    ZKGR::ZKIndexBuffer* m_indexBuffer = nullptr;
    MdlIdxChunk* m_chunks = nullptr;
    zk_uint32 m_chunkCount = 0;
    MdlFaceSetEntry* m_faceSets = nullptr;
    zk_uint32 m_faceSetCount = 0;
};

struct alignas(16) MdlVtxBufEntry {
    Vector4 positionDecode[2];
    Vector4 normalDecode[2];
    Vector4 texCoordDecode[2];
    zk_uint32 flags;
    zk_uint32 layoutIndex;
    zk_uint32 vertexSize;
    zk_uint32 firstVertex;
    ZKGR::ZKVertexBuffer* vertexBuffer;  // one reference per entry
    zk_uint32 vertexCount;
    void* cpuCopy;  // shared with the source entry for shared buffers
};

class MdlVtxBuf2 {
public:
    explicit MdlVtxBuf2(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~MdlVtxBuf2() { Clear(); }
    bool Build(const FlverFileView& view, FlverResourceFactory* factory, bool keepCpuCopy);
    void Clear();
    zk_uint32 GetCount() const { return m_count; }
    const MdlVtxBufEntry& Get(zk_uint32 i) const { return m_entries[i]; }

private:
    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_count = 0;
    MdlVtxBufEntry* m_entries = nullptr;
};

struct MdlLayoutEntry {
    const FlverLayoutMember* members;
    zk_uint32 memberCount;
    ZKGR::ZKVertexDeclaration* declaration;
};

struct MdlCombinedDecl {
    zk_int32* layouts;  // -1-terminated
    ZKGR::ZKVertexDeclaration* declaration;
};

class MdlVtxDecl2 {
public:
    static constexpr zk_uint32 kMaxCombinedStreams = 16;

    explicit MdlVtxDecl2(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~MdlVtxDecl2() { Clear(); }
    bool Build(const FlverFileView& view, FlverResourceFactory* factory);
    // Adds the combined declaration of the -1-terminated layout list; true when present already or
    // shorter than two; false for a layout out of range or a failed creation.
    bool AddCombined(const zk_int32* layouts, FlverResourceFactory* factory);
    const MdlCombinedDecl* FindCombined(const zk_int32* layouts) const;
    void Clear();
    zk_uint32 GetLayoutCount() const { return m_layoutCount; }
    const MdlLayoutEntry& GetLayout(zk_uint32 i) const { return m_layouts[i]; }
    zk_uint32 GetCombinedCount() const { return m_combinedCount; }
    const MdlCombinedDecl& GetCombined(zk_uint32 i) const { return m_combined[i]; }

private:
    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_layoutCount = 0;
    MdlLayoutEntry* m_layouts = nullptr;
    FlverLayoutMember* m_memberBlock = nullptr;
    MdlCombinedDecl* m_combined = nullptr;
    zk_uint32 m_combinedCount = 0;
    zk_uint32 m_combinedCapacity = 0;
};

class FlverModelData : public ZKUT::ZKReferenceCountObject {
public:
    explicit FlverModelData(ZKKR::ZKAllocator* allocator);
    ~FlverModelData() override;
    void DeleteSelf() override;

    // Clears, refuses versions below 0x20000, then builds. False leaves the model empty.
    bool Load(const void* image, zk_size_t size, FlverResourceFactory* factory);
    void Clear();

    // Keep CPU copies of vertex and index data on later loads (off by default).
    void SetKeepCpuCopies(bool keep) { m_keepCpuCopies = keep; }

    const MdlObj& GetBones() const { return m_bones; }
    const MdlMtx& GetLocalMatrices() const { return m_localMatrices; }
    const MdlMtx& GetBindMatrices() const { return m_bindMatrices; }
    const MdlDmy& GetDummies() const { return m_dummies; }
    const MdlPrim2& GetMeshes() const { return m_meshes; }
    const MdlIdxBuf2& GetIndexBuffers() const { return m_indexBuffers; }
    const MdlVtxBuf2& GetVertexBuffers() const { return m_vertexBuffers; }
    const MdlVtxDecl2& GetDeclarations() const { return m_declarations; }
    const MdlMtx& GetInverseBindMatrices() const { return m_inverseBindMatrices; }
    bool GetRenderState52() const { return m_renderState52; }
    bool WasLoadAttempted() const { return m_loadAttempted; }
    zk_int32 GetRenderState53() const { return m_renderState53; }
    zk_uint32 GetLevelCount() const { return m_levelCount; }
    zk_uint32 GetFlaggedLevelMask() const { return m_flaggedLevelMask; }
    zk_uint8 GetMaterialTypeMask() const { return m_materialTypeMask; }
    bool GetMaterialFlag5() const { return m_materialFlag5; }
    bool GetMaterialFlag6() const { return m_materialFlag6; }
    bool GetMaterialFlag7() const { return m_materialFlag7; }
    zk_uint32 GetMaterialFlagWord() const { return m_materialFlagWord; }
    zk_uint32 GetDataOffset() const { return m_dataOffset; }
    zk_uint32 GetDataSize() const { return m_dataSize; }
    zk_uint32 GetCount44() const { return m_count44; }
    zk_uint32 GetCount40() const { return m_count40; }
    const Vector4& GetBoundsMin() const { return m_boundsMin; }
    const Vector4& GetBoundsMax() const { return m_boundsMax; }
    zk_uint32 GetMaterialCount() const { return m_materialCount; }
    MdlMaterial* GetMaterial(zk_uint32 i) const { return i < m_materialCount ? m_materials[i] : nullptr; }
    zk_uint32 GetMapTextureCount() const { return m_mapTextureCount; }
    MdlTexture* GetMapTexture(zk_uint32 i) const { return m_mapTextures[i]; }
    // The map textures as one array (null when there are none).
    MdlTexture* const* GetMapTextures() const { return m_mapTextures; }
    MdlSkeleton* GetSkeleton() const { return m_skeleton; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // Bytes this model holds on its allocator, and in vertex and index buffers.
    zk_uint32 GetMainMemorySize() const;
    zk_uint32 GetGraphicsMemorySize() const;

private:
    bool Build(const FlverFileView& view, FlverResourceFactory* factory);
    bool BuildBones(const FlverFileView& view);
    bool BuildMatrices(const FlverFileView& view);
    bool BuildMeshes(const FlverFileView& view);
    bool BuildDummies(const FlverFileView& view);
    bool BuildInverseBind();
    bool BuildCombined(FlverResourceFactory* factory);
    bool BuildMaterials(const FlverFileView& view, FlverResourceFactory* factory);
    bool BuildMapTextures();
    void ClearMapTextures();
    void ClearMaterials();

    MdlObj m_bones;
    MdlMtx m_localMatrices;
    MdlMtx m_bindMatrices;
    MdlDmy m_dummies;
    MdlPrim2 m_meshes;
    MdlIdxBuf2 m_indexBuffers;
    MdlVtxBuf2 m_vertexBuffers;
    MdlVtxDecl2 m_declarations;
    MdlMtx m_inverseBindMatrices;
    bool m_renderState52 = false;
    bool m_loadAttempted = false;
    zk_int32 m_renderState53 = -1;
    zk_uint32 m_levelCount = 0;
    zk_uint32 m_flaggedLevelMask = 0;
    zk_uint8 m_materialTypeMask = 0;
    bool m_materialFlag5 = false;
    bool m_materialFlag6 = false;
    bool m_materialFlag7 = false;
    zk_uint32 m_materialFlagWord = 0;
    zk_uint32 m_dataOffset = 0;
    zk_uint32 m_dataSize = 0;
    zk_uint32 m_count44 = 0;
    zk_uint32 m_count40 = 0;
    Vector4 m_boundsMin;
    Vector4 m_boundsMax;
    MdlMaterial** m_materials = nullptr;
    zk_uint32 m_materialCount = 0;
    MdlTexture** m_mapTextures = nullptr;
    zk_uint32 m_mapTextureCount = 0;
    MdlSkeleton* m_skeleton = nullptr;
    ZKKR::ZKAllocator* m_allocator;
    bool m_keepCpuCopies = false;
    zk_uint32 m_mainBytes = 0;
    zk_uint32 m_graphicsBytes = 0;
};

// Installs the model operations of the file capability (FlverModelHooks) so map models build real
// model data. The factory is what loads hand to the build (the application's until it exists);
// null factory: loads fail. Call again with null to uninstall.
void InstallFlverModelHooks(FlverResourceFactory* factory);

}  // namespace Flver
