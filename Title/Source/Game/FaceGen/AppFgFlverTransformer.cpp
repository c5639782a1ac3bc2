/*
 * Carries finished face generation results into a part's Direct3D 9 buffers and texture. Update
 * starts the jobs once the resources have loaded, then follows their states: computed geometry
 * goes through the vertex map into the morph target and from there into the second copy, and a
 * finished texture is copied in a frame without geometry work. Two bit vectors record which meshes
 * are through, so a failed lock is retried later without repeating the others. The jobs go back to
 * the manager through ReleaseJobs; the bit vectors belong to this object.
 */
#include "Title/Source/Game/FaceGen/AppFgFlverTransformer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "Framework/Source/Draw/Context/FlverVertexDeclarationCache.h"
#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/Source/Game/FaceGen/AppFgFlver.h"
#include "Title/Source/Game/FaceGen/AppFgResource.h"
#include "Title/Source/Game/FaceGen/FaceGenFlv2Tri.h"
#include "Title/Source/Game/FaceGen/FaceGenGeometry.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"
#include "Title/Source/Game/FaceGen/FaceGenSam.h"
#include "Title/Source/Game/FaceGen/FaceGenTexture.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace AppFgFlverTransformerDetail {

// Bytes a member takes in the vertex: three 16-bit values, three floats, or four packed bytes for
// a normal or a colour.
constexpr zk_uint32 kShortPositionSize = 6;
constexpr zk_uint32 kFloatPositionSize = 12;
constexpr zk_uint32 kPackedSize = 4;
constexpr zk_uint32 kFourthSelection = 3;

bool IsLoaded(const AppFgResource* resource) {
    const AppFgResourceObject* object = resource != nullptr ? resource->GetResourceObject() : nullptr;
    return object != nullptr && object->IsLoaded();
}

const FaceGenSam* ModelSetOf(const AppFgResource* resource) {
    const AppFgResourceObject* object = resource != nullptr ? resource->GetResourceObject() : nullptr;
    return object != nullptr ? object->GetFaceModelSet() : nullptr;
}

bool HasSecondUv(const Flver::MdlVtxDecl2& layouts, zk_uint32 layoutIndex) {
    if (layoutIndex >= layouts.GetLayoutCount()) return false;
    const Flver::MdlLayoutEntry& layout = layouts.GetLayout(layoutIndex);
    for (zk_uint32 m = 0; m < layout.memberCount && layout.members != nullptr; ++m) {
        // Semantic indices count from 0, so index 1 is the second coordinate set.
        if (layout.members[m].semantic == AppFgFlverTransformer::kSemanticTexCoord && layout.members[m].index == 1)
            return true;
    }
    return false;
}

// The sum is made in 64 bits so that a large offset cannot wrap around and pass. In a 32-byte
// vertex, 12 bytes at offset 20 just fit, and at offset 24 they do not.
bool Fits(zk_uint32 offset, zk_uint32 size, zk_uint32 vertexSize) { return zk_uint64{offset} + size <= vertexSize; }

// Bit i lies in word i / 32 at position i % 32, so mesh 37 is bit 5 of word 1. A missing vector or
// an index past count reads as clear; SetBit has no such check and needs an index below the mesh
// count.
bool TestBit(const zk_uint32* bits, zk_uint32 count, zk_uint32 i) {
    return bits != nullptr && i < count && (bits[i / 32] & (1u << (i % 32))) != 0;
}

void SetBit(zk_uint32* bits, zk_uint32 i) { bits[i / 32] |= 1u << (i % 32); }

void StoreFloat(zk_uint8* p, float value) {
    zk_uint32 word;
    // Copying the bytes gives the float's bit pattern without a pointer cast that would break the
    // aliasing rules.
    std::memcpy(&word, &value, sizeof(word));
    ZKUT::StoreLittleEndian32(p, word);
}

