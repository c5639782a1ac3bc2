/*
 * Turns a checked FLVER image into the model's own tables, buffers, declarations, materials and
 * skeleton. Load initialises a FlverFileView and hands it to Build, which runs the steps in
 * dependency order: matrices need the bones' parents, dummies need the bind matrices, combined
 * declarations need the buffers and layouts, and map textures need the materials. A step that
 * fails returns false and leaves its partial work in the members, and Load then calls Clear to
 * release it. That works because arrays start zeroed and counts cover only what may be walked.
 */
#include "Title/Source/Graphics/Model/FlverModelData.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "Framework/Source/Draw/Context/FlverVertexDeclarationCache.h"
#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Model/FlverFileView.h"
#include "Title/Source/Graphics/Model/FlverMaterial.h"
#include "Title/Source/Graphics/Model/MdlMaterial.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"
#include "Title/Source/Graphics/Model/FlverResourceFactory.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace Flver {

namespace FlverModelDataDetail {

// Zeroed array of count T on allocator; null for count 0 or a failed allocation (ok tells which).
template <class T>
T* AllocArray(ZKKR::ZKAllocator* allocator, zk_size_t count, bool& ok, zk_size_t alignment = 16) {
    ok = true;
    if (count == 0) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(T) * count, alignment);
    if (block == nullptr) {
        ok = false;
        return nullptr;
    }
    // Callers rely on the zeros: Clear meets entries a failed build did not reach and must find
    // null pointers there. No constructor runs, so default member values of T are not set.
    std::memset(block, 0, sizeof(T) * count);
    return static_cast<T*>(block);
}

void FreeBlock(ZKKR::ZKAllocator* allocator, void* block) {
    if (block != nullptr) allocator->Free(block);
}

// T x Ry x Rz x Rx x S: scale first, then the rotations about x, z and y, then the translation.
void LocalBindMatrix(Matrix34& out, const FLVER2_BONE_ST& bone) {
    const zk_float32 cx = std::cos(bone.rotation[0]), sx = std::sin(bone.rotation[0]);
    const zk_float32 cy = std::cos(bone.rotation[1]), sy = std::sin(bone.rotation[1]);
    const zk_float32 cz = std::cos(bone.rotation[2]), sz = std::sin(bone.rotation[2]);
    const Matrix34 rx = {{{1, 0, 0, 0}, {0, cx, -sx, 0}, {0, sx, cx, 0}}};
    const Matrix34 ry = {{{cy, 0, sy, 0}, {0, 1, 0, 0}, {-sy, 0, cy, 0}}};
    const Matrix34 rz = {{{cz, -sz, 0, 0}, {sz, cz, 0, 0}, {0, 0, 1, 0}}};
    Matrix34 r = ModelMatrixMath::Multiply(ModelMatrixMath::Multiply(ry, rz), rx);
    // Scaling the columns equals multiplying by S on the right, so scale acts before rotation and
    // the translation is left unscaled: with scale x = 2, the point (1, 0, 0) lands two units
    // along the rotated x axis from the translation.
    for (int i = 0; i < 3; ++i) {
        r.row[i].x *= bone.scale[0];
        r.row[i].y *= bone.scale[1];
        r.row[i].z *= bone.scale[2];
        r.row[i].w = bone.translation[i];
    }
    out = r;
}

FlverLayoutMember ToMember(const FLVER2_LAYOUT_MEMBER_ST& m) {
    return FlverLayoutMember{m.stream, m.offset, m.type, m.semantic, m.index};
}

void DropDeclaration(ZKGR::ZKVertexDeclaration*& declaration) {
    if (declaration != nullptr) declaration->Unref();
    declaration = nullptr;
}

}  // namespace FlverModelDataDetail

using FlverModelDataDetail::AllocArray;
using FlverModelDataDetail::FreeBlock;

// ---- index buffers --------------------------------------------------------------------------

