/*
 * Replaces a model's vertex stream with vertices taken from a cloth simulation. Setup creates the
 * cloth and, unless the cloth data deforms bones, allocates a ring of vertex buffers per driven
 * mesh and installs this object as the model's stream patch. For a step, PrepareStep passes the
 * model's transform and pose to the cloth, and FinishStep writes the resulting pose back and fills
 * the next buffer of the ring. Apply then binds the buffer filled last when the mesh is drawn.
 * Shutdown undoes all this and also serves as the clean-up for a Setup that fails halfway.
 */
#include "Title/Source/Graphics/AppModel/ClothModelCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Framework/Source/Draw/Context/FlverVertexDeclarationCache.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Cloth/PXCloth.h"
#include "Title/Source/Physics/Cloth/PXClothModelMappingData.h"
#include "Title/Source/Physics/Cloth/PXClothServices.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace ClothModelCtrlDetail {

constexpr zk_uint32 kSemanticPosition = 0;
constexpr zk_uint32 kSemanticNormal = 3;
// Map entry of a mesh vertex that no simulated vertex moves; WriteBuffer passes over it.
constexpr zk_uint16 kNotDriven = 0xFFFF;

// Bytes a vertex member takes, used by FindMembers to check that it fits in the stride. Unknown
// formats give 0, which would pass that check, so FindMembers filters formats first.
zk_uint32 FormatSize(zk_uint32 format) {
    switch (format) {
        case ClothModelCtrl::kFormatFloat3: return 12;
        case ClothModelCtrl::kFormatFloat4: return 16;
        case ClothModelCtrl::kFormatByte4: return 4;
        default: return 0;
    }
}

// x × 127 + 127 truncated toward zero; values outside the byte (and NaN) are held at its ends
// instead of being converted out of range.
zk_uint8 PackUnit(zk_float32 value) {
    // Maps -1 to 0, 0 to 127 and 1 to 254; 0.5 gives 190.5 and is stored as 190.
    const zk_float32 scaled = value * 127.0f + 127.0f;
    // Written as a negation because each comparison with NaN is false: NaN lands here and not in
    // the cast, where the conversion would be undefined.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<zk_uint8>(scaled);
}

Vector4 FromKit(const hkVector4& v) { return Vector4{v.x, v.y, v.z, v.w}; }

// Treats the point as a row vector with w = 1, so the translation comes from row 3 and the
// incoming p.w is ignored.
Vector4 TransformPoint(const Vector4& p, const Matrix44& m) {
    Vector4 r;
    r.x = p.x * m.row[0].x + p.y * m.row[1].x + p.z * m.row[2].x + m.row[3].x;
    r.y = p.x * m.row[0].y + p.y * m.row[1].y + p.z * m.row[2].y + m.row[3].y;
    r.z = p.x * m.row[0].z + p.y * m.row[1].z + p.z * m.row[2].z + m.row[3].z;
    r.w = p.x * m.row[0].w + p.y * m.row[1].w + p.z * m.row[2].w + m.row[3].w;
    // An affine matrix gives w = 1 and the division changes nothing; the test avoids dividing by
    // zero for other matrices.
    if (r.w != 0.0f) {
        r.x /= r.w;
        r.y /= r.w;
        r.z /= r.w;
    }
    r.w = 1.0f;
    return r;
}

// Uses the upper 3x3 part alone, so translation does not affect directions. The result is not
// normalized: a scale in the matrix shows in its length.
Vector4 Rotate(const Vector4& v, const Matrix44& m) {
    Vector4 r;
    r.x = v.x * m.row[0].x + v.y * m.row[1].x + v.z * m.row[2].x;
    r.y = v.x * m.row[0].y + v.y * m.row[1].y + v.z * m.row[2].y;
    r.z = v.x * m.row[0].z + v.y * m.row[1].z + v.z * m.row[2].z;
    r.w = 0.0f;
    return r;
}

void WriteFloats(zk_uint8* at, const Vector4& v, zk_uint32 format) {
    const zk_float32 values[4] = {v.x, v.y, v.z, v.w};
    // The fourth float is written for the four-float format only. It is 1 for positions from
    // TransformPoint and 0 for normals from Rotate.
    std::memcpy(at, values, format == ClothModelCtrl::kFormatFloat4 ? 16 : 12);
}