// The buffer's rows of level 0 as its own description gives them.
zk_uint32 LevelRows(IDirect3DTexture9* texture) {
    D3DSURFACE_DESC desc{};
    // With 0 rows CopyTextureLevel copies nothing, so a failed description cannot lead to a read
    // or write past a level.
    if (texture->GetLevelDesc(0, &desc) < 0) return 0;
    // The format goes along with the height because a block-compressed format keeps four pixel
    // lines in one row: a DXT level 256 lines high has 64 rows.
    return ZKGR::GetLevelRowCount(ZKGR::D3DToTextureFormat(desc.Format), desc.Height, 0);
}

}  // namespace AppFgFlverTransformerDetail

AppFgFlverTransformer::AppFgFlverTransformer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

AppFgFlverTransformer::~AppFgFlverTransformer() {
    ReleaseJobs();
    FreeMeshBits();
}

bool AppFgFlverTransformer::Bind(AppFgResource* faceGen, AppFgResource* faceModelSet, AppFgResource* tattoo,
                                 FaceGenParameter* parameters, AppFgFlver* part, bool head) {
    if (faceGen == nullptr || parameters == nullptr || part == nullptr) return false;
    // Only the binding changes here. Jobs, the started flag and the mesh bits stay, so a
    // transformer that has started needs ReleaseJobs before it is bound to another part; otherwise
    // StartJobs returns at once and the old jobs are applied to the new part.
    m_faceGen = faceGen;
    m_faceModelSet = faceModelSet;
    m_tattoo = tattoo;
    m_parameters = parameters;
    m_part = part;
    m_head = head;
    return true;
}

bool AppFgFlverTransformer::IsDone() const {
    if (!m_started) return false;
    // A computed or baked job still counts as unfinished: the state returns to idle only after its
    // result has been applied. A part that started without any job is done at once.
    const FaceGenGeometry* geometry = m_geometryJob;
    if (geometry != nullptr && (geometry->IsRequested() || geometry->GetState() != FaceGenGeometry::kIdle))
        return false;
    const FaceGenTexture* texture = m_textureJob;
    if (texture != nullptr && (texture->IsRequested() || texture->GetState() != FaceGenTexture::kStateIdle))
        return false;
    return true;
}

void AppFgFlverTransformer::ReleaseJobs() {
    FaceGenManager* manager = FaceGenManager::GetInstance();
    // When there is no manager the pointers are just dropped.
    if (manager != nullptr) {
        if (m_geometryJob != nullptr) manager->ReleaseGeometryJob(m_geometryJob);
        if (m_textureJob != nullptr) manager->ReleaseTextureJob(m_textureJob);
    }
    m_geometryJob = nullptr;
    m_textureJob = nullptr;
    // With the flag clear, the next Update may create new jobs.
    m_started = false;
    // What was being applied belonged to the jobs just let go.
    m_applying = false;
    m_textureCopyPending = false;
}

bool AppFgFlverTransformer::IsPositionWritten(zk_uint32 mesh) const {
    return AppFgFlverTransformerDetail::TestBit(m_positionBits, m_meshCount, mesh);
}

bool AppFgFlverTransformer::IsCopyDone(zk_uint32 mesh) const {
    return AppFgFlverTransformerDetail::TestBit(m_copyBits, m_meshCount, mesh);
}

const Flver::FlverModelData* AppFgFlverTransformer::GetModel() const {
    AppFlverModelData* data = m_part != nullptr ? m_part->GetModelData() : nullptr;
    return data != nullptr ? data->GetFlver(0) : nullptr;
}

const FaceGenFlv2Tri* AppFgFlverTransformer::GetVertexMap() const {
    const AppFgResourceObject* object = m_faceGen != nullptr ? m_faceGen->GetResourceObject() : nullptr;
    return object != nullptr ? object->GetVertexMap() : nullptr;
}