bool MdlIdxBuf2::Build(const FlverFileView& view, FlverResourceFactory* factory, bool keepCpuCopy) {
    Clear();
    const zk_uint32 count = view.Header().faceSetCount;
    const zk_uint32 bytesPerIndex = view.BytesPerIndex();
    const bool wide = view.Header().indexBits != 16;
    bool ok = true;
    m_faceSets = AllocArray<MdlFaceSetEntry>(m_allocator, count, ok);
    if (!ok) return false;
    m_faceSetCount = count;
    m_chunks = AllocArray<MdlIdxChunk>(m_allocator, count, ok);
    if (!ok) return false;
    // First pass: one chunk per distinct data offset. Face sets that share data may name
    // different sizes; the chunk takes the largest, so every sharer's draw stays inside it.
    // The offset map keeps this linear in the face-set count.
    std::vector<zk_uint32> chunkOf(count);
    std::unordered_map<zk_uint32, zk_uint32> chunkAt;
    chunkAt.reserve(count);
    for (zk_uint32 i = 0; i < count; ++i) {
        const FLVER2_FACESET_ST f = view.FaceSet(i);
        // try_emplace stores m_chunkCount only for an offset not yet seen, so getting that value
        // back marks a new chunk. Offsets 0, 600, 0 give chunks 0, 1, 0.
        const zk_uint32 c = chunkAt.try_emplace(f.indexOffset, m_chunkCount).first->second;
        if (c == m_chunkCount) {
            m_chunks[c].sourceOffset = f.indexOffset;
            m_chunks[c].wide = wide;
            ++m_chunkCount;
        }
        if (f.indexDataSize > m_chunks[c].byteSize) m_chunks[c].byteSize = f.indexDataSize;
        chunkOf[i] = c;
    }
    // The sum is kept in 64 bits, since many 32-bit sizes together can pass the 32-bit size the
    // factory takes; the test after the loop refuses such a model.
    zk_uint64 total = 0;
    for (zk_uint32 c = 0; c < m_chunkCount; ++c) {
        // Keep each chunk on an index boundary.
        m_chunks[c].byteSize = (m_chunks[c].byteSize / bytesPerIndex) * bytesPerIndex;
        total += m_chunks[c].byteSize;
    }
    if (total > 0xFFFFFFFFull) return false;
    // Second pass: chunks laid out in first-use order into one block, uploaded in one call.
    zk_uint8* staging = AllocArray<zk_uint8>(m_allocator, static_cast<zk_size_t>(total), ok);
    if (!ok) return false;
    zk_uint32 position = 0;
    for (zk_uint32 c = 0; c < m_chunkCount; ++c) {
        MdlIdxChunk& chunk = m_chunks[c];
        // Chunk sizes are whole multiples of the index size, so the division is exact: after a
        // 600-byte chunk of 16-bit indices the next one starts at index 300.
        chunk.firstIndex = position / bytesPerIndex;
        // Empty chunks copy nothing: with every chunk empty there is no staging block at all.
        if (chunk.byteSize == 0) continue;
        // The chunk's size came from a face set with this same offset, whose range Init checked,
        // so the copy stays inside the image.
        std::memcpy(staging + position, view.Image() + view.Header().dataOffset + chunk.sourceOffset, chunk.byteSize);
        if (keepCpuCopy) {
            chunk.cpuCopy = m_allocator->AllocateAligned(chunk.byteSize, 128);
            if (chunk.cpuCopy == nullptr) {
                // The staging block is a local and has to be freed on every way out; the chunks
                // and their copies are members and wait for Clear.
                FreeBlock(m_allocator, staging);
                return false;
            }
            std::memcpy(chunk.cpuCopy, staging + position, chunk.byteSize);
        }
        position += chunk.byteSize;
    }
    if (total != 0) {
        if (!factory->CreateIndexBuffer(m_indexBuffer, staging, static_cast<zk_uint32>(total), wide) ||
            m_indexBuffer == nullptr) {
            FreeBlock(m_allocator, staging);
            return false;
        }
    }
    FreeBlock(m_allocator, staging);
    // Chunks borrow the buffer: the one reference stays in m_indexBuffer, and Clear releases it
    // once.
    for (zk_uint32 c = 0; c < m_chunkCount; ++c) m_chunks[c].indexBuffer = m_indexBuffer;
    for (zk_uint32 i = 0; i < count; ++i) {
        const FLVER2_FACESET_ST f = view.FaceSet(i);
        MdlFaceSetEntry& e = m_faceSets[i];
        e.flags = f.flags;
        e.primitiveType = f.topology + 3u;
        e.cullMode = f.cullMode;
        e.indexCount = f.indexCount;
        e.firstIndex = f.firstIndex;
        // The chunk array was sized for one chunk per face set and does not move, so these
        // pointers hold until Clear.
        e.chunk = &m_chunks[chunkOf[i]];
    }
    return true;
}

void MdlIdxBuf2::Clear() {
    // The copies go first, while the chunk array that names them still exists.
    for (zk_uint32 c = 0; c < m_chunkCount; ++c) FreeBlock(m_allocator, m_chunks[c].cpuCopy);
    FreeBlock(m_allocator, m_chunks);
    FreeBlock(m_allocator, m_faceSets);
    m_chunks = nullptr;
    m_faceSets = nullptr;
    m_chunkCount = 0;
    m_faceSetCount = 0;
    if (m_indexBuffer != nullptr) m_indexBuffer->Unref();
    m_indexBuffer = nullptr;
}

// ---- vertex buffers -------------------------------------------------------------------------