// Fills three of the four bytes; WriteBuffer sets the fourth itself.
void WritePacked(zk_uint8* at, const Vector4& v) {
    at[0] = PackUnit(v.x);
    at[1] = PackUnit(v.y);
    at[2] = PackUnit(v.z);
}

}  // namespace ClothModelCtrlDetail

// Holds the buffers of one mesh for the draw system's deferred release, so that a command list
// still being replayed can read them; the last reference drops them.
class ClothModelCtrl::BufferRelease : public GraphicsObject {
public:
    // Takes over the references held by the mesh table without adding its own, so the caller must
    // not Unref these buffers afterwards. Null slots are allowed.
    BufferRelease(ZKKR::ZKAllocator* heap, ZKGR::ZKVertexBuffer* const (&buffers)[kBufferCount]) : GraphicsObject(heap) {
        for (zk_uint32 i = 0; i < kBufferCount; ++i) m_buffers[i] = buffers[i];
    }
    ~BufferRelease() override {
        for (ZKGR::ZKVertexBuffer* buffer : m_buffers)
            if (buffer != nullptr) buffer->Unref();
    }

private:
    ZKGR::ZKVertexBuffer* m_buffers[kBufferCount];
};

ClothModelCtrl::ClothModelCtrl(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

ClothModelCtrl::~ClothModelCtrl() { Shutdown(); }

// Picks the cloth world's list from two flag bits: both give 39, bit 4 alone 37, bit 3 alone 38.
// With neither, -1 tells UpdateRegistration to leave the cloth out of the world.
zk_int32 ClothModelCtrl::GetClothWorldKind(zk_uint8 flags) {
    if ((flags & kListBit4) != 0) return (flags & kListBit3) != 0 ? 39 : 37;
    return (flags & kListBit3) != 0 ? 38 : -1;
}

bool ClothModelCtrl::Setup(AppFlverModelCtrl* model, HavokClothData* data, PXClothModelMappingData* mapping,
                           zk_uint32 maskLow, zk_uint32 maskHigh) {
    // An earlier setup is torn down before the arguments are checked, so a call refused for a null
    // argument still ends the previous one.
    if (m_model != nullptr || m_cloth != nullptr || m_data != nullptr || m_mapping != nullptr) Shutdown();
    if (model == nullptr || data == nullptr || mapping == nullptr || model->GetModelData() == nullptr) return false;
    const Flver::FlverModelData* flver = model->GetModelData()->GetFlver(0);
    PXClothServices* services = GetClothServices();
    if (flver == nullptr || services == nullptr || m_allocator == nullptr) return false;

    m_model = model;
    // These references last until Shutdown drops them, which keeps the cloth data and mapping in
    // place while the cloth and WriteVertices use them.
    ZKUT::HoldRef(m_data, data);
    ZKUT::HoldRef(m_mapping, mapping);
    m_services = services;

    // A cloth that cannot be made or created leaves the control released, so that later steps
    // find nothing to drive.
    m_cloth = new (m_allocator) PXCloth(m_allocator);
    if (m_cloth == nullptr || !m_cloth->Create(services->system, data, mapping, flver->GetSkeleton(),
                                               model->GetWorldMatrix(), maskLow, maskHigh)) {
        Shutdown();
        return false;
    }
    if (services->world != nullptr) services->world->AddEntity(m_cloth);

    m_boneDriven = data->HasBoneDeformOperator();
    // A cloth that deforms bones reaches the mesh through the pose written in FinishStep, so it
    // needs neither buffers nor a stream patch.
    if (!m_boneDriven) {
        CreateBuffers();
        // Shutdown compares the slot with this same base-class pointer and clears it only on a
        // match, so a patch put there by someone else is left alone.
        model->vertexStreamPatches[0] = static_cast<Flver::FlverModelVertexStreamPatch*>(this);
    }
    return true;
}

// Needs the model, mapping and cloth already set by Setup. Failure is not reported: a mesh left
// without buffers is never written, and Apply returns false for it.
void ClothModelCtrl::CreateBuffers() {
    const Flver::FlverModelData& flver = *m_model->GetModelData()->GetFlver(0);
    const Flver::MdlPrim2& meshes = flver.GetMeshes();
    if (meshes.count == 0) return;
    m_meshes = static_cast<MeshBuffers*>(m_allocator->Allocate(sizeof(MeshBuffers) * meshes.count));
    if (m_meshes == nullptr) return;
    // Zeroed entries mean null buffers and nothing written yet, which is what GetCurrentBuffer and
    // ReleaseBuffers test for.
    std::memset(static_cast<void*>(m_meshes), 0, sizeof(MeshBuffers) * meshes.count);
    // Set only once the table exists, so an index below m_meshCount is enough proof that m_meshes
    // can be read.
    m_meshCount = meshes.count;

    const Flver::MdlVtxBuf2& buffers = flver.GetVertexBuffers();
    const Flver::MdlVtxDecl2& layouts = flver.GetDeclarations();
    ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
    for (zk_uint32 i = 0; i < meshes.count; ++i) {
        PXClothMeshRecord record;
        PXClothSimulatedCloth cloth;
        if (!m_mapping->GetMeshRecord(i, record) || !GetDrivingCloth(record, cloth)) continue;
        const Flver::MdlPrim2Entry& mesh = meshes.entries[i];
        const Flver::MdlVtxBufEntry* source = nullptr;
        // Takes the mesh's first vertex buffer whose layout has a position with index 0. Its size
        // and stride become those of every buffer in the ring.
        for (zk_uint32 k = 0; k < mesh.vertexBufferCount && source == nullptr; ++k) {
            if (mesh.vertexBufferIndices[k] >= buffers.GetCount()) continue;
            const Flver::MdlVtxBufEntry& candidate = buffers.Get(mesh.vertexBufferIndices[k]);
            if (candidate.layoutIndex >= layouts.GetLayoutCount()) continue;
            const Flver::MdlLayoutEntry& layout = layouts.GetLayout(candidate.layoutIndex);
            for (zk_uint32 m = 0; m < layout.memberCount; ++m) {
                if (layout.members[m].semantic == ClothModelCtrlDetail::kSemanticPosition &&
                    layout.members[m].index == 0) {
                    source = &candidate;
                    break;
                }
            }
        }
        // A mesh none of whose buffers has a position is never written, so it needs no buffers.
        if (source == nullptr) continue;
        // Multiplied in 64 bits because the product can exceed the 32-bit byteSize: 100,000,000
        // vertices of 48 bytes make 4,800,000,000 bytes, which is refused.
        const zk_uint64 size = zk_uint64{source->vertexCount} * source->vertexSize;
        if (size == 0 || size > 0xFFFFFFFFu) continue;
        MeshBuffers& entry = m_meshes[i];
        entry.byteSize = static_cast<zk_uint32>(size);
        entry.stride = source->vertexSize;
        for (zk_uint32 slot = 0; slot < kBufferCount; ++slot) {
            auto* buffer = ZKGR::NewGfxObject<ZKGR::ZKVertexBuffer>(m_allocator, device, m_allocator);
            if (buffer == nullptr) continue;
            // This reference belongs to the mesh table. It is given back at once if Create fails,
            // and otherwise passes to a BufferRelease or is dropped in ReleaseBuffers.
            buffer->AddRef();
            if (!buffer->Create(entry.byteSize)) {
                buffer->Unref();
                continue;
            }
            entry.buffers[slot] = buffer;
        }
    }
}

void ClothModelCtrl::ReleaseBuffers() {
    for (zk_uint32 i = 0; i < m_meshCount; ++i) {
        MeshBuffers& entry = m_meshes[i];
        if (entry.buffers[0] == nullptr && entry.buffers[1] == nullptr && entry.buffers[2] == nullptr) continue;
        void* block = m_allocator->Allocate(sizeof(BufferRelease));
        if (block == nullptr) {
            // Without a holder the buffers cannot wait for the frame; dropping them now is the
            // only way not to leak them.
            for (ZKGR::ZKVertexBuffer* buffer : entry.buffers)
                if (buffer != nullptr) buffer->Unref();
            continue;
        }
        // From here the holder owns the buffer references, so the table entry is not released
        // again.
        auto* holder = new (block) BufferRelease(m_allocator, entry.buffers);
        GetDrawSystem()->DeferRelease(holder);
        // Gives up this function's own hold after the draw system has been handed the object; the
        // other order could destroy the holder before it was deferred.
        holder->Release();
    }
    // The entries are plain pointers whose references were passed on or dropped above, so the
    // memory can be freed without further work.
    if (m_meshes != nullptr) m_allocator->Free(m_meshes);
    m_meshes = nullptr;
    m_meshCount = 0;
}

// Each step tests its own state, so this can run on a half-finished Setup, or twice in a row. The
// stream patch is removed first, so the model no longer points here while the buffers go.
void ClothModelCtrl::Shutdown() {
    if (m_model != nullptr && m_model->vertexStreamPatches[0] == static_cast<Flver::FlverModelVertexStreamPatch*>(this)) {
        m_model->vertexStreamPatches[0] = nullptr;
    }
    ReleaseBuffers();
    if (m_cloth != nullptr) {
        if (m_cloth->IsValid()) {
            // The cloth leaves the world and gives up its collidables before it is released and
            // deleted. m_services has to stay set until this point; kRegistered is only ever set
            // while it is non-null.
            if ((m_flags & kRegistered) != 0 && m_services->clothWorld != nullptr) {
                m_services->clothWorld->RemoveCloth(m_cloth);
            }
            if (m_collidables != nullptr) m_cloth->RemoveCollidables(m_collidables);
            m_cloth->Release();
        }
        ZKKR::DeleteObject(m_cloth, m_allocator);
        m_cloth = nullptr;
    }
    m_collidables = nullptr;
    // Just the registration bit is cleared. The hidden, disabled and list bits outlive Shutdown
    // and apply to the next Setup.
    m_flags &= static_cast<zk_uint8>(~kRegistered);
    ZKUT::DropRef(m_data);
    ZKUT::DropRef(m_mapping);
    m_model = nullptr;
    m_services = nullptr;
    m_boneDriven = false;
}

// The flag is kept even when there is no cloth. While it is set, FinishStep writes no vertices and
// Apply declines.
void ClothModelCtrl::SetEnabled(bool enable) {
    if (m_cloth != nullptr) m_cloth->SetMode(enable ? 1 : 0);
    if (enable) {
        m_flags &= static_cast<zk_uint8>(~kSimulationDisabled);
    } else {
        m_flags |= kSimulationDisabled;
    }
}

// Unlike SetEnabled, this leaves the cloth's mode alone: PrepareStep and FinishStep still exchange
// poses with it, and just the vertex writing and the stream replacement stop.
void ClothModelCtrl::SetHidden(bool hidden) {
    if (hidden) {
        m_flags |= kHidden;
    } else {
        m_flags &= static_cast<zk_uint8>(~kHidden);
    }
}

// Only records the wanted lists; the next PrepareStep that has a cloth and a model acts on them.
// Passing false twice asks for removal from the world.
void ClothModelCtrl::RequestRegistration(bool bit3, bool bit4) {
    m_flags &= static_cast<zk_uint8>(~(kListBit3 | kListBit4));
    m_flags |= static_cast<zk_uint8>(kRenewRegistration | (bit3 ? kListBit3 : 0) | (bit4 ? kListBit4 : 0));
}

void ClothModelCtrl::UpdateRegistration() {
    PXClothWorld* world = m_services != nullptr ? m_services->clothWorld : nullptr;
    if (m_cloth == nullptr || world == nullptr) return;
    // A registered cloth is always taken out first, since its list may have changed and adding it
    // again would enter it twice.
    if ((m_flags & kRegistered) != 0) {
        world->RemoveCloth(m_cloth);
        m_flags &= static_cast<zk_uint8>(~kRegistered);
    }
    const zk_int32 kind = GetClothWorldKind(m_flags);
    // No list is wanted, so the cloth stays out, with kRegistered already cleared above.
    if (kind < 0) return;
    world->AddCloth(m_cloth, kind);
    m_flags |= kRegistered;
}

// The old set is detached before the new one is attached, and null just detaches. The pointer is
// kept and used again here or in Shutdown, so the set must live until it is replaced or the
// control shuts down.
void ClothModelCtrl::SetCollidableSet(PXClothCollidableSet* set) {
    if (m_cloth == nullptr) return;
    if (m_collidables != nullptr) m_cloth->RemoveCollidables(m_collidables);
    m_collidables = set;
    if (set != nullptr) m_cloth->AddCollidables(set);
}

// The set serves purely as a switch: non-null turns world collision on and null turns it off. The
// pointer is not stored.
void ClothModelCtrl::SetSecondaryCollidableSet(PXClothCollidableSet* set) {
    PXClothWorld* world = m_services != nullptr ? m_services->clothWorld : nullptr;
    if (m_cloth == nullptr || world == nullptr) return;
    if (set != nullptr) {
        world->EnableWorldCollision(m_cloth, true);
    } else {
        world->DisableWorldCollision(m_cloth);
    }
}

void ClothModelCtrl::AddAction(hclAction* action) {
    if (m_cloth != nullptr) m_cloth->AddAction(action);
}

void ClothModelCtrl::RemoveAction(hclAction* action) {
    if (m_cloth != nullptr) m_cloth->RemoveAction(action);
}

void ClothModelCtrl::PrepareStep(zk_float32 timeStep) {
    if (m_cloth == nullptr || m_model == nullptr) return;
    // The transform set here is the one WriteVertices later inverts, so the cloth and the written
    // vertices refer to the same placement of the model.
    m_cloth->SetTransform(m_model->GetWorldMatrix(), false);
    m_cloth->UpdateFromPose(timeStep, m_model->GetPose());
    // Comes after the transform and pose, so a cloth that joins the world now already carries this
    // step's values.
    if ((m_flags & kRenewRegistration) != 0) {
        UpdateRegistration();
        m_flags &= static_cast<zk_uint8>(~kRenewRegistration);
    }
}

void ClothModelCtrl::FinishStep(zk_float32 timeStep) {
    if (m_cloth == nullptr || m_model == nullptr) return;
    m_model->updateMark = 1;
    // The pose is written back even when the cloth is hidden or disabled; those flags affect the
    // vertex stream alone.
    m_cloth->WritePose(timeStep, m_model->GetPose());
    // patchedStream becomes 1 only on the path that runs WriteVertices; bone-driven, disabled and
    // hidden cloths reset it to 0.
    if (m_boneDriven || (m_flags & (kSimulationDisabled | kHidden)) != 0) {
        m_model->patchedStream = 0;
        return;
    }
    WriteVertices();
    m_model->patchedStream = 1;
}

bool ClothModelCtrl::GetDrivingCloth(const PXClothMeshRecord& record, PXClothSimulatedCloth& out) const {
    // A negative index marks a mesh without a cloth. It is tested before the cast, which would
    // turn -1 into 4294967295.
    if (record.clothIndex < 0 || m_cloth == nullptr) return false;
    return m_cloth->GetSimulatedCloth(static_cast<zk_uint32>(record.clothIndex), out);
}

// Finds where position and normal lie in a vertex, looking at members with index 0. A position
// must be three or four floats; a normal may also be four bytes. What is not found keeps the
// absent format, and callers test for that.
ClothModelCtrl::VertexLayout ClothModelCtrl::FindMembers(const FlverLayoutMember* members, zk_uint32 count,
                                                         zk_uint32 stride) {
    using namespace ClothModelCtrlDetail;
    VertexLayout layout;
    for (zk_uint32 m = 0; m < count; ++m) {
        const FlverLayoutMember& member = members[m];
        if (member.index != 0) continue;
        Member* slot = nullptr;
        bool bytesAllowed = true;
        switch (member.semantic) {
            case kSemanticPosition: slot = &layout.position; bytesAllowed = false; break;
            case kSemanticNormal: slot = &layout.normal; break;
            default: break;
        }
        // The first usable member of each kind wins. A rejected one leaves its slot absent, so a
        // later member can still fill it.
        if (slot == nullptr || slot->format != kFormatAbsent) continue;
        const zk_uint32 format = member.type;
        if (format != kFormatFloat3 && format != kFormatFloat4 && !(bytesAllowed && format == kFormatByte4)) continue;
        // A member reaching past the vertex would write into the next one (or past the buffer).
        const zk_uint32 offset = member.offset & 0xFFFFu;
        // For example, three floats at offset 24 need 36 bytes and are refused in a 32-byte
        // vertex.
        if (zk_uint64{offset} + FormatSize(format) > stride) continue;
        slot->offset = offset;
        slot->format = format;
    }
    return layout;
}

void ClothModelCtrl::WriteVertices() {
    if (m_meshes == nullptr) return;
    const Flver::FlverModelData* flver = m_model->GetModelData() != nullptr ? m_model->GetModelData()->GetFlver(0) : nullptr;
    if (flver == nullptr) return;
    const Flver::MdlPrim2& meshes = flver->GetMeshes();
    const Flver::MdlVtxBuf2& buffers = flver->GetVertexBuffers();
    const Flver::MdlVtxDecl2& layouts = flver->GetDeclarations();
    // Brings simulated vertices from the space of the cloth's transform back to model space,
    // because PrepareStep set that transform to the model's world matrix. Computed once for all
    // meshes.
    const Matrix44 inverse = Matrix44::Inverse(&m_cloth->GetTransform());
    // The mesh table was sized in Setup; the smaller count keeps the index inside both it and the
    // model's current mesh list.
    const zk_uint32 count = std::min(m_meshCount, meshes.count);
    for (zk_uint32 i = 0; i < count; ++i) {
        PXClothMeshRecord record;
        if (!m_mapping->GetMeshRecord(i, record)) continue;
        PXClothSimulatedCloth cloth;
        if (!GetDrivingCloth(record, cloth)) continue;
        const Flver::MdlPrim2Entry& mesh = meshes.entries[i];
        for (zk_uint32 k = 0; k < mesh.vertexBufferCount; ++k) {
            if (mesh.vertexBufferIndices[k] >= buffers.GetCount()) continue;
            const Flver::MdlVtxBufEntry& source = buffers.Get(mesh.vertexBufferIndices[k]);
            if (source.layoutIndex >= layouts.GetLayoutCount()) continue;
            const Flver::MdlLayoutEntry& entry = layouts.GetLayout(source.layoutIndex);
            const VertexLayout layout = FindMembers(entry.members, entry.memberCount, source.vertexSize);
            // Buffers without a usable position are skipped, so WriteBuffer can rely on
            // layout.position being set.
            if (layout.position.format == kFormatAbsent) continue;
            WriteBuffer(m_meshes[i], source, layout, record, cloth, inverse);
        }
    }
}

void ClothModelCtrl::WriteBuffer(MeshBuffers& target, const Flver::MdlVtxBufEntry& source, const VertexLayout& layout,
                                 const PXClothMeshRecord& record, const PXClothSimulatedCloth& cloth,
                                 const Matrix44& inverse) {
    using namespace ClothModelCtrlDetail;
    // The slot after the one written last, wrapping at the end: with three slots, 2 is followed by
    // 0. The buffer that Apply currently binds is therefore not the one being overwritten. As last
    // starts at 0, the first write goes to slot 1.
    const zk_uint32 next = (target.last + 1u) % kBufferCount;
    ZKGR::ZKVertexBuffer* buffer = target.buffers[next];
    // An empty slot or a failed lock skips the frame; the rotation moves only after a write.
    if (buffer == nullptr || buffer->GetNative() == nullptr) return;
    // The buffers were sized from the mesh's position buffer; a larger one must not write past.
    if (zk_uint64{source.vertexCount} * source.vertexSize > target.byteSize) return;
    void* locked = nullptr;
    if (FAILED(buffer->GetNative()->Lock(0, 0, &locked, 0)) || locked == nullptr) return;
    zk_uint8* base = static_cast<zk_uint8*>(locked);
    for (zk_uint32 v = 0; v < source.vertexCount; ++v) {
        const zk_uint16 k = record.GetMapEntry(v);
        // The index reads the cloth's position and normal arrays, so one at or beyond its vertex
        // count is skipped just like the not-driven mark.
        if (k == kNotDriven || k >= cloth.vertexCount) continue;
        zk_uint8* vertex = base + zk_size_t{v} * source.vertexSize;
        if (cloth.positions != nullptr) {
            // Offsets and formats come from the model's own layout, so the buffer can be drawn
            // with the same vertex declaration.
            WriteFloats(vertex + layout.position.offset, TransformPoint(FromKit(cloth.positions[k]), inverse),
                        layout.position.format);
        }
        if (layout.normal.format != kFormatAbsent && cloth.normals != nullptr) {
            const Vector4 n = Rotate(FromKit(cloth.normals[k]), inverse);
            if (layout.normal.format == kFormatByte4) {
                WritePacked(vertex + layout.normal.offset, n);
                vertex[layout.normal.offset + 3] = 0;
            } else {
                WriteFloats(vertex + layout.normal.offset, n, layout.normal.format);
            }
        }
        // The simulated cloths carry positions and normals only: with no tangent or binormal
        // array to read, those members are not written.
    }
    buffer->GetNative()->Unlock();
    // Updated after the unlock, so GetCurrentBuffer never hands out a buffer that is still being
    // filled; written marks that the mesh has one at all.
    target.last = static_cast<zk_uint8>(next);
    target.written = 1;
}

// Returns true only after binding a cloth buffer to stream 0. In all other cases it returns false
// and leaves the context untouched.
bool ClothModelCtrl::Apply(FlverModelDC* parameters, zk_int32 stream, zk_uint32 /*byteOffset*/,
                           const void* /*buffer*/, const void* mesh, MdlMaterial* /*material*/) {
    if (stream != 0 || (m_flags & (kSimulationDisabled | kHidden)) != 0) return false;
    if (parameters == nullptr || parameters->context == nullptr || m_model == nullptr || m_meshes == nullptr) return false;
    const Flver::FlverModelData* flver = m_model->GetModelData() != nullptr ? m_model->GetModelData()->GetFlver(0) : nullptr;
    if (flver == nullptr || mesh == nullptr) return false;
    // The renderer hands the mesh record; its place in the model's mesh table is the mesh index.
    const auto* entry = static_cast<const Flver::MdlPrim2Entry*>(mesh);
    const Flver::MdlPrim2& meshes = flver->GetMeshes();
    // std::less gives a total order even for pointers into different arrays, where a plain < would
    // not be reliable. The range test must come before the subtraction below, which is defined
    // only inside the mesh table.
    const std::less<const Flver::MdlPrim2Entry*> before;
    if (before(entry, meshes.entries) || !before(entry, meshes.entries + std::min(meshes.count, m_meshCount))) {
        return false;
    }
    const zk_uint32 index = static_cast<zk_uint32>(entry - meshes.entries);
    ZKGR::ZKVertexBuffer* current = GetCurrentBuffer(index);
    if (current == nullptr) return false;
    // Uses the stride stored with the ring, which is that of the position buffer it was sized
    // from.
    parameters->context->SetStreamSource(0, current, 0, m_meshes[index].stride);
    return true;
}

ZKGR::ZKVertexBuffer* ClothModelCtrl::GetMeshBuffer(zk_uint32 mesh, zk_uint32 slot) const {
    return mesh < m_meshCount && slot < kBufferCount ? m_meshes[mesh].buffers[slot] : nullptr;
}

// Returns 0 for an unknown mesh and also before the first write, so 0 alone does not prove that
// slot 0 holds vertices; GetCurrentBuffer makes that distinction.
zk_uint32 ClothModelCtrl::GetLastWritten(zk_uint32 mesh) const { return mesh < m_meshCount ? m_meshes[mesh].last : 0; }

ZKGR::ZKVertexBuffer* ClothModelCtrl::GetCurrentBuffer(zk_uint32 mesh) const {
    if (mesh >= m_meshCount || m_meshes[mesh].written == 0) return nullptr;
    return m_meshes[mesh].buffers[m_meshes[mesh].last];
}

// Merges the boxes of the simulated cloths axis by axis, leaving out those the cloth cannot
// supply.
AppModelBox ClothModelCtrl::GetBounds() const {
    AppModelBox box;
    bool any = false;
    const zk_uint32 count = m_cloth != nullptr ? m_cloth->GetSimulatedClothCount() : 0;
    for (zk_uint32 i = 0; i < count; ++i) {
        PXClothSimulatedCloth cloth;
        if (!m_cloth->GetSimulatedCloth(i, cloth)) continue;
        any = true;
        box.minimum.x = std::min(box.minimum.x, cloth.box.m_min.x);
        box.minimum.y = std::min(box.minimum.y, cloth.box.m_min.y);
        box.minimum.z = std::min(box.minimum.z, cloth.box.m_min.z);
        box.maximum.x = std::max(box.maximum.x, cloth.box.m_max.x);
        box.maximum.y = std::max(box.maximum.y, cloth.box.m_max.y);
        box.maximum.z = std::max(box.maximum.z, cloth.box.m_max.z);
    }
    // With nothing merged, a single point at the origin replaces the box's default values.
    if (!any) {
        box.minimum = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        box.maximum = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    }
    box.minimum.w = 1.0f;
    box.maximum.w = 1.0f;
    return box;
}