void AppFgFlverTransformer::StartJobs() {
    using namespace AppFgFlverTransformerDetail;
    // The early returns below leave m_started clear, so Update tries again each frame until
    // everything needed has loaded.
    if (m_started) return;
    if (m_part == nullptr || !m_part->IsReady() || !IsLoaded(m_faceGen)) return;
    // A null face model set or tattoo means there is none to wait for; a bound one holds back both
    // jobs until it has loaded.
    if ((m_faceModelSet != nullptr && !IsLoaded(m_faceModelSet)) || (m_tattoo != nullptr && !IsLoaded(m_tattoo)))
        return;
    FaceGenManager* manager = FaceGenManager::GetInstance();
    const FaceGenSam* partSet = ModelSetOf(m_faceGen);
    // Without at least one entry of each kind no geometry job is made, and the part keeps the
    // vertices it has.
    if (manager != nullptr && partSet != nullptr && partSet->GetTriCount() >= 1 && partSet->GetEgmCount() >= 1)
        m_geometryJob = manager->CreateGeometryJob(m_parameters, partSet, 0, 0);
    const FaceGenSam* faceWide = ModelSetOf(m_faceModelSet);
    if (manager != nullptr && faceWide != nullptr) {
        ZKTX::ZKWString base(m_allocator);
        AppFgFlver::MakeBaseName(m_part->GetName(), base);
        ZKTX::ZKWString name(m_allocator);
        // The base name has lost its "_L", so the detail mark is added again after "_d", and the
        // selection counts from 0 while the names count from 1. Part FG_A_L in low detail with
        // selection 0 looks for FG_A_1_d_L.bmp.
        name.format(u"%s_%d_d%s.bmp", base.c_str(), m_parameters->GetAppliedSelection(kFourthSelection) + 1,
                    m_part->IsLowDetail() ? u"_L" : u"");
        const FaceGenSamMeanImage* mean = partSet != nullptr ? partSet->FindMeanImage(name.c_str()) : nullptr;
        // The job needs a texture to receive the result, face-wide EGT data and the mean image. If
        // one is missing, the geometry still runs and the texture is left alone.
        if (m_part->GetTexture() != nullptr && faceWide->GetEgtCount() >= 1 && mean != nullptr) {
            FaceGenTextureSetup setup;
            setup.parameters = m_parameters;
            setup.meanImage = mean;
            setup.modelSet = faceWide;
            setup.width = m_part->GetTextureWidth();
            setup.height = m_part->GetTextureHeight();
            m_textureJob = manager->CreateTextureJob(setup);
        }
    }
    // Set even when no job was created, so the lookups above are not repeated every frame.
    m_started = true;
}

void AppFgFlverTransformer::Update(zk_float32 /*frameTime*/) {
    StartJobs();
    if (!m_started || m_part == nullptr || !m_part->IsReady()) return;
    bool applied = false;
    // ApplyGeometry moves the state on from computed in its first call, so m_applying is what
    // leads back here in the following frames.
    if (m_geometryJob != nullptr && (m_geometryJob->GetState() == FaceGenGeometry::kComputed || m_applying)) {
        ApplyGeometry();
        applied = true;
    }
    if (m_textureJob == nullptr) return;
    // Runs once per frame while the job is baked, also in frames that wrote vertices.
    if (m_textureJob->GetState() == FaceGenTexture::kStateBaked) m_textureJob->DecreaseCountdown();
    // The texture waits for a frame without vertex writes.
    if (!applied && (m_textureJob->GetState() == FaceGenTexture::kStateFinished || m_textureCopyPending))
        CopyTexture();
}

bool AppFgFlverTransformer::ResetMeshBits(zk_uint32 meshes) {
    // The old block goes first, so after a failed allocation the mesh count is 0 and both bit
    // queries answer false.
    FreeMeshBits();
    // A model without meshes needs no block; ApplyGeometry then finds nothing to do and finishes
    // in the same call.
    if (meshes == 0) return true;
    // Rounded up to whole words: 33 meshes need 2 words per vector, so the block has 4, the first
    // 2 for positions and the last 2 for copies.
    const zk_size_t words = (static_cast<zk_size_t>(meshes) + 31) / 32;
    auto* block = static_cast<zk_uint32*>(m_allocator->Allocate(2 * words * sizeof(zk_uint32)));
    if (block == nullptr) return false;
    std::memset(block, 0, 2 * words * sizeof(zk_uint32));
    m_positionBits = block;
    m_copyBits = block + words;
    m_meshCount = meshes;
    return true;
}