bool MdlVtxBuf2::Build(const FlverFileView& view, FlverResourceFactory* factory, bool keepCpuCopy) {
    Clear();
    const zk_uint32 count = view.Header().vertexBufferCount;
    bool ok = true;
    m_entries = AllocArray<MdlVtxBufEntry>(m_allocator, count, ok);
    if (!ok) return false;
    // The count is set before the entries are filled so that Clear can walk all of them after a
    // failure; untouched ones hold null pointers.
    m_count = count;
    for (zk_uint32 i = 0; i < count; ++i) {
        const FLVER2_VERTEX_BUFFER_ST b = view.VertexBuffer(i);
        MdlVtxBufEntry& e = m_entries[i];
        // The array came zeroed, so each pair is set to ones and zeros here and keeps that unless
        // a stream parameter below replaces it.
        for (Vector4* pair : {e.positionDecode, e.normalDecode, e.texCoordDecode}) {
            pair[0] = {1, 1, 1, 1};
            pair[1] = {0, 0, 0, 0};
        }
        e.flags = b.flags;
        e.layoutIndex = b.layoutIndex;
        e.vertexSize = b.vertexSize;
        e.vertexCount = b.vertexCount;
        if ((b.flags & kFlverBufferShared) != 0) {
            const MdlVtxBufEntry& source = m_entries[b.field1C];  // an earlier entry (checked)
            e.vertexBuffer = source.vertexBuffer;
            // Clear releases a reference for every entry that has a buffer, so a sharer takes its
            // own. The CPU copy has no count and is only borrowed from the source entry.
            if (e.vertexBuffer != nullptr) e.vertexBuffer->AddRef();
            e.cpuCopy = source.cpuCopy;
            e.firstVertex = b.field18;
        } else if (b.dataSize != 0) {
            const zk_uint8* data = view.VertexBufferData(i);
            // Both the answer and the pointer are tested, so a factory that reports success
            // without a buffer still fails the build.
            if (!factory->CreateVertexBuffer(e.vertexBuffer, data, b.dataSize) || e.vertexBuffer == nullptr) return false;
            if (keepCpuCopy) {
                e.cpuCopy = m_allocator->AllocateAligned(b.dataSize, 128);
                if (e.cpuCopy == nullptr) return false;
                std::memcpy(e.cpuCopy, data, b.dataSize);
            }
        }
        for (zk_uint32 p = 0; p < b.streamParamCount; ++p) {
            const FLVER2_STREAM_PARAM_ST s = view.StreamParam(b.firstStreamParam + p);
            Vector4* target = nullptr;
            // Only kinds 0, 3 and 5 with semantic index 0 are kept; other parameters are skipped,
            // and a later one of the same kind overwrites an earlier one.
            if (s.kind == 0) target = e.positionDecode;
            if (s.kind == 3) target = e.normalDecode;
            if (s.kind == 5 && s.semanticIndex == 0) target = e.texCoordDecode;
            if (target == nullptr) continue;
            target[0] = {s.first[0], s.first[1], s.first[2], s.first[3]};
            target[1] = {s.second[0], s.second[1], s.second[2], s.second[3]};
        }
    }
    return true;
}

void MdlVtxBuf2::Clear() {
    for (zk_uint32 i = 0; i < m_count; ++i) {
        MdlVtxBufEntry& e = m_entries[i];
        // The shared flag decides who owns the CPU copy: freeing it for a sharer too would free
        // the source's block twice.
        if ((e.flags & kFlverBufferShared) == 0) FreeBlock(m_allocator, e.cpuCopy);
        if (e.vertexBuffer != nullptr) e.vertexBuffer->Unref();
    }
    FreeBlock(m_allocator, m_entries);
    m_entries = nullptr;
    m_count = 0;
}

// ---- vertex declarations --------------------------------------------------------------------

bool MdlVtxDecl2::Build(const FlverFileView& view, FlverResourceFactory* factory) {
    Clear();
    const zk_uint32 count = view.Header().layoutCount;
    bool ok = true;
    m_layouts = AllocArray<MdlLayoutEntry>(m_allocator, count, ok);
    if (!ok) return false;
    m_layoutCount = count;
    zk_uint64 members = 0;
    for (zk_uint32 i = 0; i < count; ++i) members += view.Layout(i).memberCount;
    // One block holds the members of all layouts and each entry points into it: with layouts of 3
    // and 2 members it has five, and the second layout starts at member 3. Clear therefore frees
    // the block and not the single lists.
    m_memberBlock = AllocArray<FlverLayoutMember>(m_allocator, static_cast<zk_size_t>(members), ok);
    if (!ok) return false;
    FlverLayoutMember* next = m_memberBlock;
    for (zk_uint32 i = 0; i < count; ++i) {
        MdlLayoutEntry& e = m_layouts[i];
        e.memberCount = view.Layout(i).memberCount;
        e.members = next;
        for (zk_uint32 j = 0; j < e.memberCount; ++j) next[j] = FlverModelDataDetail::ToMember(view.LayoutMember(i, j));
        next += e.memberCount;
        // A layout without members gets no declaration and its pointer stays null.
        if (e.memberCount == 0) continue;
        if (!factory->CreateVertexDeclaration(e.declaration, e.members, e.memberCount) || e.declaration == nullptr)
            return false;
    }
    return true;
}

const MdlCombinedDecl* MdlVtxDecl2::FindCombined(const zk_int32* layouts) const {
    // The list ends at -1; another negative value or an index past the layouts can match nothing.
    for (const zk_int32* p = layouts; *p != -1; ++p) {
        if (*p < 0 || zk_uint32(*p) >= m_layoutCount) return nullptr;
    }
    for (zk_uint32 c = 0; c < m_combinedCount; ++c) {
        const zk_int32* a = m_combined[c].layouts;
        const zk_int32* b = layouts;
        // A match needs both lists to end at the same place, so {0, 1} does not match {0, 1, 2},
        // and {1, 0} differs from {0, 1} because the order sets the streams.
        while (*a == *b && *a != -1) {
            ++a;
            ++b;
        }
        if (*a == -1 && *b == -1) return &m_combined[c];
    }
    return nullptr;
}

