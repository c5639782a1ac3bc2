/*
 * Validates a little-endian model image once, then decodes its records on demand. Init reads the
 * header, finds the string terminators, places the tables one after another and checks the
 * references between records; a failure at any stage clears the view and leaves just the error
 * code. The accessors read through the stored image pointer, so the image has to stay alive and
 * unchanged while the view is in use. Bad file content is reported through Init's result, while a
 * bad index passed to a record accessor panics.
 */
#include "Title/Source/Graphics/Model/FlverFileView.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

#include <cstring>

namespace Flver {

namespace FlverFileViewDetail {
zk_uint16 U16(const zk_uint8* p) { return ZKUT::LoadLittleEndian16(p); }
zk_uint32 U32(const zk_uint8* p) { return ZKUT::LoadLittleEndian32(p); }
zk_int16 I16(const zk_uint8* p) { return static_cast<zk_int16>(ZKUT::LoadLittleEndian16(p)); }
zk_float32 F32(const zk_uint8* p) {
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(p);
    zk_float32 value;
    // Copying the bits reinterprets them without the aliasing violation that reading through a
    // cast pointer would cause.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
void F32s(const zk_uint8* p, zk_float32* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = F32(p + 4 * i);
}
}  // namespace FlverFileViewDetail

using FlverFileViewDetail::F32;
using FlverFileViewDetail::F32s;
using FlverFileViewDetail::I16;
using FlverFileViewDetail::U16;
using FlverFileViewDetail::U32;

// The longer record adds the data size at 0x10 and the first index at 0x14. FaceSetDataSize and
// FaceSet test the same version before reading those, so the three tests have to change together.
zk_uint32 FlverFileView::FaceSetRecordSize() const { return m_header.version < 0x20009 ? 16u : 32u; }

// The format's own rules step texture records 16 bytes below 0x20003 but locate the tables after
// them counting 16 bytes below 0x20004, which disagree at 0x20003. One size serves both here: the
// 32-byte record, the form that carries the field at 0x10, from 0x20003 on.
zk_uint32 FlverFileView::TextureRecordSize() const { return m_header.version < 0x20003 ? 16u : kFlverTextureSize; }

// The error is stored after Clear because Clear resets it to None. The result is always false, so
// a check can fail and return in one statement. The header is zeroed too, so every record count is
// 0 afterwards.
bool FlverFileView::Fail(FlverViewError error) {
    Clear();
    m_error = error;
    return false;
}

// Comparing against the bytes left avoids the wrap that offset + length could produce. In an image
// of 100 bytes, offset 90 passes with length 10 and fails with 11, and offset 100 passes with
// length 0.
bool FlverFileView::CheckRange(zk_uint64 offset, zk_uint64 length) const {
    return offset <= m_size && length <= m_size - offset;
}

// A string at an offset ends inside the image when some 16-bit zero lies at or after it on the same
// byte parity. Finding the last zero of each parity once makes every check O(1): scanning from each
// offset would cost the string count times the image size on a file of unterminated strings.
void FlverFileView::FindLastTerminators() {
    // Each entry holds one past the start of the last 16-bit zero on that parity, and 0 means
    // there is none. A last even zero at byte 4 stores 5, so a string at offset 4 passes and one
    // at offset 6 fails.
    m_terminatorEnd[0] = m_terminatorEnd[1] = 0;
    // The counter stays one above the tested position so that the unsigned loop can end at 0. The
    // first position tested is m_size - 2, the last one with two bytes to read.
    for (zk_uint64 next = m_size < 2 ? 0 : m_size - 1; next > 0; --next) {
        const zk_uint64 at = next - 1;
        if (m_terminatorEnd[at & 1] != 0 || U16(m_image + at) != 0) continue;
        m_terminatorEnd[at & 1] = at + 1;
        if (m_terminatorEnd[(at + 1) & 1] != 0) break;
    }
}

bool FlverFileView::CheckString(zk_uint32 offset) const {
    // Offset 0 means no string and passes; StringLength answers 0 for it.
    return offset == 0 || offset < m_terminatorEnd[offset & 1];
}

void FlverFileView::Clear() {
    m_image = nullptr;
    m_size = 0;
    m_error = FlverViewError::None;
    m_header = FLVER2_HEADER_ST{};
    m_bytesPerIndex = 0;
    m_dummies = m_materials = m_bones = m_meshes = m_faceSets = 0;
    m_vertexBuffers = m_layouts = m_textures = m_streamParams = m_boneRanges = m_boneRangeCount = 0;
    m_terminatorEnd[0] = m_terminatorEnd[1] = 0;
}

bool FlverFileView::Init(const void* image, zk_size_t size) {
    Clear();
    // The header reads below have no bounds check of their own, so this test has to come before
    // them.
    if (image == nullptr || size < kFlverHeaderSize) return Fail(FlverViewError::TooSmall);
    const zk_uint8* h = static_cast<const zk_uint8*>(image);
    // Tested before any multi-byte field is read, since the readers here decode little-endian
    // values.
    if (h[0x06] == 'B') return Fail(FlverViewError::BigEndian);
    FLVER2_HEADER_ST& hd = m_header;
    hd.byteOrder = h[0x06];
    hd.version = U32(h + 0x08);
    // The version decides the record sizes and which fields exist, so it has to be settled before
    // the tables are placed.
    if (hd.version < kFlverVersionMin || hd.version > kFlverVersionMax) return Fail(FlverViewError::BadVersion);
    hd.dataOffset = U32(h + 0x0C);
    hd.dataSize = U32(h + 0x10);
    hd.dummyCount = U32(h + 0x14);
    hd.materialCount = U32(h + 0x18);
    hd.boneCount = U32(h + 0x1C);
    hd.meshCount = U32(h + 0x20);
    hd.vertexBufferCount = U32(h + 0x24);
    F32s(h + 0x28, hd.boundsMin, 3);
    F32s(h + 0x34, hd.boundsMax, 3);
    hd.count40 = U32(h + 0x40);
    hd.count44 = U32(h + 0x44);
    hd.indexBits = static_cast<zk_int8>(h[0x48]);
    hd.wideNames = h[0x49];
    hd.renderState52 = h[0x4A];
    hd.renderState53 = U32(h + 0x4C);
    hd.faceSetCount = U32(h + 0x50);
    hd.layoutCount = U32(h + 0x54);
    hd.textureCount = U32(h + 0x58);
    hd.streamParamCount = U32(h + 0x60);
    hd.hasBoneRanges = U32(h + 0x64);
    if (hd.wideNames == 0) return Fail(FlverViewError::NarrowNames);
    // Any other width would make the index buffer's format disagree with the byte counts (and 0
    // would divide by zero).
    if (hd.indexBits != 16 && hd.indexBits != 32) return Fail(FlverViewError::BadRecord);
    // The image and its size are needed by the terminator scan, CheckRange and the accessors. The
    // terminators in turn have to be known before CheckRecords tests strings, and m_bytesPerIndex
    // (2 or 4) before CheckFaceSets multiplies by it.
    m_image = h;
    m_size = size;
    FindLastTerminators();
    m_bytesPerIndex = static_cast<zk_uint32>(hd.indexBits) / 8;
    if (!CheckTables()) return false;
    if (!CheckRecords()) return false;
    return true;
}

// The tables follow the header without gaps, so each start is the sum of the sizes before it:
// dummies begin at kFlverHeaderSize, materials at that plus dummyCount times kFlverDummySize. The
// order of the sizes is the order in the file and has to match the assignments from starts below.
// The counts are widened before multiplying so that a huge count cannot wrap to a small size.
bool FlverFileView::CheckTables() {
    const FLVER2_HEADER_ST& hd = m_header;
    zk_uint64 at = kFlverHeaderSize;
    zk_uint32 starts[10];
    const zk_uint64 sizes[10] = {
        zk_uint64(hd.dummyCount) * kFlverDummySize,
        zk_uint64(hd.materialCount) * kFlverMaterialSize,
        zk_uint64(hd.boneCount) * kFlverBoneSize,
        zk_uint64(hd.meshCount) * kFlverMeshSize,
        zk_uint64(hd.faceSetCount) * FaceSetRecordSize(),
        zk_uint64(hd.vertexBufferCount) * kFlverVertexBufferSize,
        zk_uint64(hd.layoutCount) * kFlverLayoutSize,
        zk_uint64(hd.textureCount) * TextureRecordSize(),
        zk_uint64(hd.streamParamCount) * kFlverStreamParamSize,
        // Bone ranges: one entry a mesh may name; meshes name entries below the mesh count.
        hd.hasBoneRanges != 0 ? zk_uint64(hd.meshCount) * kFlverBoneRangeSize : 0,
    };
    for (int i = 0; i < 10; ++i) {
        if (!CheckRange(at, sizes[i])) return Fail(FlverViewError::TableOutOfRange);
        starts[i] = static_cast<zk_uint32>(at);
        at += sizes[i];
    }
    m_dummies = starts[0];
    m_materials = starts[1];
    m_bones = starts[2];
    m_meshes = starts[3];
    m_faceSets = starts[4];
    m_vertexBuffers = starts[5];
    m_layouts = starts[6];
    m_textures = starts[7];
    m_streamParams = starts[8];
    m_boneRanges = starts[9];
    m_boneRangeCount = hd.hasBoneRanges != 0 ? hd.meshCount : 0;
    // Only the start of the data block is tested here; face sets and vertex buffers test their own
    // ranges from it. An offset equal to the image size passes, which allows an empty block.
    if (hd.dataOffset > m_size) return Fail(FlverViewError::DataOutOfRange);
    return true;
}

// Has to run after CheckTables, because the accessors it uses find their records through the table
// starts stored there.
bool FlverFileView::CheckRecords() {
    const FLVER2_HEADER_ST& hd = m_header;
    for (zk_uint32 i = 0; i < hd.dummyCount; ++i) {
        // A reference bone past the table is let through only when the dummy is not bone-relative
        // and the file has no bones, so reference 0 in a boneless file passes.
        const FLVER2_DUMMY_ST d = Dummy(i);
        // Bones the dummy is converted with or follows must exist; a negative one means none.
        const bool badReference = d.referenceBone >= 0 && zk_uint32(d.referenceBone) >= hd.boneCount &&
                                  (d.boneRelative != 0 || hd.boneCount != 0);
        // The attach bone matters here only for a bone-relative dummy; for others its value is not
        // tested.
        const bool badAttach = d.boneRelative != 0 && d.attachBone >= 0 && zk_uint32(d.attachBone) >= hd.boneCount;
        if (badReference || badAttach)
            return Fail(FlverViewError::IndexOutOfRange);
    }
    for (zk_uint32 i = 0; i < hd.materialCount; ++i) {
        const FLVER2_MATERIAL_ST m = Material(i);
        if (!CheckString(m.nameOffset) || !CheckString(m.definitionOffset))
            return Fail(FlverViewError::StringOutOfRange);
        // Only the start is checked; BytesAt tells a reader how many bytes remain from there to
        // the end of the image.
        if (m.extensionOffset != 0 && m.extensionOffset >= m_size) return Fail(FlverViewError::ArrayOutOfRange);
        // The sum is taken in 64 bits so that a first index near 0xFFFFFFFF cannot wrap into
        // range. With 5 textures, first 3 and count 2 pass, while count 3 fails. A material
        // without textures may carry any first index.
        if (zk_uint64(m.firstTexture) + m.textureCount > hd.textureCount && m.textureCount != 0)
            return Fail(FlverViewError::IndexOutOfRange);
    }
    for (zk_uint32 i = 0; i < hd.boneCount; ++i) {
        const FLVER2_BONE_ST b = Bone(i);
        if (!CheckString(b.nameOffset)) return Fail(FlverViewError::StringOutOfRange);
        const zk_int16 links[3] = {b.parent, b.firstChild, b.nextSibling};
        // A negative link passes as no bone.
        for (zk_int16 link : links) {
            if (link >= 0 && zk_uint32(link) >= hd.boneCount) return Fail(FlverViewError::IndexOutOfRange);
        }
    }
    if (!CheckMeshes() || !CheckFaceSets() || !CheckVertexBuffers()) return false;
    for (zk_uint32 i = 0; i < hd.layoutCount; ++i) {
        const FLVER2_LAYOUT_ST l = Layout(i);
        if (!CheckRange(l.memberOffset, zk_uint64(l.memberCount) * kFlverLayoutMemberSize))
            return Fail(FlverViewError::ArrayOutOfRange);
    }
    for (zk_uint32 i = 0; i < hd.textureCount; ++i) {
        const FLVER2_TEXTURE_DATA_ST t = Texture(i);
        if (!CheckString(t.pathOffset) || !CheckString(t.typeNameOffset))
            return Fail(FlverViewError::StringOutOfRange);
    }
    return true;
}

bool FlverFileView::CheckMeshes() {
    const FLVER2_HEADER_ST& hd = m_header;
    for (zk_uint32 i = 0; i < hd.meshCount; ++i) {
        const FLVER2_MESH_ST m = Mesh(i);
        // The renderer indexes the material table with this; out of range is the file's fault.
        if (m.materialIndex >= hd.materialCount) return Fail(FlverViewError::IndexOutOfRange);
        // Without bone ranges, the low 16 bits of boneIndexCount are the number of entries. With
        // them, the whole field is instead an index into the range table, so it is tested before
        // the range is read.
        zk_uint64 boneEntries = m.boneIndexCount & 0xFFFFu;
        if (hd.hasBoneRanges != 0) {
            if (m.boneIndexCount >= m_boneRangeCount) return Fail(FlverViewError::IndexOutOfRange);
            const zk_uint8* r = At(m_boneRanges + kFlverBoneRangeSize * m.boneIndexCount);
            // A range is a 16-bit first entry followed by a 16-bit count, and the array has to
            // reach the end of the range. First 8 and count 4 need 12 entries, which is 48 bytes.
            boneEntries = zk_uint64(U16(r)) + U16(r + 2);
        }
        const zk_uint64 arrays[3][2] = {{m.boneIndexOffset, boneEntries},
                                        {m.faceSetIndexOffset, m.faceSetCount},
                                        {m.vertexBufferIndexOffset, m.vertexBufferCount}};
        for (const auto& a : arrays) {
            // An empty array may have any offset, but one with entries cannot sit at offset 0.
            if (a[1] != 0 && (a[0] == 0 || !CheckRange(a[0], a[1] * 4))) return Fail(FlverViewError::ArrayOutOfRange);
        }
        // The loops from here on read the entries themselves, so the array ranges above have to be
        // checked first.
        const zk_uint32 count = MeshBoneCount(i);
        for (zk_uint32 j = 0; j < count; ++j) {
            if (MeshBoneIndex(i, j) >= hd.boneCount) return Fail(FlverViewError::IndexOutOfRange);
        }
        for (zk_uint32 j = 0; j < m.faceSetCount; ++j) {
            if (MeshFaceSetIndex(i, j) >= hd.faceSetCount) return Fail(FlverViewError::IndexOutOfRange);
        }
        for (zk_uint32 j = 0; j < m.vertexBufferCount; ++j) {
            if (MeshVertexBufferIndex(i, j) >= hd.vertexBufferCount) return Fail(FlverViewError::IndexOutOfRange);
        }
    }
    return true;
}

bool FlverFileView::CheckFaceSets() {
    for (zk_uint32 i = 0; i < m_header.faceSetCount; ++i) {
        const FLVER2_FACESET_ST f = FaceSet(i);
        if (f.topology > 3 || f.cullMode > 2) return Fail(FlverViewError::BadRecord);
        // Index offsets count from dataOffset, and the sum of the two 32-bit values is taken in 64
        // bits so that it cannot wrap.
        if (!CheckRange(zk_uint64(m_header.dataOffset) + f.indexOffset, f.indexDataSize))
            return Fail(FlverViewError::DataOutOfRange);
        // Draws read indexCount indices from firstIndex on inside this face set's data.
        if ((zk_uint64(f.firstIndex) + f.indexCount) * m_bytesPerIndex > f.indexDataSize)
            return Fail(FlverViewError::DataOutOfRange);
    }
    return true;
}

bool FlverFileView::CheckVertexBuffers() {
    for (zk_uint32 i = 0; i < m_header.vertexBufferCount; ++i) {
        const FLVER2_VERTEX_BUFFER_ST b = VertexBuffer(i);
        if (b.layoutIndex >= m_header.layoutCount) return Fail(FlverViewError::IndexOutOfRange);
        if (b.streamParamCount != 0 && zk_uint64(b.firstStreamParam) + b.streamParamCount > m_header.streamParamCount)
            return Fail(FlverViewError::IndexOutOfRange);
        // The flag changes what two fields mean. In a shared buffer field1C is the index of the
        // source buffer and field18 the first vertex; in an ordinary one field1C is an offset into
        // the data block, and field18 is the data size from version 0x20008 on.
        if ((b.flags & kFlverBufferShared) != 0) {
            // A shared buffer names an earlier, ordinary one and stays inside its vertices.
            if (b.field1C >= i) return Fail(FlverViewError::IndexOutOfRange);
            // The source has a lower index, so this loop has already checked it. Refusing a shared
            // source below keeps the lookup to a single step.
            const FLVER2_VERTEX_BUFFER_ST source = VertexBuffer(b.field1C);
            // Divided rather than multiplied: (first + count) x size can pass 64 bits.
            const zk_uint64 vertices = zk_uint64(b.field18) + b.vertexCount;
            // A source of 1000 bytes holds 31 whole vertices of 32 bytes, so first 20 with count
            // 11 passes and count 12 fails. The zero test guards the division.
            if ((source.flags & kFlverBufferShared) != 0 ||
                (b.vertexSize != 0 && vertices > source.dataSize / b.vertexSize))
                return Fail(FlverViewError::IndexOutOfRange);
            continue;
        }
        // Below version 0x20008 the data size is itself this product, so the second test then
        // fails only when VertexBuffer had to clamp it.
        if (!CheckRange(zk_uint64(m_header.dataOffset) + b.field1C, b.dataSize) ||
            zk_uint64(b.vertexSize) * b.vertexCount > b.dataSize)
            return Fail(FlverViewError::DataOutOfRange);
    }
    return true;
}

// Like the other record accessors, this one panics on an index at or past the header's count,
// which after Clear means every index. Fields are read by byte offset into a zeroed struct, so the
// struct's own padding and member order need not match the file.
FLVER2_DUMMY_ST FlverFileView::Dummy(zk_uint32 i) const {
    if (i >= m_header.dummyCount) ZK_PANIC("FLVER dummy index out of range");
    const zk_uint8* p = At(m_dummies + kFlverDummySize * i);
    FLVER2_DUMMY_ST d{};
    F32s(p, d.position, 3);
    d.tag = U32(p + 0x0C);
    F32s(p + 0x10, d.forward, 3);
    d.referenceId = I16(p + 0x1C);
    d.referenceBone = I16(p + 0x1E);
    F32s(p + 0x20, d.upward, 3);
    d.attachBone = I16(p + 0x2C);
    d.boneRelative = p[0x2E];
    d.useUpward = p[0x2F];
    return d;
}

FLVER2_MATERIAL_ST FlverFileView::Material(zk_uint32 i) const {
    if (i >= m_header.materialCount) ZK_PANIC("FLVER material index out of range");
    const zk_uint8* p = At(m_materials + kFlverMaterialSize * i);
    FLVER2_MATERIAL_ST m{};
    m.nameOffset = U32(p);
    m.definitionOffset = U32(p + 0x04);
    m.textureCount = U32(p + 0x08);
    m.firstTexture = U32(p + 0x0C);
    m.field10 = U32(p + 0x10);
    m.extensionOffset = U32(p + 0x14);
    return m;
}

FLVER2_BONE_ST FlverFileView::Bone(zk_uint32 i) const {
    if (i >= m_header.boneCount) ZK_PANIC("FLVER bone index out of range");
    const zk_uint8* p = At(m_bones + kFlverBoneSize * i);
    FLVER2_BONE_ST b{};
    F32s(p, b.translation, 3);
    b.nameOffset = U32(p + 0x0C);
    F32s(p + 0x10, b.rotation, 3);
    b.parent = I16(p + 0x1C);
    b.firstChild = I16(p + 0x1E);
    F32s(p + 0x20, b.scale, 3);
    b.nextSibling = I16(p + 0x2C);
    b.fourthLink = I16(p + 0x2E);
    F32s(p + 0x30, b.boxMin, 3);
    F32s(p + 0x40, b.boxMax, 3);
    return b;
}

FLVER2_MESH_ST FlverFileView::Mesh(zk_uint32 i) const {
    if (i >= m_header.meshCount) ZK_PANIC("FLVER mesh index out of range");
    const zk_uint8* p = At(m_meshes + kFlverMeshSize * i);
    FLVER2_MESH_ST m{};
    m.skinningMode = p[0];
    m.materialIndex = U16(p + 0x04);
    m.defaultBone = U16(p + 0x10);
    m.boneIndexCount = U32(p + 0x14);
    m.boneIndexOffset = U32(p + 0x1C);
    m.faceSetCount = U16(p + 0x20);
    m.faceSetIndexOffset = U32(p + 0x24);
    m.vertexBufferCount = U16(p + 0x28);
    m.vertexBufferIndexOffset = U32(p + 0x2C);
    return m;
}

// Records before 0x20009 store no size, so it is derived from the index count: 300 indices of 16
// bits make 600 bytes. A size past 32 bits is clamped rather than wrapped, and CheckFaceSets then
// refuses it because its own 64-bit product is larger.
zk_uint32 FlverFileView::FaceSetDataSize(zk_uint32 record) const {
    if (m_header.version < 0x20009) {
        const zk_uint64 size = zk_uint64(static_cast<zk_uint32>(m_header.indexBits)) * U32(At(record + 0x08)) / 8;
        return size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<zk_uint32>(size);
    }
    return U32(At(record + 0x10));
}

FLVER2_FACESET_ST FlverFileView::FaceSet(zk_uint32 i) const {
    if (i >= m_header.faceSetCount) ZK_PANIC("FLVER face set index out of range");
    const zk_uint32 record = m_faceSets + FaceSetRecordSize() * i;
    const zk_uint8* p = At(record);
    FLVER2_FACESET_ST f{};
    f.flags = U32(p);
    f.topology = p[0x04];
    f.cullMode = p[0x05];
    f.paletteSize = U16(p + 0x06);
    f.indexCount = U32(p + 0x08);
    f.indexOffset = U32(p + 0x0C);
    f.indexDataSize = FaceSetDataSize(record);
    // The shorter record ends at 0x10, so its draws start at index 0.
    f.firstIndex = m_header.version >= 0x20009 ? U32(p + 0x14) : 0;
    return f;
}

FLVER2_VERTEX_BUFFER_ST FlverFileView::VertexBuffer(zk_uint32 i) const {
    if (i >= m_header.vertexBufferCount) ZK_PANIC("FLVER vertex buffer index out of range");
    const zk_uint8* p = At(m_vertexBuffers + kFlverVertexBufferSize * i);
    FLVER2_VERTEX_BUFFER_ST b{};
    b.flags = U32(p);
    b.layoutIndex = U32(p + 0x04);
    b.vertexSize = U32(p + 0x08);
    b.vertexCount = U32(p + 0x0C);
    b.streamParamCount = U32(p + 0x10);
    b.firstStreamParam = U32(p + 0x14);
    b.field18 = U32(p + 0x18);
    b.field1C = U32(p + 0x1C);
    // A shared buffer keeps a data size of 0, as its vertices belong to the source buffer.
    if ((b.flags & kFlverBufferShared) == 0) {
        if (m_header.version >= 0x20008) {
            b.dataSize = b.field18;
        } else {
            const zk_uint64 size = zk_uint64(b.vertexSize) * b.vertexCount;
            // Clamping keeps an oversized product from wrapping to a small one. A vertex size of
            // 0x10000 with 0x10000 vertices gives 0xFFFFFFFF here, which CheckVertexBuffers finds
            // smaller than the true product.
            b.dataSize = size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<zk_uint32>(size);
        }
    }
    return b;
}

FLVER2_LAYOUT_ST FlverFileView::Layout(zk_uint32 i) const {
    if (i >= m_header.layoutCount) ZK_PANIC("FLVER layout index out of range");
    const zk_uint8* p = At(m_layouts + kFlverLayoutSize * i);
    // The braces fill the struct in declaration order, so reordering its members would silently
    // swap the two values.
    return FLVER2_LAYOUT_ST{U32(p), U32(p + 0x0C)};
}

FLVER2_LAYOUT_MEMBER_ST FlverFileView::LayoutMember(zk_uint32 layout, zk_uint32 member) const {
    const FLVER2_LAYOUT_ST l = Layout(layout);
    if (member >= l.memberCount) ZK_PANIC("FLVER layout member out of range");
    // CheckRecords has already verified that the whole member array lies inside the image, so
    // testing the member index is enough here.
    const zk_uint8* p = At(l.memberOffset + kFlverLayoutMemberSize * member);
    return FLVER2_LAYOUT_MEMBER_ST{U32(p), U32(p + 4), U32(p + 8), U32(p + 12), U32(p + 16)};
}

FLVER2_TEXTURE_DATA_ST FlverFileView::Texture(zk_uint32 i) const {
    if (i >= m_header.textureCount) ZK_PANIC("FLVER texture index out of range");
    const zk_uint8* p = At(m_textures + TextureRecordSize() * i);
    FLVER2_TEXTURE_DATA_ST t{};
    t.pathOffset = U32(p);
    t.typeNameOffset = U32(p + 0x04);
    F32s(p + 0x08, t.scale, 2);
    // In the 16-byte form, offset 0x10 already belongs to whatever follows the record, so the
    // value is 0 there.
    t.value = TextureRecordSize() == kFlverTextureSize ? U16(p + 0x10) : 0;
    return t;
}

FLVER2_STREAM_PARAM_ST FlverFileView::StreamParam(zk_uint32 i) const {
    if (i >= m_header.streamParamCount) ZK_PANIC("FLVER stream parameter index out of range");
    const zk_uint8* p = At(m_streamParams + kFlverStreamParamSize * i);
    FLVER2_STREAM_PARAM_ST s{};
    s.kind = U32(p);
    s.semanticIndex = U32(p + 4);
    // The two groups of four floats start at 0x10; the words at 0x08 and 0x0C are not decoded.
    F32s(p + 0x10, s.first, 4);
    F32s(p + 0x20, s.second, 4);
    return s;
}

zk_uint32 FlverFileView::MeshBoneCount(zk_uint32 mesh) const {
    const FLVER2_MESH_ST m = Mesh(mesh);
    // The count is the second half of the range entry, hence the + 2. CheckMeshes has made sure
    // that boneIndexCount names an existing range.
    if (m_header.hasBoneRanges != 0) return U16(At(m_boneRanges + kFlverBoneRangeSize * m.boneIndexCount) + 2);
    return m.boneIndexCount & 0xFFFFu;
}

// j counts from the start of the mesh's own range, not of the array. With a range starting at 8, j
// = 2 reads entry 10, which is 40 bytes past boneIndexOffset. Without ranges the start is 0.
zk_uint32 FlverFileView::MeshBoneIndex(zk_uint32 mesh, zk_uint32 j) const {
    const FLVER2_MESH_ST m = Mesh(mesh);
    zk_uint32 first = 0;
    if (m_header.hasBoneRanges != 0) first = U16(At(m_boneRanges + kFlverBoneRangeSize * m.boneIndexCount));
    if (j >= MeshBoneCount(mesh)) ZK_PANIC("FLVER mesh bone entry out of range");
    return U32(At(m.boneIndexOffset + 4 * (first + j)));
}

zk_uint32 FlverFileView::MeshFaceSetIndex(zk_uint32 mesh, zk_uint32 j) const {
    const FLVER2_MESH_ST m = Mesh(mesh);
    if (j >= m.faceSetCount) ZK_PANIC("FLVER mesh face set entry out of range");
    return U32(At(m.faceSetIndexOffset + 4 * j));
}

zk_uint32 FlverFileView::MeshVertexBufferIndex(zk_uint32 mesh, zk_uint32 j) const {
    const FLVER2_MESH_ST m = Mesh(mesh);
    if (j >= m.vertexBufferCount) ZK_PANIC("FLVER mesh vertex buffer entry out of range");
    return U32(At(m.vertexBufferIndexOffset + 4 * j));
}

// Points at the start of the face set's data, not at its first drawn index; a reader still has to
// skip firstIndex entries of m_bytesPerIndex bytes.
const zk_uint8* FlverFileView::FaceSetIndexData(zk_uint32 faceSet) const {
    return At(m_header.dataOffset + FaceSet(faceSet).indexOffset);
}

const zk_uint8* FlverFileView::VertexBufferData(zk_uint32 buffer) const {
    const FLVER2_VERTEX_BUFFER_ST b = VertexBuffer(buffer);
    // Here field1C would be a buffer index, and adding it to the data offset would point at
    // unrelated bytes. The caller has to go to the source buffer and skip field18 vertices.
    if ((b.flags & kFlverBufferShared) != 0) ZK_PANIC("FLVER shared buffer has no data of its own");
    return At(m_header.dataOffset + b.field1C);
}

// Counts 16-bit units without the terminator. The loop has no limit of its own and relies on the
// offset having passed CheckString, which guarantees a zero inside the image.
zk_uint32 FlverFileView::StringLength(zk_uint32 offset) const {
    if (offset == 0) return 0;
    zk_uint32 n = 0;
    while (U16(At(offset + 2 * n)) != 0) ++n;
    return n;
}

// The output needs room for StringLength + 1 elements. Offset 0 writes just the terminator. Units
// are copied one by one, so surrogate pairs stay as two elements.
void FlverFileView::CopyString(zk_uint32 offset, zk_wchar* out) const {
    const zk_uint32 n = StringLength(offset);
    for (zk_uint32 i = 0; i < n; ++i) out[i] = static_cast<zk_wchar>(U16(At(offset + 2 * i)));
    out[n] = 0;
}

// The remaining count runs to the end of the image, not to the end of any one block: offset 90 in
// 100 bytes gives 10. Offset 0 or one past the end yields null with 0 remaining, and the caller
// may pass null for the count.
const zk_uint8* FlverFileView::BytesAt(zk_uint32 offset, zk_size_t* remaining) const {
    if (offset == 0 || offset >= m_size) {
        if (remaining != nullptr) *remaining = 0;
        return nullptr;
    }
    if (remaining != nullptr) *remaining = m_size - offset;
    return At(offset);
}

}  // namespace Flver