void AppFgFlverTransformer::FreeMeshBits() {
    // m_copyBits points into the same block and must not be freed on its own.
    if (m_positionBits != nullptr) m_allocator->Free(m_positionBits);
    m_positionBits = nullptr;
    m_copyBits = nullptr;
    m_meshCount = 0;
}

// A mesh takes at most one step per call, and the job goes idle only in a call that finds every
// bit set. With no failed lock that makes three calls: positions, second copies, finish.
bool AppFgFlverTransformer::ApplyGeometry() {
    using namespace AppFgFlverTransformerDetail;
    const Flver::FlverModelData* model = GetModel();
    if (!m_applying) {
        // Without room for the bits the job stays computed and the next frame tries again.
        if (!ResetMeshBits(model != nullptr ? model->GetMeshes().count : 0)) return false;
        m_geometryJob->SetState(FaceGenGeometry::kBeingApplied);
        m_applying = true;
    }
    bool done = true;
    for (zk_uint32 i = 0; i < m_meshCount; ++i) {
        if (IsPositionWritten(i) && IsCopyDone(i)) continue;
        done = false;
        MeshLayout layout;
        if (model == nullptr || !FindMeshLayout(*model, GetVertexMap(), i, m_head, layout)) {
            // A mesh that cannot take the morph is marked as through in both vectors; with its
            // bits clear the job would never become idle and the texture would wait forever.
            SetBit(m_positionBits, i);
            SetBit(m_copyBits, i);
        } else if (!IsPositionWritten(i)) {
            // Positions come before the second copy because that copy takes its bytes from the
            // morph target. A failed lock leaves the bit clear, and the mesh is tried again in the
            // next call.
            if (WritePositions(layout)) SetBit(m_positionBits, i);
        } else if (FillSecondCopy(layout)) {
            SetBit(m_copyBits, i);
        }
    }
    if (!done) return false;
    m_geometryJob->SetState(FaceGenGeometry::kIdle);
    m_applying = false;
    return true;
}

// True means the mesh needs no further try, whether or not anything was written. Only a failed
// lock gives false.
bool AppFgFlverTransformer::WritePositions(const MeshLayout& layout) {
    const float* positions = m_geometryJob->GetPositions();
    const zk_uint8* normals = m_geometryJob->GetPackedNormals();
    const FaceGenFlv2Tri* map = GetVertexMap();
    if (positions == nullptr || normals == nullptr || map == nullptr) return true;
    ZKGR::ZKVertexBuffer* target = m_part->GetMorphTarget(layout.mesh, 0);
    // A mesh whose copy could not be made draws the shared buffer unmorphed: nothing to write.
    if (target == nullptr || target->GetNative() == nullptr) return true;
    void* locked = nullptr;
    // Offset and size 0 lock the whole buffer. No discard flag is given, because skipped vertices
    // and the members not written must keep their contents.
    if (target->GetNative()->Lock(0, 0, &locked, 0) < 0 || locked == nullptr) return false;
    const zk_uint64 size = target->GetByteSize();
    // The model's own buffer may hold other meshes before this one; a copy starts at its vertex 0.
    const Flver::FlverModelData* model = GetModel();
    const bool shared = model != nullptr && layout.buffer < model->GetVertexBuffers().GetCount() &&
                        model->GetVertexBuffers().Get(layout.buffer).vertexBuffer == target;
    // For a mesh with 100 vertices before it and 32 bytes per vertex, writing starts at byte 3200
    // of the shared buffer and at byte 0 of a copy.
    const zk_uint64 start = shared ? zk_uint64{layout.firstVertex} * layout.vertexSize : 0;
    // The check also keeps the unsigned difference size - start from wrapping.
    if (start < size) {
        WriteMeshVertices(static_cast<zk_uint8*>(locked) + start, static_cast<zk_size_t>(size - start), layout, *map,
                          positions, normals, m_geometryJob->GetVertexCount());
    }
    target->GetNative()->Unlock();
    return true;
}