bool MdlVtxDecl2::AddCombined(const zk_int32* layouts, FlverResourceFactory* factory) {
    zk_uint32 length = 0;
    zk_uint32 members = 0;
    for (; layouts[length] != -1; ++length) {
        if (layouts[length] < 0 || zk_uint32(layouts[length]) >= m_layoutCount) return false;
        members += m_layouts[layouts[length]].memberCount;
    }
    // Zero or one layout needs no combined declaration, and a list already stored is not made
    // again; both count as success, so callers can pass each mesh's list without looking first.
    if (length < 2 || FindCombined(layouts) != nullptr) return true;
    bool ok = true;
    FlverLayoutMember* joined = AllocArray<FlverLayoutMember>(m_allocator, members, ok);
    if (!ok) return false;
    zk_uint32 at = 0;
    for (zk_uint32 k = 0; k < length; ++k) {
        const MdlLayoutEntry& layout = m_layouts[layouts[k]];
        for (zk_uint32 j = 0; j < layout.memberCount; ++j) {
            joined[at] = layout.members[j];
            // The list position replaces the stored stream number, so that each layout reads from
            // its own stream: for {2, 5}, layout 2 goes to stream 0 and layout 5 to stream 1.
            joined[at].stream = k;
            ++at;
        }
    }
    ZKGR::ZKVertexDeclaration* declaration = nullptr;
    const bool made = factory->CreateVertexDeclaration(declaration, joined, members) && declaration != nullptr;
    // The joined list is freed right after the call, so the factory must not keep its pointer.
    FreeBlock(m_allocator, joined);
    if (!made) {
        FlverModelDataDetail::DropDeclaration(declaration);
        return false;
    }
    zk_int32* list = AllocArray<zk_int32>(m_allocator, length + 1, ok, 4);
    if (m_combinedCount == m_combinedCapacity && ok) {
        // Capacity runs 4, 8, 16 and so on. Growth moves the records, so a pointer from an earlier
        // FindCombined does not survive it; the lists and declarations change owner with the
        // copied records, and only the old array is freed.
        const zk_uint32 capacity = m_combinedCapacity == 0 ? 4 : m_combinedCapacity * 2;
        MdlCombinedDecl* grown = AllocArray<MdlCombinedDecl>(m_allocator, capacity, ok);
        if (ok) {
            if (m_combinedCount != 0) std::memcpy(grown, m_combined, sizeof(MdlCombinedDecl) * m_combinedCount);
            FreeBlock(m_allocator, m_combined);
            m_combined = grown;
            m_combinedCapacity = capacity;
        }
    }
    if (!ok) {
        FreeBlock(m_allocator, list);
        FlverModelDataDetail::DropDeclaration(declaration);
        return false;
    }
    // The terminator is copied too, since FindCombined walks to it. The caller's list is not kept,
    // so it may live on the stack as in BuildCombined.
    std::memcpy(list, layouts, sizeof(zk_int32) * (length + 1));
    m_combined[m_combinedCount++] = MdlCombinedDecl{list, declaration};
    return true;
}

void MdlVtxDecl2::Clear() {
    // Declarations are released before the arrays that name them are freed.
    for (zk_uint32 i = 0; i < m_layoutCount; ++i) FlverModelDataDetail::DropDeclaration(m_layouts[i].declaration);
    for (zk_uint32 c = 0; c < m_combinedCount; ++c) {
        FreeBlock(m_allocator, m_combined[c].layouts);
        FlverModelDataDetail::DropDeclaration(m_combined[c].declaration);
    }
    FreeBlock(m_allocator, m_combined);
    FreeBlock(m_allocator, m_layouts);
    FreeBlock(m_allocator, m_memberBlock);
    m_combined = nullptr;
    m_combinedCount = m_combinedCapacity = 0;
    m_layouts = nullptr;
    m_memberBlock = nullptr;
    m_layoutCount = 0;
}

// ---- model data -----------------------------------------------------------------------------

FlverModelData::FlverModelData(ZKKR::ZKAllocator* allocator)
    : m_indexBuffers(allocator), m_vertexBuffers(allocator), m_declarations(allocator), m_allocator(allocator) {
    // An inside-out box, with the minimum above the maximum, stands for no extent: growing it by a
    // first point would give that point. Build replaces it with the header's bounds.
    m_boundsMin = {3.402823e38f, 3.402823e38f, 3.402823e38f, 1.0f};
    m_boundsMax = {-3.402823e38f, -3.402823e38f, -3.402823e38f, 1.0f};
}

FlverModelData::~FlverModelData() {
    Clear();
    // Clear leaves the map textures and bind matrices in place, so they are released here.
    ClearMapTextures();
    FreeBlock(m_allocator, m_bindMatrices.matrices);
    m_bindMatrices = MdlMtx();
}

void FlverModelData::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

bool FlverModelData::Load(const void* image, zk_size_t size, FlverResourceFactory* factory) {
    Clear();
    FlverFileView view;
    bool built = false;
    if (factory != nullptr && view.Init(image, size)) built = Build(view, factory);
    // A half-built model is never left for users to meet.
    if (!built) Clear();
    // This follows both calls to Clear, which resets the flag, so that a failed load is still
    // marked as tried.
    m_loadAttempted = true;
    return built;
}

void FlverModelData::ClearMaterials() {
    for (zk_uint32 i = 0; i < m_materialCount; ++i) {
        if (m_materials[i] != nullptr) m_materials[i]->Destroy();
    }
    FreeBlock(m_allocator, m_materials);
    m_materials = nullptr;
    m_materialCount = 0;
}

void FlverModelData::ClearMapTextures() {
    for (zk_uint32 i = 0; i < m_mapTextureCount; ++i) m_mapTextures[i]->Unref();
    FreeBlock(m_allocator, m_mapTextures);
    m_mapTextures = nullptr;
    m_mapTextureCount = 0;
}

void FlverModelData::Clear() {
    FreeBlock(m_allocator, m_bones.bones);
    FreeBlock(m_allocator, m_bones.nameBlock);
    // Fresh values null the pointers and counts, so a second Clear frees nothing twice.
    m_bones = MdlObj();
    FreeBlock(m_allocator, m_localMatrices.matrices);
    m_localMatrices = MdlMtx();
    FreeBlock(m_allocator, m_dummies.entries);
    m_dummies = MdlDmy();
    FreeBlock(m_allocator, m_meshes.entries);
    FreeBlock(m_allocator, m_meshes.indexBlock);
    m_meshes = MdlPrim2();
    m_indexBuffers.Clear();
    m_vertexBuffers.Clear();
    m_declarations.Clear();
    FreeBlock(m_allocator, m_inverseBindMatrices.matrices);
    m_inverseBindMatrices = MdlMtx();
    m_renderState52 = false;
    m_loadAttempted = false;
    m_renderState53 = -1;
    m_levelCount = 0;
    m_flaggedLevelMask = 0;
    m_materialTypeMask = 0;
    m_materialFlag5 = m_materialFlag6 = m_materialFlag7 = false;
    m_materialFlagWord = 0;
    ClearMaterials();
    ZKUT::DropRef(m_skeleton);
    m_mainBytes = 0;
    m_graphicsBytes = 0;
}

bool FlverModelData::BuildBones(const FlverFileView& view) {
    const zk_uint32 count = view.Header().boneCount;
    bool ok = true;
    m_bones.bones = AllocArray<MdlObjBone>(m_allocator, count, ok);
    if (!ok) return false;
    m_bones.boneCount = count;
    zk_uint64 units = 0;
    // Each name takes its length plus a terminator, and a bone without a name (offset 0) still
    // takes one unit. Names of 3 and 5 characters need 4 + 6 = 10 units, and the second starts at
    // unit 4.
    for (zk_uint32 i = 0; i < count; ++i) units += view.StringLength(view.Bone(i).nameOffset) + 1;
    m_bones.nameBlock = AllocArray<zk_wchar>(m_allocator, static_cast<zk_size_t>(units), ok, 2);
    if (!ok) return false;
    zk_wchar* name = m_bones.nameBlock;
    for (zk_uint32 i = 0; i < count; ++i) {
        const FLVER2_BONE_ST b = view.Bone(i);
        MdlObjBone& e = m_bones.bones[i];
        e.boxMinimum = {b.boxMin[0], b.boxMin[1], b.boxMin[2], 1.0f};
        e.boxMaximum = {b.boxMax[0], b.boxMax[1], b.boxMax[2], 1.0f};
        view.CopyString(b.nameOffset, name);
        e.name = name;
        name += view.StringLength(b.nameOffset) + 1;
        e.parentIndex = b.parent;
        e.firstChildIndex = b.firstChild;
        e.nextSiblingIndex = b.nextSibling;
        e.fourthLink = b.fourthLink;
    }
    m_mainBytes += static_cast<zk_uint32>(sizeof(MdlObjBone) * count + units * 2);
    return true;
}

bool FlverModelData::BuildMatrices(const FlverFileView& view) {
    const zk_uint32 count = view.Header().boneCount;
    bool ok = true;
    m_localMatrices.matrices = AllocArray<Matrix34>(m_allocator, count, ok);
    if (!ok) return false;
    m_localMatrices.count = count;
    // Clear keeps the bind matrices of an earlier load, so the old ones are freed before new ones
    // are made.
    FreeBlock(m_allocator, m_bindMatrices.matrices);
    m_bindMatrices = MdlMtx();
    m_bindMatrices.matrices = AllocArray<Matrix34>(m_allocator, count, ok);
    if (!ok) return false;
    m_bindMatrices.count = count;
    for (zk_uint32 i = 0; i < count; ++i) FlverModelDataDetail::LocalBindMatrix(m_localMatrices.matrices[i], view.Bone(i));
    // Parents are expected before their children; a parent later in the list (checked to exist)
    // contributes the zero matrix it still holds.
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_int16 parent = m_bones.bones[i].parentIndex;
        // A negative parent marks a root, whose local matrix is its bind matrix. For a chain 0, 1,
        // 2 bone 2 ends up as L0 x L1 x L2, where L is a local matrix.
        if (parent < 0)
            m_bindMatrices.matrices[i] = m_localMatrices.matrices[i];
        else
            m_bindMatrices.matrices[i] =
                ModelMatrixMath::Multiply(m_bindMatrices.matrices[parent], m_localMatrices.matrices[i]);
    }
    m_bindMatrices.computed = true;
    m_mainBytes += static_cast<zk_uint32>(2 * sizeof(Matrix34) * count);
    return true;
}