bool AppFgFlverTransformer::FillSecondCopy(const MeshLayout& layout) {
    ZKGR::ZKVertexBuffer* morph = m_part->GetMorphTarget(layout.mesh, 0);
    ZKGR::ZKVertexBuffer* second = m_part->GetSecondTarget(layout.mesh);
    // A part without a second copy has nothing to fill, so the mesh counts as done.
    if (morph == nullptr || second == nullptr || morph->GetNative() == nullptr || second->GetNative() == nullptr)
        return true;
    const zk_uint32 size = morph->GetByteSize();
    // Equal sizes keep the copy inside both buffers. A mismatch would be the same in the next
    // frame, so it ends the step instead of asking for another try.
    if (size == 0 || size != second->GetByteSize()) return true;
    void* to = nullptr;
    if (second->GetNative()->Lock(0, 0, &to, 0) < 0 || to == nullptr) return false;
    void* from = nullptr;
    if (morph->GetNative()->Lock(0, 0, &from, D3DLOCK_READONLY) < 0 || from == nullptr) {
        // The second buffer is already locked here and has to be let go before the retry locks it
        // again.
        second->GetNative()->Unlock();
        return false;
    }
    std::memcpy(to, from, size);
    // This must follow the copy, which would overwrite it. Only the second buffer is marked: with
    // a second coordinate set, WriteMeshVertices skips vertices of alpha 0xFF, and marking the
    // morph target would stop later morphs.
    SetSecondCopyAlpha(static_cast<zk_uint8*>(to), size, layout);
    morph->GetNative()->Unlock();
    second->GetNative()->Unlock();
    return true;
}

bool AppFgFlverTransformer::CopyTexture() {
    // The state leaves finished at the first try, so after a failed lock only m_textureCopyPending
    // brings Update back here.
    m_textureJob->SetState(FaceGenTexture::kStateCopying);
    m_textureCopyPending = true;
    if (CopyTextureLevel(m_textureJob->GetCompressedTexture(), m_part->GetTexture()) == CopyResult::kLockFailed)
        return false;
    m_textureCopyPending = false;
    m_textureJob->SetState(FaceGenTexture::kStateIdle);
    return true;
}

// ---- The morph over explicit data ---------------------------------------------------------

bool AppFgFlverTransformer::ReadLayoutMembers(const FlverLayoutMember* members, zk_uint32 count,
                                              zk_uint32 vertexSize, MeshLayout& layout) {
    using namespace AppFgFlverTransformerDetail;
    bool position = false;
    bool normal = false;
    bool colour = false;
    for (zk_uint32 m = 0; m < count && members != nullptr; ++m) {
        const FlverLayoutMember& member = members[m];
        // This test stands before the index filter below, which drops every member of an index
        // other than 0.
        if (member.semantic == kSemanticTexCoord && member.index == 1) layout.secondUv = true;
        if (member.index != 0) continue;
        // Only the low 16 bits are taken as the offset: 0x00010010 gives 16.
        const zk_uint32 offset = member.offset & 0xFFFFu;
        if (member.semantic == kSemanticPosition && !position) {
            position = true;
            layout.positionOffset = offset;
            layout.positionType = member.type;
        } else if (member.semantic == kSemanticNormal && !normal) {
            normal = true;
            layout.normalOffset = offset;
            layout.normalType = member.type;
        } else if (member.semantic == kSemanticColour && !colour) {
            colour = true;
            layout.colourOffset = offset;
            layout.colourType = member.type;
        }
    }
    if (!position || !normal || !colour) return false;
    // The layout comes from the model file: a member reaching past the vertex would write into
    // the next vertex, or past the buffer.
    const zk_uint32 positionSize = layout.positionType == kTypeShortPosition ? kShortPositionSize : kFloatPositionSize;
    // Any position type but the short one is measured as three floats, which is also how
    // WriteMeshVertices stores it. The four colour bytes include the alpha at offset + 3, so later
    // reads and writes of it stay inside the vertex.
    return Fits(layout.positionOffset, positionSize, vertexSize) &&
           Fits(layout.normalOffset, kPackedSize, vertexSize) && Fits(layout.colourOffset, kPackedSize, vertexSize);
}

bool AppFgFlverTransformer::FindMeshLayout(const Flver::FlverModelData& model, const FaceGenFlv2Tri* map,
                                           zk_uint32 mesh, bool head, MeshLayout& layout) {
    const Flver::MdlPrim2& meshes = model.GetMeshes();
    if (mesh >= meshes.count) return false;
    const Flver::MdlPrim2Entry& entry = meshes.entries[mesh];
    if (entry.vertexBufferCount == 0 || entry.vertexBufferIndices == nullptr) return false;
    const Flver::MdlVtxBuf2& buffers = model.GetVertexBuffers();
    // The morph uses the mesh's first buffer only; position, normal and colour must all be found
    // in its layout.
    const zk_uint32 b = entry.vertexBufferIndices[0];
    if (b >= buffers.GetCount()) return false;
    const Flver::MdlVtxBufEntry& buffer = buffers.Get(b);
    // Map entries are addressed by the vertex's number in this buffer, so a map with another
    // vertex count cannot belong to it.
    if (map == nullptr || mesh >= map->GetMeshCount() || map->GetMeshVertexCount(mesh) != buffer.vertexCount)
        return false;
    const Flver::MdlVtxDecl2& layouts = model.GetDeclarations();
    if (buffer.layoutIndex >= layouts.GetLayoutCount()) return false;
    const Flver::MdlLayoutEntry& members = layouts.GetLayout(buffer.layoutIndex);
    // Collected in a local, so the caller's layout stays untouched when a check fails.
    MeshLayout found;
    if (!ReadLayoutMembers(members.members, members.memberCount, buffer.vertexSize, found)) return false;
    // The flag speaks for the model, not just for this mesh: a second coordinate set in a buffer
    // of another mesh found here sets it too.
    for (zk_uint32 k = 1; k < buffers.GetCount() && !found.secondUv; ++k) {
        found.secondUv = AppFgFlverTransformerDetail::HasSecondUv(layouts, buffers.Get(k).layoutIndex);
    }
    found.head = head;
    found.mesh = mesh;
    found.buffer = b;
    found.vertexSize = buffer.vertexSize;
    found.vertexCount = buffer.vertexCount;
    found.firstVertex = buffer.firstVertex;
    layout = found;
    return true;
}

zk_int16 AppFgFlverTransformer::ToShortPosition(float value) {
    // 1.5 becomes 12288. 4.0 would be 32768, one too many, and is held at 32767, while -4.0 gives
    // exactly -32768.
    const double scaled = static_cast<double>(value) * kShortPositionScale;
    // NaN fails both comparisons below and would reach the cast, which is undefined for a value
    // that does not fit the integer type.
    if (std::isnan(scaled)) return 0;
    if (scaled >= 32767.0) return 32767;
    if (scaled <= -32768.0) return -32768;
    return static_cast<zk_int16>(scaled);
}

void AppFgFlverTransformer::WriteMeshVertices(zk_uint8* bytes, zk_size_t size, const MeshLayout& layout,
                                              const FaceGenFlv2Tri& map, const float* positions,
                                              const zk_uint8* normals, zk_uint32 sourceCount) {
    using namespace AppFgFlverTransformerDetail;
    if (bytes == nullptr || positions == nullptr || layout.vertexSize == 0) return;
    // Whole vertices only: 100 bytes have room for 3 vertices of 32 bytes, and the last 4 bytes
    // are left alone.
    const zk_uint64 room = size / layout.vertexSize;
    const zk_uint32 count = static_cast<zk_uint32>(std::min<zk_uint64>(layout.vertexCount, room));
    for (zk_uint32 v = 0; v < count; ++v) {
        const zk_uint16 t = map.GetIndex(layout.mesh, v);
        // The map comes from the face binder: an entry naming no vertex of the job keeps the vertex.
        if (t == FaceGenFlv2Tri::kNoVertex || t >= sourceCount) continue;
        zk_uint8* vertex = bytes + static_cast<zk_size_t>(v) * layout.vertexSize;
        // The alpha is the fourth colour byte. Nothing in this function changes it, so a repeated
        // morph skips the same vertices.
        if (layout.secondUv && vertex[layout.colourOffset + 3] == 0xFF) continue;
        const float* p = positions + 3 * static_cast<zk_size_t>(t);
        zk_uint8* out = vertex + layout.positionOffset;
        for (zk_uint32 k = 0; k < 3; ++k) {
            if (layout.positionType == kTypeShortPosition) {
                // The cast to unsigned keeps the bit pattern: -1.0 scales to -8192 and is stored
                // as 0xE000.
                ZKUT::StoreLittleEndian16(out + 2 * k, static_cast<zk_uint16>(ToShortPosition(p[k])));
            } else {
                StoreFloat(out + 4 * k, p[k]);
            }
        }
        // Parts other than the head take new positions but keep the normals already in the buffer.
        if (layout.head && normals != nullptr)
            std::memcpy(vertex + layout.normalOffset, normals + kPackedSize * static_cast<zk_size_t>(t), kPackedSize);
    }
}