bool FlverModelData::BuildMeshes(const FlverFileView& view) {
    const zk_uint32 count = view.Header().meshCount;
    bool ok = true;
    m_meshes.entries = AllocArray<MdlPrim2Entry>(m_allocator, count, ok);
    if (!ok) return false;
    m_meshes.count = count;
    zk_uint64 words = 0;
    for (zk_uint32 i = 0; i < count; ++i) {
        const FLVER2_MESH_ST m = view.Mesh(i);
        words += view.MeshBoneCount(i) + m.faceSetCount + m.vertexBufferCount;
    }
    // Each mesh takes three lists in a row from this block: bones, face sets, vertex buffers. With
    // 2, 1 and 1 entries they start at words 0, 2 and 3, and the next mesh at word 4.
    m_meshes.indexBlock = AllocArray<zk_uint32>(m_allocator, static_cast<zk_size_t>(words), ok, 4);
    if (!ok) return false;
    zk_uint32* next = m_meshes.indexBlock;
    for (zk_uint32 i = 0; i < count; ++i) {
        const FLVER2_MESH_ST m = view.Mesh(i);
        MdlPrim2Entry& e = m_meshes.entries[i];
        e.materialIndex = m.materialIndex;
        e.meshIndex = static_cast<zk_uint16>(i);
        e.skinningMode = m.skinningMode;
        e.skinned = m.skinningMode == 1 || m.skinningMode == 2;
        e.secondFlag = m.skinningMode == 2 || m.skinningMode == 3;
        e.defaultBone = m.defaultBone;
        e.boneIndexCount = static_cast<zk_uint16>(view.MeshBoneCount(i));
        e.faceSetCount = m.faceSetCount;
        e.vertexBufferCount = m.vertexBufferCount;
        e.boneIndices = next;
        for (zk_uint32 j = 0; j < e.boneIndexCount; ++j) *next++ = view.MeshBoneIndex(i, j);
        e.faceSetIndices = next;
        for (zk_uint32 j = 0; j < e.faceSetCount; ++j) *next++ = view.MeshFaceSetIndex(i, j);
        e.vertexBufferIndices = next;
        for (zk_uint32 j = 0; j < e.vertexBufferCount; ++j) *next++ = view.MeshVertexBufferIndex(i, j);
        for (zk_uint32 j = 0; j < e.faceSetCount; ++j) {
            const FLVER2_FACESET_ST f = view.FaceSet(e.faceSetIndices[j]);
            // Bits 24 to 27 hold the level, 0 to 15: flags 0x82000000 give level 2, with the top
            // bit left out.
            const zk_uint32 level = (f.flags >> 24) & 0xF;
            // A face set without a palette size counts as using all the mesh's bones. Each level
            // keeps its largest value: sizes 20 and 0 in a mesh of 32 bones give 32.
            const zk_uint16 palette = f.paletteSize != 0 ? f.paletteSize : e.boneIndexCount;
            if (palette > e.paletteSize[level]) e.paletteSize[level] = palette;
        }
        if (e.skinned) m_meshes.someSkinned = true;
    }
    m_mainBytes += static_cast<zk_uint32>(sizeof(MdlPrim2Entry) * count + words * 4);
    return true;
}

bool FlverModelData::BuildDummies(const FlverFileView& view) {
    const zk_uint32 count = view.Header().dummyCount;
    bool ok = true;
    m_dummies.entries = AllocArray<MdlDmyEntry>(m_allocator, count, ok);
    if (!ok) return false;
    m_dummies.count = count;
    for (zk_uint32 i = 0; i < count; ++i) {
        const FLVER2_DUMMY_ST d = view.Dummy(i);
        MdlDmyEntry& e = m_dummies.entries[i];
        e.position = {d.position[0], d.position[1], d.position[2], 1.0f};
        e.forward = {d.forward[0], d.forward[1], d.forward[2], 0.0f};
        e.upward = {d.upward[0], d.upward[1], d.upward[2], 0.0f};
        // A bone-relative dummy without a reference bone keeps its stored values (the identity).
        if (d.boneRelative != 0 && d.referenceBone >= 0) {
            // Needs BuildMatrices first. The dummy's values move from the bone's space into model
            // space in the bind pose; Init has checked that the bone exists.
            const Matrix34& m = m_bindMatrices.matrices[d.referenceBone];
            e.position = ModelMatrixMath::TransformPoint(m, e.position);
            e.forward = ModelMatrixMath::TransformDirection(m, e.forward);
            e.upward = ModelMatrixMath::TransformDirection(m, e.upward);
        }
        e.useUpward = d.useUpward;
        e.boneRelative = d.boneRelative;
        e.referenceId = d.referenceId;
        e.referenceBone = d.referenceBone;
        e.attachBone = d.attachBone;
        e.tag = d.tag;
    }
    m_mainBytes += static_cast<zk_uint32>(sizeof(MdlDmyEntry) * count);
    return true;
}

bool FlverModelData::BuildInverseBind() {
    bool needed = m_meshes.someSkinned;
    // Dummies that follow an attach bone are placed with its inverse bind matrix too.
    for (zk_uint32 i = 0; i < m_dummies.count && !needed; ++i) {
        needed = m_dummies.entries[i].boneRelative != 0 && m_dummies.entries[i].attachBone >= 0;
    }
    // The inverse matrices are made only when a skinned mesh or such a dummy needs them; otherwise
    // the answer is true and the table stays empty, so readers must check its count.
    if (!needed) return true;
    bool ok = true;
    m_inverseBindMatrices.matrices = AllocArray<Matrix34>(m_allocator, m_bones.boneCount, ok);
    if (!ok) return false;
    m_inverseBindMatrices.count = m_bones.boneCount;
    for (zk_uint32 i = 0; i < m_bones.boneCount; ++i)
        m_inverseBindMatrices.matrices[i] = ModelMatrixMath::Inverse(m_bindMatrices.matrices[i]);
    m_inverseBindMatrices.computed = true;
    m_mainBytes += static_cast<zk_uint32>(sizeof(Matrix34) * m_bones.boneCount);
    return true;
}

bool FlverModelData::BuildCombined(FlverResourceFactory* factory) {
    for (zk_uint32 i = 0; i < m_meshes.count; ++i) {
        MdlPrim2Entry& mesh = m_meshes.entries[i];
        // One extra entry leaves room for the closing -1.
        zk_int32 keys[MdlVtxDecl2::kMaxCombinedStreams + 1];
        zk_uint32 keyCount = 0;
        bool seen[256] = {};
        for (zk_uint32 j = 0; j < mesh.vertexBufferCount; ++j) {
            const MdlVtxBufEntry& buffer = m_vertexBuffers.Get(mesh.vertexBufferIndices[j]);
            if ((buffer.flags & kFlverBufferNotCombined) != 0) continue;
            const zk_uint32 stream = buffer.flags & 0xFF;
            // The first buffer of a stream gives the layout and later ones on that stream are
            // skipped: buffers on streams 0, 1, 0 yield two keys.
            if (seen[stream]) continue;
            seen[stream] = true;
            if (keyCount < MdlVtxDecl2::kMaxCombinedStreams) keys[keyCount++] = static_cast<zk_int32>(buffer.layoutIndex);
        }
        keys[keyCount] = -1;
        if (!m_declarations.AddCombined(keys, factory)) return false;
        for (zk_uint32 j = 0; j < mesh.faceSetCount; ++j) {
            const MdlFaceSetEntry& f = m_indexBuffers.GetFaceSet(mesh.faceSetIndices[j]);
            // Bit 0 says the mesh has face sets without the top flag, bit 1 that it has some with
            // it; both kinds give 3. Levels 0 and 2 give the level mask 5.
            mesh.faceSetGroups |= (f.flags & 0x80000000u) != 0 ? 2u : 1u;
            mesh.levelMask = static_cast<zk_uint16>(mesh.levelMask | (1u << ((f.flags >> 24) & 0xF)));
        }
    }
    return true;
}

bool FlverModelData::BuildMaterials(const FlverFileView& view, FlverResourceFactory* factory) {
    const zk_uint32 count = view.Header().materialCount;
    bool ok = true;
    m_materials = AllocArray<MdlMaterial*>(m_allocator, count, ok);
    if (!ok) return false;
    for (zk_uint32 i = 0; i < count; ++i) {
        const FLVER2_MATERIAL_ST m = view.Material(i);
        std::vector<std::u16string> strings;
        // Room for both material strings and two per texture is reserved up front, because c_str
        // pointers are handed out while the vector fills. A reallocation would move the strings,
        // and short ones keep their characters inside the object, so their pointers would dangle.
        strings.reserve(2 + 2 * m.textureCount);
        auto copy = [&](zk_uint32 offset) -> const zk_wchar* {
            if (offset == 0) return nullptr;
            std::vector<zk_wchar> buffer(view.StringLength(offset) + 1);
            view.CopyString(offset, buffer.data());
            // The closing zero is left out, since the string adds its own.
            strings.emplace_back(buffer.data(), buffer.size() - 1);
            return strings.back().c_str();
        };
        FlverMaterialDesc desc{};
        desc.index = i;
        desc.name = copy(m.nameOffset);
        desc.definitionPath = copy(m.definitionOffset);
        desc.extension = view.BytesAt(m.extensionOffset, &desc.extensionSize);
        std::vector<FlverMaterialTexture> textures(m.textureCount);
        for (zk_uint32 t = 0; t < m.textureCount; ++t) {
            const FLVER2_TEXTURE_DATA_ST tr = view.Texture(m.firstTexture + t);
            textures[t] = FlverMaterialTexture{copy(tr.pathOffset), copy(tr.typeNameOffset), tr.scale[0], tr.scale[1],
                                               tr.value};
        }
        desc.textureCount = m.textureCount;
        desc.textures = m.textureCount != 0 ? textures.data() : nullptr;
        // The strings and texture list behind desc die at the end of this pass, so the factory
        // must copy what the material keeps.
        MdlMaterial* material = factory->CreateMaterial(desc);
        // A record the factory cannot make a material for fails the load: the renderer and the
        // type mask would meet an empty slot.
        if (material == nullptr) return false;
        // The count rises with each stored material, so after a failure Clear destroys just the
        // ones made.
        m_materials[m_materialCount++] = material;
        const zk_int32 type = material->GetMaterialType();
        // The mask has eight bits, so only types 0 to 7 are recorded: type 3 sets 0x08.
        if (type >= 0 && type < 8) m_materialTypeMask = static_cast<zk_uint8>(m_materialTypeMask | (1u << type));
        m_materialFlag5 = m_materialFlag5 || material->GetFlag(5) != 0;
        m_materialFlag6 = m_materialFlag6 || material->GetFlag(6) != 0;
        m_materialFlag7 = m_materialFlag7 || material->GetFlag(7) != 0;
        m_materialFlagWord |= material->GetFlagWord();
    }
    m_mainBytes += static_cast<zk_uint32>(sizeof(MdlMaterial*) * count);
    return true;
}