void AppFgFlverTransformer::SetSecondCopyAlpha(zk_uint8* bytes, zk_size_t size, const MeshLayout& layout) {
    if (bytes == nullptr || layout.vertexSize == 0) return;
    const zk_uint64 room = size / layout.vertexSize;
    const zk_uint32 count = static_cast<zk_uint32>(std::min<zk_uint64>(layout.vertexCount, room));
    // Relies on a layout that ReadLayoutMembers accepted, as the alpha offset is not checked again
    // here.
    for (zk_uint32 v = 0; v < count; ++v) bytes[static_cast<zk_size_t>(v) * layout.vertexSize + layout.colourOffset + 3] = 0xFF;
}

AppFgFlverTransformer::CopyResult AppFgFlverTransformer::CopyTextureLevel(const Texture2D* compressed,
                                                                          Texture2D* generated) {
    using AppFgFlverTransformerDetail::LevelRows;
    const ZKGR::ZKTexture2D* from = compressed != nullptr ? compressed->GetTexture2D() : nullptr;
    const ZKGR::ZKTexture2D* to = generated != nullptr ? generated->GetTexture2D() : nullptr;
    IDirect3DTexture9* source = from != nullptr ? from->GetNativeTexture() : nullptr;
    IDirect3DTexture9* target = to != nullptr ? to->GetNativeTexture() : nullptr;
    // A missing texture is not reported as a failed lock, since the caller would then repeat the
    // copy every frame without end.
    if (source == nullptr || target == nullptr) return CopyResult::kNothingToCopy;
    D3DLOCKED_RECT out{};
    if (target->LockRect(0, &out, nullptr, 0) < 0 || out.pBits == nullptr) return CopyResult::kLockFailed;
    D3DLOCKED_RECT in{};
    if (source->LockRect(0, &in, nullptr, D3DLOCK_READONLY) < 0 || in.pBits == nullptr) {
        // The target was locked first and is released here, so that the next try can lock it
        // again.
        target->UnlockRect(0);
        return CopyResult::kLockFailed;
    }
    // As much as the generated level holds, and never more than the compressed one has.
    const zk_uint32 rows = std::min(LevelRows(target), LevelRows(source));
    // A pitch of zero or less is left out, because a negative one would turn into a huge size in
    // the casts below.
    if (out.Pitch > 0 && in.Pitch > 0) {
        // The two pitches can differ, so rows are copied one by one and each side advances by its
        // own pitch. With pitches 512 and 640, each row copies 512 bytes.
        const zk_size_t row = static_cast<zk_size_t>(std::min(out.Pitch, in.Pitch));
        for (zk_uint32 r = 0; r < rows; ++r) {
            std::memcpy(static_cast<zk_uint8*>(out.pBits) + static_cast<zk_size_t>(r) * out.Pitch,
                        static_cast<const zk_uint8*>(in.pBits) + static_cast<zk_size_t>(r) * in.Pitch, row);
        }
    }
    source->UnlockRect(0);
    target->UnlockRect(0);
    return CopyResult::kCopied;
}