bool FlverModelData::BuildMapTextures() {
    ClearMapTextures();
    // The texture at a material's slot position (no reference added), or null.
    auto textureAt = [](MdlMaterial* material, zk_size_t position) -> MdlTexture* {
        const FlverMaterialTextureSlots* slots = material->GetTextureSlots();
        return slots != nullptr && position < slots->GetCount() ? slots->GetSlot(position).texture : nullptr;
    };
    auto textureCount = [](MdlMaterial* material) -> zk_size_t {
        const FlverMaterialTextureSlots* slots = material->GetTextureSlots();
        return slots != nullptr ? slots->GetCount() : 0;
    };
    // The first pass counts the entries and the second fills them under the same test, so the
    // array fits exactly. A texture in two slots is listed twice.
    zk_uint32 count = 0;
    for (zk_uint32 i = 0; i < m_materialCount; ++i) {
        for (zk_size_t t = 0; t < textureCount(m_materials[i]); ++t) {
            MdlTexture* texture = textureAt(m_materials[i], t);
            if (texture != nullptr && texture->GetKind() >= 2) ++count;
        }
    }
    bool ok = true;
    m_mapTextures = AllocArray<MdlTexture*>(m_allocator, count, ok);
    if (!ok) return false;
    for (zk_uint32 i = 0; i < m_materialCount; ++i) {
        for (zk_size_t t = 0; t < textureCount(m_materials[i]); ++t) {
            MdlTexture* texture = textureAt(m_materials[i], t);
            if (texture == nullptr || texture->GetKind() < 2 || m_mapTextureCount == count) continue;
            // The list owns a reference per entry, so its textures outlive the materials when
            // Clear destroys those.
            texture->AddRef();
            m_mapTextures[m_mapTextureCount++] = texture;
        }
    }
    return true;
}

bool FlverModelData::Build(const FlverFileView& view, FlverResourceFactory* factory) {
    const FLVER2_HEADER_ST& header = view.Header();
    if (!BuildBones(view) || !BuildMatrices(view) || !BuildMeshes(view) || !BuildDummies(view)) return false;
    if (!m_indexBuffers.Build(view, factory, m_keepCpuCopies)) return false;
    if (!m_vertexBuffers.Build(view, factory, m_keepCpuCopies)) return false;
    if (!m_declarations.Build(view, factory)) return false;
    if (!BuildInverseBind()) return false;
    m_renderState52 = header.renderState52 != 0;
    m_renderState53 = static_cast<zk_int32>(header.renderState53);
    zk_uint32 highest = 0;
    for (zk_uint32 i = 0; i < m_indexBuffers.GetFaceSetCount(); ++i) {
        const zk_uint32 flags = m_indexBuffers.GetFaceSet(i).flags;
        const zk_uint32 level = (flags >> 24) & 0xF;
        if (level > highest) highest = level;
        if ((flags & 0x80000000u) != 0) m_flaggedLevelMask |= 1u << level;
    }
    // Levels run from 0 to the highest seen: levels 0 and 2 give 3, and a model without face sets
    // gives 1.
    m_levelCount = highest + 1;
    m_boundsMin = {header.boundsMin[0], header.boundsMin[1], header.boundsMin[2], 1.0f};
    m_boundsMax = {header.boundsMax[0], header.boundsMax[1], header.boundsMax[2], 1.0f};
    if (!BuildCombined(factory)) return false;
    if (!BuildMaterials(view, factory)) return false;
    if (!BuildMapTextures()) return false;
    MdlSkeleton* skeleton = new (m_allocator) MdlSkeleton(m_allocator);
    if (skeleton == nullptr) return false;
    // Held before it is filled, so a refused bone list leaves the skeleton where Clear can drop
    // it.
    ZKUT::HoldRef(m_skeleton, skeleton);
    // A model without bones keeps an empty skeleton; a bone list the skeleton refuses (links that
    // leave the list or loop) fails the load.
    if (m_bones.boneCount != 0 && !m_skeleton->BuildFromModel(m_bones, m_localMatrices)) return false;
    m_dataOffset = header.dataOffset;
    m_dataSize = header.dataSize;
    m_count44 = header.count44;
    m_count40 = header.count40;
    for (zk_uint32 i = 0; i < m_vertexBuffers.GetCount(); ++i) {
        const MdlVtxBufEntry& e = m_vertexBuffers.Get(i);
        // A shared entry names its source's buffer, whose bytes are counted once, at the source.
        if ((e.flags & kFlverBufferShared) == 0 && e.vertexBuffer != nullptr) m_graphicsBytes += view.VertexBuffer(i).dataSize;
    }
    for (zk_uint32 c = 0; c < m_indexBuffers.GetChunkCount(); ++c) m_graphicsBytes += m_indexBuffers.GetChunk(c).byteSize;
    return true;
}

// Adds the object's own size to the bytes the build steps tallied in m_mainBytes; CPU copies of
// buffers are not in that tally.
zk_uint32 FlverModelData::GetMainMemorySize() const { return static_cast<zk_uint32>(sizeof(*this)) + m_mainBytes; }

zk_uint32 FlverModelData::GetGraphicsMemorySize() const { return m_graphicsBytes; }

}  // namespace Flver

bool Flver::IsGroupValueOne(zk_uint16 valueCount, const zk_uint16* values, zk_uint32 index) {
    // An empty list lets every index through; otherwise only a stored 1 does. For {0, 1}, index 1
    // is true, index 0 is false and index 2, past the end, is false.
    if (valueCount == 0) return true;
    if (values == nullptr || index >= valueCount) return false;
    return values[index] == 1;
}
